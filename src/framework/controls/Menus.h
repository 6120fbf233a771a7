#pragma once
// TMainMenu and TMenuItem. Items form a tree under the menu's root item
// (Items()); each item is a component owned by whoever created it (usually the
// form) and linked into its parent item by Add. A caption marks its keyboard
// accelerator with '&'; the caption "-" makes a separator line.
#include <string>
#include <vector>

#include "QuenlixExport.h"
#include "framework/classes/Events.h"
#include "framework/classes/Object.h"

namespace quenlix {

class TCustomForm;
class TMainMenu;

class QUENLIX_EXPORT TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;

    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);
    // A separator line (caption "-").
    bool IsLine() const { return FCaption == "-"; }

    int Count() const { return static_cast<int>(FItems.size()); }
    TMenuItem* Items(int Index) const { return FItems.at(Index); }
    TMenuItem* Parent() const { return FParent; }
    // Links Item as the last child (taking it from its former parent).
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    void Remove(TMenuItem* Item);
    int IndexOf(const TMenuItem* Item) const;

    // Runs OnClick when the item is enabled (the backend calls it when chosen).
    virtual void Click();
    TNotifyEvent OnClick;

private:
    friend class TMainMenu;
    void Changed();

    std::string FCaption;
    bool FEnabled = true;
    bool FVisible = true;
    bool FChecked = false;
    std::vector<TMenuItem*> FItems;
    TMenuItem* FParent = nullptr;
    TMainMenu* FMenu = nullptr;  // set on the root item only
};

class QUENLIX_EXPORT TMainMenu : public TComponent {
public:
    explicit TMainMenu(TComponent* AOwner);
    ~TMainMenu() override;

    // The root item; its children are the entries of the menu bar.
    TMenuItem* Items() const { return FItems; }
    // The form that shows the menu (TCustomForm::SetMenu sets it).
    TCustomForm* WindowForm() const { return FForm; }

private:
    friend class TCustomForm;
    friend class TMenuItem;
    void Changed();

    TMenuItem* FItems;
    TCustomForm* FForm = nullptr;
};

}  // namespace quenlix

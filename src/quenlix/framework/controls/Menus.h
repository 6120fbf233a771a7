#pragma once
// TMainMenu and TMenuItem. Items form a tree under the menu's root item
// (Items()); each item is a component owned by whoever created it (usually the
// form) and linked into its parent item by Add. A caption marks its keyboard
// accelerator with '&'; the caption "-" makes a separator line.
#include <string>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/classes/Events.h"
#include "quenlix/framework/classes/Object.h"

namespace quenlix {

class TCustomForm;
class TMainMenu;

/// An entry of a menu: caption, state, sub-items and a click event.
class QUENLIX_EXPORT TMenuItem : public TComponent {
public:
    /// Makes an item owned by AOwner, outside any menu.
    explicit TMenuItem(TComponent* AOwner);
    /// Takes the item out of its parent.
    ~TMenuItem() override;

    /// The text; "-" makes a separator line.
    const std::string& Caption() const { return FCaption; }
    /// Sets the text.
    void SetCaption(const std::string& Value);
    /// Whether the item can be chosen.
    bool Enabled() const { return FEnabled; }
    /// Enables or disables the item.
    void SetEnabled(bool Value);
    /// Whether the item is shown.
    bool Visible() const { return FVisible; }
    /// Shows or hides the item.
    void SetVisible(bool Value);
    /// Whether a check mark is shown.
    bool Checked() const { return FChecked; }
    /// Sets or clears the check mark.
    void SetChecked(bool Value);
    /// A separator line (caption "-").
    bool IsLine() const { return FCaption == "-"; }

    /// How many sub-items the item has.
    int Count() const { return static_cast<int>(FItems.size()); }
    /// The sub-item at Index.
    TMenuItem* Items(int Index) const { return FItems.at(Index); }
    /// The parent item (nullptr: none).
    TMenuItem* Parent() const { return FParent; }
    /// Links Item as the last child (taking it from its former parent).
    void Add(TMenuItem* Item);
    /// Links Item as the child at Index (taking it from its former parent).
    void Insert(int Index, TMenuItem* Item);
    /// Unlinks Item from the children.
    void Remove(TMenuItem* Item);
    /// The index of Item among the children, or -1.
    int IndexOf(const TMenuItem* Item) const;

    /// Runs OnClick when the item is enabled (the backend calls it when chosen).
    virtual void Click();
    /// Runs when the item is chosen.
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

/// A form's menu bar.
class QUENLIX_EXPORT TMainMenu : public TComponent {
public:
    /// Makes an empty menu owned by AOwner.
    explicit TMainMenu(TComponent* AOwner);
    /// Takes the menu off its form.
    ~TMainMenu() override;

    /// The root item; its children are the entries of the menu bar.
    TMenuItem* Items() const { return FItems; }
    /// The form that shows the menu (TCustomForm::SetMenu sets it).
    TCustomForm* WindowForm() const { return FForm; }

private:
    friend class TCustomForm;
    friend class TMenuItem;
    void Changed();

    TMenuItem* FItems;
    TCustomForm* FForm = nullptr;
};

}  // namespace quenlix

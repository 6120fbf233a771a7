/*
 * Keeps menu items as a tree of plain pointers and carries word of changes up to the form. Changed
 * climbs to the root item, which alone knows its TMainMenu, and that passes the call to the form
 * showing it; a tree without a menu changes silently. Links do not own: destroying an item only
 * detaches it from its parent and children.
 */
#include "quenlix/framework/controls/Menus.h"

#include <algorithm>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Form.h"

namespace quenlix {

// ---------------------------------------------------------------- TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
    for (TMenuItem* item : FItems) item->FParent = nullptr;
    if (FParent != nullptr) {
        auto& siblings = FParent->FItems;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        FParent->Changed();
    }
}

void TMenuItem::SetCaption(const std::string& Value) {
    if (FCaption == Value) return;
    FCaption = Value;
    Changed();
}

void TMenuItem::SetEnabled(bool Value) {
    if (FEnabled == Value) return;
    FEnabled = Value;
    Changed();
}

void TMenuItem::SetVisible(bool Value) {
    if (FVisible == Value) return;
    FVisible = Value;
    Changed();
}

void TMenuItem::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    Changed();
}

// Insert takes the item out first, so an item already here needs an index one lower: with three
// children, re-adding one inserts at 2, the end of the remaining two.
void TMenuItem::Add(TMenuItem* Item) { Insert(Count() - (Item != nullptr && Item->FParent == this ? 1 : 0), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (Item == nullptr) return;
    // Starts at this item, so putting an item under itself or its own descendant throws before
    // anything changes; such a loop would keep Changed climbing for ever.
    for (const TMenuItem* p = this; p != nullptr; p = p->FParent)
        if (p == Item) throw EInvalidOperation("Menu inserted twice");
    if (Item->FParent != nullptr) Item->FParent->Remove(Item);
    // Clamped after the removal, which may have shortened this list.
    Index = std::clamp(Index, 0, Count());
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    Changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end()) return;
    FItems.erase(it);
    Item->FParent = nullptr;
    Changed();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Click() {
    if (FEnabled && OnClick) OnClick(this);
}

void TMenuItem::Changed() {
    const TMenuItem* root = this;
    while (root->FParent != nullptr) root = root->FParent;
    if (root->FMenu != nullptr) root->FMenu->Changed();
}

// ---------------------------------------------------------------- TMainMenu

TMainMenu::TMainMenu(TComponent* AOwner) : TComponent(AOwner), FItems(Create<TMenuItem>()) { FItems->FMenu = this; }

TMainMenu::~TMainMenu() {
    // Items destroyed after this point may still call Changed, which must no longer reach this
    // menu.
    FItems->FMenu = nullptr;
    if (FForm != nullptr) FForm->SetMenu(nullptr);
}

void TMainMenu::Changed() {
    if (FForm != nullptr) FForm->MenuChanged();
}

}  // namespace quenlix

/*
 * Supplies the base behaviour for copying between objects and for components that own others. An
 * owner holds its components in FComponents, where Adopt appends them, and destroys them with
 * itself.
 */
#include "quenlix/framework/classes/Object.h"

#include <algorithm>

#include "quenlix/framework/classes/Exceptions.h"

namespace quenlix {

// The source does the copying through its AssignTo. With a null source this object is handed to
// its own AssignTo, which raises EConvertError unless a class overrides it.
void TPersistent::Assign(const TPersistent* Source) {
    if (Source != nullptr) {
        Source->AssignTo(this);
        return;
    }
    AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest) const {
    (void)Dest;
    throw EConvertError("Cannot assign these objects to each other");
}

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner) {}

TComponent::~TComponent() {
    FComponentState |= csDestroying;
    DestroyComponents();
}

void TComponent::DestroyComponents() {
    // Newest first, like the framework this mirrors.
    while (!FComponents.empty()) {
        // Taken out of the list before it is destroyed, so FindComponent cannot return a component
        // whose destructor is running.
        std::unique_ptr<TComponent> last = std::move(FComponents.back());
        FComponents.pop_back();
        last.reset();
    }
}

void TComponent::SetDesigning(bool Value) {
    if (Value) FComponentState |= csDesigning;
    else FComponentState &= ~static_cast<unsigned>(csDesigning);
}

void TComponent::SetLoading(bool Value) {
    if (Value) FComponentState |= csLoading;
    else FComponentState &= ~static_cast<unsigned>(csLoading);
}

TComponent* TComponent::FindComponent(const std::string& Name) const {
    for (const auto& c : FComponents)
        if (c->Name() == Name) return c.get();
    return nullptr;
}

void TComponent::Adopt(std::unique_ptr<TComponent> Component) {
    if (Component) FComponents.push_back(std::move(Component));
}

}  // namespace quenlix

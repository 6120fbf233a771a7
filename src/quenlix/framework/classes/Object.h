#pragma once
// TObject, TPersistent and TComponent: the base of every framework class.
// A component owns the components created with it as owner and frees them,
// newest first, in its destructor.
#include <memory>
#include <string>
#include <vector>

#include <quenlix/QuenlixExport.h>

namespace quenlix {

/// The root of the framework's classes: not copyable, destroyed through a virtual destructor.
class QUENLIX_EXPORT TObject {
public:
    /// Makes an object.
    TObject() = default;
    /// Objects are not copied (TPersistent::Assign copies contents).
    TObject(const TObject&) = delete;
    /// Objects are not assigned.
    TObject& operator=(const TObject&) = delete;
    /// Destroys the object.
    virtual ~TObject() = default;
};

/// An object whose contents can be copied into another with Assign.
class QUENLIX_EXPORT TPersistent : public TObject {
public:
    /// Copies Source into this object; raises EConvertError when the kinds do not fit.
    virtual void Assign(const TPersistent* Source);

protected:
    /// Lets a source copy itself into Dest when Dest does not know the source's kind.
    virtual void AssignTo(TPersistent* Dest) const;
};

enum TComponentStateFlag : unsigned { csLoading = 1u << 0, csDesigning = 1u << 1, csDestroying = 1u << 2 };
using TComponentState = unsigned;

/// An object with a name and an owner: the owner frees the components it owns.
class QUENLIX_EXPORT TComponent : public TPersistent {
public:
    /// Makes a component; with AOwner set it should be handed to AOwner->Adopt (Create does both).
    explicit TComponent(TComponent* AOwner);
    /// Frees the owned components, newest first.
    ~TComponent() override;

    /// The component that frees this one (nullptr: none).
    TComponent* Owner() const { return FOwner; }
    /// The component's name, as in a form resource.
    const std::string& Name() const { return FName; }
    /// Renames the component.
    void SetName(const std::string& Value) { FName = Value; }

    /// The state flags (TComponentStateFlag values ORed).
    TComponentState ComponentState() const { return FComponentState; }
    /// Sets or clears csDesigning.
    void SetDesigning(bool Value);
    /// Sets or clears csLoading (set while a form resource is read into the component).
    void SetLoading(bool Value);

    /// How many components this one owns.
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    /// The owned component at Index, oldest first.
    TComponent* Components(int Index) const { return FComponents.at(Index).get(); }
    /// The owned component named Name, or nullptr.
    TComponent* FindComponent(const std::string& Name) const;

    /// Creates a component of type T owned by this one and returns it.
    template <typename T, typename... Args>
    T* Create(Args&&... args) {
        auto owned = std::make_unique<T>(this, std::forward<Args>(args)...);
        T* raw = owned.get();
        Adopt(std::move(owned));
        return raw;
    }

    /// Takes ownership of a component constructed with this one as owner.
    void Adopt(std::unique_ptr<TComponent> Component);
    /// Frees the owned components, newest first. A derived class whose owned
    /// components call back into it frees them in its own destructor, while it
    /// is still whole.
    void DestroyComponents();

protected:
    /// ComponentState.
    TComponentState FComponentState = 0;

private:
    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<std::unique_ptr<TComponent>> FComponents;
};

}  // namespace quenlix

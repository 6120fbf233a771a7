#pragma once
// TObject, TPersistent and TComponent: the base of every framework class.
// A component owns the components created with it as owner and frees them,
// newest first, in its destructor.
#include <memory>
#include <string>
#include <vector>

#include "QuenlixExport.h"

namespace quenlix {

class QUENLIX_EXPORT TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

class QUENLIX_EXPORT TPersistent : public TObject {
public:
    // Copies Source into this object; raises EConvertError when the kinds do not fit.
    virtual void Assign(const TPersistent* Source);

protected:
    // Lets a source copy itself into Dest when Dest does not know the source's kind.
    virtual void AssignTo(TPersistent* Dest) const;
};

enum TComponentStateFlag : unsigned { csLoading = 1u << 0, csDesigning = 1u << 1, csDestroying = 1u << 2 };
using TComponentState = unsigned;

class QUENLIX_EXPORT TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }

    TComponentState ComponentState() const { return FComponentState; }
    void SetDesigning(bool Value);
    void SetLoading(bool Value);

    int ComponentCount() const { return static_cast<int>(FComponents.size()); }
    TComponent* Components(int Index) const { return FComponents.at(Index).get(); }
    TComponent* FindComponent(const std::string& Name) const;

    // Creates a component of type T owned by this one and returns it.
    template <typename T, typename... Args>
    T* Create(Args&&... args) {
        auto owned = std::make_unique<T>(this, std::forward<Args>(args)...);
        T* raw = owned.get();
        Adopt(std::move(owned));
        return raw;
    }

    // Takes ownership of a component constructed with this one as owner.
    void Adopt(std::unique_ptr<TComponent> Component);
    // Frees the owned components, newest first. A derived class whose owned
    // components call back into it frees them in its own destructor, while it
    // is still whole.
    void DestroyComponents();

protected:
    TComponentState FComponentState = 0;

private:
    TComponent* FOwner = nullptr;
    std::string FName;
    std::vector<std::unique_ptr<TComponent>> FComponents;
};

}  // namespace quenlix

#pragma once
// The published properties of component classes, for the form-resource reader.
//
// A registered class has a name, a parent class (whose properties it inherits),
// a factory that creates it with an owner, and a table of properties. Each
// property names the kind of value it accepts and assigns it through the class's
// own setter, so a component read from a resource runs the same code as one set
// up in code. Names are compared without regard to case, as in the resources.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/classes/Events.h"
#include "quenlix/framework/classes/Object.h"

namespace quenlix {

/// Raises EReadError: a reference property names a component of the wrong class.
[[noreturn]] QUENLIX_EXPORT void ThrowWrongReference(const std::string& Property, const std::string& Component);

/// Case-insensitive ordering for identifiers (ASCII letters only).
struct QUENLIX_EXPORT TIdentLess {
    /// Whether a sorts before b, ignoring the case of ASCII letters.
    bool operator()(const std::string& a, const std::string& b) const;
};
QUENLIX_EXPORT bool SameIdent(const std::string& a, const std::string& b);

enum class TPropertyKind {
    pkInteger,    // a decimal or $hex integer
    pkBoolean,    // True or False
    pkString,     // a quoted string
    pkEnum,       // one identifier of the property's list
    pkColor,      // a colour name (clRed, clBtnFace, ...) or an integer
    pkSet,        // [identifiers of the property's list]
    pkBinary,     // { hex bytes }
    pkEvent,      // the name of one of the form's handlers
    pkComponent,  // the name of another component of the form (resolved after reading)
    pkIgnored,    // accepted and dropped (settings this framework has no use for)
};

/// One published property: the kind of value it takes and the setter that assigns it.
struct TPropertyInfo {
    /// The kind of value the property takes.
    TPropertyKind Kind = TPropertyKind::pkIgnored;
    /// Identifiers and their values, for enums and sets (a set ORs the values).
    std::vector<std::pair<std::string, int64_t>> Names;
    /// The setter used for each kind; only the one matching Kind is set.
    std::function<void(TComponent&, int64_t)> SetInteger;  // integer, boolean, enum, colour, set
    /// The setter of a string property.
    std::function<void(TComponent&, const std::string&)> SetString;
    /// The setter of a binary property.
    std::function<void(TComponent&, const std::vector<uint8_t>&)> SetData;
    /// The setter of an event property.
    std::function<void(TComponent&, TNotifyEvent)> SetEvent;
    /// The setter of a reference to another component.
    std::function<void(TComponent&, TComponent*)> SetComponent;
};

/// A registered component class: its name, parent class, factory, insert rule and published properties.
class QUENLIX_EXPORT TComponentClass {
public:
    /// Creates a component of the class owned by Owner.
    using TFactory = std::function<TComponent*(TComponent* Owner)>;
    /// Puts a newly read component into the component it is nested in (a control
    /// into its parent, a menu item into its menu); false when it does not fit there.
    using TInsert = std::function<bool(TComponent& Container, TComponent& Child)>;

    /// A class named Name that inherits Parent's properties (nullptr: none).
    TComponentClass(std::string Name, const TComponentClass* Parent) : FName(std::move(Name)), FParent(Parent) {}

    /// The class name.
    const std::string& Name() const { return FName; }
    /// The parent class (nullptr for TComponent).
    const TComponentClass* Parent() const { return FParent; }
    /// Whether the class is ClassName or derives from it.
    bool InheritsFrom(const std::string& ClassName) const;

    /// The property by name, searched in this class and then its ancestors.
    const TPropertyInfo* FindProperty(const std::string& Name) const;
    /// The factory of this class (nullptr for a class that is only a base).
    const TFactory& Factory() const { return FFactory; }
    /// The insert rule of this class or its nearest ancestor that has one.
    const TInsert* FindInsert() const;

    /// Sets the factory.
    void SetFactory(TFactory Factory) { FFactory = std::move(Factory); }
    /// Sets the insert rule.
    void SetInsert(TInsert Insert) { FInsert = std::move(Insert); }
    /// Adds or replaces the property Name.
    void AddProperty(const std::string& Name, TPropertyInfo Info) { FProperties[Name] = std::move(Info); }

private:
    std::string FName;
    const TComponentClass* FParent;
    TFactory FFactory;
    TInsert FInsert;
    std::map<std::string, TPropertyInfo, TIdentLess> FProperties;
};

/// T, in a parameter that takes no part in deducing a template's arguments (so
/// a lambda converts to the std::function it names); std::type_identity in C++20.
template <typename T>
struct TNonDeduced {
    /// T itself.
    using Type = T;
};

/// Fills a class's table with typed setters: T is the registered class; setters may
/// be member functions of T or of a base of T, or lambdas taking T&.
template <typename T>
class TClassBuilder {
public:
    /// Fills the table of Class.
    explicit TClassBuilder(TComponentClass& Class) : FClass(Class) {}

    /// Components of a class with a factory are created as T(Owner) and owned by Owner.
    TClassBuilder& Creatable() {
        FClass.SetFactory([](TComponent* Owner) -> TComponent* { return Owner->template Create<T>(); });
        return *this;
    }
    /// Nested components of this class go into a Container through Insert.
    template <typename Container>
    TClassBuilder& InsertInto(std::function<void(Container&, T&)> Insert) {
        FClass.SetInsert([Insert](TComponent& C, TComponent& Child) {
            auto* container = dynamic_cast<Container*>(&C);
            if (container == nullptr) return false;
            Insert(*container, Cast(Child));
            return true;
        });
        return *this;
    }

    /// Any insert rule, for containers of more than one class.
    TClassBuilder& Insert(TComponentClass::TInsert Rule) {
        FClass.SetInsert(std::move(Rule));
        return *this;
    }

    /// An integer property.
    TClassBuilder& Integer(const std::string& Name, std::function<void(T&, int32_t)> Setter) {
        return Scalar(Name, TPropertyKind::pkInteger, [Setter](TComponent& C, int64_t V) {
            Setter(Cast(C), static_cast<int32_t>(V));
        });
    }
    /// A boolean property (True or False).
    TClassBuilder& Boolean(const std::string& Name, std::function<void(T&, bool)> Setter) {
        return Scalar(Name, TPropertyKind::pkBoolean, [Setter](TComponent& C, int64_t V) { Setter(Cast(C), V != 0); });
    }
    /// A colour property (a colour name or an integer).
    TClassBuilder& Color(const std::string& Name, std::function<void(T&, int32_t)> Setter) {
        return Scalar(Name, TPropertyKind::pkColor, [Setter](TComponent& C, int64_t V) {
            Setter(Cast(C), static_cast<int32_t>(V));
        });
    }
    /// An enumeration property: one of Values' identifiers.
    template <typename E>
    TClassBuilder& Enum(const std::string& Name, std::vector<std::pair<std::string, E>> Values,
                        typename TNonDeduced<std::function<void(T&, E)>>::Type Setter) {
        std::vector<std::pair<std::string, int64_t>> names;
        for (auto& [n, v] : Values) names.emplace_back(n, static_cast<int64_t>(v));
        return Scalar(
            Name, TPropertyKind::pkEnum,
            [Setter](TComponent& C, int64_t V) { Setter(Cast(C), static_cast<E>(V)); }, std::move(names));
    }
    /// Each identifier stands for its value; the set is the OR of its elements.
    TClassBuilder& Set(const std::string& Name, std::vector<std::pair<std::string, int64_t>> Values,
                       std::function<void(T&, unsigned)> Setter) {
        return Scalar(
            Name, TPropertyKind::pkSet,
            [Setter](TComponent& C, int64_t V) { Setter(Cast(C), static_cast<unsigned>(V)); }, std::move(Values));
    }
    /// A string property.
    TClassBuilder& String(const std::string& Name, std::function<void(T&, const std::string&)> Setter) {
        TPropertyInfo info;
        info.Kind = TPropertyKind::pkString;
        info.SetString = [Setter](TComponent& C, const std::string& V) { Setter(Cast(C), V); };
        return Put(Name, std::move(info));
    }
    /// A binary property ({ hex bytes }).
    TClassBuilder& Binary(const std::string& Name, std::function<void(T&, const std::vector<uint8_t>&)> Setter) {
        TPropertyInfo info;
        info.Kind = TPropertyKind::pkBinary;
        info.SetData = [Setter](TComponent& C, const std::vector<uint8_t>& V) { Setter(Cast(C), V); };
        return Put(Name, std::move(info));
    }
    /// An event property: the named handler of the form is stored in Member.
    template <typename C>
    TClassBuilder& Event(const std::string& Name, TNotifyEvent C::*Member) {
        static_assert(std::is_base_of_v<C, T>);
        TPropertyInfo info;
        info.Kind = TPropertyKind::pkEvent;
        info.SetEvent = [Member](TComponent& Comp, TNotifyEvent E) { Cast(Comp).*Member = std::move(E); };
        return Put(Name, std::move(info));
    }
    /// A reference to another component of the form, which must be a Target.
    template <typename Target>
    TClassBuilder& Reference(const std::string& Name, typename TNonDeduced<std::function<void(T&, Target*)>>::Type Setter) {
        TPropertyInfo info;
        info.Kind = TPropertyKind::pkComponent;
        info.SetComponent = [Setter, Name](TComponent& C, TComponent* V) {
            auto* target = dynamic_cast<Target*>(V);
            if (V != nullptr && target == nullptr) ThrowWrongReference(Name, V->Name());
            Setter(Cast(C), target);
        };
        return Put(Name, std::move(info));
    }
    /// A property that is accepted and dropped.
    TClassBuilder& Ignored(const std::string& Name) { return Put(Name, TPropertyInfo{}); }

private:
    static T& Cast(TComponent& C) { return dynamic_cast<T&>(C); }

    // A property whose value arrives as an integer (integers, booleans, enums, colours, sets).
    TClassBuilder& Scalar(const std::string& Name, TPropertyKind Kind, std::function<void(TComponent&, int64_t)> Set,
                          std::vector<std::pair<std::string, int64_t>> Names = {}) {
        TPropertyInfo info;
        info.Kind = Kind;
        info.Names = std::move(Names);
        info.SetInteger = std::move(Set);
        return Put(Name, std::move(info));
    }
    TClassBuilder& Put(const std::string& Name, TPropertyInfo Info) {
        FClass.AddProperty(Name, std::move(Info));
        return *this;
    }

    TComponentClass& FClass;
};

/// The registry of classes.
class QUENLIX_EXPORT TClassRegistry {
public:
    /// Registers (or replaces) a class; Parent must be registered already ("" for none).
    template <typename T>
    static TClassBuilder<T> Register(const std::string& Name, const std::string& Parent) {
        return TClassBuilder<T>(Add(Name, Parent));
    }
    /// The class by name. TComponent is always there; each layer registers its
    /// own classes through its registration function (RegisterControlClasses...).
    static const TComponentClass* Find(const std::string& Name);

private:
    static TComponentClass& Add(const std::string& Name, const std::string& Parent);
};

// Colour properties accept names besides numbers; the layer that defines the
// colours supplies the names (false: not a colour name).
using TIdentToInt = bool (*)(const std::string& Ident, int32_t& Value);
QUENLIX_EXPORT void RegisterColorIdents(TIdentToInt Map);
/// The colour named Ident; false when it names none or no names are registered.
QUENLIX_EXPORT bool ColorIdentToInt(const std::string& Ident, int32_t& Value);

}  // namespace quenlix

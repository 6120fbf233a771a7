/*
 * Holds the registry of component classes and the colour-name lookup, both in function-local
 * statics built on first use. Classes are entered parent first, and each keeps a plain pointer to
 * its parent. Property and insert-rule lookups start at the class itself and climb those pointers,
 * while name lookups make sure the library is registered before they read the shared state.
 */
#include "quenlix/framework/classes/Properties.h"

#include <atomic>
#include <cctype>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/LibraryRegistration.h"
#include "quenlix/framework/classes/Stream.h"

namespace quenlix {

namespace {

// The cast matters because std::tolower is undefined for negative values other than EOF, which a
// signed char above 127 would give.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

using TClassMap = std::map<std::string, std::unique_ptr<TComponentClass>, TIdentLess>;

// The registry starts with the root of every component class.
TClassMap& Classes() {
    static TClassMap classes = [] {
        TClassMap root;
        root.emplace("TComponent", std::make_unique<TComponentClass>("TComponent", nullptr));
        return root;
    }();
    return classes;
}

std::atomic<TIdentToInt>& ColorIdents() {
    static std::atomic<TIdentToInt> map = nullptr;
    return map;
}

}  // namespace

bool TIdentLess::operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y;
    }
    // With a common prefix the shorter name sorts first, so "Pen" comes before "PenColor", while
    // "PEN" and "pen" are equivalent and share one map entry.
    return a.size() < b.size();
}

bool SameIdent(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

void ThrowWrongReference(const std::string& Property, const std::string& Component) {
    throw EReadError("Invalid property value: " + Component + " cannot be assigned to " + Property);
}

bool TComponentClass::InheritsFrom(const std::string& ClassName) const {
    for (const TComponentClass* c = this; c != nullptr; c = c->FParent)
        if (SameIdent(c->FName, ClassName)) return true;
    return false;
}

const TPropertyInfo* TComponentClass::FindProperty(const std::string& Name) const {
    // The nearest class wins, so a property declared again in a derived class hides its
    // ancestor's.
    for (const TComponentClass* c = this; c != nullptr; c = c->FParent) {
        auto it = c->FProperties.find(Name);
        if (it != c->FProperties.end()) return &it->second;
    }
    return nullptr;
}

const TComponentClass::TInsert* TComponentClass::FindInsert() const {
    for (const TComponentClass* c = this; c != nullptr; c = c->FParent)
        if (c->FInsert) return &c->FInsert;
    return nullptr;
}

TComponentClass& TClassRegistry::Add(const std::string& Name, const std::string& Parent) {
    // The parent is resolved before the slot is made, so an unknown parent throws without leaving
    // an empty entry behind.
    const TComponentClass* parent = nullptr;
    if (!Parent.empty()) {
        auto it = Classes().find(Parent);
        if (it == Classes().end()) throw EInvalidOperation("Class " + Parent + " not registered");
        parent = it->second.get();
    }
    auto& slot = Classes()[Name];
    slot = std::make_unique<TComponentClass>(Name, parent);
    return *slot;
}

// Registering does not fill the registry first: the layers' registration
// functions register here while the library's registration runs them.
const TComponentClass* TClassRegistry::Find(const std::string& Name) {
    EnsureLibraryRegistered();
    auto it = Classes().find(Name);
    return it == Classes().end() ? nullptr : it->second.get();
}

void RegisterColorIdents(TIdentToInt Map) { ColorIdents() = Map; }

bool ColorIdentToInt(const std::string& Ident, int32_t& Value) {
    EnsureLibraryRegistered();
    // One load into a local makes the null test and the call use the same pointer.
    const TIdentToInt map = ColorIdents();
    return map != nullptr && map(Ident, Value);
}

}  // namespace quenlix

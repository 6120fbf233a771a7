#pragma once
// TFormReader: builds a form from its resource, a text of the familiar shape
//
//   object Form1: TForm1
//     Caption = 'Title'
//     object Panel1: TPanel
//       Left = 8
//       OnClick = Panel1Click
//     end
//   end
//
// Components are created by class name through the class registry (Properties.h),
// owned by the root and nested in the object they are written in (a control gets
// that object as its parent, a menu item joins its menu). Properties are assigned
// in the order written, through the classes' own setters. Values: integers
// (decimal or $hex), strings ('It''s', #13 codes, pieces joined by +), identifiers
// (True/False, enum names, colour names, component and handler names), sets
// [a, b], binary data { hex } and the dotted names of sub-properties (Font.Name).
// Event properties name handlers of the form, looked up in the bindings the form
// supplies; references to other components are resolved after the whole text is
// read. Any error raises EReadError naming the resource and the line.
#include <string>
#include <string_view>
#include <vector>

#include <quenlix/QuenlixExport.h>
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Properties.h"

namespace quenlix {

using TEventBindings = std::map<std::string, TNotifyEvent, TIdentLess>;

/// Reads a form resource into a form (see the file's description).
class QUENLIX_EXPORT TFormReader {
public:
    /// SourceName names the resource in messages.
    TFormReader(std::string_view Text, std::string SourceName);

    /// Reads the root object into Root: its properties through the registered class
    /// RootClass (a form's own class is not registered; its base is), its nested
    /// objects as new components owned by Root. Root takes the resource's name.
    void ReadRoot(TComponent& Root, const std::string& RootClass, const TEventBindings& Events);

private:
    enum class TToken { End, Ident, Integer, String, Symbol };
    struct TFixup {
        TComponent* Component;
        const TPropertyInfo* Property;
        std::string PropertyName;
        std::string Target;
        int Line;
    };

    void Next();
    void ReadObject(TComponent& Root, TComponent& Component, const TComponentClass& Class);
    void ReadChild(TComponent& Root, TComponent& Container);
    void ReadProperty(TComponent& Component, const TComponentClass& Class);
    void SkipValue();
    std::string ReadIdent(const char* What);
    std::string ReadPropertyName();
    std::string ReadString();
    std::vector<uint8_t> ReadBinary();
    int64_t ReadInteger();
    void Expect(char Symbol);
    bool IsSymbol(char Symbol) const { return FToken == TToken::Symbol && FText == std::string(1, Symbol); }
    bool IsIdent(const char* Ident) const;
    [[noreturn]] void Error(const std::string& Message) const;
    [[noreturn]] void Error(const std::string& Message, int Line) const;

    std::string_view FSource;
    std::string FSourceName;
    size_t FPos = 0;
    int FLine = 1;
    TToken FToken = TToken::End;
    std::string FText;     // identifier, symbol or decoded string
    int64_t FInteger = 0;  // integer value
    int FTokenLine = 1;
    const TEventBindings* FEvents = nullptr;
    std::vector<TFixup> FFixups;
    std::vector<TComponent*> FLoading;
};

// The component named Name read into Root, as a T; raises EReadError when there is
// none or it is of another class. For binding a form's fields after reading.
template <typename T>
T* FindFormComponent(TComponent& Root, const std::string& Name) {
    auto* component = dynamic_cast<T*>(Root.FindComponent(Name));
    if (component == nullptr) throw EReadError("Component " + Name + " is missing from the form resource");
    return component;
}

}  // namespace quenlix

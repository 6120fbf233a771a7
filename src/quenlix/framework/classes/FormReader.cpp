/*
 * Turns form text into live components in one pass with one token of lookahead. Next lexes from
 * FSource into FToken, FText and FInteger, and the Read methods each consume their construct and
 * leave the token after it current. ReadRoot resets the shared state and starts ReadObject, which
 * calls ReadProperty for assignments and ReadChild for nested objects; ReadChild calls ReadObject
 * again, so nesting in the text becomes recursion. References to components wait in FFixups until
 * the text is read, and the loading flags of the components in FLoading are cleared after that.
 * FSource is only a view, so the text must outlive the reader.
 */
#include "quenlix/framework/classes/FormReader.h"

#include <cctype>

namespace quenlix {

namespace {

// The cast matters: passing a negative char to the cctype functions is undefined, and bytes above
// 127 are negative where char is signed.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for anything but a hex digit, which the callers use as their end or error test.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Appends one code point as one to four bytes. For example 233 (0xE9) takes the second branch:
// 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9. There is no upper check here; the lexer refuses
// codes above 0x10FFFF before calling.
void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

TFormReader::TFormReader(std::string_view Text, std::string SourceName)
    : FSource(Text), FSourceName(std::move(SourceName)) {}

// Reports the line where the current token starts. Once a construct has been consumed that line
// has moved on, so callers that report later save the line first and use the other overload.
void TFormReader::Error(const std::string& Message) const { Error(Message, FTokenLine); }

void TFormReader::Error(const std::string& Message, int Line) const {
    throw EReadError(FSourceName + " line " + std::to_string(Line) + ": " + Message);
}

bool TFormReader::IsIdent(const char* Ident) const { return FToken == TToken::Ident && SameIdent(FText, Ident); }

// Moves to the next token. It overwrites FText, so a caller that needs the current text must copy
// it before calling.
void TFormReader::Next() {
    while (FPos < FSource.size() && std::isspace(static_cast<unsigned char>(FSource[FPos]))) {
        if (FSource[FPos] == '\n') ++FLine;
        ++FPos;
    }
    FTokenLine = FLine;
    FText.clear();
    if (FPos >= FSource.size()) {
        FToken = TToken::End;
        return;
    }
    const char c = FSource[FPos];
    if (IsIdentStart(c)) {
        size_t start = FPos;
        while (FPos < FSource.size() && IsIdentChar(FSource[FPos])) ++FPos;
        FText = std::string(FSource.substr(start, FPos - start));
        FToken = TToken::Ident;
        return;
    }
    // A sign starts a number only when a digit or $ follows it directly. Otherwise it falls
    // through to a symbol, which is how the + between two strings reaches ReadString.
    if (IsDigit(c) || c == '$' || ((c == '-' || c == '+') && FPos + 1 < FSource.size() &&
                                   (IsDigit(FSource[FPos + 1]) || FSource[FPos + 1] == '$'))) {
        bool negative = c == '-';
        if (c == '-' || c == '+') ++FPos;
        uint64_t value = 0;
        size_t digits = 0;
        if (FSource[FPos] == '$') {
            ++FPos;
            for (; FPos < FSource.size() && HexValue(FSource[FPos]) >= 0; ++FPos, ++digits) {
                // Sixteen hex digits fill the 64 bits exactly; leading zeros count towards the
                // limit.
                if (digits >= 16) Error("Integer value too large");
                value = value * 16 + static_cast<uint64_t>(HexValue(FSource[FPos]));
            }
        } else {
            for (; FPos < FSource.size() && IsDigit(FSource[FPos]); ++FPos, ++digits) {
                value = value * 10 + static_cast<uint64_t>(FSource[FPos] - '0');
                // Tested after each digit, so the value is at most 2^40 before the next
                // multiplication and cannot overflow.
                if (value > (uint64_t{1} << 40)) Error("Integer value too large");
            }
        }
        if (digits == 0) Error("Invalid number");
        // Refuses 1.5 or 12ab as a whole instead of splitting it into a number and a further
        // token.
        if (FPos < FSource.size() && (FSource[FPos] == '.' || IsIdentChar(FSource[FPos])))
            Error("Invalid number");
        FInteger = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
        FToken = TToken::Integer;
        return;
    }
    if (c == '\'' || c == '#') {
        // A string: quoted pieces and #codes written next to each other.
        while (FPos < FSource.size() && (FSource[FPos] == '\'' || FSource[FPos] == '#')) {
            if (FSource[FPos] == '#') {
                ++FPos;
                uint32_t code = 0;
                size_t digits = 0;
                for (; FPos < FSource.size() && IsDigit(FSource[FPos]); ++FPos, ++digits) {
                    code = code * 10 + static_cast<uint32_t>(FSource[FPos] - '0');
                    if (code > 0x10FFFF) Error("Invalid character code");
                }
                if (digits == 0) Error("Invalid character code");
                AppendUtf8(FText, code);
                continue;
            }
            ++FPos;
            for (;;) {
                // A quoted piece may not span lines, so FLine needs no counting inside strings.
                if (FPos >= FSource.size() || FSource[FPos] == '\n') Error("Unterminated string");
                if (FSource[FPos] == '\'') {
                    // A doubled quote stands for one quote and the piece goes on: 'It''s' gives
                    // It's.
                    if (FPos + 1 < FSource.size() && FSource[FPos + 1] == '\'') {
                        FText += '\'';
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    break;
                }
                FText += FSource[FPos++];
            }
        }
        FToken = TToken::String;
        return;
    }
    FText = std::string(1, c);
    ++FPos;
    FToken = TToken::Symbol;
}

void TFormReader::Expect(char Symbol) {
    if (!IsSymbol(Symbol)) Error(std::string("'") + Symbol + "' expected");
    Next();
}

std::string TFormReader::ReadIdent(const char* What) {
    if (FToken != TToken::Ident) Error(std::string(What) + " expected");
    std::string ident = FText;
    Next();
    return ident;
}

std::string TFormReader::ReadPropertyName() {
    std::string name = ReadIdent("Property name");
    while (IsSymbol('.')) {
        Next();
        name += "." + ReadIdent("Property name");
    }
    return name;
}

// Joins literals separated by +, which may stand on different lines because Next skips the white
// space between them.
std::string TFormReader::ReadString() {
    if (FToken != TToken::String) Error("String expected");
    std::string text = FText;
    Next();
    while (IsSymbol('+')) {
        Next();
        if (FToken != TToken::String) Error("String expected");
        text += FText;
        Next();
    }
    return text;
}

int64_t TFormReader::ReadInteger() {
    if (FToken != TToken::Integer) Error("Integer expected");
    int64_t value = FInteger;
    Next();
    return value;
}

std::vector<uint8_t> TFormReader::ReadBinary() {
    // Checked without Expect, which would call Next and lex the first hex digits as a token.
    if (!IsSymbol('{')) Error("Binary data expected");
    // The lexer stopped right after '{': read the hex digits raw up to '}'.
    std::vector<uint8_t> data;
    // The first digit of a pair, or -1 between pairs. White space may fall anywhere, even inside a
    // pair: 4 then F gives 4 << 4 | 15, which is 0x4F.
    int high = -1;
    for (;;) {
        if (FPos >= FSource.size()) Error("Unterminated binary data");
        char c = FSource[FPos++];
        if (c == '}') break;
        if (c == '\n') ++FLine;
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        int v = HexValue(c);
        // Names the current line, since FTokenLine still holds the line of the opening brace.
        if (v < 0) Error("Invalid binary data", FLine);
        if (high < 0) {
            high = v;
        } else {
            data.push_back(static_cast<uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0) Error("Odd number of hex digits in binary data", FLine);
    Next();
    return data;
}

// Consumes a value by its shape alone, for properties that are accepted but not applied. Lists
// recurse, so (1, [a, b]) is passed over whole, and the test for the end of the text stops an
// unclosed list from looping forever.
void TFormReader::SkipValue() {
    if (FToken == TToken::String) {
        ReadString();
    } else if (FToken == TToken::Integer || FToken == TToken::Ident) {
        Next();
    } else if (IsSymbol('{')) {
        ReadBinary();
    } else if (IsSymbol('[') || IsSymbol('(')) {
        const char close = IsSymbol('[') ? ']' : ')';
        Next();
        while (!IsSymbol(close)) {
            if (FToken == TToken::End) Error(std::string("'") + close + "' expected");
            if (IsSymbol(',')) Next();
            else SkipValue();
        }
        Next();
    } else {
        Error("Property value expected");
    }
}

void TFormReader::ReadProperty(TComponent& Component, const TComponentClass& Class) {
    // Kept before the name is read, because reading the value moves the token on, often to the
    // next line, before a setter can refuse it.
    const int line = FTokenLine;
    const std::string name = ReadPropertyName();
    Expect('=');
    const TPropertyInfo* info = Class.FindProperty(name);
    if (info == nullptr) Error("Property " + name + " does not exist in " + Class.Name(), line);

    auto findName = [&](const std::string& ident) -> int64_t {
        for (auto& [n, v] : info->Names)
            if (SameIdent(n, ident)) return v;
        Error("Invalid value " + ident + " for property " + name, line);
    };

    try {
        switch (info->Kind) {
        case TPropertyKind::pkInteger:
            info->SetInteger(Component, ReadInteger());
            break;
        case TPropertyKind::pkBoolean: {
            bool value;
            if (IsIdent("True")) value = true;
            else if (IsIdent("False")) value = false;
            else Error("True or False expected for property " + name);
            Next();
            info->SetInteger(Component, value ? 1 : 0);
            break;
        }
        case TPropertyKind::pkString:
            info->SetString(Component, ReadString());
            break;
        case TPropertyKind::pkEnum: {
            int64_t value = findName(ReadIdent("Identifier"));
            info->SetInteger(Component, value);
            break;
        }
        case TPropertyKind::pkColor: {
            int64_t value;
            if (FToken == TToken::Integer) {
                value = ReadInteger();
            } else {
                int32_t color = 0;
                std::string ident = ReadIdent("Colour");
                if (!ColorIdentToInt(ident, color)) Error("Invalid colour " + ident + " for property " + name, line);
                value = color;
            }
            info->SetInteger(Component, value);
            break;
        }
        // Combines the named values with a bitwise or, so names worth 1 and 4 give 5 and an empty
        // [] gives 0. The setter runs once, with the whole set.
        case TPropertyKind::pkSet: {
            Expect('[');
            int64_t value = 0;
            while (!IsSymbol(']')) {
                value |= findName(ReadIdent("Identifier"));
                if (!IsSymbol(']')) Expect(',');
            }
            Next();
            info->SetInteger(Component, value);
            break;
        }
        case TPropertyKind::pkBinary:
            info->SetData(Component, ReadBinary());
            break;
        case TPropertyKind::pkEvent: {
            std::string handler = ReadIdent("Handler name");
            auto it = FEvents->find(handler);
            if (it == FEvents->end()) Error("Handler " + handler + " for " + name + " not found", line);
            info->SetEvent(Component, it->second);
            break;
        }
        // The target may be declared further down the text, so only its name is noted here and
        // ReadRoot resolves it at the end.
        case TPropertyKind::pkComponent:
            FFixups.push_back({&Component, info, name, ReadIdent("Component name"), line});
            break;
        case TPropertyKind::pkIgnored:
            SkipValue();
            break;
        }
    } catch (const EReadError&) {
        throw;
    } catch (const Exception& e) {
        // A setter refused the value: say where it came from.
        Error("Error reading " + Component.Name() + "." + name + ": " + e.Message(), line);
    }
}

void TFormReader::ReadChild(TComponent& Root, TComponent& Container) {
    const int line = FTokenLine;
    Next();  // "object"
    const std::string name = ReadIdent("Component name");
    Expect(':');
    const std::string className = ReadIdent("Class name");
    const TComponentClass* cls = TClassRegistry::Find(className);
    if (cls == nullptr) Error("Class " + className + " not found", line);
    if (!cls->Factory()) Error("Class " + className + " cannot be created", line);
    // Names are unique across the whole form, not just within one container, because fixups look
    // them up through Root.
    if (Root.FindComponent(name) != nullptr || name == Root.Name())
        Error("A component named " + name + " already exists", line);

    TComponent* component = cls->Factory()(&Root);
    component->SetName(name);
    // Name and loading flag are set before the component is placed and its properties are
    // assigned, so setters already see both. Listing it in FLoading is what gets the flag cleared
    // later.
    component->SetLoading(true);
    FLoading.push_back(component);
    if (const auto* insert = cls->FindInsert()) {
        if (!(*insert)(Container, *component))
            Error(name + " (" + className + ") cannot be placed in " + Container.Name(), line);
    }
    ReadObject(Root, *component, *cls);
}

void TFormReader::ReadObject(TComponent& Root, TComponent& Component, const TComponentClass& Class) {
    for (;;) {
        // The words end and object are tested before property names, so neither can begin a
        // property.
        if (IsIdent("end")) {
            Next();
            return;
        }
        if (IsIdent("object")) ReadChild(Root, Component);
        else if (FToken == TToken::Ident) ReadProperty(Component, Class);
        else if (FToken == TToken::End) Error("'end' expected before the end of the resource");
        else Error("Property, object or 'end' expected");
    }
}

void TFormReader::ReadRoot(TComponent& Root, const std::string& RootClass, const TEventBindings& Events) {
    const TComponentClass* cls = TClassRegistry::Find(RootClass);
    if (cls == nullptr) throw EReadError("Class " + RootClass + " not found");
    FEvents = &Events;
    FPos = 0;
    FLine = 1;
    FFixups.clear();
    FLoading.clear();

    Next();
    if (!IsIdent("object")) Error("'object' expected");
    Next();
    Root.SetName(ReadIdent("Component name"));
    Expect(':');
    // The class written in the text is read and dropped; properties are looked up through
    // RootClass instead.
    ReadIdent("Class name");
    Root.SetLoading(true);
    FLoading.push_back(&Root);
    ReadObject(Root, Root, *cls);
    if (FToken != TToken::End) Error("Text after the end of the root object");

    for (const TFixup& f : FFixups) {
        // Root is compared separately because FindComponent searches only the components Root
        // owns.
        TComponent* target = SameIdent(f.Target, Root.Name()) ? &Root : Root.FindComponent(f.Target);
        if (target == nullptr) Error("Component " + f.Target + " for " + f.PropertyName + " not found", f.Line);
        try {
            // A refusal raised as EReadError is raised again with the line where the reference was
            // written.
            f.Property->SetComponent(*f.Component, target);
        } catch (const EReadError& e) {
            Error(e.Message(), f.Line);
        }
    }
    // Runs only after the references are set, so no component leaves the loading state with one
    // pending. The order is Root first, then the order of the text, containers before their
    // contents.
    for (TComponent* c : FLoading) c->SetLoading(false);
}

}  // namespace quenlix

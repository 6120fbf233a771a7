/*
 * Keeps a registry of component classes, looked up by name without regard to case, and turns
 * stored values into live ones: colour names into colours, picture data into graphics. Each class
 * entry points to its parent, and searches for a property or an insert handler climb that chain
 * from the class itself, so the nearest definition wins. The framework's own classes are
 * registered at the first call to Add or Find.
 */
#include "Properties.h"

#include <cctype>

#include "Exceptions.h"
#include "Stream.h"
#include "../graphics/Bitmap.h"
#include "../graphics/Color.h"
#include "../graphics/Icon.h"
#include "../graphics/Metafile.h"
#include "../graphics/Picture.h"

namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// The map is a local static so that it exists at the first call, even one made while other globals
// are still being initialised.
std::map<std::string, std::unique_ptr<TComponentClass>, TIdentLess>& Classes() {
    static std::map<std::string, std::unique_ptr<TComponentClass>, TIdentLess> classes;
    return classes;
}

// The framework's classes come first, so that others can derive from them.
void EnsureStandardClasses() {
    static bool registered = false;
    if (registered) return;
    // Set before registering, so that an Add made from within RegisterStandardClasses returns from
    // here at once instead of recursing.
    registered = true;
    RegisterStandardClasses();
}

}  // namespace

// Orders names by their lower-case letters, a prefix first: "clMenu" comes before "clMenuText".
// Names differing only in case are neither less nor greater, so a map treats them as one key.
bool TIdentLess::operator()(const std::string& a, const std::string& b) const {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        char x = Lower(a[i]), y = Lower(b[i]);
        if (x != y) return x < y;
    }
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

// A class counts as inheriting from itself, since the walk starts at this entry.
bool TComponentClass::InheritsFrom(const std::string& ClassName) const {
    for (const TComponentClass* c = this; c != nullptr; c = c->FParent)
        if (SameIdent(c->FName, ClassName)) return true;
    return false;
}

// A property declared again in a derived class hides the parent's; null means that no class in the
// chain has it.
const TPropertyInfo* TComponentClass::FindProperty(const std::string& Name) const {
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

// The parent must be registered first, otherwise this raises before the map is touched. An empty
// Parent makes a root class.
TComponentClass& TClassRegistry::Add(const std::string& Name, const std::string& Parent) {
    EnsureStandardClasses();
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

const TComponentClass* TClassRegistry::Find(const std::string& Name) {
    EnsureStandardClasses();
    auto it = Classes().find(Name);
    return it == Classes().end() ? nullptr : it->second.get();
}

// Color is written only when the name is known; on false it keeps its old value.
bool IdentToColor(const std::string& Name, int32_t& Color) {
    static const std::map<std::string, TColor, TIdentLess> kColors = {
        {"clBlack", clBlack},
        {"clMaroon", clMaroon},
        {"clGreen", clGreen},
        {"clOlive", clOlive},
        {"clNavy", clNavy},
        {"clPurple", clPurple},
        {"clTeal", clTeal},
        {"clGray", clGray},
        {"clSilver", clSilver},
        {"clRed", clRed},
        {"clLime", clLime},
        {"clYellow", clYellow},
        {"clBlue", clBlue},
        {"clFuchsia", clFuchsia},
        {"clAqua", clAqua},
        {"clWhite", clWhite},
        {"clNone", clNone},
        {"clDefault", clDefault},
        {"clScrollBar", clScrollBar},
        {"clBackground", clBackground},
        {"clActiveCaption", clActiveCaption},
        {"clInactiveCaption", clInactiveCaption},
        {"clMenu", clMenu},
        {"clWindow", clWindow},
        {"clWindowFrame", clWindowFrame},
        {"clMenuText", clMenuText},
        {"clWindowText", clWindowText},
        {"clCaptionText", clCaptionText},
        {"clActiveBorder", clActiveBorder},
        {"clInactiveBorder", clInactiveBorder},
        {"clAppWorkSpace", clAppWorkSpace},
        {"clHighlight", clHighlight},
        {"clHighlightText", clHighlightText},
        {"clBtnFace", clBtnFace},
        {"clBtnShadow", clBtnShadow},
        {"clGrayText", clGrayText},
        {"clBtnText", clBtnText},
        {"clInactiveCaptionText", clInactiveCaptionText},
        {"clBtnHighlight", clBtnHighlight},
        {"cl3DDkShadow", cl3DDkShadow},
        {"cl3DLight", cl3DLight},
        {"clInfoText", clInfoText},
        {"clInfoBk", clInfoBk},
    };
    auto it = kColors.find(Name);
    if (it == kColors.end()) return false;
    Color = it->second;
    return true;
}

// The data holds a length byte, the class name, a four-byte size with the lowest byte first, then
// the graphic itself. With "TBitmap" the length is 7, the size sits at offsets 8 to 11 and the
// graphic starts at 12. Empty data clears the picture.
void LoadPictureData(TPicture& Picture, const std::vector<uint8_t>& Data) {
    if (Data.empty()) {
        Picture.SetGraphic(nullptr);
        return;
    }
    const size_t nameLength = Data[0];
    // Checked before the name and size are read, which would otherwise run past the end of the
    // data.
    if (Data.size() < 1 + nameLength + 4) throw EReadError("Picture data too short");
    const std::string className(Data.begin() + 1, Data.begin() + 1 + static_cast<ptrdiff_t>(nameLength));
    const uint8_t* sizeBytes = Data.data() + 1 + nameLength;
    const uint32_t size = static_cast<uint32_t>(sizeBytes[0]) | static_cast<uint32_t>(sizeBytes[1]) << 8 |
                          static_cast<uint32_t>(sizeBytes[2]) << 16 | static_cast<uint32_t>(sizeBytes[3]) << 24;
    const size_t start = 1 + nameLength + 4;
    // The match must be exact, so trailing bytes are refused as well as missing ones: 112 bytes
    // naming "TBitmap" must state a size of 100.
    if (size != Data.size() - start) throw EReadError("Picture data size does not match its contents");

    std::unique_ptr<TGraphic> graphic;
    if (SameIdent(className, "TBitmap")) graphic = std::make_unique<TBitmap>();
    else if (SameIdent(className, "TIcon")) graphic = std::make_unique<TIcon>();
    else if (SameIdent(className, "TMetafile")) graphic = std::make_unique<TMetafile>();
    else throw EReadError("Unknown picture class " + className);

    TMemoryStream stream;
    stream.WriteBuffer(Data.data() + start, size);
    // Writing left the position at the end, so it goes back for the graphic to read from the
    // start.
    stream.SetPosition(0);
    graphic->LoadFromStream(stream);
    // Comes last, so a load that raises leaves the picture as it was. The local pointer still owns
    // the graphic and frees it on return.
    Picture.SetGraphic(graphic.get());
}

/*
 * Holds one graphic of any class and lets callers load, save, assign and convert it without
 * knowing which. Files are matched to a class through the format registry, by content first and by
 * extension otherwise; saving goes through the graphic writers. A graphic is made complete before
 * it takes the place of the old one, and its OnChange is tied to GraphicChanged, so later edits to
 * it surface as the picture's own OnChange. LoadPictureData fills a picture from a block of bytes
 * that names its class.
 */
#include "quenlix/framework/graphics/Picture.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>

#include "quenlix/framework/classes/AtomicFile.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/FileFormatRegistry.h"
#include "quenlix/framework/graphics/GraphicWriter.h"
#include "quenlix/framework/graphics/Icon.h"
#include "quenlix/framework/graphics/Metafile.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Properties.h"
#include "quenlix/framework/classes/Stream.h"

namespace quenlix {

namespace {

std::string LowerAscii(std::string Text) {
    // The lambda takes unsigned char because tolower is undefined for negative values, which a
    // plain char may hold.
    std::transform(Text.begin(), Text.end(), Text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return Text;
}

// The text after the file name's last dot, in lower case.
std::string ExtensionOf(const std::string& FileName) {
    const size_t slash = FileName.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = FileName.find_last_of('.');
    // A dot in a directory name does not count: "/a.b/photo" has no extension, while
    // "/a.b/photo.PNG" gives "png".
    if (dot == std::string::npos || dot < nameStart) return {};
    return LowerAscii(FileName.substr(dot + 1));
}

}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

// Stores a copy, so the caller keeps ownership of Value. The copy is finished before the old
// graphic is replaced, which also makes it possible to pass the picture's own graphic. The handler
// is set after Assign, so the copying is not reported through it and listeners hear of the new
// graphic from the Changed call.
void TPicture::SetGraphic(TGraphic* Value) {
    if (Value == nullptr) {
        FGraphic.reset();
        Changed();
        return;
    }
    std::unique_ptr<TGraphic> copy = Value->NewOfSameClass();
    copy->Assign(Value);
    copy->OnChange = [this](TObject* Sender) { GraphicChanged(Sender); };
    FGraphic = std::move(copy);
    Changed();
}

// Asking for the bitmap can alter the picture: a graphic of another class is dropped, not
// converted, and an empty bitmap takes its place, with a change notice. The picture owns the
// result, so the pointer is good only until the graphic is replaced.
TBitmap* TPicture::Bitmap() {
    if (auto* bitmap = dynamic_cast<TBitmap*>(FGraphic.get())) return bitmap;
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->OnChange = [this](TObject* Sender) { GraphicChanged(Sender); };
    TBitmap* result = bitmap.get();
    FGraphic = std::move(bitmap);
    Changed();
    return result;
}

int32_t TPicture::Width() const { return FGraphic ? FGraphic->Width() : 0; }
int32_t TPicture::Height() const { return FGraphic ? FGraphic->Height() : 0; }

void TPicture::Assign(const TPersistent* Source) {
    if (Source == nullptr) {
        SetGraphic(nullptr);
    } else if (const auto* picture = dynamic_cast<const TPicture*>(Source)) {
        SetGraphic(picture->Graphic());
    } else if (const auto* graphic = dynamic_cast<const TGraphic*>(Source)) {
        // SetGraphic only reads its argument (NewOfSameClass and Assign are const).
        SetGraphic(const_cast<TGraphic*>(graphic));
    } else {
        TPersistent::Assign(Source);
    }
}

void TPicture::AssignTo(TPersistent* Dest) const {
    // Dest's own Assign does the conversion. With no graphic held, or a Dest that is not a
    // graphic, the base class handles the request.
    if (FGraphic && dynamic_cast<TGraphic*>(Dest) != nullptr) {
        Dest->Assign(FGraphic.get());
        return;
    }
    TPersistent::AssignTo(Dest);
}

void TPicture::LoadFromFile(const std::string& FileName) {
    const std::string extension = ExtensionOf(FileName);
    const TGraphicFactory* factory = FindFileFormat(extension);
    // The bytes decide when they are a registered format's; a file that cannot be
    // read goes to the extension's class, which reports that.
    const std::string content = ExtensionOfFileContent(FileName);
    // For a file named photo.jpg whose bytes match the format registered as png, the png class is
    // used. The same step lets a file with an unknown extension load when its content is
    // recognised.
    if (!content.empty() && content != NormalizeExtension(extension)) factory = FindFileFormat(content);
    if (factory == nullptr)
        throw EInvalidGraphic("Unknown picture file extension (" + (extension.empty() ? "" : "." + extension) + ")");
    // Loaded completely before it replaces the old graphic, so a failure changes nothing.
    std::unique_ptr<TGraphic> graphic = (*factory)();
    graphic->LoadFromFile(FileName);
    // Tied only after loading, so the load's own notices do not reach the picture's listeners;
    // Changed below tells them once the new graphic is in place.
    graphic->OnChange = [this](TObject* Sender) { GraphicChanged(Sender); };
    FGraphic = std::move(graphic);
    Changed();
}

namespace {

// Writes Graphic in the format the name's extension names, else in its own.
void SaveByExtension(const TGraphic& Graphic, const std::string& FileName, const TSaveOptions& Options) {
    const std::string extension = ExtensionOf(FileName);
    const TGraphicFactory* factory = TPicture::FindFileFormat(extension);
    // Tested before the file is written, so refusing a read-only format leaves an existing file as
    // it was.
    if (factory != nullptr && !TPicture::CanWriteFileFormat(extension))
        throw EInvalidGraphic("Cannot save a picture as ." + extension + ": the format is read only");
    WriteFileAtomically(FileName, [&](TStream& Stream) {
        if (factory != nullptr) WriteGraphicAs(Stream, Graphic, (*factory)(), Options);
        else WriteGraphic(Stream, Graphic, Options);
    });
}

// "avif, bmp, ...": the extensions a picture can be saved under.
std::string SaveableExtensions() {
    std::string list;
    for (const TFileFormatInfo& format : TPicture::WritableFileFormats())
        list += (list.empty() ? "" : ", ") + format.Extension;
    return list;
}

}  // namespace

// Lenient form: without a graphic it does nothing and creates no file, and an unknown extension
// means the graphic's own format.
void TPicture::SaveToFile(const std::string& FileName) {
    if (FGraphic) SaveByExtension(*FGraphic, FileName, TSaveOptions{});
}

// Strict form: an unknown extension, a quality outside 1 to 100 and a missing or empty graphic
// each raise an exception before any writing starts.
void TPicture::SaveToFile(const std::string& FileName, const TSaveOptions& Options) {
    const std::string extension = ExtensionOf(FileName);
    if (FindFileFormat(extension) == nullptr)
        throw EInvalidGraphic("Cannot save a picture as " + FileName + ": " +
                              (extension.empty() ? "the name has no extension" : "unknown extension ." + extension) +
                              " (the known ones: " + SaveableExtensions() + ")");
    if (Options.Quality < 1 || Options.Quality > 100)
        throw ERangeError("Save quality " + std::to_string(Options.Quality) + " is out of range (1 to 100)");
    if (!FGraphic || FGraphic->Empty()) throw EInvalidGraphic("Cannot save an empty picture as " + FileName);
    SaveByExtension(*FGraphic, FileName, Options);
}

void TPicture::RegisterFileFormat(const std::string& Extension, const std::string& Description,
                                  TGraphicFactory Factory, TSignatureTest Signature, TFormatAccess Access) {
    TFileFormatRegistry::Instance().Register({Extension, Description, std::move(Factory), std::move(Signature), Access});
}

bool TPicture::CanWriteFileFormat(const std::string& Extension) {
    return FindWritableFileFormat(Extension) != nullptr;
}

std::vector<std::string> TPicture::FileFormatExtensions() {
    std::vector<std::string> extensions;
    for (const TFileFormatEntry* format : TFileFormatRegistry::Instance().All()) extensions.push_back(format->Extension);
    return extensions;
}

// The signatures run outside the registry's lock (a test may be any code).
std::string TPicture::ExtensionOfContent(const uint8_t* Head, size_t Size, const std::string& Preferred) {
    Size = std::min(Size, SignatureBytes);
    const TFileFormatRegistry& registry = TFileFormatRegistry::Instance();
    const TFileFormatEntry* own = registry.Find(Preferred);
    // The preferred format is asked first, so when the signatures of two formats accept the same
    // bytes, the file's extension settles it. Otherwise the first match in the registry's order
    // wins. Formats registered without a signature test are passed over and can be found by
    // extension only.
    if (own != nullptr && own->Signature && own->Signature(Head, Size)) return own->Extension;
    for (const TFileFormatEntry* format : registry.All())
        if (format->Signature && format->Signature(Head, Size)) return format->Extension;
    return {};
}

std::string TPicture::ExtensionOfFileContent(const std::string& FileName) {
    std::ifstream file(FileName, std::ios::binary);
    // An unreadable file gives the same empty result as unrecognised content, so LoadFromFile
    // falls back on the extension.
    if (!file) return {};
    uint8_t head[SignatureBytes];
    file.read(reinterpret_cast<char*>(head), SignatureBytes);
    // A file shorter than the buffer is normal; gcount limits the tests to the bytes that were
    // really read.
    return ExtensionOfContent(head, static_cast<size_t>(file.gcount()), ExtensionOf(FileName));
}

void TPicture::UnregisterFileFormat(const std::string& Extension) {
    TFileFormatRegistry::Instance().Unregister(Extension);
}

const TGraphicFactory* TPicture::FindFileFormat(const std::string& Extension) {
    const TFileFormatEntry* format = TFileFormatRegistry::Instance().Find(Extension);
    // Points into the registry's entry instead of at a copy.
    return format == nullptr ? nullptr : &format->Factory;
}

const TGraphicFactory* TPicture::FindWritableFileFormat(const std::string& Extension) {
    const TFileFormatEntry* format = TFileFormatRegistry::Instance().Find(Extension);
    // An unknown format and a read-only one both give nullptr; use FindFileFormat to tell them
    // apart.
    return format == nullptr || format->Access != faReadWrite ? nullptr : &format->Factory;
}

std::vector<TFileFormatInfo> TPicture::WritableFileFormats() {
    std::vector<TFileFormatInfo> result;
    for (const TFileFormatEntry* format : TFileFormatRegistry::Instance().All())
        if (format->Access == faReadWrite) result.push_back({format->Extension, format->Description});
    return result;
}

void TPicture::GraphicChanged(TObject*) { Changed(); }

void TPicture::Changed() {
    if (OnChange) OnChange(this);
}

// The layout is one byte for the name's length, the class name, four bytes for the data size with
// the lowest first, then the graphic's data. For "TBitmap" the data starts at 1 + 7 + 4 = 12, so
// 100 bytes of it need a Data of exactly 112. Empty Data clears the picture.
void LoadPictureData(TPicture& Picture, const std::vector<uint8_t>& Data) {
    if (Data.empty()) {
        Picture.SetGraphic(nullptr);
        return;
    }
    const size_t nameLength = Data[0];
    // Must come before the name and the size are read, as both lie at places that depend on
    // nameLength.
    if (Data.size() < 1 + nameLength + 4) throw EReadError("Picture data too short");
    const std::string className(Data.begin() + 1, Data.begin() + 1 + static_cast<ptrdiff_t>(nameLength));
    const uint8_t* sizeBytes = Data.data() + 1 + nameLength;
    // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would not fit
    // when shifted by 24.
    const uint32_t size = static_cast<uint32_t>(sizeBytes[0]) | static_cast<uint32_t>(sizeBytes[1]) << 8 |
                          static_cast<uint32_t>(sizeBytes[2]) << 16 | static_cast<uint32_t>(sizeBytes[3]) << 24;
    const size_t start = 1 + nameLength + 4;
    if (size != Data.size() - start) throw EReadError("Picture data size does not match its contents");

    std::unique_ptr<TGraphic> graphic;
    if (SameIdent(className, "TBitmap")) graphic = std::make_unique<TBitmap>();
    else if (SameIdent(className, "TIcon")) graphic = std::make_unique<TIcon>();
    else if (SameIdent(className, "TMetafile")) graphic = std::make_unique<TMetafile>();
    else throw EReadError("Unknown picture class " + className);

    TMemoryStream stream;
    stream.WriteBuffer(Data.data() + start, size);
    // Writing left the position at the end, and LoadFromStream reads from the current position.
    stream.SetPosition(0);
    graphic->LoadFromStream(stream);
    // SetGraphic makes its own copy, so the local graphic may go out of scope here. If loading
    // raised an exception, the picture has not been touched.
    Picture.SetGraphic(graphic.get());
}

}  // namespace quenlix

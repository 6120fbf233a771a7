/*
 * Keeps picture formats findable by extension, each with a factory and some with a test on the
 * leading bytes. Entries are appended to a deque and stay there; a map from normalised extension
 * to entry decides which one is current. Normalising happens before the lock is taken, which keeps
 * the locked part short.
 */
#include "quenlix/framework/graphics/FileFormatRegistry.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

#include "quenlix/framework/classes/LibraryRegistration.h"
#include "quenlix/framework/graphics/Bitmap.h"
#include "quenlix/framework/graphics/Icon.h"
#include "quenlix/framework/graphics/Metafile.h"

namespace quenlix {

namespace {

// The size test comes first, so a head shorter than Magic is never read past its end.
bool StartsWith(const uint8_t* Head, size_t Size, std::string_view Magic) {
    return Size >= Magic.size() && std::equal(Magic.begin(), Magic.end(), Head,
                                              [](char m, uint8_t h) { return static_cast<uint8_t>(m) == h; });
}

}  // namespace

// Only one leading dot is dropped: ".BMP" becomes "bmp", but "..bmp" becomes ".bmp".
std::string NormalizeExtension(const std::string& Extension) {
    std::string text = !Extension.empty() && Extension.front() == '.' ? Extension.substr(1) : Extension;
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The framework's own formats; the library's arrive through RegisterFileFormat
// from its registration, which the first use of the registry runs.
TFileFormatRegistry::TFileFormatRegistry() {
    Register({"bmp", "Bitmaps", [] { return std::make_unique<TBitmap>(); },
              [](const uint8_t* h, size_t n) { return StartsWith(h, n, "BM"); }});
    // The explicit length 4 is needed because the signature starts with a zero byte; measured as a
    // C string it would be empty and match every input.
    Register({"ico", "Icons", [] { return std::make_unique<TIcon>(); },
              [](const uint8_t* h, size_t n) { return StartsWith(h, n, std::string_view("\0\0\1\0", 4)); },
              faReadOnly});
    Register({"emf", "Enhanced Metafiles", [] { return std::make_unique<TMetafile>(); }, {}, faReadOnly});
    Register({"wmf", "Metafiles", [] { return std::make_unique<TMetafile>(); }, {}, faReadOnly});
}

TFileFormatRegistry& TFileFormatRegistry::Instance() {
    static TFileFormatRegistry registry;
    EnsureLibraryRegistered();
    return registry;
}

// Growing a deque at its end leaves existing elements in place, so pointers handed out earlier
// stay good. Registering an extension again repoints the map and keeps the older entry stored.
void TFileFormatRegistry::Register(TFileFormatEntry Entry) {
    Entry.Extension = NormalizeExtension(Entry.Extension);
    const std::unique_lock lock(FLock);
    const TFileFormatEntry& kept = FEntries.emplace_back(std::move(Entry));
    FByExtension[kept.Extension] = &kept;
}

// Removes just the map link. An entry replaced earlier does not come back, so after two
// registrations of "bmp" one call here leaves it unknown.
void TFileFormatRegistry::Unregister(const std::string& Extension) {
    const std::unique_lock lock(FLock);
    FByExtension.erase(NormalizeExtension(Extension));
}

const TFileFormatEntry* TFileFormatRegistry::Find(const std::string& Extension) const {
    const std::string key = NormalizeExtension(Extension);
    const std::shared_lock lock(FLock);
    const auto found = FByExtension.find(key);
    return found == FByExtension.end() ? nullptr : found->second;
}

std::vector<const TFileFormatEntry*> TFileFormatRegistry::All() const {
    const std::shared_lock lock(FLock);
    std::vector<const TFileFormatEntry*> entries;
    entries.reserve(FByExtension.size());
    for (const auto& [extension, entry] : FByExtension) entries.push_back(entry);
    return entries;
}

}  // namespace quenlix

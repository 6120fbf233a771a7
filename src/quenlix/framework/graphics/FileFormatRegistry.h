#pragma once
// The picture formats by extension, behind TPicture's static functions. Safe to
// read from many threads at once and to register into at any time: lookups take
// a shared lock, registrations an exclusive one, and no lock is held while a
// factory or a signature test runs. A registered format is never freed, so the
// factory a lookup returns stays valid even when its extension is registered
// again or unregistered meanwhile.
#include <deque>
#include <map>
#include <shared_mutex>
#include <string>
#include <vector>

#include "quenlix/framework/graphics/Picture.h"

namespace quenlix {

struct TFileFormatEntry {
    std::string Extension;  // lower case, without the dot
    std::string Description;
    TGraphicFactory Factory;
    TSignatureTest Signature;  // empty: chosen by extension only
    TFormatAccess Access = faReadWrite;
};

class TFileFormatRegistry {
public:
    /// The process's registry, with the framework's formats (bmp, ico, emf, wmf)
    /// and, once the library's registration has run, the library's.
    static TFileFormatRegistry& Instance();

    void Register(TFileFormatEntry Entry);
    void Unregister(const std::string& Extension);
    /// The format registered for an extension (any case, with or without the dot), or nullptr.
    const TFileFormatEntry* Find(const std::string& Extension) const;
    /// Every registered format, in alphabetical order of the extension.
    std::vector<const TFileFormatEntry*> All() const;

private:
    TFileFormatRegistry();

    mutable std::shared_mutex FLock;
    std::deque<TFileFormatEntry> FEntries;  // every format ever registered; a deque keeps them in place
    std::map<std::string, const TFileFormatEntry*> FByExtension;
};

/// An extension in the registry's form: lower case, without a leading dot.
std::string NormalizeExtension(const std::string& Extension);

}  // namespace quenlix

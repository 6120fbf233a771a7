#pragma once
// TSharedLibrary: a system library opened at run time by its soname, for the
// codec libraries that bring many others with them (libheif its HEVC and AV1
// codecs, libjxl Highway and Brotli). Linked to the program, they would all be
// loaded and relocated at every start, also by a program that never reads
// such a picture; opened here, only the first picture of theirs pays.
//
// The library stays loaded for the rest of the process (its threads and the
// objects it gave out may outlive any owner of ours).
#include <string>

namespace quenlix {

class TSharedLibrary {
public:
    explicit TSharedLibrary(const char* SoName);
    TSharedLibrary(const TSharedLibrary&) = delete;
    TSharedLibrary& operator=(const TSharedLibrary&) = delete;

    bool Loaded() const { return FHandle != nullptr; }
    // Why it is not loaded, or which symbol was missing: the loader's message.
    const std::string& Error() const { return FError; }
    // The address of a symbol, or null (and Error says which) when the library lacks it.
    void* Symbol(const char* Name);

private:
    void* FHandle = nullptr;
    std::string FError;
};

// Sets Function to the library's function Name; false (the library's Error
// says which) when the library lacks it.
template <typename T>
bool LoadSymbol(TSharedLibrary& Library, T& Function, const char* Name) {
    Function = reinterpret_cast<T>(Library.Symbol(Name));
    return Function != nullptr;
}

}  // namespace quenlix

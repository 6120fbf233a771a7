#pragma once
// A JPEG file opened for libjpeg's stdio source. That source asks for 4 KB at
// a time; the file gets a large buffer of its own, so a 10 MB photo is read in
// a few dozen system calls instead of some 2,500.
#include <cstdio>
#include <memory>
#include <string>

namespace quenlix {

class TJpegFile {
public:
    /// FileName opened for reading; false (as a bool) when it cannot be opened.
    explicit TJpegFile(const std::string& FileName);

    FILE* get() const { return FFile.get(); }
    explicit operator bool() const { return FFile != nullptr; }

private:
    struct TCloser {
        void operator()(FILE* File) const { std::fclose(File); }
    };
    // The buffer outlives the file that reads through it.
    std::unique_ptr<char[]> FBuffer;
    std::unique_ptr<FILE, TCloser> FFile;
};

}  // namespace quenlix

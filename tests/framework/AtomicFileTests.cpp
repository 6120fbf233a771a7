// Writing a file through a temporary one: the target changes only when the
// whole content is written, and nothing is left behind either way.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "quenlix/framework/classes/AtomicFile.h"
#include "quenlix/framework/classes/Exceptions.h"

using namespace quenlix;

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(testing::TempDir()) / ("atomic-file-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }

    static std::string Read(const fs::path& Path) {
        std::ifstream in(Path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static void Put(TStream& Stream, const std::string& Text) {
        Stream.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
    }
    // Names in the folder: a temporary file left behind shows up here.
    size_t Entries() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }

    fs::path dir;
};

TEST_F(AtomicFileTest, ReplacesTheFileAndKeepsItsPermissions) {
    const fs::path file = dir / "picture.bmp";
    std::ofstream(file) << "old";
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomically(file.string(), [](TStream& S) { Put(S, "new contents"); });
    EXPECT_EQ(Read(file), "new contents");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, ANewFileGetsTheUsualPermissions) {
    const mode_t mask = ::umask(022);
    const fs::path file = dir / "new.jpg";
    WriteFileAtomically(file.string(), [](TStream& S) { Put(S, "x"); });
    ::umask(mask);
    EXPECT_EQ(Read(file), "x");
    // mkstemp's private 0600 would leave out the group and others.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, static_cast<fs::perms>(0644));
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const fs::path file = dir / "keep.bmp";
    std::ofstream(file) << "old";
    EXPECT_THROW(WriteFileAtomically(file.string(),
                                     [](TStream& S) {
                                         Put(S, "half");
                                         throw std::runtime_error("disk full");
                                     }),
                 std::runtime_error);
    EXPECT_EQ(Read(file), "old");
    EXPECT_EQ(Entries(), 1u);

    // No file at all is made when the write fails.
    EXPECT_THROW(WriteFileAtomically((dir / "none.bmp").string(), [](TStream&) { throw EWriteError("no"); }),
                 EWriteError);
    EXPECT_FALSE(fs::exists(dir / "none.bmp"));
    EXPECT_EQ(Entries(), 1u);

    EXPECT_THROW(WriteFileAtomically((dir / "missing" / "a.bmp").string(), [](TStream& S) { Put(S, "x"); }),
                 EFCreateError);
}

TEST_F(AtomicFileTest, AFolderThatCannotBeWrittenIsACreateError) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    std::ofstream(dir / "old.bmp") << "old";
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(WriteFileAtomically((dir / "old.bmp").string(), [](TStream& S) { Put(S, "x"); }), EFCreateError);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(Read(dir / "old.bmp"), "old");
}

}  // namespace

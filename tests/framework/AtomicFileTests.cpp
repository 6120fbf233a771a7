// Writing a file through a temporary one: the target changes only when the
// whole content is written, and nothing is left behind either way.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "quenlix/framework/classes/AtomicFile.h"
#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/classes/Stream.h"

using namespace quenlix;

namespace {

namespace fs = std::filesystem;

// Runs WriteFileAtomically against real files and then checks the target's bytes, its permissions
// and the number of names beside it. Each test works in a folder that SetUp makes empty and
// TearDown removes, so Entries() sees just what that test made. Writer callbacks fill the stream
// through Put, and Read fetches the result back from disk. Failures come from a callback that
// throws, a missing or read-only folder, and a forked child killed in mid-write.
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of one another's
        // folders.
        dir = fs::path(testing::TempDir()) / ("atomic-file-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // A test may have taken the write permission from the folder; without it remove_all could
        // not delete the entries.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }

    static std::string Read(const fs::path& Path) {
        std::ifstream in(Path, std::ios::binary);
        std::ostringstream text;
        // A missing file reads as an empty string, just like an empty one, so tests of existence
        // ask fs::exists instead.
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
    // 0640 is neither mkstemp's 0600 nor the 0644 a new file gets under umask 022, so no default
    // can pass for kept permissions.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomically(file.string(), [](TStream& S) { Put(S, "new contents"); });
    EXPECT_EQ(Read(file), "new contents");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(AtomicFileTest, ANewFileGetsTheUsualPermissions) {
    // The umask belongs to the whole process. Fixing it at 022 makes the expected mode 0666 & ~022
    // = 0644 wherever the test runs, and the old mask goes back right after the write.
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
                                         // Some content goes out first, so the failure comes when
                                         // the new file is half written, and the callback's own
                                         // exception type must reach the caller.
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
    // Listing the folder and opening old.bmp still work, but no new name can be made in it. The
    // file itself stays writable, so the expected error comes from the temporary file, not from
    // the target.
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_THROW(WriteFileAtomically((dir / "old.bmp").string(), [](TStream& S) { Put(S, "x"); }), EFCreateError);
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(Read(dir / "old.bmp"), "old");
}

// A symbolic link stays a link: the file it points to (in another folder) is
// written, through a temporary file beside that file.
TEST_F(AtomicFileTest, ASymbolicLinkKeepsPointingAtTheWrittenFile) {
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real" / "photo.png") << "old";
    // The link's target is relative, so it resolves against the folder holding the link and not
    // against the current directory.
    fs::create_symlink(fs::path("real") / "photo.png", dir / "link.png");
    fs::create_symlink(dir / "link.png", dir / "chain.png");
    WriteFileAtomically((dir / "link.png").string(), [](TStream& S) { Put(S, "through the link"); });
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(Read(dir / "real" / "photo.png"), "through the link");
    WriteFileAtomically((dir / "chain.png").string(), [](TStream& S) { Put(S, "through two"); });
    EXPECT_TRUE(fs::is_symlink(dir / "chain.png"));
    EXPECT_EQ(Read(dir / "real" / "photo.png"), "through two");
    // The three names are real, link.png and chain.png. The iterator does not descend, so the
    // folder real is counted separately, where a temporary file beside the photo would show.
    EXPECT_EQ(Entries(), 3u);
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(dir / "real"), {})), 1u);
    // A link to a file not there yet makes it.
    fs::create_symlink(fs::path("real") / "new.png", dir / "dangling.png");
    WriteFileAtomically((dir / "dangling.png").string(), [](TStream& S) { Put(S, "made"); });
    EXPECT_EQ(Read(dir / "real" / "new.png"), "made");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.png"));
}

// A process ended by SIGINT or SIGTERM in the middle of a write leaves the old
// file as it was and no temporary file beside it.
TEST_F(AtomicFileTest, AnInterruptedWriteLeavesNoTemporaryFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        const fs::path file = dir / "out.webp";
        std::ofstream(file) << "old";
        // The child sends one byte through this pipe from inside the callback, so the signal
        // arrives while the write is under way and not before it.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            WriteFileAtomically(file.string(), [&](TStream& S) {
                Put(S, std::string(100000, 'x'));
                (void)::write(ready[1], "r", 1);
                for (int i = 0; i < 200; ++i) ::usleep(50000);  // at most 10 s, then the test fails
            });
            ::_exit(3);
        }
        ::close(ready[1]);
        // The poll gives up after 10 s. A child that dies early also ends the wait, because the
        // parent has closed its own write end and the pipe hangs up; the status check below then
        // tells the cases apart.
        pollfd wait{ready[0], POLLIN, 0};
        ASSERT_EQ(::poll(&wait, 1, 10000), 1) << "the child did not start writing";
        ::kill(child, signal);
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // WNOHANG makes waitpid return 0 while the child still runs, so a child that ignores the
        // signal meets the deadline instead of blocking the test run.
        while (::waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                FAIL() << "the child did not end";
            }
            ::usleep(10000);
        }
        ::close(ready[0]);
        // The child must die of the signal itself. Cleaning up and then exiting normally, or
        // finishing the write and leaving with 3, would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(Read(file), "old");
        EXPECT_EQ(Entries(), 1u) << "signal " << signal;
    }
}

// A full disk says so.
TEST_F(AtomicFileTest, AFullDiskIsNamed) {
    // On Linux each write to this device fails with ENOSPC, which gives a full disk without
    // filling one.
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    TFileStream full("/dev/full", fmOpenWrite);
    try {
        Put(full, "x");
        ADD_FAILURE() << "the write did not fail";
    } catch (const EWriteError& e) {
        EXPECT_EQ(e.Message(), "Stream write error: No space left on device");
    }
}

}  // namespace

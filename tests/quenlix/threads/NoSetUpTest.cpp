// A program that links the library finds every format and the control's class
// without calling anything first: this test program's main is GoogleTest's own.
// RegisterQuenlixClasses may still be called, again and from any thread.
#include <gtest/gtest.h>

#include <array>
#include <future>
#include <vector>

#include "BoundedWait.h"
#include "quenlix/framework/classes/Properties.h"
#include "quenlix/framework/graphics/Picture.h"
#include "quenlix/control/QuenlixClass.h"

using namespace quenlix;

namespace {

// Every format the library is built with, and whether it writes it too.
constexpr std::array<std::pair<const char*, bool>, 11> LibraryFormats{{{"bmp", true},
                                                                       {"ico", false},
                                                                       {"jpg", true},
                                                                       {"jpeg", true},
                                                                       {"png", true},
                                                                       {"gif", false},
                                                                       {"webp", true},
                                                                       {"tif", true},
                                                                       {"tiff", true},
                                                                       {"emf", false},
                                                                       {"wmf", false}}};

void ExpectEverythingRegistered() {
    for (const auto& [extension, writable] : LibraryFormats) {
        EXPECT_NE(TPicture::FindFileFormat(extension), nullptr) << extension;
        EXPECT_EQ(TPicture::CanWriteFileFormat(extension), writable) << extension;
    }
    const TComponentClass* control = TClassRegistry::Find("TQuenlix");
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->InheritsFrom("TGraphicControl"));
    EXPECT_NE(control->FindProperty("ScaleStyle"), nullptr);
}

}  // namespace

// First in the program: nothing has registered anything yet.
TEST(NoSetUpTest, FormatsAndTheControlAreThereWithoutACall) { ExpectEverythingRegistered(); }

TEST(NoSetUpTest, RegisterQuenlixClassesRegistersOnceHoweverOftenAndWhereverCalled) {
    RegisterQuenlixClasses();
    // A registration replaces an extension's entry: the same entries after the
    // calls below show that none of them registered again.
    std::vector<const TGraphicFactory*> before;
    for (const auto& [extension, writable] : LibraryFormats) before.push_back(TPicture::FindFileFormat(extension));
    const TComponentClass* control = TClassRegistry::Find("TQuenlix");

    RegisterQuenlixClasses();
    const TDeadline deadline = DeadlineIn(std::chrono::seconds(30));
    std::vector<std::future<void>> calls;
    for (int i = 0; i < 4; ++i) calls.push_back(std::async(std::launch::async, [] { RegisterQuenlixClasses(); }));
    for (auto& call : calls) AwaitOrFail(call, deadline, "RegisterQuenlixClasses on a thread");

    ExpectEverythingRegistered();
    std::vector<const TGraphicFactory*> after;
    for (const auto& [extension, writable] : LibraryFormats) after.push_back(TPicture::FindFileFormat(extension));
    EXPECT_EQ(after, before);
    EXPECT_EQ(TClassRegistry::Find("TQuenlix"), control);
}

// The save dialog: the extension it adds to a bare name, and the question it
// asks before an existing file is replaced, answered without a person.
#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>

#include "quenlix/framework/controls/Dialogs.h"
#include "quenlix/framework/controls/SaveDialog.h"

using namespace quenlix;

namespace {

namespace fs = std::filesystem;

// Checks how a save dialog completes a bare name and when it asks before replacing a file. Execute
// takes a name from the answer hook, adds the extension, and with ofOverwritePrompt set asks
// through the message handler if that file exists; the answer No leads back to the hook. The
// fixture replaces the hook and the handler with scripted queues and puts the earlier ones back
// afterwards, since both are shared beyond a single dialog.
TEST(SaveDialogExtension, ABareNameGetsTheSelectedEntrysExtension) {
    TComponent owner(nullptr);
    TSaveDialog* dialog = owner.Create<TSaveDialog>();
    dialog->SetFilter("JPEG (*.jpg)|*.jpg;*.JPG|Bitmaps|*.BMP|Any file|*.*");
    dialog->SetDefaultExt("png");
    // FilterIndex counts from 1, and the first pattern of the entry gives the extension, so entry
    // 1 adds ".jpg" and not ".JPG". A dot in a directory name, as in "v1.0", or at the start of a
    // file name does not count as an extension. An empty name stays empty.
    const struct {
        int FilterIndex;
        const char* Name;
        const char* Expected;
    } cases[] = {
        {1, "/p/photo", "/p/photo.jpg"},
        {2, "/p/photo", "/p/photo.BMP"},
        {3, "/p/photo", "/p/photo.png"},     // an entry for any name: DefaultExt
        {9, "/p/photo", "/p/photo.png"},     // no such entry
        {1, "/p/photo.bmp", "/p/photo.bmp"}, // the extension given chooses
        {1, "/p/v1.0/photo", "/p/v1.0/photo.jpg"},
        {1, "/p/.hidden", "/p/.hidden.jpg"},
        {1, "", ""},
    };
    for (const auto& c : cases) {
        dialog->SetFilterIndex(c.FilterIndex);
        EXPECT_EQ(dialog->WithDefaultExtension(c.Name), c.Expected) << c.FilterIndex << " " << c.Name;
    }
    // Entry 3 matches any name and there is no default extension to fall back on, so the name
    // stays bare.
    dialog->SetDefaultExt("");
    dialog->SetFilterIndex(3);
    EXPECT_EQ(dialog->WithDefaultExtension("/p/photo"), "/p/photo");
}

// Runs Execute against the queues in answers and replies, and records the names proposed and the
// questions asked. An empty answers queue cancels and an empty replies queue means No, so a test
// that scripts too little ends as cancelled instead of going round for ever.
class SaveDialogExecute : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = fs::path(testing::TempDir()) / ("save-dialog-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        std::ofstream(dir / "old.jpg") << "old";
        dialog = owner.Create<TSaveDialog>();
        dialog->SetFilter("JPEG|*.jpg");
        FSavedHook = TSaveDialog::SetAnswerHook([this](const TSaveDialog& D) -> std::optional<std::string> {
            EXPECT_EQ(&D, dialog);
            // Recorded each time the dialog comes up, so the second entry shows which name it
            // offers after a No.
            proposed.push_back(D.FileName());
            if (answers.empty()) return std::nullopt;
            std::optional<std::string> answer = answers.front();
            answers.pop_front();
            return answer;
        });
        FSavedMessages = SetMessageDlgHandler([this](const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                                     int) {
            questions.push_back(Msg);
            EXPECT_EQ(Type, mtWarning);
            EXPECT_EQ(Buttons, unsigned(mbYes | mbNo));
            // The reply is not taken off the queue: one entry answers every question of the test.
            return replies.empty() ? static_cast<int>(mrNo) : replies.front();
        });
    }
    void TearDown() override {
        // Both callbacks capture this fixture and would outlive it if they were left in place.
        TSaveDialog::SetAnswerHook(FSavedHook);
        SetMessageDlgHandler(FSavedMessages);
        fs::remove_all(dir);
    }

    std::string Path(const char* Name) const { return (dir / Name).string(); }

    TComponent owner{nullptr};
    TSaveDialog* dialog = nullptr;
    fs::path dir;
    std::deque<std::optional<std::string>> answers;
    std::deque<int> replies;
    std::vector<std::string> proposed;
    std::vector<std::string> questions;

private:
    TSaveDialog::TAnswerHook FSavedHook;
    TMessageDlgHandler FSavedMessages;
};

TEST_F(SaveDialogExecute, ANewFileIsTakenWithoutAQuestion) {
    dialog->SetOptions(ofOverwritePrompt);
    answers = {Path("new")};
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), Path("new.jpg"));
    EXPECT_TRUE(questions.empty());
}

TEST_F(SaveDialogExecute, ReplacingAskedFirst) {
    dialog->SetOptions(ofOverwritePrompt);
    // The bare name becomes the existing old.jpg: the question names it.
    answers = {Path("old")};
    replies = {mrYes};
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), Path("old.jpg"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], Path("old.jpg") + " already exists.\nDo you want to replace it?");
}

TEST_F(SaveDialogExecute, NoBringsTheDialogBackWithTheNameProposed) {
    dialog->SetOptions(ofOverwritePrompt);
    answers = {Path("old.jpg"), Path("other.jpg")};
    replies = {mrNo};
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), Path("other.jpg"));
    EXPECT_EQ(questions.size(), 1u);
    ASSERT_EQ(proposed.size(), 2u);
    // The refused name is offered again on the second round, so the user can edit it instead of
    // starting over.
    EXPECT_EQ(proposed[1], Path("old.jpg"));

    // No, then cancelling the dialog: nothing chosen.
    answers = {Path("old.jpg"), std::nullopt};
    EXPECT_FALSE(dialog->Execute());
}

TEST_F(SaveDialogExecute, WithoutThePromptOptionNothingIsAsked) {
    // Another option is set on purpose: old.jpg exists, yet without ofOverwritePrompt it is taken
    // with no question.
    dialog->SetOptions(ofHideReadOnly);
    answers = {Path("old.jpg")};
    EXPECT_TRUE(dialog->Execute());
    EXPECT_TRUE(questions.empty());
}

// Stands outside the fixture and so relies on no hook being left behind by the tests above. The
// file name set beforehand must survive the cancelled call.
TEST(SaveDialogHeadless, WithoutHookOrBackendItIsCancelled) {
    TComponent owner(nullptr);
    TSaveDialog* dialog = owner.Create<TSaveDialog>();
    dialog->SetFileName("proposed.jpg");
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), "proposed.jpg");
}

}  // namespace

// The open dialog's filter, default extension and its answers without a person.
#include <gtest/gtest.h>

#include "quenlix/framework/controls/OpenDialog.h"

using namespace quenlix;

namespace {

// Checks how filter text becomes entries, how a default extension is normalised, and how Execute
// takes its result from an answer hook instead of a window. The hook is set on the class, not on
// one dialog, and receives the dialog that is asking. An answer becomes the file name, while no
// answer counts as cancelling.
TEST(OpenDialogFilter, ParsesDescriptionsAndPatterns) {
    struct Case {
        const char* name;
        std::string filter;
        std::vector<TFilterEntry> entries;
    };
    const Case cases[] = {
        {"the demo's filter",
         "JPEG files|*.JPG|BMP files|*.BMP|Graphic files|*.JPG;*.BMP|Any file|*.*",
         {{"JPEG files", {"*.JPG"}},
          {"BMP files", {"*.BMP"}},
          {"Graphic files", {"*.JPG", "*.BMP"}},
          {"Any file", {"*.*"}}}},
        {"empty", "", {}},
        {"a description without patterns is dropped", "Text|*.txt|Orphan", {{"Text", {"*.txt"}}}},
        {"spaces around patterns and empty patterns", "Pics| *.a ; ;*.b |", {{"Pics", {"*.a", "*.b"}}}},
        {"an entry with no pattern at all", "Nothing||Any|*.*", {{"Nothing", {}}, {"Any", {"*.*"}}}},
    };
    // A description counts once a pattern field follows it, even an empty one: "Nothing||" gives
    // an entry with no patterns, while "Orphan" at the end of the text gives none. Patterns are
    // split at semicolons and trimmed, so " *.a ; ;*.b " leaves two.
    for (const Case& c : cases) EXPECT_EQ(TOpenDialog::ParseFilter(c.filter), c.entries) << c.name;
}

TEST(OpenDialogDefaultExt, DropsTheLeadingWildcardAndDot) {
    TComponent owner(nullptr);
    TOpenDialog* dialog = owner.Create<TOpenDialog>();
    const std::pair<std::string, std::string> cases[] = {{"*.j", "j"}, {".bmp", "bmp"}, {"jpg", "jpg"}, {"", ""}};
    for (const auto& [given, ext] : cases) {
        dialog->SetDefaultExt(given);
        EXPECT_EQ(dialog->DefaultExtension(), ext) << given;
    }
}

TEST(OpenDialogExecute, TheAnswerHookChoosesOrCancels) {
    TComponent owner(nullptr);
    TOpenDialog* dialog = owner.Create<TOpenDialog>();
    dialog->SetFilter("Any file|*.*");
    dialog->SetFileName("before");

    int asked = 0;
    TOpenDialog::SetAnswerHook([&](const TOpenDialog& d) -> std::optional<std::string> {
        ++asked;
        EXPECT_EQ(&d, dialog);
        EXPECT_EQ(d.FilterIndex(), 1);
        return std::nullopt;
    });
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), "before");  // cancelled: untouched

    TOpenDialog::SetAnswerHook([&](const TOpenDialog&) -> std::optional<std::string> {
        ++asked;
        return std::string("/pictures/a.jpg");
    });
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), "/pictures/a.jpg");
    EXPECT_EQ(asked, 2);

    // The hook outlives the dialog and holds references to this test's locals, so it has to be
    // removed before the test returns.
    TOpenDialog::SetAnswerHook(nullptr);
    EXPECT_FALSE(dialog->Execute());  // headless and nobody to ask
    EXPECT_EQ(dialog->FileName(), "/pictures/a.jpg");
}

}  // namespace

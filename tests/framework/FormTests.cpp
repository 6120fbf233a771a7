// Forms and the application object headless: creation event, closing, the close
// button, the standard error message for exceptions out of event handlers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quenlix/framework/classes/Exceptions.h"
#include "quenlix/framework/controls/Application.h"
#include "quenlix/framework/controls/Buttons.h"
#include "quenlix/framework/controls/Dialogs.h"
#include "quenlix/framework/controls/Menus.h"
#include "quenlix/framework/controls/Panel.h"

using namespace quenlix;

namespace {

// Records MessageDlg calls for the test's lifetime.
class MessageRecorder {
public:
    struct Message {
        std::string Text;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
    };
    // The handler replaces the one in force and keeps that one in FPrevious, so recorders nest:
    // the destructor puts back whatever was there before. The lambda captures this, so a recorder
    // has to stay at one address while it is installed.
    MessageRecorder() {
        FPrevious = SetMessageDlgHandler([this](const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, int) {
            Messages.push_back({Msg, Type, Buttons});
            // Answering mrOk at once lets the caller go on as if the user had pressed OK, so no
            // test waits for a dialog.
            return static_cast<int>(mrOk);
        });
    }
    ~MessageRecorder() { SetMessageDlgHandler(FPrevious); }
    std::vector<Message> Messages;

private:
    TMessageDlgHandler FPrevious;
};

// Counts how often OnCreate runs. The count rises before the throw, so a failed creation event is
// counted too.
class TTestForm : public TForm {
public:
    explicit TTestForm(TComponent* AOwner) : TForm(AOwner) {
        OnCreate = [this](TObject*) {
            ++Created;
            if (Throw) throw EInvalidOperation("Form creation failed");
        };
    }
    int Created = 0;
    bool Throw = false;
};

// The global application keeps its forms for the whole process, so one test
// walks its life: creation, main form, the close button, termination.
TEST(ApplicationTest, FirstFormIsTheMainFormAndItsCloseButtonEndsTheRun) {
    Application->Initialize();
    TTestForm* main = nullptr;
    // CreateForm fills in the pointer it is given and fires OnCreate before it returns, so the
    // count is already 1 on the next lines.
    Application->CreateForm(main);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Created, 1);
    main->DoCreate();  // runs once only
    EXPECT_EQ(main->Created, 1);
    EXPECT_FALSE(main->Visible());  // until Run shows it

    // Only the first form created becomes the main form. A second one leaves MainForm as it was.
    TTestForm* second = nullptr;
    Application->CreateForm(second);
    EXPECT_EQ(Application->MainForm(), main);

    TPanel* panel = main->Create<TPanel>();
    panel->SetParent(main);
    TBitBtn* close = main->Create<TBitBtn>();
    close->SetParent(panel);  // on a panel: it still closes the form it stands on
    close->SetKind(bkClose);
    EXPECT_EQ(close->Caption(), "&Close");
    std::vector<std::string> order;
    // The action argument is left untouched, so the default close action still applies and the
    // handler only logs the call.
    main->OnClose = [&](TObject*, TCloseAction&) { order.push_back("close"); };
    close->OnClick = [&](TObject*) {
        order.push_back("click");
        main->Close();  // the handler may close again: harmless
    };

    Application->Run();  // headless: shows the main form and returns
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(Application->Terminated());

    // One click yields three entries. The bkClose button first closes its form ("close"), then
    // runs OnClick ("click"), whose own Close call fires OnClose again on the form that is already
    // hidden ("close").
    close->Click();
    EXPECT_EQ(order, (std::vector<std::string>{"close", "click", "close"}));
    EXPECT_FALSE(main->Visible());
    EXPECT_TRUE(Application->Terminated());

    second->Show();
    second->Close();  // not the main form: only hidden
    EXPECT_FALSE(second->Visible());
}

TEST(ApplicationTest, ExceptionsFromEventHandlersBecomeTheStandardErrorMessage) {
    MessageRecorder recorder;
    // Declared after the recorder and so destroyed before it: the owner goes away while the
    // recording handler is still installed.
    TComponent owner(nullptr);
    TTestForm* form = owner.Create<TTestForm>();
    form->Throw = true;
    // The exception thrown in OnCreate is caught inside DoCreate and turned into a message box, so
    // it reaches the recorder instead of the test.
    form->DoCreate();  // does not throw
    // A plain std::runtime_error shows that the guard also handles exceptions from outside the
    // framework's own hierarchy.
    CallGuarded([] { throw std::runtime_error("plain failure"); });
    // ASSERT rather than EXPECT, because the lines below index both messages.
    ASSERT_EQ(recorder.Messages.size(), 2u);
    EXPECT_EQ(recorder.Messages[0].Text, "Form creation failed");
    EXPECT_EQ(recorder.Messages[0].Type, mtError);
    EXPECT_EQ(recorder.Messages[0].Buttons, static_cast<TMsgDlgButtons>(mbOK));
    EXPECT_EQ(recorder.Messages[1].Text, "plain failure");
}

TEST(FormTest, CloseQueryAndCloseActionCanKeepTheFormOpen) {
    TComponent owner(nullptr);
    TForm* form = owner.Create<TForm>();
    form->Show();
    bool allow = false;
    // allow is captured by reference, so changing the variable later changes the answer without
    // installing a new handler.
    form->OnCloseQuery = [&](TObject*, bool& CanClose) { CanClose = allow; };
    form->Close();
    EXPECT_TRUE(form->Visible());
    allow = true;
    // The query now agrees, so only the caNone action keeps the form open. The two ways to refuse
    // are tested apart.
    form->OnClose = [](TObject*, TCloseAction& Action) { Action = caNone; };
    form->Close();
    EXPECT_TRUE(form->Visible());
    // Without a handler the default action applies again, and Close hides the form.
    form->OnClose = nullptr;
    form->Close();
    EXPECT_FALSE(form->Visible());
}

TEST(FormTest, ClientSizeIsTheSurfaceSize) {
    TComponent owner(nullptr);
    TForm* form = owner.Create<TForm>();
    form->SetBounds(239, 93, 10, 10);
    // The client size replaces the 10 by 10 of SetBounds but keeps the position. Width equals the
    // client width, so no border is added around the surface.
    form->SetClientWidth(488);
    form->SetClientHeight(340);
    EXPECT_EQ(form->Width(), 488);
    EXPECT_EQ(form->Left(), 239);
    ASSERT_NE(form->Surface(), nullptr);
    EXPECT_EQ(form->Surface()->Width(), 488);
    EXPECT_EQ(form->Surface()->Height(), 340);
}

TEST(FormTest, MenuLinksToOneFormAndLeavesItWhenDestroyed) {
    TComponent owner(nullptr);
    TForm* form = owner.Create<TForm>();
    TForm* other = owner.Create<TForm>();
    {
        // The menu gets an owner of its own in an inner scope, so it is destroyed while both forms
        // are still alive. The check after the block then shows that the form has dropped its
        // pointer to it.
        TComponent menuOwner(nullptr);
        TMainMenu* menu = menuOwner.Create<TMainMenu>();
        form->SetMenu(menu);
        EXPECT_EQ(menu->WindowForm(), form);
        // Linking the menu to a second form must also clear the first form's Menu, or two forms
        // would claim the same menu.
        other->SetMenu(menu);
        EXPECT_EQ(menu->WindowForm(), other);
        EXPECT_EQ(form->Menu(), nullptr);
    }
    EXPECT_EQ(other->Menu(), nullptr);
}

TEST(GetParentFormTest, FindsTheFormThroughNestedParents) {
    TComponent owner(nullptr);
    TForm* form = owner.Create<TForm>();
    TPanel* panel = owner.Create<TPanel>();
    TBitBtn* button = owner.Create<TBitBtn>();
    // All three controls share an owner, but the search follows parents only. It gives null
    // without a parent, null when the chain ends at a panel, and the form once the panel stands on
    // one.
    EXPECT_EQ(GetParentForm(button), nullptr);
    button->SetParent(panel);
    EXPECT_EQ(GetParentForm(button), nullptr);
    panel->SetParent(form);
    EXPECT_EQ(GetParentForm(button), form);
    // The search starts at the control itself, so a form is its own parent form.
    EXPECT_EQ(GetParentForm(form), form);
}

}  // namespace

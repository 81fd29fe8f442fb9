/*
 * Checks the popup dialog with its two views, one with a confirm button and one with confirm and
 * cancel, by calling their click handlers directly. A caller shows the dialog, picks a view and
 * chains setters on the view it gets back; a click closes the dialog first and then runs the
 * stored action. The close hook writes to a list in the fixture, and the ordering test lets its
 * callback write there too, so the two can be compared.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/gui/Text.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"

namespace lanesmith {
namespace {

using engine::Object;
using engine::Text;
using Strings = std::vector<std::string>;

// A dialog whose OnPreClose is recorded, so the order of closing and action shows.
struct ObservedDialog : PopupDialog {
    Strings* events = nullptr;

protected:
    void OnPreClose() override {
        if (events) events->push_back("closed");
    }
};

struct PopupDialogTest : ::testing::Test, testing::UIFixture {
    PopupDialogTest() {
        dialog = AddPopup<ObservedDialog>("PopupDialog");
        dialog->events = &events;
        Object* c = Object::Create("Confirmation", &dialog->gameObject());
        confirm = c->AddComponent<PopupDialog_Confirmation>();
        confirm->text_title = Object::Create("Title", c)->AddComponent<Text>();
        confirm->text_content = Object::Create("Content", c)->AddComponent<Text>();
        confirm->text_confirmButton = Object::Create("Ok", c)->AddComponent<Text>();
        Object* o = Object::Create("Options", &dialog->gameObject());
        options = o->AddComponent<PopupDialog_Options>();
        options->text_title = Object::Create("Title", o)->AddComponent<Text>();
        options->text_content = Object::Create("Content", o)->AddComponent<Text>();
        options->text_confirmButton = Object::Create("Yes", o)->AddComponent<Text>();
        options->text_cancelButton = Object::Create("No", o)->AddComponent<Text>();
        // The views must be in place before Init, which gives them the dialog as their root.
        dialog->confirm = confirm;
        dialog->options = options;
        dialog->Init();
    }

    ObservedDialog* dialog = nullptr;
    PopupDialog_Confirmation* confirm = nullptr;
    PopupDialog_Options* options = nullptr;
    Strings events;
};

TEST_F(PopupDialogTest, InitGivesBothViewsTheirRoot) {
    EXPECT_EQ(confirm->root, dialog);
    EXPECT_EQ(options->root, dialog);
}

TEST_F(PopupDialogTest, SettersChainAndFillTheTexts) {
    // ShowOptionDialog returns the options view rather than the dialog, so the setters after it
    // fill that view's texts.
    UISystem::ShowPopup<ObservedDialog>()
        ->ShowOptionDialog()
        ->SetTitle("Test")
        ->SetContent("You have been <color=red>Poisoned</color>!")
        ->SetConfirmText("Yes")
        ->SetCancelText("No");
    EXPECT_EQ(options->text_title->text(), "Test");
    EXPECT_EQ(options->text_content->text(), "You have been <color=red>Poisoned</color>!");
    EXPECT_EQ(options->text_confirmButton->text(), "Yes");
    EXPECT_EQ(options->text_cancelButton->text(), "No");
}

TEST_F(PopupDialogTest, ConfirmClosesFirstThenRunsTheAction) {
    dialog->Show();
    // The lambda reads isOpened when it runs, so it tells whether the dialog was already closed by
    // then.
    options->SetConfirmCallback(
        [&] { events.push_back(dialog->isOpened() ? "action (open)" : "action (closed)"); });
    options->OnClick_Confirm();
    EXPECT_EQ(events, (Strings{"closed", "action (closed)"}));
}

TEST_F(PopupDialogTest, ButtonsWithoutAnActionOnlyClose) {
    // No callback was set on either view, so a click has just the closing to do. The two showings
    // give two "closed" entries.
    dialog->Show();
    confirm->OnClick_Confirm();
    EXPECT_FALSE(dialog->isOpened());
    dialog->Show();
    options->OnClick_Cancel();
    EXPECT_FALSE(dialog->isOpened());
    EXPECT_EQ(events, (Strings{"closed", "closed"}));
}

TEST_F(PopupDialogTest, CancelRunsOnlyTheCancelAction) {
    Strings ran;
    // Both slots are filled, so a click that ran the wrong action, or both, would show in the
    // list.
    options->SetConfirmCallback([&] { ran.push_back("confirm"); });
    options->SetCancelCallback([&] { ran.push_back("cancel"); });
    dialog->Show();
    options->OnClick_Cancel();
    EXPECT_EQ(ran, Strings{"cancel"});
}

TEST_F(PopupDialogTest, AnActionMayShowTheDialogAgainWithNewContents) {
    // The action shows the same dialog from inside the click on its confirm button. This works
    // because closing comes before the action; in the other order, the close would undo the new
    // showing.
    UISystem::ShowPopup<ObservedDialog>()->ShowOptionDialog()->SetTitle("Test")->SetConfirmCallback(
        [] {
            UISystem::ShowPopup<ObservedDialog>()
                ->ShowConfirmationDialog()
                ->SetTitle("Ahihi")
                ->SetContent("Deleting completed!")
                ->SetConfirmText("Ok");
        });
    options->OnClick_Confirm();
    EXPECT_TRUE(dialog->isOpened());
    EXPECT_TRUE(confirm->gameObject().activeSelf());
    EXPECT_FALSE(options->gameObject().activeSelf());
    EXPECT_EQ(confirm->text_title->text(), "Ahihi");
}

TEST_F(PopupDialogTest, AnActionThatStoresANewActionInItsOwnSlotIsSafe) {
    int first = 0, second = 0;
    options->SetConfirmCallback([&] {
        ++first;
        options->SetConfirmCallback([&] { ++second; });  // replaces the running action
    });
    // The first click runs the outer lambda, which replaces itself in the slot; the second runs
    // the replacement, leaving both counters at 1.
    options->OnClick_Confirm();
    options->OnClick_Confirm();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(PopupDialogTest, SwitchingViewsHidesTheOtherAndKeepsItsTexts) {
    // Choosing a view turns it on and the other off but clears no text, so "Resting" is still
    // there after the round trip.
    dialog->ShowConfirmationDialog()->SetTitle("Resting");
    dialog->ShowOptionDialog();
    EXPECT_FALSE(confirm->gameObject().activeSelf());
    EXPECT_TRUE(options->gameObject().activeSelf());
    dialog->ShowConfirmationDialog();
    EXPECT_FALSE(options->gameObject().activeSelf());
    EXPECT_EQ(confirm->text_title->text(), "Resting");
}

TEST_F(PopupDialogTest, AnActionStoredEarlierIsInheritedByTheNextCaller) {
    int ran = 0;
    options->SetConfirmCallback([&] { ++ran; });
    options->OnClick_Confirm();
    // Choosing the view again clears no callback. A caller that sets none gets the one stored
    // earlier, so the second click raises ran from 1 to 2.
    UISystem::ShowPopup<ObservedDialog>()->ShowOptionDialog()->SetTitle("Another caller");
    options->OnClick_Confirm();
    EXPECT_EQ(ran, 2);
}

TEST_F(PopupDialogTest, TheBackKeyClosesWithoutRunningAnAction) {
    int ran = 0;
    // Shown through the system, not with dialog->Show(), because the back key goes to the popup
    // that ShowPopup made current.
    UISystem::ShowPopup<ObservedDialog>()->ShowOptionDialog()->SetConfirmCallback([&] { ++ran; });
    PressBack();
    EXPECT_FALSE(dialog->isOpened());
    EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace lanesmith

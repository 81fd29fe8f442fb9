/*
 * Drives the tutorial popup inside a small popup tree and compares its two ways of opening a page.
 * CheckShowTutorial consults the player's record and adds to it, while ShowTutorialAbsolutely
 * opens the page whatever the record says and leaves it untouched. Results are read from the
 * popup's open state, from the page index it reports, from the record behind Stats(), and from the
 * order of popupRoot's children. BrowsePage then moves along the list of pages from whichever one
 * is open.
 */
#include <gtest/gtest.h>

#include "ScreensTestSupport.h"
#include "platform/gui/Button.h"
#include "screens/PopupLoading.h"
#include "screens/PopupTutorial.h"

namespace lanesmith {
namespace {

using engine::Object;

struct PopupTutorialTest : ::testing::Test, testing::ScreensFixture {
    PopupTutorialTest() {
        Object* other = Object::Create("PopupOther", popupRoot);
        otherPopup = other->AddComponent<OtherPopup>();
        Object* object = Object::Create("PopupTutorial", popupRoot);
        tutorial = object->AddComponent<PopupTutorial>();
        // The order of this list is the browsing order: gameplay is index 0 and leaderboard index
        // 3, and the browsing tests depend on both ends.
        for (const char* id : {"intro_gameplay", "intro_forge", "intro_shop", "intro_leaderboard"})
            tutorial->tutorials.push_back({id, Object::Create(id, object)});
        loading = Object::Create("PopupLoading", popupRoot)->AddComponent<PopupLoading>();
        otherPopup->Init();
        tutorial->Init();
        loading->Init();
    }
    std::vector<PopupTutorial::PopupUnit>& tutorials() { return tutorial->tutorials; }
    // ShownPage is negative when no page is shown. That case must be caught before the cast,
    // because a negative int turns into a huge index as size_t.
    std::string Shown() const {
        const int page = tutorial->ShownPage();
        return page < 0 ? "" : tutorial->tutorials[static_cast<std::size_t>(page)].id;
    }
    struct OtherPopup : Popup {};

    OtherPopup* otherPopup = nullptr;
    PopupTutorial* tutorial = nullptr;
    PopupLoading* loading = nullptr;
};

TEST_F(PopupTutorialTest, APageIsShownOncePerRecord) {
    EXPECT_TRUE(tutorial->CheckShowTutorial("intro_forge"));
    EXPECT_TRUE(tutorial->isOpened());
    EXPECT_EQ(Shown(), "intro_forge");
    // The record is written when the page opens, not when it is closed: this check runs before
    // Close.
    EXPECT_TRUE(Stats().Tutorial().DidShowTutorial("intro_forge"));
    tutorial->Close();
    EXPECT_FALSE(tutorial->CheckShowTutorial("intro_forge"));
    EXPECT_FALSE(tutorial->isOpened());
}

TEST_F(PopupTutorialTest, AskingAgainClosesAPageThatIsOpen) {
    tutorial->CheckShowTutorial("intro_shop");
    // The record refuses the second request, and the refusal also closes the page still open from
    // the first.
    EXPECT_FALSE(tutorial->CheckShowTutorial("intro_shop"));
    EXPECT_FALSE(tutorial->isOpened());
}

TEST_F(PopupTutorialTest, AnUnknownKeyShowsNothingAndIsNotRecorded) {
    // A page is opened first so that the unknown key has something to close. On a closed popup the
    // isOpened check would prove nothing.
    tutorial->CheckShowTutorial("intro_gameplay");
    EXPECT_FALSE(tutorial->CheckShowTutorial("intro_secret"));
    EXPECT_FALSE(tutorial->isOpened());
    EXPECT_FALSE(Stats().Tutorial().DidShowTutorial("intro_secret"));
    EXPECT_FALSE(tutorial->CheckShowTutorial("Intro_Forge")) << "keys are exact";
}

TEST_F(PopupTutorialTest, ShowingAbsolutelyIgnoresAndKeepsTheRecord) {
    // With the key already recorded, CheckShowTutorial would refuse this page, so opening it shows
    // that the record is not consulted.
    Stats().Tutorial().AddShowedTutorial("intro_gameplay");
    tutorial->ShowTutorialAbsolutely("intro_gameplay");
    EXPECT_TRUE(tutorial->isOpened());
    EXPECT_EQ(Shown(), "intro_gameplay");
    tutorial->Close();
    tutorial->ShowTutorialAbsolutely("intro_leaderboard");
    EXPECT_FALSE(Stats().Tutorial().DidShowTutorial("intro_leaderboard"));
}

TEST_F(PopupTutorialTest, ANewRecordShowsThePagesAgain) {
    tutorial->CheckShowTutorial("intro_gameplay");
    tutorial->Close();
    // The popup is not initialised again after this, so a copy of the old record kept inside it
    // would make the next check fail.
    users->ClearAllData();
    EXPECT_TRUE(tutorial->CheckShowTutorial("intro_gameplay"));
}

TEST_F(PopupTutorialTest, ThePageShowsAboveOtherPopupsButUnderTheCurtain) {
    // The other popup is shown first, so the tutorial has to come out above one that is already
    // open.
    UISystem::ShowPopup<OtherPopup>();
    tutorial->CheckShowTutorial("intro_gameplay");
    const auto& order = popupRoot->children();
    EXPECT_EQ(order.back(), &loading->gameObject());
    EXPECT_EQ(order[order.size() - 2], &tutorial->gameObject());
}

// A page never becomes the current popup, but it is what the player sees on top: the back
// key closes it first and the popup beneath on the next press.
TEST_F(PopupTutorialTest, TheBackKeyClosesAPageBeforeThePopupBeneath) {
    UISystem::ShowPopup<OtherPopup>();
    tutorial->CheckShowTutorial("intro_gameplay");
    EXPECT_EQ(system->currentPopup, otherPopup);
    PressBack();
    EXPECT_FALSE(tutorial->isOpened());
    EXPECT_TRUE(otherPopup->isOpened());
    PressBack();
    EXPECT_FALSE(otherPopup->isOpened());
}

TEST_F(PopupTutorialTest, BrowsingStopsAtTheEndsWhoseArrowIsOffAndLeavesTheRecord) {
    // The fixture creates no arrows, so the tests that need them attach their own after Init.
    tutorial->button_previous =
        Object::Create("Previous", &tutorial->gameObject())->AddComponent<engine::Button>();
    tutorial->button_next =
        Object::Create("Next", &tutorial->gameObject())->AddComponent<engine::Button>();
    struct Step {
        int step;
        const char* shown;
        bool previous, next;  // the arrows' state after it
    };
    // By index the steps run 0, 0, 1, 2, 3, 3, 2: a step past either end stays on the same page
    // instead of wrapping round.
    const Step steps[] = {
        {0, "intro_gameplay", false, true},  // opened on the first page
        {-1, "intro_gameplay", false, true},   {1, "intro_forge", true, true},
        {1, "intro_shop", true, true},         {1, "intro_leaderboard", true, false},
        {1, "intro_leaderboard", true, false}, {-1, "intro_shop", true, true},
    };
    tutorial->ShowTutorialAbsolutely("intro_gameplay");
    for (const Step& s : steps) {
        if (s.step != 0) tutorial->BrowsePage(s.step);
        EXPECT_EQ(Shown(), s.shown) << s.step;
        EXPECT_EQ(tutorial->button_previous->interactable(), s.previous) << s.shown;
        EXPECT_EQ(tutorial->button_next->interactable(), s.next) << s.shown;
    }
    EXPECT_TRUE(Stats().Tutorial().Tutorials().empty());
}

// A page shown once for its key stands alone; How to play browses them all.
TEST_F(PopupTutorialTest, OnlyABrowsedPageHasArrowsAndACounter) {
    for (PopupTutorial::PopupUnit& unit : tutorials())
        unit.pageNumber = Object::Create("PageNumber", unit.obj);
    tutorial->button_previous =
        Object::Create("Previous", &tutorial->gameObject())->AddComponent<engine::Button>();
    tutorial->button_next =
        Object::Create("Next", &tutorial->gameObject())->AddComponent<engine::Button>();
    // Call this only while a page is shown, since a negative ShownPage would index outside the
    // list. The previous arrow sets the expected state, and the next arrow and the page's counter
    // must agree with it.
    const auto browsable = [&] {
        const PopupTutorial::PopupUnit& unit =
            tutorials()[static_cast<std::size_t>(tutorial->ShownPage())];
        const bool previous = tutorial->button_previous->gameObject().activeSelf();
        EXPECT_EQ(tutorial->button_next->gameObject().activeSelf(), previous);
        EXPECT_EQ(unit.pageNumber->activeSelf(), previous);
        return previous;
    };
    ASSERT_TRUE(tutorial->CheckShowTutorial("intro_leaderboard"));
    EXPECT_FALSE(browsable());
    tutorial->Close();
    tutorial->ShowTutorialAbsolutely("intro_gameplay");
    // The first page counts as browsable although its previous arrow cannot be pressed: activeSelf
    // tells whether the arrow is there, interactable whether it works.
    EXPECT_TRUE(browsable());
    tutorial->BrowsePage(1);
    EXPECT_TRUE(browsable());
    tutorial->Close();
    // Browsing recorded nothing, so this key is still new. The arrows that browsing switched on
    // must be off again for a page shown by its key.
    ASSERT_TRUE(tutorial->CheckShowTutorial("intro_shop"));
    EXPECT_FALSE(browsable());
}

}  // namespace
}  // namespace lanesmith

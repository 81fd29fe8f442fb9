/*
 * Drives the UI system through its static UISystem calls and checks the result in the fixture's
 * `system` fields, in the active flags of the objects and in the list that Hooks() returns. That
 * list holds entries such as "B.OnPreClose" in the order the hooks ran, so tests clear it after
 * their preparation and compare what the step under test added. One fixture offers three
 * registered panels on request, a second builds on it with three registered popups, and two
 * parameterized ones run tables of cases for the default index and the back key.
 */
#include <gtest/gtest.h>

#include "UITestSupport.h"
#include "platform/gui/EventSystem.h"
#include "ui/SharedUI.h"
#include "ui/UIInvoker.h"
#include "ui/sDefaultPanel.h"

namespace lanesmith {
namespace {

using engine::Object;
using testing::Hooks;
using testing::LogCapture;
using testing::PanelA;
using testing::PanelAChild;
using testing::PanelB;
using testing::PanelC;
using testing::PlainPanel;
using testing::PopupX;
using testing::PopupY;
using Strings = std::vector<std::string>;

// Nothing is registered at the start: a, b and c stay null until a test calls RegisterThree, and
// tests of the invoker add their own panels instead.
struct UISystemTest : ::testing::Test, testing::UIFixture {
    // Registers A, B, C in that order through their Init, B marked default.
    void RegisterThree() {
        a = AddPanel<PanelA>("A", 1);
        b = AddPanel<PanelB>("B", 2, /*isDefault=*/true);
        c = AddPanel<PanelC>("C", 3);
        // The casts give the list a single element type; three different pointer types would not
        // deduce one. The order of the list is the order of registration, which puts B at index 1.
        for (Panel* p : {static_cast<Panel*>(a), static_cast<Panel*>(b), static_cast<Panel*>(c)})
            p->Init();
    }
    // Uses at() so that an index past the end throws and fails the test instead of reading outside
    // the vector; a negative index turns into a huge one in the cast and throws too.
    Panel* DefaultPanel() const {
        return system->panels.at(static_cast<std::size_t>(system->defaultIndexPanel));
    }
    PanelA* a = nullptr;
    PanelB* b = nullptr;
    PanelC* c = nullptr;
};

// --- registry and default index

struct UnregisterCase {
    const char* name;
    // Name of the object under the panel root whose panel is unregistered.
    const char* removed;
    // Counts in the list as it is after the removal: B is at 1 in A, B, C but at 0 in B, C.
    int expectedIndex;
    const char* expectedDefault;
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const UnregisterCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds the parameter through WithParamInterface because UISystemTest already derives from Test;
// TestWithParam would bring in a second Test base.
struct DefaultIndexTest : UISystemTest, ::testing::WithParamInterface<UnregisterCase> {};

TEST_P(DefaultIndexTest, UnregisteringKeepsTheDefaultIndexMeaningful) {
    RegisterThree();
    // The expected values in the table hold only from this starting point, so the test stops here
    // if it is not met.
    ASSERT_EQ(system->defaultIndexPanel, 1);
    Object* removed = panelRoot->FindChild(GetParam().removed);
    UISystem::UnregisterPanel(removed->GetComponent<Panel>());
    EXPECT_EQ(system->defaultIndexPanel, GetParam().expectedIndex);
    // The index alone cannot tell the cases apart: it is 0 after removing A and after removing B,
    // but names B in the first and A in the second.
    EXPECT_EQ(DefaultPanel()->gameObject().name(), GetParam().expectedDefault);
}

// Removing A shifts B down from 1 to 0, removing B itself leaves A, C with the default at 0, and
// removing C, which lies behind the default, leaves 1 as it was. The last argument turns each
// case's name into the end of its test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Cases, DefaultIndexTest,
                         ::testing::Values(UnregisterCase{"BeforeTheDefault", "A", 0, "B"},
                                           UnregisterCase{"TheDefaultItself", "B", 0, "A"},
                                           UnregisterCase{"AfterTheDefault", "C", 1, "B"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UISystemTest, RegisteringAPanelTwiceLogsAndChangesNothing) {
    RegisterThree();
    LogCapture log;
    UISystem::RegisterPanel(a);
    EXPECT_TRUE(log.Contains("Can't register panel A"));
    EXPECT_EQ(system->panels.size(), 3u);
}

TEST_F(UISystemTest, RegisterDefaultPanelAppendsAnUnknownPanelAndMakesItCurrent) {
    RegisterThree();
    // Init is not called on it, so the registry does not know this panel when it is passed on
    // below.
    auto* extra = AddPanel<PlainPanel>("Extra");
    // Switched off first, so that the last check would notice if registering opened it.
    extra->gameObject().SetActive(false);
    UISystem::RegisterDefaultPanel(extra);
    EXPECT_EQ(system->panels.size(), 4u);
    EXPECT_EQ(system->defaultIndexPanel, 3);
    EXPECT_EQ(system->currentPanel, extra);
    EXPECT_FALSE(extra->gameObject().activeSelf()) << "nothing is opened";
}

TEST_F(UISystemTest, ADestroyedCurrentPanelIsNoLongerCurrent) {
    RegisterThree();
    // Makes B the current panel, so that the object destroyed next is the one currentPanel points
    // to.
    UISystem::ForceOpenDefaultPanel();
    Object::Destroy(&b->gameObject());
    // The checks look only after a whole frame; they say nothing about currentPanel between
    // Destroy and the end of that frame.
    h.Step();
    EXPECT_EQ(system->currentPanel, nullptr);
    EXPECT_EQ(system->panels.size(), 2u);
    PressBack();  // must not reach the destroyed panel
}

// --- scene start

TEST_F(UISystemTest, InvokerRegistersInSiblingOrderAndOpensOnlyTheDefault) {
    auto* first = AddPanel<PanelA>("A", 1);
    // The header and the plain object stand between the two panels, so the list checked below
    // shows that children without a panel are passed over and leave no gap.
    auto* header = Object::Create("Header", panelRoot)->AddComponent<SharedUI>();
    Object::Create("Decoration", panelRoot);
    auto* second = AddPanel<PanelB>("B", 2, /*isDefault=*/true);
    auto* popup = AddPopup<PopupX>("X");
    auto* invoker = Object::Create("Invoker")->AddComponent<UIInvoker>();
    invoker->panelRoot = panelRoot;
    invoker->popupRoot = popupRoot;
    h.Step();  // Start runs the invoker
    EXPECT_EQ(system->panels, (std::vector<Panel*>{first, second}));
    EXPECT_EQ(system->popups, std::vector<Popup*>{popup});
    EXPECT_EQ(UISystem::GetSharedUI(), header);
    EXPECT_EQ(system->currentPanel, second);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_TRUE(second->gameObject().activeSelf());
    EXPECT_FALSE(popup->isOpened());
    // Both panels are initialized before one is opened, and A, which is not the default, gets no
    // OnPostOpen.
    EXPECT_EQ(Hooks(), (Strings{"A.OnPostInit", "B.OnPostInit", "B.OnPostOpen"}));
}

TEST_F(UISystemTest, WithNoDefaultMarkedTheFirstPanelOpens) {
    auto* first = AddPanel<PanelA>("A");
    AddPanel<PanelB>("B");
    auto* invoker = Object::Create("Invoker")->AddComponent<UIInvoker>();
    invoker->panelRoot = panelRoot;
    // Called directly, without a frame, and with no popup root assigned: the panels alone are
    // enough for it.
    invoker->Invoke();
    EXPECT_EQ(system->currentPanel, first);
    EXPECT_TRUE(first->gameObject().activeSelf());
}

TEST_F(UISystemTest, AnInactiveSelfDefaultPanelBecomesTheDefault) {
    AddPanel<PanelA>("A", 0, /*isDefault=*/true);
    Object* object = Object::Create("Home", panelRoot);
    // Off before the component is added, so the invoker has to find panels on inactive objects as
    // well.
    object->SetActive(false);
    auto* home = object->AddComponent<sDefaultPanel>();
    auto* invoker = Object::Create("Invoker")->AddComponent<UIInvoker>();
    invoker->panelRoot = panelRoot;
    invoker->Invoke();
    EXPECT_EQ(system->defaultIndexPanel, 1);  // the last one marked wins
    EXPECT_EQ(system->currentPanel, home);
    // Opening the default also switched its object on.
    EXPECT_TRUE(object->activeSelf());
}

// --- switching panels

TEST_F(UISystemTest, OpenPanelRunsTheHooksInOrderThenTheAnimation) {
    RegisterThree();
    UISystem::ForceOpenDefaultPanel();
    Hooks().clear();
    EXPECT_EQ(UISystem::OpenPanel<PanelC>(), c);
    EXPECT_EQ(Hooks(), (Strings{"B.OnPreClose", "C.ResetPanel", "C.OnPostOpen"}));
    EXPECT_EQ(system->currentPanel, c);
    EXPECT_FALSE(b->gameObject().activeSelf());  // the instant helper swapped them
    EXPECT_TRUE(c->gameObject().activeSelf());
}

TEST_F(UISystemTest, OpeningTheCurrentPanelRunsNothing) {
    RegisterThree();
    UISystem::ForceOpenDefaultPanel();
    Hooks().clear();
    // The caller still gets the panel back although no hook ran.
    EXPECT_EQ(UISystem::OpenPanel<PanelB>(), b);
    EXPECT_TRUE(Hooks().empty());
    EXPECT_TRUE(b->gameObject().activeSelf());
}

TEST_F(UISystemTest, LookupIsByExactType) {
    RegisterThree();
    LogCapture log;
    EXPECT_EQ(UISystem::OpenPanel<OrderedPanel>(), nullptr);
    EXPECT_EQ(UISystem::OpenPanel<PanelAChild>(), nullptr);
    // Has to come before the GetPanel call below, whose miss is logged into the same capture.
    EXPECT_TRUE(log.lines.empty()) << "OpenPanel is silent";
    EXPECT_EQ(UISystem::GetPanel<OrderedPanel>(), nullptr);
    EXPECT_TRUE(log.Contains("A panel typeOrderedPanel didnt got registered"));
    EXPECT_EQ(UISystem::GetPanel<PanelA>(), a);
    auto* child = AddPanel<PanelAChild>("AChild");
    // Registers the child. From here on PanelA and PanelAChild are both known, and each lookup
    // must still return its own object.
    child->Init();
    EXPECT_EQ(UISystem::GetPanel<PanelAChild>(), child);
    EXPECT_EQ(UISystem::GetPanel<PanelA>(), a);
}

TEST_F(UISystemTest, TemporaryHidePanelHidesAndShowsThePanelAndTheHeader) {
    RegisterThree();
    UISystem::ForceOpenDefaultPanel();
    auto* header = Object::Create("Header", panelRoot)->AddComponent<SharedUI>();
    UISystem::SetSharedUI(header);
    UISystem::TemporaryHidePanel(true);
    EXPECT_FALSE(b->gameObject().activeSelf());
    EXPECT_FALSE(header->gameObject().activeSelf());
    // Hiding changes only what is active. B stays current, which is how the second call knows what
    // to show again.
    EXPECT_EQ(system->currentPanel, b);
    UISystem::TemporaryHidePanel(false);
    EXPECT_TRUE(b->gameObject().activeSelf());
    EXPECT_TRUE(header->gameObject().activeSelf());
}

// --- popups

struct PopupTest : UISystemTest {
    // Registers two popups of one type with another between them, so tests can tell a lookup by
    // type, which gives x1, from a choice by position. Init leaves them closed, whereas a popup
    // that was only added counts as open.
    void SetUp() override {
        x1 = AddPopup<PopupX>("X1");
        y = AddPopup<PopupY>("Y");
        x2 = AddPopup<PopupX>("X2");
        for (Popup* p : {static_cast<Popup*>(x1), static_cast<Popup*>(y), static_cast<Popup*>(x2)})
            p->Init();
        Hooks().clear();
    }
    PopupX* x1 = nullptr;
    PopupY* y = nullptr;
    PopupX* x2 = nullptr;
};

TEST_F(PopupTest, ShowPopupMovesToTheTopAndShowsAgainWhenOpen) {
    EXPECT_EQ(UISystem::ShowPopup<PopupX>(), x1);
    UISystem::ShowPopup<PopupY>();
    EXPECT_EQ(UISystem::ShowPopup<PopupX>(), x1);
    // The last child is drawn on top. The children start as X1, Y, X2, so X1 can be last only if
    // showing moved it.
    EXPECT_EQ(popupRoot->children().back(), &x1->gameObject());
    EXPECT_EQ(system->currentPopup, x1);
    // The second X1 entry shows that the hook runs again for a popup that was already open.
    EXPECT_EQ(Hooks(), (Strings{"X1.OnPostShow", "Y.OnPostShow", "X1.OnPostShow"}));
}

TEST_F(PopupTest, GetPopupChangesNothing) {
    EXPECT_EQ(UISystem::GetPopup<PopupY>(), y);
    EXPECT_FALSE(y->isOpened());
    EXPECT_EQ(system->currentPopup, nullptr);
    // The base class matches none of the registered popups, as lookup goes by exact type here too.
    EXPECT_EQ(UISystem::GetPopup<Popup>(), nullptr);
}

TEST_F(PopupTest, ClosePopupOfATypeClosesEveryOpenOne) {
    // Show is called on the popups themselves because ShowPopup<PopupX> would reach only x1.
    x1->Show();
    x2->Show();
    y->Show();
    Hooks().clear();
    UISystem::ClosePopup<PopupX>();
    EXPECT_FALSE(x1->isOpened());
    EXPECT_FALSE(x2->isOpened());
    EXPECT_TRUE(y->isOpened());
    EXPECT_EQ(Hooks(), (Strings{"X1.OnPreClose", "X2.OnPreClose"}));
    Hooks().clear();
    UISystem::ClosePopup<PopupX>();  // none open: nothing runs
    EXPECT_TRUE(Hooks().empty());
}

TEST_F(PopupTest, ClosingAnUnregisteredPopupLogsAndLeavesItOpen) {
    // Of a type that is registered, but not registered itself: what counts is the object, not its
    // type.
    auto* stray = AddPopup<PopupX>("Stray");
    LogCapture log;
    UISystem::ClosePopup(stray);
    EXPECT_TRUE(log.Contains("This popup has not registered"));
    EXPECT_TRUE(stray->isOpened());
}

TEST_F(PopupTest, RegisteringAPopupTwiceIsSilentlyIgnored) {
    LogCapture log;
    UISystem::RegisterPopup(y);
    EXPECT_EQ(system->popups.size(), 3u);
    // Unlike a panel registered twice, which logs.
    EXPECT_TRUE(log.lines.empty());
}

// --- back key

TEST_F(PopupTest, BackKeyClosesTheMostRecentlyShownPopup) {
    UISystem::ShowPopup<PopupY>();
    UISystem::ShowPopup<PopupX>();
    Hooks().clear();
    PressBack();
    EXPECT_FALSE(x1->isOpened());
    EXPECT_TRUE(y->isOpened());
    EXPECT_EQ(Hooks(), Strings{"X1.OnPreClose"});
}

TEST_F(PopupTest, TheWindowsOwnBackActionCountsAsTheBackKey) {
    UISystem::ShowPopup<PopupY>();
    // The key is Unknown, so the event type alone must be enough to close the popup.
    engine::Input::Inject({engine::InputEventType::Back, engine::Key::Unknown, {}});
    h.Step();
    EXPECT_FALSE(y->isOpened());
}

TEST_F(PopupTest, BackKeyIsIgnoredWhileInputIsOff) {
    UISystem::ShowPopup<PopupY>();
    UISystem::EnableUIInteractive(false);
    EXPECT_FALSE(engine::EventSystem::IsInputEnabled());
    Hooks().clear();
    PressBack();
    EXPECT_TRUE(y->isOpened());
    EXPECT_TRUE(Hooks().empty());
    UISystem::EnableUIInteractive(true);
    // The same press now closes Y, so it was the switch that held the first one back and not the
    // state of the popup.
    PressBack();
    EXPECT_FALSE(y->isOpened());
}

// The back key acts on the open popup drawn on top, however the popups came up, and on
// that one only; each press closes one, from the top down.
struct BackCase {
    const char* name;
    // Brings the popups up. It is a plain function pointer, so the lambdas in the table capture
    // nothing and get the fixture as their argument.
    void (*open)(PopupTest&);
    // Its length also sets how many presses the test makes.
    Strings closedInOrder;  // the OnPreClose of each press
};
void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

struct BackKeyTopmostTest : PopupTest, ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKeyTopmostTest, EachPressClosesTheOpenPopupOnTop) {
    GetParam().open(*this);
    Strings closed;
    for (std::size_t press = 0; press < GetParam().closedInOrder.size(); ++press) {
        // Cleared before each press, so the list holds what this one press did.
        Hooks().clear();
        PressBack();
        // Must be an ASSERT: front() on an empty list in the next lines would be undefined.
        ASSERT_EQ(Hooks().size(), 1u) << "press " << press << " acts on one popup";
        closed.push_back(Hooks().front());
    }
    EXPECT_EQ(closed, GetParam().closedInOrder);
    EXPECT_FALSE(x1->isOpened() || x2->isOpened() || y->isOpened());
    Hooks().clear();
    // One press more than there are popups to close. No panel is registered in these cases, so a
    // hook recorded here could come only from a popup.
    PressBack();
    EXPECT_TRUE(Hooks().empty()) << "no popup is closed twice";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BackKeyTopmostTest,
    ::testing::Values(
        BackCase{"ShownOneOverAnother",
                 [](PopupTest&) {
                     UISystem::ShowPopup<PopupY>();
                     // ShowPopup moves to the top, so the children go from X1, Y, X2 to X1, X2, Y
                     // and then to X2, Y, X1, and the presses close X1 before Y.
                     UISystem::ShowPopup<PopupX>();
                 },
                 {"X1.OnPreClose", "Y.OnPreClose"}},
        // A page that shows itself over the popup that opened it (a tutorial over the
        // settings) is what the player sees, so it goes first.
        BackCase{"OneShowedItselfOnTop",
                 [](PopupTest& t) {
                     UISystem::ShowPopup<PopupY>();
                     // The popup is moved and shown without going through UISystem::ShowPopup,
                     // which last handled Y.
                     t.x2->gameObject().SetAsLastSibling();
                     t.x2->Show();
                 },
                 {"X2.OnPreClose", "Y.OnPreClose"}},
        // The one shown last closed by its own button: the next press goes to the one
        // beneath, not to the closed one again.
        BackCase{"TheLastShownClosedByItsButton",
                 [](PopupTest&) {
                     UISystem::ShowPopup<PopupY>();
                     // Close is called on the popup itself, as its button would, so
                     // UISystem::ClosePopup has no part in it.
                     UISystem::ShowPopup<PopupX>()->Close();
                 },
                 {"Y.OnPreClose"}},
        // Drawing order decides, not the order in which they were shown.
        BackCase{"AnEarlierOneMovedOnTop",
                 [](PopupTest& t) {
                     UISystem::ShowPopup<PopupY>();
                     UISystem::ShowPopup<PopupX>();
                     // The children end as X2, X1, Y: Y closes first although X1 was shown after
                     // it.
                     t.y->gameObject().SetAsLastSibling();
                 },
                 {"Y.OnPreClose", "X1.OnPreClose"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PopupTest, BackKeyGoesToTheCurrentPanelWhenNoPopupWasShown) {
    RegisterThree();
    UISystem::ForceOpenDefaultPanel();
    Hooks().clear();
    PressBack();
    // The panel is only told of the key: there is no OnPreClose, so B is not closed by the system.
    // The three popups are registered but closed, and so do not take the press.
    EXPECT_EQ(Hooks(), Strings{"B.OnPhysicBackButtonDown"});
}

TEST_F(PopupTest, BackKeyWithNothingCurrentLogs) {
    LogCapture log;
    // PopupTest registers no panels, so with all popups closed nothing is left to take the key.
    PressBack();
    EXPECT_TRUE(log.Contains("no panel now? "));
}

TEST_F(PopupTest, ADestroyedCurrentPopupNoLongerGetsTheBackKey) {
    UISystem::ShowPopup<PopupY>();
    Object::Destroy(&y->gameObject());
    h.Step();
    EXPECT_EQ(system->currentPopup, nullptr);
    EXPECT_EQ(system->popups.size(), 2u);
    LogCapture log;
    PressBack();
    // With the popup gone and no panel registered the press ends in the log, which shows that it
    // went to neither the destroyed popup nor the two closed ones.
    EXPECT_TRUE(log.Contains("no panel now? "));
}

}  // namespace
}  // namespace lanesmith

/*
 * Exercises tab containers in both forms, inside a panel and as a popup, through one templated
 * fixture. It builds three pages with matching selector images, sets page 1 as the default and
 * calls Init, which hides the pages. Open or Show brings up the default page, and OpenTab then
 * swaps pages and the sprites on the selectors. Page refreshes and panel tab selections go to the
 * shared hook log, which shows what a call to OpenTab ran.
 */
#include <gtest/gtest.h>

#include <string>

#include "UITestSupport.h"
#include "platform/render/Sprite.h"
#include "ui/PanelTab.h"
#include "ui/PopupTab.h"

namespace lanesmith {
namespace {

using engine::Object;
using testing::Hooks;

struct CountingTab : Tab {
    void RefreshTab() override { Hooks().push_back(gameObject().name() + ".RefreshTab"); }
};

struct RecordingPanelTab : PanelTab {
    void OnSelectTab(int index) override {
        Hooks().push_back("OnSelectTab " + std::to_string(index));
    }
};
struct RecordingPopupTab : PopupTab {};

template <class Container>
struct TabFixture : ::testing::Test, testing::UIFixture {
    TabFixture() {
        container = Object::Create("Tabs", panelRoot)->AddComponent<Container>();
        for (int i = 0; i < 3; ++i) {
            Object* page = Object::Create("Page" + std::to_string(i), &container->gameObject());
            container->tabs.push_back(page->AddComponent<CountingTab>());
            Object* selector =
                Object::Create("Select" + std::to_string(i), &container->gameObject());
            container->tabSelects.push_back(selector->AddComponent<engine::Image>());
        }
        container->tabSelectOn = &on;
        container->tabSelectOff = &off;
        // A default other than 0 tells a real reset to the default from a plain fall back to the
        // first page.
        container->defaultIndex = 1;
        container->Init();
        Hooks().clear();
    }
    bool Shown(int i) const { return container->tabs[static_cast<std::size_t>(i)]->isActive(); }
    bool Hidden(int i) const {
        return !container->tabs[static_cast<std::size_t>(i)]->gameObject().activeSelf();
    }
    const engine::Sprite* Look(int i) const {
        return container->tabSelects[static_cast<std::size_t>(i)]->sprite();
    }

    Container* container = nullptr;
    engine::Sprite on{"on", {}, {}}, off{"off", {}, {}};
};

using PanelTabTest = TabFixture<RecordingPanelTab>;
using PopupTabTest = TabFixture<RecordingPopupTab>;

TEST_F(PanelTabTest, InitHidesEveryPage) {
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Hidden(i));
}

TEST_F(PanelTabTest, ReopeningShowsTheDefaultPageButSelectorsKeepTheLastLook) {
    container->Open(true);
    EXPECT_TRUE(Shown(1));
    container->OpenTab(2);
    EXPECT_TRUE(Shown(2));
    EXPECT_TRUE(Hidden(1));
    EXPECT_EQ(Look(1), &off);
    EXPECT_EQ(Look(2), &on);
    container->Close(true);
    // Opening again puts currentIndex back to 1 but leaves the selectors alone, so page 1 shows
    // while selector 2 still has the on sprite.
    container->Open(true);
    EXPECT_EQ(container->currentIndex, 1);
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Hidden(2));
    EXPECT_EQ(Look(2), &on);  // untouched by the refresh
}

TEST_F(PanelTabTest, OpeningTheShownPageRefreshesItAndStillSelects) {
    container->Open(true);
    container->OpenTab(1);
    // The log also covers Open(true), so this exact list shows that opening records neither a
    // refresh nor a selection.
    EXPECT_EQ(Hooks(), (std::vector<std::string>{"Page1.RefreshTab", "OnSelectTab 1"}));
    EXPECT_TRUE(Shown(1));
}

TEST_F(PanelTabTest, GetTabChecksTheKindAndTheIndex) {
    EXPECT_EQ(container->GetTab<CountingTab>(0), container->tabs[0]);
    // With three tabs the valid indexes are 0 to 2; 3 is the first one past the end.
    EXPECT_EQ(container->GetTab<CountingTab>(3), nullptr);
    EXPECT_EQ(container->GetTab<CountingTab>(-1), nullptr);
}

TEST_F(PopupTabTest, EachShowingShowsTheDefaultPage) {
    container->Show();
    container->OpenTab(0);
    // Shown again with no close in between, so the return to page 1 comes from Show itself.
    container->Show();
    EXPECT_TRUE(Shown(1));
    EXPECT_TRUE(Hidden(0));
}

TEST_F(PopupTabTest, WithoutSelectorsOnlyPagesChange) {
    container->tabSelects.clear();
    container->Show();
    container->OpenTab(2);
    EXPECT_TRUE(Shown(2));
    EXPECT_TRUE(Hidden(1));
}

}  // namespace
}  // namespace lanesmith

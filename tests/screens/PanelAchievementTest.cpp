/*
 * Drives the achievement panel over a small fixed table and checks the texts, bars and row objects
 * a player would see. The fixture loads the table, builds a scroll list and a factory that makes
 * bare rows, and initialises the panel last. A test writes counters into the player's tracking,
 * opens the panel and reads the rows back through the factory's instances. Opening is what fills
 * the rows, so the tests open the panel again after changing a counter or the table.
 */
#include <gtest/gtest.h>

#include <string>

#include "ScreensTestSupport.h"
#include "data/AchievementDataDictionary.h"
#include "platform/gui/Image.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/ScrollView.h"
#include "platform/gui/Text.h"
#include "platform/gui/Widgets.h"
#include "player/KeyedList.h"
#include "screens/PanelAchievement.h"
#include "screens/PanelAchievement_AchievementUnit.h"
#include "screens/PanelAchievement_AchievementUnitFactory.h"

namespace lanesmith {
namespace {

using engine::Object;

// The goals of a row rise, and the first one not yet reached is the tier shown: 3 bosses pass goal
// 1 but not 5, so the row shows tier II. The gold row has IsBigValue set, which gives the short
// form, 1.500M for 1500000.
constexpr const char* kTable =
    "Id,Title,DescriptionFormat,IsBigValue,TrackKey,Goals...\n"
    "1,Boss Slayer,Defeat {0} bosses,0,kill_boss,1,5,20\n"
    "2,Gold Digger,Earn {0} gold,1,earn_gold,1000,1500000\n"
    "3,Devoted,Play for {0} seconds,0,time_total_played,600,1800\n";

// The panel over a three-row table, its rows built from a bare template.
struct PanelAchievementTest : ::testing::Test, testing::ScreensFixture {
    PanelAchievementTest() {
        // Loaded anew for each test, because one test swaps in a shorter table through the same
        // dictionary.
        Datas::Get<AchievementDataDictionary>()->InitWithContent(kTable);
        Object* object = engine::CreateStretchedChild(panelRoot, "PanelAchievement");
        panel = object->AddComponent<PanelAchievement>();
        list = engine::ScrollView::Create(object, "List", 0, 300, 720, 200);
        factory = object->AddComponent<PanelAchievement_AchievementUnitFactory>();
        factory->root = list->content();
        // One fewer than the table has rows, so the first opening has to use ready rows and also
        // create one.
        factory->preloadInstance = 2;
        factory->instanceTemplate = [](Object* parent) {
            Object* row = engine::CreatePlacedChild(parent, "Row", 0, 0, 720, 150);
            // The template leaves its row inactive, so a row that a test finds active was switched
            // on later.
            row->SetActive(false);
            auto* unit = row->AddComponent<PanelAchievement_AchievementUnit>();
            unit->text_acLabel = Object::Create("Label", row)->AddComponent<engine::Text>();
            unit->text_acDescription = Object::Create("Desc", row)->AddComponent<engine::Text>();
            unit->text_progress = Object::Create("Progress", row)->AddComponent<engine::Text>();
            unit->image_progress = Object::Create("Bar", row)->AddComponent<engine::Image>();
            unit->obj_complete = Object::Create("Complete", row);
            return row;
        };
        panel->factory = factory;
        panel->scrollView = list;
        // Rows are 150 high, so this pitch leaves a gap of 10 between them. The layout checks
        // below depend on both this value and the padding.
        panel->rowPitch = 160;
        panel->listPadding = 5;
        panel->Init();
    }
    void Open() { panel->Open(true); }
    PanelAchievement_AchievementUnit* Row(std::size_t i) const { return factory->instances.at(i); }

    PanelAchievement* panel = nullptr;
    engine::ScrollView* list = nullptr;
    PanelAchievement_AchievementUnitFactory* factory = nullptr;
};

// The fill is the value divided by the shown goal and stops at 1: 3 of 5 gives 0.6, while 25 of 20
// gives 1.
struct RowCase {
    const char* key;  // null: no counter written at all
    double value;
    std::size_t row;
    const char* label;
    const char* description;
    const char* progress;
    float fill;
    bool complete;
};

TEST_F(PanelAchievementTest, EachRowShowsItsTierGoalProgressAndMarker) {
    // Exactly 20 bosses completes the last tier just as 25 does, and the text is held at 20/20. A
    // missing counter reads as 0 and shows tier I. For play time the text drops the fraction, yet
    // the bar keeps it: 123.75 / 600 = 0.20625.
    const RowCase cases[] = {
        {"kill_boss", 3, 0, "[II] Boss Slayer", "Defeat 5 bosses", "3/5", 0.6f, false},
        {"kill_boss", 25, 0, "[III] Boss Slayer", "Defeat 20 bosses", "20/20", 1, true},
        {"kill_boss", 20, 0, "[III] Boss Slayer", "Defeat 20 bosses", "20/20", 1, true},
        {nullptr, 0, 0, "[I] Boss Slayer", "Defeat 1 bosses", "0/1", 0, false},
        {"earn_gold", 2500, 1, "[II] Gold Digger", "Earn 1.500M gold", "2.500K/1.500M",
         2500 / 1.5e6f, false},
        // Play time grows by fractions of a second; it shows in whole seconds.
        {"time_total_played", 123.75, 2, "[I] Devoted", "Play for 600 seconds", "123/600",
         123.75f / 600, false},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Counters from the case before must go, or the case without a key would still see 20
        // bosses.
        Stats().Tracking().SetTracks(KeyedList<double>{});
        if (c.key) Stats().Tracking().SetValue(c.key, c.value);
        Open();
        PanelAchievement_AchievementUnit* unit = Row(c.row);
        EXPECT_EQ(unit->text_acLabel->text(), c.label);
        EXPECT_EQ(unit->text_acDescription->text(), c.description);
        EXPECT_EQ(unit->text_progress->text(), c.progress);
        EXPECT_FLOAT_EQ(unit->image_progress->fillAmount(), c.fill);
        EXPECT_EQ(unit->obj_complete->activeSelf(), c.complete);
    }
}

TEST_F(PanelAchievementTest, EveryOpeningReusesTheRowsInTableOrderFromTheTop) {
    Open();
    ASSERT_EQ(factory->instances.size(), 3u) << "two preloaded, one made for the third row";
    // Moving the list first gives the offset check below a meaning: a list that never moved would
    // be at 0 anyway.
    list->ScrollToBottom();
    // Seven bosses pass the goals 1 and 5, so the row now counts towards 20.
    Stats().Tracking().SetValue("kill_boss", 7);
    Open();
    ASSERT_EQ(factory->instances.size(), 3u) << "a second opening makes no new rows";
    const char* titles[] = {"Boss Slayer", "Gold Digger", "Devoted"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(Row(i)->gameObject().activeSelf());
        EXPECT_NE(Row(i)->text_acLabel->text().find(titles[i]), std::string::npos);
        // The list itself starts at 300, so the rows lie at 305, 465 and 625.
        EXPECT_FLOAT_EQ(Row(i)->gameObject().GetComponent<engine::RectTransform>()->layoutRect().y,
                        300 + 5 + 160.0f * static_cast<float>(i));
    }
    EXPECT_EQ(Row(0)->text_progress->text(), "7/20") << "the new counter shows";
    // The last row adds its own height and not a full pitch: 5 + 320 + 150 + 5 = 480, more than
    // the 200 visible.
    EXPECT_FLOAT_EQ(list->contentHeight(), 5 + 2 * 160 + 150 + 5);
    EXPECT_FLOAT_EQ(list->offset(), 0) << "the list opens at its top";

    // A shorter table hides the rows it no longer needs.
    Datas::Get<AchievementDataDictionary>()->InitWithContent(
        "Id,Title,DescriptionFormat,IsBigValue,TrackKey,Goals...\n"
        "1,Boss Slayer,Defeat {0} bosses,0,kill_boss,1,5,20\n");
    Open();
    EXPECT_TRUE(Row(0)->gameObject().activeSelf());
    // The spare rows stay in the factory's instances, hidden and not destroyed.
    EXPECT_FALSE(Row(1)->gameObject().activeSelf());
    EXPECT_FALSE(Row(2)->gameObject().activeSelf());
}

}  // namespace
}  // namespace lanesmith

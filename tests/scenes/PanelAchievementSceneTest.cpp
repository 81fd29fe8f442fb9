// The achievements list of the main scene: every row of the game's table, scrolled with
// the wheel to its last row and no further.
#include <gtest/gtest.h>

#include "MainSceneGame.h"
#include "data/AchievementDataDictionary.h"
#include "data/Datas.h"
#include "frame/Factory.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/ScrollView.h"
#include "platform/gui/Text.h"
#include "screens/PanelAchievement.h"
#include "screens/PanelAchievement_AchievementUnit.h"
#include "screens/PanelAchievement_AchievementUnitFactory.h"

namespace lanesmith {
namespace {

using namespace testing;

TEST(AchievementsPanel, ListsEveryAchievementAndScrollsToTheLastRowAndNoFurther) {
    TempDir dir;
    Game game(dir.path());
    // Three kills lie past the first goal and short of the next one, 5, so the row should read
    // level II and 3/5.
    game.Stats().Tracking().SetValue("kill_boss", 3);
    game.Click(kNavTrophies);
    game.harness.AdvanceSeconds(1);
    auto* panel = UISystem::GetPanel<PanelAchievement>();
    ASSERT_EQ(UISystem::CurrentPanel(), panel);

    const auto& rows = Datas::Get<AchievementDataDictionary>()->Datas();
    const auto& units = panel->factory->instances;
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(units.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(units[i]->gameObject().activeInHierarchy());
        if (rows[i].TrackKey == "kill_boss") {
            EXPECT_EQ(units[i]->text_acLabel->text(), "[II] " + rows[i].Title);
            EXPECT_EQ(units[i]->text_progress->text(), "3/5");
        }
    }

    engine::ScrollView* list = panel->scrollView;
    const engine::Rect viewport =
        list->gameObject().GetComponent<engine::RectTransform>()->layoutRect();
    // With nothing to scroll, the offset and its maximum would both be 0 and the checks below
    // would prove nothing.
    ASSERT_GT(list->MaxOffset(), 0) << "the list is longer than the screen";
    const auto wheel = [&](float notches) {
        // The event carries the viewport's centre, so the pointer is over the list when it turns.
        engine::Input::Inject(
            {engine::InputEventType::Wheel, engine::Key::Unknown, viewport.center(), notches});
        game.harness.Step();
    };
    // Far more notches than the list is long, so the offset must stop at its maximum.
    wheel(-1000);
    EXPECT_FLOAT_EQ(list->offset(), list->MaxOffset());
    const engine::Rect last =
        units.back()->gameObject().GetComponent<engine::RectTransform>()->layoutRect();
    // y grows downwards: the last row's lower edge plus the padding meets the viewport's lower
    // edge, leaving no empty space beyond.
    EXPECT_NEAR(last.yMax() + panel->listPadding, viewport.yMax(), 0.01);
    wheel(1000);
    EXPECT_FLOAT_EQ(list->offset(), 0);
    const engine::Rect first =
        units.front()->gameObject().GetComponent<engine::RectTransform>()->layoutRect();
    // The same at the top, where the padding lies above the first row.
    EXPECT_NEAR(first.y - panel->listPadding, viewport.y, 0.01);
}

}  // namespace
}  // namespace lanesmith

// The forge in the real main scene, driven by clicks at the places a player (or the loop
// bot) taps: the navigation tab, the forge button, the result popup's button.
#include <gtest/gtest.h>

#include "MainSceneGame.h"
#include "forge/AlchemyAnimation.h"
#include "forge/PanelAlchemy.h"
#include "forge/PopupAlchemyResult.h"
#include "platform/engine/Random.h"
#include "platform/gui/Button.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/Text.h"
#include "screens/PanelMainMenu.h"
#include "screens/PopupTutorial.h"

namespace lanesmith {
namespace {

using engine::Vector2;
using testing::Game;
using testing::TempDir;

using testing::kNavForge;
using testing::kNavHome;

// The layout positions the loop bot relies on (README "The forge").
constexpr Vector2 kForgeButton{360, 956};
constexpr Vector2 kResultOk{360, 948};

struct ForgeGame : Game {
    explicit ForgeGame(const std::filesystem::path& dir) : Game(dir) {}
    void OpenForge() {
        Click(kNavForge);
        harness.AdvanceSeconds(1);  // the slide
    }
    PanelAlchemy* Forge() { return UISystem::GetPanel<PanelAlchemy>(); }
    PopupAlchemyResult* Result() { return UISystem::GetPopup<PopupAlchemyResult>(); }
    bool Animating() { return Forge()->alchemyAnimation->gameObject().activeInHierarchy(); }
};

bool Contains(const engine::Object& object, Vector2 point) {
    return engine::GuiLayout::RectOf(object).Contains(point);
}

TEST(ForgeScene, TheBotsPositionsHitTheForgeControls) {
    TempDir dir;
    ForgeGame game(dir.path());
    game.Stats().Wallet().SetGold(100);
    game.OpenForge();
    ASSERT_EQ(UISystem::CurrentPanel(), game.Forge());
    EXPECT_TRUE(Contains(*game.Forge()->obj_button_enhance, kForgeButton));
    EXPECT_TRUE(Contains(*game.Forge()->obj_button_upgrade, kForgeButton));
    EXPECT_TRUE(Contains(game.Result()->btn_close->gameObject(), kResultOk));
}

TEST(ForgeScene, APressPaysInTheHeaderAndTheCompletionRaisesItsDamage) {
    TempDir dir;
    ForgeGame game(dir.path());
    game.Stats().Wallet().SetGold(100);
    game.OpenForge();
    EXPECT_EQ(game.Forge()->text_gold->text(), "60");
    EXPECT_TRUE(game.Forge()->btn_enhance->interactable());
    EXPECT_EQ(game.Header()->text_damage->text(), "10");

    engine::Random::Script({0});
    game.Click(kForgeButton);
    EXPECT_EQ(game.Header()->text_gold->text(), "40") << "the gold drops at the press";
    EXPECT_EQ(game.Header()->text_damage->text(), "10");
    EXPECT_TRUE(game.Animating());

    ASSERT_TRUE(game.harness.StepUntil([&] { return game.Result()->isOpened(); }, 600));
    EXPECT_EQ(game.Header()->text_damage->text(), "11") << "the damage follows the new weapon";
    EXPECT_EQ(game.Forge()->text_weaponName->text(), "Rusty Blade +1");
    EXPECT_FALSE(game.Forge()->btn_enhance->interactable()) << "40 gold cannot pay 120";

    game.harness.AdvanceSeconds(0.6);  // the result ignores taps as it appears
    game.Click(kResultOk);
    EXPECT_FALSE(game.Result()->isOpened());
    auto* tutorial = UISystem::GetPopup<PopupTutorial>();
    EXPECT_TRUE(tutorial->isOpened()) << "the shop's tutorial after the first result";
    EXPECT_TRUE(game.Stats().Tutorial().DidShowTutorial("intro_shop"));
}

// Taps on consecutive frames where the forge button is: the first pays, the second skips,
// the rest land on the result as it appears (its Ok lies over the forge button).
TEST(ForgeScene, QuickTapsPayForOneAttemptAndLeaveItsResultOpen) {
    TempDir dir;
    ForgeGame game(dir.path());
    game.Stats().Wallet().SetGold(1000);
    game.Stats().Tutorial().AddShowedTutorial("intro_shop");  // nothing else opens on close
    game.OpenForge();
    engine::Random::Script({0, 0});
    for (int tap = 0; tap < 6; ++tap) game.Click(kForgeButton);
    EXPECT_EQ(game.Stats().Wallet().Gold(), 940) << "one attempt paid";
    EXPECT_EQ(game.Stats().Progress().WeaponEnhance(), 1);
    EXPECT_TRUE(game.Result()->isOpened()) << "the player sees what was paid for";

    game.harness.AdvanceSeconds(0.6);
    game.Click(kResultOk);
    EXPECT_FALSE(game.Result()->isOpened()) << "a deliberate tap closes it";
}

// One spot tapped every other frame for two seconds: the taps skip the forging, wait out
// the result's own delay, close it with its Ok and then land on the forge button beneath.
// They pay for one attempt only; a tap after a rest forges again.
TEST(ForgeScene, ABurstOfTapsAtOneSpotPaysForOneAttempt) {
    TempDir dir;
    ForgeGame game(dir.path());
    game.Stats().Wallet().SetGold(1000);
    game.Stats().Tutorial().AddShowedTutorial("intro_shop");
    game.OpenForge();
    engine::Random::Script({0, 0});
    for (int tap = 0; tap < 60; ++tap) {
        game.Click(kForgeButton);
        game.harness.Step();
    }
    EXPECT_FALSE(game.Result()->isOpened()) << "the burst closed the result";
    EXPECT_FALSE(game.Animating());
    EXPECT_EQ(game.Stats().Wallet().Gold(), 940) << "one attempt paid";
    EXPECT_EQ(game.Stats().Progress().WeaponEnhance(), 1);

    game.harness.AdvanceSeconds(game.Forge()->rearmDelay + 0.05);
    engine::Random::Script({0});
    game.Click(kForgeButton);
    EXPECT_EQ(game.Stats().Wallet().Gold(), 820) << "a tap after a rest forges";
}

// The navigation bar takes no tap while the forging plays: the tap skips it, and the result
// opens over the forge, not over the next panel. Leaving after it works as ever.
TEST(ForgeScene, ATapOnTheNavigationBarMidForgeOnlySkipsIt) {
    TempDir dir;
    ForgeGame game(dir.path());
    game.Stats().Wallet().SetGold(100);
    game.OpenForge();
    engine::Random::Script({0});
    game.Click(kForgeButton);
    game.harness.AdvanceSeconds(0.6);
    ASSERT_TRUE(game.Animating());
    game.Click(kNavHome);
    game.harness.AdvanceSeconds(1);
    EXPECT_EQ(UISystem::CurrentPanel(), game.Forge());
    EXPECT_FALSE(game.Forge()->HasPendingAttempt());
    EXPECT_EQ(game.Stats().Progress().WeaponEnhance(), 1);
    EXPECT_EQ(game.Stats().Wallet().Gold(), 40);
    EXPECT_TRUE(game.Result()->isOpened());

    game.Click(kResultOk);
    if (auto* tutorial = UISystem::GetPopup<PopupTutorial>(); tutorial->isOpened())
        tutorial->Close();
    game.Click(kNavHome);
    game.harness.AdvanceSeconds(1);
    EXPECT_EQ(UISystem::CurrentPanel(), UISystem::GetPanel<PanelMainMenu>());
}

TEST(ForgeScene, AButtonThatCannotBePaidLooksGreyed) {
    TempDir dir;
    ForgeGame game(dir.path());
    game.OpenForge();  // no gold
    PanelAlchemy* forge = game.Forge();
    ASSERT_NE(forge->obj_enhance_greyed, nullptr);
    EXPECT_TRUE(forge->obj_enhance_greyed->activeInHierarchy());
    game.Stats().Wallet().SetGold(100);
    forge->RefreshInfo();
    EXPECT_FALSE(forge->obj_enhance_greyed->activeInHierarchy());
}

}  // namespace
}  // namespace lanesmith

#pragma once
// Authored objects of the sound and user-interface systems and of the main scene's screens.
// Their tuning is read from assets/tuning.json (a missing key stops start-up naming it).
//
// Adding a screen to the main scene: write a builder `void BuildPopupX(engine::Object*
// popupRoot, const engine::Config& tuning)` that creates the popup's object (with its
// Popup component) under the root, and list it in kPopupBuilders in MainSceneUI.cpp; the
// popup system registers it at scene start. Panels go in kPanelBuilders the same way.
namespace lanesmith {

namespace engine {
class Config;
class Object;
}  // namespace engine

class PanelAlchemy;

// System templates of the start-up scene's generator.
engine::Object* MakeUISystem(engine::Object* parent);
engine::Object* MakeSoundSystem(engine::Object* parent);

// The main scene's panel root (panels and the header), popup root (every popup) and the
// popup system's invoker, under `scene`.
void BuildMainSceneUI(engine::Object* scene);

// One screen under `root`.
using ScreenBuilder = void (*)(engine::Object* root, const engine::Config& tuning);

// Panels (MainScenePanels.cpp).
void BuildPanelIntro(engine::Object* panelRoot, const engine::Config& tuning);
void BuildPanelMainMenu(engine::Object* panelRoot, const engine::Config& tuning);
void BuildPanelAlchemy(engine::Object* panelRoot, const engine::Config& tuning);
// The forge's content and animation on its panel (MainSceneForge.cpp).
void BuildForge(PanelAlchemy* forge, const engine::Config& tuning);
void BuildPanelAchievement(engine::Object* panelRoot, const engine::Config& tuning);
void BuildPanelShop(engine::Object* panelRoot, const engine::Config& tuning);
// The shared header with the navigation bar (MainSceneHeader.cpp).
void BuildHeader(engine::Object* panelRoot, const engine::Config& tuning);

// Popups (MainScenePopups.cpp).
void BuildPopupAlchemyResult(engine::Object* popupRoot, const engine::Config& tuning);
void BuildPopupDialog(engine::Object* popupRoot, const engine::Config& tuning);
void BuildPopupSettings(engine::Object* popupRoot, const engine::Config& tuning);
void BuildPopupTutorial(engine::Object* popupRoot, const engine::Config& tuning);
// The level choice, whose start action starts a run through the curtain.
void BuildPopupChooseLevel(engine::Object* popupRoot, const engine::Config& tuning);
void BuildPopupLoading(engine::Object* popupRoot, const engine::Config& tuning);
// The leaderboards (MainSceneLeaderboard.cpp): the popup, the sign-in popup, and the
// service object with its settings, wired to show the sign-in popup.
void BuildPopupLeaderboard(engine::Object* popupRoot, const engine::Config& tuning);
void BuildPopupSignIn(engine::Object* popupRoot, const engine::Config& tuning);
void BuildGameLeaderboard(engine::Object* scene);

// The balance-table download under `ui`, wired to the main menu and the settings popup
// (MainSceneFetchData.cpp).
void BuildFetchData(engine::Object* ui, engine::Object* panelRoot, engine::Object* popupRoot);

}  // namespace lanesmith

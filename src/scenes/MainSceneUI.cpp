#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/gui/EventSystem.h"
#include "scenes/GameplayTemplates.h"
#include "scenes/UIBuild.h"
#include "scenes/UITemplates.h"
#include "screens/PopupLoading.h"
#include "screens/SaveProblemNotice.h"
#include "ui/UIInvoker.h"
#include "ui/UISystem.h"

namespace lanesmith {

using engine::Object;

namespace {

// Sibling order under the panel root is registration order; the header comes last so that
// it draws over every panel.
constexpr ScreenBuilder kPanelBuilders[] = {
    BuildPanelIntro,       BuildPanelMainMenu, BuildPanelAlchemy,
    BuildPanelAchievement, BuildPanelShop,     BuildHeader,
};

// New popups go before PopupLoading: the curtain is last so that it starts above them.
constexpr ScreenBuilder kPopupBuilders[] = {
    BuildPopupGameplay, BuildPopupGameResult, BuildPopupChooseLevel, BuildPopupAlchemyResult,
    BuildPopupDialog,   BuildPopupSettings,   BuildPopupTutorial,    BuildPopupLeaderboard,
    BuildPopupSignIn,   BuildPopupLoading,
};

}  // namespace

void BuildMainSceneUI(Object* scene) {
    const engine::Config tuning = engine::Resources::LoadConfig("tuning");
    const engine::Config sounds = tuning.Child("UISounds");
    uibuild::ConfigureClickSound(sounds.String("click"), sounds.Float("clickVolume"));

    Object* ui = Object::Create("UI", scene);
    if (!engine::EventSystem::current())
        Object::Create("EventSystem", ui)->AddComponent<engine::EventSystem>();
    // Created before the screens, so it starts (and hides them) before any of them starts.
    auto* invoker = Object::Create("UIInvoker", ui)->AddComponent<UIInvoker>();

    Object* panelRoot = uibuild::Fill(ui, "PanelRoot");
    for (ScreenBuilder build : kPanelBuilders) build(panelRoot, tuning);
    Object* popupRoot = uibuild::Fill(ui, "PopupRoot");
    for (ScreenBuilder build : kPopupBuilders) build(popupRoot, tuning);
    BuildFetchData(ui, panelRoot, popupRoot);

    invoker->panelRoot = panelRoot;
    invoker->popupRoot = popupRoot;
    Object::Create("SaveProblemNotice", ui)->AddComponent<SaveProblemNotice>();
}

}  // namespace lanesmith

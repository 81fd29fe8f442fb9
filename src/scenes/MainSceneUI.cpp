#include <filesystem>
#include <string>

#include "frame/GameSystem.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/gui/EventSystem.h"
#include "scenes/GameplayTemplates.h"
#include "scenes/UIBuild.h"
#include "scenes/UITemplates.h"
#include "screens/PopupLoading.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"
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

// Tells the player, once the menus are up, that the old save could not be read, and on
// request where it was kept (the game has started from a new record; the copy is never
// overwritten).
class UnreadableSaveNotice : public engine::Component {
protected:
    void Start() override {
        Managers* managers = GameSystem::Manager();
        if (!managers || !managers->saveWasUnreadable()) return;
        PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>();
        if (!dialog) return;
        // Folder and file on lines of their own: a path has no spaces to wrap at.
        const std::filesystem::path& copy = managers->unreadableSaveCopy();
        const std::string where = copy.parent_path().string() + "/\n" + copy.filename().string();
        dialog->ShowOptionDialog()
            ->SetTitle("Save Problem")
            ->SetContent(
                "Your old save <color=#C0392B>could not be read</color>, so a new game "
                "has started.\nNothing was deleted: the old save was kept.")
            ->SetConfirmText("Ok")
            ->SetCancelText("Where?")
            ->SetConfirmCallback(nullptr)
            ->SetCancelCallback([where] {
                UISystem::ShowPopup<PopupDialog>()
                    ->ShowConfirmationDialog()
                    ->SetTitle("Old Save")
                    ->SetContent("It is kept, untouched, in\n<color=#1F6FB2>" + where + "</color>")
                    ->SetConfirmText("Ok");
            });
        // The curtain that reveals the menus stays above the message until it has faded.
        if (PopupLoading* loading = UISystem::GetPopup<PopupLoading>())
            loading->gameObject().SetAsLastSibling();
    }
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
    Object::Create("UnreadableSaveNotice", ui)->AddComponent<UnreadableSaveNotice>();
}

}  // namespace lanesmith

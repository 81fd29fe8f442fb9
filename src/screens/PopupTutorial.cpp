#include "screens/PopupTutorial.h"

#include <algorithm>

#include "frame/ExtensionClass.h"
#include "frame/GameSystem.h"
#include "platform/engine/Object.h"
#include "player/UserManager.h"
#include "screens/PopupLoading.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

UserTutorial* Record() {
    Managers* managers = GameSystem::Manager();
    UserManager* users = managers ? managers->Get<UserManager>() : nullptr;
    return users ? &users->Stats().Tutorial() : nullptr;
}

void LoadingToTop() {
    if (PopupLoading* loading = UISystem::GetPopup<PopupLoading>())
        loading->gameObject().SetAsLastSibling();
}

}  // namespace

bool PopupTutorial::ShowTutorial(std::string_view key) {
    bool found = false;
    for (const PopupUnit& unit : tutorials) {
        const bool match = unit.id == key;
        SetActiveSelf(unit.obj, match);
        found = found || match;
    }
    return found;
}

void PopupTutorial::CloseTutorial() {
    LoadingToTop();
    UISystem::ClosePopup(this);
}

void PopupTutorial::ShowOnTop() {
    gameObject().SetAsLastSibling();
    Show();
}

bool PopupTutorial::CheckShowTutorial(std::string_view key) {
    UserTutorial* record = Record();
    if (!record || record->DidShowTutorial(key) || !ShowTutorial(key)) {
        CloseTutorial();
        return false;
    }
    record->AddShowedTutorial(key);
    ShowOnTop();
    LoadingToTop();
    return true;
}

void PopupTutorial::ShowTutorialAbsolutely(std::string_view key) {
    if (!ShowTutorial(key)) {
        CloseTutorial();
        return;
    }
    ShowOnTop();
    LoadingToTop();
}

int PopupTutorial::ShownPage() const {
    for (std::size_t i = 0; i < tutorials.size(); ++i)
        if (tutorials[i].obj && tutorials[i].obj->activeSelf()) return static_cast<int>(i);
    return -1;
}

void PopupTutorial::BrowsePage(int step) {
    const int count = static_cast<int>(tutorials.size());
    if (count == 0) return;
    const int shown = std::max(ShownPage(), 0);
    const int next = ((shown + step) % count + count) % count;
    ShowTutorial(tutorials[static_cast<std::size_t>(next)].id);
}

}  // namespace lanesmith

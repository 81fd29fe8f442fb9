/*
 * Shows one tutorial page at a time and decides whether it may appear. CheckShowTutorial consults
 * and updates the player record, while ShowTutorialAbsolutely and BrowsePage ignore it. All three
 * select the page through ShowTutorial. No page index is stored: ShownPage derives it from which
 * page object is active.
 */
#include "screens/PopupTutorial.h"

#include <algorithm>

#include "frame/ExtensionClass.h"
#include "frame/GameSystem.h"
#include "platform/engine/Object.h"
#include "platform/gui/Button.h"
#include "player/UserManager.h"
#include "screens/PopupLoading.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

UserTutorial* Record() {
    UserManager* users = UserManager::Find();
    return users ? &users->Stats().Tutorial() : nullptr;
}

void LoadingToTop() {
    if (PopupLoading* loading = UISystem::GetPopup<PopupLoading>())
        loading->gameObject().SetAsLastSibling();
}

}  // namespace

// With no match every page ends up hidden, so the two entry points close the popup when this
// returns false.
bool PopupTutorial::ShowTutorial(std::string_view key, bool browsable) {
    bool found = false;
    for (const PopupUnit& unit : tutorials) {
        const bool match = unit.id == key;
        SetActiveSelf(unit.obj, match);
        SetActiveSelf(unit.pageNumber, browsable);
        found = found || match;
    }
    // Read after the loop, because it depends on the active states just set there.
    const int shown = ShownPage();
    const int last = static_cast<int>(tutorials.size()) - 1;
    for (engine::Button* arrow : {button_previous, button_next})
        if (arrow) SetActiveSelf(&arrow->gameObject(), browsable);
    // With three pages, page 0 enables only next and page 2 only previous; -1 disables both.
    if (button_previous) button_previous->SetInteractable(shown > 0);
    if (button_next) button_next->SetInteractable(shown >= 0 && shown < last);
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
    // The order matters: ShowTutorial runs only for a key not yet recorded, and a key without a
    // page is never recorded.
    if (!record || record->DidShowTutorial(key) || !ShowTutorial(key, false)) {
        CloseTutorial();
        return false;
    }
    record->AddShowedTutorial(key);
    // Once per player: saved now, so that quitting right after does not show it again.
    if (Managers* managers = GameSystem::Manager()) managers->SaveDataToLocal();
    ShowOnTop();
    // Must follow ShowOnTop, which has just made this popup the last sibling, above the curtain.
    LoadingToTop();
    return true;
}

void PopupTutorial::ShowTutorialAbsolutely(std::string_view key) {
    if (!ShowTutorial(key, true)) {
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
    // No visible page counts as page 0, so a step of 1 then leads to page 1.
    const int shown = std::max(ShownPage(), 0);
    // With four pages, a step of 1 from page 3 gives 4, is held at 3, and nothing changes.
    const int next = std::clamp(shown + step, 0, count - 1);
    if (next == shown) return;
    ShowTutorial(tutorials[static_cast<std::size_t>(next)].id, true);
}

}  // namespace lanesmith

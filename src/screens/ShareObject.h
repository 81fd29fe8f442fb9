#pragma once
// The game's header: weapon damage, gold, the bonus badge, the settings button and the
// navigation bar. It follows the live player record: the texts change with the record's
// events, and after a start-over replaces the record it listens to the new one (the old
// subscriptions are released, so nothing is left hearing a retired record).
//
// Which panel each navigation mode opens is wired by the scene (the panels live in folders
// above this one):
//   header->Route<PanelMainMenu>(NavigateMode::Home);
#include <array>
#include <functional>
#include <vector>

#include "frame/OnAction.h"
#include "screens/NavigateMode.h"
#include "ui/SharedUI.h"
#include "ui/UISystem.h"

namespace lanesmith {

namespace engine {
class Text;
}
class ShareObject_ButtonNavigate;
class ShareObject_UserBuff;

class ShareObject : public SharedUI {
public:
    engine::Text* text_damage = nullptr;
    engine::Text* text_gold = nullptr;
    std::vector<ShareObject_ButtonNavigate*> shareObjects;  // authored; the first starts selected
    ShareObject_ButtonNavigate* current = nullptr;
    ShareObject_UserBuff* buffUI = nullptr;  // authored

    ShareObject_UserBuff* BuffUI() const { return buffUI; }

    // The scene's header: the shared UI when it is one, else null.
    static ShareObject* Current();
    // The header's bonus badge; null without a header or a badge.
    static ShareObject_UserBuff* CurrentBadge();

    // Once, at scene start: selects the first button (opening nothing), listens to the
    // record and fills both texts.
    void OnInit() override;
    // Selects `obj` and opens its panel; nothing for null or the button already selected.
    void Select(ShareObject_ButtonNavigate* obj);
    // The settings button: shows PopupSettings.
    void OpenSettings();

    template <class T>
    void Route(NavigateMode mode) {
        routes_[static_cast<std::size_t>(mode)] = [] { UISystem::OpenPanel<T>(); };
    }

    void OnGoldChanged(double gold);
    void OnWeaponChanged();

protected:
    void OnDestroy() override;

private:
    void SubscribeRecord();

    std::array<std::function<void()>, 4> routes_;
    ScopedSubscription goldChanged_, weaponChanged_, statsReplaced_;
};

}  // namespace lanesmith

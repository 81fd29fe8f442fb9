// What the browser tests read of the game on the web page: whether it takes input, the
// open popups, the lanes of the swords a run shows next, the gold and the taps on record,
// the boards' heading, the achievements list's scroll and the focused field's text. The
// page hands it to a test only when its address asks for it (?testhook, see phone.js); it
// reads and changes nothing. The web bench reads the heap's peak from here too.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <malloc.h>

#include <string>

#include "frame/GameSystem.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/ScrollView.h"
#include "platform/gui/Text.h"
#include "platform/gui/TextField.h"
#include "platform/net/Json.h"
#include "play/Block.h"
#include "play/BlockController.h"
#include "play/GameplayController.h"
#include "player/TrackingKeys.h"
#include "player/UserManager.h"
#include "screens/PanelAchievement.h"
#include "screens/PopupLeaderboard.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

using engine::Json;

std::string Number(double value) {
    return Json::Number(value).value_or("null");
}

std::string OpenPopups() {
    std::string list;
    if (UISystem* system = UISystem::Instance())
        for (const Popup* popup : system->popups)
            if (popup->isOpened() && popup->gameObject().activeInHierarchy())
                list += (list.empty() ? "" : ",") + Json::Quote(popup->gameObject().name());
    return "[" + list + "]";
}

// While a run is on: the lanes of the swords of the next two pairs, bottom first (none
// unless it takes taps), its taps on swords and on hazards.
std::string Run() {
    GameplayController* run = GameplayController::Instance();
    if (!run || !run->gameObject().activeInHierarchy() || !run->blockController)
        return "\"swords\":[]";
    const BlockController& blocks = *run->blockController;
    std::string list;
    if (run->GameState() == GameplayState::Normal)
        for (std::size_t i = 0; i < 2 && i < blocks.BlockLefts().size(); ++i)
            list +=
                std::string(i ? "," : "") +
                (blocks.BlockLefts()[i]->State() == BlockState::Sword ? "\"left\"" : "\"right\"");
    return "\"swords\":[" + list + "],\"runTaps\":" + Number(blocks.TotalHit()) +
           ",\"hazards\":" + Number(blocks.TrapHit() + blocks.PoisonHit());
}

}  // namespace
}  // namespace lanesmith

extern "C" EMSCRIPTEN_KEEPALIVE const char* lanesmith_test_state() {
    using namespace lanesmith;
    static std::string state;
    const bool input = engine::EventSystem::IsInputEnabled() && UISystem::IsUIInteractive();
    state = "{\"input\":" + std::string(input ? "true" : "false") + ",\"popups\":" + OpenPopups() +
            "," + Run();
    if (GameSystem::Manager()) {
        const UserStats& stats = UserManager::Find()->Stats();
        state += ",\"gold\":" + Number(stats.Wallet().Gold()) +
                 ",\"taps\":" + Number(stats.Tracking().GetValue(TrackingKeys::BlockTotalHit));
    }
    if (auto* board = UISystem::GetPopup<PopupLeaderboard>(); board && board->text_header)
        state += ",\"board\":" + Json::Quote(board->text_header->text());
    if (auto* list = UISystem::GetPanel<PanelAchievement>(); list && list->scrollView)
        state += ",\"achievementsOffset\":" + Number(list->scrollView->offset());
    if (const engine::TextField* field = engine::TextField::focused())
        state += ",\"field\":" + Json::Quote(field->text());
    return (state += "}").c_str();
}

// The most the allocator ever took from the WebAssembly memory, in bytes: the heap's real
// peak, where the memory's own size only shows its floor and its growth steps.
extern "C" EMSCRIPTEN_KEEPALIVE double lanesmith_heap_peak() {
    return static_cast<double>(mallinfo().usmblks);
}
#endif

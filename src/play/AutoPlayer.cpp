/*
 * Plays the game by reading the open screens and queueing clicks and keys. Each frame Update asks
 * one handler after another; a handler returns true when its screen is up, which ends the frame
 * even if nothing was pressed, so the order of the calls decides which screen is served. The
 * handlers share idle_, the time since the last action or change of screen, and Looked and Ready
 * hold a press back until that pause has passed. ReportRun and the handlers add to totals_, from
 * which the summary and the rows are built. Spawn must come before the first Update, as it loads
 * the tuning.
 */
#include "play/AutoPlayer.h"

#include <cmath>
#include <cstdio>

#include "data/Datas.h"
#include "data/InvariantNumber.h"
#include "data/WeaponDataDictionary.h"
#include "forge/PanelAlchemy.h"
#include "forge/PopupAlchemyResult.h"
#include "platform/engine/Config.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/gui/Button.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/Text.h"
#include "platform/sdk/SimulatedAds.h"
#include "play/Block.h"
#include "play/BlockController.h"
#include "play/CombatController.h"
#include "play/GameplayController.h"
#include "play/PopupGameResult.h"
#include "play/PopupGameplay.h"
#include "player/TrackingKeys.h"
#include "player/UserManager.h"
#include "screens/PanelMainMenu.h"
#include "screens/PanelShop.h"
#include "screens/PanelShop_OfferUnit.h"
#include "screens/PopupChooseLevel.h"
#include "screens/PopupTutorial.h"
#include "screens/ShareObject.h"
#include "screens/ShareObject_ButtonNavigate.h"
#include "services/ThirdPartySystem.h"
#include "services/VideoAds.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"
#include "ui/UISystem.h"

namespace lanesmith {

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;
using engine::Object;
using engine::ShowingAd;
using engine::SimulatedAds;

namespace {

// The first shown, interactable button in `root`'s subtree whose object is called `name`
// (any name when empty).
engine::Button* FindButton(const Object& root, std::string_view name) {
    // The search goes depth first, a parent before its children. An inactive object ends its whole
    // branch, while an object with the right name but no usable button does not: its children are
    // still searched.
    if (!root.activeInHierarchy()) return nullptr;
    if (name.empty() || root.name() == name)
        if (auto* button = root.GetComponent<engine::Button>(); button && button->interactable())
            return button;
    for (const Object* child : root.children())
        if (engine::Button* found = FindButton(*child, name)) return found;
    return nullptr;
}

// Null counts as not shown, so callers can pass optional objects unchecked.
bool Shown(const Object* object) {
    return object && object->activeInHierarchy();
}

// The manager is dereferenced at once, so a UserManager has to exist before any handler or report
// asks for the stats.
UserStats& Stats() {
    return UserManager::Find()->Stats();
}

std::string Number(double value) {
    return InvariantNumber::FormatGeneral(value);
}

// Grade 1 with enhance 2 gives "1+2".
std::string Weapon(int grade, int enhance) {
    return std::to_string(grade) + "+" + std::to_string(enhance);
}

}  // namespace

// The order matters little except that ApplyTuning can throw, in which case no pointer is returned
// and the object has already been created. startTime_ is taken last and is the zero point of
// game_time and game_seconds.
AutoPlayer* AutoPlayer::Spawn(int runs, std::uint64_t seed) {
    engine::Object* object = engine::Object::Create("__AUTOPLAYER__");
    object->DontDestroyOnLoad();
    auto* bot = object->AddComponent<AutoPlayer>();
    bot->ApplyTuning(engine::Resources::LoadConfig("tuning").Child("AutoPlayer"));
    bot->runs = runs;
    bot->Seed(seed);
    bot->startTime_ = engine::Time::unscaledTime();
    return bot;
}

// The fields are assigned before the check, so a refused section leaves its values in place. The
// rate must be above zero because HandleRun divides by it to get the pause between taps.
void AutoPlayer::ApplyTuning(const engine::Config& section) {
    tapsPerSecond = section.Float("tapsPerSecond");
    tapJitter = section.Float("tapJitter");
    missChance = section.Float("missChance");
    keyShare = section.Float("keyShare");
    pauseSeconds = section.Float("pauseSeconds");
    cureShare = section.Float("cureShare");
    if (tapsPerSecond <= 0)
        throw engine::ConfigError(section.path() + ".tapsPerSecond must be positive");
}

// Uses only the figures passed in. The reason has two spellings: a run that was not poisoned is
// written as TimeOut, whatever else ended it.
std::string AutoPlayer::RunLine(const RunFigures& r) {
    return "run " + std::to_string(r.run) + ": reason=" + (r.poisoned ? "Poisoned" : "TimeOut") +
           " start_level=" + std::to_string(r.startLevel) +
           " map_level=" + std::to_string(r.mapLevel) +
           " best_combo=" + std::to_string(r.bestCombo) + " gold=" + Number(r.gold) +
           " kills=" + std::to_string(r.kills) +
           " weapon=" + Weapon(r.weaponGrade, r.weaponEnhance) + " wallet=" + Number(r.wallet) +
           " best_map=" + std::to_string(r.bestMap);
}

// Both times are cut to whole seconds, so 2412.9 prints as 2412. game_time counts from the bot's
// start, while play_time is the tracked total as it stands, with nothing subtracted for play
// before the bot began.
std::string AutoPlayer::SummaryLine() const {
    const UserStats& stats = Stats();
    return "summary: runs=" + std::to_string(totals_.runs) +
           " game_time=" + Number(std::floor(engine::Time::unscaledTime() - startTime_)) +
           "s play_time=" +
           Number(std::floor(stats.Tracking().GetValue(TrackingKeys::TimeTotalPlayed))) +
           "s weapon=" + Weapon(stats.Progress().WeaponGrade(), stats.Progress().WeaponEnhance()) +
           " gold_earned=" + Number(totals_.goldEarned) +
           " videos=" + std::to_string(totals_.videos) +
           " poisons_cured=" + std::to_string(totals_.poisonsCured);
}

// The 18 names stand in the order in which CsvRow writes its values; a column added here needs its
// value at the same place there.
std::string AutoPlayer::CsvHeader() {
    return "run,reason,start_level,map_level,best_combo,gold,kills,weapon_grade,weapon_enhance,"
           "wallet,best_map,play_seconds,game_seconds,gold_earned,gold_spent,forge_attempts,"
           "videos,poisons_cured";
}

// The first 13 values come from the run's figures, the last five from totals_, so those are
// running sums up to the moment of the call. Seconds are rounded to one decimal: 12.34 becomes
// 123.4, then 123, then 12.3.
std::string AutoPlayer::CsvRow(const RunFigures& r) const {
    return std::to_string(r.run) + "," + (r.poisoned ? "Poisoned" : "TimeOut") + "," +
           std::to_string(r.startLevel) + "," + std::to_string(r.mapLevel) + "," +
           std::to_string(r.bestCombo) + "," + Number(r.gold) + "," + std::to_string(r.kills) +
           "," + std::to_string(r.weaponGrade) + "," + std::to_string(r.weaponEnhance) + "," +
           Number(r.wallet) + "," + std::to_string(r.bestMap) + "," +
           Number(std::round(r.playSeconds * 10) / 10) + "," +
           Number(std::round(r.gameSeconds * 10) / 10) + "," + Number(totals_.goldEarned) + "," +
           Number(totals_.goldSpent) + "," + std::to_string(totals_.forgeAttempts) + "," +
           std::to_string(totals_.videos) + "," + std::to_string(totals_.poisonsCured);
}

// Returns a number from 0 up to but not including 1, so a test against a chance of 0 never passes
// and one against 1 always does. The state must not be zero, since shifts and xors would keep it
// zero; Seed replaces a zero seed.
double AutoPlayer::NextUnit() {
    // xorshift64*: enough for a bot's whims.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // Dropping 11 of 64 bits leaves 53, as many as a double holds exactly, and the divisor is 2 to
    // the power 53. The largest result therefore stays just below 1.
    return static_cast<double>((rng_ * 0x2545F4914F6CDD1Dull) >> 11) / 9007199254740992.0;
}

// Press and release carry the same point, so they form a click and not a drag. Resetting idle_
// here makes the next press on any screen wait out a full pause without each handler seeing to it.
void AutoPlayer::Click(const Object& object) {
    const engine::Rect rect = engine::GuiLayout::RectOf(object);
    const engine::Vector2 at = rect.center();
    engine::Input::Inject({InputEventType::PointerDown, Key::Unknown, at});
    engine::Input::Inject({InputEventType::PointerUp, Key::Unknown, at});
    idle_ = 0;
}

// The screen is compared by address and never dereferenced. With a pause of 0.6, the first call
// for a new screen restarts idle_ and returns false; calls return true once 0.6 seconds have built
// up, and go on doing so until a click or another screen restarts the count.
bool AutoPlayer::Looked(const void* screen) {
    if (lastScreen_ != screen) {
        lastScreen_ = screen;
        idle_ = 0;
    }
    return Ready(pauseSeconds);
}

void AutoPlayer::Update(float /*dt*/) {
    if (finished_) return;
    // Real time, so the bot keeps its pace while an ad freezes the game.
    idle_ += engine::Time::unscaledDeltaTime();
    // Ads come before the input check, so an ad can be closed even while the game's own input is
    // switched off.
    if (HandleAds()) return;
    if (!engine::EventSystem::IsInputEnabled()) {
        idle_ = 0;  // a curtain or a count-up: look again once it is over
        return;
    }
    // The dialog draws over the tutorial page: when both are up (a save problem told at the
    // first start), the dialog is the one a tap reaches.
    if (HandleDialog() || HandleTutorial() || HandleForgeResult() || HandleChooseLevel() ||
        HandleResult() || HandleRun())
        return;
    HandlePanels();
}

// Returns true for as long as an ad is showing, closable or not, so no handler presses anything
// beneath it. The restart of idle_ on closing gives the screen below a fresh pause.
bool AutoPlayer::HandleAds() {
    const ShowingAd showing = SimulatedAds::Showing();
    if (showing == ShowingAd::None) return false;
    if (SimulatedAds::CanClose() && Ready(pauseSeconds)) {
        // A video closed after its countdown has been watched to its end.
        if (showing != ShowingAd::Interstitial) ++totals_.videos;
        SimulatedAds::PressClose();
        idle_ = 0;
    }
    return true;
}

bool AutoPlayer::HandleTutorial() {
    auto* tutorial = UISystem::GetPopup<PopupTutorial>();
    if (!tutorial || !tutorial->isOpened()) return false;
    if (!Looked(tutorial)) return true;
    engine::Button* button = FindButton(tutorial->gameObject(), "GotIt");
    // A page without a usable "GotIt" is answered with the first usable button found on it.
    if (!button) button = FindButton(tutorial->gameObject(), "");
    if (button) Click(button->gameObject());
    return true;
}

// Picks a button by the dialog's title text, so these strings must match the titles on screen
// exactly. A missing or unlisted title falls through to "ButtonConfirm".
bool AutoPlayer::HandleDialog() {
    auto* dialog = UISystem::GetPopup<PopupDialog>();
    if (!dialog || !dialog->isOpened()) return false;
    // The dialog has two views; the one shown supplies both the title and the subtree searched for
    // the button.
    const bool options = Shown(&dialog->options->gameObject());
    const engine::Text* titleText =
        options ? dialog->options->text_title : dialog->confirm->text_title;
    const std::string title = titleText ? titleText->text() : std::string();
    if (!Looked(dialog)) return true;
    const char* choice = "ButtonConfirm";
    if (title == "Rate our game!") {
        choice = "ButtonCancel";  // no browser from a bot
    } else if (title == "Poison Recovery") {
        // cureThisRest_ was drawn in HandleMenu when the rest began, so the answer here agrees
        // with the reason the locked button was pressed.
        if (!cureThisRest_) choice = "ButtonCancel";
    } else if (title == "Success") {
        // Counted only after Looked has passed, so the frames spent waiting on the dialog add
        // nothing.
        ++totals_.poisonsCured;
    }
    const Object& view = options ? dialog->options->gameObject() : dialog->confirm->gameObject();
    if (engine::Button* button = FindButton(view, choice)) Click(button->gameObject());
    return true;
}

bool AutoPlayer::HandleChooseLevel() {
    auto* choose = UISystem::GetPopup<PopupChooseLevel>();
    if (!choose || !choose->isOpened()) return false;
    // It opens at the highest level offered, which is the one the bot plays.
    if (!Looked(choose)) return true;
    // If the button is not usable yet, nothing is clicked and idle_ keeps its value, so the search
    // is repeated on the next frame.
    if (engine::Button* start = FindButton(choose->gameObject(), "ButtonStart"))
        Click(start->gameObject());
    return true;
}

// HandleResult calls this once per result screen, while the controllers and the popup still hold
// the run's figures. Calling it twice would count the run and its gold twice.
void AutoPlayer::ReportRun() {
    const GameplayController* gameplay = GameplayController::Instance();
    const PopupGameResult* result = UISystem::GetPopup<PopupGameResult>();
    const UserStats& stats = Stats();
    RunFigures r;
    // Incremented before use, so the first run is number 1.
    r.run = ++totals_.runs;
    r.poisoned = gameplay->Reason() == LoseReason::Poisoned;
    r.startLevel = gameplay->Config().startLevel;
    r.mapLevel = gameplay->combatController->CurrentMapLevel();
    r.bestCombo = gameplay->blockController->MaxComboCount();
    r.gold = result->RealGoldEarn();
    r.kills = gameplay->combatController->MonsterKill();
    r.weaponGrade = stats.Progress().WeaponGrade();
    r.weaponEnhance = stats.Progress().WeaponEnhance();
    r.wallet = stats.Wallet().Gold();
    r.bestMap = static_cast<int>(stats.Tracking().GetValue(TrackingKeys::MapUnlock));
    r.playSeconds = stats.Tracking().GetValue(TrackingKeys::TimeTotalPlayed);
    r.gameSeconds = engine::Time::unscaledTime() - startTime_;
    // Added before CsvRow reads the totals, so the row includes its own run. A double-gold reward
    // comes later and first appears in the next run's row.
    totals_.goldEarned += r.gold;
    const std::string line = RunLine(r);
    if (report) {
        report(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    if (csvRow) csvRow(CsvRow(r));
}

// Handles the result screen in steps spread over many frames: report at first sight, wait for the
// count-up and the pause, take the video if offered, book its reward, then close.
bool AutoPlayer::HandleResult() {
    PopupGameResult* result = UISystem::GetPopup<PopupGameResult>();
    if (!result || !result->isOpened()) {
        // Reached on frames when no result is open, such as during a run; this is what lets the
        // next result screen be reported as a new one.
        resultSeen_ = false;
        return false;
    }
    if (!resultSeen_) {
        resultSeen_ = true;
        videoTaken_ = false;
        idle_ = 0;
        // A finished run allows one new visit to the shop.
        shopVisited_ = false;
        ReportRun();
    }
    if (result->IsCounting() || !Ready(pauseSeconds)) return true;
    if (!videoTaken_ && Shown(result->object_videoButton)) {
        if (engine::Button* video = FindButton(*result->object_videoButton, "")) {
            // Set before the click so that the video is asked for once per result screen, even if
            // the button is still shown afterwards.
            videoTaken_ = true;
            Click(video->gameObject());
            return true;
        }
    }
    // Pressing the video button does not prove a reward; the shown bonus object does.
    // bonusCounted_ keeps the sum from growing on each frame while the close button is not yet
    // usable.
    if (videoTaken_ && Shown(result->object_bonusShow) && !bonusCounted_) {
        bonusCounted_ = true;
        // The run's gold was already added by ReportRun, so this adds the second share: if
        // RealGoldEarn gives 96 both times, the total grows by 192.
        totals_.goldEarned += result->RealGoldEarn();
    }
    if (result->button_close->interactable()) {
        bonusCounted_ = false;
        Click(result->button_close->gameObject());
    }
    return true;
}

bool AutoPlayer::HandleRun() {
    PopupGameplay* hud = UISystem::GetPopup<PopupGameplay>();
    if (!hud || !hud->isOpened()) return false;
    GameplayController* gameplay = hud->gameplay;
    if (gameplay->GameState() != GameplayState::Normal || !hud->button_Left->interactable()) {
        // Clearing the timer means the bot taps on the first frame on which the lanes take input
        // again.
        nextTapIn_ = 0;
        return true;
    }
    nextTapIn_ -= engine::Time::unscaledDeltaTime();
    // At most one tap is made per frame, and the time overshot is dropped, so low frame rates tap
    // more slowly than tapsPerSecond.
    if (nextTapIn_ > 0) return true;
    const float pause = 1.0f / tapsPerSecond;
    // The random term lies between -1 and 1. With 5 taps per second and a jitter of 0.3, the pause
    // of 0.2 varies between 0.14 and 0.26 seconds.
    nextTapIn_ = pause * (1 + tapJitter * static_cast<float>(NextUnit() * 2 - 1));

    const BlockController* blocks = gameplay->blockController;
    // Index 0 is the pair to be hit next. Each pair has its sword in one lane and a hazard in the
    // other, so looking at the left block is enough.
    const bool swordLeft = blocks->BlockLefts()[0]->State() == BlockState::Sword;
    const bool left = NextUnit() < missChance ? !swordLeft : swordLeft;
    // Each tap takes three draws in a fixed order: pause, miss, then key or click. Changing that
    // order changes what a given seed plays.
    if (NextUnit() < keyShare) {
        const Key key = left ? Key::A : Key::D;
        engine::Input::Inject({InputEventType::KeyDown, key, {}});
        engine::Input::Inject({InputEventType::KeyUp, key, {}});
    } else {
        Click((left ? hud->button_Left : hud->button_Right)->gameObject());
    }
    return true;
}

void AutoPlayer::Finish() {
    // Stops all later Updates, so the summary is written once even if the engine runs more frames
    // before it quits.
    finished_ = true;
    const std::string line = SummaryLine();
    if (report) {
        report(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    engine::Engine::Current().RequestQuit();
}

// Returns true while the result is open even when its button cannot be pressed, which keeps
// HandleForge from acting on the panel behind it.
bool AutoPlayer::HandleForgeResult() {
    auto* result = UISystem::GetPopup<PopupAlchemyResult>();
    if (!result || !result->isOpened()) return false;
    if (Looked(result) && result->btn_close && result->btn_close->interactable())
        Click(result->btn_close->gameObject());
    return true;
}

// Clicks the first header button with the wanted mode. Without a header or a match nothing is
// clicked and idle_ is not restarted, so a caller on the same screen can act again on the next
// frame.
void AutoPlayer::Navigate(NavigateMode mode) {
    ShareObject* header = ShareObject::Current();
    if (!header) return;
    for (ShareObject_ButtonNavigate* button : header->shareObjects)
        if (button->Mode() == mode) {
            Click(button->gameObject());
            return;
        }
}

bool AutoPlayer::ShopOfferDue() const {
    // The offer opens again once enough play has passed since the last bonus, as the shop's
    // own countdown shows; the bot does not look before then.
    const UserStats& stats = Stats();
    const VideoAds* video = ThirdPartySystem::Get<VideoAds>();
    // The due time is measured in tracked play time, not clock time: with a due time of 600, a
    // total of 599 is too early and 600 is enough.
    return video && video->IsAvailable() &&
           stats.Extra().NextVideoAdsTime() <=
               stats.Tracking().GetValue(TrackingKeys::TimeTotalPlayed);
}

// Reached only when no ad or popup claimed the frame. A panel of any other type is left for the
// main menu, and with no current panel nothing happens.
void AutoPlayer::HandlePanels() {
    Panel* current = UISystem::CurrentPanel();
    if (auto* menu = dynamic_cast<PanelMainMenu*>(current)) {
        HandleMenu(*menu);
    } else if (auto* forge = dynamic_cast<PanelAlchemy*>(current)) {
        HandleForge(*forge);
    } else if (auto* shop = dynamic_cast<PanelShop*>(current)) {
        HandleShop(*shop);
    } else if (current && Looked(current)) {
        Navigate(NavigateMode::Home);
    }
}

void AutoPlayer::HandleForge(PanelAlchemy& forge) {
    if (!Looked(&forge)) return;
    if (forge.HasPendingAttempt()) {
        Click(forge.gameObject());  // a tap skips the forging
        return;
    }
    // Right after a result closed the forge waits for the taps to rest; so does the bot.
    if (!forge.TakesForgePress()) return;
    // The upgrade button takes precedence when shown; otherwise the enhance button is tried.
    const bool upgrade = Shown(forge.obj_button_upgrade);
    engine::Button* button = upgrade ? forge.btn_upgrade : forge.btn_enhance;
    if (button && Shown(&button->gameObject()) && button->interactable()) {
        const UserProgress& progress = Stats().Progress();
        const WeaponDataDictionary* weapons = Datas::Get<WeaponDataDictionary>();
        // The price is looked up before the click, while the progress still describes the weapon
        // from before the attempt. The lookup takes enhance first and grade second, the reverse of
        // Weapon above.
        totals_.goldSpent +=
            weapons->GetNextWeaponWithEnhanceGrade(progress.WeaponEnhance(), progress.WeaponGrade())
                .Gold;
        ++totals_.forgeAttempts;
        Click(button->gameObject());
        return;
    }
    // No usable forge button is left, so the bot moves on. The flag is updated after this line
    // because setting it first would send the bot Home instead of to the shop.
    Navigate(!shopVisited_ && ShopOfferDue() ? NavigateMode::Shop : NavigateMode::Home);
    shopVisited_ = shopVisited_ || ShopOfferDue();
}

void AutoPlayer::HandleShop(PanelShop& shop) {
    if (!Looked(&shop)) return;
    // Keeps the forge and the menu from sending the bot here again before the next run's result.
    shopVisited_ = true;
    if (!shopTried_ && shop.IsVideoOfferActive() && shop.videoAds) {
        if (engine::Button* watch = FindButton(*shop.videoAds->object_enable, "")) {
            // The offer may still be active after the video; this flag makes the next look leave
            // the shop instead of pressing again, and is then cleared for the next visit.
            shopTried_ = true;
            Click(watch->gameObject());
            return;
        }
    }
    shopTried_ = false;
    Navigate(NavigateMode::Home);
}

void AutoPlayer::HandleMenu(PanelMainMenu& menu) {
    if (!Looked(&menu)) return;
    if (Shown(menu.object_buttonPlay)) {
        // The play button is back, so the rest is over and the next one gets a draw of its own.
        restDecided_ = false;
        // Checked before anything else, so no forging or shopping follows the last run. The count
        // rises on the result screen, which has been left by the time the menu is handled.
        if (totals_.runs >= runs) {
            // The forge comes before the shop, and the shop before play. canDoAlchemyAction may be
            // empty, which counts as nothing to forge.
            Finish();
        } else if (menu.canDoAlchemyAction && menu.canDoAlchemyAction()) {
            Navigate(NavigateMode::Alchemy);
        } else if (!shopVisited_ && ShopOfferDue()) {
            shopVisited_ = true;
            Navigate(NavigateMode::Shop);
        } else {
            Click(*menu.object_buttonPlay);
        }
        return;
    }
    if (Shown(menu.object_buttonPlay_locked)) {
        // Resting: decide once whether to cure this rest by video. A bot that cures looks
        // at the offer now and then (a video may not have loaded yet); one that does not
        // waits for the countdown to give the play button back.
        if (!restDecided_) {
            restDecided_ = true;
            cureThisRest_ = NextUnit() < cureShare;
            // A negative time means this rest has not been looked at yet, so the first press is
            // made at once. After a press at 100 seconds, the next is due at 110.
            restCheckedAt_ = -1;
        }
        const double now = engine::Time::unscaledTime();
        if (cureThisRest_ && (restCheckedAt_ < 0 || now - restCheckedAt_ >= kRestLookSeconds)) {
            restCheckedAt_ = now;
            Click(*menu.object_buttonPlay_locked);
        }
    }
}

}  // namespace lanesmith

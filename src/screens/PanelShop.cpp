/*
 * Drives the shop's rewarded-video offer. One check combines video availability with the play-time
 * cooldown and passes the same answer to the offer unit and the texts, so the two agree. A
 * purchase may first ask about the bonus in force, then starts the video, and the video's callback
 * grants the bonus, moves the next opening time and saves. The player's stats are looked up afresh
 * in each method and may be absent, while the offer unit and its texts must be wired before the
 * first check.
 */
#include "screens/PanelShop.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include "frame/GameSystem.h"
#include "platform/engine/Time.h"
#include "platform/gui/Text.h"
#include "player/UserManager.h"
#include "screens/PanelShop_OfferUnit.h"
#include "screens/ShareObject.h"
#include "screens/ShareObject_UserBuff.h"
#include "services/Analytics.h"
#include "services/ThirdPartySystem.h"
#include "services/VideoAds.h"
#include "ui/PopupDialog.h"
#include "ui/PopupDialog_Confirmation.h"
#include "ui/PopupDialog_Options.h"
#include "ui/UISystem.h"

namespace lanesmith {
namespace {

constexpr int kCheckEveryFrames = 30;

// Null while there is no UserManager, so callers test it before use. The pointer leads to the
// manager's own stats, not to a copy.
UserStats* Stats() {
    UserManager* users = UserManager::Find();
    return users ? &users->Stats() : nullptr;
}

// False both when the video service is absent and when it has nothing to play.
bool VideoReady() {
    const VideoAds* video = ThirdPartySystem::Get<VideoAds>();
    return video && video->IsAvailable();
}

// The colours the dialogs write the figures in.
std::string Percent(int percent) {
    return "<#F7C315FF>" + std::to_string(percent) + "%</color>";
}
std::string Games(int games) {
    return "<#3AA5FFFF>" + std::to_string(games) + "</color>";
}
// The same figures in the deeper colours that read on the shop's light card.
std::string CardPercent(int percent) {
    return "<color=#D68910>" + std::to_string(percent) + "%</color>";
}
// A number of games on the card, with its noun: "1 game", "3 games".
std::string CardGames(int games) {
    return "<color=#2F7FE0>" + std::to_string(games) + "</color>" +
           (games == 1 ? " game" : " games");
}

// Whole seconds, rounded up so that the offer opens as the display reaches 0:00:
// "4:05", or "1:02:03" past an hour.
std::string Clock(double seconds) {
    // Negative input counts as zero. For example, 244.2 rounds up to 245 and reads "4:05"; 3723
    // gives 1 hour, 62 % 60 = 2 minutes and 3 seconds, "1:02:03". Exactly 3600 already takes the
    // long form.
    const long total = static_cast<long>(std::ceil(std::max(0.0, seconds)));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60,
                      total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

}  // namespace

void PanelShop::OnPostInit() {
    // The offer and its texts are used without asking: checked once, here.
    assert(videoAds && text_offer && text_current && text_cooldown &&
           "PanelShop: the scene must wire the offer unit and its three texts");
    // Purchase and ForcePurchase start nothing for another id, so the unit must carry this same
    // one.
    videoAds->SetId(videoAdsId);
    videoAds->SetRoot(this);
}

void PanelShop::OnPostOpen() {
    CheckVideoAds();
}

void PanelShop::Update(float /*dt*/) {
    // The engine's frame count is used rather than a counter of the panel's own, so checks fall on
    // multiples of 30 whenever the panel was opened.
    if (engine::Time::frameCount() % kCheckEveryFrames == 0) CheckVideoAds();
}

double PanelShop::PlayedTime() const {
    const UserStats* stats = Stats();
    return stats ? stats->Tracking().GetValue(totalPlayedTimeKey) : 0;
}

void PanelShop::CheckVideoAds() {
    const UserStats* stats = Stats();
    // Both sides are readings of the play-time counter, not of a wall clock. The bound is
    // inclusive: an opening time of 500 is met at exactly 500 played seconds. Without stats the
    // offer stays closed.
    const bool active = stats && VideoReady() && stats->Extra().NextVideoAdsTime() <= PlayedTime();
    videoAds->SetEnable(active);
    RefreshTexts(active);
}

bool PanelShop::IsVideoOfferActive() const {
    return videoAds->IsEnabled();
}

// Takes the caller's answer instead of checking again, so the texts cannot contradict the look
// just set. Without stats only the offer text is written.
void PanelShop::RefreshTexts(bool active) {
    const UserStats* stats = Stats();
    text_offer->SetText(CardPercent(videoAdsMultiply) + " gold rate\nfor " +
                        CardGames(videoAdsTimes));
    if (stats) {
        const UserBuff& buff = stats->Buff();
        text_current->SetText(buff.IsDefault() ? std::string("No bonus in force")
                                               : "In force: " + CardPercent(buff.Multiply()) +
                                                     " for " + CardGames(buff.Times()));
    }
    if (!active && stats) {
        // A closed offer has two possible causes. With the opening at 900 and 655 seconds played,
        // 245 are left and the text says "Back in 4:05"; at zero or below the cooldown is over and
        // only a video is lacking.
        const double left = stats->Extra().NextVideoAdsTime() - PlayedTime();
        text_cooldown->SetText(left > 0 ? "Back in " + Clock(left) + "\nof play time"
                                        : std::string("No video right now,\ntry again soon"));
    }
}

void PanelShop::Purchase(const std::string& id) {
    UserStats* stats = Stats();
    if (!stats || id != videoAdsId) return;
    const UserBuff& buff = stats->Buff();
    // No question is needed when there is no bonus to lose or the new one can be stacked on it.
    if (buff.IsDefault() || buff.CanStack(videoAdsMultiply)) {
        ForcePurchase(id);
        return;
    }
    PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>();
    // An active bonus is not replaced unasked: without a dialog the purchase ends here.
    if (!dialog) return;
    dialog->ShowOptionDialog()
        ->SetTitle("Override Buff")
        ->SetContent("You are having " + Percent(buff.Multiply()) + " gold rate in " +
                     Games(buff.Times()) + " game(s). Do you want to override it with " +
                     Percent(videoAdsMultiply) + " in " + Games(videoAdsTimes) + " games?")
        ->SetConfirmText("Yes")
        ->SetCancelText("No")
        ->SetConfirmCallback([this, id] { ForcePurchase(id); })
        ->SetCancelCallback(nullptr);
}

void PanelShop::ForcePurchase(const std::string& id) {
    // Logged before the tests below, so the event counts choices, including those for which no
    // video starts.
    if (Analytics* analytics = ThirdPartySystem::Get<Analytics>())
        analytics->LogEvent("Shop", "Purchase Item", id);
    if (id != videoAdsId) return;
    VideoAds* video = ThirdPartySystem::Get<VideoAds>();
    // Availability is asked again because time may have passed since the last check, for instance
    // while the question was open. Nothing is granted here; the reward comes only through the
    // callback, which needs this panel to still exist.
    if (video && video->IsAvailable()) video->WatchVideo([this] { PanelShop_onAdComplete(); });
}

void PanelShop::PanelShop_onAdComplete() {
    UserStats* stats = Stats();
    if (!stats) return;
    PopupDialog* dialog = UISystem::ShowPopup<PopupDialog>();
    // A missing dialog drops only the thanks; the bonus is granted all the same.
    PopupDialog_Confirmation* confirm = dialog ? dialog->ShowConfirmationDialog() : nullptr;
    UserBuff& buff = stats->Buff();
    // Granted before the message and the badge are filled, since both read their figures back from
    // the buff rather than from the offer.
    buff.AddStack(videoAdsMultiply, videoAdsTimes);
    if (confirm)
        confirm->SetTitle("Completed!")
            ->SetConfirmText("Ok")
            ->SetContent("Thanks for your action! Now you can play with " +
                         Percent(buff.Multiply()) + " gold rate in " + Games(buff.Times()) +
                         " games !")
            ->SetCallback(nullptr);
    if (ShareObject_UserBuff* badge = ShareObject::CurrentBadge()) {
        badge->SetContent(buff.Multiply(), buff.Times());
        badge->Show();
    }
    // The cooldown counts from the play time at the reward: 1000 seconds played and a cooldown of
    // 300 give 1300. It must be set before the check, which reads it, and before the save, which
    // has to include it.
    stats->Extra().SetNextVideoAdsTime(PlayedTime() + videoAdsCooldownTime);
    CheckVideoAds();
    GameSystem::Manager()->SaveDataToLocal();
    if (Analytics* analytics = ThirdPartySystem::Get<Analytics>())
        analytics->LogEvent("Shop", "Watch Video success", 1);
}

}  // namespace lanesmith

/*
 * Runs the result screen as a chain of routines. OnPostShow picks the offer, zeroes the labels and
 * starts CountUp, which plays the rows one after another and then gives input back. The values
 * come from the setters, so they must be set before the popup is shown. `counting` marks the time
 * this screen holds input off, and OnDisable relies on it. The video callback pays the bonus and
 * starts a second count; ForceClose hands the way back to the loading popup.
 */
#include "play/PopupGameResult.h"

#include <algorithm>
#include <cmath>

#include "data/BigNumbConversion.h"
#include "frame/ExtensionClass.h"
#include "frame/GameSystem.h"
#include "frame/Managers.h"
#include "frame/RoutineUtils.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/gui/Button.h"
#include "platform/gui/Text.h"
#include "play/PopupGameplay.h"
#include "player/TrackingKeys.h"
#include "player/UserManager.h"
#include "screens/PanelMainMenu.h"
#include "screens/PopupLoading.h"
#include "services/Analytics.h"
#include "services/DisplayAds.h"
#include "services/ThirdPartySystem.h"
#include "services/VideoAds.h"
#include "ui/UISystem.h"

namespace lanesmith {

namespace {

// Needs a registered UserManager, since the result of Find is used unchecked.
UserStats& Stats() {
    return UserManager::Find()->Stats();
}

// Progress of a count-up, held at 1 so no frame shows more than the final value.
float Shown(float p) {
    return std::min(p, 1.0f);
}

}  // namespace

std::string PopupGameResult::GoldCaption(int value) {
    // 100 percent is the plain rate, so only higher values are shown: 150 gives "[150%]" after the
    // caption.
    if (value <= 100) return "GOLD EARN";
    return "GOLD EARN [<#3A54FFFF>" + std::to_string(value) + "%</color>]";
}

void PopupGameResult::SetHeader(const std::string& header) {
    text_header->SetText(header);
}

void PopupGameResult::SetMultiply(int value) {
    multiply = value;
    text_goldEarnLabel->SetText(GoldCaption(value));
}

void PopupGameResult::ShowOffer(bool offer, bool bonusShown) {
    // Exactly one of the three states is on, and a shown bonus wins over an offer.
    SetActiveSelf(object_videoButton, offer && !bonusShown);
    SetActiveSelf(object_bonusShow, bonusShown);
    SetActiveSelf(object_videoNotAvailable, !offer && !bonusShown);
}

void PopupGameResult::OnPostShow() {
    VideoAds* video = ThirdPartySystem::Get<VideoAds>();
    // A run that earned no gold gets no offer, as the video would pay nothing.
    ShowOffer(video && video->IsAvailable() && realGoldEarn > 0, false);
    text_highestLevel->SetText("0");
    text_bestCombo->SetText("0");
    text_goldEarn->SetText("0");
    StartRoutine(CountUp());
}

engine::Routine PopupGameResult::CountInt(engine::Text* label, int value) {
    float p = 0;
    while (p < 1) {
        // Progress follows frame time: with animTime 0.8, a value of 40 and frames of 0.5 s, p
        // goes 0.625, 1.25 and the label 25, 40.
        p += engine::Time::deltaTime() / animTime;
        label->SetText(std::to_string(static_cast<int>(Shown(p) * static_cast<float>(value))));
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    label->SetText(std::to_string(value));
    co_await engine::Wait::Seconds(animDelay);
}

engine::Routine PopupGameResult::CountGold(engine::Text* label, double from, double delta,
                                           double final) {
    float p = 0;
    while (p < 1) {
        p += engine::Time::deltaTime() / animTime;
        label->SetText(BigNumbConversion::ConvertToString(from + std::floor(Shown(p) * delta)));
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    // Writes `final` itself, because the steps above are floored and would drop a fraction of the
    // gold.
    label->SetText(BigNumbConversion::ConvertToString(final));
    co_await engine::Wait::Seconds(animDelay);
}

engine::Routine PopupGameResult::CountUp() {
    counting = true;
    UISystem::EnableUIInteractive(false);
    button_close->SetInteractable(false);
    co_await CountInt(text_highestLevel, highestLevel);
    co_await CountInt(text_bestCombo, bestCombo);
    co_await CountGold(text_goldEarn, 0, baseGoldEarn, baseGoldEarn);
    if (multiply <= 100) {
        co_await engine::Wait::Seconds(animDelay);
    } else {
        SetMultiply(multiply);
        // Continues from the base instead of zero: base 200 and real 300 count from 200 up to 300.
        co_await CountGold(text_goldEarn, baseGoldEarn, realGoldEarn - baseGoldEarn, realGoldEarn);
    }
    // Showings before the player has passed the minimum play time do not advance `timeAppear`, so
    // the first ad comes on the third showing after it.
    if (Stats().Tracking().GetValue(TrackingKeys::TimeTotalPlayed) > minTimeToShowAds) {
        ++timeAppear;
        if (timeAppear % 3 == 0)
            if (DisplayAds* ads = ThirdPartySystem::Get<DisplayAds>()) ads->ShowIads();
    }
    button_close->SetInteractable(true);
    UISystem::EnableUIInteractive(true);
    counting = false;
}

void PopupGameResult::WatchVideo() {
    VideoAds* video = ThirdPartySystem::Get<VideoAds>();
    if (!video) return;
    video->WatchVideo([this] {
        // One reward per showing, however often the offer was pressed.
        if (!isOpened() || (object_bonusShow && object_bonusShow->activeSelf())) return;
        // Turning the bonus display on before paying is what makes the check above reject a second
        // callback.
        ShowOffer(true, true);
        Stats().Wallet().AddGold(realGoldEarn);
        // Saved before the count starts, so the reward does not depend on the animation finishing.
        GameSystem::Manager()->SaveDataToLocal();
        StartRoutine(BonusCountUp());
        if (Analytics* analytics = ThirdPartySystem::Get<Analytics>()) {
            analytics->LogEvent("GameResult", "Watch Video Completed", 1);
            analytics->LogEvent("GameResult", "Gold earn", realGoldEarn);
        }
    });
}

engine::Routine PopupGameResult::BonusCountUp() {
    counting = true;
    UISystem::EnableUIInteractive(false);
    float p = 0;
    while (p < 1) {
        p += engine::Time::deltaTime() / animTime;
        text_bonusGold->SetText(
            BigNumbConversion::ConvertToString(std::floor(realGoldEarn * Shown(p))));
        co_await RoutineUtils::Yielder::waitForEndOfFrame;
    }
    text_bonusGold->SetText(BigNumbConversion::ConvertToString(realGoldEarn));
    UISystem::EnableUIInteractive(true);
    counting = false;
}

void PopupGameResult::ForceClose() {
    if (!isOpened()) return;
    Popup::ForceClose();
    PopupLoading* loading = UISystem::ShowPopup<PopupLoading>();
    // The callback is a static method, so it holds no pointer to this closed popup.
    loading->SetCallback(&PopupGameResult::ReturnToMenus);
    loading->ShowLoading(false);
}

void PopupGameResult::ReturnToMenus() {
    UISystem::TemporaryHidePanel(false);
    UISystem::ClosePopup<PopupGameplay>();
    if (PanelMainMenu* menu = UISystem::GetPanel<PanelMainMenu>()) menu->RefreshPanel();
}

void PopupGameResult::OnDisable() {
    // Hidden in the middle of a count-up (a scene change, say): input must not stay off.
    if (counting) {
        counting = false;
        UISystem::EnableUIInteractive(true);
    }
}

}  // namespace lanesmith

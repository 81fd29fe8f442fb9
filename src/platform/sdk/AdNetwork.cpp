/*
 * Simulates an ad network in process. Ad units are loaded, shown and destroyed through shared
 * state objects, while the placement video is loaded, retried and reloaded by the network itself.
 * Both kinds share one session slot, so a single full-screen ad can be up at a time; Update runs
 * its countdown and Finish ends it. Results and events go through the host's task queue rather
 * than straight out of Show or a button press, and the overlay is refreshed after state changes.
 */
#include "platform/sdk/AdNetwork.h"

#include <algorithm>

#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/RewardedVideoAd.h"
#include "platform/sdk/SdkHost.h"

namespace lanesmith::engine {
namespace {

// The placement SDK asks for a new video on its own after a no-fill.
constexpr double kPlacementRetrySeconds = 5;
const char* const kNoFill = "No fill (simulated ad network)";

std::size_t Index(AdFormat format) {
    return static_cast<std::size_t>(format);
}

// Queues `emit` for the unit; an ad destroyed before the task runs hears nothing.
template <class Emit>
void PostTo(SdkHost& host, const std::shared_ptr<AdUnitState>& unit, Emit emit) {
    // The task holds only a weak reference, so a queued event does not keep an ad alive.
    std::weak_ptr<AdUnitState> weak = unit;
    host.Post([weak, emit = std::move(emit)] {
        if (auto u = weak.lock(); u && !u->destroyed) emit(*u);
    });
}

}  // namespace

AdNetwork::AdNetwork(SdkHost& host) : host_(host) {
    // Settings come first: LoadPlacement at the end of this constructor reads its delay from them.
    settings =
        SimulatedAdSettings::FromConfig(Resources::LoadConfig("settings").Child("SimulatedAds"));
    overlay_ = std::make_unique<AdOverlay>(*this);
    // The platform starts the placement SDK; the game never does.
    LoadPlacement();
}

AdNetwork::~AdNetwork() = default;

std::shared_ptr<RewardedVideoAd> AdNetwork::rewardedVideo() {
    if (!rewardedVideo_) rewardedVideo_ = std::make_shared<RewardedVideoAd>();
    return rewardedVideo_;
}

void AdNetwork::Load(const std::shared_ptr<AdUnitState>& unit) {
    if (!unit || unit->destroyed) return;
    ++loadRequests[Index(unit->format)];
    // A new request gives up an ad that was already loaded, so Show refuses until the answer
    // arrives.
    unit->loaded = false;
    // If Load is called twice, the generation goes from 1 to 2; the first task still holds 1, sees
    // the mismatch and returns without an event.
    const std::uint64_t generation = ++unit->loadGeneration;
    std::weak_ptr<AdUnitState> weak = unit;
    // The network answers the latest request of an ad only.
    host_.Post(
        [this, weak, generation] {
            auto u = weak.lock();
            if (!u || u->destroyed || u->loadGeneration != generation) return;
            // The fill setting is read when the answer is due, so a change made while loading
            // still counts.
            if (settings.fill[Index(u->format)]) {
                // The flag is set and the overlay refreshed before the event, so a handler may
                // call Show right away.
                u->loaded = true;
                RefreshViews();
                u->loadedEvent.Emit();
            } else {
                u->failedEvent.Emit(kNoFill);
            }
        },
        settings.loadSeconds);
}

bool AdNetwork::Show(const std::shared_ptr<AdUnitState>& unit) {
    if (!unit || unit->destroyed || !unit->loaded || session_) return false;
    // A loaded ad is good for one showing, even when that showing fails; another needs a new Load.
    unit->loaded = false;
    ++showCount[Index(unit->format)];
    // A simulated failure counts as shown and returns true, but opens no session: the unit hears
    // only the closed event.
    if (settings.outcome == SimulatedAdOutcome::Failed) {
        PostTo(host_, unit, [](AdUnitState& u) { u.closedEvent.Emit(); });
        return true;
    }
    Session session;
    session.kind =
        unit->format == AdFormat::Interstitial ? ShowingAd::Interstitial : ShowingAd::RewardedVideo;
    session.unit = unit;
    session.source = unit->unitId;
    // Only the rewarded video counts down; an interstitial starts at 0 and can be closed at once.
    session.countdown = session.kind == ShowingAd::RewardedVideo ? settings.videoSeconds : 0;
    PostTo(host_, unit, [](AdUnitState& u) { u.openingEvent.Emit(); });
    Begin(std::move(session));
    return true;
}

void AdNetwork::Destroy(const std::shared_ptr<AdUnitState>& unit) {
    if (!unit || unit->destroyed) return;
    unit->destroyed = true;
    unit->loaded = false;
    unit->visible = false;
    // A session whose unit is destroyed vanishes without Finish, so neither a reward nor a closed
    // event follows.
    if (session_ && session_->unit.lock() == unit) session_.reset();
    RefreshViews();
}

void AdNetwork::SetBannerVisible(const std::shared_ptr<AdUnitState>& unit, bool visible) {
    if (!unit || unit->destroyed) return;
    unit->visible = visible;
    // The unit of the latest call becomes the current banner, even when that call hides it.
    banner_ = unit;
    RefreshViews();
}

bool AdNetwork::IsBannerVisible() const {
    auto unit = banner_.lock();
    return unit && !unit->destroyed && unit->visible && unit->loaded;
}

std::string AdNetwork::bannerUnit() const {
    auto unit = banner_.lock();
    return unit ? unit->unitId : std::string();
}

void AdNetwork::ClickBanner() {
    auto unit = banner_.lock();
    if (!unit || !IsBannerVisible()) return;
    PostTo(host_, unit, [](AdUnitState& u) { u.openingEvent.Emit(); });
    PostTo(host_, unit, [](AdUnitState& u) { u.closedEvent.Emit(); });
}

void AdNetwork::LoadPlacement() {
    // Lets one request run at a time and keeps a ready video; repeated calls, including a retry
    // that comes late, do nothing.
    if (placementLoading_ || placementReady_) return;
    placementLoading_ = true;
    ++loadRequests[Index(AdFormat::PlacementVideo)];
    host_.Post(
        [this] {
            // Reset before the outcome is handled, otherwise the retry would be stopped by the
            // guard at the top.
            placementLoading_ = false;
            // On a no-fill the retry goes back through LoadPlacement, so requests repeat until one
            // is filled. No request counts as loading during the wait, so SetPlacementFill(true)
            // can start one early.
            if (settings.fill[Index(AdFormat::PlacementVideo)])
                placementReady_ = true;
            else
                host_.Post([this] { LoadPlacement(); }, kPlacementRetrySeconds);
        },
        settings.loadSeconds);
}

void AdNetwork::SetPlacementFill(bool fill) {
    settings.fill[Index(AdFormat::PlacementVideo)] = fill;
    if (!fill)
        placementReady_ = false;
    else
        LoadPlacement();
}

void AdNetwork::ShowPlacement(std::string placementId, std::function<void(ShowResult)> onResult) {
    // Calling an empty std::function throws, so a missing callback is replaced by one that does
    // nothing.
    if (!onResult) onResult = [](ShowResult) {};
    // Moves the callback into the queued task, so each path that calls this has to return without
    // using it again.
    auto fail = [this, &onResult] {
        host_.Post([onResult = std::move(onResult)] { onResult(ShowResult::Failed); });
    };
    if (!settings.placementSupported || !placementReady_ || session_) {
        if (session_) Log::Warning("Simulated ads: a video was asked for while an ad is on screen");
        fail();
        return;
    }
    ++showCount[Index(AdFormat::PlacementVideo)];
    placementReady_ = false;
    if (settings.outcome == SimulatedAdOutcome::Failed) {
        fail();
        // The failed showing used up the ready video, so the next one is requested at once.
        LoadPlacement();
        return;
    }
    Session session;
    session.kind = ShowingAd::PlacementVideo;
    session.source = std::move(placementId);
    session.onResult = std::move(onResult);
    session.countdown = settings.videoSeconds;
    Begin(std::move(session));
}

void AdNetwork::Begin(Session session) {
    session_ = std::make_unique<Session>(std::move(session));
    RefreshViews();
}

// For a video, skipping and closing exclude each other: with 0.5 seconds left only CanSkip holds,
// at 0 only CanClose.
bool AdNetwork::CanSkip() const {
    return session_ && session_->kind != ShowingAd::Interstitial && session_->countdown > 0;
}

bool AdNetwork::CanClose() const {
    return session_ && (session_->kind == ShowingAd::Interstitial || session_->countdown <= 0);
}

void AdNetwork::PressClose() {
    if (CanClose()) Finish(End::Closed);
}

void AdNetwork::PressSkip() {
    if (CanSkip()) Finish(End::Skipped);
}

void AdNetwork::Finish(End how) {
    if (!session_) return;
    // The session is moved out and the slot emptied first, so the overlay refresh and the queued
    // callbacks no longer find this ad on screen.
    Session session = std::move(*session_);
    session_.reset();
    RefreshViews();
    // An interstitial's countdown is 0 from the start, so this also holds when one is closed; the
    // reward below therefore checks the kind as well.
    const bool earned = how == End::Closed && session.countdown <= 0;
    if (session.kind == ShowingAd::PlacementVideo) {
        const ShowResult result = earned ? ShowResult::Finished : ShowResult::Skipped;
        host_.Post([onResult = std::move(session.onResult), result] { onResult(result); });
        LoadPlacement();
        return;
    }
    auto unit = session.unit.lock();
    if (!unit) return;
    // One session per shown video, so the reward cannot be paid twice.
    if (session.kind == ShowingAd::RewardedVideo && earned && !session.rewardGiven) {
        session.rewardGiven = true;
        // Queued ahead of the closed event, so the reward is posted first.
        PostTo(host_, unit, [](AdUnitState& u) { u.rewardedEvent.Emit(AdReward{"coins", 1}); });
    }
    PostTo(host_, unit, [](AdUnitState& u) { u.closedEvent.Emit(); });
}

void AdNetwork::Update(double realDelta) {
    // Input is handled before the session is looked up, because a press can end it.
    if (overlay_) overlay_->HandleInput();
    if (!session_) return;
    // Finish resets session_, which leaves this reference dangling; nothing may read s after a
    // call to Finish.
    Session& s = *session_;
    s.shownFor += realDelta;
    // Clamped at 0, so a long frame ends the countdown exactly and the checks for <= 0 hold.
    if (s.countdown > 0) s.countdown = std::max(0.0, s.countdown - realDelta);
    switch (settings.outcome) {
        case SimulatedAdOutcome::Finished:
            if (s.kind == ShowingAd::Interstitial ? s.shownFor >= settings.autoSeconds
                                                  : s.countdown <= 0)
                Finish(End::Closed);
            break;
        case SimulatedAdOutcome::Skipped:
            // With a 5 second video and autoSeconds 2 the skip comes at 2 seconds, with 3 left on
            // the countdown. The video reports End::Skipped even if its countdown has run out, so
            // it earns nothing.
            if (s.shownFor >= settings.autoSeconds || s.countdown <= 0)
                Finish(s.kind == ShowingAd::Interstitial ? End::Closed : End::Skipped);
            break;
        // Other outcomes end nothing by themselves: the ad stays up until a press or Destroy.
        default:
            break;
    }
    RefreshViews();
}

void AdNetwork::RefreshViews() {
    // overlay_ is still null while the AdOverlay constructor runs, and it is handed this network.
    if (overlay_) overlay_->Refresh();
}

}  // namespace lanesmith::engine

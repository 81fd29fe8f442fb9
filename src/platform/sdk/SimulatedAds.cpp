/*
 * The static controls keep no state of their own: apart from the name lookup, each call is passed
 * to the AdNetwork that SdkHost gives out. Settings read from a config section are checked once in
 * FromConfig, and Configure then installs them as a whole. The single setters change the same
 * settings object in place. Placement video fill is the exception, since it goes through a method
 * of the network instead of a plain write.
 */
#include "platform/sdk/SimulatedAds.h"

#include "platform/engine/Config.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/SdkHost.h"

namespace lanesmith::engine {
namespace {

// Looked up on each call and not kept, so the controls follow whichever host SdkHost::Get()
// returns at that moment.
AdNetwork& Network() {
    return SdkHost::Get().ads();
}
// The enum values 0 to 3 are the positions in the four-element `fill` array, so a new format needs
// a larger array as well.
std::size_t Index(AdFormat format) {
    return static_cast<std::size_t>(format);
}

}  // namespace

// The match is exact, case included: "User" throws. `where` serves only to tell the reader of the
// error which setting is wrong.
SimulatedAdOutcome SimulatedAds::OutcomeFromName(const std::string& name,
                                                 const std::string& where) {
    if (name == "user") return SimulatedAdOutcome::User;
    if (name == "finished") return SimulatedAdOutcome::Finished;
    if (name == "skipped") return SimulatedAdOutcome::Skipped;
    if (name == "failed") return SimulatedAdOutcome::Failed;
    throw ConfigError(where + " is \"" + name +
                      "\"; it must be one of \"user\", \"finished\", \"skipped\", \"failed\"");
}

// Each field is read from the section, so none of the struct's default values survives here.
SimulatedAdSettings SimulatedAdSettings::FromConfig(const Config& section) {
    SimulatedAdSettings s;
    s.fill[Index(AdFormat::Banner)] = section.Bool("bannerFill");
    s.fill[Index(AdFormat::Interstitial)] = section.Bool("interstitialFill");
    s.fill[Index(AdFormat::RewardedVideo)] = section.Bool("rewardedFill");
    s.fill[Index(AdFormat::PlacementVideo)] = section.Bool("placementFill");
    s.placementSupported = section.Bool("placementSupported");
    s.loadSeconds = section.Double("loadSeconds");
    s.videoSeconds = section.Double("videoSeconds");
    s.autoSeconds = section.Double("autoSeconds");
    s.outcome =
        SimulatedAds::OutcomeFromName(section.String("outcome"), section.path() + ".outcome");
    // Written as a negated `>=` so that NaN is refused too, as it fails every comparison. Zero is
    // accepted.
    for (double value : {s.loadSeconds, s.videoSeconds, s.autoSeconds})
        if (!(value >= 0)) throw ConfigError(section.path() + ": durations must not be negative");
    return s;
}

const SimulatedAdSettings& SimulatedAds::Settings() {
    return Network().settings;
}

void SimulatedAds::Configure(const SimulatedAdSettings& settings) {
    AdNetwork& network = Network();
    const bool placementFill = settings.fill[Index(AdFormat::PlacementVideo)];
    network.settings = settings;
    // Passed on separately although the struct is already stored, so that placement video takes
    // the same path here as in SetFill.
    network.SetPlacementFill(placementFill);
}

// Goes through the overload for one format, which knows the special path for placement video. A
// format left out of this list would keep its old fill.
void SimulatedAds::SetFill(bool fill) {
    for (AdFormat format : {AdFormat::Banner, AdFormat::Interstitial, AdFormat::RewardedVideo,
                            AdFormat::PlacementVideo})
        SetFill(format, fill);
}

void SimulatedAds::SetFill(AdFormat format, bool fill) {
    if (format == AdFormat::PlacementVideo)
        Network().SetPlacementFill(fill);
    else
        Network().settings.fill[Index(format)] = fill;
}

void SimulatedAds::SetOutcome(SimulatedAdOutcome outcome) {
    Network().settings.outcome = outcome;
}
void SimulatedAds::SetPlacementSupported(bool supported) {
    Network().settings.placementSupported = supported;
}
void SimulatedAds::SetLoadSeconds(double seconds) {
    Network().settings.loadSeconds = seconds;
}
void SimulatedAds::SetVideoSeconds(double seconds) {
    Network().settings.videoSeconds = seconds;
}

ShowingAd SimulatedAds::Showing() {
    return Network().showing();
}
double SimulatedAds::CountdownRemaining() {
    return Network().countdown();
}
bool SimulatedAds::CanSkip() {
    return Network().CanSkip();
}
bool SimulatedAds::CanClose() {
    return Network().CanClose();
}
void SimulatedAds::PressClose() {
    Network().PressClose();
}
void SimulatedAds::PressSkip() {
    Network().PressSkip();
}
bool SimulatedAds::IsBannerVisible() {
    return Network().IsBannerVisible();
}
void SimulatedAds::ClickBanner() {
    Network().ClickBanner();
}
int SimulatedAds::LoadRequests(AdFormat format) {
    return Network().loadRequests[Index(format)];
}
int SimulatedAds::ShowCount(AdFormat format) {
    return Network().showCount[Index(format)];
}

}  // namespace lanesmith::engine

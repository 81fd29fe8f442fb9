/*
 * Holds one shared server configuration, loaded on demand or set by the caller, and builds request
 * addresses from it. Both ways in trim domainURL, which lets GetFullURL add its own separator
 * without looking.
 */
#include "services/OrvoGameConfiguration.h"

#include <memory>

#include "platform/engine/Config.h"
#include "platform/engine/Resources.h"

namespace lanesmith {
namespace {

std::unique_ptr<OrvoGameConfiguration>& Cached() {
    static std::unique_ptr<OrvoGameConfiguration> cached;
    return cached;
}

// A trailing "/" in the asset would double the separator of every address.
void TrimTrailingSlashes(std::string& url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
}

}  // namespace

OrvoGameConfiguration OrvoGameConfiguration::FromConfig(const engine::Config& config) {
    OrvoGameConfiguration c;
    c.domainURL = config.String("domainURL");
    c.pingSubdomain = config.String("pingSubdomain");
    c.gameCode = config.String("gameCode");
    TrimTrailingSlashes(c.domainURL);
    return c;
}

const OrvoGameConfiguration& OrvoGameConfiguration::GetInstance() {
    auto& cached = Cached();
    // The cache is filled only after loading succeeds, so a call that throws leaves it empty and
    // the next call tries again.
    if (!cached)
        cached = std::make_unique<OrvoGameConfiguration>(
            FromConfig(engine::Resources::LoadConfig("orvo-configuration-release")));
    return *cached;
}

void OrvoGameConfiguration::SetInstance(OrvoGameConfiguration configuration) {
    TrimTrailingSlashes(configuration.domainURL);
    // This destroys the previous object: references from an earlier GetInstance must not be used
    // afterwards.
    Cached() = std::make_unique<OrvoGameConfiguration>(std::move(configuration));
}

void OrvoGameConfiguration::ResetInstance() {
    Cached().reset();
}

std::string OrvoGameConfiguration::GetFullURL(std::string_view relationPath) const {
    return domainURL + "/" + std::string(relationPath);
}

}  // namespace lanesmith

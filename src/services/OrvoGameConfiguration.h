#pragma once
// Where the game server is: the asset "orvo-configuration-release" (a JSON file in the
// assets folder). The asset is read on first use and kept.
#include <string>
#include <string_view>

namespace lanesmith {

namespace engine {
class Config;
}

class OrvoGameConfiguration {
public:
    std::string domainURL;      // base address, kept without a trailing "/"
    std::string pingSubdomain;  // path of the ping resource, relative to domainURL
    std::string gameCode;       // sent with a login

    // The cached asset, read on first call (a missing key throws ConfigError naming it).
    static const OrvoGameConfiguration& GetInstance();
    // Replaces the cached asset (a server chosen at run time, tests).
    static void SetInstance(OrvoGameConfiguration configuration);
    // Forgets the cached asset; the next GetInstance reads it again.
    static void ResetInstance();
    static OrvoGameConfiguration FromConfig(const engine::Config& config);

    // domainURL + "/" + relationPath.
    std::string GetFullURL(std::string_view relationPath) const;
    std::string PingURL() const { return GetFullURL(pingSubdomain); }
};

}  // namespace lanesmith

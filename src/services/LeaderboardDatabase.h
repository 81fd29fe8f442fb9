#pragma once
// The desktop stand-in for the phone's authentication service and cloud database: the
// game server's sign-in exchange ("auth/signin": an access token for the user id, the
// display name and a database credential), fire-and-forget writes of a value at a path
// under "db/", the address of a live query, and a player's place on a board ("rank/").
//
// Replies are read on the main thread inside Poll(). The credential and the access token
// travel only in request bodies and headers; neither is ever logged.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HttpClient.h"

namespace lanesmith {

class LeaderboardDatabase {
public:
    struct SignInResult {
        bool ok = false;
        std::string uid;
        std::string name;
        std::string credential;
        double expiresInSeconds = 0;
        std::string error;  // why it failed, fit for a log (never a token)
    };
    struct Place {
        std::int64_t rank = 0;  // 1 is the best
        double value = 0;
        std::int64_t total = 0;
    };
    using SignInCallback = std::function<void(const SignInResult& result)>;
    // The HTTP status of the write (0 when no reply came).
    using WriteCallback = std::function<void(long status)>;
    // The player's place: `place` when the board holds their record above 0; none with `known`
    // true when it holds none (the server said so); none with `known` false when the server
    // could not be asked or did not answer plainly, so nothing is known now.
    struct PlaceAnswer {
        std::optional<Place> place;
        bool known = false;
    };
    using PlaceCallback = std::function<void(const PlaceAnswer& answer)>;

    // `baseURL` without a trailing "/".
    LeaderboardDatabase(std::string baseURL, engine::HttpClient::Options options);

    const std::string& baseURL() const { return baseURL_; }
    void Poll() { http_.Poll(); }
    engine::HttpClient& http() { return http_; }

    void SignIn(const std::string& idToken, SignInCallback callback);
    // PUT of `json` at "db/<path>" with the credential; `path` segments are escaped.
    void SetValue(std::initializer_list<std::string_view> path, std::string json,
                  const std::string& credential, WriteCallback callback = {});
    // Writes started and not yet answered.
    int pendingWrites() const { return pendingWrites_; }
    // The live query of the `limit` largest values of `field` under `root`.
    std::string QueryURL(std::string_view root, std::string_view field, int limit) const;
    void FetchPlace(std::string_view root, std::string_view field, const std::string& uid,
                    PlaceCallback callback);

private:
    std::string baseURL_;
    engine::HttpClient http_;
    int pendingWrites_ = 0;
};

}  // namespace lanesmith

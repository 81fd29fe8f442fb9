/*
 * Turns sign-in, score writes and rank lookups into HTTP requests and hands each reply to the
 * caller's callback as a plain result. Requests only start here; their replies are handled later,
 * when the owner calls Poll(), so a caller that stops polling gets no answers. QueryURL sends
 * nothing and just builds the address that a live query opens. The credential returned by SignIn
 * is not kept, so the caller passes it to each SetValue.
 */
#include "services/LeaderboardDatabase.h"

#include <memory>

#include "platform/net/Json.h"

namespace lanesmith {

using engine::HttpClient;

LeaderboardDatabase::LeaderboardDatabase(std::string baseURL, HttpClient::Options options)
    : baseURL_(std::move(baseURL)), http_(options) {
    while (!baseURL_.empty() && baseURL_.back() == '/') baseURL_.pop_back();
}

void LeaderboardDatabase::SignIn(const std::string& idToken, SignInCallback callback) {
    http_.Post(baseURL_ + "/auth/signin", {{"id_token", idToken}},
               [callback = std::move(callback)](const engine::HttpRequest& request) {
                   SignInResult result;
                   const auto json = engine::Json::Parse(request.text());
                   // Tested before hasError() so that a 401 gets its own message even if the
                   // client counts it as an error.
                   if (request.responseCode() == 401) {
                       result.error = "the server does not know this sign-in";
                   } else if (request.hasError()) {
                       result.error = request.error();
                   } else if (!json || !json->IsObject() || !json->ReadField("uid", result.uid) ||
                              !json->ReadField("name", result.name) ||
                              !json->ReadField("db_token", result.credential) ||
                              !json->ReadField("expires_in", result.expiresInSeconds) ||
                              result.uid.empty() || result.credential.empty()) {
                       // The reads above may have filled some fields before one failed, so the
                       // reset keeps a partial uid or credential from reaching the callback. An
                       // empty name is accepted.
                       result = {};
                       result.error = "the sign-in reply is not what the game expects";
                   } else {
                       result.ok = true;
                   }
                   if (callback) callback(result);
               });
}

void LeaderboardDatabase::SetValue(std::initializer_list<std::string_view> path, std::string json,
                                   const std::string& credential, WriteCallback callback) {
    std::string url = baseURL_ + "/db";
    // Each segment is encoded on its own and the separators are added outside, so {"a", "b"} gives
    // "/db/a/b".
    for (std::string_view segment : path) url += "/" + HttpClient::PercentEncode(segment);
    ++pendingWrites_;
    http_.PutJson(url, std::move(json), {{"Authorization", "Bearer " + credential}},
                  [this, callback = std::move(callback)](const engine::HttpRequest& request) {
                      // Lowered before the callback runs, so a callback that reads pendingWrites()
                      // no longer counts its own write. The captured `this` must outlive the
                      // request.
                      --pendingWrites_;
                      if (callback) callback(request.responseCode());
                  });
}

std::string LeaderboardDatabase::QueryURL(std::string_view root, std::string_view field,
                                          int limit) const {
    // For "qf_lb", "max_dps" and 5 the address ends in "/db/qf_lb?orderBy=max_dps&limitToLast=5";
    // results ascend, so the last ones are the largest.
    return baseURL_ + "/db/" + HttpClient::PercentEncode(root) +
           "?orderBy=" + HttpClient::PercentEncode(field) + "&limitToLast=" + std::to_string(limit);
}

void LeaderboardDatabase::FetchPlace(std::string_view root, std::string_view field,
                                     const std::string& uid, PlaceCallback callback) {
    const std::string url = baseURL_ + "/rank/" + HttpClient::PercentEncode(root) +
                            "?orderBy=" + HttpClient::PercentEncode(field) +
                            "&uid=" + HttpClient::PercentEncode(uid);
    http_.Get(url, [callback = std::move(callback)](const engine::HttpRequest& request) {
        PlaceAnswer answer;
        // "No record" is an answer (the client counts its 404 as an error too); a transport
        // error or any other reply is not.
        answer.known = request.responseCode() == 404;
        const bool replied = !request.hasError() && request.responseCode() == 200;
        const auto json = replied ? engine::Json::Parse(request.text()) : std::nullopt;
        Place read;
        // Fields are read into a local, so a half-read reply never reaches the answer. Rank 0
        // leaves `known` false; rank 1 with value 0 gives `known` true and no place.
        if (json && json->IsObject() && json->Has("rank") && json->ReadField("rank", read.rank) &&
            json->ReadField("value", read.value) && json->ReadField("total", read.total) &&
            read.rank >= 1) {
            answer.known = true;
            // A record of nothing takes no place on the board, so none here either (a
            // server from before ranked it, as a "#1" on an empty board).
            if (read.value > 0) answer.place = read;
        }
        if (callback) callback(answer);
    });
}

}  // namespace lanesmith

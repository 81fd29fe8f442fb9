#pragma once
// A request as the route handlers see it, and their reply. The HTTP layer has already
// enforced the size and time limits.
#include <utility>  // before asio: its awaitable.hpp uses std::exchange without including it

#include <boost/asio/awaitable.hpp>
#include <optional>
#include <string>
#include <vector>

#include "Checked.h"

namespace lanesmith::server {

// An ordered, limited query on the leaderboard tree.
struct BoardQuery {
    Field field = Field::MaxDps;
    int limit = 0;
    auto operator<=>(const BoardQuery&) const = default;
};

struct Request {
    std::string method;  // "GET", "POST", "PUT" …
    std::string path;    // the target without its query
    std::string query;   // after '?', undecoded
    std::string body;
    std::string authorization;
    bool wantsEventStream = false;
    std::string clientAddress;
    std::string acceptEncoding = {};  // for the web build's files
    std::string ifNoneMatch = {};
};

struct Reply {
    int status = 200;
    std::string contentType = "application/json";
    std::string body;
    // Set for a live query: the connection turns into a stream of its results.
    std::optional<BoardQuery> stream;
    int retryAfterSeconds = 0;  // sent as Retry-After when set
    // Further headers; a Cache-Control among them replaces the default "no-store".
    std::vector<std::pair<std::string, std::string>> headers = {};
};

// What answers requests: the HTTP layer knows nothing of the routes behind it.
class RequestHandler {
public:
    virtual ~RequestHandler() = default;
    virtual boost::asio::awaitable<Reply> Handle(Request request) = 0;
};

}  // namespace lanesmith::server

/*
 * Maps a request's path and method to a handler and turns whatever goes wrong into a reply. Handle
 * wraps Dispatch, which picks the route; the handlers check their input in steps and answer with
 * an error at the first step that fails. Store reads are awaited on the worker pool and record
 * writes on the store's own writer, so the event loop is not blocked by either. Board queries and
 * record writes meet in LiveQueries: a write that changed something is reported there, and query
 * results are kept there for reuse. The balance tables are served from memory.
 */
#include "Router.h"

#include <boost/asio/async_result.hpp>
#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "FormData.h"
#include "JsonText.h"
#include "LiveQueries.h"
#include "Replies.h"
#include "ServerLog.h"
#include "StaticFiles.h"
#include "Store.h"

namespace lanesmith::server {
namespace {

using boost::asio::awaitable;

constexpr int kMaxLimit = 100;
constexpr const char* kTables[] = {"weapons", "monsters", "maps", "achievements"};

// Query values may come quoted as JSON strings ("max_dps"); both forms are accepted.
std::string Unquoted(std::string text) {
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    // Just the outer pair is removed; escapes inside stay as they are.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

// The whole text must be a number within the range: "25" gives 25, while "25x" stops before its
// end, "0" and "101" are out of range, and an empty text fails to parse. A leading plus sign or
// space is refused too.
std::optional<int> ParseLimit(const std::string& text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxLimit)
        return std::nullopt;
    return value;
}

// The segments of a path after `prefix` ("/db/qf_lb/u7/name" → {"u7", "name"}).
std::vector<std::string_view> SegmentsAfter(std::string_view path, std::string_view prefix) {
    std::vector<std::string_view> segments;
    path.remove_prefix(prefix.size());
    // Empty segments in the middle are kept, but a trailing slash adds none: "u7//name" gives
    // three segments and "u7/" gives one, so Dispatch, which wants exactly two, answers 404 to
    // both. The segments are views into the path and must not outlive it.
    while (!path.empty()) {
        const auto slash = path.find('/');
        segments.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return segments;
}

// "Bearer <token>": the scheme's name in any case, then one or more spaces.
std::string BearerToken(const std::string& authorization) {
    constexpr std::string_view kScheme = "bearer";
    std::string_view text(authorization);
    // A text no longer than the scheme has no token; refusing it here also keeps the indexing
    // below and the later look at the first remaining character within bounds.
    if (text.size() <= kScheme.size()) return {};
    for (std::size_t i = 0; i < kScheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != kScheme[i]) return {};
    text.remove_prefix(kScheme.size());
    if (text.front() != ' ') return {};
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return std::string(text);
}

// Tells which paths belong to the game's client, whose errors must also be HTTP 200. The ping path
// is configured without its leading slash, so the first character of the request's path is skipped
// before comparing; the path must not be empty, as substr would throw.
bool IsOrvoPath(std::string_view path, std::string_view pingPath) {
    return path.rfind("/orvo/", 0) == 0 || path.substr(1) == pingPath;
}

// The request waits for the store's writer without holding a thread, and resumes on its
// own loop once the write is stored.
awaitable<bool> StoredWrite(Store& store, Uid uid, FieldValue value) {
    return boost::asio::async_initiate<decltype(boost::asio::use_awaitable),
                                       void(std::exception_ptr, bool)>(
        [&store, uid](auto handler, FieldValue value) {
            // The coroutine's handler can be moved but not copied, so it is held through a shared
            // pointer, which the callback can copy freely. Its executor is read from there after
            // the move, as the original handler is then empty.
            auto waiting = std::make_shared<decltype(handler)>(std::move(handler));
            const auto loop = boost::asio::get_associated_executor(*waiting);
            store.WriteField(uid, value, loop, [waiting](std::exception_ptr error, bool changed) {
                std::move (*waiting)(error, changed);
            });
        },
        boost::asio::use_awaitable, std::move(value));
}

}  // namespace

// The sign-in settings are built from the member settings_, not from the parameter, which has been
// moved from by then. This relies on settings_ being declared ahead of signIn_.
Router::Router(RouterSettings settings, Store& store, WorkerPool& workers, HashingPool& hashing,
               LiveQueries& live, LoginThrottle& throttle)
    : settings_(std::move(settings)),
      store_(store),
      workers_(workers),
      live_(live),
      signIn_(SignInSettings{settings_.gameCode, settings_.accessTokenTtl,
                             settings_.databaseTokenTtl, settings_.passwordCost},
              store, workers, hashing, throttle) {
    // Read once here, never on the event loop; a table changed on disk is served after a
    // restart.
    for (const char* table : kTables) {
        const std::string name = std::string(table) + ".csv";
        std::ifstream in(settings_.tablesDir / name, std::ios::binary);
        // A missing table does not stop the server: it is logged and left out of the map, so a
        // request for it gets 404.
        if (!in) {
            LogLine("tables: cannot read " + (settings_.tablesDir / name).string());
            continue;
        }
        std::ostringstream bytes;
        bytes << in.rdbuf();
        tables_.emplace(name, bytes.str());
    }
}

// The request is taken by value, so it lives in this coroutine's frame while Dispatch and the
// handlers hold references to it across their waits.
awaitable<Reply> Router::Handle(Request request) {
    bool full = false;
    try {
        co_return co_await Dispatch(request);
    } catch (const StoreFullError& e) {
        LogLine(std::string("store full: ") + e.what());
        full = true;
    } catch (const StoreError& e) {
        LogLine(std::string("store: ") + e.what());
    } catch (const std::exception& e) {
        LogLine(std::string("request failed: ") + e.what());
    }
    // Game client routes get the state 0 message with HTTP 200 whatever failed; the other routes
    // get 507 for a full store and 503 for any other exception.
    if (IsOrvoPath(request.path, settings_.pingPath))
        co_return Orvo(0, "Server error, please try again later");
    if (full) co_return Error(507, "the server's store is full");
    co_return Error(503, "the server cannot reach its store");
}

// A branch whose path matches but whose method does not falls out of the chain to the 405 at the
// end. The order of branches counts: the fixed orvo routes win over a ping path of the same name,
// and web files are tried after the API's own paths, so they cannot hide one.
awaitable<Reply> Router::Dispatch(const Request& request) {
    const std::string& path = request.path;
    const std::string& method = request.method;
    auto only = [&](const char* allowed) { return method == allowed; };

    if (path == "/orvo/register") {
        if (only("POST")) co_return co_await signIn_.Register(request);
    } else if (path == "/orvo/login") {
        if (only("POST")) co_return co_await signIn_.Login(request);
    } else if (path == "/orvo/authenticate") {
        if (only("POST")) co_return co_await signIn_.Authenticate(request);
    } else if (path == "/orvo/get_server_time") {
        if (only("GET")) {
            char time[20];
            co_return Orvo(1, UtcNowText(time));
        }
    } else if (path.substr(1) == settings_.pingPath) {
        if (only("GET")) co_return Reply{200, "text/plain", "1", std::nullopt};
    } else if (path == "/auth/signin") {
        if (only("POST")) co_return co_await signIn_.SignIn(request);
    } else if (path == "/db/qf_lb") {
        if (only("GET")) co_return co_await QueryBoard(request);
    } else if (path.rfind("/db/qf_lb/", 0) == 0) {
        const auto segments = SegmentsAfter(path, "/db/qf_lb/");
        if (segments.size() != 2) co_return Error(404, "not found");
        if (only("PUT")) co_return co_await WriteRecord(request, segments[0], segments[1]);
    } else if (path == "/rank/qf_lb") {
        if (only("GET")) co_return co_await RankOnBoard(request);
    } else if (path.rfind("/tables/", 0) == 0) {
        // The prefix "/tables/" is eight characters long, so "/tables/maps.csv" leaves "maps.csv",
        // the form of the map's keys.
        if (only("GET")) co_return Table(std::string_view(path).substr(8));
    } else if (settings_.webFiles && method == "GET") {
        co_return settings_.webFiles->Serve(request);
    } else {
        co_return Error(404, "not found");
    }
    co_return Error(405, "method not allowed");
}

// Checks run in the order credential, owner, field, value, so a caller without a valid credential
// learns nothing about the other parts. The credential is looked up in the cache first and in the
// store on a miss.
awaitable<Reply> Router::WriteRecord(const Request& request, std::string_view uidText,
                                     std::string_view fieldText) {
    const std::string token = BearerToken(request.authorization);
    std::optional<Uid> caller;
    if (IsTokenText(token)) {
        // Both the cache and the store are asked by the token's hash, so the token itself is not
        // kept as a key.
        const std::string hash = HashToken(token);
        caller = databaseTokens_.Find(hash, NowMillis());
        if (!caller) {
            auto find =
                workers_.Run([this, hash] { return store_.FindToken(hash, TokenKind::Database); });
            const auto found = co_await std::move(find);
            // A token the store does not know is not remembered, so the next request with it asks
            // the store again.
            if (found) {
                databaseTokens_.Remember(hash, *found, NowMillis());
                caller = found->uid;
            }
        }
    }
    if (!caller) co_return Error(401, "a valid database credential is needed");
    const auto uid = Uid::Parse(uidText);
    if (!uid || !(*uid == *caller))
        co_return Error(403, "a record can be written only by its owner");
    const auto field = ParseField(fieldText);
    if (!field) co_return Error(400, "unknown field");
    std::string error;
    const auto value = ParseFieldValue(*field, request.body, error);
    if (!value) co_return Error(400, error);

    auto write = StoredWrite(store_, *uid, *value);
    const bool changed = co_await std::move(write);
    // Live streams are told only of a write that altered the record; the client is answered with
    // ok either way.
    if (changed) live_.Changed();
    co_return Json(JsonObject().Add("ok", true).Text());
}

awaitable<Reply> Router::QueryBoard(const Request& request) {
    const FormData query = FormData::Parse(request.query);
    const auto field = ParseBoardField(Unquoted(query.Get("orderBy")));
    if (!field) co_return Error(400, "orderBy must be max_dps, max_combo or earn_gold");
    const auto limit = ParseLimit(query.Get("limitToLast"));
    if (!limit) co_return Error(400, "limitToLast must be a whole number from 1 to 100");
    const BoardQuery board{*field, *limit};
    // A stream reply carries the board to follow in place of a body, and the store is not read
    // here.
    if (request.wantsEventStream) {
        Reply reply;
        reply.contentType = "text/event-stream";
        reply.stream = board;
        co_return reply;
    }
    BoardResults& results = live_.Results();
    if (const auto known = results.Fresh(board)) co_return Json(*known);
    // Noted before the read starts. If it were taken afterwards, rows read before a change that
    // came in meanwhile would be filed under the newer generation.
    const std::uint64_t generation = results.Generation();
    auto read = workers_.Run([this, board] { return store_.TopRecords(board.field, board.limit); });
    const auto records = co_await std::move(read);
    auto json = std::make_shared<const std::string>(RecordsJson(records));
    results.Remember(board, generation, json);
    co_return Json(*json);
}

// Unlike a board query, a place is read from the store on each request and not kept. A malformed
// uid gives 400, a well-formed one without a record on the board 404.
awaitable<Reply> Router::RankOnBoard(const Request& request) {
    const FormData query = FormData::Parse(request.query);
    const auto field = ParseBoardField(Unquoted(query.Get("orderBy")));
    if (!field) co_return Error(400, "orderBy must be max_dps, max_combo or earn_gold");
    const auto uid = Uid::Parse(Unquoted(query.Get("uid")));
    if (!uid) co_return Error(400, "uid is missing or malformed");
    auto read = workers_.Run([this, f = *field, u = *uid] { return store_.PlaceOf(f, u); });
    const auto place = co_await std::move(read);
    if (!place) co_return Error(404, "no record");
    co_return Json(JsonObject()
                       .Add("uid", uid->text())
                       .Add("rank", place->rank)
                       .Add("value", place->value)
                       .Add("total", place->total)
                       .Text());
}

// Only the four table names are served: no name from a client ever becomes a path.
Reply Router::Table(std::string_view name) const {
    // The name is looked up as a plain key, extension included, so "maps" or "../maps.csv" simply
    // finds nothing.
    const auto found = tables_.find(std::string(name));
    if (found == tables_.end()) return Error(404, "table not found");
    return Reply{200, "text/csv; charset=utf-8", found->second, std::nullopt};
}

}  // namespace lanesmith::server

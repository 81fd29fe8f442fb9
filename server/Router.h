#pragma once
// The routes of the game's server. Each handler is a small function from a checked request
// to a reply; store calls run on the worker pool. Accounts and sign-in are SignInFlows'.
//
//   orvo/register, orvo/login, orvo/authenticate, orvo/get_server_time, the ping path
//       the game's client: HTTP 200 with {"state":0|1,"msg":"…"} (ping: the bare body 1)
//   auth/signin            access token → user id, name and a database credential
//   db/qf_lb/<uid>/<field> PUT one member of the caller's own record (scores keep the best)
//   db/qf_lb?orderBy=&limitToLast=   ordered, limited query; with Accept:
//                          text/event-stream a live stream of its results
//   rank/qf_lb?orderBy=&uid=         a player's place on a board
//   tables/<name>.csv      the four balance tables
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "Credentials.h"
#include "HttpTypes.h"
#include "SignInFlows.h"
#include "Store.h"
#include "TokenCache.h"
#include "WorkerPool.h"

namespace lanesmith::server {

class HashingPool;
class LiveQueries;
class LoginThrottle;
class StaticFiles;
class Store;

struct RouterSettings {
    std::string gameCode = "lanesmith";
    std::string pingPath = "orvo/ping";
    std::filesystem::path tablesDir;
    // The web build's files, served for the paths no route takes; null: none (--web).
    std::shared_ptr<StaticFiles> webFiles;
    std::chrono::seconds accessTokenTtl{30 * 24 * 3600};
    std::chrono::seconds databaseTokenTtl{3600};
    PasswordCost passwordCost = PasswordCost::Interactive;
};

class Router final : public RequestHandler {
public:
    Router(RouterSettings settings, Store& store, WorkerPool& workers, HashingPool& hashing,
           LiveQueries& live, LoginThrottle& throttle);

    boost::asio::awaitable<Reply> Handle(Request request) override;

private:
    boost::asio::awaitable<Reply> Dispatch(const Request& request);
    boost::asio::awaitable<Reply> WriteRecord(const Request& request, std::string_view uid,
                                              std::string_view field);
    boost::asio::awaitable<Reply> QueryBoard(const Request& request);
    boost::asio::awaitable<Reply> RankOnBoard(const Request& request);
    Reply Table(std::string_view name) const;

    RouterSettings settings_;
    Store& store_;
    WorkerPool& workers_;
    LiveQueries& live_;
    SignInFlows signIn_;
    // Database credentials are never revoked before they expire, so a found one may serve
    // the writes that follow without asking the store.
    TokenCache databaseTokens_;
    std::map<std::string, std::string> tables_;  // "weapons.csv" → its bytes, read at start
};

}  // namespace lanesmith::server

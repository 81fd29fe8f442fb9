#pragma once
// Accounts and sign-in: registering, logging in and renewing an access token (the game's
// client routes), and trading an access token for a database credential (auth/signin).
// Password hashing runs on the hashing pool, store calls on the workers; the login
// slow-down and the registration throttle are applied here.
#include <chrono>
#include <mutex>
#include <string>

#include "Credentials.h"
#include "HttpTypes.h"
#include "Store.h"
#include "WorkerPool.h"

namespace lanesmith::server {

class HashingPool;
class LoginThrottle;

struct SignInSettings {
    std::string gameCode;
    std::chrono::seconds accessTokenTtl;
    std::chrono::seconds databaseTokenTtl;
    PasswordCost passwordCost;
};

class SignInFlows {
public:
    SignInFlows(SignInSettings settings, Store& store, WorkerPool& workers, HashingPool& hashing,
                LoginThrottle& throttle);

    boost::asio::awaitable<Reply> Register(const Request& request);
    boost::asio::awaitable<Reply> Login(const Request& request);
    boost::asio::awaitable<Reply> Authenticate(const Request& request);
    boost::asio::awaitable<Reply> SignIn(const Request& request);

private:
    // The orvo reply that hands `uid` a fresh access token.
    boost::asio::awaitable<Reply> GrantAccess(Uid uid);
    // A fresh token for `uid`, stored as its hash.
    boost::asio::awaitable<std::string> IssueToken(Uid uid, TokenKind kind);
    const std::string& DecoyHash();

    SignInSettings settings_;
    Store& store_;
    WorkerPool& workers_;
    HashingPool& hashing_;
    LoginThrottle& throttle_;
    std::once_flag decoyOnce_;
    std::string decoyHash_;  // verified against when the user is unknown, to take as long
};

}  // namespace lanesmith::server

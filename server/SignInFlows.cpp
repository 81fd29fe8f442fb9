/*
 * Runs the four sign-in requests as coroutines that parse the form, refuse bad input early and
 * suspend while a pool does the slow work. Register and Login take a hashing slot first, then ask
 * the throttle, then hash and touch the store; Authenticate and SignIn start from a token, so they
 * need neither. Register, Login and Authenticate end in GrantAccess, while SignIn issues a
 * database token itself. Both ways go through IssueToken, which gives the store only a token's
 * hash.
 */
#include "SignInFlows.h"

#include "FormData.h"
#include "HashingPool.h"
#include "LoginThrottle.h"
#include "Replies.h"
#include "ServerLog.h"

namespace lanesmith::server {
namespace {

using boost::asio::awaitable;

// The hashing queue is full, or the address has its share of logins in flight.
Reply Busy() {
    Reply reply = Orvo(0, "The server is busy. Please try again in a moment");
    reply.status = 429;
    reply.retryAfterSeconds = 1;
    return reply;
}

// Rounds up, so a wait of 1.2 s reads "2 seconds" and a wait above zero never reads "0 seconds".
std::string InSeconds(std::chrono::steady_clock::duration wait) {
    return std::to_string(std::chrono::ceil<std::chrono::seconds>(wait).count()) + " seconds";
}

}  // namespace

SignInFlows::SignInFlows(SignInSettings settings, Store& store, WorkerPool& workers,
                         HashingPool& hashing, LoginThrottle& throttle)
    : settings_(std::move(settings)),
      store_(store),
      workers_(workers),
      hashing_(hashing),
      throttle_(throttle) {}

// Made on first use, on a hashing thread: it costs as much as any password hash.
const std::string& SignInFlows::DecoyHash() {
    // Hashing threads may arrive here together: one computes the hash and the others wait for it.
    // If it throws, the flag stays unset and the next call tries again.
    std::call_once(decoyOnce_,
                   [this] { decoyHash_ = HashPassword(NewToken(), settings_.passwordCost); });
    return decoyHash_;
}

awaitable<std::string> SignInFlows::IssueToken(Uid uid, TokenKind kind) {
    const auto ttl =
        kind == TokenKind::Access ? settings_.accessTokenTtl : settings_.databaseTokenTtl;
    std::string token = NewToken();
    // The store compares milliseconds, so a lifetime of 3600 s adds 3,600,000 to the present time.
    const UnixMillis expires =
        NowMillis() + std::chrono::duration_cast<std::chrono::milliseconds>(ttl).count();
    auto put = workers_.Run([this, hash = HashToken(token), kind, uid, expires] {
        store_.PutToken(hash, kind, uid, expires);
        return true;
    });
    // Awaited before the token is returned, so a client never holds a token whose hash is still
    // waiting to be written.
    co_await std::move(put);
    co_return token;
}

awaitable<Reply> SignInFlows::GrantAccess(Uid uid) {
    auto issue = IssueToken(uid, TokenKind::Access);
    const std::string token = co_await std::move(issue);
    co_return Orvo(1, token);
}

awaitable<Reply> SignInFlows::Register(const Request& request) {
    const FormData form = FormData::Parse(request.body);
    const auto name = UserName::Parse(form.Get("username"));
    if (!name) co_return Orvo(0, "The username must be 3 to 24 letters, digits, _ . or -");
    const std::string& password = form.Get("password");
    if (!IsAcceptablePassword(password))
        co_return Orvo(0, "The password must be 6 to 128 characters long");
    const std::string& email = form.Get("email");
    if (!IsAcceptableEmail(email)) co_return Orvo(0, "The email address is not valid");

    // Taken after the cheap form checks and before the throttle, so a request turned away as busy
    // does not reach the registration count. The slot lives in the coroutine's frame and is held
    // until the reply is made.
    const auto slot = hashing_.Admit(request.clientAddress);
    if (!slot) co_return Busy();
    if (const auto wait = throttle_.BeginRegistration(request.clientAddress,
                                                      ServerClock::Current().SteadyNow());
        wait > wait.zero())
        co_return Orvo(0, "Too many new accounts from this address. Try again in " +
                              InSeconds(wait));
    // Capturing by reference works because the form and the locals stay in this suspended frame
    // until the job's result is back.
    auto hash = hashing_.Run([&] { return HashPassword(password, settings_.passwordCost); });
    const std::string passwordHash = co_await std::move(hash);
    // The insert itself decides whether the name is free. A lookup beforehand would let two
    // requests for one name both pass it.
    auto create = workers_.Run([&] { return store_.CreateUser(*name, passwordHash, email); });
    const auto uid = co_await std::move(create);
    if (!uid) co_return Orvo(0, "This username is already taken");
    LogLine("registered " + uid->text());
    co_return co_await GrantAccess(*uid);
}

awaitable<Reply> SignInFlows::Login(const Request& request) {
    const FormData form = FormData::Parse(request.body);
    const std::string& userText = form.Get("username");
    const auto name = UserName::Parse(userText);
    // Text that is no valid name is still throttled, under its first 64 bytes, so the key stays
    // short however long the input is.
    const std::string userKey = name ? name->key() : userText.substr(0, 64);
    // Checked ahead of the slot and the throttle, so a wrong game code does not count as a login
    // attempt.
    if (form.Get("code") != settings_.gameCode) co_return Orvo(0, "Unknown game code");

    const auto slot = hashing_.Admit(request.clientAddress);
    if (!slot) co_return Busy();
    // Counted before the password is checked, so logins sent at once get no extra guesses.
    LoginThrottle::Attempt attempt;
    if (const auto wait = throttle_.BeginLogin(userKey, request.clientAddress,
                                               ServerClock::Current().SteadyNow(), attempt);
        wait > wait.zero())
        co_return Orvo(0, "Too many failed logins. Try again in " + InSeconds(wait));

    // A name that did not parse skips the query and goes on as an unknown user, through the same
    // password check.
    auto find = workers_.Run([&]() -> std::optional<StoredUser> {
        return name ? store_.FindUser(*name) : std::nullopt;
    });
    const auto found = co_await std::move(find);
    const std::string& password = form.Get("password");
    // VerifyPassword must stay on the left of &&: with `found` first, an unknown name would skip
    // the hashing. `found` on the right still refuses the login if the decoy should ever match.
    auto check = hashing_.Run([&] {
        // An unknown name costs as long as a wrong password, so timing does not tell them apart.
        return VerifyPassword(found ? found->passwordHash : DecoyHash(), password) && found;
    });
    if (!co_await std::move(check)) {
        // The clock is read again because queueing and hashing took time since BeginLogin.
        attempt.Failed(ServerClock::Current().SteadyNow());
        co_return Orvo(0, "Wrong username or password");
    }
    // Settled before the token is issued, so a store error in GrantAccess does not count as a
    // wrong password.
    attempt.Succeeded();
    co_return co_await GrantAccess(found->uid);
}

// Renews a session by swapping tokens: TakeToken removes the old one and GrantAccess issues
// another. The old token is spent even if issuing then fails, and the user must log in again.
awaitable<Reply> SignInFlows::Authenticate(const Request& request) {
    const FormData form = FormData::Parse(request.body);
    const std::string& token = form.Get("access_token");
    std::optional<Uid> uid;
    // Malformed text is not hashed or looked up; it gets the same reply as an expired token.
    if (IsTokenText(token)) {
        auto take = workers_.Run(
            [this, hash = HashToken(token)] { return store_.TakeToken(hash, TokenKind::Access); });
        uid = co_await std::move(take);
    }
    if (!uid) co_return Orvo(0, "The session has expired, please log in again");
    co_return co_await GrantAccess(*uid);
}

awaitable<Reply> SignInFlows::SignIn(const Request& request) {
    const FormData form = FormData::Parse(request.body);
    const std::string& token = form.Get("id_token");
    std::optional<std::pair<Uid, std::string>> user;
    if (IsTokenText(token)) {
        auto find = workers_.Run(
            [this, hash = HashToken(token)]() -> std::optional<std::pair<Uid, std::string>> {
                // FindToken leaves the access token in place, so one token can be traded for many
                // database credentials until it expires or is renewed. A token whose user has no
                // name is treated as unknown.
                const auto found = store_.FindToken(hash, TokenKind::Access);
                if (!found) return std::nullopt;
                auto name = store_.NameOf(found->uid);
                if (!name) return std::nullopt;
                return std::pair{found->uid, std::move(*name)};
            });
        user = co_await std::move(find);
    }
    if (!user) co_return Error(401, "the identity token is unknown or expired");
    auto issue = IssueToken(user->first, TokenKind::Database);
    const std::string credential = co_await std::move(issue);
    // expires_in is in seconds, unlike the stored expiry: a lifetime of 3600 s is sent as 3600.
    co_return Json(JsonObject()
                       .Add("uid", user->first.text())
                       .Add("name", user->second)
                       .Add("db_token", credential)
                       .Add("expires_in", static_cast<std::int64_t>(settings_.databaseTokenTtl.count()))
                       .Text());
}

}  // namespace lanesmith::server

/*
 * Runs each game-server operation as a coroutine on a helper component, whose Update also polls
 * the HTTP client so that transfers can finish. A public method starts its API_ routine, which
 * waits for the reply, turns it into a result and calls the callback. All but the ping go through
 * Request, which always leaves a wrapper in the holder, so the routines read it without a test.
 * The token and user name are cached from Prefs and dropped when the helper is destroyed.
 */
#include "services/OrvoManager.h"

#include <charconv>

#include "platform/engine/Config.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Json.h"
#include "services/OrvoGameConfiguration.h"

namespace lanesmith {

using engine::Log;
using engine::Prefs;

namespace {

// Form fields in the order given (names and values side by side).
std::vector<engine::FormField> Form(std::initializer_list<const char*> names,
                                    std::vector<std::string> values) {
    std::vector<engine::FormField> form;
    std::size_t i = 0;
    // at() throws when there are fewer values than names; surplus values would be ignored.
    for (const char* name : names) form.push_back({name, std::move(values.at(i++))});
    return form;
}

// The operation's message from the server's reply: on success `msg` is the operation's
// `payload` (when it has one), otherwise it is the error text.
template <class Msg>
Msg ResultOf(const OrvoManager::ServerMessageWrapper& reply, std::string Msg::*payload = nullptr) {
    // The member pointer picks the field that receives the text: with &NetworkMsg_Login::token, a
    // successful reply's msg becomes the token. Without one, as for a registration, the text of a
    // success is dropped.
    Msg result;
    if (reply.state == OrvoManager::ServerResponseState::SUCCESS) {
        result.isSuccess = true;
        if (payload) result.*payload = reply.msg;
    } else {
        result.error = reply.msg;
    }
    return result;
}

bool IsLoopbackOrEncrypted(const std::string& url) {
    // rfind with position 0 can match only at the start, so this is a prefix test; it is
    // case-sensitive.
    if (url.rfind("https://", 0) == 0) return true;
    for (const char* local : {"http://127.", "http://localhost", "http://[::1]"})
        if (url.rfind(local, 0) == 0) return true;
    return false;
}

}  // namespace

void OrvoManager::Helper::Update(float /*dt*/) {
    // owner is null once OnDestroy has run, and before EnsureHelper has set it.
    if (owner) owner->http_->Poll();
}

// The helper dies only with its engine; what was cached belongs to that engine's store.
void OrvoManager::Helper::OnDestroy() {
    if (!owner) return;
    // A null helper makes the next EnsureHelper build a new one; otherwise it would return the
    // destroyed component.
    owner->helper = nullptr;
    owner->token.reset();
    owner->username.reset();
    owner = nullptr;
}

OrvoManager::OrvoManager() {
    engine::HttpClient::Options options;
    // The first call of Instance gets here, so the "settings" asset has to be loadable by then.
    options.timeoutSeconds = engine::Resources::LoadConfig("settings")
                                 .Child("OrvoManager")
                                 .Double("requestTimeoutSeconds");
    http_ = std::make_unique<engine::HttpClient>(options);
}

OrvoManager::~OrvoManager() = default;

OrvoManager& OrvoManager::Instance() {
    static std::unique_ptr<OrvoManager> instance;
    if (!instance) instance.reset(new OrvoManager());
    // Checked on every call and not just at creation, because the manager outlives a helper that
    // dies with its engine.
    instance->EnsureHelper();
    return *instance;
}

OrvoManager::Helper& OrvoManager::EnsureHelper() {
    if (!helper) {
        engine::Object* object = engine::Object::Create("__ORVOWORK_HELPER__");
        // The helper carries the running routines and the polling, so it has to outlast a change
        // of scene.
        object->DontDestroyOnLoad();
        helper = object->AddComponent<Helper>();
        helper->owner = this;
    }
    return *helper;
}

void OrvoManager::SetRequestTimeout(double seconds) {
    http_->SetTimeout(seconds);
}
double OrvoManager::requestTimeout() const {
    return http_->timeout();
}

void OrvoManager::Login(std::string username, std::string password,
                        OnNetworkMsgCallback<NetworkMsg_Login> callback) {
    // The texts and the callback are moved into the coroutine by value. It goes on running after
    // this method has returned, when references to the caller's arguments could be dead.
    EnsureHelper().StartRoutine(
        API_Login(std::move(username), std::move(password), std::move(callback)));
}

void OrvoManager::Register(std::string username, std::string password, std::string email,
                           OnNetworkMsgCallback<NetworkMsg_Register> callback) {
    EnsureHelper().StartRoutine(API_Register(std::move(username), std::move(password),
                                             std::move(email), std::move(callback)));
}

void OrvoManager::Authenticate(OnNetworkMsgCallback<NetworkMsg_Authenticate> callback) {
    EnsureHelper().StartRoutine(API_Authenticate(std::move(callback)));
}

void OrvoManager::GetServerTime(OnNetworkMsgCallback<NetworkMsg_GetServerTime> callback) {
    EnsureHelper().StartRoutine(API_GetServerTime(std::move(callback)));
}

void OrvoManager::SendPing(OnPingCallback callback) {
    EnsureHelper().StartRoutine(API_Ping(std::move(callback)));
}

// The ping body is a bare decimal integer; surrounding white space is allowed.
bool OrvoManager::IsPingOne(std::string_view body) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!body.empty() && isSpace(body.front())) body.remove_prefix(1);
    while (!body.empty() && isSpace(body.back())) body.remove_suffix(1);
    // from_chars does not accept a leading plus sign, so it is taken off by hand.
    if (!body.empty() && body.front() == '+') body.remove_prefix(1);
    long long value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // The number has to use up the whole body: "1" with a line break after it passes, "1.0" stops
    // at the dot and fails, and "11" parses but is not 1.
    return ec == std::errc() && end == body.data() + body.size() && !body.empty() && value == 1;
}

std::optional<OrvoManager::ServerMessageWrapper> OrvoManager::ParseReplyBody(
    std::string_view body) {
    const auto json = engine::Json::Parse(body);
    ServerMessageWrapper wrapper;
    // Both fields are required; a reply without a readable state or msg counts as no reply at all.
    if (!json || !json->IsObject() || !json->ReadField("state", wrapper.state) ||
        !json->ReadField("msg", wrapper.msg))
        return std::nullopt;
    return wrapper;
}

void OrvoManager::ReadReply(const engine::HttpRequest& request, const std::string& path,
                            ServerMessageResponse& holder) {
    // On failure the holder stays empty, which Request takes as the sign to put in its own
    // message.
    if (request.hasError()) {
        Log::Error("Game server: " + path + ": " + request.error());
        return;
    }
    // The body itself is never logged: it may carry a token.
    std::optional<ServerMessageWrapper> wrapper = ParseReplyBody(request.text());
    if (!wrapper) {
        Log::Warning("Game server: " + path + ": the reply is not a state/msg object");
        return;
    }
    holder.wrapper = std::move(wrapper);
}

engine::Routine OrvoManager::Request(std::string path,
                                     std::optional<std::vector<engine::FormField>> form,
                                     std::shared_ptr<ServerMessageResponse> holder) {
    const std::string url = OrvoGameConfiguration::GetInstance().GetFullURL(path);
    // The presence of a form picks the method: even an empty one is posted, and only nullopt makes
    // a GET.
    std::shared_ptr<engine::HttpRequest> request = form ? http_->Post(url, *form) : http_->Get(url);
    // A named wait: g++ 12 destroys a non-trivial temporary of a co_await expression twice.
    engine::WaitFor transferDone = engine::Wait::Until([request] { return request->isDone(); });
    co_await transferDone;
    ReadReply(*request, path, *holder);
    request.reset();
    // A transport error and an unreadable reply both end here with the same text; only the log
    // tells them apart.
    if (!holder->wrapper) holder->wrapper = ServerMessageWrapper{0, kTransportFailure};
}

engine::Routine OrvoManager::API_Login(std::string username, std::string password,
                                       OnNetworkMsgCallback<NetworkMsg_Login> callback) {
    WarnIfCredentialsInClear();
    // Request hands back its reply through this object. It is shared, so it stays valid whichever
    // of the two coroutines is released first.
    auto holder = std::make_shared<ServerMessageResponse>();
    // Built before the await, for the same g++ 12 fault with co_await temporaries.
    engine::Routine request = Request(
        "orvo/login",
        Form({"username", "password", "code"}, {std::move(username), std::move(password),
                                                OrvoGameConfiguration::GetInstance().gameCode}),
        holder);
    co_await request;
    const auto result = ResultOf(*holder->wrapper, &NetworkMsg_Login::token);
    // The token is stored before the callback runs, so the callback can call Authenticate at once.
    // A refused login leaves the earlier token in place.
    if (result.isSuccess) SetToken(result.token);
    if (callback) callback(result);
}

engine::Routine OrvoManager::API_Register(std::string username, std::string password,
                                          std::string email,
                                          OnNetworkMsgCallback<NetworkMsg_Register> callback) {
    WarnIfCredentialsInClear();
    auto holder = std::make_shared<ServerMessageResponse>();
    engine::Routine request =
        Request("orvo/register",
                Form({"username", "password", "email"},
                     {std::move(username), std::move(password), std::move(email)}),
                holder);
    co_await request;
    // Registering stores no token; the player gets one by logging in.
    const auto result = ResultOf<NetworkMsg_Register>(*holder->wrapper);
    if (callback) callback(result);
}

engine::Routine OrvoManager::API_Authenticate(
    OnNetworkMsgCallback<NetworkMsg_Authenticate> callback) {
    WarnIfCredentialsInClear();
    auto holder = std::make_shared<ServerMessageResponse>();
    engine::Routine request =
        Request("orvo/authenticate", Form({"access_token"}, {Token()}), holder);
    co_await request;
    const auto result = ResultOf(*holder->wrapper, &NetworkMsg_Authenticate::token);
    // The reply to a success carries a token that replaces the one just sent; after a failure the
    // old one is kept.
    if (result.isSuccess) SetToken(result.token);
    if (callback) callback(result);
}

engine::Routine OrvoManager::API_GetServerTime(
    OnNetworkMsgCallback<NetworkMsg_GetServerTime> callback) {
    auto holder = std::make_shared<ServerMessageResponse>();
    // A plain GET without credentials, so there is no warning about an unencrypted address.
    engine::Routine request = Request("orvo/get_server_time", std::nullopt, holder);
    co_await request;
    const auto result = ResultOf(*holder->wrapper, &NetworkMsg_GetServerTime::time);
    if (callback) callback(result);
}

engine::Routine OrvoManager::API_Ping(OnPingCallback callback) {
    // The ping waits for its own transfer because its body is a bare number, which ParseReplyBody
    // would reject as not being a state/msg object.
    std::shared_ptr<engine::HttpRequest> request =
        http_->Get(OrvoGameConfiguration::GetInstance().PingURL());
    engine::WaitFor transferDone = engine::Wait::Until([request] { return request->isDone(); });
    co_await transferDone;
    bool success = false;
    if (request->hasError())
        Log::Error("Game server: ping: " + request->error());
    else
        success = IsPingOne(request->text());
    if (callback) callback(success);
    request.reset();
}

void OrvoManager::WarnIfCredentialsInClear() {
    // The flag is set only when the warning is given, so an address that passes now does not
    // silence it for another one set later through SetInstance.
    if (warnedInClear_ || IsLoopbackOrEncrypted(OrvoGameConfiguration::GetInstance().domainURL))
        return;
    warnedInClear_ = true;
    Log::Warning("Game server: the address is not https; credentials travel unencrypted");
}

const std::string& OrvoManager::Token() {
    // An empty optional means not read yet, while an optional holding "" means read and nothing
    // stored, so Prefs is asked only once for each helper's lifetime.
    if (!token) token = Prefs::GetString(kTokenKey, "");
    return *token;
}

void OrvoManager::SetToken(std::string value) {
    // Token() loads the cache first, so this compares with the stored value and an unchanged token
    // costs no write.
    if (Token() == value) return;
    // The cache takes a copy because the value itself is moved into Prefs on the next line;
    // swapping the two would cache a moved-from string.
    token = value;
    Prefs::SetString(kTokenKey, std::move(value));
    // Flushed at once, so that the login does not depend on the game being closed in an orderly
    // way.
    Prefs::Flush();
}

const std::string& OrvoManager::UserName() {
    if (!username) username = Prefs::GetString(kUserNameKey, "");
    return *username;
}

void OrvoManager::SetUserName(std::string value) {
    // Follows the same steps as SetToken: load, compare, cache, store, flush.
    if (UserName() == value) return;
    username = value;
    Prefs::SetString(kUserNameKey, std::move(value));
    Prefs::Flush();
}

void OrvoManager::Clear() {
    // Setting "" first empties the caches too; deleting the keys alone would leave Token() and
    // UserName() returning the old values.
    SetToken("");
    SetUserName("");
    Prefs::DeleteKey(kTokenKey);
    Prefs::DeleteKey(kUserNameKey);
}

void OrvoManager::ClearAll() {
    Clear();
    // Clear flushes the emptied values but not the removal of the keys, which this writes out.
    Prefs::Flush();
}

}  // namespace lanesmith

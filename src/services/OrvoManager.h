#pragma once
// The client of the game's own REST server: log in, register, authenticate (exchange the
// stored access token for a fresh one), the server's time, and ping.
//
// Every operation returns at once; its callback runs later on the main thread, exactly
// once, from a routine hosted by the helper object "__ORVOWORK_HELPER__". Replies are one
// JSON object with "state" (1 success, 0 failure) and "msg"; a transport failure, an HTTP
// error status or a body of another shape all give the text kTransportFailure. Each
// transfer has a time limit (settings.json "OrvoManager.requestTimeoutSeconds"), so a
// server that never answers still ends the call.
//
// The access token and passwords never reach a log. The token and the user name live in
// the preference store, whose file only its owner can read.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "services/NetworkMsg.h"

namespace lanesmith {

namespace engine {
class HttpClient;
class HttpRequest;
struct FormField;
}  // namespace engine

class OrvoManager {
public:
    static constexpr const char* kTransportFailure = "Failed to contact with server";
    static constexpr const char* kTokenKey = "__API__TOKEN__";
    static constexpr const char* kUserNameKey = "__API_USERNAME__";

    // Hosts the client's routines and polls its transfers once per frame.
    class Helper : public engine::Component {
    public:
        OrvoManager* owner = nullptr;

    protected:
        void Update(float dt) override;
        void OnDestroy() override;
    };

    // The parsed reply body; member names are the wire names.
    struct ServerMessageWrapper {
        int state = 0;
        std::string msg;
    };
    // Filled by a request routine for the operation that waits on it.
    struct ServerMessageResponse {
        std::optional<ServerMessageWrapper> wrapper;
    };
    struct ServerResponseState {
        static constexpr int FAILED = 0;
        static constexpr int SUCCESS = 1;
    };

    // A reply body read as a state/msg object; none when it is not one.
    static std::optional<ServerMessageWrapper> ParseReplyBody(std::string_view body);
    // Whether a ping body is the bare integer 1 (white space around it allowed).
    static bool IsPingOne(std::string_view body);

    // The client, created on first use.
    static OrvoManager& Instance();

    void Login(std::string username, std::string password,
               OnNetworkMsgCallback<NetworkMsg_Login> callback);
    void Register(std::string username, std::string password, std::string email,
                  OnNetworkMsgCallback<NetworkMsg_Register> callback);
    // Sends the stored token (empty when none is stored).
    void Authenticate(OnNetworkMsgCallback<NetworkMsg_Authenticate> callback);
    void GetServerTime(OnNetworkMsgCallback<NetworkMsg_GetServerTime> callback);
    // true when the ping resource answers with the integer 1.
    void SendPing(OnPingCallback callback);

    // Backed by "__API__TOKEN__"; a write of a new value stores it and flushes the store.
    const std::string& Token();
    void SetToken(std::string value);
    // Backed by "__API_USERNAME__", like Token.
    const std::string& UserName();
    void SetUserName(std::string value);
    bool IsTokenLoaded() { return !Token().empty(); }
    // Forgets token and user name, deletes both keys and flushes the store.
    void ClearAll();

    // Time limit of transfers started afterwards.
    void SetRequestTimeout(double seconds);
    double requestTimeout() const;

    ~OrvoManager();
    OrvoManager(const OrvoManager&) = delete;
    OrvoManager& operator=(const OrvoManager&) = delete;

private:
    OrvoManager();
    Helper& EnsureHelper();
    void Clear();

    // A POST of `form`, or a GET when there is no form; `holder` gets the reply, or the
    // transport-failure text.
    engine::Routine Request(std::string path, std::optional<std::vector<engine::FormField>> form,
                            std::shared_ptr<ServerMessageResponse> holder);
    engine::Routine API_Login(std::string username, std::string password,
                              OnNetworkMsgCallback<NetworkMsg_Login> callback);
    engine::Routine API_Register(std::string username, std::string password, std::string email,
                                 OnNetworkMsgCallback<NetworkMsg_Register> callback);
    engine::Routine API_Authenticate(OnNetworkMsgCallback<NetworkMsg_Authenticate> callback);
    engine::Routine API_GetServerTime(OnNetworkMsgCallback<NetworkMsg_GetServerTime> callback);
    engine::Routine API_Ping(OnPingCallback callback);
    static void ReadReply(const engine::HttpRequest& request, const std::string& path,
                          ServerMessageResponse& holder);
    void WarnIfCredentialsInClear();

    Helper* helper = nullptr;
    std::optional<std::string> token;     // cached; none until first read
    std::optional<std::string> username;  // cached; none until first read
    std::unique_ptr<engine::HttpClient> http_;
    bool warnedInClear_ = false;
};

}  // namespace lanesmith

#pragma once
// Results of the game-server operations, handed to their callbacks. `error` holds the
// server's message when the server refused, or the transport-failure text.
#include <functional>
#include <string>

namespace lanesmith {

class NetworkMsg {
public:
    NetworkMsg() = default;
    NetworkMsg(bool isSuccess, std::string error) : isSuccess(isSuccess), error(std::move(error)) {}
    virtual ~NetworkMsg() = default;

    bool isSuccess = false;
    std::string error;
};

class NetworkMsg_Login : public NetworkMsg {
public:
    using NetworkMsg::NetworkMsg;
    std::string token;
};

class NetworkMsg_Authenticate : public NetworkMsg {
public:
    using NetworkMsg::NetworkMsg;
    std::string token;
};

class NetworkMsg_GetServerTime : public NetworkMsg {
public:
    using NetworkMsg::NetworkMsg;
    std::string time;  // "yyyy-MM-dd HH:mm:ss" as the server sent it, unchecked
};

class NetworkMsg_Register : public NetworkMsg {
public:
    using NetworkMsg::NetworkMsg;
};

// The callback of an operation gets the operation's own message; a callback written for
// the base class fits every operation.
template <class Msg = NetworkMsg>
using OnNetworkMsgCallback = std::function<void(const Msg& response)>;

using OnPingCallback = std::function<void(bool success)>;

}  // namespace lanesmith

#pragma once
// The push-messaging service: an in-process source. Touching either event starts the
// service, which then hands the installation's registration token to the token listeners
// on the next frame. Send() delivers a message to the message listeners on the next frame.
// Everything happens on the main thread. The token is a secret of the installation: it is
// never logged.
#include <map>
#include <string>

#include "platform/sdk/SdkEvent.h"

namespace lanesmith::engine {

struct PushMessage {
    std::string from{};
    std::string messageId{};
    std::string title{};
    std::string body{};
    std::map<std::string, std::string> data{};
};

class PushMessaging {
public:
    static SdkSink<std::string> TokenReceived();
    static SdkSink<PushMessage> MessageReceived();
    // Queues `message` as if it had arrived from the network.
    static void Send(PushMessage message);
    static bool IsStarted();
};

}  // namespace lanesmith::engine

#pragma once
// Internal to platform/sdk: the in-process push-messaging source of one engine.
#include <string>

#include "platform/sdk/PushMessaging.h"
#include "platform/sdk/SdkEvent.h"

namespace lanesmith::engine {

class SdkHost;

class PushState {
public:
    explicit PushState(SdkHost& host);
    SdkEvent<std::string> tokenReceived;
    SdkEvent<PushMessage> messageReceived;
    std::string token;
    SdkHost& host;
};

}  // namespace lanesmith::engine

#pragma once
// Registers the game with the push-messaging service so that messages sent to this
// installation can be delivered; the game does nothing with what it receives.
#include "platform/sdk/SdkEvent.h"
#include "services/BaseThirdParty.h"

namespace lanesmith {

class CloudMessaging : public BaseThirdParty {
public:
    // Subscribes to token-received and message-received; both handlers do nothing.
    void Init() override;

    // The start-up's warm-up: a do-nothing handler is subscribed to message-received and
    // unsubscribed at once; the subscription makes the service start.
    static void PrepareService();

protected:
    void OnDestroy() override;

private:
    engine::SdkConnection tokenHandler_;
    engine::SdkConnection messageHandler_;
};

}  // namespace lanesmith

/*
 * Keeps two empty handlers connected to push messaging from Init until OnDestroy, so tokens and
 * messages are ignored.
 */
#include "services/CloudMessaging.h"

#include "platform/sdk/PushMessaging.h"

namespace lanesmith {

void CloudMessaging::Init() {
    tokenHandler_ = engine::PushMessaging::TokenReceived().Connect([](const std::string&) {});
    messageHandler_ =
        engine::PushMessaging::MessageReceived().Connect([](const engine::PushMessage&) {});
}

void CloudMessaging::PrepareService() {
    // A temporary connection, dropped at once; the two stored ones are untouched.
    engine::SdkConnection warmUp =
        engine::PushMessaging::MessageReceived().Connect([](const engine::PushMessage&) {});
    warmUp.Disconnect();
}

void CloudMessaging::OnDestroy() {
    tokenHandler_.Disconnect();
    messageHandler_.Disconnect();
}

}  // namespace lanesmith

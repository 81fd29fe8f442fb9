/*
 * Runs the push source on the host's task queue: PushState is built on the first SdkHost::push()
 * call and posts its token, and Send posts each message. Posting puts the emit off until a later
 * Update, so a caller has time to connect to the sink it was just given.
 */
#include "platform/sdk/PushMessaging.h"

#include <random>

#include "platform/sdk/PushState.h"
#include "platform/sdk/SdkHost.h"

namespace lanesmith::engine {
namespace {

// Four 32-bit words, eight hex digits each with the lowest digit first, give 32 characters; the
// word 0x1234abcd becomes dcba4321.
std::string NewToken() {
    std::random_device device;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 4; ++i) {
        const unsigned word = device();
        for (int shift = 0; shift < 32; shift += 4) token += kHex[(word >> shift) & 15];
    }
    return token;
}

}  // namespace

PushState::PushState(SdkHost& host) : token(NewToken()), host(host) {
    host.Post([this] { tokenReceived.Emit(token); });
}

SdkSink<std::string> PushMessaging::TokenReceived() {
    return SdkHost::Get().push().tokenReceived.sink();
}

SdkSink<PushMessage> PushMessaging::MessageReceived() {
    return SdkHost::Get().push().messageReceived.sink();
}

void PushMessaging::Send(PushMessage message) {
    PushState& state = SdkHost::Get().push();
    state.host.Post(
        [&state, message = std::move(message)] { state.messageReceived.Emit(message); });
}

bool PushMessaging::IsStarted() {
    // Find, not Get, so that asking does not create the host.
    SdkHost* host = SdkHost::Find();
    return host && host->hasPush();
}

}  // namespace lanesmith::engine

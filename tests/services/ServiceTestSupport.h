#pragma once
// Helpers of the service tests: stepping an engine while real transfers run, and hearing
// what the game logs.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "support/EngineHarness.h"

namespace lanesmith::testing {

// Steps frames, letting real time pass, until `done` holds or `realSeconds` have gone by.
template <class Pred>
bool PumpUntil(EngineHarness& harness, Pred done, double realSeconds = 10) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        harness.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Every message logged while it lives.
class LogCapture {
public:
    LogCapture() {
        id_ =
            engine::Log::Subscribe([this](const engine::LogMessage& m) { messages.push_back(m); });
    }
    ~LogCapture() { engine::Log::Unsubscribe(id_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::string& text) const {
        for (const auto& m : messages)
            if (m.text.find(text) != std::string::npos) return true;
        return false;
    }
    int Count(engine::LogKind kind) const {
        int n = 0;
        for (const auto& m : messages) n += m.kind == kind;
        return n;
    }
    std::vector<engine::LogMessage> messages;

private:
    int id_ = 0;
};

}  // namespace lanesmith::testing

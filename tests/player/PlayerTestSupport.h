#pragma once
// Helpers shared by the player tests.
#include <string>
#include <vector>

#include "platform/engine/Log.h"

namespace lanesmith::testing {

// Collects the log's messages for its lifetime, without echoing them.
class LogCapture {
public:
    LogCapture() {
        engine::Log::SetEcho(false);
        id_ = engine::Log::Subscribe(
            [this](const engine::LogMessage& message) { messages.push_back(message); });
    }
    ~LogCapture() {
        engine::Log::Unsubscribe(id_);
        engine::Log::SetEcho(true);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    int Count(engine::LogKind kind) const {
        int count = 0;
        for (const auto& message : messages)
            if (message.kind == kind) ++count;
        return count;
    }

    std::vector<engine::LogMessage> messages;

private:
    int id_ = 0;
};

// The sections of a record text, split at ";".
inline std::vector<std::string> Sections(const std::string& text) {
    std::vector<std::string> sections;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(';', start);
        sections.push_back(text.substr(start, at == std::string::npos ? at : at - start));
        if (at == std::string::npos) return sections;
        start = at + 1;
    }
}

}  // namespace lanesmith::testing

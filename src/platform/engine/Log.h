#pragma once
// The engine's log. Any thread may write; listeners always hear messages on the main
// thread: at once when the writer is the main thread, otherwise at the start of the next
// frame. The only lock in the project guards the queue of messages from other threads.
#include <functional>
#include <string>
#include <string_view>

namespace lanesmith::engine {

enum class LogKind { Info, Warning, Error };

struct LogMessage {
    LogKind kind = LogKind::Info;
    std::string text;
    std::string stackTrace;
};

class Log {
public:
    using Listener = std::function<void(const LogMessage&)>;

    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text, std::string_view stackTrace = {});

    // Returns an id for Unsubscribe. Listeners are called in subscription order.
    static int Subscribe(Listener listener);
    static void Unsubscribe(int id);

    // Marks the calling thread as the main thread (the engine does this at start-up).
    static void BindMainThread();
    // Hands queued messages from other threads to the listeners; main thread only.
    static void DeliverPending();
    // Whether messages are echoed to standard error (on by default).
    static void SetEcho(bool echo);
};

}  // namespace lanesmith::engine

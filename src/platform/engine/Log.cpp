/*
 * Sends each message to standard error and to the subscribed listeners. Info, Warning and Error go
 * through Write, which calls Deliver at once on the main thread, and otherwise, or while a
 * listener is running, queues the message for DeliverPending. Only the queue is locked, so the
 * listener list belongs to the main thread.
 */
#include "platform/engine/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace lanesmith::engine {
namespace {

struct LogState {
    std::mutex queueMutex;  // guards `queue` only: the one lock of the project
    std::vector<LogMessage> queue;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int lastId = 0;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> echo{true};
    bool delivering = false;
};

LogState& State() {
    // Built on the first call; the thread making that call counts as main until BindMainThread
    // runs.
    static LogState state;
    return state;
}

const char* KindName(LogKind kind) {
    switch (kind) {
        case LogKind::Warning:
            return "warning";
        case LogKind::Error:
            return "error";
        default:
            return "info";
    }
}

void Deliver(const LogMessage& message) {
    LogState& s = State();
    // A listener that logs would recurse; its message waits for the next delivery instead.
    s.delivering = true;
    // The count is fixed here, so a listener added during the walk first hears the next message.
    const std::size_t count = s.listeners.size();
    for (std::size_t i = 0; i < count && i < s.listeners.size(); ++i)
        if (s.listeners[i].second) s.listeners[i].second(message);
    s.delivering = false;
}

void Write(LogKind kind, std::string_view text, std::string_view stackTrace) {
    LogState& s = State();
    if (s.echo.load(std::memory_order_relaxed))
        std::fprintf(stderr, "[%s] %.*s\n", KindName(kind), static_cast<int>(text.size()),
                     text.data());
    LogMessage message{kind, std::string(text), std::string(stackTrace)};
    // The thread test comes first so that other threads never read `delivering`, a plain bool.
    if (std::this_thread::get_id() == s.mainThread && !s.delivering) {
        Deliver(message);
        return;
    }
    std::lock_guard lock(s.queueMutex);
    s.queue.push_back(std::move(message));
}

}  // namespace

void Log::Info(std::string_view text) {
    Write(LogKind::Info, text, {});
}
void Log::Warning(std::string_view text) {
    Write(LogKind::Warning, text, {});
}
void Log::Error(std::string_view text, std::string_view stackTrace) {
    Write(LogKind::Error, text, stackTrace);
}

int Log::Subscribe(Listener listener) {
    LogState& s = State();
    s.listeners.emplace_back(++s.lastId, std::move(listener));
    return s.lastId;
}

void Log::Unsubscribe(int id) {
    auto& listeners = State().listeners;
    for (auto& entry : listeners)
        if (entry.first == id) entry.second = nullptr;
    // Erasing during a delivery would shift the list under Deliver's index, so emptied entries
    // stay until a later Unsubscribe.
    if (!State().delivering) std::erase_if(listeners, [](auto& e) { return !e.second; });
}

void Log::BindMainThread() {
    State().mainThread = std::this_thread::get_id();
}

void Log::DeliverPending() {
    LogState& s = State();
    std::vector<LogMessage> pending;
    {
        std::lock_guard lock(s.queueMutex);
        if (s.queue.empty()) return;
        // The swap lets listeners run without the lock, so one that logs can take the mutex; its
        // message waits for the next call.
        pending.swap(s.queue);
    }
    for (const auto& message : pending) Deliver(message);
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}

}  // namespace lanesmith::engine

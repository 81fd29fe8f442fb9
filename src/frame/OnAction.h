#pragma once
// The callback type of every event and completion action: `OnAction<>` takes no argument,
// `OnAction<double>` one. Listeners run in the order they subscribed; raising an event
// that has no listeners does nothing. Subscribing or unsubscribing while the event runs is
// safe: a listener removed during the walk is not called afterwards, one added during the
// walk is first called on the next raise.
//
// Subscribe returns a token for Unsubscribe. A listener that can die before the event's
// owner keeps a ScopedSubscription, which unsubscribes when it goes away.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lanesmith {

using SubscriptionId = std::uint64_t;

template <class... Args>
class OnAction {
public:
    using Listener = std::function<void(Args...)>;

    OnAction() = default;
    OnAction(const OnAction&) = delete;
    OnAction& operator=(const OnAction&) = delete;

    SubscriptionId Subscribe(Listener listener) {
        SubscriptionId id = ++lastId_;
        listeners_.push_back({id, std::move(listener)});
        return id;
    }
    void Unsubscribe(SubscriptionId id) {
        for (auto& entry : listeners_)
            if (entry.id == id) {
                entry.id = 0;
                entry.listener = nullptr;
                removed_ = true;
            }
        if (walking_ == 0) Compact();
    }
    void Clear() {
        for (auto& entry : listeners_) entry = {};
        removed_ = true;
        if (walking_ == 0) Compact();
    }
    bool HasListeners() const {
        for (auto& entry : listeners_)
            if (entry.id != 0) return true;
        return false;
    }
    void Invoke(Args... args) {
        if (listeners_.empty()) return;
        ++walking_;
        // Listeners added during the walk sit past `count` and wait for the next raise.
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (listeners_[i].id == 0) continue;
            auto listener = listeners_[i].listener;  // may unsubscribe itself while running
            listener(args...);
        }
        if (--walking_ == 0) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        SubscriptionId id = 0;
        Listener listener;
    };
    void Compact() {
        if (!removed_) return;
        std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; });
        removed_ = false;
    }
    std::vector<Entry> listeners_;
    SubscriptionId lastId_ = 0;
    int walking_ = 0;
    bool removed_ = false;
};

// Unsubscribes from its event when destroyed. The event must outlive the subscription, or
// the subscription must be released first; use it for listeners that die before the owner.
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    template <class... Args>
    ScopedSubscription(OnAction<Args...>& event, typename OnAction<Args...>::Listener listener) {
        SubscriptionId id = event.Subscribe(std::move(listener));
        unsubscribe_ = [&event, id] { event.Unsubscribe(id); };
    }
    ScopedSubscription(ScopedSubscription&& other) noexcept
        : unsubscribe_(std::exchange(other.unsubscribe_, nullptr)) {}
    ScopedSubscription& operator=(ScopedSubscription&& other) noexcept {
        if (this != &other) {
            Reset();
            unsubscribe_ = std::exchange(other.unsubscribe_, nullptr);
        }
        return *this;
    }
    ~ScopedSubscription() { Reset(); }
    void Reset() {
        if (unsubscribe_) std::exchange(unsubscribe_, nullptr)();
    }

private:
    std::function<void()> unsubscribe_;
};

}  // namespace lanesmith

#pragma once
// Events of the service stand-ins. The owner keeps its SdkEvent private and hands out an
// SdkSink, which can only connect. Connect returns an SdkConnection that disconnects when
// it goes away, and that is harmless when the event died first: an adapter can simply
// hold its connections, whatever the order in which it and the service are torn down.
//
// Handlers run in connection order. A handler disconnected during an emit is not called
// afterwards; one connected during an emit is first called by the next emit.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace lanesmith::engine {

namespace sdk_detail {
struct SlotsBase {
    virtual ~SlotsBase() = default;
    virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace sdk_detail

class SdkConnection {
public:
    SdkConnection() = default;
    SdkConnection(std::weak_ptr<sdk_detail::SlotsBase> slots, std::uint64_t id)
        : slots_(std::move(slots)), id_(id) {}
    SdkConnection(SdkConnection&& other) noexcept
        : slots_(std::move(other.slots_)), id_(std::exchange(other.id_, 0)) {}
    SdkConnection& operator=(SdkConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            slots_ = std::move(other.slots_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    SdkConnection(const SdkConnection&) = delete;
    SdkConnection& operator=(const SdkConnection&) = delete;
    ~SdkConnection() { Disconnect(); }

    bool connected() const { return id_ != 0 && !slots_.expired(); }
    void Disconnect() {
        if (id_ == 0) return;
        if (auto slots = slots_.lock()) slots->Remove(id_);
        slots_.reset();
        id_ = 0;
    }

private:
    std::weak_ptr<sdk_detail::SlotsBase> slots_;
    std::uint64_t id_ = 0;
};

template <class... Args>
class SdkEvent;

template <class... Args>
class SdkSink {
public:
    using Handler = std::function<void(Args...)>;
    [[nodiscard]] SdkConnection Connect(Handler handler) const;

private:
    friend class SdkEvent<Args...>;
    explicit SdkSink(SdkEvent<Args...>* event) : event_(event) {}
    SdkEvent<Args...>* event_;
};

template <class... Args>
class SdkEvent {
public:
    using Handler = std::function<void(Args...)>;

    SdkEvent() : slots_(std::make_shared<Slots>()) {}
    SdkEvent(const SdkEvent&) = delete;
    SdkEvent& operator=(const SdkEvent&) = delete;

    SdkSink<Args...> sink() { return SdkSink<Args...>(this); }
    [[nodiscard]] SdkConnection Connect(Handler handler) {
        const std::uint64_t id = ++slots_->lastId;
        slots_->entries.push_back({id, std::move(handler)});
        return SdkConnection(slots_, id);
    }
    std::size_t handlerCount() const {
        std::size_t n = 0;
        for (auto& e : slots_->entries) n += e.id != 0;
        return n;
    }
    void Emit(Args... args) {
        // Keeps the slots alive even if a handler destroys this event's owner.
        std::shared_ptr<Slots> slots = slots_;
        ++slots->walking;
        const std::size_t count = slots->entries.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (slots->entries[i].id == 0) continue;
            Handler handler = slots->entries[i].handler;
            handler(args...);
        }
        if (--slots->walking == 0) slots->Compact();
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        Handler handler;
    };
    struct Slots : sdk_detail::SlotsBase {
        std::vector<Entry> entries;
        std::uint64_t lastId = 0;
        int walking = 0;
        void Remove(std::uint64_t id) override {
            for (auto& e : entries)
                if (e.id == id) e = Entry{};
            if (walking == 0) Compact();
        }
        void Compact() {
            std::erase_if(entries, [](const Entry& e) { return e.id == 0; });
        }
    };
    std::shared_ptr<Slots> slots_;
};

template <class... Args>
SdkConnection SdkSink<Args...>::Connect(Handler handler) const {
    return event_->Connect(std::move(handler));
}

}  // namespace lanesmith::engine

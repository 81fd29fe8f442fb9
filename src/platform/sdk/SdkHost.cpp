/*
 * Holds the current host and its queue of delayed tasks. Get creates the host when there is none,
 * while Find only looks; ads() and push() likewise build their service on the first call and give
 * it this host. Each Update runs the tasks that are due and then advances the ad network, if one
 * exists.
 */
#include "platform/sdk/SdkHost.h"

#include <algorithm>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/PushState.h"

namespace lanesmith::engine {
namespace {
SdkHost* current = nullptr;
}

SdkHost::SdkHost() = default;

SdkHost::~SdkHost() {
    if (current == this) current = nullptr;
}

SdkHost& SdkHost::Get() {
    if (!current) {
        Object* object = Object::Create("__SDK_HOST__");
        object->DontDestroyOnLoad();
        current = object->AddComponent<SdkHost>();
    }
    return *current;
}

SdkHost* SdkHost::Find() {
    return current;
}

void SdkHost::Post(std::function<void()> task, double delaySeconds) {
    tasks_.push_back({Time::realtimeSinceStartup() + std::max(0.0, delaySeconds), nextOrder_++,
                      std::move(task)});
}

AdNetwork& SdkHost::ads() {
    if (!ads_) ads_ = std::make_unique<AdNetwork>(*this);
    return *ads_;
}

PushState& SdkHost::push() {
    if (!push_) push_ = std::make_unique<PushState>(*this);
    return *push_;
}

void SdkHost::Update(float /*dt*/) {
    // Slack as for timed routines, so a delay of 0.5 s is over when the frames sum to it.
    const double now = Time::realtimeSinceStartup() + 1e-7;
    // Due tasks are moved out before one of them runs, because a task may call Post, which can
    // reallocate tasks_ and invalidate the iterator.
    std::vector<Task> due;
    for (auto it = tasks_.begin(); it != tasks_.end();) {
        if (it->due <= now) {
            due.push_back(std::move(*it));
            it = tasks_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(),
              [](const Task& a, const Task& b) { return a.order < b.order; });
    // Tasks posted by these wait in tasks_ for the next frame.
    for (Task& task : due) task.run();
    if (ads_) ads_->Update(Time::unscaledDeltaTime());
}

void SdkHost::OnDestroy() {
    // Forgetting the host lets a later Get create a new one instead of returning a destroyed
    // component. Tasks still waiting are dropped without being run.
    if (current == this) current = nullptr;
    tasks_.clear();
}

}  // namespace lanesmith::engine

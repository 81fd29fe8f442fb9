#include "platform/gui/GuiInput.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "platform/engine/ComponentRole.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/gui/Button.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/GuiLayout.h"
#include "platform/gui/PointerListener.h"

namespace lanesmith::engine {
namespace {

struct State {
    GuiLayout layout;
    // The world and frame `layout` was collected for.
    std::uint64_t layoutWorld = 0, layoutFrame = 0;
    // The button each pointer went down on and still holds.
    std::array<Button*, kPointerCount> pressed{};
};

State& Shared() {
    static State state;
    return state;
}

struct Handler {
    Button* button = nullptr;
    PointerListener* pointer = nullptr;
    bool interactable = true;
};

// The nearest object at or above the hit node's object with a button or a touch listener.
Handler FindHandler(const GuiLayout& layout, int hit) {
    const auto& nodes = layout.nodes();
    for (const Object* o = nodes[static_cast<std::size_t>(hit)].object; o; o = o->parent()) {
        Handler h;
        for (const auto& owned : o->components()) {
            Component* c = owned.get();
            if (!c->enabled()) continue;
            if (!h.button && (c->roles() & ComponentRole::kButton))
                h.button = static_cast<Button*>(c);
            if (!h.pointer && (c->roles() & ComponentRole::kPointerListener))
                h.pointer = static_cast<PointerListener*>(c);
        }
        if (!h.button && !h.pointer) continue;
        for (int i = hit; i >= 0; --i)
            if (nodes[static_cast<std::size_t>(i)].object == o) {
                h.interactable = nodes[static_cast<std::size_t>(i)].interactable;
                break;
            }
        if (h.button) h.interactable = h.interactable && h.button->interactable();
        return h;
    }
    return {};
}

// The nearest object at or above the hit node's object that hears the wheel.
PointerListener* FindWheelListener(const GuiLayout& layout, int hit) {
    for (const Object* o = layout.nodes()[static_cast<std::size_t>(hit)].object; o; o = o->parent())
        for (const auto& owned : o->components())
            if (auto* pointer = dynamic_cast<PointerListener*>(owned.get());
                pointer && pointer->enabled() && pointer->HearsWheel())
                return pointer;
    return nullptr;
}

// Lets go of the button `pointer` holds; it stays pressed while another finger holds it.
void ReleasePress(State& state, std::size_t pointer) {
    Button* button = std::exchange(state.pressed[pointer], nullptr);
    if (button &&
        std::find(state.pressed.begin(), state.pressed.end(), button) == state.pressed.end())
        button->SetPressed(false);
}

void ReleaseAll(State& state) {
    for (std::size_t p = 0; p < state.pressed.size(); ++p) ReleasePress(state, p);
}

}  // namespace

void GuiInput::Install(Engine& engine) {
    engine.SetPointerDispatcher(&GuiInput::Dispatch);
}

void GuiInput::Forget(const Button* button) {
    State& state = Shared();
    std::replace(state.pressed.begin(), state.pressed.end(), const_cast<Button*>(button),
                 static_cast<Button*>(nullptr));
}

void GuiInput::Dispatch() {
    Engine& engine = Engine::Current();
    const auto& events = engine.input().frameEvents;
    State& state = Shared();
    bool any = false;
    for (const InputEvent& e : events)
        any = any || e.type == InputEventType::PointerDown || e.type == InputEventType::PointerUp ||
              e.type == InputEventType::Wheel;
    if (!any) return;
    if (!EventSystem::IsInputEnabled()) {
        ReleaseAll(state);
        return;
    }

    // Laid out once a frame, as the frame began: every pointer event of the frame meets
    // the GUI the player saw, whatever an earlier event's listener changed.
    const auto frame = static_cast<std::uint64_t>(Time::frameCount());
    if (state.layoutWorld != engine.world().id() || state.layoutFrame != frame) {
        state.layout.Collect(engine.world());
        state.layoutWorld = engine.world().id();
        state.layoutFrame = frame;
    }
    // By index: a listener may inject further input, which only lands in a later frame.
    for (std::size_t e = 0; e < events.size(); ++e) {
        const InputEvent event = events[e];
        const bool down = event.type == InputEventType::PointerDown;
        const bool wheel = event.type == InputEventType::Wheel;
        if (!down && !wheel && event.type != InputEventType::PointerUp) continue;
        // A listener of an earlier event may have switched input off.
        if (!EventSystem::IsInputEnabled()) {
            ReleaseAll(state);
            return;
        }
        const std::size_t pointer = event.pointer < kPointerCount ? event.pointer : 0;
        if (wheel) {
            const int hit =
                state.layout.HitTest(event.position, static_cast<int>(state.layout.nodes().size()));
            if (PointerListener* listener =
                    hit < 0 ? nullptr : FindWheelListener(state.layout, hit)) {
                listener->NotifyWheel(event.position, event.wheel);
            }
            continue;
        }
        Button* clicked = nullptr;
        int below = static_cast<int>(state.layout.nodes().size());
        for (;;) {
            const int hit = state.layout.HitTest(event.position, below);
            if (hit < 0) break;
            // Hidden by an earlier event of this frame: as if it were no longer there.
            const Object* object = state.layout.nodes()[static_cast<std::size_t>(hit)].object;
            if (object->IsDestroyed() || !object->activeInHierarchy()) {
                below = hit;
                continue;
            }
            const Handler h = FindHandler(state.layout, hit);
            if (h.pointer) {
                if (down)
                    h.pointer->NotifyPointerDown(event.position, event.pointer);
                else
                    h.pointer->NotifyPointerUp(event.position, event.pointer);
            }
            if (h.button && h.interactable) {
                if (down) {
                    ReleasePress(state, pointer);
                    state.pressed[pointer] = h.button;
                    h.button->SetPressed(true);
                    // It acts now; the release only lets go of it.
                    if (h.button->actsOnPress) clicked = h.button;
                } else if (h.button == state.pressed[pointer] && !h.button->actsOnPress) {
                    clicked = h.button;
                }
            }
            // Only a touch area that lets touches through hands them on to what lies beneath.
            if (h.pointer && !h.pointer->blocksPointer && !h.button) {
                below = hit;
                continue;
            }
            break;
        }
        if (!down) ReleasePress(state, pointer);
        if (clicked) clicked->Click();
    }
}

}  // namespace lanesmith::engine

/*
 * Installs GUI input on the current engine as each pointer listener awakes.
 */
#include "platform/gui/PointerListener.h"

#include "platform/engine/Engine.h"
#include "platform/gui/GuiInput.h"

namespace lanesmith::engine {

void PointerListener::Awake() {
    GuiInput::Install(Engine::Current());
}

}  // namespace lanesmith::engine

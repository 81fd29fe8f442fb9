#pragma once
// What the SDL backend tells the web page it runs in (phone.js): the focused text field,
// for the phone's keyboard, and whether the back gesture has a popup to close. The page
// answers through functions the game exports (the back key, keys and typed text), which
// land in the next frame as the platform's own input. Off the web these do nothing.
#include "platform/engine/Backend.h"

namespace lanesmith::engine::pageinput {

void ShowTextInput(const TextInputField& field);
void HideTextInput();
void SetBackKeyInUse(bool inUse);

}  // namespace lanesmith::engine::pageinput

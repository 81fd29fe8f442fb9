/*
 * Shows a parentless SDL error box and turns SDL's zero for success into true.
 */
#include "platform/backend/sdl/ErrorDialog.h"

#include <SDL.h>

namespace lanesmith::engine {

bool ShowErrorDialog(const std::string& title, const std::string& message) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(),
                                    nullptr) == 0;
}

}  // namespace lanesmith::engine

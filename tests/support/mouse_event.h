#ifndef TESTS_SUPPORT_MOUSE_EVENT_H
#define TESTS_SUPPORT_MOUSE_EVENT_H

// The left mouse button's events as SDL delivers them, for tests and benchmarks that feed the game's
// event step or the GUI's input directly.

#include <SDL.h>

namespace vk_test_support {

/// A motion to (x, y) (with the left button held when `held`), or a single left press or release
/// there, for `type` SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP.
inline SDL_Event left_mouse_event(Uint32 type, int x, int y, bool held = false)
{
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

}  // namespace vk_test_support

#endif

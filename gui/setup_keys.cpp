#include "gui/setup.h"

#include <SDL.h>
#include <guichan/key.hpp>
#include <stdio.h>

const SettingPair graphics_presets[SETUP_PRESETS][SETUP_PRESET_PAIRS] = {
    {{8, 30}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 0}, {17, 0}, {18, 0}, {19, 0}, {20, 0}},
    {{8, 60}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 1}, {17, 0}, {18, 0}, {19, 0}, {20, 1}},
    {{8, 60}, {9, 1}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {16, 1}, {17, 1}, {18, 0}, {19, 0}, {20, 1}},
    {{8, 60}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 0}, {16, 1}, {17, 1}, {18, 1}, {19, 1}, {20, 1}},
    {{8, 60}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}, {15, 1}, {16, 1}, {17, 1}, {18, 1}, {19, 1}, {20, 1}},
};

// Names of the toolkit's special keys 1000..1042 ("F%i" for 1019..1033 comes from the number).
static const char* const special_key_names[] = {
    "Left Alt", "Right ALT", "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Meta",
    "Right Meta", "Left Super", "Right Super", "Insert", "Home", "Page Up", "Delete", "End",
    "Page Down", "Escape", "Caps Lock", "Backspace",
};

static const char* const late_key_names[] = {
    "Print", "Scroll Lock", "Pause", "Num Lock", "Alt Graph", "Left", "Right", "Up", "Down",
};

std::string key_name(int key)
{
    char buf[16];
    switch (key) {
    case gcn::Key::TAB: return "Tab";
    case gcn::Key::ENTER: return "Enter";
    case gcn::Key::SPACE: return "Space";
    default: break;
    }
    if (key >= gcn::Key::LEFT_ALT && key <= gcn::Key::BACKSPACE)
        return special_key_names[key - gcn::Key::LEFT_ALT];
    if (key >= gcn::Key::F1 && key <= gcn::Key::F15) {
        snprintf(buf, sizeof buf, "F%i", key - gcn::Key::BACKSPACE);
        return buf;
    }
    if (key >= gcn::Key::PRINT_SCREEN && key <= gcn::Key::DOWN)
        return late_key_names[key - gcn::Key::PRINT_SCREEN];
    snprintf(buf, sizeof buf, "%c", key);
    return buf;
}

int key_to_sdl(int key)
{
    switch (key) {
    case gcn::Key::ENTER: return SDLK_RETURN;
    case gcn::Key::LEFT_ALT: return SDLK_LALT;
    case gcn::Key::RIGHT_ALT: return SDLK_RALT;
    case gcn::Key::LEFT_SHIFT: return SDLK_LSHIFT;
    case gcn::Key::RIGHT_SHIFT: return SDLK_RSHIFT;
    case gcn::Key::LEFT_CONTROL: return SDLK_LCTRL;
    case gcn::Key::RIGHT_CONTROL: return SDLK_RCTRL;
    case gcn::Key::LEFT_META:
    case gcn::Key::LEFT_SUPER: return SDLK_LGUI;
    case gcn::Key::RIGHT_META:
    case gcn::Key::RIGHT_SUPER: return SDLK_RGUI;
    case gcn::Key::INSERT: return SDLK_INSERT;
    case gcn::Key::HOME: return SDLK_HOME;
    case gcn::Key::PAGE_UP: return SDLK_PAGEUP;
    case gcn::Key::DELETE: return SDLK_DELETE;
    case gcn::Key::END: return SDLK_END;
    case gcn::Key::PAGE_DOWN: return SDLK_PAGEDOWN;
    case gcn::Key::ESCAPE: return SDLK_ESCAPE;
    case gcn::Key::CAPS_LOCK: return SDLK_CAPSLOCK;
    case gcn::Key::BACKSPACE: return SDLK_BACKSPACE;
    case gcn::Key::PRINT_SCREEN: return SDLK_PRINTSCREEN;
    case gcn::Key::SCROLL_LOCK: return SDLK_SCROLLLOCK;
    case gcn::Key::PAUSE: return SDLK_PAUSE;
    case gcn::Key::NUM_LOCK: return SDLK_NUMLOCKCLEAR;
    case gcn::Key::ALT_GR: return SDLK_MODE;
    case gcn::Key::LEFT: return SDLK_LEFT;
    case gcn::Key::RIGHT: return SDLK_RIGHT;
    case gcn::Key::UP: return SDLK_UP;
    case gcn::Key::DOWN: return SDLK_DOWN;
    default: break;
    }
    if (key >= gcn::Key::F1 && key <= gcn::Key::F12)
        return SDLK_F1 + (key - gcn::Key::F1);
    if (key >= gcn::Key::F13 && key <= gcn::Key::F15)
        return SDLK_F13 + (key - gcn::Key::F13);
    return key;
}

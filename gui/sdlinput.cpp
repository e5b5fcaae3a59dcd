#include "gui/sdlinput.h"

#include <guichan/exception.hpp>
#include <guichan/key.hpp>

#include <cstdio>

namespace {

struct KeyRow {
    SDL_Keycode sym;
    int key;
};

// SDL key codes with a toolkit key of their own; every other code is passed
// on as it is, so printable keys arrive as their character.
const KeyRow KEY_TABLE[] = {
    {SDLK_BACKSPACE, gcn::Key::BACKSPACE},
    {SDLK_TAB, gcn::Key::TAB},
    {SDLK_RETURN, gcn::Key::ENTER},
    {SDLK_KP_ENTER, gcn::Key::ENTER},
    {SDLK_ESCAPE, gcn::Key::ESCAPE},
    {SDLK_SPACE, gcn::Key::SPACE},
    {SDLK_DELETE, gcn::Key::DELETE},
    {SDLK_CAPSLOCK, gcn::Key::CAPS_LOCK},
    {SDLK_F1, gcn::Key::F1},
    {SDLK_F2, gcn::Key::F2},
    {SDLK_F3, gcn::Key::F3},
    {SDLK_F4, gcn::Key::F4},
    {SDLK_F5, gcn::Key::F5},
    {SDLK_F6, gcn::Key::F6},
    {SDLK_F7, gcn::Key::F7},
    {SDLK_F8, gcn::Key::F8},
    {SDLK_F9, gcn::Key::F9},
    {SDLK_F10, gcn::Key::F10},
    {SDLK_F11, gcn::Key::F11},
    {SDLK_F12, gcn::Key::F12},
    {SDLK_F13, gcn::Key::F13},
    {SDLK_F14, gcn::Key::F14},
    {SDLK_F15, gcn::Key::F15},
    {SDLK_PRINTSCREEN, gcn::Key::PRINT_SCREEN},
    {SDLK_SCROLLLOCK, gcn::Key::SCROLL_LOCK},
    {SDLK_PAUSE, gcn::Key::PAUSE},
    {SDLK_INSERT, gcn::Key::INSERT},
    {SDLK_HOME, gcn::Key::HOME},
    {SDLK_PAGEUP, gcn::Key::PAGE_UP},
    {SDLK_END, gcn::Key::END},
    {SDLK_PAGEDOWN, gcn::Key::PAGE_DOWN},
    {SDLK_RIGHT, gcn::Key::RIGHT},
    {SDLK_LEFT, gcn::Key::LEFT},
    {SDLK_DOWN, gcn::Key::DOWN},
    {SDLK_UP, gcn::Key::UP},
    {SDLK_NUMLOCKCLEAR, gcn::Key::NUM_LOCK},
    {SDLK_LCTRL, gcn::Key::LEFT_CONTROL},
    {SDLK_LSHIFT, gcn::Key::LEFT_SHIFT},
    {SDLK_LALT, gcn::Key::LEFT_ALT},
    {SDLK_LGUI, gcn::Key::LEFT_SUPER},
    {SDLK_RCTRL, gcn::Key::RIGHT_CONTROL},
    {SDLK_RSHIFT, gcn::Key::RIGHT_SHIFT},
    {SDLK_RALT, gcn::Key::RIGHT_ALT},
    {SDLK_RGUI, gcn::Key::RIGHT_SUPER},
    {SDLK_MODE, gcn::Key::ALT_GR},
};

// With Num Lock on, the key pad digits 1 to 9 and 0 move instead; 5 gives no key.
const KeyRow NUM_LOCK_TABLE[] = {
    {SDLK_KP_1, gcn::Key::END},
    {SDLK_KP_2, gcn::Key::DOWN},
    {SDLK_KP_3, gcn::Key::PAGE_DOWN},
    {SDLK_KP_4, gcn::Key::LEFT},
    {SDLK_KP_5, 0},
    {SDLK_KP_6, gcn::Key::RIGHT},
    {SDLK_KP_7, gcn::Key::HOME},
    {SDLK_KP_8, gcn::Key::UP},
    {SDLK_KP_9, gcn::Key::PAGE_UP},
    {SDLK_KP_0, gcn::Key::INSERT},
};

// Throws the toolkit's exception for an empty queue, after saying so on standard error.
[[noreturn]] void throw_queue_empty(const char* function, unsigned int line)
{
    fprintf(stderr, "The queue is empty.\n");
    throw gcn::Exception("The queue is empty.", function, "sdlinput", line);
}

// The time of the mouse input dequeued last.
int mouse_input_ms;

}  // namespace

int gui_mouse_input_ms(void) { return mouse_input_ms; }

int sdl_key_to_gui_key(SDL_Keycode sym, Uint16 mod)
{
    int key = (int)sym;
    for (const KeyRow& row : KEY_TABLE) {
        if (row.sym == sym) {
            key = row.key;
            break;
        }
    }
    if (mod & KMOD_NUM) {
        for (const KeyRow& row : NUM_LOCK_TABLE) {
            if (row.sym == sym) {
                key = row.key;
                break;
            }
        }
    }
    return key;
}

int gui_key_to_sdl(int key)
{
    // Meta has no SDL key of its own; SDL reports it as the GUI (Super) key.
    if (key == gcn::Key::LEFT_META)
        return SDLK_LGUI;
    if (key == gcn::Key::RIGHT_META)
        return SDLK_RGUI;
    // The first row wins, so Enter goes back as Return rather than the key pad's Enter.
    for (const KeyRow& row : KEY_TABLE) {
        if (row.key == key)
            return row.sym;
    }
    return key;
}

unsigned int sdl_button_to_gui_button(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT:
        return gcn::MouseInput::LEFT;
    case SDL_BUTTON_MIDDLE:
        return gcn::MouseInput::MIDDLE;
    case SDL_BUTTON_RIGHT:
        return gcn::MouseInput::RIGHT;
    default:
        return button;
    }
}

namespace gcn {
SDLInput::SDLInput() {}

SDLInput::~SDLInput() {}

bool SDLInput::isKeyQueueEmpty() { return mKeyInputQueue.empty(); }

KeyInput SDLInput::dequeueKeyInput()
{
    if (mKeyInputQueue.empty())
        throw_queue_empty("dequeueKeyInput", 71);
    KeyInput keyInput = mKeyInputQueue.front();
    mKeyInputQueue.pop();
    return keyInput;
}

bool SDLInput::isMouseQueueEmpty() { return mMouseInputQueue.empty(); }

MouseInput SDLInput::dequeueMouseInput()
{
    if (mMouseInputQueue.empty())
        throw_queue_empty("dequeueMouseInput", 91);
    MouseInput mouseInput = mMouseInputQueue.front();
    mMouseInputQueue.pop();
    mouse_input_ms = mouseInput.getTimeStamp();
    return mouseInput;
}

bool SDLInput::isTextQueueEmpty() { return mTextInputQueue.empty(); }

void SDLInput::clearTextQueue() { mTextInputQueue = std::queue<TextInput>(); }

TextInput SDLInput::dequeueTextInput()
{
    if (mTextInputQueue.empty())
        throw_queue_empty("dequeueTextInput", 111);
    TextInput textInput = mTextInputQueue.front();
    mTextInputQueue.pop();
    return textInput;
}

void SDLInput::_pollInput() {}

void SDLInput::pushInput(SDL_Event event)
{
    // An event made by hand rather than by SDL carries no time; it counts as made now.
    const int ms = (int)(event.common.timestamp ? event.common.timestamp : SDL_GetTicks());
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        SDL_Keycode sym = event.key.keysym.sym;
        Uint16 mod = event.key.keysym.mod;
        KeyInput keyInput(Key(sdl_key_to_gui_key(sym, mod)),
                          event.type == SDL_KEYDOWN ? KeyInput::PRESSED : KeyInput::RELEASED);
        keyInput.setShiftPressed((mod & KMOD_SHIFT) != 0);
        keyInput.setControlPressed((mod & KMOD_CTRL) != 0);
        keyInput.setAltPressed((mod & KMOD_ALT) != 0);
        keyInput.setMetaPressed((mod & KMOD_GUI) != 0);
        // SDL 2 numbers key pad 1 to 9 before key pad 0, so this range holds
        // key pad 0, the point and the keys up to key pad equals.
        keyInput.setNumericPad(sym >= SDLK_KP_0 && sym <= SDLK_KP_EQUALS);
        mKeyInputQueue.push(keyInput);
        break;
    }
    case SDL_TEXTINPUT:
        mTextInputQueue.push(TextInput(TextInput::TYPED, event.text.text, (int)event.text.timestamp));
        break;
    case SDL_MOUSEMOTION:
        mMouseInputQueue.push(MouseInput(MouseInput::EMPTY, MouseInput::MOVED, event.motion.x, event.motion.y, ms));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mMouseInputQueue.push(MouseInput(sdl_button_to_gui_button(event.button.button),
                                         event.type == SDL_MOUSEBUTTONDOWN ? MouseInput::PRESSED : MouseInput::RELEASED,
                                         event.button.x, event.button.y, ms));
        break;
    case SDL_MOUSEWHEEL: {
        // Wheel events carry no position; the pointer's is used.
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        unsigned int type = MouseInput::MOVED;
        unsigned int button = MouseInput::EMPTY;
        if (event.wheel.y < 0) {
            type = MouseInput::WHEEL_MOVED_DOWN;
            button = 3;
        } else if (event.wheel.y > 0) {
            type = MouseInput::WHEEL_MOVED_UP;
            button = 4;
        }
        mMouseInputQueue.push(MouseInput(button, type, x, y, ms));
        break;
    }
    default:
        break;
    }
}
}  // namespace gcn

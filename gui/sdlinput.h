#ifndef GUI_SDLINPUT_H
#define GUI_SDLINPUT_H

// The toolkit's input from SDL 2 events. The main loop pushes every SDL
// event; key, mouse and typed-text inputs wait in three queues until the next
// GUI logic step reads them. Main thread only.

#include <SDL.h>
#include <guichan/input.hpp>
#include <guichan/keyinput.hpp>
#include <guichan/mouseinput.hpp>

#include <queue>

#include "gui/text_input.h"

namespace gcn {
class SDLInput : public Input {
public:
    SDLInput();
    ~SDLInput() override;

    bool isKeyQueueEmpty() override;
    /// The oldest key input; an empty queue throws "The queue is empty.".
    KeyInput dequeueKeyInput() override;
    bool isMouseQueueEmpty() override;
    /// The oldest mouse input; an empty queue throws "The queue is empty.".
    MouseInput dequeueMouseInput() override;
    virtual bool isTextQueueEmpty();
    /// The oldest typed text; an empty queue throws "The queue is empty.".
    virtual TextInput dequeueTextInput();
    /// Nothing: events arrive through pushInput.
    void _pollInput() override;
    /// Converts one SDL event and queues it; events of other kinds are ignored.
    virtual void pushInput(SDL_Event event);
    /// Drops the typed text still waiting for the next logic step.
    void clearTextQueue();

protected:
    std::queue<KeyInput> mKeyInputQueue;
    std::queue<MouseInput> mMouseInputQueue;
    std::queue<TextInput> mTextInputQueue;
};
}  // namespace gcn

/// When SDL made the mouse input the toolkit read last, in SDL ticks: a listener called for an
/// input learns its time here, however late the frame handles it.
int gui_mouse_input_ms(void);
/// The toolkit key value of SDL 2 key code `sym` with modifier state `mod`
/// (Num Lock turns the key pad digits into movement keys).
int sdl_key_to_gui_key(SDL_Keycode sym, Uint16 mod);
/// The SDL 2 key code that gives toolkit key `key` (Meta as Super); other values unchanged.
int gui_key_to_sdl(int key);
/// The toolkit button of SDL mouse button `button`: 1 left, 2 middle, 3 right, others unchanged.
unsigned int sdl_button_to_gui_button(Uint8 button);

#endif

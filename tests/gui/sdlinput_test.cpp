// The SDL 2 input back-end: SDL events built here are pushed and read back
// as the toolkit's key, mouse and text inputs.

#include "gui/sdlinput.h"
#include "gui/text_event.h"

#include <gtest/gtest.h>
#include <guichan/exception.hpp>
#include <guichan/key.hpp>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Builds a zeroed SDL key event so that every field not set here, such as the window id and
// scancode, reads as zero in the back-end. Only the event type, key code and modifier mask differ
// between tests.
SDL_Event key_event(Uint32 type, SDL_Keycode sym, Uint16 mod)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// Builds a zeroed text-input event. strncpy stops one byte short of the buffer, and the memset
// already zeroed that last byte, so the text stays terminated even when the source fills or
// overruns the buffer.
SDL_Event text_event(const char* text, Uint32 timestamp)
{
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_TEXTINPUT;
    e.text.timestamp = timestamp;
    strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

// Pushes one key-down through a fresh SDLInput and returns the KeyInput it produced. The two
// expectations check that one SDL key event queues exactly one key input. A new SDLInput per call
// keeps queued inputs from carrying over between rows.
gcn::KeyInput push_key(SDL_Keycode sym, Uint16 mod)
{
    gcn::SDLInput input;
    input.pushInput(key_event(SDL_KEYDOWN, sym, mod));
    EXPECT_FALSE(input.isKeyQueueEmpty());
    gcn::KeyInput k = input.dequeueKeyInput();
    EXPECT_TRUE(input.isKeyQueueEmpty());
    return k;
}

// Each row pairs an SDL key code with the integer value the translated toolkit key must carry.
// Several SDL codes can share one value, as Return and key pad Enter both give 10. Every row is
// pushed with no modifiers.
TEST(SdlInput, KeyTable)
{
    struct Row {
        SDL_Keycode sym;
        int key;
    } rows[] = {
        {SDLK_BACKSPACE, 1018},
        {SDLK_TAB, 9},
        {SDLK_RETURN, 10},
        {SDLK_KP_ENTER, 10},
        {SDLK_ESCAPE, 1016},
        {SDLK_SPACE, 32},
        {SDLK_DELETE, 1013},
        {SDLK_CAPSLOCK, 1017},
        {SDLK_F1, 1019},
        {SDLK_F2, 1020},
        {SDLK_F3, 1021},
        {SDLK_F4, 1022},
        {SDLK_F5, 1023},
        {SDLK_F6, 1024},
        {SDLK_F7, 1025},
        {SDLK_F8, 1026},
        {SDLK_F9, 1027},
        {SDLK_F10, 1028},
        {SDLK_F11, 1029},
        {SDLK_F12, 1030},
        {SDLK_F13, 1031},
        {SDLK_F14, 1032},
        {SDLK_F15, 1033},
        {SDLK_PRINTSCREEN, 1034},
        {SDLK_SCROLLLOCK, 1035},
        {SDLK_PAUSE, 1036},
        {SDLK_INSERT, 1010},
        {SDLK_HOME, 1011},
        {SDLK_PAGEUP, 1012},
        {SDLK_END, 1014},
        {SDLK_PAGEDOWN, 1015},
        {SDLK_RIGHT, 1040},
        {SDLK_LEFT, 1039},
        {SDLK_DOWN, 1042},
        {SDLK_UP, 1041},
        {SDLK_NUMLOCKCLEAR, 1037},
        {SDLK_LCTRL, 1004},
        {SDLK_LSHIFT, 1002},
        {SDLK_LALT, 1000},
        {SDLK_LGUI, 1008},
        {SDLK_RCTRL, 1005},
        {SDLK_RSHIFT, 1003},
        {SDLK_RALT, 1001},
        {SDLK_RGUI, 1009},
        {SDLK_MODE, 1038},
        // No row: the SDL key code itself, so letters are their lower-case character.
        {SDLK_a, 'a'},
        {SDLK_1, '1'},
        {SDLK_KP_4, (int)SDLK_KP_4},
        {SDLK_F16, (int)SDLK_F16},
    };
    // SCOPED_TRACE adds the SDL key name to any failure, so a failing row can be told apart from
    // the others in the loop.
    for (const Row& r : rows) {
        SCOPED_TRACE(SDL_GetKeyName(r.sym));
        EXPECT_EQ(r.key, push_key(r.sym, KMOD_NONE).getKey().getValue());
    }
}

// With KMOD_NUM set, the key pad digits become navigation keys, and key pad 5 becomes value 0.
// With no modifiers, each digit keeps its raw SDL code.
TEST(SdlInput, KeyPadWithAndWithoutNumLock)
{
    struct Row {
        SDL_Keycode sym;
        int with_num_lock;
    } rows[] = {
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
    for (const Row& r : rows) {
        SCOPED_TRACE(SDL_GetKeyName(r.sym));
        EXPECT_EQ(r.with_num_lock, push_key(r.sym, KMOD_NUM).getKey().getValue());
        EXPECT_EQ((int)r.sym, push_key(r.sym, KMOD_NONE).getKey().getValue());
    }
    // Ties key pad 4 under KMOD_NUM to 1039, the same value the plain left arrow gets in KeyTable.
    EXPECT_EQ(1039, push_key(SDLK_KP_4, KMOD_NUM).getKey().getValue());
    // Num Lock touches only the key pad digits.
    EXPECT_EQ('a', push_key(SDLK_a, KMOD_NUM).getKey().getValue());
    // Key pad period is not one of the remapped digits, so even with KMOD_NUM it keeps its raw SDL
    // code.
    EXPECT_EQ((int)SDLK_KP_PERIOD, push_key(SDLK_KP_PERIOD, KMOD_NUM).getKey().getValue());
}

// The numeric pad flag is set only for key pad 0, period and equals. Key pad 1 and 9, Enter, plus
// and the main-row 0 leave it clear. The flag comes out the same with and without KMOD_NUM.
TEST(SdlInput, NumericPadFlagFollowsSdl2Numbering)
{
    struct Row {
        SDL_Keycode sym;
        bool numeric;
    } rows[] = {
        {SDLK_KP_0, true},  {SDLK_KP_PERIOD, true}, {SDLK_KP_EQUALS, true}, {SDLK_KP_1, false},
        {SDLK_KP_9, false}, {SDLK_KP_ENTER, false}, {SDLK_0, false},        {SDLK_KP_PLUS, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(SDL_GetKeyName(r.sym));
        EXPECT_EQ(r.numeric, push_key(r.sym, KMOD_NONE).isNumericPad());
        EXPECT_EQ(r.numeric, push_key(r.sym, KMOD_NUM).isNumericPad());
    }
}

// Each row sets a modifier mask and checks the four flags the key input reports. Left and right
// variants both count, so a GUI key shows as meta. Num Lock and Caps Lock together set none of the
// four. The last row mixes four modifiers from both sides to show the flags are read
// independently.
TEST(SdlInput, ModifiersAndKeyUp)
{
    struct Row {
        Uint16 mod;
        bool shift, control, alt, meta;
    } rows[] = {
        {KMOD_NONE, false, false, false, false},
        {KMOD_LSHIFT, true, false, false, false},
        {KMOD_RSHIFT, true, false, false, false},
        {KMOD_RCTRL, false, true, false, false},
        {KMOD_LALT, false, false, true, false},
        {KMOD_RGUI, false, false, false, true},
        {KMOD_NUM | KMOD_CAPS, false, false, false, false},
        {KMOD_LCTRL | KMOD_LALT | KMOD_LGUI | KMOD_RSHIFT, true, true, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mod);
        gcn::KeyInput k = push_key(SDLK_b, r.mod);
        EXPECT_EQ(r.shift, k.isShiftPressed());
        EXPECT_EQ(r.control, k.isControlPressed());
        EXPECT_EQ(r.alt, k.isAltPressed());
        EXPECT_EQ(r.meta, k.isMetaPressed());
        EXPECT_EQ(gcn::KeyInput::PRESSED, k.getType());
    }
    // A key-up event becomes a RELEASED input, and the arrow key is translated just as on
    // key-down.
    gcn::SDLInput input;
    input.pushInput(key_event(SDL_KEYUP, SDLK_LEFT, KMOD_NONE));
    gcn::KeyInput up = input.dequeueKeyInput();
    EXPECT_EQ(gcn::KeyInput::RELEASED, up.getType());
    EXPECT_EQ(gcn::Key::LEFT, up.getKey().getValue());
}

// SDL's left, middle and right buttons map to the toolkit's named buttons, and X1 and X2 map to 4
// and 5. Press and release both keep the event's x and y.
TEST(SdlInput, MouseButtons)
{
    struct Row {
        Uint8 sdl_button;
        unsigned int button;
    } rows[] = {
        {SDL_BUTTON_LEFT, gcn::MouseInput::LEFT},
        {SDL_BUTTON_MIDDLE, gcn::MouseInput::MIDDLE},
        {SDL_BUTTON_RIGHT, gcn::MouseInput::RIGHT},
        {SDL_BUTTON_X1, 4},
        {SDL_BUTTON_X2, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE((int)r.sdl_button);
        // Each button is tried as down and as up, each on a new SDLInput, so the dequeue reads the
        // only mouse input queued.
        for (Uint32 type : {(Uint32)SDL_MOUSEBUTTONDOWN, (Uint32)SDL_MOUSEBUTTONUP}) {
            gcn::SDLInput input;
            SDL_Event e;
            memset(&e, 0, sizeof e);
            e.type = type;
            e.button.button = r.sdl_button;
            e.button.x = 17;
            e.button.y = 29;
            input.pushInput(e);
            gcn::MouseInput m = input.dequeueMouseInput();
            EXPECT_EQ(r.button, m.getButton());
            EXPECT_EQ(type == SDL_MOUSEBUTTONDOWN ? gcn::MouseInput::PRESSED : gcn::MouseInput::RELEASED, m.getType());
            EXPECT_EQ(17, m.getX());
            EXPECT_EQ(29, m.getY());
        }
    }
    // A motion event becomes a MOVED input with the EMPTY button and the motion's own coordinates.
    gcn::SDLInput input;
    SDL_Event e;
    memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 300;
    e.motion.y = 4;
    input.pushInput(e);
    gcn::MouseInput m = input.dequeueMouseInput();
    EXPECT_EQ(gcn::MouseInput::MOVED, m.getType());
    EXPECT_EQ(gcn::MouseInput::EMPTY, m.getButton());
    EXPECT_EQ(300, m.getX());
    EXPECT_EQ(4, m.getY());
}

// The expected position is whatever SDL_GetMouseState reports, not a field of the wheel event. Any
// negative y gives wheel-down on button 3, positive y gives wheel-up on button 4, and zero gives a
// plain MOVED with EMPTY.
TEST(SdlInput, WheelAtThePointer)
{
    struct Row {
        Sint32 y;
        unsigned int type;
        unsigned int button;
    } rows[] = {
        {-1, gcn::MouseInput::WHEEL_MOVED_DOWN, 3},
        {-5, gcn::MouseInput::WHEEL_MOVED_DOWN, 3},
        {1, gcn::MouseInput::WHEEL_MOVED_UP, 4},
        {0, gcn::MouseInput::MOVED, gcn::MouseInput::EMPTY},
    };
    int px = -1, py = -1;
    // Read once before the loop; nothing in the test moves the pointer, so every row compares
    // against the same point.
    SDL_GetMouseState(&px, &py);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.y);
        gcn::SDLInput input;
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = r.y;
        // A nonzero horizontal amount shows that only y decides the type and button.
        e.wheel.x = 7;
        input.pushInput(e);
        gcn::MouseInput m = input.dequeueMouseInput();
        EXPECT_EQ(r.type, m.getType());
        EXPECT_EQ(r.button, m.getButton());
        EXPECT_EQ(px, m.getX());
        EXPECT_EQ(py, m.getY());
        // One wheel event yields a single mouse input, so the queue is empty after one dequeue.
        EXPECT_TRUE(input.isMouseQueueEmpty());
    }
}

// A text-input event becomes one TextInput with type 0 and the event's timestamp. It keeps the
// event's bytes together and puts nothing on the key or mouse queues.
TEST(SdlInput, TypedTextIsOneInput)
{
    gcn::SDLInput input;
    input.pushInput(text_event("\xc3\xa9", 1234));  // é as the layout composes it
    ASSERT_FALSE(input.isTextQueueEmpty());
    gcn::TextInput t = input.dequeueTextInput();
    EXPECT_TRUE(input.isTextQueueEmpty());
    EXPECT_EQ(0, t.getType());
    EXPECT_STREQ("\xc3\xa9", t.getText());
    // strlen confirms both bytes survive as one string rather than being cut short.
    EXPECT_EQ(2u, strlen(t.getText()));
    EXPECT_EQ(1234, t.getTimeStamp());
    EXPECT_TRUE(input.isKeyQueueEmpty());
    EXPECT_TRUE(input.isMouseQueueEmpty());
}

// Both TextInput and TextEvent are given a buffer with no terminator, and both cap the copy at the
// same length. A null text gives the empty string.
TEST(SdlInput, TextCopiesStayBounded)
{
    // 40 bytes and no terminator in reach: 31 are kept, then zeros.
    char longer[40];
    memset(longer, 'x', sizeof longer);
    gcn::TextInput t(0, longer, 0);
    EXPECT_EQ(std::string(31, 'x'), t.getText());
    // TextEvent applies the same 31-byte bound as TextInput when built from the same buffer.
    gcn::TextEvent ev(nullptr, false, false, false, false, 0, longer, 0);
    EXPECT_EQ(std::string(31, 'x'), ev.getText());
    gcn::TextInput none(0, nullptr, 0);
    EXPECT_STREQ("", none.getText());
}

// Quit, window, text-editing and user events all go into one SDLInput, and none of them reaches
// any of the three queues.
TEST(SdlInput, OtherEventsAreIgnored)
{
    gcn::SDLInput input;
    for (Uint32 type : {(Uint32)SDL_QUIT, (Uint32)SDL_WINDOWEVENT, (Uint32)SDL_TEXTEDITING, (Uint32)SDL_USEREVENT}) {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = type;
        input.pushInput(e);
    }
    EXPECT_TRUE(input.isKeyQueueEmpty());
    EXPECT_TRUE(input.isMouseQueueEmpty());
    EXPECT_TRUE(input.isTextQueueEmpty());
}

// A dequeue on an empty queue throws gcn::Exception. Its message, function name, file name and
// recorded line are compared per row. The same message plus a newline also appears on stderr.
TEST(SdlInput, EmptyQueuesThrow)
{
    struct Row {
        const char* function;
        int line;
        std::function<void(gcn::SDLInput&)> read;
    } rows[] = {
        {"dequeueKeyInput", 71, [](gcn::SDLInput& in) { in.dequeueKeyInput(); }},
        {"dequeueMouseInput", 91, [](gcn::SDLInput& in) { in.dequeueMouseInput(); }},
        {"dequeueTextInput", 111, [](gcn::SDLInput& in) { in.dequeueTextInput(); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.function);
        gcn::SDLInput input;
        // Capture starts before the read so the message written while throwing is collected.
        // GetCapturedStderr ends the capture for this row.
        testing::internal::CaptureStderr();
        try {
            r.read(input);
            // Reached only if the read returned without throwing.
            ADD_FAILURE() << "no exception";
        } catch (const gcn::Exception& e) {
            EXPECT_EQ("The queue is empty.", e.getMessage());
            EXPECT_EQ(r.function, e.getFunction());
            EXPECT_EQ("sdlinput", e.getFilename());
            EXPECT_EQ(r.line, (int)e.getLine());
        }
        EXPECT_EQ("The queue is empty.\n", testing::internal::GetCapturedStderr());
    }
}

}  // namespace

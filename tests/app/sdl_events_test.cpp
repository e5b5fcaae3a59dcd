// Key events as SDL delivers them, through the main loop's event pass into the game's bindings and
// the GUI hub on a real GL window (run under xvfb-run without a display): the hot keys in both
// release orders, the window a key opens, held camera keys across a screen change.

#include "render/gl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "app/input.h"
#include "app/sdl.h"
#include "gui/chat_input.h"
#include "gui/gui_manager.h"
#include "gui/login_window.h"
#include "gui/screens.h"
#include "gui/screens_local.h"
#include "gui/utf8_text_field.h"
#include "net/web_login.h"
#include "simulation/world.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"
#include "tests/support/mouse_event.h"

namespace {

const int W = 800;
const int H = 600;

class SdlEventsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, gl_test_window_open(W, H));
        ASSERT_EQ(0, fonts.open(W, H));
        SDL_StartTextInput();
    }
    static void TearDownTestSuite()
    {
        SDL_StopTextInput();
        fonts.close();
        gl_test_window_close();
    }
    void SetUp() override
    {
        std::remove(LOGIN_FILE);
        clear_logged_in();
        get_client_state()->game_type = 0;
        set_gui_manager(new GuiManager());
        screens_set_current(SCREEN_PLAY);
        enable_game_input();
        set_camera_keys(0);
        callbacks.keyboard = &app_key_callback;
    }
    void TearDown() override
    {
        set_camera_keys(0);
        delete get_gui_manager();
        set_gui_manager(nullptr);
        screens_set_current(SCREEN_PLAY);
        enable_game_input();
    }
    static void key(Uint32 type, SDL_Keycode sym, Uint16 mod)
    {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        ASSERT_EQ(1, SDL_PushEvent(&e));
    }
    // The pointer moved to (x, y) and a left click there, queued for the next pass.
    static void click(int x, int y)
    {
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e = vk_test_support::left_mouse_event(type, x, y);
            ASSERT_EQ(1, SDL_PushEvent(&e));
        }
    }
    // One pass of the main loop's event step, then the GUI's frame step.
    void pass()
    {
        process_events(&callbacks);
        get_gui_manager()->logic_and_draw();
    }
    // Ctrl+`sym`: Ctrl goes down, then the letter; the letter comes up first or Ctrl does.
    void ctrl_key(SDL_Keycode sym, bool ctrl_up_first)
    {
        key(SDL_KEYDOWN, SDLK_LCTRL, KMOD_LCTRL);
        key(SDL_KEYDOWN, sym, KMOD_LCTRL);
        if (ctrl_up_first) {
            key(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE);
            key(SDL_KEYUP, sym, KMOD_NONE);
        } else {
            key(SDL_KEYUP, sym, KMOD_LCTRL);
            key(SDL_KEYUP, SDLK_LCTRL, KMOD_NONE);
        }
        pass();
    }
    AppCallbacks callbacks{};
    static GuiFonts fonts;
};

GuiFonts SdlEventsTest::fonts;

// Each Ctrl hot key acts on its release with the modifiers held when it went down.
TEST_F(SdlEventsTest, CtrlHotKeysInBothReleaseOrders)
{
    const struct {
        SDL_Keycode key;
        int screen;   // the screen it switches to, or -1
        int display;  // the window it toggles, or -1
    } cases[] = {
        {SDLK_y, -1, SCREEN_SOUNDS},
        {SDLK_q, SCREEN_COMMAND_LIST, -1},
        {SDLK_l, -1, SCREEN_FLAME_FORGE},
        // No stored login: the buddy list asks for one first.
        {SDLK_b, SCREEN_LOGIN, -1},
        {SDLK_g, SCREEN_GAME_RULES, -1},
        {SDLK_h, SCREEN_SHADERS, -1},
        {SDLK_j, SCREEN_FLAME_BROWSER, -1},
        {SDLK_o, SCREEN_HAIR_MAKER, -1},
        {SDLK_m, SCREEN_MODS, -1},
    };
    for (const auto& c : cases) {
        for (bool ctrl_up_first : {false, true}) {
            SCOPED_TRACE(std::string("Ctrl+") + (char)c.key +
                         (ctrl_up_first ? ", Ctrl up first" : ", letter up first"));
            TearDown();
            SetUp();
            ctrl_key(c.key, ctrl_up_first);
            if (c.screen >= 0) {
                EXPECT_EQ(c.screen, get_current_screen());
            }
            if (c.display >= 0) {
                EXPECT_EQ(1, get_gui_manager()->is_display_open(c.display));
            }
        }
    }
}

// The hot key that opens the login window is not typed into its name field.
TEST_F(SdlEventsTest, CtrlBOpensTheLoginWithAnEmptyName)
{
    for (int i = 0; i < 2; i++) {
        ctrl_key(SDLK_b, false);
        for (int p = 0; p < 3; p++)
            pass();
        ASSERT_EQ(SCREEN_LOGIN, get_current_screen());
        ASSERT_NE(nullptr, get_gui_manager()->login());
        EXPECT_EQ("", get_gui_manager()->login()->user_field()->getText()) << "press " << i + 1;
    }
}

// Keys and typed text reach a field in the order they were typed, even when they arrive together:
// "ab", Left, "c" gives "acb" (the toolkit's step alone would take the key first and give "abc").
TEST_F(SdlEventsTest, KeysAndTextReachAFieldInTheOrderTyped)
{
    ctrl_key(SDLK_b, false);
    for (int p = 0; p < 3; p++)
        pass();
    ASSERT_NE(nullptr, get_gui_manager()->login());
    gcn::TextField* field = get_gui_manager()->login()->user_field();
    auto text = [](const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        snprintf(e.text.text, sizeof e.text.text, "%s", t);
        ASSERT_EQ(1, SDL_PushEvent(&e));
    };
    // As a keyboard sends a typed letter: its press, its text, its release.
    auto typed = [&](SDL_Keycode k, const char* t) {
        key(SDL_KEYDOWN, k, KMOD_NONE);
        text(t);
        key(SDL_KEYUP, k, KMOD_NONE);
    };
    const struct {
        const char* name;
        bool with_key_events;
    } cases[] = {
        {"text alone", false},
        {"each letter pressed and released", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        field->setText("");
        field->setCaretPosition(0);
        field->requestFocus();
        if (c.with_key_events) {
            typed(SDLK_a, "a");
            typed(SDLK_b, "b");
        } else {
            text("ab");
        }
        key(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE);
        key(SDL_KEYUP, SDLK_LEFT, KMOD_NONE);
        if (c.with_key_events)
            typed(SDLK_c, "c");
        else
            text("c");
        for (int p = 0; p < 6; p++)
            pass();
        EXPECT_EQ("acb", field->getText());
    }
}

// A click that comes in the same pass as the text typed before it acts after the text: the name
// typed lands in the field that had the focus, not in the field the click moves the focus to (the
// toolkit's step alone would take the click first).
TEST_F(SdlEventsTest, TextTypedBeforeAClickReachesItsFieldFirst)
{
    ctrl_key(SDLK_b, false);
    for (int p = 0; p < 3; p++)
        pass();
    ASSERT_NE(nullptr, get_gui_manager()->login());
    gcn::TextField* user = get_gui_manager()->login()->user_field();
    gcn::TextField* password = get_gui_manager()->login()->password_field();
    user->setText("");
    password->setText("");
    user->requestFocus();
    int x = 0, y = 0;
    password->getAbsolutePosition(x, y);
    x += password->getWidth() / 2;
    y += password->getHeight() / 2;
    SDL_Event typed{};
    typed.type = SDL_TEXTINPUT;
    snprintf(typed.text.text, sizeof typed.text.text, "%s", "alice");
    ASSERT_EQ(1, SDL_PushEvent(&typed));
    click(x, y);
    for (int p = 0; p < 4; p++)
        pass();
    EXPECT_EQ("alice", user->getText());
    EXPECT_EQ("", password->getText());
    EXPECT_TRUE(password->isFocused());
}

// A key pressed right after a click, read in the same pass, acts after the click: BackSpace after a
// click into the password field takes the password's last letter, not the name's (the toolkit's
// step alone would take the key first, into the field that had the focus before the click).
TEST_F(SdlEventsTest, AKeyAfterAClickInTheSamePassActsAfterIt)
{
    ctrl_key(SDLK_b, false);
    for (int p = 0; p < 3; p++)
        pass();
    ASSERT_NE(nullptr, get_gui_manager()->login());
    gcn::TextField* user = get_gui_manager()->login()->user_field();
    gcn::TextField* password = get_gui_manager()->login()->password_field();
    user->setText("ab");
    user->setCaretPosition(2);
    password->setText("xy");
    user->requestFocus();
    int x = 0, y = 0;
    password->getAbsolutePosition(x, y);
    x += password->getWidth() - 4;
    y += password->getHeight() / 2;
    click(x, y);
    key(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE);
    key(SDL_KEYUP, SDLK_BACKSPACE, KMOD_NONE);
    for (int p = 0; p < 4; p++)
        pass();
    EXPECT_EQ("ab", user->getText());
    EXPECT_EQ("x", password->getText());
}

// A keyboard's typed key as SDL sends it: its press, its text, its release, all in one pass.
static void push_typed(SDL_Keycode sym, Uint16 mod, const char* t)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    ASSERT_EQ(1, SDL_PushEvent(&e));
    if (t) {
        SDL_Event te{};
        te.type = SDL_TEXTINPUT;
        snprintf(te.text.text, sizeof te.text.text, "%s", t);
        ASSERT_EQ(1, SDL_PushEvent(&te));
    }
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    ASSERT_EQ(1, SDL_PushEvent(&e));
}

// The key that opens the chat line is not typed into it: "t" opens an empty line, "/" a line
// holding the one "/" that starts a command; what is typed next follows it.
TEST_F(SdlEventsTest, TheKeyThatOpensTheChatIsNotTypedIntoIt)
{
    const struct {
        SDL_Keycode key;
        Uint16 mod;
        const char* text;
        const char* line;
    } cases[] = {
        {SDLK_t, KMOD_NONE, "t", "x"},
        {SDLK_t, KMOD_LSHIFT, "T", "x"},
        {SDLK_SLASH, KMOD_NONE, "/", "/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        push_typed(c.key, c.mod, c.text);
        for (int p = 0; p < 3; p++)
            pass();
        ASSERT_EQ(SCREEN_CHAT_INPUT, get_current_screen());
        push_typed(SDLK_x, KMOD_NONE, "x");
        for (int p = 0; p < 3; p++)
            pass();
        EXPECT_EQ(c.line, get_gui_manager()->chat_input()->field()->getText());
    }
}

// Escape on the chat line leaves it as Escape leaves any screen: for the main menu, which closes the
// chat strip; a second Escape returns to play.
TEST_F(SdlEventsTest, EscapeLeavesTheChatLine)
{
    push_typed(SDLK_RETURN, KMOD_NONE, nullptr);
    for (int p = 0; p < 3; p++)
        pass();
    ASSERT_EQ(SCREEN_CHAT_INPUT, get_current_screen());
    push_typed(SDLK_a, KMOD_NONE, "a");
    for (int p = 0; p < 3; p++)
        pass();
    ASSERT_TRUE(get_gui_manager()->chat_input_focused());
    push_typed(SDLK_ESCAPE, KMOD_NONE, nullptr);
    for (int p = 0; p < 3; p++)
        pass();
    EXPECT_EQ(SCREEN_MAIN_MENU, get_current_screen());
    EXPECT_EQ(1, get_gui_manager()->is_display_open(SCREEN_MAIN_MENU));
    EXPECT_EQ(0, get_gui_manager()->is_display_open(SCREEN_CHAT_INPUT));
    EXPECT_FALSE(get_gui_manager()->chat_input_focused());
    push_typed(SDLK_ESCAPE, KMOD_NONE, nullptr);
    for (int p = 0; p < 3; p++)
        pass();
    EXPECT_EQ(SCREEN_PLAY, get_current_screen());
    EXPECT_EQ(0, get_gui_manager()->is_display_open(SCREEN_MAIN_MENU));
}

// A camera key let go on another screen stops the camera all the same.
TEST_F(SdlEventsTest, HeldCameraKeyStopsAfterAScreenChange)
{
    const struct {
        const char* name;
        SDL_Keycode camera;
        SDL_Keycode leave;
    } cases[] = {
        {"A, Escape", SDLK_a, SDLK_ESCAPE},
        {"D, Escape", SDLK_d, SDLK_ESCAPE},
        {"W, Enter", SDLK_w, SDLK_RETURN},
        {"S, Enter", SDLK_s, SDLK_RETURN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        key(SDL_KEYDOWN, c.camera, KMOD_NONE);
        pass();
        ASSERT_NE(0, get_camera_keys());
        key(SDL_KEYDOWN, c.leave, KMOD_NONE);
        key(SDL_KEYUP, c.leave, KMOD_NONE);
        pass();
        ASSERT_NE(SCREEN_PLAY, get_current_screen());
        key(SDL_KEYUP, c.camera, KMOD_NONE);
        pass();
        EXPECT_EQ(0, get_camera_keys()) << "on the other screen";
        screen_back();
        pass();
        EXPECT_EQ(0, get_camera_keys()) << "back in the fight";
    }
}

}  // namespace

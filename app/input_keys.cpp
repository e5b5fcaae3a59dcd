#include "app/input.h"
#include "app/input_local.h"

#include <SDL.h>

#include "app/sdl.h"
#include "base/camera.h"
#include "base/chatlog.h"
#include "base/config.h"
#include "base/options.h"
#include "base/scroll_list.h"
#include "gui/screens.h"
#include "net/playback.h"
#include "script/lua_host.h"
#include "simulation/frame_step.h"
#include "simulation/world.h"

// The previous key event, to tell an auto-repeated press from a new one.
static int last_pressed = -1;
static int last_key = -1;

void input_reset_last_key()
{
    last_pressed = -1;
    last_key = -1;
}

int app_key_callback(int key, int scancode, int modifiers, int pressed)
{
    return handle_key(get_game_state(), key, scancode, modifiers, pressed);
}

static int camera_bit_of(int scancode)
{
    switch (scancode) {
    case SDL_SCANCODE_W:
    case SDL_SCANCODE_UP:
    case SDL_SCANCODE_KP_8:
        return CAMERA_KEY_FORWARD;
    case SDL_SCANCODE_S:
    case SDL_SCANCODE_DOWN:
    case SDL_SCANCODE_KP_2:
        return CAMERA_KEY_BACK;
    case SDL_SCANCODE_A:
    case SDL_SCANCODE_LEFT:
    case SDL_SCANCODE_KP_4:
        return CAMERA_KEY_LEFT;
    case SDL_SCANCODE_D:
    case SDL_SCANCODE_RIGHT:
    case SDL_SCANCODE_KP_6:
        return CAMERA_KEY_RIGHT;
    case SDL_SCANCODE_Q:
        return CAMERA_KEY_DOWN;
    case SDL_SCANCODE_E:
        return CAMERA_KEY_UP;
    default:
        return 0;
    }
}

static int is_grab_key(int key) { return key == SDLK_LALT || key == SDLK_RALT || key == SDLK_LGUI || key == SDLK_RGUI; }

static int in_game_view() { return get_current_screen() == SCREEN_PLAY; }

static void scroll_chat(int key)
{
    ScrollList* list = chatlog_get_widget();
    if (!list)
        return;
    if (key == SDLK_PAGEDOWN)
        list->down(0);
    else if (key == SDLK_PAGEUP)
        list->up(0);
    else if (key == SDLK_HOME)
        list->to_first();
    else if (key == SDLK_END)
        list->to_last();
}

// Shift held: every held key moves to its Shift bit; released: back again.
static void move_shift_bits()
{
    const int keys = get_camera_keys();
    if (shift_held_now())
        set_camera_keys((keys & ~CAMERA_KEYS_PLAIN) | CAMERA_KEY_SHIFTED(keys & CAMERA_KEYS_PLAIN));
    else
        set_camera_keys((keys & CAMERA_KEYS_PLAIN) | ((keys >> CAMERA_KEY_SHIFT_BITS) & CAMERA_KEYS_PLAIN));
}

static int key_down(GameState* gs, int key, int scancode)
{
    const int screen = get_current_screen();
    if (screen == SCREEN_PLAY || screen == SCREEN_CHAT_INPUT)
        scroll_chat(key);
    const int repeat = last_pressed == 1 && last_key == key;
    if (!repeat && in_game_view()) {
        LuaHost* host = get_lua_host();
        if (host && host->hook_key(sdl_to_legacy_key(key), 1))
            return 1;
    }
    if (in_game_view() && !get_camera_input_blocked()) {
        set_camera_keys(get_camera_keys() | camera_bit_of(scancode));
        if (is_grab_key(key))
            set_camera_grab(1);
    }
    // The fine speed steps repeat while the key is held.
    if (shift_held_now() && !input_chat_focused() && get_cache_playback() && !gs->game_paused) {
        if (key == SDLK_COMMA)
            set_playback_speed(playback_speed_fine_down(get_playback_speed()));
        else if (key == SDLK_PERIOD)
            set_playback_speed(playback_speed_fine_up(get_playback_speed()));
    }
    return 0;
}

static void toggle_chat_rows()
{
    chatlog_set_visible_lines(chatlog_get_visible_lines() > CHAT_ROWS_FOLDED ? CHAT_ROWS_FOLDED : CHAT_ROWS_UNFOLDED);
}

static int key_up(GameState* gs, int key, int scancode, int modifiers)
{
    // Ctrl+F7 starts or stops the animation recording on its way down and wants no picture; every
    // other F5-F8, whatever else is held, takes one.
    if (key >= SDLK_F5 && key <= SDLK_F8) {
        if (key != SDLK_F7 || (modifiers & KMOD_CTRL) == 0)
            save_screenshot();
        return 0;
    }
    if (key == get_chat_toggle_key() && in_game_view())
        toggle_chat_rows();
    if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        const int screen = get_current_screen();
        if (screen == SCREEN_PLAY)
            set_screen(SCREEN_CHAT_INPUT);
        else if (screen == SCREEN_CHAT_INPUT)
            input_chat_submit();
        else
            return 0;
    } else if (key == SDLK_ESCAPE) {
        input_screen_back();
    }
    if (!in_game_view())
        return 0;
    if (key == SDLK_0) {
        save_screenshot();
        return 0;
    }
    if (is_grab_key(key))
        set_camera_grab(0);
    LuaHost* host = get_lua_host();
    if (host && host->hook_key(sdl_to_legacy_key(key), 0))
        return 0;
    if (!run_release_binding(gs, key, scancode, modifiers))
        run_joint_key(scancode, modifiers);
    return 0;
}

int handle_key(GameState* gs, int key, int scancode, int modifiers, int pressed)
{
    if (option_value(OPT_EXHIBITION))
        schedule_auto_replay();
    // A released camera key stops the camera wherever it comes up: on another screen, in a field.
    if (!pressed) {
        const int bit = camera_bit_of(scancode);
        set_camera_keys(get_camera_keys() & ~(bit | CAMERA_KEY_SHIFTED(bit)));
    }
    if (input_mod_maker_key(key, modifiers, pressed))
        return 1;
    if (input_gui_has_focus()) {
        // The chat line only reports Enter: sending it is the game's, and so is Escape, which leaves
        // the line as it leaves any screen.
        if (!pressed && (key == SDLK_RETURN || key == SDLK_KP_ENTER) && input_chat_focused())
            input_chat_submit();
        else if (!pressed && key == SDLK_ESCAPE && input_chat_focused())
            input_screen_back();
        return 0;
    }
    // A name or search being typed in a window is not a move. Only the typing keys stay with the
    // field: Escape still leaves the window and the function keys (F5's screenshot) still work.
    const int typing = (key >= SDLK_SPACE && key <= SDLK_z) || key == SDLK_RETURN || key == SDLK_KP_ENTER ||
                       key == SDLK_BACKSPACE || key == SDLK_DELETE;
    if (typing && input_text_field_focused())
        return 0;
    if (pressed && key_down(gs, key, scancode))
        return 1;
    move_shift_bits();
    last_pressed = pressed ? 1 : 0;
    last_key = key;
    if (pressed)
        return 0;
    return key_up(gs, key, scancode, modifiers);
}

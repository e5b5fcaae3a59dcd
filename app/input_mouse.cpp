/*
 * Routes mouse events to the chat log, the script host and the fighter picker. Button releases may
 * open a chat link, and otherwise go to the scripts. Wheel notches go to the scripts first and
 * then set the selected joint forward or back. Motion on the play and chat-input screens updates
 * the chat hover, is offered to the scripts, and otherwise picks a body. Once per frame,
 * update_held_camera_keys steps the camera by the held-key mask that the key handlers keep.
 */
#include "app/input.h"
#include "app/input_local.h"

#include <SDL.h>

#include "app/camera_modes.h"
#include "app/joint_actions.h"
#include "app/sdl.h"
#include "base/camera.h"
#include "base/camera_keyframes.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "base/scroll_list.h"
#include "gui/screens.h"
#include "render/forward.h"
#include "script/lua_host.h"

// Script button numbers of the wheel.
#define WHEEL_UP_BUTTON 4
// Each wheel notch is reported to the scripts as a single call with position 0,0 and last argument
// 1.
#define WHEEL_DOWN_BUTTON 5

void app_mouse_button_callback(int event_type, int button, int x, int y)
{
    // Presses are dropped: every button acts on its release only.
    if (event_type != MOUSE_EVENT_UP)
        return;
    // input_open_chat_link returns 0 when a link was opened, so a left release that followed a
    // chat link does not also reach the scripts.
    if (button == SDL_BUTTON_LEFT && get_current_screen() == SCREEN_PLAY && input_open_chat_link() == 0)
        return;
    if (LuaHost* host = get_lua_host())
        host->hook_mouse_button(button, x, y, 0);
}

void app_mouse_wheel_callback(int x, int y)
{
    (void)x;
    // A purely horizontal scroll has y == 0 and does nothing; x is never used.
    if (y == 0)
        return;
    LuaHost* host = get_lua_host();
    // A script that returns nonzero keeps the notch. Otherwise the direction alone decides, so y
    // == -3 still makes a single joint_action_back call.
    if (host && host->hook_mouse_button(y > 0 ? WHEEL_UP_BUTTON : WHEEL_DOWN_BUTTON, 0, 0, 1))
        return;
    if (y > 0)
        joint_action_forward();
    else
        joint_action_back();
}

static int pointer_in_window(int x, int y)
{
    // Window bounds come from the width and height options, with exclusive upper edges: x equal to
    // the width counts as outside.
    return x >= 0 && y >= 0 && x < option_value(OPT_WIDTH) && y < option_value(OPT_HEIGHT);
}

void app_mouse_motion_callback(int shift_mask, int clicked, const double origin[3], const double end[3], int x, int y)
{
    const int screen = get_current_screen();
    if (screen != SCREEN_PLAY && screen != SCREEN_CHAT_INPUT)
        return;
    // The chat hover follows the pointer even when a script then takes the motion.
    if (ScrollList* list = chatlog_get_widget())
        list->hover(x, y);
    LuaHost* host = get_lua_host();
    if (host) {
        // A drag with the button down is reported to scripts as a left-button event; a plain move
        // is offered only while the pointer is inside the window.
        if (clicked) {
            if (host->hook_mouse_button(SDL_BUTTON_LEFT, x, y, 1))
                return;
        } else if (pointer_in_window(x, y) && host->hook_mouse_move(x, y)) {
            return;
        }
    }
    // Reached when there is no script host or no hook returned nonzero.
    pick_body(shift_mask, clicked, origin, end, x, y);
}

void mouse_drag_handler(int button_state, int x, int y)
{
    (void)button_state;
    // Drags only forward the position; the button state and the hook's result are ignored.
    if (LuaHost* host = get_lua_host())
        host->hook_mouse_move(x, y);
}

void mouse_hover_handler(int x, int y)
{
    (void)x;
    (void)y;
    // A button-up lost outside the window leaves relative mode on with nothing to end it.
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    // Left or middle still reading as down while relative mode is on ends the camera grab.
    if ((buttons & (SDL_BUTTON(SDL_BUTTON_LEFT) | SDL_BUTTON(SDL_BUTTON_MIDDLE))) && SDL_GetRelativeMouseMode())
        set_camera_grab(0);
}

void update_held_camera_keys()
{
    const int keys = get_camera_keys();
    // While keyframes play, any held camera key stops playback, and the camera is not stepped in
    // that frame.
    if (get_keyframe_state() == KEYFRAMES_PLAYING) {
        if (keys)
            set_keyframe_state(KEYFRAMES_OFF);
        return;
    }
    camera_key_step(keys);
    // The camera moved under a still pointer, so the body under the pointer is picked again, with
    // no shift mask and no click.
    if (keys && get_game_input_enabled()) {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        double origin[3], end[3];
        // Turns the pointer position into a ray from origin to end for the picker.
        render_unproject((float)x, (float)y, origin, end);
        pick_body(0, 0, origin, end, x, y);
    }
}

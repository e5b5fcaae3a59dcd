/*
 * Key bindings of the game view. run_release_binding first treats the bracket keys by their place
 * on the keyboard, then tries the Ctrl-only bindings, then the plain switch. It returns 1 when a
 * binding took the key and 0 to leave it to others. run_joint_key acts on scancodes, so the joint
 * keys keep their place whatever the layout. The helpers for space, speed, camera, keyframe and
 * restart keys act on the client state (replay mode, game type, own player), the cache playback
 * state and the camera keyframe state.
 */
#include "app/input.h"
#include "app/input_local.h"

#include <SDL.h>

#include "app/camera_view.h"
#include "app/game_flow.h"
#include "app/joint_actions.h"
#include "app/menu_keys.h"
#include "app/sdl.h"
#include "base/camera.h"
#include "base/camera_keyframes.h"
#include "base/chatlog.h"
#include "base/frame_time.h"
#include "custom/hair.h"
#include "gui/chat_tabs.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "net/playback.h"
#include "render/forward.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/world.h"

// Fields of view of the outside and the head cameras.
#define FOV_DEFAULT 50.0f
#define FOV_HEAD 90.0f

static void say(const char* text) { chatlog_print(text, MSG_INGAME); }

static int server_match() { return get_client_state()->game_type == GAME_SERVER; }

// The cases are checked in order. While watching a replay, a new game is requested once the
// restart lock has passed; a lock of 0 means none. For a finished match with a time limit, an
// offline game restarts the replay, and every game sets the lock. Outside a live fight the turn
// ends, with Shift passed on. In a live server match the own fighter sends ready unless its
// moves_in is 1.
static void space_key(GameState* gs, int modifiers)
{
    const ClientState* cs = get_client_state();
    const int now = get_frame_time_ms();
    if (cs->replay_mode != 0) {
        const int lock = get_restart_lock_time();
        if (lock == 0 || now >= lock)
            request_new_game();
    } else if (gs->match_over && gs->gameover_timelimit != -1) {
        if (!server_match()) {
            leave_game_offline();
            restart_replay();
        }
        // Example: a press at 10000 ms sets the lock to 13000. A replay-mode press at 12000 then
        // does nothing, and one at 13000 requests a new game.
        set_restart_lock_time(now + RESTART_LOCK_MS);
    } else if (!fight_is_live()) {
        end_turn(mods_shift(modifiers));
    } else if (server_match() && cs->own_player >= 0 && player_get(cs->own_player)->moves_in != 1) {
        send_ready();
    }
}

// The speed keys act only while a finished fight plays from the cache.
static int speed_keys_active(const GameState* gs) { return get_cache_playback() && !gs->game_paused; }

// Ctrl sets the speed to +1 or -1, Alt sets 0, and no modifier steps it. Shift returns 0, so the
// key is left to the fine steps. Every other case returns 1, even when the speed keys are inactive
// and nothing changes.
static int speed_key(GameState* gs, int up, int modifiers)
{
    if (mods_ctrl(modifiers)) {
        if (speed_keys_active(gs))
            set_playback_speed(up ? 1.0 : -1.0);
    } else if (mods_alt(modifiers)) {
        if (speed_keys_active(gs))
            set_playback_speed(0.0);
    } else if (mods_shift(modifiers)) {
        return 0;
    } else if (speed_keys_active(gs)) {
        const double v = get_playback_speed();
        set_playback_speed(up ? playback_speed_step_up(v) : playback_speed_step_down(v));
    }
    return 1;
}

static void stop_keyframe_playback()
{
    if (get_keyframe_state() == KEYFRAMES_PLAYING)
        set_keyframe_state(KEYFRAMES_OFF);
}

// With Shift, clears the keyframes and turns them off. In the free and orbital modes it also
// re-aims at the current target and moves to the current position. Without Shift, the first save
// also stores frame 0: a first press at match frame 40 stores frames 0 and 40.
static void keyframe_key(const GameState* gs, int modifiers)
{
    if (mods_shift(modifiers)) {
        clear_camera_keyframes();
        set_keyframe_state(KEYFRAMES_OFF);
        const int mode = get_camera_mode();
        if (mode >= CAMERA_FREE && mode <= CAMERA_ORBITAL_B) {
            // Copies are taken from the globals before camera_aim_at and camera_move_to run.
            const float target[3] = {camera_target[0], camera_target[1], camera_target[2]};
            const float pos[3] = {camera_pos[0], camera_pos[1], camera_pos[2]};
            camera_aim_at(target);
            camera_move_to(pos);
        }
        say("keyframes cleared!");
        return;
    }
    if (!camera_keyframes_present())
        camera_keyframe_set(0, camera_target, camera_pos);
    camera_keyframe_set(gs->match_frame, camera_target, camera_pos);
    say("keyframe saved!");
}

// Pressing the key of the mode already on returns early, with no message and no change to keyframe
// playback. Shift+2 toggles between the two orbital modes, or enters the first one from any other
// mode. Key 5 toggles keyframe playback, and starting playback switches to the default camera.
static void camera_key(GameState* gs, int key, int modifiers)
{
    const int mode = get_camera_mode();
    // Captured before any mode change, so the free and orbital modes aim at where the camera was
    // looking.
    const float target[3] = {camera_target[0], camera_target[1], camera_target[2]};
    if (key == SDLK_1) {
        if (mode == CAMERA_DEFAULT)
            return;
        camera_reset_position();
        stop_keyframe_playback();
        camera_set_mode(CAMERA_DEFAULT);
        render_set_perspective(FOV_DEFAULT);
        update_camera_view(gs, CAMERA_SMOOTHING);
        say("Default Camera enabled");
    } else if (key == SDLK_2 && mods_shift(modifiers)) {
        if (mode == CAMERA_ORBITAL || mode == CAMERA_ORBITAL_B) {
            camera_set_mode(mode == CAMERA_ORBITAL ? CAMERA_ORBITAL_B : CAMERA_ORBITAL);
        } else {
            camera_aim_at(target);
            camera_set_mode(CAMERA_ORBITAL);
            render_set_perspective(FOV_DEFAULT);
            say("Free Orbital Camera enabled, use W/S/A/D/Q/E + SHIFT to control");
        }
        stop_keyframe_playback();
    } else if (key == SDLK_2) {
        if (mode == CAMERA_FREE)
            return;
        camera_aim_at(target);
        camera_set_mode(CAMERA_FREE);
        stop_keyframe_playback();
        render_set_perspective(FOV_DEFAULT);
        say("Free Camera enabled, use W/S/A/D/Q/E + SHIFT to control");
    } else if (key == SDLK_3 || key == SDLK_4) {
        const int head = key == SDLK_3 ? CAMERA_HEAD_0 : CAMERA_HEAD_1;
        if (mode == head)
            return;
        camera_set_mode(head);
        stop_keyframe_playback();
        render_set_perspective(FOV_HEAD);
        say(key == SDLK_3 ? "Zuli Camera enabled" : "Vav Camera enabled");
    } else if (key == SDLK_5) {
        if (get_keyframe_state() == KEYFRAMES_PLAYING) {
            set_keyframe_state(KEYFRAMES_OFF);
        } else {
            camera_set_mode(CAMERA_DEFAULT);
            set_keyframe_state(KEYFRAMES_PLAYING);
        }
        render_set_perspective(FOV_DEFAULT);
        say(keyframe_state_text());
    }
}

// Does nothing in a server match. A cache playback paused at speed 0 gets its speed back before
// the game is left.
static void restart_key()
{
    if (server_match())
        return;
    if (get_cache_playback() && get_playback_speed() == 0.0)
        restore_playback_speed();
    leave_game_offline();
    if (get_game_state()->gameover_timelimit != -1)
        restart_replay();
    render_discard_bloodstains();
}

// Bindings that act only with Ctrl held (else the joint keys have the key).
static int ctrl_binding(int key)
{
    if (menu_ctrl_key(key))
        return 1;
    switch (key) {
    case SDLK_h:
        set_screen(SCREEN_SHADERS);
        return 1;
    case SDLK_j:
        set_screen(SCREEN_FLAME_BROWSER);
        return 1;
    case SDLK_o:
        set_screen(SCREEN_HAIR_MAKER);
        // The maker edits fighter 0's strands: lay them out so the edits show on the head.
        build_hair(hair_state_get(0), 0, 5);
        return 1;
    case SDLK_b:
        set_screen(SCREEN_BUDDY_LIST);
        return 1;
    case SDLK_n:
        if (is_mp_connected())
            return 0;
        get_client_state()->game_type = GAME_OFFLINE;
        request_new_game();
        return 1;
    case SDLK_RIGHTBRACKET:
    case SDLK_LEFTBRACKET:
        if (!server_match()) {
            if (key == SDLK_RIGHTBRACKET)
                next_replay();
            else
                previous_replay();
        }
        return 1;
    default:
        return 0;
    }
}

// The key that opens the chat line typed its own text, which still waits for the GUI and would land
// in the line now taking the keys: it is dropped, and the line takes only what is typed next.
static void open_chat_by_key()
{
    GuiManager* gui = get_gui_manager();
    if (gui)
        gui->drop_queued_text();
    set_screen(SCREEN_CHAT_INPUT);
}

int run_release_binding(GameState* gs, int key, int scancode, int modifiers)
{
    const int ctrl = mods_ctrl(modifiers);
    // The bracket keys count by their place on the keyboard too, whatever the layout prints on them.
    if (scancode == SDL_SCANCODE_RIGHTBRACKET || key == '}')
        key = SDLK_RIGHTBRACKET;
    else if (scancode == SDL_SCANCODE_LEFTBRACKET || key == '{')
        key = SDLK_LEFTBRACKET;
    // A Ctrl key not bound above still reaches the switch, where g and m check Ctrl themselves.
    if (ctrl && ctrl_binding(key))
        return 1;
    switch (key) {
    case SDLK_SPACE:
        space_key(gs, modifiers);
        return 1;
    case SDLK_COMMA:
        return speed_key(gs, 0, modifiers);
    case SDLK_PERIOD:
        return speed_key(gs, 1, modifiers);
    case SDLK_SLASH:
        // The line starts with the one "/" the key stands for; the text it typed is dropped.
        open_chat_by_key();
        chat_input_set_text("/");
        return 1;
    // E edits the replay only while unconnected and outside the free and orbital camera modes.
    case SDLK_e: {
        // The free cameras fly with E; a server match is never turned into an offline game.
        const int mode = get_camera_mode();
        if (!is_mp_connected() && (mode < CAMERA_FREE || mode > CAMERA_ORBITAL_B))
            edit_replay();
        return 1;
    }
    case SDLK_f:
        set_screen(SCREEN_SAVE_REPLAY);
        return 1;
    case SDLK_g:
        if (ctrl)
            set_screen(SCREEN_GAME_RULES);
        else
            ghost_set_mode(0);
        return 1;
    case SDLK_i:
        clear_camera_keyframes();
        set_keyframe_state(KEYFRAMES_ARMED);
        say(keyframe_state_text());
        say("keyframes cleared!");
        return 1;
    case SDLK_k:
        keyframe_key(gs, modifiers);
        return 1;
    case SDLK_m:
        if (ctrl) {
            set_screen(SCREEN_MODS);
            return 1;
        }
        if (mods_alt(modifiers)) {
            set_screen(SCREEN_MOD_MAKER);
            return 1;
        }
        return 0;
    // P alone toggles the pause with 0. Shift+P in replay mode toggles it with 1, and otherwise
    // ends the turn with 1.
    case SDLK_p:
        if (!mods_shift(modifiers))
            toggle_pause(0);
        else if (get_client_state()->replay_mode != 0)
            toggle_pause(1);
        else
            end_turn(1);
        return 1;
    case SDLK_r:
        restart_key();
        return 1;
    case SDLK_t:
        open_chat_by_key();
        return 1;
    case SDLK_1:
    case SDLK_2:
    case SDLK_3:
    case SDLK_4:
    case SDLK_5:
        camera_key(gs, key, modifiers);
        return 1;
    default:
        return 0;
    }
}

// Refused while watching a replay. In a server match with an own fighter, the keys act only while
// the own fighter is the selected one and its moves_in is not 1.
void run_joint_key(int scancode, int modifiers)
{
    const ClientState* cs = get_client_state();
    if (cs->replay_mode != 0)
        return;
    if (cs->game_type == GAME_SERVER && cs->own_player >= 0) {
        if (cs->own_player != cs->selected_player)
            return;
        const Player* own = player_get(cs->own_player);
        if (own && own->moves_in == 1)
            return;
    }
    switch (scancode) {
    case SDL_SCANCODE_B:
        ghost_toggle_all();
        break;
    case SDL_SCANCODE_C:
        joint_action_hold_relax_all();
        break;
    case SDL_SCANCODE_Z:
        if (mods_ctrl(modifiers))
            joint_action_restore_turn();
        else
            joint_action_toggle_fb();
        break;
    case SDL_SCANCODE_X:
        joint_action_toggle_hr();
        break;
    case SDL_SCANCODE_V:
        grip_action_toggle_both();
        break;
    case SDL_SCANCODE_L:
        grip_action_toggle_selected();
        break;
    default:
        break;
    }
}

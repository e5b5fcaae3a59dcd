/*
 * Connects the headless fight simulation to the window side in two ways. install_fight_hooks fills
 * a value-initialised FightHooks table with window-side functions: script calls, options looked up
 * by name, camera keyframes, autosave, the window state, named colours, the stain shape, ground
 * impacts, cache playback, pause, player selection and the network connection. It then runs the
 * table through fill_headless_fight_hooks, registers apply_window_fight_event for the window side
 * of fight events, installs the table and the other layers' hooks. apply_window_fight_event
 * dispatches on the event kind through three switches in turn: view, message, blood and marker
 * kinds first, then game-flow kinds, then sound kinds. A kind that no switch knows does nothing.
 */
#include "app/fight_hooks_install.h"

#include "app/autosave_writer.h"

#include <cstring>

#include "app/camera_view.h"
#include "app/game_flow.h"
#include "app/match_result.h"
#include "app/script_calls.h"
#include "app/sdl.h"
#include "base/camera.h"
#include "base/camera_keyframes.h"
#include "base/chatlog.h"
#include "base/colors.h"
#include "base/options.h"
#include "base/sound.h"
#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "net/flow.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "render/player_assets.h"
#include "render/renderer.h"
#include "scene/fight_scene.h"
#include "scene/hud.h"
#include "scene/message.h"
#include "shader/stain_hook.h"
#include "simulation/fight_hooks.h"
#include "simulation/world.h"

// Linear search of option_table by exact name. A null name and a name not in the table both give
// nullptr.
static OptionEntry* option_row(const char* name)
{
    if (!name)
        return nullptr;
    for (int id = 0; id < NUM_OPTIONS; id++)
        if (strcmp(option_table[id].name, name) == 0)
            return &option_table[id];
    return nullptr;
}

// An unknown name reads as 0, the same as an option whose value is 0, so callers cannot tell the
// two apart.
static int option_get_by_name(const char* name)
{
    OptionEntry* row = option_row(name);
    return row ? row->value : 0;
}

static int replay_camera_key(int slot, ReplayCameraKey* out) { return camera_keyframe_read(slot, out); }

static int window_minimized() { return is_window_minimized(); }

// Returns 0 on success and 1 when color_id is outside [1, NUM_NAMED_COLORS) or rgb is null; in
// those cases rgb is left untouched. For example, color_id 0 is refused.
static int blood_color_rgb(int color_id, float rgb[3])
{
    if (color_id < 1 || color_id >= NUM_NAMED_COLORS || !rgb)
        return 1;
    get_named_color_rgb(color_id, rgb);
    return 0;
}

// When no impact is stored for the player, or out is null, out keeps whatever the caller put
// there.
static void hook_ground_impact_get(int player, GroundImpact* out)
{
    const GroundImpact* g = get_ground_impact(player);
    if (g && out)
        *out = *g;
}

// Blood goes to whichever renderer is active; without one the forwarders do nothing.
static void get_stain_shape(float shape[STAIN_SHAPE_FLOATS]) { render_get_stain_shape(shape); }

// The simulation's own writes (the beginner flag after a grading) go
// straight to the row, unlike a player's, which some rows refuse.
static void option_set_by_name(const char* name, int value)
{
    if (OptionEntry* row = option_row(name))
        row->value = value;
}

// Called only for BLOOD_DROP_ADD events, which the simulation sends between a BLOOD_DROPS_BEGIN
// event (transparent sprite drawing opens) and a BLOOD_DROPS_END event (sprites end). The event's
// colour is set on the renderer before the drop is added.
static void blood_drop(const FightEvent* ev)
{
    render_set_color_rgb(ev->rgb[0], ev->rgb[1], ev->rgb[2]);
    render_add_blood_drop(ev->pos, ev->vel, ev->value[0], ev->arg[0]);
}

// The event's position and velocity are narrowed to float one component at a time for the stain
// call. Its rgb and shape arrays are passed as they are.
static void bloodstain(const FightEvent* ev)
{
    float pos[3], vel[3];
    for (int k = 0; k < 3; k++) {
        pos[k] = (float)ev->pos[k];
        vel[k] = (float)ev->vel[k];
    }
    render_add_bloodstain(pos, vel, ev->value[0], ev->rgb, ev->shape);
}

// Event layout: arg[0] is the player, arg[1] the frame, arg[2] the colour and value[0] the size.
// The position is copied byte for byte, sizeof ring.pos bytes from ev->pos.
static void ground_impact_put(const FightEvent* ev)
{
    GroundImpact ring;
    ring.frame = ev->arg[1];
    ring.color = ev->arg[2];
    ring.size = ev->value[0];
    memcpy(ring.pos, ev->pos, sizeof ring.pos);
    put_ground_impact(ev->arg[0], &ring);
}

// The event's texts 0, 1 and 2 are passed in order, and arg[0] goes before them.
static void show_fight_message(const FightEvent* ev)
{
    show_message(get_game_state(), 2, ui_text_colors[UI_TEXT_TEXT], ev->arg[0], fight_event_text(ev, 0),
                 fight_event_text(ev, 1), fight_event_text(ev, 2), 0, 0);
}

// A new fight starts its meters and its record heights and speeds afresh.
static void fight_view_reset()
{
    hud_reset();
    reset_scene_extremes();
}

// Last tier of the dispatch: any kind that reaches here and is not a sound is dropped silently.
static void apply_sound_event(const FightEvent* ev)
{
    switch (ev->kind) {
    case FIGHT_EVENT_FRAME_SOUNDS:
        play_frame_sounds(get_game_state());
        break;
    case FIGHT_EVENT_DISMEMBER_SOUNDS:
        play_dismember_sounds(get_game_state());
        break;
    case FIGHT_EVENT_FREEZE_ENTER_SOUND:
        play_freeze_enter_sound();
        break;
    case FIGHT_EVENT_FREEZE_EXIT_SOUND:
        play_freeze_exit_sound();
        break;
    case FIGHT_EVENT_FIGHT_START_SOUNDS:
        play_kiai_sounds();
        break;
    case FIGHT_EVENT_GRIP_SOUND:
        play_grip_sound(ev->arg[0]);
        break;
    case FIGHT_EVENT_TRIGGER_SOUND:
        play_trigger_sound(ev->arg[0]);
        break;
    case FIGHT_EVENT_SHOUT_SOUND:
        play_shout_sound();
        break;
    default:
        break;
    }
}

// Middle tier of the dispatch: kinds that change the game's course are handled here, and every
// other kind goes on to the sound switch.
static void apply_flow_event(const FightEvent* ev)
{
    switch (ev->kind) {
    case FIGHT_EVENT_FINISH_MATCH:
        finish_match(get_game_state());
        break;
    case FIGHT_EVENT_NEXT_REPLAY:
        next_replay();
        break;
    case FIGHT_EVENT_REPLAY_REWIND:
        replay_rewind(ev->arg[0]);
        break;
    case FIGHT_EVENT_RESTART_REPLAY:
        restart_replay();
        break;
    case FIGHT_EVENT_SET_CACHE_PLAYBACK:
        set_cache_playback(ev->arg[0]);
        break;
    case FIGHT_EVENT_DISCONNECT_AND_RESET:
        disconnect_and_reset();
        break;
    case FIGHT_EVENT_END_TURN:
        end_turn(ev->arg[0]);
        break;
    case FIGHT_EVENT_REQUEST_NEW_GAME:
        request_new_game();
        break;
    default:
        apply_sound_event(ev);
        break;
    }
}

// The window side of the fight's record: what the player sees and hears, and
// the game flow a fight's end starts.
void apply_window_fight_event(const FightEvent* ev)
{
    // Kinds handled in this switch never reach apply_flow_event or apply_sound_event. Only the
    // default case passes an event down.
    switch (ev->kind) {
    case FIGHT_EVENT_CLEAR_MESSAGE:
        clear_message();
        break;
    case FIGHT_EVENT_SHOW_MESSAGE:
        show_fight_message(ev);
        break;
    case FIGHT_EVENT_CHAT_MESSAGE:
        chatlog_print(fight_event_text(ev, 0), ev->arg[0]);
        break;
    case FIGHT_EVENT_OPTION_SET:
        option_set_by_name(fight_event_text(ev, 0), ev->arg[0]);
        break;
    case FIGHT_EVENT_GROUND_IMPACT_SET:
        set_ground_impact_pos(ev->arg[0], ev->pos);
        break;
    case FIGHT_EVENT_GROUND_IMPACTS_CLEAR:
        clear_ground_impacts();
        break;
    case FIGHT_EVENT_GROUND_IMPACT_SHRINK:
        shrink_ground_impact(ev->arg[0], ev->arg[1]);
        break;
    case FIGHT_EVENT_GROUND_IMPACT_PUT:
        ground_impact_put(ev);
        break;
    case FIGHT_EVENT_HUD_RESET:
        fight_view_reset();
        break;
    case FIGHT_EVENT_FIGHT_START_VIEW:
        fight_start_camera(ev->arg[0]);
        break;
    case FIGHT_EVENT_RESTART_LOCK_TIME:
        set_restart_lock_time(ev->arg[0]);
        break;
    case FIGHT_EVENT_TURN_ALERT_STOP:
        turn_alert_stop();
        break;
    case FIGHT_EVENT_BLOODSTAIN_ADD:
        bloodstain(ev);
        break;
    case FIGHT_EVENT_BLOODSTAINS_RESET:
        renderer_reset_stains();
        break;
    // Drops added between this event and BLOOD_DROPS_END are drawn as transparent sprites.
    case FIGHT_EVENT_BLOOD_DROPS_BEGIN:
        render_begin_transparent();
        render_begin_sprites();
        break;
    case FIGHT_EVENT_BLOOD_DROP_ADD:
        blood_drop(ev);
        break;
    case FIGHT_EVENT_BLOOD_DROPS_END:
        render_end_sprites();
        break;
    default:
        apply_flow_event(ev);
        break;
    }
}

void install_fight_hooks()
{
    // Value-initialised, so any hook that is neither assigned below nor set by
    // fill_headless_fight_hooks stays null.
    FightHooks hooks{};
    hooks.script_enter_frame = &script_call_enter_frame;
    hooks.script_end_game = &script_call_end_game;
    hooks.script_enter_freeze = &script_call_enter_freeze;
    hooks.script_exit_freeze = &script_call_exit_freeze;
    hooks.script_match_begin = &script_call_match_begin;
    hooks.script_leave_game = &script_call_leave_game;
    hooks.script_load = &script_call_load;
    hooks.option_get = &option_get_by_name;
    hooks.replay_camera_key = &replay_camera_key;
    hooks.replay_write_later = &autosave_write_later;
    hooks.window_minimized = &window_minimized;
    hooks.blood_color_rgb = &blood_color_rgb;
    hooks.get_stain_shape = &get_stain_shape;
    hooks.ground_impact_get = &hook_ground_impact_get;
    hooks.get_cache_playback = &get_cache_playback;
    hooks.toggle_pause = &toggle_pause;
    hooks.select_player = &select_player_and_ghost;
    hooks.net_game_connected = &net_game_connected;
    // The table goes through the headless filler only after the window entries are written, so
    // set_fight_hooks receives both sets together.
    fill_headless_fight_hooks(&hooks);
    // The window event handler is registered before the hook table is installed.
    set_window_fight_events(&apply_window_fight_event);
    set_fight_hooks(&hooks);
    install_layer_hooks();
}

#include "app/fight_hooks_install.h"

#include "app/autosave_writer.h"

#include <cstring>

#include "net/fight_hooks_fill.h"
#include "net/flow.h"
#include "net/game_connection.h"
#include "net/replay_cache.h"
#include "render/player_assets.h"
#include "render/renderer.h"
#include "scene/fight_scene.h"
#include "scene/hud.h"
#include "scene/message.h"
#include "shader/stain_hook.h"
#include "base/camera.h"
#include "app/camera_view.h"
#include "base/camera_keyframes.h"
#include "base/chatlog.h"
#include "base/colors.h"
#include "app/game_flow.h"
#include "app/script_calls.h"
#include "net/playback.h"
#include "net/game_state.h"
#include "app/match_result.h"
#include "base/options.h"
#include "app/sdl.h"
#include "base/sound.h"
#include "simulation/fight_hooks.h"
#include "simulation/world.h"

// A new fight starts its meters and its record heights and speeds afresh.
static void fight_view_reset()
{
    hud_reset();
    reset_scene_extremes();
}









static void chat_message(const char* text, int type)
{
    chatlog_print(text, type);
}

static OptionEntry* option_row(const char* name)
{
    if (!name)
        return nullptr;
    for (int id = 0; id < NUM_OPTIONS; id++)
        if (strcmp(option_table[id].name, name) == 0)
            return &option_table[id];
    return nullptr;
}

static int option_get_by_name(const char* name)
{
    OptionEntry* row = option_row(name);
    return row ? row->value : 0;
}

// The simulation's own writes (the beginner flag after a grading) go
// straight to the row, unlike a player's, which some rows refuse.
static void option_set_by_name(const char* name, int value)
{
    if (OptionEntry* row = option_row(name))
        row->value = value;
}

static int replay_camera_key(int slot, ReplayCameraKey* out)
{
    return camera_keyframe_read(slot, out);
}

static int window_minimized()
{
    return is_window_minimized();
}

static int blood_color_rgb(int color_id, float rgb[3])
{
    if (color_id < 1 || color_id >= NUM_NAMED_COLORS || !rgb)
        return 1;
    get_named_color_rgb(color_id, rgb);
    return 0;
}

// Blood goes to whichever renderer is active; without one the forwarders do nothing.
static void get_stain_shape(float shape[STAIN_SHAPE_FLOATS])
{
    render_get_stain_shape(shape);
}

static void add_bloodstain(const float pos[3], const float vel[3], float size, const float rgb[3],
                           const float shape[STAIN_SHAPE_FLOATS])
{
    render_add_bloodstain(pos, vel, size, rgb, shape);
}

static void begin_blood_drops()
{
    render_begin_transparent();
    render_begin_sprites();
}

static void add_blood_drop(const double pos[3], const double vel[3], float size, int part, const float rgb[3])
{
    render_set_color_rgb(rgb[0], rgb[1], rgb[2]);
    render_add_blood_drop(pos, vel, size, part);
}

static void end_blood_drops()
{
    render_end_sprites();
}

// The game flow: results, markers, replays, turns and the centre-screen message.

static void hook_finish_match()
{
    finish_match(get_game_state());
}

static void hook_show_message(const char* line1, const char* line2, const char* line3, int seconds)
{
    show_message(get_game_state(), 2, ui_text_colors[UI_TEXT_TEXT], seconds, line1, line2, line3, 0, 0);
}

static void hook_ground_impact_get(int player, GroundImpact* out)
{
    const GroundImpact* g = get_ground_impact(player);
    if (g && out)
        *out = *g;
}

static void fill_flow_hooks(FightHooks* hooks)
{
    hooks->next_replay = &next_replay;
    hooks->get_cache_playback = &get_cache_playback;
    hooks->set_cache_playback = &set_cache_playback;
    hooks->replay_rewind = &replay_rewind;
    hooks->restart_replay = &restart_replay;
    hooks->toggle_pause = &toggle_pause;
    hooks->request_new_game = &request_new_game;
    hooks->select_player = &select_player_and_ghost;
    hooks->end_turn = &end_turn;
    hooks->net_game_connected = &net_game_connected;
    hooks->disconnect_and_reset = &disconnect_and_reset;
    hooks->finish_match = &hook_finish_match;
    hooks->ground_impact_set = &set_ground_impact_pos;
    hooks->ground_impacts_clear = &clear_ground_impacts;
    hooks->ground_impact_shrink = &shrink_ground_impact;
    hooks->ground_impact_get = &hook_ground_impact_get;
    hooks->ground_impact_put = &put_ground_impact;
    hooks->set_restart_lock_time = &set_restart_lock_time;
    hooks->turn_alert_stop = &turn_alert_stop;
    hooks->fight_start_view = &fight_start_camera;
    hooks->show_message = &hook_show_message;
    hooks->clear_message = &clear_message;
    hooks->hud_reset = &fight_view_reset;
}

void install_fight_hooks()
{
    FightHooks hooks{};
    hooks.script_enter_frame = &script_call_enter_frame;
    hooks.script_end_game = &script_call_end_game;
    hooks.script_enter_freeze = &script_call_enter_freeze;
    hooks.script_exit_freeze = &script_call_exit_freeze;
    hooks.script_match_begin = &script_call_match_begin;
    hooks.script_leave_game = &script_call_leave_game;
    hooks.script_load = &script_call_load;
    hooks.chat_message = &chat_message;
    hooks.option_get = &option_get_by_name;
    hooks.option_set = &option_set_by_name;
    hooks.replay_camera_key = &replay_camera_key;
    hooks.replay_write_later = &autosave_write_later;
    hooks.window_minimized = &window_minimized;
    hooks.blood_color_rgb = &blood_color_rgb;
    hooks.get_stain_shape = &get_stain_shape;
    hooks.add_bloodstain = &add_bloodstain;
    hooks.reset_bloodstains = &renderer_reset_stains;
    hooks.begin_blood_drops = &begin_blood_drops;
    hooks.add_blood_drop = &add_blood_drop;
    hooks.end_blood_drops = &end_blood_drops;
    sound_fill_fight_hooks(&hooks);
    fill_flow_hooks(&hooks);
    fill_headless_fight_hooks(&hooks);
    set_fight_hooks(&hooks);
    install_layer_hooks();
}

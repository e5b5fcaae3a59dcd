#include "net/flow.h"

#include <cstdio>
#include <cstring>

#include "base/chatlog.h"
#include "base/filelist.h"
#include "base/options.h"
#include "base/sound.h"
#include "custom/hair.h"
#include "custom/trails.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "net/match_commands.h"
#include "net/net_hooks.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "net/replay_reader.h"
#include "net/shop_look.h"
#include "render/forward.h"
#include "shader/stain_hook.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/grips.h"
#include "simulation/joint_break.h"
#include "simulation/limits.h"
#include "simulation/match_end.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/paths.h"
#include "simulation/recorded_frames.h"
#include "simulation/world.h"

// Interface sounds play on the user's own set; the selection sound on channel 6.
#define SELECT_SOUND_CHANNEL 6
// The replays window, closed when the shop opens.
#define REPLAYS_DISPLAY 17
#define SHOP_PATH_SIZE 64

// The game flow that plays the loaded fight again lives in the application.
static void restart_loaded_replay()
{
    if (net_hooks()->restart_replay)
        net_hooks()->restart_replay();
}

void leave_game_offline()
{
    const NetHooks* h = net_hooks();
    if (get_client_state()->game_type != GAME_SERVER && h->lua_leave_game)
        h->lua_leave_game();
}

// A single step while a finished fight plays from the cache: one playback step, then paused.
static void cache_single_step()
{
    if (get_playback_speed() == 0.0)
        restore_playback_speed();
    const NetHooks* h = net_hooks();
    if (option_value(OPT_REPLAYSPEED)) {
        if (h->step_cache_playback)
            h->step_cache_playback();
    } else {
        set_cache_playback(0);
        leave_game_offline();
        restart_loaded_replay();
    }
    set_saved_playback_speed(get_playback_speed());
    set_playback_speed(0.0);
}

void toggle_pause(int single_step)
{
    GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    if (cs->game_type == GAME_SERVER && cs->replay_mode == 0)
        return;
    if (gs->ghost_mode != 0)
        ghost_off();
    if (single_step && get_cache_playback() && option_value(OPT_REPLAYCACHE)) {
        cache_single_step();
        return;
    }
    int paused;
    if (single_step) {
        gs->game_paused = 0;
        step_frame(0);
        paused = 1;
    } else {
        paused = gs->game_paused ? 0 : 1;
    }
    gs->game_paused = paused;
    // A pause starts the turn over: moves may be set and sent again.
    for (int p = 0; p < gs->num_players && p < NUM_FIGHTERS; p++)
        player_reset_move_count(p);
    const NetHooks* h = net_hooks();
    if (paused) {
        if (cs->replay_mode != 0) {
            if (get_cache_playback()) {
                set_saved_playback_speed(get_playback_speed());
                set_playback_speed(0.0);
            }
            replay_next_frame(gs->match_frame);
            play_dismember_sounds(gs);
        }
        ghost_toggle_player();
        play_freeze_enter_sound();
        if (h->lua_enter_freeze)
            h->lua_enter_freeze();
    } else {
        if (get_cache_playback())
            restore_playback_speed();
        play_freeze_exit_sound();
        if (h->lua_exit_freeze)
            h->lua_exit_freeze();
    }
}

// The cache holds only snapshots to show: a game needs the live world, so the replay is simulated
// again from frame 0 up to `frame`, without sound and without its stains.
static void resimulate_to(int frame)
{
    GameState* gs = get_game_state();
    get_client_state()->replay_mode = 1;
    // The remembered volume: the mixer's is 0 while audio is off, and would be kept as the setting.
    const int volume = get_sound_volume_setting();
    set_sound_volume(0);
    set_cache_playback(0);
    reload_replay_view();
    // A turn stop left over from the live fight would pause the replay half-way.
    gs->turn_frame = 0;
    // One frame per step; the count also ends a replay whose frames stop short of `frame`.
    for (int i = 0; i < frame && gs->match_frame < frame; i++) {
        step_frame(0);
        decay_bruises();
        for (int h = 0; h < NUM_FIGHTERS; h++)
            step_hair(hair_state_get(h), 0);
        render_discard_bloodstains();
    }
    set_sound_volume(volume);
}

// Cuts the recorded frames where the game goes on, so a saved game keeps the replay's beginning
// and then the new moves.
static void cut_recorded_frames(const GameState* gs)
{
    if (gs->replay_index <= 0)
        return;
    const RecordedFrame* last = recorded_frame_get(gs->replay_index - 1);
    const int applied_now = last && last->frame == gs->match_frame;
    truncate_recorded_frames(gs->replay_index - (applied_now ? 1 : 0));
}

void edit_replay()
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    if (gs->ghost_mode != 0 || gs->match_over)
        return;
    if (get_cache_playback()) {
        if (gs->match_frame >= replaycache_last_frame() - EDIT_REPLAY_END_MARGIN)
            return;
        resimulate_to(gs->match_frame);
    }
    gs->over_frame = 0;
    if (gs->game_paused == 0)
        toggle_pause(0);
    replay_next_frame(gs->match_frame);
    apply_all_grips();
    play_dismember_sounds(gs);
    play_freeze_enter_sound();
    // No room is left to record the new moves in.
    if (gs->replay_index >= MAX_RECORDED_FRAMES)
        return;
    cs->game_type = GAME_OFFLINE;
    cut_recorded_frames(gs);
    cs->replay_mode = 0;
    ghost_set_mode(0);
    replaycache_clear();
    set_playback_speed(1.0);
    set_saved_playback_speed(1.0);
    reset_idle_turns();
}

void reload_replay_view()
{
    leave_game_offline();
    restart_loaded_replay();
    renderer_reset_stains();
}

void replay_rewind(int flag)
{
    ClientState* cs = get_client_state();
    leave_game_offline();
    cs->selected_joint = -1;
    cs->selected_body = -1;
    if (net_hooks()->restart_replay_flag)
        net_hooks()->restart_replay_flag(flag);
}

int send_ready()
{
    NetConnection* conn = get_game_conn();
    if (get_client_state()->game_type != GAME_SERVER || !conn || !net_is_connected(conn))
        return 1;
    return net_send_ready() == 0 ? 0 : 2;
}

void request_new_game()
{
    if (get_playback_speed() == 0.0) {
        set_playback_speed(1.0);
        set_saved_playback_speed(1.0);
    }
    reset_idle_turns();
    if (send_ready() != 1)
        return;
    if (net_hooks()->new_local_game)
        net_hooks()->new_local_game();
}

void set_selected_player(int player)
{
    ClientState* cs = get_client_state();
    cs->selected_player = player >= 0 && player < get_game_state()->num_players ? player : -1;
    if (cs->selected_player >= 0)
        player_set_selected_body(cs->selected_player, 0);
}

void set_player_moved(int player, int flag)
{
    const GameState* gs = get_game_state();
    Player* p = player < gs->num_players ? player_get(player) : nullptr;
    if (!p)
        return;
    p->moves_in = flag;
    // The HUD's word follows the server's.
    p->moves_in2 = flag;
    int any = 0;
    for (int i = 0; i < gs->num_players && i < NUM_FIGHTERS; i++)
        if (player_get(i)->moves_in)
            any = 1;
    if (flag == 1 || any)
        play_sound(SOUND_SET_OWN, SELECT_SOUND_CHANNEL, SOUND_SELECT_PLAYER, 1, 0);
}

// The lifetimes the shop replaced in fighter 0's trails, held until the shop closes.
static int saved_trail_life[TRAILS_PER_FIGHTER];
static int trail_life_saved = 0;

static void lengthen_shop_trails()
{
    for (int i = 0; i < TRAILS_PER_FIGHTER; i++) {
        TrailEmitter* e = trail_emitter_create(i);
        if (!e)
            continue;
        // Opened twice without closing: the first values are the ones to give back.
        if (!trail_life_saved)
            saved_trail_life[i] = e->life;
        e->life = ZULISHOP_TRAIL_LIFE;
    }
    trail_life_saved = 1;
}

int close_zulishop()
{
    if (trail_life_saved) {
        for (int i = 0; i < TRAILS_PER_FIGHTER; i++)
            if (TrailEmitter* e = trail_emitter_create(i))
                e->life = saved_trail_life[i];
        trail_life_saved = 0;
    }
    return put_back_shop_look();
}

// Reads the shop's replay. 0 read, 1 missing or unreadable (told to the player; the scene then
// opens over the present fight).
static int read_shop_replay()
{
    char path[SHOP_PATH_SIZE];
    snprintf(path, sizeof path, "%s/%s", REPLAY_DIR, ZULISHOP_REPLAY);
    if (read_replay(resolve_path(path)) != 0) {
        char text[SHOP_PATH_SIZE + 32];
        snprintf(text, sizeof text, "Unable to open %s", path);
        chatlog_print(text, MSG_INGAME);
        return 1;
    }
    leave_game_offline();
    restart_loaded_replay();
    return 0;
}

int open_zulishop(const char* script)
{
    FileList* list = get_file_list(FILE_LIST_REPLAYS);
    for (int i = 0; list && i < list->count; i++)
        if (strcmp(list->items[i], ZULISHOP_REPLAY) == 0)
            if (net_hooks()->set_replay_list_index)
                net_hooks()->set_replay_list_index(i);
    ClientState* cs = get_client_state();
    cs->num_bouts = 0;
    cs->num_spectators = 0;
    if (net_close_status(get_game_conn()) == 0)
        chatlog_print("disconnected", MSG_INGAME);
    const int rc = read_shop_replay();
    const NetHooks* h = net_hooks();
    if (h->close_screen)
        h->close_screen(REPLAYS_DISPLAY);
    if (h->lua_leave_game)
        h->lua_leave_game();
    if (script && h->lua_load_script)
        h->lua_load_script(script);
    cs->selected_player = 0;
    ghost_off();
    reset_fight(0);
    lengthen_shop_trails();
    keep_shop_look();
    reload_all_hair();
    if (cs->replay_mode == 0)
        cs->replay_mode = 1;
    game_unfreeze();
    for (int j = 0; j < 3; j++)
        joint_dismember(0, j);
    edit_replay();
    begin_turn(ZULISHOP_TURN_FRAMES);
    if (h->lua_play)
        h->lua_play();
    return rc;
}

/*
 * Starts games: local ones, a server match and tutorials, plus the list-index entry points for
 * mods and scripts. new_local_game and new_local_game_keep_world share begin_local_game. It leaves
 * the scripts' game, assigns teams, clears stains and turn changes unless the world is kept, then
 * clears customs and counters and sets the names. Next it starts a plain or edited fight, holds
 * the other fighters, tells the scripts and clears camera keyframes. start_mp_game and
 * start_tutorial follow similar sequences on the multiplayer and local rules. The list entry
 * points do nothing for an index outside the list.
 */
#include "app/game_flow.h"

#include <cstdio>

#include "app/script_calls.h"
#include "app/startup.h"
#include "base/camera_keyframes.h"
#include "base/chatlog.h"
#include "base/filelist.h"
#include "custom/custom_store.h"
#include "net/game_state.h"
#include "render/renderer.h"
#include "script/lua_host.h"
#include "shader/stain_hook.h"
#include "simulation/fight_start.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Fighter names of a local game, by index; fighter 0 takes the login name when there is one.
static const char* const default_names[MAX_PLAYERS] = {"zuli", "vav", "varoro", "ukeko"};
// Kept as text because set_rule_both takes the rule's value as a string.
#define TUTORIAL_MATCH_FRAMES "100"
#define FILE_LIST_SCRIPTS 1
#define FILE_LIST_MODS 2

// An empty login name gives fighter 0 the first default name; fighters 1 and up always take theirs
// by index.
static void set_default_names()
{
    const char* user = get_login_user();
    player_set_name(0, user[0] ? user : default_names[0]);
    for (int i = 1; i < MAX_PLAYERS; i++)
        player_set_name(i, default_names[i]);
}

// The other fighters stand still until the player moves them.
static void hold_other_fighters(const MatchRules* rules)
{
    // Starts at 1, so fighter 0 keeps its joints and fighters 1 to num_players-1 are put on
    // MOTOR_HOLD.
    for (int p = 1; p < rules->num_players; p++)
        joint_state_set_all(p, MOTOR_HOLD);
}

static void begin_local_game(int edited)
{
    ClientState* cs = get_client_state();
    cs->replay_mode = 0;
    script_call_leave_game();
    MatchRules* local = get_local_rules();
    assign_teams_round_robin(local);
    // The edited world keeps its blood stains and its turn joint changes.
    if (!edited) {
        render_discard_bloodstains();
        renderer_reset_stains();
        clear_turn_joint_changes();
    }
    clear_all_customs();
    cs->num_bouts = 0;
    cs->num_spectators = 0;
    cs->turn_counter = 0;
    set_default_names();
    if (edited) {
        start_edited_game(GAME_OFFLINE, 0, local, 0);
        // The edited game keeps its recorded frames and its replay cache, but the looks cleared
        // above and by the world's rebuild must come back as they do in any new game.
        commit_received_customs(GAME_OFFLINE);
    } else {
        start_fight(GAME_OFFLINE, 0, local, 0);
    }
    hold_other_fighters(local);
    script_call_new_game();
    clear_camera_keyframes();
}

void new_local_game() { begin_local_game(0); }

void new_local_game_keep_world() { begin_local_game(1); }

void start_mp_game()
{
    ClientState* cs = get_client_state();
    script_call_leave_game();
    render_discard_bloodstains();
    clear_all_customs();
    clear_bouts();
    clear_turn_joint_changes();
    cs->turn_counter = 0;
    // Only fighters 0 and 1 are named, and both take the defaults, not the login name.
    player_set_name(0, default_names[0]);
    player_set_name(1, default_names[1]);
    start_fight(GAME_SERVER, 0, get_mp_rules(), 0);
    if (LuaHost* host = get_lua_host())
        host->hook_new_mp_game();
    clear_camera_keyframes();
}

void start_tutorial(const char* script)
{
    script_call_leave_game();
    script_call_new_game();
    // A null script loads the empty string.
    if (LuaHost* host = get_lua_host())
        host->load_script(script ? script : "");
    chatlog_clear_all();
    clear_all_customs();
    render_discard_bloodstains();
    get_client_state()->replay_mode = 0;
    MatchRules* local = get_local_rules();
    start_fight(GAME_OFFLINE, 0, local, 0);
    hold_other_fighters(local);
    // Applied after start_fight, to the match rules, so the tutorial runs for 100 match frames.
    set_rule_both("matchframes", TUTORIAL_MATCH_FRAMES, get_match_rules());
    script_call_new_game();
}

void new_local_game_with_mod(int index)
{
    FileList* mods = get_file_list(FILE_LIST_MODS);
    if (!mods || index < 0 || index >= mods->count)
        return;
    clear_loaded_mod_name();
    // The active match rules lose their mod, and the local rules take the list entry, truncated to
    // RULE_TEXT_SIZE.
    get_match_rules()->mod[0] = '\0';
    n_strncpyz(get_local_rules()->mod, mods->items[index], RULE_TEXT_SIZE);
    new_local_game();
}

void load_script_at(int index)
{
    FileList* scripts = get_file_list(FILE_LIST_SCRIPTS);
    if (!scripts || index < 0 || index >= scripts->count)
        return;
    LuaHost* host = get_lua_host();
    // load_script returns 0 on success. A missing host or a failed load is both reported in the
    // chat.
    if (host && host->load_script(scripts->items[index]) == 0)
        return;
    // The 32 extra bytes leave room for the fixed prefix; snprintf truncates a longer result.
    char text[FILELIST_NAME_SIZE + 32];
    snprintf(text, sizeof text, "Error loading script: %s", scripts->items[index]);
    chatlog_print(text, MSG_INGAME);
}

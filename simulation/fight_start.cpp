#include "simulation/fight_start.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "simulation/blood.h"
#include "simulation/collide.h"
#include "simulation/envobj.h"
#include "simulation/fight_hooks.h"
#include "simulation/fighter.h"
#include "simulation/frame_step.h"
#include "simulation/ghosts.h"
#include "simulation/grips.h"
#include "simulation/match_end.h"
#include "simulation/mod.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Belt points above which the "beginner" option no longer applies.
#define BEGINNER_MAX_QI 18

static char loaded_mod_name[RULE_TEXT_SIZE];
static int mod_load_failed;

// The staging definition owns its tables: a rebuild then starts from what was loaded, and edits
// of the live world never reach the start-up templates or the mod reader's tables.
static BodyDef staged_bodies[MAX_PLAYERS][NUM_BODIES + 1];
static JointDef staged_joints[MAX_PLAYERS][NUM_JOINTS + 1];

// The built-in world: no objects, the start-up templates and the default appearance.
static WorldDef* stage_builtin_world()
{
    WorldDef* staging = get_world_def_staging();
    memset(staging, 0, sizeof *staging);
    for (int i = 0; i < MAX_PLAYERS; i++) {
        memcpy(staged_bodies[i], live_bodies, sizeof staged_bodies[i]);
        memcpy(staged_joints[i], live_joints, sizeof staged_joints[i]);
        staging->bodies[i] = staged_bodies[i];
        staging->joints[i] = staged_joints[i];
    }
    reset_world_def_appearance(staging);
    return staging;
}

// The index of the first player record before `i` whose table is `t`, else `i`.
template <typename T>
static int first_sharing(T* const* tables, int i)
{
    for (int j = 0; j < i; j++) {
        if (tables[j] == tables[i])
            return j;
    }
    return i;
}

// A loaded mod's definition becomes the staging one; records that shared a table still share one.
static WorldDef* stage_world(const WorldDef* def)
{
    WorldDef* staging = get_world_def_staging();
    if (def == staging)
        return staging;
    memcpy(staging, def, sizeof *staging);
    for (int i = 0; i < MAX_PLAYERS; i++) {
        const int b = first_sharing(def->bodies, i);
        if (b == i)
            memcpy(staged_bodies[i], def->bodies[i] ? def->bodies[i] : live_bodies, sizeof staged_bodies[i]);
        staging->bodies[i] = staged_bodies[b];
        const int j = first_sharing(def->joints, i);
        if (j == i)
            memcpy(staged_joints[i], def->joints[i] ? def->joints[i] : live_joints, sizeof staged_joints[i]);
        staging->joints[i] = staged_joints[j];
    }
    return staging;
}

const char* get_loaded_mod_name() { return loaded_mod_name; }

int get_mod_load_failed() { return mod_load_failed; }

void clear_loaded_mod_name() { loaded_mod_name[0] = '\0'; }

int game_init()
{
    init_collision_tables();
    memset(get_world_def_staging(), 0, sizeof(WorldDef));
    // Nothing can be recorded without the store, so there is no game to run.
    if (recorded_frames_alloc() != 0)
        exit(1);
    reset_live_templates();
    WorldDef* staging = stage_builtin_world();
    game_state_defaults();
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        player_get(i)->dq_start = 0;
        player_get(i)->dq_time = 0;
    }
    return build_world(staging);
}

int reload_mod(const char* name)
{
    destroy_world();
    if (load_mod(name) == 0) {
        build_world(stage_world(mod_world_finish()));
        return 0;
    }
    build_world(stage_builtin_world());
    return 1;
}

int load_lua_script(const char* command)
{
    FIGHT_HOOK(script_leave_game);
    const FightHooks* h = fight_hooks();
    return h->script_load ? h->script_load(command) : 1;
}

void truncate_recorded_frames(int frame)
{
    if (frame < 0)
        frame = 0;
    if (frame > MAX_RECORDED_FRAMES)
        frame = MAX_RECORDED_FRAMES;
    forget_recorded_frames_from(frame);
    get_game_state()->num_recorded = frame;
    get_game_state()->replay_index = frame;
}

// Copies a whole rule record; source and target may be the same record.
static void copy_rules(MatchRules* to, const MatchRules* from)
{
    if (to != from)
        memcpy(to, from, sizeof *to);
}

static int fighter_count()
{
    int n = get_game_state()->num_players;
    if (n < 0)
        return 0;
    return n > NUM_FIGHTERS ? NUM_FIGHTERS : n;
}

static int is_builtin_world(const char* m)
{
    static const char* const names[] = {"", "0", "classic", "default", "classic.vkm", "default.vkm"};
    for (const char* name : names) {
        if (strcmp(m, name) == 0)
            return 1;
    }
    return 0;
}

// Fighter names survive a rebuild, which clears the fighter records.
struct KeptNames {
    char name[NUM_FIGHTERS][sizeof(Player::name)];
};

static void keep_names(KeptNames* kept)
{
    for (int i = 0; i < NUM_FIGHTERS; i++)
        memcpy(kept->name[i], player_get(i)->name, sizeof kept->name[i]);
}

static void put_back_names(const KeptNames* kept)
{
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        char name[sizeof(Player::name) + 1];
        memcpy(name, kept->name[i], sizeof kept->name[i]);
        name[sizeof kept->name[i]] = '\0';
        if (name[0] != '\0')
            player_set_name(i, name);
    }
}

// A remembered gravity or dqflag is kept from the rules in force before a fight. A replay whose line
// carried its own plays with that one, and the live fight after the replays keeps what was in force
// before them: the replays' rules are theirs.
static MatchRules in_force_before_replays;
static int watching_replays = 0;

static int kept_as_remembered(int id, int from_replay)
{
    return rule_lock_remembered_get(id) == 1 && !(from_replay && rule_lock_replay_get(id) == 1);
}

static void take_locked_rules(MatchRules* to, const MatchRules* from, int from_replay)
{
    if (kept_as_remembered(RULE_GRAVITY, from_replay))
        memcpy(to->gravity, from->gravity, sizeof to->gravity);
    if (kept_as_remembered(RULE_DQFLAG, from_replay))
        to->dqflag = from->dqflag;
}

int set_rule_by_player(const char* name, const char* value, MatchRules* rules)
{
    const int result = set_rule(name, value, rules);
    if (result != 0)
        return result;
    set_rule(name, value, get_mod_rules());
    const RuleDef* def = rule_def_get(rule_find(name));
    if (!watching_replays || !def)
        return 0;
    if (def->id == RULE_GRAVITY)
        memcpy(in_force_before_replays.gravity, rules->gravity, sizeof in_force_before_replays.gravity);
    else if (def->id == RULE_DQFLAG)
        in_force_before_replays.dqflag = rules->dqflag;
    return 0;
}

// The built-in world, with each fighter's role-playing mod and sizes when the rules ask for them.
static void build_builtin_world(const char* m, MatchRules* rules, const MatchRules* before, int game_type, int edited,
                                int from_replay, const KeptNames* kept)
{
    destroy_world();
    // No mod file is read, so none failed.
    mod_load_failed = 0;
    // The editor's world is the one loaded, version and all.
    if (!edited && get_client_state()->replay_mode == 0)
        set_world_version(12);
    if (strcmp(m, loaded_mod_name) != 0)
        fill_default_rules(game_type == GAME_SERVER, get_match_rules());
    if (edited) {
        build_world(get_world_def_staging());
    } else if (!rules->rpg) {
        build_world(stage_builtin_world());
    } else {
        put_back_names(kept);
        mod_parse_reset();
        int all_read = 1;
        for (int i = 0; i < fighter_count(); i++) {
            if (load_rpg_mod(i, player_get(i)->name_lower) != 0)
                all_read = 0;
        }
        WorldDef* def = mod_world_finish();
        if (!all_read)
            reset_world_def_appearance(def);
        apply_fighter_customs(def);
        build_world(stage_world(def));
    }
    take_locked_rules(rules, before, from_replay);
    copy_rules(get_match_rules(), rules);
}

// A mod file's world, or the built-in one when it cannot be read.
static void build_mod_world(const char* m, MatchRules* rules, int game_type, int from_replay, int rules_differed)
{
    const ClientState* cs = get_client_state();
    const int same_mod = strcmp(m, loaded_mod_name) == 0 && game_type == GAME_OFFLINE;
    const int server_keeps = game_type == GAME_SERVER && cs->result_applied != 0;
    if (!same_mod && !server_keeps) {
        destroy_world();
        // A replay's or a server's mod is theirs, and is read as named.
        const int live = !from_replay && game_type != GAME_SERVER;
        const int loaded = live ? load_mod_for_live_fight(m) : load_mod_as_given(m);
        if (loaded == 0) {
            build_world(stage_world(mod_world_finish()));
            mod_load_failed = 0;
        } else {
            // The built-in world stands in, so its placement applies too (a failed read left the version alone).
            if (cs->replay_mode == 0)
                set_world_version(12);
            build_world(stage_builtin_world());
            if (rules_differed) {
                char text[RULE_TEXT_SIZE + 32];
                snprintf(text, sizeof text, "Unable to load mod %s", m);
                fight_event_push_chat(text, MESSAGE_INGAME);
            }
            mod_load_failed = 1;
            // The rules in force are taken from the mod's: they too name the world that is played,
            // or a replay saved of this fight would name the mod once it is back.
            if (game_type != GAME_SERVER) {
                n_strncpyz(rules->mod, "classic", sizeof rules->mod);
                n_strncpyz(get_mod_rules()->mod, "classic", sizeof get_mod_rules()->mod);
            }
            // A refused mod was not played: the rules a replay keeps name the world that was.
            if (loaded == 2)
                n_strncpyz(get_match_rules()->mod, "classic", sizeof get_match_rules()->mod);
        }
    }
}

static void set_team_colours(const MatchRules* rules)
{
    const int n = fighter_count();
    for (int i = 0; i < n; i++) {
        const int team = rules->teams[i];
        for (int r = i; r < 2 * n; r += n) {
            Player* p = player_get(r);
            p->team = team;
            // Only the first colour shows the team; the second stays the player's own.
            p->color_id = team_color(team);
        }
    }
}

// New rules, the world they ask for, and the fighters' names put back.
static void rebuild_world(MatchRules* rules, int game_type, int from_replay, int keep_local, int edited,
                          int rules_differed)
{
    KeptNames kept;
    keep_names(&kept);
    MatchRules before;
    memcpy(&before, watching_replays && !from_replay ? &in_force_before_replays : get_match_rules(), sizeof before);
    copy_rules(get_match_rules(), rules);
    copy_rules(get_mod_rules(), rules);
    copy_rules(get_start_rules(), rules);
    char m[RULE_TEXT_SIZE];
    n_strncpyz(m, rules->mod, sizeof m);
    if (edited || is_builtin_world(m)) {
        build_builtin_world(m, rules, &before, game_type, edited, from_replay, &kept);
        if (game_type != GAME_SERVER && !keep_local)
            copy_rules(get_local_rules(), rules);
    } else {
        build_mod_world(m, rules, game_type, from_replay, rules_differed);
        if (game_type != GAME_SERVER && !keep_local) {
            copy_rules(get_match_rules(), get_mod_rules());
            copy_rules(get_local_rules(), get_match_rules());
        }
        take_locked_rules(get_match_rules(), get_mod_rules(), from_replay);
    }
    n_strncpyz(loaded_mod_name, from_replay ? " " : m, sizeof loaded_mod_name);
    put_back_names(&kept);
    if (get_game_state()->num_teams > 1)
        set_team_colours(rules);
}

// What every start resets, whether the world was rebuilt or not.
static void reset_for_fight(int game_type)
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    reset_env_objects();
    gs->turn_frame = 0;
    gs->mp_result = 0;
    gs->playback_step = 0;
    gs->playback_rate = 0.0f;
    fight_event_push_args(FIGHT_EVENT_RESTART_LOCK_TIME, 0);
    if (game_type == GAME_SERVER && bouts_complete()) {
        if (own_player_select() >= 0)
            FIGHT_HOOK(select_player, cs->own_player);
    } else {
        own_player_clear();
    }
    fight_event_push_args(FIGHT_EVENT_CLEAR_MESSAGE);
    fight_event_push_args(FIGHT_EVENT_GROUND_IMPACTS_CLEAR);
    clear_all_emotes();
    fight_event_push_args(FIGHT_EVENT_TRAILS_RESET);
    cs->selected_env_obj = -1;
    cs->selected_env_joint = -1;
    cs->selected_player = -1;
    gs->game_paused = 1;
    engage_players();
    reset_fighters_if_any();
    clear_contact_records();
    const int n = fighter_count();
    for (int r = 0; r < fighters_built(); r++) {
        player_relax_all(r);
        // Ghost copies stay off: only the preview shows them.
        if (r < n)
            player_enable(r);
        else
            player_disable(r);
    }
    apply_world_rules();
}

// A server match: names and ids from the room list, the title, the own fighter.
static void start_server_names(const MatchRules* rules)
{
    ClientState* cs = get_client_state();
    const int n = fighter_count();
    const int complete = bouts_complete();
    if (cs->replay_mode == 0) {
        for (int i = 0; i < n; i++) {
            const Bout* b = bout_get(i);
            if (complete || i < cs->num_bouts) {
                player_set_name(i, b->nick);
                if (complete)
                    player_get(i)->client_id = b->client_id;
            } else {
                player_set_name(i, default_player_name(i));
            }
        }
        if (complete) {
            const Bout* own = bout_get(own_bout_index());
            const FightHooks* h = fight_hooks();
            if (own && own->qi > BEGINNER_MAX_QI && h->option_get && h->option_get("beginner")) {
                FightEvent ev = fight_event_make(FIGHT_EVENT_OPTION_SET);
                const char* name[3] = {"beginner", nullptr, nullptr};
                fight_event_push(&ev, name);
            }
            show_match_title();
        }
    }
    mp_match_clear();
    if (cs->own_player == -1) {
        if (rules->batch)
            cs->batch_state = 2;
    } else {
        FIGHT_HOOK(select_player, cs->own_player);
        if (rules->batch)
            cs->batch_state = 1;
    }
    if (complete)
        ghost_toggle_all();
}

static void select_fighter(int player)
{
    fight_events_flush();
    if (fight_hooks()->select_player)
        fight_hooks()->select_player(player);
    else
        get_client_state()->selected_player = player;
}

static void close_connection()
{
    const FightHooks* h = fight_hooks();
    if (h->net_game_connected && h->net_game_connected())
        fight_event_push_args(FIGHT_EVENT_DISCONNECT_AND_RESET);
}

static void start(int game_type, int from_replay, MatchRules* rules, int keep_local, int edited)
{
    if (!rules) {
        fprintf(stderr, "Bug: fight start without rules\n");
        return;
    }
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    const FightHooks* h = fight_hooks();

    // The start's events are handed out before each callback and at its end.
    fight_events_hold();
    fight_event_push_args(FIGHT_EVENT_SET_CACHE_PLAYBACK, 0);
    cs->game_type = game_type;
    gs->match_frame = 0;
    fight_event_push_args(FIGHT_EVENT_REPLAY_CACHE_CLEAR);
    fight_event_push_args(FIGHT_EVENT_FRAME_EVENTS_CLEAR);
    gs->ghost_playback_mode = 0;

    gs->num_players = rules->num_players;
    gs->team_setting = rules->player_groups;
    // The editor's game keeps the teams of the fight it edits.
    if (!edited)
        gs->num_teams = rules->num_teams;
    const int n = fighter_count();
    for (int i = 0; i < n; i++) {
        Player* p = player_get(i);
        p->rtghost.frame = -1;
        move_strings_get(i)[MOVE_TEXT2_OFFSET] = '\0';
        p->team = rules->teams[i];
    }
    if (!edited && gs->num_teams > 1) {
        int k = 0;
        for (int team = 0; team < n && k < NUM_FIGHTERS; team++) {
            for (int i = 0; i < n && k < NUM_FIGHTERS; i++) {
                if (rules->teams[i] == team)
                    gs->team_members[k++] = i;
            }
        }
    }
    for (int i = 0; i < NUM_FIGHTERS; i++)
        gs->winners[i] = gs->losers[i] = -1;

    release_all_grips();
    if (get_contact_group())
        dJointGroupEmpty(get_contact_group());
    if (!edited)
        reset_blood_drops();

    gs->match_over = 0;
    gs->end_frame = -1;
    gs->lost_flags = 0;
    gs->match_turn = 0;
    gs->batch_frame = 0;
    cs->batch_state = 0;
    if (cs->replay_mode == 0)
        cs->title_shown = 0;
    fight_event_push_args(FIGHT_EVENT_HUD_RESET);
    if (h->option_get && h->option_get("benchmark"))
        gs->start_time = (int32_t)time(nullptr);

    // The rules a watched replay carried belong to that replay: a live fight's mod must set its own.
    if (cs->replay_mode == 0)
        rule_locks_replay_clear();
    if (from_replay && !watching_replays)
        memcpy(&in_force_before_replays, get_match_rules(), sizeof in_force_before_replays);
    const int rules_differed = memcmp(rules, get_match_rules(), sizeof *rules) != 0;
    if (rules_differed || mod_load_failed || game_type == GAME_SERVER || rules->rpg != 0)
        rebuild_world(rules, game_type, from_replay, keep_local, edited, rules_differed);
    watching_replays = from_replay;

    reset_for_fight(game_type);

    if (!from_replay && !edited) {
        clear_recorded_frames();
        cs->replay_author[0] = '\0';
        cs->fight_name[0] = '\0';
        clear_move_strings();
        fight_event_push_args(FIGHT_EVENT_FIGHT_START_VIEW, cs->own_player);
    }
    if (gs->ghost_mode != 0)
        ghost_off();
    // The preview stored so far is the previous fight's.
    ghost_frames_forget();
    if (game_type != GAME_SERVER)
        gs->ghost_mode = 1;
    start_turn_timer();

    if (edited) {
        close_connection();
    } else if (!from_replay) {
        if (game_type == GAME_SERVER) {
            start_server_names(get_match_rules());
        } else {
            select_fighter(0);
            close_connection();
        }
    }
    if (!edited) {
        fight_event_push_args(FIGHT_EVENT_COMMIT_RECEIVED_CUSTOMS, game_type);
        fight_event_push_args(FIGHT_EVENT_REPLAY_CACHE_STORE_JOINTS, 0);
    }
    if (cs->replay_mode == 0) {
        rule_locks_remembered_clear();
        if (!edited && game_type == GAME_SERVER && bouts_complete())
            fight_event_push_args(FIGHT_EVENT_FIGHT_START_SOUNDS);
    }
    if (!edited)
        FIGHT_HOOK(script_match_begin);
    fight_events_release();
}

void start_fight(int game_type, int from_replay, MatchRules* rules, int keep_local_rules)
{
    start(game_type, from_replay, rules, keep_local_rules, 0);
}

void start_edited_game(int game_type, int from_replay, MatchRules* rules, int keep_local_rules)
{
    start(game_type, from_replay, rules, keep_local_rules, 1);
}

int mod_names_builtin_world(const char* mod) { return mod && is_builtin_world(mod); }

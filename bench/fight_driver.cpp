#include "bench/fight_driver.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/fight_hooks_fill.h"
#include "simulation/fight_hooks.h"
#include "simulation/simulation.h"

// Milliseconds per frame callback at 60 frames per second.
#define FRAME_TICK_MS 16
// Frame callbacks a fight may take: every recorded frame, and a freeze between each two.
#define FIGHT_CALLBACK_LIMIT (4 * MAX_RECORDED_FRAMES)

// Reads a whole decimal integer; 0 when the token is one, 1 otherwise.
static int read_int(const char* token, int32_t* out)
{
    if (!token || !*token)
        return 1;
    char* end = nullptr;
    errno = 0;
    const long v = strtol(token, &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return 1;
    *out = (int32_t)v;
    return 0;
}

static int read_state(const char* token, int32_t* out)
{
    static const char letters[] = "fbhr";
    if (token && token[0] && !token[1]) {
        const char* at = strchr(letters, token[0]);
        if (at) {
            *out = (int32_t)(at - letters) + MOTOR_FWD;
            return 0;
        }
    }
    return read_int(token, out) != 0 || *out < MOTOR_FWD || *out > MOTOR_RELAX;
}

static int read_joint(const char* token, int32_t* out)
{
    if (read_int(token, out) == 0)
        return *out < 0 || *out >= NUM_JOINTS;
    const int j = token ? mod_joint_index(token) : -1;
    if (j < 0 || j >= NUM_JOINTS)
        return 1;
    *out = j;
    return 0;
}

static int read_grip(const char* token, int32_t* out)
{
    return read_int(token, out) != 0 || *out < GRIP_NONE || *out > GRIP_OPEN;
}

static int add_move(FightScript* s, const FightMove* m)
{
    if (s->count >= FIGHT_SCRIPT_MAX_MOVES)
        return 1;
    s->moves[s->count++] = *m;
    return 0;
}

// One script line, already cut into tokens. Returns 0, 1 for a bad line or a full script.
static int parse_line(char** tok, int n, FightScript* s)
{
    FightMove m = {};
    if (n < 3 || read_int(tok[0], &m.turn) || m.turn < 0 || read_int(tok[1], &m.player) || m.player < 0 ||
        m.player >= NUM_FIGHTERS)
        return 1;
    if (strcmp(tok[2], "joint") == 0) {
        if (n < 5 || (n - 3) % 2 != 0)
            return 1;
        m.kind = FIGHT_MOVE_JOINT;
        for (int i = 3; i < n; i += 2) {
            if (read_joint(tok[i], &m.a) || read_state(tok[i + 1], &m.b) || add_move(s, &m))
                return 1;
        }
        return 0;
    }
    if (strcmp(tok[2], "grip") == 0) {
        m.kind = FIGHT_MOVE_GRIP;
        return n != 5 || read_grip(tok[3], &m.a) || read_grip(tok[4], &m.b) || add_move(s, &m);
    }
    if (strcmp(tok[2], "all") == 0) {
        m.kind = FIGHT_MOVE_ALL;
        return n != 4 || read_state(tok[3], &m.a) || add_move(s, &m);
    }
    return 1;
}

int fight_script_parse(const char* text, FightScript* script)
{
    if (!text || !script)
        return 2;
    script->count = 0;
    int line_no = 0;
    const char* p = text;
    while (*p) {
        const char* eol = strchr(p, '\n');
        const size_t len = eol ? (size_t)(eol - p) : strlen(p);
        line_no++;
        if (len >= FIGHT_SCRIPT_LINE_MAX) {
            fprintf(stderr, "Move line %d is too long\n", line_no);
            return 2;
        }
        char line[FIGHT_SCRIPT_LINE_MAX];
        memcpy(line, p, len);
        line[len] = '\0';
        p += eol ? len + 1 : len;
        char* tok[FIGHT_SCRIPT_LINE_MAX / 2];
        int n = 0;
        char* save = nullptr;
        for (char* t = strtok_r(line, " \t\r", &save); t; t = strtok_r(nullptr, " \t\r", &save))
            tok[n++] = t;
        if (n == 0 || tok[0][0] == '#')
            continue;
        if (parse_line(tok, n, script) != 0) {
            fprintf(stderr, "Bad move line %d\n", line_no);
            return 2;
        }
    }
    return 0;
}

int fight_script_load(const char* path, FightScript* script)
{
    if (!path || !script)
        return 2;
    FILE* f = fopen(path, "rb");
    if (!f) {
        fprintf(stderr, "Unable to open %s\n", path);
        return 1;
    }
    // A script is a few kilobytes; the cap keeps a wrong file from filling memory.
    const size_t cap = (size_t)FIGHT_SCRIPT_MAX_MOVES * 64;
    char* text = static_cast<char*>(malloc(cap + 1));
    if (!text) {
        fclose(f);
        return 2;
    }
    const size_t got = fread(text, 1, cap, f);
    const int too_long = got == cap && fgetc(f) != EOF;
    fclose(f);
    text[got] = '\0';
    int r = 2;
    if (too_long)
        fprintf(stderr, "Move file %s is too long\n", path);
    else
        r = fight_script_parse(text, script);
    free(text);
    return r;
}

// The moves of one turn, as the player sets them during the freeze.
static void make_moves(const FightScript* s, int turn)
{
    for (int i = 0; s && i < s->count; i++) {
        const FightMove* m = &s->moves[i];
        if (m->turn != turn)
            continue;
        switch (m->kind) {
        case FIGHT_MOVE_JOINT:
            joint_state_set(m->player, m->a, m->b);
            break;
        case FIGHT_MOVE_ALL:
            joint_state_set_all(m->player, m->a);
            break;
        case FIGHT_MOVE_GRIP:
            if (m->a != GRIP_NONE)
                player_set_grip(m->player, BODY_L_HAND, m->a);
            if (m->b != GRIP_NONE)
                player_set_grip(m->player, BODY_R_HAND, m->b);
            break;
        default:
            break;
        }
    }
}

// Starts the fight as a new local game does, with the setup's rules.
static int start_scripted_fight(const FightSetup* s)
{
    if (!recorded_frame_get(0) || !get_ode_world()) {
        install_ode_message_handlers();
        if (game_init() != 0)
            return 2;
    }
    MatchRules rules;
    memset(&rules, 0, sizeof rules);
    fill_default_rules(0, &rules);
    // Taken as given: a mod that cannot be read falls back to the built-in world with its message.
    if (s->mod && s->mod[0])
        n_strncpyz(rules.mod, s->mod, sizeof rules.mod);
    if (s->matchframes > 0) {
        char text[16];
        snprintf(text, sizeof text, "%d", (int)s->matchframes);
        set_rule("matchframes", text, &rules);
    }
    if (s->turnframes)
        set_rule("turnframes", s->turnframes, &rules);
    get_client_state()->frame_tick = 0;
    // A new local game is a live fight from its start.
    get_client_state()->replay_mode = 0;
    start_fight(GAME_OFFLINE, 0, &rules, 1);
    for (int p = 1; p < get_game_state()->num_players; p++)
        joint_state_set_all(p, MOTOR_HOLD);
    return 0;
}

// The frame callback's road: turn control, then the frame step while no ghost is shown; at each
// freeze the players set the next turn's moves and end the turn.
static void play_turns(const FightSetup* s, FightOutcome* out)
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    int turn = 0;
    make_moves(s->script, turn);
    begin_turn(0);
    out->turns = 1;
    for (int i = 0; i < FIGHT_CALLBACK_LIMIT; i++) {
        cs->frame_tick += FRAME_TICK_MS;
        update_turn();
        check_turn_timeout();
        if (gs->ghost_mode == 0) {
            step_frame(0);
            out->frames++;
            if (gs->match_over)
                return;
        } else {
            make_moves(s->script, ++turn);
            begin_turn(0);
            out->turns++;
        }
    }
}

// The same turns with nothing but the moves, the collision pass and the world step.
static void play_physics_only(const FightSetup* s, FightOutcome* out)
{
    GameState* gs = get_game_state();
    const MatchRules* rules = get_match_rules();
    dWorldID world = get_ode_world();
    dSpaceID space = get_ode_space();
    dJointGroupID group = get_contact_group();
    const dReal step = (dReal)get_physics_constants()->world_stepsize;
    ghost_off();
    gs->game_paused = 0;
    int turn = 0, left = 0;
    for (int f = 0; f < rules->matchframes; f++) {
        if (left == 0) {
            make_moves(s->script, turn);
            apply_pending_moves();
            left = next_turn_frames() - 1;
            turn++;
            out->turns++;
        }
        dSpaceCollide(space, nullptr, collide_callback);
        dWorldStep(world, step);
        dJointGroupEmpty(group);
        contact_records_done();
        gs->match_frame++;
        out->frames++;
        left--;
    }
}

int play_fight(const FightSetup* setup, FightOutcome* outcome)
{
    FightOutcome local;
    FightOutcome* out = outcome ? outcome : &local;
    memset(out, 0, sizeof *out);
    if (!setup)
        return 2;
    // The fight keeps its replay cache, trails and looks as the game's does; the caller's other
    // hooks (sounds, messages) stay as installed.
    FightHooks hooks = *fight_hooks();
    fill_headless_fight_hooks(&hooks);
    set_fight_hooks(&hooks);
    if (start_scripted_fight(setup) != 0)
        return 2;
    if (setup->physics_only)
        play_physics_only(setup, out);
    else
        play_turns(setup, out);
    const GameState* gs = get_game_state();
    out->match_over = gs->match_over;
    out->result_kind = gs->result_kind;
    out->recorded = gs->num_recorded;
    for (int i = 0; i < 2; i++) {
        out->winners[i] = gs->winners[i];
        out->losers[i] = gs->losers[i];
        out->score[i] = player_get(i)->score;
        out->injury[i] = player_get(i)->injury;
    }
    if (setup->replay_path && write_replay(setup->replay_path) != 0)
        return 1;
    if (!setup->physics_only && !gs->match_over)
        return 2;
    return 0;
}

int fight_begin(const FightSetup* setup, FightStepper* stepper)
{
    if (!setup || !stepper)
        return 2;
    FightHooks hooks = *fight_hooks();
    fill_headless_fight_hooks(&hooks);
    set_fight_hooks(&hooks);
    if (start_scripted_fight(setup) != 0)
        return 2;
    stepper->setup = setup;
    stepper->turn = 0;
    make_moves(setup->script, 0);
    begin_turn(0);
    return 0;
}

int fight_next_frame(FightStepper* stepper)
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    for (int i = 0; i < FIGHT_CALLBACK_LIMIT; i++) {
        if (gs->match_over)
            return 0;
        cs->frame_tick += FRAME_TICK_MS;
        update_turn();
        check_turn_timeout();
        if (gs->ghost_mode == 0) {
            step_frame(0);
            return 1;
        }
        make_moves(stepper->setup->script, ++stepper->turn);
        begin_turn(0);
    }
    return 0;
}

/*
 * Turns the lines of a networked match into game state. NEWGAME, ENGAGE and TEAMS fill the pending
 * rules, and NEWGAME then starts the fight and releases them. Move lines (grips, joints, batch
 * slots, ready, sizes) go to the fighter's player. State lines fill the player's received_state,
 * hinge tables and joint break records, and mark received_flags and received_refused. Result lines
 * pass scores and outcomes to the multiplayer layer and set RESULT_MASK. Most handlers first pass
 * n through handler_fighter and drop the line when it names no fighter. format_rtghost goes the
 * other way and writes a fighter's joints, grips and frame into one line.
 */
#include "net/handlers.h"
#include "net/handlers_local.h"

#include <ode/ode.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/camera_keyframes.h"
#include "base/sound.h"
#include "net/flow.h"
#include "net/net_hooks.h"
#include "net/protocol.h"
#include "net/replay_reader.h"
#include "shader/stain_hook.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/grips.h"
#include "simulation/joint_break.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/recorded_frames.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// The game state's mask after a WORLD line: everything but the result.
#define WORLD_MASK 0x11F
// GAME, WIN and WIN2 acknowledge the turn's result.
#define RESULT_MASK 0x20
// Bit set in a fighter's received_flags once a HINGEVEL line has stored at least one motor speed.
#define HINGEVEL_MASK 0x40
// Bit set in a fighter's received_flags once a HINGEFMAX line has stored at least one force limit.
#define HINGEFMAX_MASK 0x80

// Counts the NEWGAME lines that found pending rules and started a fight; net_server_game_count
// reads it.
static int server_games = 0;

int net_server_game_count() { return server_games; }

// The moves of a fighter are in: the turn may start once the state is too.
// ---- game start ----

void game_engage(int n, const char* text)
{
    // Rejects fighter indices outside 0..NUM_FIGHTERS-1 before any rules are taken.
    if (n < 0 || n >= NUM_FIGHTERS)
        return;
    // The engage position places a fighter's bodies: a position out of the physical range spoils the line.
    double pos[3];
    // pos is only a gate here: parse_engage reads the whole text again itself.
    if (read_value_groups(text, 3, 1, VALUES_POSITION, pos, nullptr) != 1)
        return;
    // pending_rules_need may give null, and then the line is dropped.
    MatchRules* rules = pending_rules_need();
    if (rules)
        parse_engage(text, n, rules);
}

void game_teams(int n, const char* text)
{
    // n is the number of players; zero or a negative count gives no list at all.
    if (n < 1)
        return;
    MatchRules* rules = pending_rules_need();
    if (!rules)
        return;
    TeamsList list = {};
    list.num_players = n;
    int highest = -1;
    const char* s = text;
    // Only the two fighters' teams are kept; the count of teams still comes from all of them.
    for (int i = 0; i < n && i < MAX_BOUTS; i++) {
        int team = 0;
        s = next_line_int(s, &team);
        if (!s || team < 0)
            break;
        if (i < 2)
            list.teams[i] = team;
        if (team > highest)
            highest = team;
    }
    // Teams "0 2 1" give highest 2, so num_teams is 3; when no team was read, highest stays -1 and
    // num_teams is 0.
    list.num_teams = highest + 1;
    set_teams(&list, rules);
}

void game_newgame(int n, const char* text)
{
    (void)n;
    MatchRules* rules = pending_rules_need();
    if (!rules)
        return;
    // The steps run in this order: rules parsed, stains and camera keyframes cleared, the game
    // counted, the fight started. The pending rules are released only after start_fight has used
    // them.
    parse_newgame(text ? text : "", rules);
    renderer_reset_stains();
    clear_camera_keyframes();
    server_games++;
    start_fight(GAME_SERVER, 0, rules, 1);
    pending_rules_release();
    // The room-options hook is optional and is called only when it is set.
    if (net_hooks()->send_room_options)
        net_hooks()->send_room_options();
}

void game_newrules(int n, const char* text)
{
    (void)n;
    // NEWRULES changes the running match's rules rather than pending ones, then restarts the turn
    // timer.
    parse_newrules(text ? text : "", get_match_rules());
    start_turn_timer();
}

// ---- moves ----

void game_grip(int n, const char* text)
{
    if (handler_fighter(n))
        player_parse_grip(n, text ? text : "");
}

void game_joint(int n, const char* text)
{
    Player* p = handler_fighter(n);
    if (!p)
        return;
    // A JOINT line also marks the fighter as having moved this turn.
    player_parse_joints(n, text ? text : "");
    set_player_moved(n, 1);
}

void game_b_grip(int n, const char* text)
{
    Player* p = handler_fighter(n);
    // The B_ forms write into the batch slot last chosen by a BATCH line.
    if (p)
        batch_parse_grip(n, p->batch_index, text ? text : "");
}

void game_b_joint(int n, const char* text)
{
    Player* p = handler_fighter(n);
    if (p)
        batch_parse_joints(n, p->batch_index, text ? text : "");
}

void game_batch(int n, const char* text)
{
    Player* p = handler_fighter(n);
    int k = 0;
    if (!p || !next_line_int(text, &k))
        return;
    // k == -1 marks the fighter as moved. A k in 0..MAX_BATCH_SLOTS-1 selects the slot for the B_
    // lines. Any other value is ignored.
    if (k == -1)
        set_player_moved(n, 1);
    else if (k >= 0 && k < MAX_BATCH_SLOTS)
        p->batch_index = k;
}

void game_ready(int n, const char* text)
{
    (void)text;
    if (!handler_fighter(n))
        return;
    net_fighter_get(n)->ready = 1;
    play_ready_sound();
}

void game_size(int n, const char* text)
{
    if (!handler_fighter(n))
        return;
    const char* s = text;
    // The line holds two "body flag" pairs. A missing token ends it, while a pair with an
    // out-of-range body or a flag other than 0 or 1 is skipped and the next pair is still read.
    for (int k = 0; k < 2; k++) {
        int body = 0, flag = 0;
        s = next_line_int(s, &body);
        if (s)
            s = next_line_int(s, &flag);
        if (!s)
            return;
        if (body >= 0 && body < NUM_BODIES && (flag == 0 || flag == 1))
            body_set_alt_sides(n, body, flag);
    }
}

// ---- state at the start of a turn ----

// Takes the groups of one state line read into `got` (NaN where none was stored): a group the line
// gave but that was refused is marked, so that the body keeps its own value instead of the slot's
// older one.
static void take_body_groups(Player* p, const double* got, int seen, int width, double* table, int mask)
{
    // Only the first seen groups are touched. With width 3 and seen 2, a NaN at got[0] sets body
    // 0's refused bit and leaves table[0..2] alone, and values at got[3..5] are copied to
    // table[3..5] and clear body 1's bit. Testing the first value is enough because groups are
    // stored whole or not at all.
    for (int b = 0; b < seen && b < NUM_BODIES; b++) {
        if (std::isnan(got[b * width])) {
            p->received_refused[b] |= mask;
            continue;
        }
        memcpy(table + b * width, got + b * width, sizeof(double) * width);
        p->received_refused[b] &= ~mask;
    }
}

static void body_lines(int n, const char* text, int width, int kind, double* table, int mask)
{
    Player* p = handler_fighter(n);
    if (!p)
        return;
    // Sized for the widest group (4, a quaternion). The NaN fill marks every group the reader does
    // not store.
    double got[NUM_BODIES * 4];
    for (double& v : got)
        v = NAN;
    int seen = 0;
    // The received flag needs at least one stored group, but refused groups are still marked when
    // none was stored.
    if (read_value_groups(text, width, NUM_BODIES, kind, got, &seen) > 0)
        p->received_flags |= mask;
    take_body_groups(p, got, seen, width, table, mask);
}

static void body_block(int n, const char* block, int width, int kind, double* table, int mask)
{
    Player* p = handler_fighter(n);
    if (!p)
        return;
    double got[NUM_BODIES * 4];
    for (double& v : got)
        v = NAN;
    int seen = 0;
    // As body_lines, but the values come from a block of millionths rather than from the line's
    // text.
    if (read_block_groups(block, width, NUM_BODIES, kind, got, &seen) > 0)
        p->received_flags |= mask;
    take_body_groups(p, got, seen, width, table, mask);
}

static ReceivedState* received(int n)
{
    Player* p = handler_fighter(n);
    // Null when n names no fighter, so the eight state handlers below then do nothing.
    return p ? &p->received_state : nullptr;
}

void game_pos(int n, const char* text)
{
    // Three coordinates per body go into received_state.pos. The other handlers differ only in
    // width, value kind, table and flag, and the P_ forms read a block instead.
    if (ReceivedState* r = received(n))
        body_lines(n, text, 3, VALUES_POSITION, &r->pos[0][0], RECV_POS);
}
void game_qat(int n, const char* text)
{
    if (ReceivedState* r = received(n))
        body_lines(n, text, 4, VALUES_QUAT, &r->quat[0][0], RECV_QAT);
}
void game_linvel(int n, const char* text)
{
    if (ReceivedState* r = received(n))
        body_lines(n, text, 3, VALUES_SPEED, &r->linvel[0][0], RECV_LINVEL);
}
void game_angvel(int n, const char* text)
{
    if (ReceivedState* r = received(n))
        body_lines(n, text, 3, VALUES_SPIN, &r->angvel[0][0], RECV_ANGVEL);
}
void game_p_pos(int n, const char* block)
{
    if (ReceivedState* r = received(n))
        body_block(n, block, 3, VALUES_POSITION, &r->pos[0][0], RECV_POS);
}
void game_p_qat(int n, const char* block)
{
    if (ReceivedState* r = received(n))
        body_block(n, block, 4, VALUES_QUAT, &r->quat[0][0], RECV_QAT);
}
void game_p_linvel(int n, const char* block)
{
    if (ReceivedState* r = received(n))
        body_block(n, block, 3, VALUES_SPEED, &r->linvel[0][0], RECV_LINVEL);
}
void game_p_angvel(int n, const char* block)
{
    if (ReceivedState* r = received(n))
        body_block(n, block, 3, VALUES_SPIN, &r->angvel[0][0], RECV_ANGVEL);
}

// A hinge that still joins its bodies; a dismembered joint's hinge is detached.
static dJointID live_hinge(const Player* p, int j)
{
    if (p->joint_records[j].state == BREAK_DISMEMBERED)
        return nullptr;
    return p->hinges[j];
}

static void hinge_line(int n, const char* text, int kind, int param, int mask)
{
    Player* p = handler_fighter(n);
    if (!p)
        return;
    NetFighter* nf = net_fighter_get(n);
    // VALUES_STRENGTH selects the force-limit table; any other kind writes the speed table.
    double* table = kind == VALUES_STRENGTH ? nf->hinge_fmax : nf->hinge_vel;
    int seen = 0;
    double values[NUM_JOINTS];
    for (double& v : values)
        v = NAN;
    // When no value was stored, neither the table nor the received flag changes.
    if (read_value_groups(text, 1, NUM_JOINTS, kind, values, &seen) == 0)
        return;
    for (int j = 0; j < seen; j++) {
        if (std::isnan(values[j]))
            continue;  // out of range: the hinge keeps its setting
        table[j] = values[j];
        // The table keeps the value even for a dismembered joint; only the ODE motor parameter is
        // then left unset.
        dJointID h = live_hinge(p, j);
        if (h)
            dJointSetHingeParam(h, param, values[j]);
    }
    p->received_flags |= mask;
}

void game_hingefmax(int n, const char* text) { hinge_line(n, text, VALUES_STRENGTH, dParamFMax, HINGEFMAX_MASK); }

void game_hingevel(int n, const char* text) { hinge_line(n, text, VALUES_MOTOR_SPEED, dParamVel, HINGEVEL_MASK); }

// The joint takes the break state the server tells; a dismembered hinge is let go at once so the
// bodies part as they did on the server.
static void set_break(int n, int j, int kind)
{
    // Uses player_get directly, since every caller has already checked n with handler_fighter.
    Player* p = player_get(n);
    JointRecord* jr = &p->joint_records[j];
    // Dismemberment is final: a later fracture line cannot lower it, and the joint is not detached
    // twice.
    if (jr->state == BREAK_DISMEMBERED)
        return;
    jr->state = kind;
    if (kind == BREAK_DISMEMBERED)
        joint_detach(n, j);
}

static void break_list(int n, const char* text, int kind, int mask)
{
    Player* p = handler_fighter(n);
    if (!p)
        return;
    const char* s = text;
    // Takes at most NUM_JOINTS indices and skips any index out of range. The flag is set even when
    // the line held no index.
    for (int i = 0; i < NUM_JOINTS; i++) {
        int j = 0;
        s = next_line_int(s, &j);
        if (!s)
            break;
        if (j >= 0 && j < NUM_JOINTS)
            set_break(n, j, kind);
    }
    p->received_flags |= mask;
}

void game_crush(int n, const char* text) { break_list(n, text, BREAK_DISMEMBERED, RECV_CRUSH); }

void game_fract(int n, const char* text) { break_list(n, text, BREAK_FRACTURED, RECV_FRACT); }

static void break_value_line(int n, const char* text, int kind)
{
    if (!handler_fighter(n))
        return;
    int v = 0, j = 0;
    const char* s = next_line_int(text, &v);
    // The line is "value joint". Both integers and a joint in range are needed before the break
    // state and break_value[j] are set.
    if (!s || !next_line_int(s, &j) || j < 0 || j >= NUM_JOINTS)
        return;
    set_break(n, j, kind);
    net_fighter_get(n)->break_value[j] = v;
}

void game_break(int n, const char* text) { break_value_line(n, text, BREAK_DISMEMBERED); }

void game_discl(int n, const char* text) { break_value_line(n, text, BREAK_FRACTURED); }

// "a b h d x y z" into grab h of records[2]. 0 stored, 1 not.
int read_grab_line(const char* text, GrabRecord* records)
{
    int v[4];
    const char* s = text;
    // The four integers come first and the position is checked next. The hand is tested only after
    // all of them, so a failing line leaves records unchanged.
    for (int k = 0; k < 4; k++) {
        s = next_line_int(s, &v[k]);
        if (!s)
            return 1;
    }
    double pos[3];
    if (read_value_groups(s, 3, 1, VALUES_POSITION, pos, nullptr) != 1)
        return 1;
    const int hand = v[2];
    if (hand != 0 && hand != 1)
        return 1;
    // "3 5 1 7 0.1 0.2 0.3" fills records[1] with a 3, b 5, d 7 and the position, sets valid, and
    // returns 0.
    GrabRecord* g = &records[hand];
    g->a = v[0];
    g->b = v[1];
    g->d = v[3];
    memcpy(g->pos, pos, sizeof pos);
    g->valid = 1;
    return 0;
}

void game_grab(int n, const char* text)
{
    if (handler_fighter(n))
        read_grab_line(text, net_fighter_get(n)->grabs);
}

void game_p_env(int n, const char* block)
{
    (void)n;
    int rows[FRAME_ENV_OBJS];
    // count is the number of moving environment objects; rows[k] is the row passed along for slot
    // k.
    const int count = frame_env_rows(rows);
    int32_t words[FRAME_ENV_OBJS * 13];
    // Each object takes 13 words: 3 for position, 4 for rotation, 3 for angular and 3 for linear
    // velocity. Each word is in millionths, so 1500000 becomes 1.5.
    const int got = protocol_block_read(block, words, count * 13);
    int stored = 0;
    // Only complete records are used: 30 words give records 0 and 1 (26 words), and the last 4
    // words are ignored.
    for (int k = 0; (k + 1) * 13 <= got; k++) {
        double rec[13];
        for (int w = 0; w < 13; w++)
            rec[w] = words[k * 13 + w] / 1000000.0;
        // The order of the block: position, rotation, angular, then linear velocity.
        if (env_obj_set_received(rows[k], rec, rec + 3, rec + 7, rec + 10) == 0)
            stored++;
    }
    // objects_moved is raised only when env_obj_set_received accepted at least one object, which
    // it signals by returning 0.
    if (stored > 0)
        get_world_def()->objects_moved = 1;
}

void game_world(int n, const char* text)
{
    (void)n;
    (void)text;
    // A WORLD line carries nothing that is read: it only ORs WORLD_MASK into the game state's
    // lost_flags.
    get_game_state()->lost_flags |= WORLD_MASK;
}

// ---- frame and results ----

void game_frame(int n, const char* text)
{
    // Clamped to NUM_FIGHTERS, the size of the local arrays. A negative player count makes both
    // loops read nothing.
    const int players = get_game_state()->num_players < NUM_FIGHTERS ? get_game_state()->num_players : NUM_FIGHTERS;
    double injury[NUM_FIGHTERS], score[NUM_FIGHTERS];
    const char* s = text;
    int got = 0;
    // The injuries read are applied even when the line ends early. Scores are applied only when
    // every player's score is present. With 2 players, "10 20 5" sets both injuries and drops the
    // lone score 5.
    for (; got < players && s; got++) {
        s = next_line_float(s, &injury[got]);
        if (!s)
            break;
    }
    for (int p = 0; p < got; p++)
        player_get(p)->injury = (float)injury[p];
    int scores = 0;
    for (; scores < players && s; scores++) {
        s = next_line_float(s, &score[scores]);
        if (!s)
            break;
    }
    if (got == players && scores == players) {
        for (int p = 0; p < players; p++)
            player_get(p)->score = (float)score[p];
    }
    // The frame number is recorded even when the line held no values.
    replay_read_state()->last_frame_number = n;
}

static void result_masks()
{
    // Sets the result bit in the game state's lost_flags and in each fighter's received_flags.
    GameState* gs = get_game_state();
    gs->lost_flags |= RESULT_MASK;
    for (int p = 0; p < gs->num_players && p < NUM_FIGHTERS; p++)
        player_get(p)->received_flags |= RESULT_MASK;
}

void game_game(int n, const char* text)
{
    char line[PROTOCOL_LINE_MAX + 1];
    // Works on a trimmed local copy bounded to one protocol line.
    trimmed_copy(text, line, sizeof line);
    const int players = get_game_state()->num_players < NUM_FIGHTERS ? get_game_state()->num_players : NUM_FIGHTERS;
    int32_t values[NUM_FIGHTERS] = {0, 0};
    int32_t scores[NUM_FIGHTERS] = {0, 0};
    const char* s = line;
    int got = 0;
    // Reading stops at the first missing value, and unread values stay 0.
    for (int p = 0; p < players && s; p++) {
        int v = 0;
        s = next_line_int(s, &v);
        if (s)
            values[p] = v, got++;
    }
    int got_scores = 0;
    for (int p = 0; p < players && s; p++) {
        int v = 0;
        s = next_line_int(s, &v);
        if (s)
            scores[p] = v, got_scores++;
    }
    // Values always go through, with missing ones as 0. Scores are passed only when every player's
    // score was read and there is at least one player; otherwise null is passed.
    mp_set_game_scores(n, values, got_scores == players && players > 0 ? scores : nullptr);
    result_masks();
}

// The player code of a WIN line as a list per fighter.
static void win_code_list(int code, int32_t out[2])
{
    // Code 0 gives {0, -1}, code 1 gives {-1, 1}, and any other code gives {-1, -1}.
    if (code == 0) {
        out[0] = 0;
        out[1] = -1;
    } else if (code == 1) {
        out[0] = -1;
        out[1] = 1;
    } else {
        out[0] = -1;
        out[1] = -1;
    }
}

void game_win(int n, const char* text)
{
    int v[6] = {0, 0, 0, 0, 0, 0};
    double pos[3] = {0, 0, 0};
    int g = 0;
    const char* s = text;
    // The layout is five integers, three floats, then one integer. Reading stops at the first
    // missing token, and what was not read stays 0.
    for (int k = 0; k < 5 && s; k++)
        s = next_line_int(s, &v[k]);
    for (int k = 0; k < 3 && s; k++)
        s = next_line_float(s, &pos[k]);
    if (s)
        next_line_int(s, &g);
    int32_t winners[2], second[2];
    win_code_list(v[1], winners);
    win_code_list(v[2], second);
    const int32_t values[2] = {v[3], v[4]};
    float positions[2][3];
    // The single position read is given to both fighters.
    for (int p = 0; p < 2; p++)
        for (int k = 0; k < 3; k++)
            positions[p][k] = (float)pos[k];
    result_masks();
    mp_set_win(n, v[0], winners, second, values, nullptr, positions, g);
}

// One token of a WIN2 line: a missing or unreadable one counts 0 and does not end the line.
static const char* win2_int(const char* s, int32_t* out)
{
    int v = 0;
    // A null s stays null. On a failed read s is returned unchanged rather than advanced.
    const char* next = s ? next_line_int(s, &v) : nullptr;
    *out = next ? v : 0;
    return next ? next : s;
}

static const char* win2_float(const char* s, float* out)
{
    double v = 0;
    const char* next = s ? next_line_float(s, &v) : nullptr;
    *out = next ? (float)v : 0.0f;
    return next ? next : s;
}

void game_win2(int n, const char* text)
{
    // The layout is the kind, then four lists of num_players integers, then three floats per
    // player, then the final value. Players beyond NUM_FIGHTERS are read into skip or unused so
    // that later fields stay aligned. Three players take 1 + 12 integers, 9 floats and 1 integer.
    const int players = get_game_state()->num_players;
    const int kept = players < NUM_FIGHTERS ? players : NUM_FIGHTERS;
    int32_t kind = 0, final_value = 0, skip = 0;
    int32_t lists[4][2] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}};
    float positions[2][3] = {{0, 0, 0}, {0, 0, 0}};
    const char* s = win2_int(text, &kind);
    for (int l = 0; l < 4; l++) {
        for (int p = 0; p < players; p++)
            s = win2_int(s, p < kept ? &lists[l][p] : &skip);
    }
    for (int p = 0; p < players; p++) {
        float unused;
        for (int k = 0; k < 3; k++)
            s = win2_float(s, p < kept ? &positions[p][k] : &unused);
    }
    win2_int(s, &final_value);
    result_masks();
    mp_set_win(n, kind, lists[0], lists[1], lists[2], lists[3], positions, final_value);
}

static int line_is_empty(const char* s)
{
    while (*s == ' ' || *s == '\t')
        s++;
    return *s == '\0' || *s == '\r' || *s == '\n';
}

void game_lost(int n, const char* text)
{
    int p = 0, code = 0;
    // The line is "player code [x y z]". The player must be a fighter of the match and the code
    // must be present; the position is optional.
    const char* s = next_line_int(text, &p);
    if (!s || !handler_fighter_index(p))
        return;
    s = next_line_int(s, &code);
    if (!s)
        return;
    double pos[3];
    float posf[3];
    const int have_pos = read_value_groups(s, 3, 1, VALUES_POSITION, pos, nullptr) == 1;
    // Text that is there but no usable position spoils the line.
    if (!have_pos && !line_is_empty(s))
        return;
    for (int k = 0; k < 3; k++)
        posf[k] = have_pos ? (float)pos[k] : 0.0f;
    // Null is passed as the position when the line gave none.
    mp_set_lost(n, p, code, have_pos ? posf : nullptr);
}

// ---- control and show ----

void game_pause_line(int n, const char* text)
{
    (void)n;
    (void)text;
    game_pause();
}

void game_unpause_line(int n, const char* text)
{
    (void)n;
    (void)text;
    game_unpause();
}

void game_emote(int n, const char* text)
{
    if (!handler_fighter(n))
        return;
    char line[PROTOCOL_LINE_MAX + 1];
    // The trimmed text is shown as the fighter's emote for EMOTE_SECONDS.
    player_set_emote(n, trimmed_copy(text, line, sizeof line), EMOTE_SECONDS);
}

void game_opener(int n, const char* text)
{
    if (!handler_fighter(n))
        return;
    parse_opener(text ? text : "", &net_fighter_get(n)->opener);
}

void game_bet(int n, const char* text)
{
    if (!handler_fighter(n))
        return;
    int a = 0, b = 0;
    const char* s = next_line_int(text, &a);
    // Both integers are needed: "a b" sets bet_total to a and bettors to b, and a short line
    // changes neither.
    if (!s || !next_line_int(s, &b))
        return;
    net_fighter_get(n)->bet_total = a;
    net_fighter_get(n)->bettors = b;
}

int format_rtghost(int player, char* buf, int size)
{
    // Returns -1 for a missing or empty buffer, a bad fighter, or a fighter that player_get does
    // not give.
    if (!buf || size < 1 || player < 0 || player >= NUM_FIGHTERS || !player_get(player))
        return -1;
    // The line is "RTGHOST p;", one state per joint (negatives written as 0), then the left grip,
    // the right grip and the match frame.
    int len = snprintf(buf, (size_t)size, "RTGHOST %i;", player);
    // snprintf returns the length it would have written, so len can pass size. Once it does,
    // nothing more is written.
    for (int j = 0; j < NUM_JOINTS && len < size; j++) {
        int state = player_joint_state(player, j);
        len += snprintf(buf + len, (size_t)(size - len), "%i ", state < 0 ? 0 : state);
    }
    if (len < size)
        len += snprintf(buf + len, (size_t)(size - len), "%i %i %i\n", player_l_grip_on(player) ? 1 : 0,
                        player_r_grip_on(player) ? 1 : 0, get_match_frame());
    // On truncation the length held in buf is size - 1. "RTGHOST 0;" is 10 characters, so with
    // size 12 the first joint "3 " brings len to 12 and 11 is returned.
    return len < size ? len : size - 1;
}

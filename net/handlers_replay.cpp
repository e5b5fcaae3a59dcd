/*
 * Reads a replay's lines into the match set-up and into recorded frames. Header lines set the
 * world version, the fight and player names and the author. NEWGAME starts an offline fight, and
 * CAM sets camera keyframes. Each FRAME line chooses the frame slot,
 * replay_read_state()->replay_write_frame, that the per-fighter state lines after it fill: joints,
 * grips, bodies, breaks, emotes and environment objects. State lines raise changes[p], and a FRAME
 * line with a new number moves to the next slot only when the current slot has changes, so state
 * lines must come after their FRAME line.
 */
#include "net/handlers.h"
#include "net/handlers_local.h"

#include <cstdio>
#include <cstring>

#include "base/camera_keyframes.h"
#include "net/protocol.h"
#include "net/replay_reader.h"
#include "shader/stain_hook.h"
#include "simulation/fight_start.h"
#include "simulation/multiplayer.h"
#include "simulation/recorded_frames.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// The frame a replay's state lines fill.
static RecordedFrame* write_frame() { return recorded_frame_get(replay_read_state()->replay_write_frame); }

// The player count clamped to 0..NUM_FIGHTERS, so that it can index the frame's arrays.
static int replay_players()
{
    const int n = get_game_state()->num_players;
    return n < NUM_FIGHTERS ? (n < 0 ? 0 : n) : NUM_FIGHTERS;
}

// ---- header and set-up ----

void replay_version(int n, const char* text)
{
    (void)text;
    // The header number n is the world version; the text is ignored.
    set_world_version(n);
}

void replay_fightname(int n, const char* text)
{
    (void)n;
    char line[PROTOCOL_LINE_MAX + 1];
    set_fight_name(trimmed_copy(text, line, sizeof line));
}

void replay_author(int n, const char* text)
{
    (void)n;
    char line[PROTOCOL_LINE_MAX + 1];
    set_replay_author(trimmed_copy(text, line, sizeof line));
}

// The next blank-separated word of s into out (cut to size - 1 characters); returns the rest, or
// nullptr when no word is left.
static const char* next_word(const char* s, char* out, int size)
{
    // A word longer than size - 1 is cut in out but skipped whole in s.
    while (*s == ' ' || *s == '\t')
        s++;
    if (*s == '\0' || *s == '\r' || *s == '\n')
        return nullptr;
    int len = 0;
    for (; *s && *s != ' ' && *s != '\t' && *s != '\r' && *s != '\n'; s++) {
        if (len < size - 1)
            out[len++] = *s;
    }
    out[len] = '\0';
    return s;
}

void replay_fight(int n, const char* text)
{
    (void)n;
    if (!text)
        return;
    // Each player name is cut to fit Player::name.
    char word[sizeof(((Player*)nullptr)->name)];
    char name[REPLAY_TEXT_SIZE];
    const char* s = text;
    // The line is "fightname name0 name1". A missing name ends the line but keeps the names
    // already set.
    if (!(s = next_word(s, name, sizeof name)))
        return;
    set_fight_name(name);
    for (int p = 0; p < NUM_FIGHTERS; p++) {
        if (!(s = next_word(s, word, sizeof word)))
            return;
        player_set_name(p, word);
    }
}

void replay_bout(int n, const char* text)
{
    char line[PROTOCOL_LINE_MAX + 1];
    trimmed_copy(text, line, sizeof line);
    // n chooses fighter 0 or 1; any other value is logged to stderr with the line, and the line is
    // ignored.
    if (n != 0 && n != 1) {
        fprintf(stderr, "BOUT parameter out of range (%d ; \"%s\")\n", n, line);
        return;
    }
    char word[sizeof(((Player*)nullptr)->name)];
    if (next_word(line, word, sizeof word))
        player_set_name(n, word);
}

void replay_newgame(int n, const char* text)
{
    (void)n;
    MatchRules* rules = pending_rules_need();
    if (!rules)
        return;
    parse_newgame(text ? text : "", rules);
    renderer_reset_stains();
    // Unlike the match's NEWGAME, this neither clears camera keyframes nor counts the game.
    start_fight(GAME_OFFLINE, 1, rules, 1);
    pending_rules_release();
}

// The writer puts the target before the position; reading them in that order keeps a replay's
// camera the same however often it is loaded and saved.
void replay_cam(int n, const char* text)
{
    double v[6];
    int seen = 0;
    // Both groups must be usable positions: v[0..2] is the target and v[3..5] the position, for
    // keyframe n.
    if (read_value_groups(text, 3, 2, VALUES_POSITION, v, &seen) != 2)
        return;
    const float target[3] = {(float)v[0], (float)v[1], (float)v[2]};
    const float pos[3] = {(float)v[3], (float)v[4], (float)v[5]};
    camera_keyframe_set(n, target, pos);
}

// ---- frames ----

void replay_frame(int n, const char* text)
{
    ReplayReadState* st = replay_read_state();
    // A repeated frame number keeps filling the same slot. FRAME 10 with joint lines then FRAME 20
    // moves on a slot, while FRAME 10 with no state lines then FRAME 20 reuses the slot with frame
    // 20.
    if (n != st->last_frame_number) {
        st->last_frame_number = n;
        RecordedFrame* cur = write_frame();
        int used = 0;
        for (int p = 0; cur && p < NUM_FIGHTERS; p++)
            used |= cur->changes[p] != 0;
        // A frame without state lines is taken by the next FRAME line; the last frame takes all after it.
        if (used && st->replay_write_frame < MAX_RECORDED_FRAMES - 1)
            st->replay_write_frame++;
    }
    RecordedFrame* fr = write_frame();
    if (!fr)
        return;
    fr->frame = n;
    const int players = replay_players();
    double v[NUM_FIGHTERS];
    const char* s = text;
    int got = 0;
    // As in the match's FRAME line: the injuries read are kept even from a short line, and scores
    // are kept only when all of them are present.
    for (; got < players && s; got++) {
        s = next_line_float(s, &v[got]);
        if (!s)
            break;
    }
    for (int p = 0; p < got; p++)
        fr->injury[p] = (float)v[p];
    int scores = 0;
    for (; scores < players && s; scores++) {
        s = next_line_float(s, &v[scores]);
        if (!s)
            break;
    }
    if (players > 0 && scores == players) {
        for (int p = 0; p < players; p++)
            fr->score[p] = (float)v[p];
    }
}

// Fighter n's side of the frame: n when it names a fighter and there is a frame, else -1.
static int frame_side(int n) { return handler_fighter_index(n) && write_frame() ? n : -1; }

void replay_joint(int n, const char* text)
{
    const int p = frame_side(n);
    if (p < 0)
        return;
    RecordedFrame* fr = write_frame();
    const char* s = text;
    for (int i = 0; i < NUM_JOINTS; i++) {
        int j = 0, state = 0;
        if (!(s = next_line_int(s, &j)) || !(s = next_line_int(s, &state)))
            break;
        // Pairs are "joint state". A state outside 0..MOTOR_RELAX or a joint out of range is
        // skipped, and the change is counted even then.
        if (j >= 0 && j < NUM_JOINTS && state >= 0 && state <= MOTOR_RELAX)
            fr->joint_state[p][j] = state;
    }
    fr->changes[p]++;
}

void replay_grip(int n, const char* text)
{
    const int p = frame_side(n);
    if (p < 0)
        return;
    RecordedFrame* fr = write_frame();
    int a = 0, b = 0;
    const char* s = next_line_int(text, &a);
    // The left grip must be present and in GRIP_NONE..GRIP_OPEN; the right one is optional. GRIP
    // lines do not raise changes, so a frame holding only grips is reused by the next FRAME.
    if (!s || a < GRIP_NONE || a > GRIP_OPEN)
        return;
    fr->grip_l[p] = a;
    if (next_line_int(s, &b) && b >= GRIP_NONE && b <= GRIP_OPEN)
        fr->grip_r[p] = b;
}

static void frame_bodies(int n, const char* text, const char* block, int width, int kind, int which, int flag)
{
    const int p = frame_side(n);
    if (p < 0)
        return;
    RecordedFrame* fr = write_frame();
    // which selects the table: 0 for position, 1 for rotation, 2 for linear and 3 for angular
    // velocity.
    double* table = which == 0   ? &fr->pos[p][0][0]
                    : which == 1 ? &fr->quat[p][0][0]
                    : which == 2 ? &fr->linvel[p][0][0]
                                 : &fr->angvel[p][0][0];
    // The reader writes straight into the frame, so a group that is not usable keeps the slot's
    // older value.
    const int stored = block ? read_block_groups(block, width, NUM_BODIES, kind, table, nullptr)
                             : read_value_groups(text, width, NUM_BODIES, kind, table, nullptr);
    // With nothing stored, neither the flag nor the change count moves.
    if (stored == 0)
        return;
    fr->flags[p] |= flag;
    fr->changes[p]++;
}

void replay_pos(int n, const char* text) { frame_bodies(n, text, nullptr, 3, VALUES_POSITION, 0, FRAME_FLAG_POS); }
void replay_qat(int n, const char* text) { frame_bodies(n, text, nullptr, 4, VALUES_QUAT, 1, FRAME_FLAG_QAT); }
void replay_linvel(int n, const char* text) { frame_bodies(n, text, nullptr, 3, VALUES_SPEED, 2, FRAME_FLAG_LINVEL); }
void replay_angvel(int n, const char* text) { frame_bodies(n, text, nullptr, 3, VALUES_SPIN, 3, FRAME_FLAG_ANGVEL); }
void replay_p_pos(int n, const char* block) { frame_bodies(n, nullptr, block, 3, VALUES_POSITION, 0, FRAME_FLAG_POS); }
void replay_p_qat(int n, const char* block) { frame_bodies(n, nullptr, block, 4, VALUES_QUAT, 1, FRAME_FLAG_QAT); }
void replay_p_linvel(int n, const char* block)
{
    frame_bodies(n, nullptr, block, 3, VALUES_SPEED, 2, FRAME_FLAG_LINVEL);
}
void replay_p_angvel(int n, const char* block)
{
    frame_bodies(n, nullptr, block, 3, VALUES_SPIN, 3, FRAME_FLAG_ANGVEL);
}

static void frame_breaks(int n, const char* text, int kind, int flag)
{
    const int p = frame_side(n);
    if (p < 0)
        return;
    RecordedFrame* fr = write_frame();
    const char* s = text;
    for (int i = 0; i < NUM_JOINTS; i++) {
        int j = 0;
        if (!(s = next_line_int(s, &j)))
            break;
        if (j >= 0 && j < NUM_JOINTS)
            fr->joint_break[p][j] = kind;
    }
    // The flag and the change count are raised even when the line held no joint index.
    fr->flags[p] |= flag;
    fr->changes[p]++;
}

void replay_crush(int n, const char* text) { frame_breaks(n, text, BREAK_DISMEMBERED, FRAME_FLAG_CRUSH); }

void replay_fract(int n, const char* text) { frame_breaks(n, text, BREAK_FRACTURED, FRAME_FLAG_FRACT); }

void replay_emote(int n, const char* text)
{
    if (frame_side(n) < 0)
        return;
    // The emote goes to the slot being written, not to the live fighter.
    frame_set_emote(replay_read_state()->replay_write_frame, n, text ? text : "");
}

void replay_grab(int n, const char* text)
{
    // Grabs go to the fighter's replay_grabs, not to the frame.
    if (handler_fighter_index(n))
        read_grab_line(text, net_fighter_get(n)->replay_grabs);
}

// ---- environment objects: slot k is the k-th moving object ----

static void frame_env(const char* text, int width, int kind, double* table)
{
    RecordedFrame* fr = write_frame();
    if (!fr)
        return;
    int rows[FRAME_ENV_OBJS];
    const int count = frame_env_rows(rows);
    // With no moving objects nothing is read, and has_env stays as it was.
    if (count == 0)
        return;
    // has_env is set once there are objects, even when no group of the line was usable.
    read_value_groups(text, width, count, kind, table, nullptr);
    fr->has_env = 1;
}

void replay_epos(int n, const char* text)
{
    (void)n;
    if (RecordedFrame* fr = write_frame())
        frame_env(text, 3, VALUES_POSITION, &fr->env_pos[0][0]);
}
void replay_eqat(int n, const char* text)
{
    (void)n;
    if (RecordedFrame* fr = write_frame())
        frame_env(text, 4, VALUES_QUAT, &fr->env_quat[0][0]);
}
void replay_eangvel(int n, const char* text)
{
    (void)n;
    if (RecordedFrame* fr = write_frame())
        frame_env(text, 3, VALUES_SPIN, &fr->env_angvel[0][0]);
}
void replay_elinvel(int n, const char* text)
{
    (void)n;
    if (RecordedFrame* fr = write_frame())
        frame_env(text, 3, VALUES_SPEED, &fr->env_linvel[0][0]);
}

void replay_p_env(int n, const char* block)
{
    (void)n;
    RecordedFrame* fr = write_frame();
    if (!fr)
        return;
    int rows[FRAME_ENV_OBJS];
    const int count = frame_env_rows(rows);
    int32_t words[FRAME_ENV_OBJS * 13];
    // These are the same 13-word records in millionths as in the match's P_ENV. Here each part is
    // checked with values_usable, and the record is copied into slot k rather than into rows[k].
    const int got = protocol_block_read(block, words, count * 13);
    for (int k = 0; (k + 1) * 13 <= got; k++) {
        double rec[13];
        for (int w = 0; w < 13; w++)
            rec[w] = words[k * 13 + w] / 1000000.0;
        // Block order: position, rotation, angular velocity, linear velocity.
        if (!values_usable(rec, 3, VALUES_POSITION) || !values_usable(rec + 3, 4, VALUES_QUAT) ||
            !values_usable(rec + 7, 3, VALUES_SPIN) || !values_usable(rec + 10, 3, VALUES_SPEED))
            continue;
        memcpy(fr->env_pos[k], rec, sizeof fr->env_pos[k]);
        memcpy(fr->env_quat[k], rec + 3, sizeof fr->env_quat[k]);
        memcpy(fr->env_angvel[k], rec + 7, sizeof fr->env_angvel[k]);
        memcpy(fr->env_linvel[k], rec + 10, sizeof fr->env_linvel[k]);
    }
    // has_env needs at least one full record read, even when every record was rejected.
    if (got >= 13)
        fr->has_env = 1;
}

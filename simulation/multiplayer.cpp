/*
 * Keeps the room's bout list, this client's server id and the pending server match result in
 * file-level records, and turns GAME, WIN, LOST and TEAMS lines into stored state. Lookups such as
 * own_player_index compare each bout's client_id with the id stored by set_own_client_id, so that
 * id has to be set before their answers mean anything. mp_set_win copies the fighters' bouts out
 * of the live list when it runs, so later changes to the list leave the stored result alone.
 * Indices taken from a line are range-checked before they select an array entry.
 */
#include "simulation/multiplayer.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "simulation/multiplayer_local.h"
#include "simulation/rules.h"
#include "simulation/sane_values.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Bouts are zeroed with memset and copied whole into the result record.
static_assert(std::is_trivially_copyable<Bout>::value, "Bout must stay plain data");
static_assert(std::is_trivially_copyable<MpMatch>::value, "MpMatch must stay plain data");

// The live room list that bout_get, own_player_index and mp_set_win read; bouts_pending is a
// separate list that get_bouts_pending hands out whole.
static Bout bouts[MAX_BOUTS];
static Bout bouts_pending[MAX_BOUTS];
static MpMatch mp_match;

Bout* bout_get(int index)
{
    // Negative and oversized indices both give nullptr, which bout_is_own turns into 0.
    if (index < 0 || index >= MAX_BOUTS)
        return nullptr;
    return &bouts[index];
}

Bout* get_bout_array() { return bouts; }

Bout* get_bouts_pending() { return bouts_pending; }

void clear_bouts() { memset(bouts, 0, sizeof bouts); }

MpMatch* get_mp_match() { return &mp_match; }

void mp_match_clear() { memset(&mp_match, 0, sizeof mp_match); }

void set_own_client_id(int id) { get_client_state()->own_client_id = id; }

int get_own_client_id() { return get_client_state()->own_client_id; }

// Fighters that can own a bout: below num_players, never past the bout list.
static int fighter_bout_count()
{
    // Clamped to 0..MAX_BOUTS so that a negative or oversized num_players can never walk
    // own_player_index past the bouts array; num_players 40 with 32 bouts scans 32.
    int n = get_game_state()->num_players;
    if (n < 0)
        n = 0;
    if (n > MAX_BOUTS)
        n = MAX_BOUTS;
    return n;
}

int own_player_index()
{
    int own = get_own_client_id();
    int n = fighter_bout_count();
    // Only the first num_players entries are fighters, so a match further down the list leaves
    // this client a spectator; if an id repeats, the first match wins.
    for (int i = 0; i < n; i++) {
        if (bouts[i].client_id == own)
            return i;
    }
    return -1;
}

// Compares num_bouts with num_players directly; 3 bouts and 2 fighters give 1.
int bouts_complete() { return get_client_state()->num_bouts >= get_game_state()->num_players ? 1 : 0; }

int own_player_select()
{
    ClientState* cs = get_client_state();
    cs->own_player = own_player_index();
    // selected_player changes only when this client fights; a spectator keeps its current
    // selection.
    if (cs->own_player >= 0)
        cs->selected_player = cs->own_player;
    return cs->own_player;
}

void own_player_clear() { get_client_state()->own_player = -1; }

int bout_is_own(int index)
{
    const Bout* b = bout_get(index);
    return b && b->client_id == get_own_client_id() ? 1 : 0;
}

int own_bout_index()
{
    // Unlike own_player_index, this scans all MAX_BOUTS entries, so it also finds a spectator's
    // bout.
    for (int i = 0; i < MAX_BOUTS; i++) {
        if (bout_is_own(i))
            return i;
    }
    return -1;
}

int own_is_spectator() { return own_player_index() == -1 ? 1 : 0; }

// The fighter's own score as a whole number, for lines that carry none.
static int32_t rounded_score(int player)
{
    const Player* p = player_get(player);
    // A missing fighter or a NaN or infinite score gives 0.
    if (!p || !std::isfinite(p->score))
        return 0;
    // std::round takes halves away from zero (12.5 gives 13, -2.5 gives -3); the result is then
    // clamped to the int32 range.
    double s = std::round(static_cast<double>(p->score));
    if (s > INT32_MAX)
        return INT32_MAX;
    if (s < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(s);
}

void mp_set_game_scores(int frame, const int32_t values[2], const int32_t* scores)
{
    // Values are stored only when given, and scores fall back to each fighter's rounded score.
    // Both are written before the frame check, so a refused frame still updates them.
    for (int i = 0; i < 2; i++) {
        if (values)
            mp_match.game_values[i] = values[i];
        mp_match.game_scores[i] = scores ? scores[i] : rounded_score(i);
    }
    // The frame becomes match_frame, which counts on from there and indexes the recorded store.
    if (sane_frame(frame) < 0) {
        fprintf(stderr, "Refused GAME frame %d: outside 0..%d\n", frame, MAX_RECORDED_FRAMES);
        return;
    }
    mp_match.game_frame = frame;
}

// Marks a fighter as lost, on the fighter and in the match state.
static void mark_lost(int player)
{
    // The match-wide lost_flags gets the same bit whether or not the fighter record exists.
    Player* p = player_get(player);
    if (p)
        p->received_flags |= RECV_LOST;
    get_game_state()->lost_flags |= RECV_LOST;
}

void mp_set_win(int frame, int kind, const int32_t bout_index[2], const int32_t values2[2], const int32_t values[2],
                const int32_t* scores, const float positions[2][3], int extra)
{
    if (sane_frame(frame) < 0) {
        fprintf(stderr, "WIN frame %d outside 0..%d, clamped\n", frame, MAX_RECORDED_FRAMES);
        // Unlike GAME and LOST, a bad WIN frame is not refused: -5 becomes 0, and anything above
        // the range becomes MAX_RECORDED_FRAMES.
        frame = frame < 0 ? 0 : MAX_RECORDED_FRAMES;
    }
    mp_match.win_frame = frame;
    mp_match.win_kind = kind;
    for (int i = 0; i < 2; i++) {
        int32_t b = bout_index ? bout_index[i] : -1;
        // The index picks the bout copied below; anything but a real entry means none.
        if (b < 0 || b >= MAX_BOUTS)
            b = -1;
        mp_match.win_bout[i] = b;
        if (values2)
            mp_match.win_values2[i] = values2[i];
        if (positions) {
            for (int k = 0; k < 3; k++)
                mp_match.lost_pos[i][k] = positions[i][k];
        }
        if (values)
            mp_match.game_values[i] = values[i];
        mp_match.game_scores[i] = scores ? scores[i] : rounded_score(i);
    }
    // result_pending and end_frame are set before the loser is worked out, so the early returns
    // below leave them set.
    mp_match.result_pending = 1;
    get_game_state()->end_frame = frame;
    mp_match.win_extra = extra;

    for (int i = 0; i < 2; i++) {
        if (mp_match.win_bout[i] >= 0) {
            // A whole-struct copy, so the result keeps the bout as it is now. With no bout, only
            // client_id becomes -1; the slot's other fields keep what they held before.
            mp_match.win_bouts[i] = bouts[mp_match.win_bout[i]];
        } else {
            mp_match.win_bouts[i].client_id = -1;
        }
    }

    // A loser is marked only for kind 2 with exactly two fighters.
    if (kind != 2 || get_game_state()->num_players != 2)
        return;
    int loser = -1;
    // win_values2 {0,1} or {1,1} marks fighter 1, and {0,0} marks fighter 0. {1,0} marks nobody,
    // because fighter 1 is tested first.
    if (mp_match.win_values2[1] == 1) {
        loser = 1;
    } else if (mp_match.win_values2[0] == 0) {
        loser = 0;
    }
    if (loser < 0)
        return;
    const Player* p0 = player_get(0);
    const Player* p1 = player_get(1);
    // A disqualified fighter on either side leaves the loss unrecorded.
    if (p0->dq || p1->dq)
        return;
    mp_match.lost_code[loser] = 1;
    mp_match.lost_frame[loser] = frame;
    mark_lost(loser);
}

int mp_set_lost(int frame, int player, int code, const float* position)
{
    // The result record holds two fighters.
    if (player < 0 || player >= 2 || player >= get_game_state()->num_players)
        return 1;
    if (sane_frame(frame) < 0) {
        fprintf(stderr, "Refused LOST frame %d: outside 0..%d\n", frame, MAX_RECORDED_FRAMES);
        return 2;
    }
    // Frame and code are overwritten by every accepted LOST line; only the position is optional.
    mp_match.lost_frame[player] = frame;
    mp_match.lost_code[player] = code;
    if (position) {
        for (int k = 0; k < 3; k++)
            mp_match.lost_pos[player][k] = position[k];
    }
    mark_lost(player);
    return 0;
}

// Number of the rules' team entries that hold a fighter's team.
static int kept_teams(const MatchRules* rules)
{
    // Clamped to 0..2 because teams has two entries.
    int n = rules->num_players;
    if (n < 0)
        n = 0;
    if (n > 2)
        n = 2;
    return n;
}

int set_teams(const TeamsList* list, MatchRules* rules)
{
    if (!list || !rules)
        return 2;
    // Every reader of the rules walks its fighters by this count; keep it to
    // the fighters that exist, as the NEWGAME line does.
    int n = list->num_players;
    // A count of 0 or 5 becomes NUM_FIGHTERS, but kept below uses the raw count, so 0 copies no
    // team and 5 copies two.
    rules->num_players = (n < 1 || n > NUM_FIGHTERS) ? NUM_FIGHTERS : n;
    rules->num_teams = list->num_teams;
    int kept = n < 0 ? 0 : (n > 2 ? 2 : n);
    for (int i = 0; i < kept; i++)
        rules->teams[i] = list->teams[i];
    return 0;
}

void assign_teams_round_robin(MatchRules* rules)
{
    if (!rules || rules->num_teams <= 1)
        return;
    // Fighter i gets i mod num_teams, so with two teams the fighters get 0 and 1. One team or none
    // returns early and leaves teams as they were.
    int n = kept_teams(rules);
    for (int i = 0; i < n; i++)
        rules->teams[i] = i % rules->num_teams;
}

int mp_append(char* buf, int size, int len, const char* piece)
{
    // One byte is kept for the terminator. With size 8, len 5 and piece "abc", room is 2, so "ab"
    // is copied, len becomes 7 and buf[7] is NUL. When the buffer is already full, nothing is
    // written, not even a NUL.
    int room = size - 1 - len;
    if (room <= 0)
        return len;
    int add = static_cast<int>(strlen(piece));
    if (add > room)
        add = room;
    memcpy(buf + len, piece, add);
    len += add;
    buf[len] = '\0';
    return len;
}

Player* mp_line_fighter(int player)
{
    int n = get_game_state()->num_players;
    // num_players and MAX_PLAYERS are checked before player_get, so only fighters of the current
    // match are returned.
    if (player < 0 || player >= n || player >= MAX_PLAYERS)
        return nullptr;
    return player_get(player);
}

int format_teams_line(char* buf, int size, const MatchRules* rules)
{
    if (!buf || size < 1 || !rules)
        return -1;
    buf[0] = '\0';
    // num_players 2 with teams {0,1} gives "TEAMS 2;0 1\n". A full buffer cuts the text, and the
    // returned length counts only what fit.
    int len = mp_append(buf, size, 0, tmp_sprintf("TEAMS %i;%i", rules->num_players, rules->teams[0]));
    int n = kept_teams(rules);
    for (int i = 1; i < n; i++)
        len = mp_append(buf, size, len, tmp_sprintf(" %i", rules->teams[i]));
    return mp_append(buf, size, len, "\n");
}

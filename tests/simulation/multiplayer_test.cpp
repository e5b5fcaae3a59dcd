/*
 * Exercises the multiplayer state layer through its global records. It covers bounded record
 * lookups, the win, game and lost handlers that fill the MpMatch, joint and grip lines parsed into
 * fighters and batch slots, names and the own-player search, team rules, emotes, received body
 * values and key=value text helpers. It also covers the text and binary state lines of fighters
 * and environment objects. MultiplayerTest resets every global both before and after each test,
 * and table-driven tests reset again per row, so no row sees another's flags. StateLineTest
 * instead builds a real world on the classic fixture, with three objects, before formatting state
 * lines.
 */
#include "simulation/multiplayer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "simulation/envobj.h"
#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"
#include "tests/support/classic_world_fixture.h"

namespace {

// Zeroes every player record, the client state and the pending bouts, then restores game-state
// defaults and empties the bouts, match and batch store. Recorded frames are cleared only when
// recorded_frames_alloc returns 0.
void reset_globals()
{
    for (int i = 0; i < MAX_PLAYERS; i++)
        memset(player_get(i), 0, sizeof(Player));
    memset(get_client_state(), 0, sizeof(ClientState));
    game_state_defaults();
    clear_bouts();
    memset(get_bouts_pending(), 0, sizeof(Bout) * MAX_BOUTS);
    mp_match_clear();
    clear_batch_store();
    if (recorded_frames_alloc() == 0)
        clear_recorded_frames();
}

class MultiplayerTest : public testing::Test {
protected:
    // Resetting in both SetUp and TearDown keeps globals from any earlier test out of this one,
    // and this test's state out of the next.
    void SetUp() override { reset_globals(); }
    void TearDown() override { reset_globals(); }
};

// Writes one bout record directly. A failing ASSERT here returns from this helper only, so the
// calling test goes on with the bout unset.
void set_bout(int index, int client_id, const char* nick)
{
    Bout* b = bout_get(index);
    ASSERT_NE(b, nullptr);
    b->client_id = client_id;
    n_strncpyz(b->nick, nick, sizeof b->nick);
}

// The blank-separated words of a line (its line end dropped).
std::vector<std::string> words(const char* line)
{
    // Splits on blank and newline only, so a tab stays inside a word. Runs of separators yield no
    // empty words, and "POS 1; 0.5\n" gives {"POS", "1;", "0.5"}.
    std::vector<std::string> out;
    std::string cur;
    for (const char* c = line; *c; c++) {
        if (*c == ' ' || *c == '\n') {
            if (!cur.empty())
                out.push_back(cur);
            cur.clear();
        } else {
            cur += *c;
        }
    }
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

// Pins both lookups to their ranges: bouts 0..MAX_BOUTS-1 and batch slots 0..MAX_BATCH_SLOTS-1.
// The MAX_BOUTS row expects a slot, so the batch store is larger than the bout array.
TEST_F(MultiplayerTest, RecordIndexesOutOfRangeGiveNothing)
{
    struct Row {
        int index;
        bool bout;
        bool batch;
    } rows[] = {
        {-1, false, false},
        {0, true, true},
        {MAX_BOUTS - 1, true, true},
        {MAX_BOUTS, false, true},
        {MAX_BATCH_SLOTS - 1, false, true},
        {MAX_BATCH_SLOTS, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.index);
        EXPECT_EQ(bout_get(r.index) != nullptr, r.bout);
        EXPECT_EQ(batch_slot_get(r.index) != nullptr, r.batch);
    }
    // The lookup hands back a pointer into the bout array itself, not into a copy.
    EXPECT_EQ(bout_get(5), get_bout_array() + 5);
}

// Only kind 2 with two fighters marks a loser. The values2 pair decides which fighter, and a
// non-zero dq on either fighter (1 alone, or 3 with its team) stops any marking.
TEST_F(MultiplayerTest, WinOfKindTwoMarksTheLoser)
{
    struct Row {
        const char* name;
        int kind;
        int num_players;
        int32_t values2[2];
        int dq[2];
        int loser;  // -1 none
    } rows[] = {
        {"second values 0 0: fighter 0 lost", 2, 2, {0, 0}, {0, 0}, 0},
        {"fighter 1's entry 1 comes before fighter 0's 0", 2, 2, {0, 1}, {0, 0}, 1},
        {"second values 1 1: fighter 1 lost", 2, 2, {1, 1}, {0, 0}, 1},
        {"second values 1 0: nobody", 2, 2, {1, 0}, {0, 0}, -1},
        {"fighter 0 disqualified already", 2, 2, {0, 0}, {1, 0}, -1},
        {"fighter 1 disqualified with its team", 2, 2, {0, 0}, {0, 3}, -1},
        {"another kind marks nobody", 1, 2, {0, 0}, {0, 0}, -1},
        {"a single fighter marks nobody", 2, 1, {0, 0}, {0, 0}, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row resets, because a mark left by an earlier row in lost_code, player flags or
        // lost_flags would leak into the next row's checks.
        reset_globals();
        get_game_state()->num_players = r.num_players;
        player_get(0)->dq = r.dq[0];
        player_get(1)->dq = r.dq[1];
        const int32_t bouts[2] = {0, 1};
        const int32_t values[2] = {7, 8};
        const int32_t scores[2] = {100, 200};
        const float pos[2][3] = {{1, 2, 3}, {4, 5, 6}};
        // The win frame 345 becomes the match's win_frame, the game's end_frame and, for a marked
        // loser, its lost_frame.
        mp_set_win(345, r.kind, bouts, r.values2, values, scores, pos, 9);

        const MpMatch* m = get_mp_match();
        EXPECT_EQ(m->result_pending, 1);
        EXPECT_EQ(m->win_frame, 345);
        EXPECT_EQ(get_game_state()->end_frame, 345);
        for (int i = 0; i < 2; i++) {
            // A marked loser gets lost_code 1, the win frame as lost_frame and RECV_LOST in its
            // received flags. Every other fighter keeps zeros.
            bool lost = i == r.loser;
            EXPECT_EQ(m->lost_code[i], lost ? 1 : 0) << "fighter " << i;
            EXPECT_EQ(m->lost_frame[i], lost ? 345 : 0) << "fighter " << i;
            EXPECT_EQ((player_get(i)->received_flags & RECV_LOST) != 0, lost) << "fighter " << i;
        }
        // The game-wide lost_flags carries RECV_LOST exactly when some fighter was marked.
        EXPECT_EQ((get_game_state()->lost_flags & RECV_LOST) != 0, r.loser >= 0);
    }
}

// Bout index 3 is copied into win_bouts[0], while index -1 leaves that copy with client_id -1. The
// scores argument is null here, so game_scores come from the fighters' own float scores.
TEST_F(MultiplayerTest, WinStoresTheLineAndCopiesTheBouts)
{
    set_bout(3, 4242, "[CL]Winner");
    player_get(0)->score = 12.5f;
    player_get(1)->score = 7.4f;
    const int32_t bouts[2] = {3, -1};
    const int32_t values2[2] = {5, 6};
    const int32_t values[2] = {11, 22};
    const float pos[2][3] = {{1.5f, 2.5f, 3.5f}, {-1, -2, -3}};
    mp_set_win(900, 4, bouts, values2, values, nullptr, pos, -77);

    const MpMatch* m = get_mp_match();
    EXPECT_EQ(m->win_kind, 4);
    EXPECT_EQ(m->win_extra, -77);
    EXPECT_EQ(m->win_bout[0], 3);
    EXPECT_EQ(m->win_bout[1], -1);
    EXPECT_EQ(m->win_bouts[0].client_id, 4242);
    EXPECT_STREQ(m->win_bouts[0].nick, "[CL]Winner");
    EXPECT_EQ(m->win_bouts[1].client_id, -1);
    EXPECT_EQ(m->win_values2[1], 6);
    EXPECT_EQ(m->game_values[0], 11);
    EXPECT_EQ(m->game_values[1], 22);
    // For example, 12.5 becomes 13 and 7.4 becomes 7.
    EXPECT_EQ(m->game_scores[0], 13);  // no scores in the line: own scores rounded
    EXPECT_EQ(m->game_scores[1], 7);
    EXPECT_FLOAT_EQ(m->lost_pos[0][2], 3.5f);
    EXPECT_FLOAT_EQ(m->lost_pos[1][0], -1.0f);
}

// Each bad index, including the INT32_MIN extreme, must leave the first slot empty, while the
// valid index 31 (client id 100+31) still copies. This needs MAX_BOUTS above 31.
TEST_F(MultiplayerTest, WinWithBoutIndexOutOfRangeCopiesNoBout)
{
    for (int i = 0; i < MAX_BOUTS; i++)
        set_bout(i, 100 + i, "x");
    const int32_t cases[] = {MAX_BOUTS, -2, 1000000, INT32_MIN};
    for (int32_t bad : cases) {
        SCOPED_TRACE(bad);
        // Clearing the match per case keeps an earlier case's copied bout from satisfying this
        // case's checks.
        mp_match_clear();
        const int32_t bouts[2] = {bad, 31};
        const int32_t zero[2] = {0, 0};
        const float pos[2][3] = {};
        mp_set_win(10, 0, bouts, zero, zero, zero, pos, 0);
        const MpMatch* m = get_mp_match();
        EXPECT_EQ(m->win_bout[0], -1);
        EXPECT_EQ(m->win_bouts[0].client_id, -1);
        EXPECT_EQ(m->win_bout[1], 31);
        EXPECT_EQ(m->win_bouts[1].client_id, 131);
    }
}

// With null scores, each float score is rounded half away from zero: 2.5 gives 3, 2.49 gives 2,
// -1.5 gives -2 and 1999.6 gives 2000. Given scores are taken unchanged.
TEST_F(MultiplayerTest, GameLineWithoutScoresRoundsTheFighterScores)
{
    static const int32_t line_scores[2] = {55, 66};
    struct Row {
        float score[2];
        const int32_t* given;
        int32_t expect[2];
    };
    const Row rows[] = {
        {{2.5f, 2.49f}, nullptr, {3, 2}},
        {{0.0f, 1999.6f}, nullptr, {0, 2000}},
        {{-1.5f, 0.4f}, nullptr, {-2, 0}},
        {{2.5f, 2.49f}, line_scores, {55, 66}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.score[0] << " " << r.score[1]);
        player_get(0)->score = r.score[0];
        player_get(1)->score = r.score[1];
        const int32_t values[2] = {1, 2};
        mp_set_game_scores(321, values, r.given);
        const MpMatch* m = get_mp_match();
        EXPECT_EQ(m->game_frame, 321);
        EXPECT_EQ(m->game_values[1], 2);
        EXPECT_EQ(m->game_scores[0], r.expect[0]);
        EXPECT_EQ(m->game_scores[1], r.expect[1]);
        // Unlike the win handler, the game line never raises result_pending.
        EXPECT_EQ(m->result_pending, 0);
    }
}

// Only fighter 0 or 1, and only below num_players, is accepted. Player 2 of 4 and player 1 of 1
// both return 1, and a refused call touches no flags or match entries.
TEST_F(MultiplayerTest, LostLineMarksOnlyAnExistingFighter)
{
    struct Row {
        int player;
        int num_players;
        int result;
    } rows[] = {
        {0, 2, 0}, {1, 2, 0}, {-1, 2, 1}, {2, 2, 1}, {7, 2, 1}, {1, 1, 1}, {2, 4, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "player " << r.player << " of " << r.num_players);
        reset_globals();
        get_game_state()->num_players = r.num_players;
        const float pos[3] = {0.5f, -0.5f, 1.0f};
        EXPECT_EQ(mp_set_lost(77, r.player, 9, pos), r.result);
        const MpMatch* m = get_mp_match();
        bool stored = r.result == 0;
        EXPECT_EQ((get_game_state()->lost_flags & RECV_LOST) != 0, stored);
        for (int i = 0; i < MAX_PLAYERS; i++) {
            bool mine = stored && i == r.player;
            EXPECT_EQ((player_get(i)->received_flags & RECV_LOST) != 0, mine) << "record " << i;
            // The match keeps lost data for two fighters only, so only records 0 and 1 are checked
            // there.
            if (i < 2) {
                EXPECT_EQ(m->lost_frame[i], mine ? 77 : 0) << "fighter " << i;
                EXPECT_EQ(m->lost_code[i], mine ? 9 : 0) << "fighter " << i;
                EXPECT_FLOAT_EQ(m->lost_pos[i][1], mine ? -0.5f : 0.0f) << "fighter " << i;
            }
        }
    }
}

// A null position still stores the code (2 here) but leaves the earlier lost_pos as it was.
TEST_F(MultiplayerTest, LostLineWithoutPositionKeepsTheStoredOne)
{
    get_mp_match()->lost_pos[1][0] = 4.0f;
    EXPECT_EQ(mp_set_lost(5, 1, 2, nullptr), 0);
    EXPECT_FLOAT_EQ(get_mp_match()->lost_pos[1][0], 4.0f);
    EXPECT_EQ(get_mp_match()->lost_code[1], 2);
}

// The line holds "joint state" pairs. Joints outside 0..NUM_JOINTS-1 are skipped, and a lone
// trailing number is ignored.
TEST_F(MultiplayerTest, JointLineSetsRequestsOfJointsInRange)
{
    std::string over;  // 21 pairs: joints 0..19 to state 1, then joint 5 to state 3
    for (int j = 0; j < NUM_JOINTS; j++)
        over += std::to_string(j) + " 1 ";
    over += "5 3";
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::pair<int, int>> expect;  // joints that end up non-zero
    } rows[] = {
        {"two pairs", "3 1 4 2", {{3, 1}, {4, 2}}},
        {"more than 20 pairs: the first 20 only", over, {}},
        {"joints out of range are skipped", "20 2 -1 3 7 4 99999 1", {{7, 4}}},
        {"an odd number leaves the last pair out", "8 3 9", {{8, 3}}},
        {"no numbers", "", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Record 1 is shared by all rows, so its requests are zeroed first, or an earlier row's
        // values would show up as this row's.
        memset(player_get(1)->joint_request, 0, sizeof player_get(1)->joint_request);
        Player before;
        memcpy(&before, player_get(1), sizeof before);
        EXPECT_EQ(player_parse_joints(1, r.text.c_str()), 0);
        const int32_t* req = player_get(1)->joint_request;
        // Nothing but the requests changes, whatever joint numbers the line holds.
        Player after;
        memcpy(&after, player_get(1), sizeof after);
        // Restoring the request array in the copy makes the memcmp compare every other byte of the
        // record, proving nothing else was written.
        memcpy(after.joint_request, before.joint_request, sizeof after.joint_request);
        EXPECT_EQ(memcmp(&after, &before, sizeof before), 0);
        // Every joint reading 1 shows that the 21st pair, "5 3", was never applied.
        if (r.text == over) {
            for (int j = 0; j < NUM_JOINTS; j++)
                EXPECT_EQ(req[j], 1) << "joint " << j;
            continue;
        }
        for (int j = 0; j < NUM_JOINTS; j++) {
            int want = 0;
            for (auto& e : r.expect) {
                if (e.first == j)
                    want = e.second;
            }
            EXPECT_EQ(req[j], want) << "joint " << j;
        }
    }
}

TEST_F(MultiplayerTest, MoveLinesForNoFighterChangeNothing)
{
    // Each of these fighter indexes is refused with 1 by all four parsers, including 2, 3 and 4.
    const int players[] = {-1, 2, 3, 4, -100};
    for (int p : players) {
        SCOPED_TRACE(p);
        EXPECT_EQ(player_parse_joints(p, "1 1 2 2"), 1);
        EXPECT_EQ(player_parse_grip(p, "1 1"), 1);
        EXPECT_EQ(batch_parse_grip(p, 0, "1 1"), 1);
        EXPECT_EQ(batch_parse_joints(p, 0, "1 1"), 1);
    }
    for (int i = 0; i < MAX_PLAYERS; i++) {
        const Player* pl = player_get(i);
        EXPECT_EQ(pl->grip_request_l, 0);
        for (int j = 0; j < NUM_JOINTS; j++)
            EXPECT_EQ(pl->joint_request[j], 0);
    }
    const BatchSlot* b = batch_slot_get(0);
    // ORing the fields is a compact check that each of these slot-0 entries is still zero. Only
    // these four fields are looked at.
    EXPECT_EQ(b->grip_l[0] | b->grip_l[1] | b->joints[0][1] | b->joints[1][1], 0);
}

// Both hands start at 9 in every row, so any value that stays 9 shows the parser left that hand
// alone.
TEST_F(MultiplayerTest, GripLineFillsWhatItCarries)
{
    struct Row {
        const char* text;
        int l, r;
    } rows[] = {
        {"1 2", 1, 2},  {"2", 2, 9},                       // the right hand keeps its request
        {"", 9, 9},     {"x 1", 9, 9}, {"0x1 010", 1, 8},  // "%i" reads hex and octal
        {"2\t1", 2, 1},                                    // any white space separates the two
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        player_get(0)->grip_request_l = 9;
        player_get(0)->grip_request_r = 9;
        // The result is 0 even when nothing parses: "" and "x 1" leave both hands at 9, since
        // scanning stops at the first word that is not a number.
        EXPECT_EQ(player_parse_grip(0, r.text), 0);
        EXPECT_EQ(player_get(0)->grip_request_l, r.l);
        EXPECT_EQ(player_get(0)->grip_request_r, r.r);
    }
}

TEST_F(MultiplayerTest, BatchLinesGoToTheNamedSlot)
{
    struct Row {
        int player;
        int slot;
        int result;
    } rows[] = {
        {0, 3, 0}, {1, 0, 0}, {1, MAX_BATCH_SLOTS - 1, 0}, {0, -1, 1}, {0, MAX_BATCH_SLOTS, 1}, {1, 1 << 30, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "player " << r.player << " slot " << r.slot);
        clear_batch_store();
        // Of the pairs "4 1", "20 2" and "-1 2", only joint 4 is in range. A refused slot makes
        // both calls return 1.
        EXPECT_EQ(batch_parse_joints(r.player, r.slot, "4 1 20 2 -1 2"), r.result);
        EXPECT_EQ(batch_parse_grip(r.player, r.slot, "2 1"), r.result);
        // Exactly three values land, in the named slot and fighter; nothing else moves.
        BatchSlot want;
        for (int s = 0; s < MAX_BATCH_SLOTS; s++) {
            SCOPED_TRACE(s);
            // Each slot is compared byte for byte with a zero image, so only the named slot may
            // differ, and only in the three written fields.
            memset(&want, 0, sizeof want);
            if (r.result == 0 && s == r.slot) {
                want.joints[r.player][4] = 1;
                want.grip_l[r.player] = 2;
                want.grip_r[r.player] = 1;
            }
            ASSERT_EQ(memcmp(batch_slot_get(s), &want, sizeof want), 0);
        }
    }
}

// The lower-case form drops a leading [..], (..) or {..} tag with content; the empty "[]" tag
// stays. Names are stored cut to 31 characters.
TEST_F(MultiplayerTest, PlayerNameAndItsLowerCaseForm)
{
    const std::string long_name(40, 'Q');
    struct Row {
        const char* name;
        int result;
        const char* stored;
        const char* lower;
        int again;  // the same name a second time
    } rows[] = {
        {"[ABC]Fighter", 0, "[ABC]Fighter", "fighter", 1},
        {"(Tag)MiXed", 0, "(Tag)MiXed", "mixed", 1},
        {"{x}Y", 0, "{x}Y", "y", 1},
        {"NoTag", 0, "NoTag", "notag", 1},
        {"[]Empty", 0, "[]Empty", "[]empty", 1},
        // Only the stored 31 characters equal the name: it is not the stored one.
        {long_name.c_str(), 0, "QQQQQQQQQQQQQQQQQQQQQQQQQQQQQQQ", "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        reset_globals();
        EXPECT_EQ(player_set_name(1, r.name), r.result);
        EXPECT_STREQ(player_get(1)->name, r.stored);
        EXPECT_STREQ(player_get(1)->name_lower, r.lower);
        // The stored name again is unchanged and leaves the lower-case form alone.
        strcpy(player_get(1)->name_lower, "marker");
        // The 40-character name never equals its stored 31 characters, so setting it again counts
        // as a change: it returns 0 and recomputes the lower-case form.
        EXPECT_EQ(player_set_name(1, r.name), r.again);
        EXPECT_EQ(player_rename(1, r.name), r.again);
        EXPECT_STREQ(player_get(1)->name, r.stored);
        EXPECT_STREQ(player_get(1)->name_lower, r.again ? "marker" : r.lower);
    }
    // An index outside the records, or a null name, is refused with 1.
    EXPECT_EQ(player_set_name(MAX_PLAYERS, "x"), 1);
    EXPECT_EQ(player_set_name(-1, "x"), 1);
    EXPECT_EQ(player_set_name(0, nullptr), 1);
}

// Records 1 up to num_players get default_player_name, and the same string becomes their
// lower-case form. Record 0 keeps its name, and record 2, past the fighters, stays empty after the
// reset.
TEST_F(MultiplayerTest, DefaultNamesSpareFighterZero)
{
    player_set_name(0, "[K]Own");
    player_set_name(1, "Someone");
    get_game_state()->num_players = 2;
    set_default_player_names();
    EXPECT_STREQ(player_get(0)->name, "[K]Own");
    EXPECT_STREQ(player_get(1)->name, default_player_name(1));
    EXPECT_STREQ(player_get(1)->name_lower, default_player_name(1));
    EXPECT_STREQ(player_get(2)->name, "");
}

// own_player_index returns the first of the first num_players bouts whose client_id is the own id,
// or -1. own_bout_index searches all bouts, so id 12 is found at bout 2 though it is no fighter.
TEST_F(MultiplayerTest, OwnPlayerIsSearchedAmongTheFightersBouts)
{
    struct Row {
        const char* name;
        int ids[4];
        int own;
        int num_players;
        int expect;
        int bout;  // own_bout_index
    } rows[] = {
        {"own bout first", {10, 11, 12, 13}, 10, 2, 0, 0},
        {"own bout second", {10, 11, 12, 13}, 11, 2, 1, 1},
        {"own bout past the fighters", {10, 11, 12, 13}, 12, 2, -1, 2},
        {"not in the room", {10, 11, 12, 13}, 99, 2, -1, -1},
        {"no fighters", {10, 11, 12, 13}, 10, 0, -1, 0},
        {"first match wins", {5, 5, 0, 0}, 5, 2, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        reset_globals();
        for (int i = 0; i < 4; i++)
            set_bout(i, r.ids[i], "n");
        set_own_client_id(r.own);
        get_game_state()->num_players = r.num_players;
        EXPECT_EQ(get_own_client_id(), r.own);
        EXPECT_EQ(own_player_index(), r.expect);
        // The spectator flag is 1 exactly when no fighter's bout matches.
        EXPECT_EQ(own_is_spectator(), r.expect == -1 ? 1 : 0);
        EXPECT_EQ(own_bout_index(), r.bout);
        // Selecting returns the same index and also stores it in the client state's own_player.
        EXPECT_EQ(own_player_select(), r.expect);
        EXPECT_EQ(get_client_state()->own_player, r.expect);
    }
    own_player_clear();
    EXPECT_EQ(get_client_state()->own_player, -1);
    // An index outside the bout array is never reported as own.
    EXPECT_EQ(bout_is_own(MAX_BOUTS), 0);
    EXPECT_EQ(bout_is_own(-1), 0);
}

// Complete once num_bouts reaches num_players: 2 of 2 and 5 of 2 both give 1, while 1 of 2 gives
// 0.
TEST_F(MultiplayerTest, BoutsCompleteWhenEveryFighterHasOne)
{
    struct Row {
        int bouts, players, expect;
    } rows[] = {{0, 2, 0}, {1, 2, 0}, {2, 2, 1}, {5, 2, 1}};
    for (const Row& r : rows) {
        get_client_state()->num_bouts = r.bouts;
        get_game_state()->num_players = r.players;
        EXPECT_EQ(bouts_complete(), r.expect) << r.bouts << " bouts";
    }
}

// The count is capped at 2 fighters, and a negative count also yields 2. num_teams is copied as
// given, and only the first count team entries are copied, so the "one player" row keeps -5 in
// teams[1].
TEST_F(MultiplayerTest, TeamsLineIntoTheRules)
{
    struct Row {
        const char* name;
        TeamsList list;
        int players, teams;
        int32_t team[2];
        const char* line;
    } rows[] = {
        {"two fighters, two teams", {2, 2, {1, 0}}, 2, 2, {1, 0}, "TEAMS 2;1 0\n"},
        {"one player", {1, 1, {3, 77}}, 1, 1, {3, -5}, "TEAMS 1;3\n"},
        {"more players than fighters", {6, 3, {0, 2}}, 2, 3, {0, 2}, "TEAMS 2;0 2\n"},
        {"a negative count", {-4, 0, {8, 8}}, 2, 0, {-5, -5}, "TEAMS 2;-5 -5\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MatchRules rules;
        memset(&rules, 0, sizeof rules);
        // Presetting -5 shows which team entries set_teams left untouched.
        rules.teams[0] = rules.teams[1] = -5;
        EXPECT_EQ(set_teams(&r.list, &rules), 0);
        EXPECT_EQ(rules.num_players, r.players);
        EXPECT_EQ(rules.num_teams, r.teams);
        EXPECT_EQ(rules.teams[0], r.team[0]);
        EXPECT_EQ(rules.teams[1], r.team[1]);
        char buf[64];
        // The formatter writes "TEAMS n;", one team per fighter and a newline, and returns the
        // length written.
        EXPECT_EQ(format_teams_line(buf, sizeof buf, &rules), (int)strlen(r.line));
        EXPECT_STREQ(buf, r.line);
    }
    // A null list is refused with 2.
    EXPECT_EQ(set_teams(nullptr, get_match_rules()), 2);
}

TEST_F(MultiplayerTest, TeamsLineIsCutToItsBuffer)
{
    MatchRules rules;
    memset(&rules, 0, sizeof rules);
    rules.num_players = 2;
    rules.teams[0] = 123456;
    rules.teams[1] = 7;
    char buf[8];
    // Filling with 'z' proves the cut text is still NUL-terminated.
    memset(buf, 'z', sizeof buf);
    // With 8 bytes, only 7 characters fit, and the return value is the cut length, not the full
    // line's length.
    EXPECT_EQ(format_teams_line(buf, sizeof buf, &rules), 7);
    EXPECT_STREQ(buf, "TEAMS 2");
    EXPECT_EQ(format_teams_line(buf, 0, &rules), -1);
}

// Only two or more teams cause assignment, and then the fighters get 0 and 1. Fewer teams leave
// the preset 9s.
TEST_F(MultiplayerTest, RoundRobinTeamsOnlyWithSeveralTeams)
{
    struct Row {
        int num_teams;
        int32_t expect[2];
    } rows[] = {{2, {0, 1}}, {3, {0, 1}}, {1, {9, 9}}, {0, {9, 9}}, {-2, {9, 9}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.num_teams);
        MatchRules rules;
        memset(&rules, 0, sizeof rules);
        rules.num_players = 2;
        rules.num_teams = r.num_teams;
        rules.teams[0] = rules.teams[1] = 9;
        assign_teams_round_robin(&rules);
        EXPECT_EQ(rules.teams[0], r.expect[0]);
        EXPECT_EQ(rules.teams[1], r.expect[1]);
    }
}

TEST_F(MultiplayerTest, EmoteOfAFighter)
{
    player_get(1)->color_id = 5;
    get_client_state()->frame_tick = 1000;
    get_game_state()->match_frame = 44;
    const std::string text(50, 'e');
    // The duration is given in seconds: 10 gives duration_ms 10000 and end_tick 1000+10000 =
    // 11000. The text is cut to 31 characters, the color comes from color_id and the frame from
    // match_frame.
    EXPECT_EQ(player_set_emote(1, text.c_str(), 10), 0);
    const Emote& e = player_get(1)->emote;
    EXPECT_EQ(std::string(e.text), std::string(31, 'e'));
    EXPECT_EQ(e.pending, 1);
    EXPECT_EQ(e.duration_ms, 10000);
    EXPECT_EQ(e.end_tick, 11000);
    EXPECT_EQ(e.color, 5);
    EXPECT_EQ(e.frame, 44);

    // A duration too long for the millisecond tick saturates instead of wrapping.
    get_client_state()->frame_tick = 2000000000;
    EXPECT_EQ(player_set_emote(0, "hi", 3000000), 0);
    EXPECT_GT(player_get(0)->emote.duration_ms, 0);
    EXPECT_GE(player_get(0)->emote.end_tick, 2000000000);

    // Out-of-range fighters are refused. Clearing empties the text and drops pending, and
    // clear_all_emotes reaches fighter 0 too.
    EXPECT_EQ(player_set_emote(MAX_PLAYERS, "x", 1), 1);
    EXPECT_EQ(player_clear_emote(1), 0);
    EXPECT_STREQ(player_get(1)->emote.text, "");
    EXPECT_EQ(player_get(1)->emote.pending, 0);
    clear_all_emotes();
    EXPECT_STREQ(player_get(0)->emote.text, "");
}

// The text is trimmed of surrounding blanks, tabs and line ends, then cut to 31 characters. Frames
// must lie in 0..MAX_RECORDED_FRAMES-1 and fighters in 0..1.
TEST_F(MultiplayerTest, EmoteIntoARecordedFrame)
{
    struct Row {
        int frame, player;
        const char* text;
        int result;
        const char* stored;
    } rows[] = {
        {0, 0, "  hello there \r\n", 0, "hello there"},
        {MAX_RECORDED_FRAMES - 1, 1, "\tx", 0, "x"},
        {12, 1, "0123456789012345678901234567890123456789", 0, "0123456789012345678901234567890"},
        {-1, 0, "x", 1, nullptr},
        {MAX_RECORDED_FRAMES, 0, "x", 1, nullptr},
        {3, 2, "x", 1, nullptr},
        {3, -1, "x", 1, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.frame << "/" << r.player);
        // Each row clears the frames, so the other fighter's changes entry is known to be
        // untouched by this call.
        clear_recorded_frames();
        EXPECT_EQ(frame_set_emote(r.frame, r.player, r.text), r.result);
        if (r.result != 0)
            continue;
        const RecordedFrame* rf = recorded_frame_get(r.frame);
        EXPECT_STREQ(rf->emote[r.player], r.stored);
        EXPECT_EQ(rf->changes[r.player], 1);
        EXPECT_EQ(rf->flags[r.player] & FRAME_FLAG_EMOTE, FRAME_FLAG_EMOTE);
        EXPECT_EQ(rf->changes[1 - r.player], 0);
    }
}

// The first number is the body, 0..20, followed by four quaternion or three velocity values. A bad
// body or fighter returns 1, and too few numbers, or none at all, return 2.
TEST_F(MultiplayerTest, ReceivedBodyValues)
{
    struct Row {
        const char* name;
        int kind;  // 0 quaternion, 1 linear, 2 angular velocity
        int player;
        const char* text;
        int result;
    } rows[] = {
        {"quaternion", 0, 0, "3 1 0.5 -0.25 2e-3", 0},
        {"linear velocity", 1, 1, "20 1 2 3", 0},
        {"angular velocity", 2, 0, "0 -1 -2 -3", 0},
        {"body past the last", 0, 0, "21 1 0 0 0", 1},
        {"negative body", 1, 0, "-1 1 0 0", 1},
        {"too few values", 0, 0, "3 1 0 0", 2},
        {"no body", 2, 0, "", 2},
        {"no such fighter", 1, 2, "3 1 2 3", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        reset_globals();
        // The kind column picks which reader runs, so one table covers all three.
        int result = r.kind == 0   ? player_read_quat(r.player, r.text)
                     : r.kind == 1 ? player_read_linvel(r.player, r.text)
                                   : player_read_angvel(r.player, r.text);
        EXPECT_EQ(result, r.result);
        int flag = r.kind == 0 ? RECV_QAT : r.kind == 1 ? RECV_LINVEL : RECV_ANGVEL;
        for (int i = 0; i < MAX_PLAYERS; i++) {
            // On success, only the named fighter gains only that kind's flag. Any failure leaves
            // every record's flags at zero.
            EXPECT_EQ(player_get(i)->received_flags, (result == 0 && i == r.player) ? flag : 0);
        }
    }
    // Taken before the reset: reset_globals clears the record in place, so this reference still
    // sees the later reads.
    const ReceivedState& q = player_get(0)->received_state;
    reset_globals();
    ASSERT_EQ(player_read_quat(0, "3 1 0.5 -0.25 2e-3"), 0);
    EXPECT_DOUBLE_EQ(q.quat[3][1], 0.5);
    // Values are read as floating point with exponents, so 2e-3 arrives as 0.002.
    EXPECT_DOUBLE_EQ(q.quat[3][3], 0.002);
    ASSERT_EQ(player_read_angvel(0, "20 -1 -2 -3"), 0);
    EXPECT_DOUBLE_EQ(q.angvel[20][2], -3.0);
    // The angular read leaves the linear velocities of the same body untouched.
    EXPECT_DOUBLE_EQ(q.linvel[20][2], 0.0);
}

TEST_F(MultiplayerTest, KeyValuesOfAText)
{
    struct Row {
        const char* text;
        const char* key;
        int result;
        const char* value;
        int as_int;
        float as_float;
    } rows[] = {
        {"<a href=x.png size=12 scale=0.5>", "size=", 0, "12", 12, 12.0f},
        {"<a scale=0.5>", "scale=", 0, "0.5", 0, 0.5f},
        {"path=dir/file", "path=", 0, "dir", 0, 0.0f},
        {"n=-7", "n=", 0, "-7", -7, -7.0f},
        {"n=", "n=", 0, "", 0, 0.0f},
        {"nothing here", "n=", 1, "", 0, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Starting with "junk" shows that the value buffer is emptied even when the key is absent.
        char out[16] = "junk";
        // The value stops at a blank, '>' or '/' in these rows, and the int form reads only a
        // leading integer, so "0.5" gives 0.
        EXPECT_EQ(text_key_value(r.text, r.key, out, sizeof out), r.result);
        EXPECT_STREQ(out, r.value);
        EXPECT_EQ(text_key_int(r.text, r.key), r.as_int);
        EXPECT_FLOAT_EQ(text_key_float(r.text, r.key), r.as_float);
    }
    char small[4];
    // An over-long value is cut to the buffer, 3 characters and a NUL, and still returns 0. An
    // empty key returns 2.
    EXPECT_EQ(text_key_value("k=abcdefgh", "k=", small, sizeof small), 0);
    EXPECT_STREQ(small, "abc");
    EXPECT_EQ(text_key_value("k=1", "", small, sizeof small), 2);
}

TEST_F(MultiplayerTest, ReplayHeaderTextsAreBounded)
{
    const std::string name(300, 'n');
    set_fight_name(name.c_str());
    set_replay_author("author");
    // A 300-character fight name is stored cut to 255. A null author is ignored and keeps the
    // previous one.
    EXPECT_EQ(strlen(get_client_state()->fight_name), 255u);
    EXPECT_STREQ(get_client_state()->replay_author, "author");
    set_replay_author(nullptr);
    EXPECT_STREQ(get_client_state()->replay_author, "author");
}

// Accepts only a defined, non-static object. Object 20 is defined and moving yet refused, object 2
// is undefined, and indexes outside the table are refused.
TEST_F(MultiplayerTest, ReceivedObjectStateOnlyForMovingObjects)
{
    WorldDef* def = get_world_def();
    memset(def, 0, sizeof *def);
    def->objects[0].defined = 1;
    def->objects[1].defined = 1;
    def->objects[1].flag = OBJ_FLAG_STATIC;
    def->objects[20].defined = 1;
    const double pos[3] = {1, 2, 3}, quat[4] = {1, 0, 0, 0}, av[3] = {4, 5, 6}, lv[3] = {7, 8, 9};
    struct Row {
        int obj, result;
    } rows[] = {{0, 0}, {1, 1}, {2, 1}, {20, 1}, {-1, 1}, {MAX_ENV_OBJS, 1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.obj);
        def->objects_moved = 0;
        EXPECT_EQ(env_obj_set_received(r.obj, pos, quat, av, lv), r.result);
        // A successful set raises objects_moved, which each row resets first.
        EXPECT_EQ(def->objects_moved, r.result == 0 ? 1 : 0);
    }
    EXPECT_DOUBLE_EQ(def->objects[0].state_angvel[2], 6.0);
    EXPECT_DOUBLE_EQ(def->objects[0].state_linvel[0], 7.0);
    // The refused object 20 kept a zero position.
    EXPECT_DOUBLE_EQ(def->objects[20].state_pos[0], 0.0);
    // The world definition is global, so it is zeroed here to keep these objects out of later
    // tests.
    memset(def, 0, sizeof *def);
}

// A built world: both fighters on the built-in tables, one moving object
// among the first 16 rows, one static object and one moving object past them.
class StateLineTest : public vk_test_support::ClassicWorldTest {
protected:
    // The fixture is set up first, then the globals are reset, and only then is the world built,
    // so the built records are not wiped.
    void SetUp() override
    {
        ClassicWorldTest::SetUp();
        reset_globals();
        // Object 2 is moving at x=1, object 4 is static at x=5, and object FRAME_ENV_OBJS+1 is
        // moving at x=9.
        add_object(2, 0, 1.0);
        add_object(4, OBJ_FLAG_STATIC, 5.0);
        add_object(FRAME_ENV_OBJS + 1, 0, 9.0);
        set_world_version(11);
        // A failed build aborts SetUp, and gtest then skips the test body.
        ASSERT_EQ(build_world(&def), 0);
    }
    void TearDown() override
    {
        ClassicWorldTest::TearDown();
        reset_globals();
    }
    // Adds a 0.5-sided box of mass 1 at (x, 2, 3).
    void add_object(int i, int flag, double x)
    {
        EnvObjDef* d = &def.objects[i];
        d->defined = 1;
        d->flag = flag;
        d->shape = SHAPE_BOX;
        d->sides[0] = d->sides[1] = d->sides[2] = 0.5;
        d->mass = 1.0;
        d->pos[0] = x;
        d->pos[1] = 2.0;
        d->pos[2] = 3.0;
    }
};

// Reads the numbers after the "KEYWORD N;" head of a text line.
std::vector<double> line_numbers(const char* line, const char* head)
{
    // The head must match the first two words joined by a single blank. On a mismatch the test is
    // failed and an empty vector returned, so the callers' size asserts stop the test.
    std::vector<std::string> w = words(line);
    std::vector<double> out;
    if (w.size() < 2 || w[0] + " " + w[1] != head) {
        ADD_FAILURE() << "line starts with neither word of " << head << ": " << line;
        return out;
    }
    for (size_t i = 2; i < w.size(); i++)
        out.push_back(strtod(w[i].c_str(), nullptr));
    return out;
}

// Reads a little-endian word of a block.
int32_t word_at(const char* at)
{
    // Builds the value from the lowest byte up. The unsigned char cast stops a byte above 127 from
    // sign-extending into the higher bytes.
    uint32_t u = 0;
    for (int k = 0; k < 4; k++)
        u |= static_cast<uint32_t>(static_cast<unsigned char>(at[k])) << (8 * k);
    return static_cast<int32_t>(u);
}

TEST_F(StateLineTest, TextLinesHoldTheFighterState)
{
    Player* p = player_get(1);
    // Known values on fighter 1's bodies, hinges, breaks and requests give each line something
    // distinctive to find.
    dBodySetLinearVel(p->bodies[7], 1.25, -2.5, 0.125);
    dBodySetAngularVel(p->bodies[20], -3, 4, 5);
    dJointSetHingeParam(p->hinges[2], dParamVel, 1.5);
    dJointSetHingeParam(p->hinges[19], dParamFMax, 7.25);
    p->joint_records[3].state = BREAK_DISMEMBERED;
    p->joint_records[7].state = BREAK_FRACTURED;
    p->joint_records[9].state = BREAK_FRACTURED;
    p->joint_request[4] = MOTOR_FWD;
    p->joint_request[19] = MOTOR_HOLD;
    p->grip_request_l = 1;
    p->grip_request_r = 2;

    char lines[STATE_LINES][STATE_LINE_SIZE];
    // Filling with 'z' makes any line without a terminator fail the string checks.
    memset(lines, 'z', sizeof lines);
    ASSERT_EQ(format_state_lines(1, lines), 0);

    struct Group {
        int line;
        const char* head;
        int width;
        const dReal* (*get)(dBodyID);
    } groups[] = {
        {STATE_POS, "POS 1;", 3, dBodyGetPosition},
        {STATE_QAT, "QAT 1;", 4, dBodyGetQuaternion},
        {STATE_LINVEL, "LINVEL 1;", 3, dBodyGetLinearVel},
        {STATE_ANGVEL, "ANGVEL 1;", 3, dBodyGetAngularVel},
    };
    for (const Group& g : groups) {
        SCOPED_TRACE(g.head);
        std::vector<double> v = line_numbers(lines[g.line], g.head);
        // Each text line holds NUM_BODIES times width numbers, body after body.
        ASSERT_EQ(v.size(), static_cast<size_t>(NUM_BODIES * g.width));
        for (int b = 0; b < NUM_BODIES; b++) {
            const dReal* want = g.get(p->bodies[b]);
            for (int k = 0; k < g.width; k++)
                EXPECT_NEAR(v[b * g.width + k], want[k], 1e-8) << "body " << b;
        }
    }
    // Body 7's y velocity sits at index 7*3+1 = 22.
    EXPECT_DOUBLE_EQ(line_numbers(lines[STATE_LINVEL], "LINVEL 1;")[7 * 3 + 1], -2.5);

    std::vector<double> vel = line_numbers(lines[STATE_HINGEVEL], "HINGEVEL 1;");
    std::vector<double> fmax = line_numbers(lines[STATE_HINGEFMAX], "HINGEFMAX 1;");
    ASSERT_EQ(vel.size(), static_cast<size_t>(NUM_JOINTS));
    ASSERT_EQ(fmax.size(), static_cast<size_t>(NUM_JOINTS));
    EXPECT_DOUBLE_EQ(vel[2], 1.5);
    EXPECT_DOUBLE_EQ(fmax[19], 7.25);
    // The hinge velocity is printed with four decimals, as " 1.5000".
    EXPECT_NE(strstr(lines[STATE_HINGEVEL], " 1.5000"), nullptr);

    // Dismembered and fractured joints are listed in ascending order, and requests as joint/value
    // pairs. The GRIP line has no blank after ';' and ends with a newline.
    EXPECT_STREQ(lines[STATE_CRUSH], "CRUSH 1; 3");
    EXPECT_STREQ(lines[STATE_FRACT], "FRACT 1; 7 9");
    EXPECT_STREQ(lines[STATE_JOINT], "JOINT 1; 4 1 19 3");
    EXPECT_STREQ(lines[STATE_GRIP], "GRIP 1;1 2\n");
}

TEST_F(StateLineTest, OnlyBuiltRecordsHaveStateLines)
{
    char lines[STATE_LINES][STATE_LINE_SIZE];
    int lengths[STATE_LINES];
    const int bad[] = {-1, MAX_PLAYERS, 1000};
    for (int player : bad) {
        SCOPED_TRACE(player);
        // Fighters outside the records are refused by both formatters.
        EXPECT_EQ(format_state_lines(player, lines), 1);
        EXPECT_EQ(format_state_lines_binary(player, lines, lengths), 1);
    }
    // Once the world is gone, even fighter 0 has no state lines.
    destroy_world();
    EXPECT_EQ(format_state_lines(0, lines), 1);
}

TEST_F(StateLineTest, BinaryBlocksCarryMicroUnits)
{
    Player* p = player_get(0);
    dBodySetLinearVel(p->bodies[20], 0.000001, -1234.5678915, 3);
    p->joint_records[11].state = BREAK_DISMEMBERED;
    p->grip_request_r = 1;

    char lines[STATE_LINES][STATE_LINE_SIZE];
    int lengths[STATE_LINES];
    // Each binary line is a header, its NUL, then little-endian 32-bit words. The first word
    // counts all words including itself.
    ASSERT_EQ(format_state_lines_binary(0, lines, lengths), 0);

    struct Block {
        int line;
        const char* head;
        int width;
        const dReal* (*get)(dBodyID);
    } blocks[] = {
        {STATE_BIN_POS, "P_POS 0;", 3, dBodyGetPosition},
        {STATE_BIN_LINVEL, "P_LINVEL 0;", 3, dBodyGetLinearVel},
        {STATE_BIN_ANGVEL, "P_ANGVEL 0;", 3, dBodyGetAngularVel},
        {STATE_BIN_QAT, "P_QAT 0;", 4, dBodyGetQuaternion},
    };
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.head);
        const char* line = lines[b.line];
        ASSERT_STREQ(line, b.head);  // the header ends at its NUL
        const char* block = line + strlen(b.head) + 1;
        int32_t count = word_at(block);
        ASSERT_EQ(count, 1 + NUM_BODIES * b.width);
        // For example, a position block holds 1+NUM_BODIES*3 words, and its length is the header
        // plus the NUL plus 4 bytes per word.
        EXPECT_EQ(lengths[b.line], static_cast<int>(strlen(b.head)) + 1 + 4 * count);
        for (int body = 0; body < NUM_BODIES; body++) {
            const dReal* want = b.get(p->bodies[body]);
            for (int k = 0; k < b.width; k++) {
                int32_t w = word_at(block + 4 * (1 + body * b.width + k));
                EXPECT_EQ(w, to_fixed_micro(want[k])) << "body " << body << " value " << k;
            }
        }
    }
    const char* lin = lines[STATE_BIN_LINVEL] + strlen("P_LINVEL 0;") + 1;
    // In micro units, 0.000001 becomes 1 and -1234.5678915 becomes -1234567891.
    EXPECT_EQ(word_at(lin + 4 * (1 + 20 * 3 + 0)), 1);
    EXPECT_EQ(word_at(lin + 4 * (1 + 20 * 3 + 1)), -1234567891);

    // CRUSH and GRIP stay plain text in the binary set, and a fighter with no joint requests gives
    // just "JOINT 0;".
    EXPECT_STREQ(lines[STATE_BIN_CRUSH], "CRUSH 0; 11");
    EXPECT_EQ(lengths[STATE_BIN_CRUSH], static_cast<int>(strlen("CRUSH 0; 11")));
    EXPECT_STREQ(lines[STATE_BIN_GRIP], "GRIP 0;0 1\n");
    EXPECT_EQ(strncmp(lines[STATE_BIN_HINGEFMAX], "HINGEFMAX 0;", 12), 0);
    EXPECT_EQ(strncmp(lines[STATE_BIN_HINGEVEL], "HINGEVEL 0;", 11), 0);
    EXPECT_STREQ(lines[STATE_BIN_JOINT], "JOINT 0;");
}

TEST_F(StateLineTest, EnvironmentLinesCarryTheMovingObjectsOnly)
{
    // Object 2 is the moving object inside the frame rows; only its state is expected in the line.
    EnvObj* o = env_obj_get(2);
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->body, nullptr);
    dBodySetPosition(o->body, 1, 2, 3);
    const dReal identity[4] = {1, 0, 0, 0};
    dBodySetQuaternion(o->body, identity);
    dBodySetLinearVel(o->body, 1, 2, 3);
    dBodySetAngularVel(o->body, -4, -5, -6);

    char text[STATE_LINE_SIZE];
    int len = format_env_line(text, sizeof text);
    EXPECT_EQ(len, static_cast<int>(strlen(text)));
    std::vector<double> v = line_numbers(text, "ENV 0;");
    // 13 numbers means a single object: position 3, quaternion 4, linear velocity 3 and angular
    // velocity 3. The static object and the one past the frame rows are left out.
    ASSERT_EQ(v.size(), 13u);
    const double want_text[13] = {1, 2, 3, 1, 0, 0, 0, 1, 2, 3, -4, -5, -6};
    for (int k = 0; k < 13; k++)
        EXPECT_NEAR(v[k], want_text[k], 1e-8) << "value " << k;

    char bin[STATE_LINE_SIZE];
    int n = format_env_line_binary(bin, sizeof bin);
    ASSERT_STREQ(bin, "P_ENV 0;");
    const char* block = bin + strlen("P_ENV 0;") + 1;
    // 14 is the count word itself plus the 13 values.
    ASSERT_EQ(word_at(block), 14);
    EXPECT_EQ(n, static_cast<int>(strlen("P_ENV 0;")) + 1 + 4 * 14);
    // The block keeps the P_ENV reader's order: angular velocity before linear.
    const double want_bin[13] = {1, 2, 3, 1, 0, 0, 0, -4, -5, -6, 1, 2, 3};
    for (int k = 0; k < 13; k++)
        EXPECT_EQ(word_at(block + 4 * (1 + k)), to_fixed_micro(want_bin[k])) << k;

    // Too small a buffer: the text is cut, the block refused.
    char small[20];
    // The 20-byte buffer holds 19 characters and a NUL. The cut text returns 19, the block returns
    // -1, and a null buffer returns -1 as well.
    EXPECT_EQ(format_env_line(small, sizeof small), 19);
    EXPECT_EQ(format_env_line_binary(small, sizeof small), -1);
    EXPECT_EQ(format_env_line(nullptr, 10), -1);
}

}  // namespace

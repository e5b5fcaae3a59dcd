/*
 * Tests the match-rule layer: the rule table and name lookup, setting rules by name with clamping,
 * locks and refusal, the single and multiplayer defaults, and the NEWGAME, NEWRULES and ENGAGE
 * line formats that carry rules. Most tests work on a local MatchRules. The fixture clears the
 * global state that setters and parsers read and write: both lock sets, the client's game type and
 * replay mode, the first-turn frame count and five global rule records. A derived fixture runs in
 * a scratch working directory holding data/mod, because the mod rule checks for files there. Two
 * helpers cut formatted lines into their rule text and leading fields, so round trips can be
 * compared as strings.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"

namespace {

// Returns a record with every byte zero, padding included, so the memcmp checks over whole records
// are stable and no field carries over from an earlier test.
MatchRules zeroed()
{
    MatchRules r;
    memset(&r, 0, sizeof r);
    return r;
}

// Starts from zero because the multiplayer defaults keep some fields already set (see
// DefaultsOfBothGameKinds), so stray values would otherwise leak into the result.
MatchRules defaults(int multiplayer)
{
    MatchRules r = zeroed();
    fill_default_rules(multiplayer, &r);
    return r;
}

// The rule part of a formatted line: the text after the semicolon, without the line feed.
std::string rule_part(const char* line)
{
    std::string s(line);
    size_t semi = s.find(';');
    // With no semicolon, find returns npos and npos + 1 wraps to 0, so the whole string comes
    // back.
    std::string part = s.substr(semi + 1);
    // Only one trailing line feed is dropped, e.g. "NEWGAME 0;500 10 ... 8\n" gives "500 10 ...
    // 8".
    if (!part.empty() && part.back() == '\n')
        part.pop_back();
    return part;
}

// The first n blank-separated fields of a rule part.
std::string first_fields(const std::string& part, int n)
{
    // Extraction splits on any whitespace. Asking for more fields than exist returns them all, and
    // n = 0 returns "", e.g. first_fields("500 10 15", 2) is "500 10".
    std::istringstream in(part);
    std::string word, out;
    for (int i = 0; i < n && in >> word; i++)
        out += (i ? " " : "") + word;
    return out;
}

class RulesTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    // Runs in both SetUp and TearDown, so a test that fails midway leaves nothing behind.
    // game_type picks the defaults parse_newgame falls back on, and replay_mode decides whether it
    // marks replay locks.
    static void reset()
    {
        rule_locks_remembered_clear();
        rule_locks_replay_clear();
        get_client_state()->game_type = 0;
        get_client_state()->replay_mode = 0;
        get_game_state()->first_turn_frames = 0;
        MatchRules* records[] = {get_match_rules(), get_local_rules(), get_start_rules(), get_mod_rules(),
                                 get_mp_rules()};
        for (MatchRules* r : records)
            memset(r, 0, sizeof *r);
    }
};

// The table holds the game rules, an end row with no name and id -1, the server rules, and a final
// end row. Each id appears exactly once, but row and id differ, so callers must not use one for
// the other.
TEST_F(RulesTest, TableHasGameRulesThenServerRules)
{
    int ids_seen[NUM_RULE_IDS] = {};
    int end_rows = 0;
    for (int row = 0; row < NUM_RULE_ROWS; row++) {
        const RuleDef* d = rule_def_get(row);
        ASSERT_NE(d, nullptr);
        // Every row, the end rows included, is expected to carry one == 1.
        EXPECT_EQ(d->one, 1);
        if (!d->name) {
            EXPECT_EQ(d->id, -1);
            // end_rows tells which end row this is: the first must sit at NUM_GAME_RULES, the
            // second at the last row.
            EXPECT_EQ(row, end_rows == 0 ? NUM_GAME_RULES : NUM_RULE_ROWS - 1);
            end_rows++;
            continue;
        }
        ASSERT_GE(d->id, 0);
        ASSERT_LT(d->id, NUM_RULE_IDS);
        ids_seen[d->id]++;
    }
    EXPECT_EQ(end_rows, 2);
    for (int id = 0; id < NUM_RULE_IDS; id++)
        EXPECT_EQ(ids_seen[id], 1) << "id " << id;
    // Rows outside the table give null instead of reading past it.
    EXPECT_EQ(rule_def_get(-1), nullptr);
    EXPECT_EQ(rule_def_get(NUM_RULE_ROWS), nullptr);
    EXPECT_EQ(rule_def_get(23)->id, 34);  // reactiontime sits in row 23 with id 34
}

// rule_find returns the row, not the id. Names and aliases must match exactly and with case, so
// "MF", a longer prefix such as "dismemberm", and a trailing blank all fail.
TEST_F(RulesTest, FindsGameRulesByNameAndAlias)
{
    struct Row {
        const char* name;
        int row;
    };
    const Row rows[] = {
        {"mod", 0},
        {"mo", 0},
        {"matchframes", 1},
        {"mf", 1},
        {"dismemberment", 4},
        {"dismember", 4},
        {"di", 4},
        {"dq", 6},
        {"dqt", 7},
        {"dqf", 8},
        {"pp", 18},
        {"pr", 19},
        {"re", 23},
        {"mac", 25},
        // server rules lie behind the end row and are never found
        {"rpg", -1},
        {"rp", -1},
        {"default", -1},
        {"motd", -1},
        {"queuejump", -1},
        {"", -1},
        {"MF", -1},
        {"dismemberm", -1},
        {"matchframes ", -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(rule_find(r.name), r.row);
    }
    // A null name is answered with -1, like an unknown one.
    EXPECT_EQ(rule_find(nullptr), -1);
}

// Server rules, unknown, empty and null names make all three setters return 1. They write nothing
// to stderr and leave every byte of the record unchanged, and the text lookup answers "none".
TEST_F(RulesTest, UnknownNamesAreRefusedSilently)
{
    const char* names[] = {"rpg", "default", "desc", "nonsense", "", nullptr};
    for (const char* name : names) {
        SCOPED_TRACE(name ? name : "(null)");
        MatchRules r = defaults(0);
        MatchRules before = r;
        testing::internal::CaptureStderr();
        EXPECT_EQ(set_rule(name, "1", &r), 1);
        EXPECT_EQ(set_rule_unlocked(name, "1", &r), 1);
        EXPECT_EQ(set_rule_both(name, "1", &r), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(memcmp(&r, &before, sizeof r), 0);
        EXPECT_STREQ(rule_text_by_name(name, 0, &r), "none");
    }
}

// Each switch rule owns one bit of flags: dq is 1, dismember 2 and fracture 8. Among the values
// tried, only "1" sets the bit, and "0", "2", "-1" and "yes" clear it, e.g. dq "2" on 11 gives 10.
// The flags rule replaces the whole word.
TEST_F(RulesTest, SwitchRulesSetAndClearTheirFlagBit)
{
    struct Row {
        const char* name;
        const char* value;
        int flags_before;
        int flags_after;
    };
    const Row rows[] = {
        {"dismember", "1", 0, 2},
        {"di", "1", 0, 2},
        {"dismemberment", "1", 8, 10},
        {"dq", "1", 0, 1},
        {"disqualification", "1", 2, 3},
        {"fr", "1", 0, 8},
        {"fracture", "1", 1, 9},
        {"di", "0", 11, 9},
        {"dq", "2", 11, 10},
        {"fr", "-1", 11, 3},
        {"di", "yes", 2, 0},
        {"flags", "11", 2, 11},
        {"fl", "0", 11, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " " + row.value);
        MatchRules r = zeroed();
        r.flags = row.flags_before;
        EXPECT_EQ(set_rule(row.name, row.value, &r), 0);
        EXPECT_EQ(r.flags, row.flags_after);
    }
}

// turnframes entries are held to 1..500, sumo outside 0 and 1 becomes 0, and maxcontacts is held
// to 8..128. gravity needs three finite numbers, or it falls back to 0 0 -9.82. matchframes is not
// clamped by set_rule; it is read like strtol, saturating at 2147483647, so "abc" is 0 and "
// 42xyz" is 42.
TEST_F(RulesTest, ValuesAreClampedOrReplaced)
{
    struct Row {
        const char* name;
        const char* value;
        const char* text_after;
    };
    const Row rows[] = {
        {"turnframes", "0", "1"},
        {"turnframes", "999", "500"},
        {"tf", "5,600,0", "5,500,1"},
        {"sumo", "5", "0"},
        {"su", "-1", "0"},
        {"sumo", "1", "1"},
        {"maxcontacts", "3", "8"},
        {"mac", "500", "128"},
        {"mac", "64", "64"},
        {"gravity", "1 2", "0.00 0.00 -9.82"},
        {"gr", "1 2.5 -3", "1.00 2.50 -3.00"},
        {"gravity", "", "0.00 0.00 -9.82"},
        {"gravity", "nan 1 2", "0.00 0.00 -9.82"},
        {"gr", "1 -inf 2", "0.00 0.00 -9.82"},
        {"matchframes", "99999", "99999"},
        {"mf", "-5", "-5"},
        {"mf", "abc", "0"},
        {"mf", " 42xyz", "42"},
        {"mf", "99999999999", "2147483647"},
        {"reactiontime", "7", "7"},
        {"dt", "250", "250"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " '" + row.value + "'");
        MatchRules r = defaults(0);
        EXPECT_EQ(set_rule(row.name, row.value, &r), 0);
        EXPECT_STREQ(rule_text_by_name(row.name, 0, &r), row.text_after);
    }
}

// The list is split on commas. An empty entry becomes 1 and a trailing comma adds one, so ",7"
// gives {1, 7}. At most 32 entries are kept, and the raw text is stored as given. The first entry
// goes to the game state before clamping: "999" stores 999 there but 500 in the list.
TEST_F(RulesTest, TurnframesListParser)
{
    struct Row {
        const char* text;
        int count;
        std::vector<int> entries;
        int first_turn;  // stored unclamped in the game state
    };
    std::string forty;
    std::vector<int> first32;
    // Builds "1,2,...,40" and the 32 entries the parser is expected to keep from it.
    for (int i = 1; i <= 40; i++) {
        forty += (i > 1 ? "," : "") + std::to_string(i);
        if (i <= 32)
            first32.push_back(i);
    }
    const Row rows[] = {
        {"10", 1, {10}, 10},
        {"0", 1, {1}, 0},
        {"999", 1, {500}, 999},
        {"5,600,0", 3, {5, 500, 1}, 5},
        {"", 1, {1}, 0},
        {",7", 2, {1, 7}, 0},
        {"20,30,", 3, {20, 30, 1}, 20},
        {" 8 , 9", 2, {8, 9}, 8},
        {forty.c_str(), 32, first32, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        MatchRules r = zeroed();
        // Prefills every slot with 77, so the test can see that slots past the parsed count are
        // reset to 0.
        for (int i = 0; i < MAX_TURNFRAMES; i++)
            r.turnframes[i] = 77;
        rule_parse_turnframes(row.text, &r);
        EXPECT_EQ(r.turnframes_count, row.count);
        for (int i = 0; i < row.count; i++)
            EXPECT_EQ(r.turnframes[i], row.entries[i]) << "entry " << i;
        for (int i = row.count; i < MAX_TURNFRAMES; i++)
            EXPECT_EQ(r.turnframes[i], 0) << "entry " << i;
        EXPECT_STREQ(r.turnframes_text, row.text);
        EXPECT_EQ(get_game_state()->first_turn_frames, row.first_turn);
    }
}

// The stored text stops at 255 characters, and those 255 nines are read as one number clamped to
// 500.
TEST_F(RulesTest, TurnframesTextIsCutTo255Characters)
{
    std::string longtext(300, '9');
    MatchRules r = zeroed();
    rule_parse_turnframes(longtext.c_str(), &r);
    EXPECT_EQ(strlen(r.turnframes_text), 255u);
    EXPECT_EQ(r.turnframes_count, 1);
    EXPECT_EQ(r.turnframes[0], 500);
}

// A position list is accepted only with exactly three values for each player, and the count of
// players used is capped at two, so 5 players still take six values. A trailing comma adds an
// empty seventh entry and fails. With zero players nothing is accepted. The text is stored either
// way.
TEST_F(RulesTest, EngagePositionListNeedsExactlyThreeValuesPerPlayer)
{
    struct Row {
        const char* text;
        int num_players;
        int set_after;
    };
    const Row rows[] = {
        {"1,2,3,4,5,6", 2, 1}, {"1,2,3,4,5", 2, 0}, {"1,2,3,4,5,6,7", 2, 0}, {"1,2,3,4,5,6,", 2, 0}, {"", 2, 0},
        {"1,2,3", 1, 1},       {"1,2,3", 2, 0},     {"1,2,3", 0, 0},         {"1,2,3,4,5,6", 5, 1},  // never more than
                                                                                                     // the two players
                                                                                                     // the arrays hold
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " players " + std::to_string(row.num_players));
        MatchRules r = zeroed();
        r.num_players = row.num_players;
        // engage_set starts opposite to the expected result, so both setting and clearing are
        // proven.
        r.engage_set = 1 - row.set_after;
        rule_parse_engage_positions(row.text, &r);
        EXPECT_EQ(r.engage_set, row.set_after);
        EXPECT_STREQ(r.engage_text, row.text);
    }
    // Values go to engage_pos[player][axis] in list order, and the rule text prints each with two
    // decimals.
    MatchRules r = defaults(0);
    EXPECT_EQ(set_rule("pp", "0.5,-1,2.25,3,4,5", &r), 0);
    EXPECT_FLOAT_EQ(r.engage_pos[0][0], 0.5f);
    EXPECT_FLOAT_EQ(r.engage_pos[0][1], -1.0f);
    EXPECT_FLOAT_EQ(r.engage_pos[0][2], 2.25f);
    EXPECT_FLOAT_EQ(r.engage_pos[1][2], 5.0f);
    EXPECT_STREQ(rule_text_by_name("engageplayerpos", 0, &r), "0.50,-1.00,2.25,3.00,4.00,5.00");
}

// A six-value rotation list stores rotations but leaves engage_set as it was, so it never sets the
// flag. Any other count clears it.
TEST_F(RulesTest, EngageRotationListOnlyClearsTheFlag)
{
    struct Row {
        const char* text;
        int set_before;
        int set_after;
    };
    const Row rows[] = {
        {"10,20,30,40,50,60", 1, 1}, {"10,20,30,40,50,60", 0, 0}, {"10,20", 1, 0}, {"1,2,3,4,5,6,7", 1, 0}, {"", 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " set " + std::to_string(row.set_before));
        MatchRules r = defaults(0);
        r.engage_set = row.set_before;
        EXPECT_EQ(set_rule("engageplayerrot", row.text, &r), 0);
        EXPECT_EQ(r.engage_set, row.set_after);
    }
    MatchRules r = defaults(0);
    set_rule("pr", "0,90,-45,180,0,7", &r);
    EXPECT_EQ(r.engage_rot[0][1], 90);
    EXPECT_EQ(r.engage_rot[1][0], 180);
    EXPECT_STREQ(rule_text_by_name("pr", 0, &r), "0,90,-45,180,0,7");
}

// The position text stays empty until a full list has been accepted. The four-value list here is
// refused and changes nothing.
TEST_F(RulesTest, EngagePositionTextIsEmptyUntilAListIsComplete)
{
    MatchRules r = defaults(0);
    EXPECT_STREQ(rule_text_by_name("engageplayerpos", 0, &r), "");
    set_rule("engageplayerpos", "1,2,3,4", &r);
    EXPECT_STREQ(rule_text_by_name("engageplayerpos", 0, &r), "");
    set_rule("engageplayerpos", "1,2,3,4,5,6", &r);
    EXPECT_STREQ(rule_text_by_name("engageplayerpos", 0, &r), "1.00,2.00,3.00,4.00,5.00,6.00");
    // rotations are shown whether or not a position list was given
    EXPECT_STREQ(rule_text_by_name("engageplayerrot", 0, &r), "0,0,0,0,0,0");
}

// The lookup goes by id, not row, and id 26 depends on the game type: 1 gives "multi", 0 and 2
// give "single". rpg is set to 3 so that id 23 is seen to read the record, not a default. Ids 27,
// 33, 35 and -1 give "none".
TEST_F(RulesTest, ValueTextById)
{
    MatchRules r = defaults(0);
    r.rpg = 3;
    struct Row {
        int game_type;
        int id;
        const char* text;
    };
    const Row rows[] = {
        {0, 0, "classic"}, {0, 1, "500"},   {0, 2, "10"},    {0, 3, "2"},     {0, 4, "1"},       {0, 5, "0"},
        {0, 6, "0"},       {0, 23, "3"},    {0, 25, "8"},    {0, 34, "15"},   {0, 26, "single"}, {1, 26, "multi"},
        {2, 26, "single"}, {0, 27, "none"}, {0, 33, "none"}, {0, 35, "none"}, {0, -1, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_STREQ(rule_value_text(row.game_type, row.id, &r), row.text);
    }
}

// Locks are set by id and return 0 on success and 1 out of range. set_rule_unlocked and
// fill_default_rules skip locked rules, and set_rule does not. The getters answer -1 outside the
// id range.
TEST_F(RulesTest, LockedRulesKeepTheirValues)
{
    MatchRules r = defaults(0);
    ASSERT_EQ(rule_lock_remembered_set(RULE_MATCHFRAMES, 1), 0);
    EXPECT_EQ(set_rule_unlocked("mf", "900", &r), 0);
    EXPECT_EQ(r.matchframes, 500);
    EXPECT_EQ(set_rule("mf", "900", &r), 0);  // set_rule ignores locks
    EXPECT_EQ(r.matchframes, 900);

    // a lock holds against the defaults too
    fill_default_rules(0, &r);
    EXPECT_EQ(r.matchframes, 900);
    rule_locks_remembered_clear();
    fill_default_rules(0, &r);
    EXPECT_EQ(r.matchframes, 500);

    EXPECT_EQ(rule_lock_remembered_set(-1, 1), 1);
    EXPECT_EQ(rule_lock_remembered_set(NUM_RULE_IDS, 1), 1);
    EXPECT_EQ(rule_locked(NUM_RULE_IDS), -1);
    EXPECT_EQ(rule_lock_remembered_get(-1), -1);
    EXPECT_EQ(rule_lock_replay_get(NUM_RULE_IDS), -1);

    // reactiontime lives in row 23 but is locked by its id 34
    rule_lock_remembered_set(34, 1);
    EXPECT_EQ(set_rule_unlocked("reactiontime", "99", &r), 0);
    EXPECT_EQ(r.reactiontime, 15);
    rule_locks_remembered_clear();
    rule_lock_remembered_set(23, 1);
    EXPECT_EQ(set_rule_unlocked("reactiontime", "99", &r), 0);
    EXPECT_EQ(r.reactiontime, 99);
}

// set_rule_both writes the given record and the global mod rules. A lock on id 9 blocks "dt" in
// both, so the two stay at 300.
TEST_F(RulesTest, SetRuleBothAlsoSetsTheModRules)
{
    MatchRules r = defaults(0);
    *get_mod_rules() = defaults(0);
    EXPECT_EQ(set_rule_both("dt", "300", &r), 0);
    EXPECT_EQ(r.dismemberthreshold, 300);
    EXPECT_EQ(get_mod_rules()->dismemberthreshold, 300);

    rule_lock_remembered_set(9, 1);
    EXPECT_EQ(set_rule_both("dt", "400", &r), 0);
    EXPECT_EQ(r.dismemberthreshold, 300);
    EXPECT_EQ(get_mod_rules()->dismemberthreshold, 300);
}

// Single-player defaults: classic mod, 500 match frames, reaction time 15, dismemberment on, one
// turn of 10 frames, two players in one group, gravity -9.82 down and 8 contacts. Multiplayer
// changes the frames to 120, the reaction time to 20, and adds disqualification.
TEST_F(RulesTest, DefaultsOfBothGameKinds)
{
    MatchRules off = defaults(0);
    EXPECT_STREQ(off.mod, "classic");
    EXPECT_EQ(off.matchframes, 500);
    EXPECT_EQ(off.reactiontime, 15);
    EXPECT_EQ(off.flags, RULE_FLAG_DISMEMBER);
    EXPECT_EQ(off.turnframes_count, 1);
    EXPECT_EQ(off.turnframes[0], 10);
    EXPECT_EQ(off.engagedistance, 100);
    EXPECT_EQ(off.dismemberthreshold, 100);
    EXPECT_FLOAT_EQ(off.gravity[2], -9.82f);
    EXPECT_EQ(off.maxcontacts, 8);
    EXPECT_EQ(off.num_players, 2);
    EXPECT_EQ(off.player_groups, 1);

    MatchRules mp = defaults(1);
    EXPECT_EQ(mp.matchframes, 120);
    EXPECT_EQ(mp.reactiontime, 20);
    EXPECT_EQ(mp.flags, RULE_FLAG_DQ | RULE_FLAG_DISMEMBER);

    // the multiplayer defaults keep a reaction time already set, and leave
    // dqflag, engagespace and rpg alone
    MatchRules kept = zeroed();
    kept.reactiontime = 7;
    kept.dqflag = 2;
    kept.engagespace = 30;
    kept.rpg = 1;
    kept.carried[0] = 5;
    kept.fixed_turn_until = 40;
    fill_default_rules(1, &kept);
    EXPECT_EQ(kept.reactiontime, 7);
    EXPECT_EQ(kept.dqflag, 2);
    EXPECT_EQ(kept.engagespace, 30);
    EXPECT_EQ(kept.rpg, 1);
    EXPECT_EQ(kept.carried[0], 0);
    EXPECT_EQ(kept.fixed_turn_until, 0);
}

// Each line is its kind and number, a semicolon, then 33 blank-separated fields ending in a line
// feed. The two defaults differ only in field 1 (match frames), field 3 (reaction time) and field
// 6 (flags, 2 against 3).
TEST_F(RulesTest, NewgameLineOfTheDefaults)
{
    MatchRules off = defaults(0);
    EXPECT_STREQ(format_newgame(0, &off), "NEWGAME 0;500 10 15 0 0 2 100 0 0 classic 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 "
                                          "0.000000 0.000000 -9.820000 0 0 0 0 8\n");
    MatchRules mp = defaults(1);
    EXPECT_STREQ(format_newgame(1, &mp), "NEWGAME 1;120 10 20 0 0 3 100 0 0 classic 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 "
                                         "0.000000 0.000000 -9.820000 0 0 0 0 8\n");
    EXPECT_STREQ(format_newrules(250, &mp),
                 "NEWRULES 250;120 10 20 0 0 3 100 0 0 classic 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 "
                 "0.000000 0.000000 -9.820000 0 0 0 0 8\n");
}

// Field order traced from this line: 1 matchframes, 2 turn list, 3 reactiontime, 4 and 5 the
// fixed-turn pair, 6 flags, 10 mod, 17 player_groups, 19 num_players, 21 num_teams, 26 to 28
// gravity, 33 maxcontacts. The carried slots sit apart, at fields 11, 24 and 16 for carried[0],
// [1] and [2].
TEST_F(RulesTest, NewgameFieldsGoWhereTheyBelong)
{
    // every field a different value, so a swapped pair shows
    const char* line = "1000 5,7 21 300 12 11 150 2 1 classic 41 250 90 80 25 43 1 1 2 45 0 15 60 42 1 "
                       "0.500000 -1.250000 -20.000000 3 1 1 50 64";
    MatchRules r = zeroed();
    ASSERT_EQ(parse_newgame(line, &r), NEWGAME_FIELDS);
    EXPECT_EQ(r.matchframes, 1000);
    EXPECT_EQ(r.turnframes_count, 2);
    EXPECT_EQ(r.turnframes[1], 7);
    EXPECT_EQ(r.reactiontime, 21);
    EXPECT_EQ(r.fixed_turn_until, 300);
    EXPECT_EQ(r.fixed_turn_frames, 12);
    EXPECT_EQ(r.flags, 11);
    EXPECT_EQ(r.engagedistance, 150);
    EXPECT_EQ(r.damage, 2);
    EXPECT_EQ(r.sumo, 1);
    EXPECT_STREQ(r.mod, "classic");
    EXPECT_EQ(r.carried[0], 41);
    EXPECT_EQ(r.dojosize, 250);
    EXPECT_EQ(r.dismemberthreshold, 90);
    EXPECT_EQ(r.fracturethreshold, 80);
    EXPECT_EQ(r.engageheight, 25);
    EXPECT_EQ(r.carried[2], 43);
    EXPECT_EQ(r.player_groups, 1);
    EXPECT_EQ(r.batch, 1);
    EXPECT_EQ(r.num_players, 2);
    EXPECT_EQ(r.engagerotation, 45);
    EXPECT_EQ(r.num_teams, 0);
    EXPECT_EQ(r.engagespace, 15);
    EXPECT_EQ(r.dqtimeout, 60);
    EXPECT_EQ(r.carried[1], 42);
    EXPECT_EQ(r.dojotype, 1);
    EXPECT_FLOAT_EQ(r.gravity[0], 0.5f);
    EXPECT_FLOAT_EQ(r.gravity[1], -1.25f);
    EXPECT_FLOAT_EQ(r.gravity[2], -20.0f);
    EXPECT_EQ(r.dqflag, 3);
    EXPECT_EQ(r.rpg, 1);
    EXPECT_EQ(r.drawwinner, 1);
    EXPECT_EQ(r.pointthreshold, 50);
    EXPECT_EQ(r.maxcontacts, 64);
    // The game type 9 only sets the prefix, which rule_part strips, so the fields must come back
    // exactly as given.
    EXPECT_EQ(rule_part(format_newgame(9, &r)), line);
}

// Each line must survive parse, format, parse again with NEWRULES, and format again unchanged. The
// second line keeps negatives, a turn list, 4096 match frames and 200 contacts, above the 128 that
// set_rule allows.
TEST_F(RulesTest, ParseThenFormatRoundTrips)
{
    const char* lines[] = {
        "500 10 15 0 0 2 100 0 0 classic 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 0.000000 0.000000 -9.820000 0 0 0 0 8",
        "4096 1,500,1,2 0 -3 -4 0 -100 -1 0 classic -7 -8 -9 -10 -11 -12 1 7 1 -13 0 -14 -15 -16 -17 "
        "-1.000000 2.000000 0.001000 -18 -19 -20 -21 200",
        "300 20 10 0 0 1 100 0 0 aikido.vkm 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 0.000000 0.000000 -30.000000 "
        "1 0 1 0 16",
    };
    for (int game_type = 0; game_type < 2; game_type++) {
        for (const char* line : lines) {
            SCOPED_TRACE(std::string(line) + " game type " + std::to_string(game_type));
            // Switching the client game type shows that a full line does not depend on it.
            get_client_state()->game_type = game_type;
            MatchRules a = zeroed();
            ASSERT_EQ(parse_newgame(line, &a), NEWGAME_FIELDS);
            std::string once = format_newgame(game_type, &a);
            EXPECT_EQ(rule_part(once.c_str()), line);
            MatchRules b = zeroed();
            ASSERT_EQ(parse_newrules(rule_part(once.c_str()).c_str(), &b), NEWGAME_FIELDS);
            EXPECT_EQ(memcmp(&a, &b, sizeof a), 0);
            EXPECT_EQ(std::string(format_newrules(3, &b)), "NEWRULES 3;" + std::string(line) + "\n");
        }
    }
}

// parse_newgame caps match frames at 4096, but parse_newrules keeps 5000. A player count other
// than 1 or 2 becomes 2. Zero or more than one group becomes 1, while negative counts pass
// through. parse_newgame always ends with num_teams at 0.
TEST_F(RulesTest, NewgameCapsAndRepairsOutsideValues)
{
    struct Row {
        const char* name;
        int matchframes, num_players, player_groups, num_teams;
        int want_matchframes, want_players, want_groups, want_teams;
        int want_newrules_matchframes;
    };
    const Row rows[] = {
        {"match too long", 5000, 2, 1, 0, 4096, 2, 1, 0, 5000},
        {"longest match", 4096, 2, 1, 0, 4096, 2, 1, 0, 4096},
        {"three players", 500, 3, 1, 0, 500, 2, 1, 0, 500},
        {"no players", 500, 0, 1, 0, 500, 2, 1, 0, 500},
        {"negative players", 500, -1, 1, 0, 500, 2, 1, 0, 500},
        {"one player", 500, 1, 1, 0, 500, 1, 1, 0, 500},
        {"no groups", 500, 2, 0, 0, 500, 2, 1, 0, 500},
        {"negative groups pass through", 500, 2, -4, 0, 500, 2, -4, 0, 500},
        {"two groups", 500, 2, 2, 0, 500, 2, 1, 0, 500},
        {"two teams of two", 500, 2, 1, 2, 500, 2, 1, 0, 500},
        {"one team", 500, 2, 1, 1, 500, 2, 1, 0, 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        char line[RULE_TEXT_SIZE];
        // The three %d fill field 17 (groups), field 19 (players) and field 21 (teams).
        snprintf(line, sizeof line,
                 "%d 10 15 0 0 2 100 0 0 classic 0 0 100 0 0 0 %d 0 %d 0 %d 0 0 0 0 0 0 -9.82 0 0 0 0 8",
                 row.matchframes, row.player_groups, row.num_players, row.num_teams);
        MatchRules a = zeroed();
        EXPECT_EQ(parse_newgame(line, &a), NEWGAME_FIELDS);
        EXPECT_EQ(a.matchframes, row.want_matchframes);
        EXPECT_EQ(a.num_players, row.want_players);
        EXPECT_EQ(a.player_groups, row.want_groups);
        EXPECT_EQ(a.num_teams, row.want_teams);
        MatchRules b = zeroed();
        EXPECT_EQ(parse_newrules(line, &b), NEWGAME_FIELDS);
        EXPECT_EQ(b.matchframes, row.want_newrules_matchframes);
        EXPECT_EQ(b.num_players, row.want_players);
        EXPECT_EQ(b.player_groups, row.want_groups);
    }
}

// The parser returns how many fields it read, and fields past that keep their defaults. A line of
// 25 fields or fewer also sets remembered locks on gravity and dqflag, and 26 fields locks only
// dqflag. Lines of 28 or more lock neither, and matchframes is never locked.
TEST_F(RulesTest, ShortNewgameLinesLockGravityAndDqflag)
{
    MatchRules d = defaults(0);
    std::string full = rule_part(format_newgame(0, &d));
    struct Row {
        int fields;
        int gravity_locked;
        int dqflag_locked;
    };
    const Row rows[] = {{33, 0, 0}, {29, 0, 0}, {28, 0, 0}, {26, 0, 1}, {25, 1, 1}, {10, 1, 1}, {0, 1, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fields);
        rule_locks_remembered_clear();
        MatchRules r = zeroed();
        EXPECT_EQ(parse_newgame(first_fields(full, row.fields).c_str(), &r), row.fields);
        EXPECT_EQ(rule_lock_remembered_get(RULE_GRAVITY), row.gravity_locked);
        EXPECT_EQ(rule_lock_remembered_get(RULE_DQFLAG), row.dqflag_locked);
        EXPECT_EQ(rule_lock_remembered_get(RULE_MATCHFRAMES), 0);
        // what the line left out keeps the defaults
        EXPECT_FLOAT_EQ(r.gravity[2], -9.82f);
        EXPECT_EQ(r.turnframes_count, 1);
    }
}

// In replay mode each NEWGAME line first clears the replay marks, then marks the ids of the rules
// it carries. Reaction time (id 34) is not among them, so rule_locked leaves it open.
TEST_F(RulesTest, ReplayNewgameMarksTheRulesItCarries)
{
    MatchRules d = defaults(0);
    std::string full = rule_part(format_newgame(0, &d));

    // a live line leaves the replay locks alone
    MatchRules r = zeroed();
    parse_newgame(full.c_str(), &r);
    for (int id = 0; id < NUM_RULE_IDS; id++)
        EXPECT_EQ(rule_lock_replay_get(id), 0) << id;

    get_client_state()->replay_mode = 1;
    parse_newgame(full.c_str(), &r);
    // The 21 ids that a full 33-field line marks.
    const int carried[] = {0, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24, 25};
    int want[NUM_RULE_IDS] = {};
    for (int id : carried)
        want[id] = 1;
    for (int id = 0; id < NUM_RULE_IDS; id++)
        EXPECT_EQ(rule_lock_replay_get(id), want[id]) << id;
    EXPECT_EQ(rule_locked(RULE_MOD), 1);
    EXPECT_EQ(rule_locked(34), 0);

    // the next line of the replay replaces the marks
    parse_newgame(first_fields(full, 5).c_str(), &r);
    for (int id = 0; id < NUM_RULE_IDS; id++)
        EXPECT_EQ(rule_lock_replay_get(id), id == 1 || id == 2) << id;

    // NEWRULES never marks
    rule_locks_replay_clear();
    parse_newrules(full.c_str(), &r);
    for (int id = 0; id < NUM_RULE_IDS; id++)
        EXPECT_EQ(rule_lock_replay_get(id), 0) << id;
}

// A mod field holding a path part (a slash, a backslash, "." or "..") becomes "classic" rather
// than being stored.
TEST_F(RulesTest, NewgameTextFieldsAreBounded)
{
    struct Row {
        const char* name;
        std::string mod_field;
        const char* want_mod;
    };
    const Row rows[] = {
        {"plain name", "aikido.vkm", "aikido.vkm"},
        {"parent folder", "../../etc/passwd", "classic"},
        {"absolute path", "/etc/passwd", "classic"},
        {"parent", "..", "classic"},
        {"here", ".", "classic"},
        {"backslash", "a\\b.vkm", "classic"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string line =
            "500 10 15 0 0 2 100 0 0 " + row.mod_field + " 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 0 0 -9.82 0 0 0 0 8";
        MatchRules r = zeroed();
        EXPECT_EQ(parse_newgame(line.c_str(), &r), NEWGAME_FIELDS);
        EXPECT_STREQ(r.mod, row.want_mod);
    }

    // a field longer than the record is cut, and the rest of the line is not misread as rules
    std::string huge(400, 'm');
    std::string line = "500 10 15 0 0 2 100 0 0 " + huge + " 7 7 7";
    MatchRules r = zeroed();
    // Parsing stops at the cut mod field and returns 10, so the "7 7 7" after it is never read
    // into carried[0] or dojosize.
    EXPECT_EQ(parse_newgame(line.c_str(), &r), 10);
    EXPECT_EQ(strlen(r.mod), 255u);
    EXPECT_EQ(r.carried[0], 0);
    EXPECT_EQ(r.dojosize, 0);

    std::string long_turns = "500 " + std::string(300, '1') + " 15";
    r = zeroed();
    // The 300-digit turn field is cut to 255 characters and parsed as one entry clamped to 500.
    EXPECT_GE(parse_newgame(long_turns.c_str(), &r), 2);
    EXPECT_EQ(strlen(r.turnframes_text), 255u);
    EXPECT_EQ(r.turnframes_count, 1);
    EXPECT_EQ(r.turnframes[0], 500);
}

// A non-finite gravity from a NEWGAME line gives the default vector. In a position list, each
// non-finite value becomes 0 and the list still counts. parse_engage refuses the whole position
// triple when one part is infinite but still takes the rotations: player 1 keeps 2, 3, 4 and gets
// rotation 30.
TEST_F(RulesTest, EndlessNumbersFromOutsideAreNotTaken)
{
    MatchRules r = zeroed();
    EXPECT_EQ(parse_newgame("500 10 15 0 0 2 100 0 0 classic 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 nan 0 inf 0 0 0 0 8", &r),
              NEWGAME_FIELDS);
    EXPECT_STREQ(rule_value_text(0, RULE_GRAVITY, &r), "0.00 0.00 -9.82");

    r = defaults(0);
    set_rule("pp", "1,nan,3,4,5,inf", &r);
    EXPECT_EQ(r.engage_set, 1);
    EXPECT_STREQ(rule_text_by_name("pp", 0, &r), "1.00,0.00,3.00,4.00,5.00,0.00");

    EXPECT_EQ(parse_engage("2 3 4 0 0 0", 1, &r), 6);
    EXPECT_EQ(parse_engage("inf 1 1 10 20 30", 1, &r), 6);
    EXPECT_FLOAT_EQ(r.engage_pos[1][0], 2.0f);
    EXPECT_FLOAT_EQ(r.engage_pos[1][2], 4.0f);
    EXPECT_EQ(r.engage_rot[1][2], 30);
}

// An empty, null or unreadable line returns 0 and leaves the defaults of the client's game type:
// 500 frames for type 0, 120 for type 1.
TEST_F(RulesTest, EmptyOrMissingNewgameLineGivesTheDefaults)
{
    MatchRules r = zeroed();
    EXPECT_EQ(parse_newgame("", &r), 0);
    MatchRules d = defaults(0);
    EXPECT_STREQ(format_newgame(0, &r), format_newgame(0, &d));
    r = zeroed();
    EXPECT_EQ(parse_newgame(nullptr, &r), 0);
    EXPECT_EQ(r.matchframes, 500);
    get_client_state()->game_type = 1;
    r = zeroed();
    EXPECT_EQ(parse_newgame("abc", &r), 0);
    EXPECT_EQ(r.matchframes, 120);
}

TEST_F(RulesTest, FormattedLinesStayReadable)
{
    // a turn list typed with blanks, and an empty or blank mod name, would
    // shift every later field of the line
    MatchRules r = defaults(0);
    // The turn text keeps its blank, yet the line reads back as two entries; a mod name with a
    // blank is written as "classic".
    set_rule("turnframes", "20, 30", &r);
    strcpy(r.mod, "my mod");
    r.maxcontacts = 77;
    std::string line = format_newgame(0, &r);
    MatchRules back = zeroed();
    EXPECT_EQ(parse_newgame(rule_part(line.c_str()).c_str(), &back), NEWGAME_FIELDS);
    EXPECT_EQ(back.turnframes_count, 2);
    EXPECT_EQ(back.turnframes[1], 30);
    EXPECT_STREQ(back.mod, "classic");
    EXPECT_EQ(back.maxcontacts, 77);

    // the longest texts are cut, and the line still ends with its line feed
    std::string longturns;
    for (int i = 0; i < 60; i++)
        longturns += (i ? "," : "") + std::string("400");
    set_rule("turnframes", longturns.c_str(), &r);
    memset(r.mod, 'x', 255);
    r.mod[255] = '\0';
    // The widest type number gives the longest prefix. The line is cut to 255 characters, and the
    // final character is still the line feed.
    const char* cut = format_newgame(-2147483647, &r);
    EXPECT_EQ(strlen(cut), 255u);
    EXPECT_EQ(cut[254], '\n');
}

TEST_F(RulesTest, EngageLines)
{
    MatchRules r = defaults(0);
    char buf[RULE_TEXT_SIZE];
    memset(buf, 'z', sizeof buf);
    // With no engage positions set, nothing is written, but the buffer still gets a terminating
    // zero.
    EXPECT_EQ(format_engage_lines(&r, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");

    EXPECT_EQ(parse_engage("1.5 -2 0.125 10 20 30", 0, &r), 6);
    EXPECT_EQ(r.engage_set, 1);
    // Only two values for player 1: the missing height and the rotations print as zero.
    EXPECT_EQ(parse_engage("3 4", 1, &r), 2);
    int len = format_engage_lines(&r, buf, sizeof buf);
    EXPECT_EQ(len, (int)strlen(buf));
    // Two decimals per position, so 0.125 prints as 0.12, then the rotations as integers.
    EXPECT_STREQ(buf, "ENGAGE 0; 1.50 -2.00 0.12 10 20 30\n"
                      "ENGAGE 1; 3.00 4.00 0.00 0 0 0\n");

    char small[20];
    // The output is cut to fit the buffer with its terminator, and the return value is the length
    // actually written.
    EXPECT_EQ(format_engage_lines(&r, small, sizeof small), 19);
    EXPECT_STREQ(small, "ENGAGE 0; 1.50 -2.0");

    // Players outside 0 and 1 return -1 and leave every byte of the record unchanged.
    const int bad_players[] = {-1, 2, 100};
    for (int p : bad_players) {
        SCOPED_TRACE(p);
        MatchRules before = r;
        EXPECT_EQ(parse_engage("1 2 3 4 5 6", p, &r), -1);
        EXPECT_EQ(memcmp(&r, &before, sizeof r), 0);
    }
}

// Reads at most 32 integers separated by blanks or tabs and returns how many it stored. It stops
// at the first non-number, so "4 x 5" gives 1, and a 33rd value is ignored.
TEST_F(RulesTest, IntTable32)
{
    struct Row {
        const char* text;
        int count;
        int last;
    };
    const Row rows[] = {
        {"1 2 3 4 5 6 7 8\t9 10 11 12 13 14 15 16\t17 18 19 20 21 22 23 24\t25 26 27 28 29 30 31 32", 32, 32},
        {"1 2 3 4 5 6 7 8\t9 10 11 12 13 14 15 16\t17 18 19 20 21 22 23 24\t25 26 27 28 29 30 31 32 33", 32, 32},
        {"-1 -2\t-3", 3, -3},
        {"", 0, 0},
        {"4 x 5", 1, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int32_t out[32] = {};
        EXPECT_EQ(parse_int_table32(row.text, out), row.count);
        if (row.count > 0) {
            EXPECT_EQ(out[row.count - 1], row.last);
        }
    }
}

// The mod rule looks for its file under "data/mod/" of the working directory.
class RulesModTest : public RulesTest {
protected:
    // Creates a directory unique to this test and process under /tmp, and moves into it. It then
    // adds data/mod with one mod file, and one file just outside data/mod to catch names that
    // climb out.
    void SetUp() override
    {
        RulesTest::SetUp();
        ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
        snprintf(dir, sizeof dir, "/tmp/RulesModTest.%s-%d.tmp",
                 ::testing::UnitTest::GetInstance()->current_test_info()->name(), (int)getpid());
        ASSERT_EQ(mkdir(dir, 0700), 0);
        ASSERT_EQ(chdir(dir), 0);
        ASSERT_EQ(mkdir("data", 0700), 0);
        ASSERT_EQ(mkdir("data/mod", 0700), 0);
        touch("data/mod/aikido.vkm");
        touch("data/outside.vkm");
    }
    // Files go first and directories in reverse order, since rmdir only removes empty ones. The
    // old directory is restored before the scratch one is removed.
    void TearDown() override
    {
        remove("data/mod/aikido.vkm");
        remove("data/outside.vkm");
        rmdir("data/mod");
        rmdir("data");
        EXPECT_EQ(chdir(old_cwd), 0);
        rmdir(dir);
        RulesTest::TearDown();
    }
    // A failing ASSERT here only leaves this helper, not the test that called it.
    static void touch(const char* path)
    {
        FILE* f = fopen(path, "w");
        ASSERT_NE(f, nullptr);
        fputs("gamerule\n", f);
        fclose(f);
    }
    char old_cwd[1024];
    char dir[512];
};

// A name is stored only if it is "classic" or a plain name of a file in data/mod. Anything else,
// the empty string included, keeps the previous value, and set_rule still returns 0.
TEST_F(RulesModTest, OnlyExistingPlainModNamesAreStored)
{
    struct Row {
        const char* value;
        const char* want;
    };
    const Row rows[] = {
        {"aikido.vkm", "aikido.vkm"},
        {"classic", "classic"},
        {"missing.vkm", "before.vkm"},
        {"../outside.vkm", "before.vkm"},
        {"mod/../../outside.vkm", "before.vkm"},
        {"", "before.vkm"},
        {".", "before.vkm"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        MatchRules r = defaults(0);
        strcpy(r.mod, "before.vkm");
        EXPECT_EQ(set_rule("mod", row.value, &r), 0);
        EXPECT_STREQ(r.mod, row.want);
        EXPECT_STREQ(rule_text_by_name("mo", 0, &r), row.want);
    }
}

// A value that would push the last rules out of the NEWGAME line a replay keeps is refused with a
// message and leaves the record as it was; a replay read back would take the defaults for the
// fields cut. The default rules leave a mod name 150 characters.
TEST_F(RulesModTest, ValuesThatWouldCutTheReplayLineAreRefused)
{
    // Makes a name of exactly the given length ending in ".vkm" and creates its file so the mod
    // rule accepts it, e.g. 150 gives 146 'n' then ".vkm".
    auto mod_name = [](size_t length) {
        const std::string name = std::string(length - 4, 'n') + ".vkm";
        touch(("data/mod/" + name).c_str());
        return name;
    };
    // Joins count copies of turn with commas, e.g. list(3, "40") is "40,40,40".
    auto list = [](int count, const char* turn) {
        std::string text;
        for (int i = 0; i < count; i++)
            text += (i ? "," : "") + std::string(turn);
        return text;
    };
    const std::string longest = mod_name(150), too_long = mod_name(151), long_name = mod_name(120);
    // A name as long as the record allows already pushes fields out of the line, yet a shorter
    // name is still accepted.
    const std::string cut_already(255, 'x');
    struct Row {
        const char* what;
        std::string mod_before;  // written directly, as the console and the settings do
        const char* rule;
        std::string value;
        int want;
    };
    const Row rows[] = {
        {"the longest mod name", "classic", "mod", longest, 0},
        {"one character more", "classic", "mod", too_long, 3},
        {"a turn list of 40", "classic", "turnframes", list(40, "40"), 0},
        {"a turn list of 60 long turns", "classic", "turnframes", list(60, "400"), 3},
        {"a turn list beside a long mod name", long_name, "turnframes", list(30, "123"), 3},
        {"a short turn list beside it", long_name, "turnframes", "20,30", 0},
        {"a wide gravity beside the longest name", longest, "gravity", "0 0 -1e30", 3},
        {"a gravity as wide as the default", longest, "gravity", "0 0 -2", 0},
        {"a wide gravity with the built-in world", "classic", "gravity", "0 0 -1e30", 0},
        {"a wider rule beside the longest name", longest, "maxcontacts", "20", 3},
        {"a shorter name for a line cut already", cut_already, "mod", "classic", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MatchRules r = defaults(0);
        n_strncpyz(r.mod, row.mod_before.c_str(), sizeof r.mod);
        const MatchRules before = r;
        // 77 shows that a refused turn list leaves the game state's first turn untouched as well.
        get_game_state()->first_turn_frames = 77;
        testing::internal::CaptureStderr();
        // 3 means refused. The record must then match its copy byte for byte, and stderr must
        // start with "Refused " and the rule name.
        EXPECT_EQ(row.want, set_rule(row.rule, row.value.c_str(), &r));
        const std::string err = testing::internal::GetCapturedStderr();
        if (row.want == 3) {
            EXPECT_EQ(0, memcmp(&before, &r, sizeof r));
            EXPECT_EQ(77, get_game_state()->first_turn_frames);
            EXPECT_EQ(0u, err.find(std::string("Refused ") + row.rule)) << err;
            continue;
        }
        EXPECT_NE(0, memcmp(&before, &r, sizeof r));
        EXPECT_EQ("", err);
        // Every field reaches the line, the last one included.
        EXPECT_EQ(0, rules_line_overflow(&r));
        MatchRules back = zeroed();
        // The line with game type 1 must give back all 33 fields, so maxcontacts, the last one,
        // survives.
        EXPECT_EQ(NEWGAME_FIELDS, parse_newgame(rule_part(format_newgame(1, &r)).c_str(), &back));
        EXPECT_EQ(r.maxcontacts, back.maxcontacts);
    }
    // Refused on the record set, the value is not tried on the mod's rules either.
    MatchRules* local = get_local_rules();
    *local = defaults(0);
    *get_mod_rules() = defaults(0);
    testing::internal::CaptureStderr();
    // The refusal returns 3 before the mod rules are touched, so they keep their single turn
    // entry.
    EXPECT_EQ(3, set_rule_both("turnframes", list(60, "400").c_str(), local));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, get_mod_rules()->turnframes_count);
    // The long-named files go now so TearDown's rmdir of data/mod can succeed.
    for (const std::string& name : {longest, too_long, long_name})
        remove(("data/mod/" + name).c_str());
}

}  // namespace

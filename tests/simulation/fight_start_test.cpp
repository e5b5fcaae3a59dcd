/*
 * Checks what the fight starts leave behind: start_fight, start_edited_game, reload_mod and the
 * init are driven through a local-fight fixture, and the results are read from the game state, the
 * client state, the recorded frame store and the rule locks. fight_calls() collects what the
 * fixture's hooks saw, such as match_begin counts and chat lines, so a test can tell whether a
 * start announced a match or wrote a message. To tell a kept physics world from a rebuilt one, a
 * test stamps the present world's user data with a marker address and checks it after the next
 * start. The fixture's rules, or fresh ones from local_game_rules, are edited before each start.
 */
#include "simulation/fight_start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/support/fight_recorder.h"

namespace {

using vk_test_support::fight_calls;

class FightStart : public vk_test_support::LocalFightTest {
protected:
    // Marks the present physics world; a rebuilt world carries no mark.
    static void mark_world() { dWorldSetData(get_ode_world(), &marker); }
    // Comparing the user data rather than the world pointer means that a rebuilt world allocated
    // at the old address still counts as rebuilt.
    static bool world_kept() { return get_ode_world() && dWorldGetData(get_ode_world()) == &marker; }
    // Its value is never read; only its address serves as the mark.
    static int marker;
};

// The out-of-class definition is needed because the static member's address is taken.
int FightStart::marker;

TEST_F(FightStart, InitLeavesTheBuiltInWorldFrozen)
{
    const GameState* gs = get_game_state();
    // The built count is compared halved: the init builds the records of two fighters.
    EXPECT_EQ(2, fighters_built() / 2);
    EXPECT_EQ(1, gs->game_paused);
    EXPECT_EQ(2, get_client_state()->replay_mode);
    EXPECT_EQ(-1, get_client_state()->own_player);
    EXPECT_EQ(100, gs->ghost_length);
    // A non-null last slot shows that the frame store holds all MAX_RECORDED_FRAMES slots from the
    // init on.
    EXPECT_NE(nullptr, recorded_frame_get(MAX_RECORDED_FRAMES - 1));
}

TEST_F(FightStart, FightStartsFrozenInTheGhostPreview)
{
    // A nonzero tick shows that the timeout is counted from the present tick: with a reaction time
    // of 2 it must be 2000 + 777 = 2777.
    get_client_state()->frame_tick = 777;
    vk_test_support::start_local_fight(&rules);
    const GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    EXPECT_EQ(0, gs->match_frame);
    EXPECT_EQ(1, gs->game_paused);
    EXPECT_EQ(1, gs->ghost_mode);
    EXPECT_EQ(0, gs->match_over);
    EXPECT_EQ(-1, gs->end_frame);
    EXPECT_EQ(0, gs->num_recorded);
    EXPECT_EQ(0, cs->replay_mode);
    EXPECT_EQ(0, cs->selected_player);
    EXPECT_EQ(rules.reactiontime * 1000 + 777, cs->turn_timeout);
    EXPECT_EQ(12, cs->world_version);
    EXPECT_EQ(1, fight_calls().match_begin);
    // Comparing every byte shows that the active rules are an exact copy of the ones passed in.
    EXPECT_EQ(0, memcmp(&rules, get_match_rules(), sizeof rules));
}

TEST_F(FightStart, UnchangedRulesKeepTheWorld)
{
    vk_test_support::start_local_fight(&rules);
    mark_world();
    player_get(0)->score = 50.0f;
    vk_test_support::start_local_fight(&rules);
    EXPECT_TRUE(world_kept());
    EXPECT_EQ(0.0f, player_get(0)->score);  // the fighters are reset all the same
    // Changing a single rule such as matchframes is enough to force a rebuild.
    rules.matchframes = 600;
    vk_test_support::start_local_fight(&rules);
    EXPECT_FALSE(world_kept());
    mark_world();
    get_client_state()->replay_mode = 0;
    // A start in GAME_SERVER mode rebuilds even though the rules match the last start.
    start_fight(GAME_SERVER, 0, &rules, 1);
    EXPECT_FALSE(world_kept());
}

TEST_F(FightStart, BuiltInWorldNames)
{
    // Each of these names loads the built-in world: there is no failure flag and no chat line, and
    // the name is stored as given, so "" stays empty.
    for (const char* name : {"", "0", "classic", "default", "classic.vkm", "default.vkm"}) {
        SCOPED_TRACE(name);
        // The log is cleared for each name, so a line left by one name cannot count against the
        // next.
        fight_calls().chat.clear();
        n_strncpyz(rules.mod, name, sizeof rules.mod);
        vk_test_support::start_local_fight(&rules);
        EXPECT_EQ(0, get_mod_load_failed());
        EXPECT_TRUE(fight_calls().chat.empty());
        EXPECT_EQ(std::string(name), get_loaded_mod_name());
        EXPECT_EQ(2, fighters_built() / 2);
    }
}

TEST_F(FightStart, MissingModFallsBackWithItsMessage)
{
    n_strncpyz(rules.mod, "no_such_mod.vkm", sizeof rules.mod);
    vk_test_support::start_local_fight(&rules);
    // The mod reader's warning reaches the same chat log first, then the fight start's own line.
    ASSERT_EQ(2u, fight_calls().chat.size());
    EXPECT_EQ("Unable to open mod data/mod/no_such_mod.vkm\n", fight_calls().chat[0]);
    EXPECT_EQ("Unable to load mod no_such_mod.vkm", fight_calls().chat[1]);
    EXPECT_EQ(1, get_mod_load_failed());
    // The fallback is written back into the caller's rules, so the caller sees "classic" in place
    // of the missing name.
    EXPECT_STREQ("classic", rules.mod);
    EXPECT_EQ(2, fighters_built() / 2);
    // A head body on fighter 1 shows that the fallback fighters were fully built and not left half
    // made.
    EXPECT_NE(nullptr, player_get(1)->bodies[BODY_HEAD]);
    // The failure makes the next start rebuild; the built-in world then clears it.
    mark_world();
    vk_test_support::start_local_fight(&rules);
    EXPECT_FALSE(world_kept());
    EXPECT_EQ(0, get_mod_load_failed());
    // Still two lines: the second start, on "classic", adds no message of its own.
    EXPECT_EQ(2u, fight_calls().chat.size());
}

TEST_F(FightStart, ReloadModFallsBackToTheBuiltInWorld)
{
    // The reload reports failure with 1, yet it still leaves a world with two fighters.
    EXPECT_EQ(1, reload_mod("no_such_mod.vkm"));
    EXPECT_NE(nullptr, get_ode_world());
    EXPECT_EQ(2, fighters_built() / 2);
}

TEST_F(FightStart, ReplayStartKeepsTheRecordedFrames)
{
    vk_test_support::start_local_fight(&rules);
    // The count is set by hand, so the expectation can only hold if the replay start leaves it
    // alone.
    get_game_state()->num_recorded = 37;
    get_client_state()->replay_mode = 1;
    rules.matchframes = 300;
    start_fight(GAME_OFFLINE, 1, &rules, 1);
    EXPECT_EQ(37, get_game_state()->num_recorded);
    EXPECT_STREQ(" ", get_loaded_mod_name());
    // Two begins, one for each start: the replay start announces a match just as the first start
    // did.
    EXPECT_EQ(2, fight_calls().match_begin);
}

// The team colour is the first colour; the second stays the one of the player's slot.
TEST_F(FightStart, TeamsTakeTheirColours)
{
    // The teams given to fighter slots 0 and 1, and the team_members values expected after the
    // start.
    struct Row {
        int teams[2];
        int members[2];
    };
    // In both rows the expected team_members equal the teams given, slot by slot.
    const Row rows[] = {{{0, 1}, {0, 1}}, {{1, 0}, {1, 0}}};
    const int colours[2] = {3, 5};  // dark red, dark blue
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "teams " << row.teams[0] << " " << row.teams[1]);
        rules.num_teams = 2;
        rules.teams[0] = row.teams[0];
        rules.teams[1] = row.teams[1];
        vk_test_support::start_local_fight(&rules);
        // Records 2 and 3 take the slot of r % 2. With teams {1, 0}, record 2 (slot 0) gets colour
        // 5 from its team and colour2 3 from its slot, and record 3 (slot 1) gets 3 and 5.
        for (int r = 0; r < 4; r++) {
            SCOPED_TRACE(r);
            EXPECT_EQ(colours[row.teams[r % 2]], player_get(r)->color_id);
            EXPECT_EQ(colours[r % 2], player_get(r)->color_id2);
            EXPECT_EQ(row.teams[r % 2], player_get(r)->team);
        }
        EXPECT_EQ(row.members[0], get_game_state()->team_members[0]);
        EXPECT_EQ(row.members[1], get_game_state()->team_members[1]);
    }
}

TEST_F(FightStart, RememberedGravityStays)
{
    set_rule("gravity", "0 0 -5", &rules);
    vk_test_support::start_local_fight(&rules);
    // Fresh rules carry the default gravity, so -5 afterwards can only come from the remembered
    // lock.
    MatchRules next = vk_test_support::local_game_rules();
    ASSERT_EQ(0, rule_lock_remembered_set(RULE_GRAVITY, 1));
    vk_test_support::start_local_fight(&next);
    EXPECT_EQ(-5.0f, get_match_rules()->gravity[2]);
    // The remembered value is also written into the caller's rules, and not only into the active
    // copy.
    EXPECT_EQ(-5.0f, next.gravity[2]);
    dVector3 g;
    dWorldGetGravity(get_ode_world(), g);
    // The physics world's own gravity is checked as well, so the value reaches the simulation and
    // not just the rule struct.
    EXPECT_EQ(-5.0, g[2]);
    EXPECT_EQ(0, rule_lock_remembered_get(RULE_GRAVITY));  // a live start forgets the lock
}

// The rules a watched replay's NEWGAME line locked stay locked while replays play and are the
// player's again once a live fight starts, fresh or edited from the replay.
TEST_F(FightStart, ALiveFightFreesTheRulesAReplayLocked)
{
    struct Row {
        const char* what;
        int replay_mode, edited, locked_after;
    };
    const Row rows[] = {
        {"the next replay", 1, 0, 1},
        {"a live fight", 0, 0, 0},
        {"an edited replay", 0, 1, 0},
    };
    const int dojosize = 13;  // the rule id a NEWGAME line's 12th field marks
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        vk_test_support::start_local_fight(&rules);
        // The line is parsed in replay mode, which is what leaves dojosize locked below.
        get_client_state()->replay_mode = 1;
        MatchRules replayed = vk_test_support::local_game_rules();
        // The line has 33 fields, and the call is expected to report all 33 as read.
        ASSERT_EQ(33, parse_newgame("500 10 15 0 0 2 100 0 0 classic 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 0.000000 "
                                    "0.000000 -9.820000 0 0 0 0 8",
                                    &replayed));
        ASSERT_EQ(1, rule_lock_replay_get(dojosize));
        get_client_state()->replay_mode = row.replay_mode;
        MatchRules next = vk_test_support::local_game_rules();
        if (row.edited)
            start_edited_game(GAME_OFFLINE, 0, &next, 0);
        else
            start_fight(GAME_OFFLINE, row.replay_mode, &next, 0);
        EXPECT_EQ(row.locked_after, rule_lock_replay_get(dojosize));
        MatchRules mine = vk_test_support::local_game_rules();
        const int before = mine.dojosize;
        // If the value were already 200, a refused set could not be told from an accepted one.
        ASSERT_NE(200, before);
        set_rule_both("dojosize", "200", &mine);
        // A locked rule ignores the set and keeps its old value; a freed one takes 200.
        EXPECT_EQ(row.locked_after ? before : 200, mine.dojosize);
        // Replay mode is cleared so the next row starts from the same client state as the first.
        get_client_state()->replay_mode = 0;
    }
}

TEST_F(FightStart, EditedGameKeepsTheRecordedFrames)
{
    vk_test_support::start_local_fight(&rules);
    get_game_state()->num_recorded = 12;
    rules.matchframes = 250;
    start_edited_game(GAME_OFFLINE, 0, &rules, 0);
    EXPECT_EQ(12, get_game_state()->num_recorded);
    EXPECT_EQ(250, get_local_rules()->matchframes);
    // Still one begin, from the first start: the edited start does not announce a match.
    EXPECT_EQ(1, fight_calls().match_begin);
}

// Both starts take the player count and groups from the rules; only a fight start takes the teams.
TEST_F(FightStart, PlayerCountAndTeamsFromTheRules)
{
    struct Row {
        int edited, num_teams;
    };
    // A fight start must take the two teams from the rules; an edited start leaves the count at 0.
    const Row rows[] = {{0, 2}, {1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.edited ? "edited game" : "fight");
        MatchRules start = vk_test_support::local_game_rules();
        vk_test_support::start_local_fight(&start);
        // The baseline of 0 teams proves that a 2 afterwards came from the next rules.
        ASSERT_EQ(0, get_game_state()->num_teams);
        MatchRules next = start;
        next.num_players = 1;
        next.player_groups = 3;
        next.num_teams = 2;
        if (row.edited)
            start_edited_game(GAME_OFFLINE, 0, &next, 0);
        else
            start_fight(GAME_OFFLINE, 0, &next, 0);
        EXPECT_EQ(1, get_game_state()->num_players);
        EXPECT_EQ(3, get_game_state()->team_setting);
        EXPECT_EQ(row.num_teams, get_game_state()->num_teams);
        // A halved built count of 1 matches the single player the rules asked for.
        EXPECT_EQ(1, fighters_built() / 2);
    }
}

TEST_F(FightStart, TruncateRecordedFrames)
{
    struct Row {
        int frame, kept;
    };
    // A frame inside the store keeps that many slots, a negative frame keeps none, and one past
    // the store is clamped to MAX_RECORDED_FRAMES.
    const Row rows[] = {{10, 10}, {-5, 0}, {5000, MAX_RECORDED_FRAMES}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frame);
        // The slots are stamped 1..20, so a nonzero frame marks a kept slot and 0 marks a cleared
        // one.
        for (int i = 0; i < 20; i++)
            recorded_frame_get(i)->frame = i + 1;
        truncate_recorded_frames(r.frame);
        EXPECT_EQ(r.kept, get_game_state()->num_recorded);
        EXPECT_EQ(r.kept, get_game_state()->replay_index);
        for (int i = 0; i < 20; i++)
            EXPECT_EQ(i < r.kept ? i + 1 : 0, recorded_frame_get(i)->frame) << i;
    }
}

bool frame_is_zero(int i)
{
    static const RecordedFrame zero = {};
    const RecordedFrame* f = recorded_frame_get(i);
    // Every byte is compared with a value-initialised frame, so any leftover field counts; a null
    // slot counts as not zero.
    return f && memcmp(f, &zero, sizeof zero) == 0;
}

// The next fight sees nothing of the last one, however long it ran, and records from frame 0.
TEST_F(FightStart, NextFightStartsFromACleanStore)
{
    // The second length fills the whole store, so the clearing is checked up to the last slot.
    const int lengths[] = {10, MAX_RECORDED_FRAMES};
    for (int length : lengths) {
        SCOPED_TRACE(length);
        vk_test_support::start_local_fight(&rules);
        GameState* gs = get_game_state();
        for (int f = 0; f < length; f++) {
            gs->match_frame = f;
            ASSERT_EQ(1, record_next_frame(1)) << f;
        }
        ASSERT_EQ(length, gs->num_recorded);
        // Slot i holds match frame i, so the last slot holds length - 1.
        ASSERT_EQ(length - 1, recorded_frame_get(length - 1)->frame);

        vk_test_support::start_local_fight(&rules);
        EXPECT_EQ(0, gs->num_recorded);
        for (int i = 0; i < MAX_RECORDED_FRAMES; i++)
            ASSERT_TRUE(frame_is_zero(i)) << i;
        for (int f = 0; f < 3; f++) {
            // Frames 1..3 must land in slots 0..2 with slot 3 on still zero, which shows that
            // recording restarts at slot 0.
            gs->match_frame = f + 1;
            ASSERT_EQ(1, record_next_frame(1));
        }
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(i < 3 ? i + 1 : 0, recorded_frame_get(i)->frame) << i;
    }
}

}  // namespace

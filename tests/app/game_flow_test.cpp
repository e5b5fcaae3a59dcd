/*
 * Drives the game flow with no window through the shell world fixture. Each test enters the
 * "game_flow" world with the playback fraction at zero, starts fights with new_local_game, and
 * advances them by calling app_frame_callback, ending each frozen turn with end_turn. The tests
 * cover a whole offline match through its result and autosave, the result texts, the replay cache
 * played at several speeds and past its ends, stepping through the replay list, bruise decay, link
 * polling on menu screens, and the fallbacks for missing mods and replays. Options, the client
 * state and the command-line globals are process-wide, so most tests that change them set them
 * back.
 */
#include "app/game_flow.h"
#include "net/playback.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/autosave_writer.h"
#include "app/fight_hooks_install.h"
#include "app/match_result.h"
#include "app/startup.h"
#include "base/chatlog.h"
#include "base/filelist.h"
#include "base/options.h"
#include "gui/screens.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "net/replay_cache.h"
#include "scene/message.h"
#include "simulation/simulation.h"
#include "tests/app/offline_game_fixture.h"
#include "tests/support/chat_lines.h"
#include "tests/support/classic_world.h"

// The game flow without a window: every frame callback runs the real fight
// step, and display_frame has no renderer to draw through.

namespace {

// Shared by the replay tests: each creates it and hands it to set_file_list, then detaches it,
// destroys it and sets it back to null.
FileList* replay_list = nullptr;

// The chat lines of the current tab that start with `prefix`.
int chat_lines_starting(const std::string& prefix)
{
    // The autosave test uses this count to check that the saved path is named only once.
    int n = 0;
    for (const std::string& line : chat_tab_lines(chatlog_get_current_tab()))
        if (line.compare(0, prefix.size(), prefix) == 0)
            n++;
    return n;
}

class GameFlowTest : public ShellWorldTest {
protected:
    void SetUp() override
    {
        enter_world("game_flow");
        set_playback_fraction(0.0);
    }
};

// Offline, each turn ends as soon as it freezes: the whole match plays through the frame callback.
TEST_F(GameFlowTest, OfflineMatchRunsToResultAndAutosave)
{
    // Autosave is turned on and its folder made; mkdir's result is ignored because the folder may
    // already exist.
    option_get(OPT_AUTOSAVE)->value = 1;
    mkdir("autosave", 0755);
    new_local_game();
    get_client_state()->autosave_allowed = 1;
    const GameState* gs = get_game_state();
    ASSERT_EQ(gs->num_players, 2);
    EXPECT_STREQ(player_get(0)->name, "zuli");
    EXPECT_STREQ(player_get(1)->name, "vav");
    int turns = 0;
    // Whenever a turn freezes (turn_frame back at 0), player 0 ends it, so the match runs on the
    // frame callback alone; the cap of 20000 calls ends the loop if the match never finishes.
    for (int i = 0; i < 20000 && !gs->match_over; i++) {
        if (gs->turn_frame == 0 && !gs->match_over) {
            end_turn(0);
            turns++;
        }
        app_frame_callback(0);
    }
    ASSERT_TRUE(gs->match_over);
    EXPECT_GT(turns, 1);
    // The match has run at least the rules' number of frames before it ends.
    EXPECT_GE(gs->match_frame, get_match_rules()->matchframes);
    std::string first = get_message_line(0);
    EXPECT_TRUE(first == "DRAW!" || first.find("  WINS !") != std::string::npos) << first;
    // The replay is written on its own thread; the main loop's pass reports it once written.
    autosave_finish();
    FileList* saved = nullptr;
    ASSERT_EQ(filelist_create(&saved), 0);
    EXPECT_EQ(filelist_scan(saved, "autosave", "rpl"), 1);
    filelist_destroy(saved);
    // The saved replay is named once in the chat, also while the result shows and the fight replays.
    for (int i = 0; i < 3000; i++)
        app_frame_callback(0);
    EXPECT_EQ(1, chat_lines_starting("> autosave/"));
}

TEST_F(GameFlowTest, ResultTexts)
{
    // Each case sets the result kind and detail, the game type, the bouts, up to two winners and
    // losers (-1 for none), and the first winner's qi and streak. It then expects three message
    // lines and the selected player; detail 2 gives the minimum-turns line.
    struct Case {
        const char* name;
        int kind, detail, game_type, num_bouts;
        int winners[2], losers[2];
        int qi0, streak0;
        const char* lines[3];
        int selected;
    } cases[] = {
        {"win", RESULT_SCORE, 0, 0, 0, {0, -1}, {-1, -1}, 0, 0, {"zuli  WINS !", "", ""}, 0},
        {"two winners", RESULT_SCORE, 0, 0, 0, {0, 1}, {-1, -1}, 0, 0, {"zuli & vav  WINS !", "", ""}, 0},
        {"trigger win", RESULT_TRIGGER, 0, 0, 0, {1, -1}, {-1, -1}, 0, 0, {"vav  WINS !", "", ""}, 1},
        {"draw", RESULT_DRAW, 0, 0, 0, {-1, -1}, {-1, -1}, 0, 0, {"DRAW!", "", ""}, -1},
        {"dq no winner", RESULT_DQ, 0, 0, 0, {-1, -1}, {1, -1}, 0, 0, {"DISQUALIFIED!", "DRAW !", ""}, 1},
        {"dq winner", RESULT_DQ, 0, 0, 0, {0, -1}, {1, -1}, 0, 0, {"DISQUALIFIED!", "zuli  WINS !", ""}, 1},
        {"min turns", RESULT_SCORE, 2, 0, 0, {0, -1}, {-1, -1}, 0, 0, {"Match won below minimum turns.", "", ""}, 0},
        {"streak",
         RESULT_SCORE,
         0,
         1,
         3,
         {0, -1},
         {-1, -1},
         0,
         3,
         {"zuli  WINS !", "STREAK 3", "+25 MV, 20 games to Yellow Belt"},
         0},
        {"streak too short",
         RESULT_SCORE,
         0,
         1,
         3,
         {0, -1},
         {-1, -1},
         0,
         2,
         {"zuli  WINS !", "+25 MV, 20 games to Yellow Belt", ""},
         0},
        {"upgrade", RESULT_SCORE, 1, 1, 3, {0, -1}, {-1, -1}, 19, 0, {"UPGRADED!", "zuli - Yellow BELT", ""}, 0},
        {"no upgrade",
         RESULT_SCORE,
         1,
         1,
         3,
         {0, -1},
         {-1, -1},
         5,
         0,
         {"zuli  WINS !", "+25 MV, 15 games to Yellow Belt", ""},
         0},
        // The currency line: the winner's gain, the games to the next belt and that belt's name.
        {"server win",
         RESULT_SCORE,
         0,
         1,
         3,
         {0, -1},
         {-1, -1},
         150,
         0,
         {"zuli  WINS !", "+25 MV, 50 games to Blue Belt", ""},
         0},
        {"server win at the top",
         RESULT_SCORE,
         0,
         1,
         3,
         {0, -1},
         {-1, -1},
         1000000,
         0,
         {"zuli  WINS !", "+25 MV, 0 games to Elite Belt", ""},
         0},
        {"server dq",
         RESULT_DQ,
         0,
         1,
         3,
         {0, -1},
         {1, -1},
         999,
         0,
         {"DISQUALIFIED!", "zuli  WINS !", "+25 MV, 1 games to Black Belt"},
         1},
        {"server min turns",
         RESULT_SCORE,
         2,
         1,
         3,
         {0, -1},
         {-1, -1},
         150,
         0,
         {"Match won below minimum turns.", "", ""},
         0},
        {"server two winners", RESULT_SCORE, 0, 1, 3, {0, 1}, {-1, -1}, 150, 0, {"zuli & vav  WINS !", "", ""}, 0},
    };
    new_local_game();
    // This customs value of 25 is what shows as "+25 MV" in the currency lines.
    player_get(0)->customs.item_11 = 25;
    GameState* gs = get_game_state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_message();
        ClientState* cs = get_client_state();
        // selected_player is reset each case so the check sees only what show_match_result chose:
        // the first winner, the loser on a disqualification, or -1 on a draw.
        cs->selected_player = -1;
        cs->game_type = c.game_type;
        cs->num_bouts = c.num_bouts;
        gs->result_kind = c.kind;
        gs->mp_result = c.detail;
        for (int i = 0; i < 2; i++) {
            gs->winners[i] = c.winners[i];
            gs->losers[i] = c.losers[i];
            // Both bout records are reset every case so qi and streak do not carry over from the
            // case before.
            get_mp_match()->win_bouts[i].client_id = i + 1;
            get_mp_match()->win_bouts[i].qi = 0;
            get_mp_match()->win_bouts[i].streak = 0;
        }
        // From the expected lines, the belts fall at qi 20, 200 and 1000: qi 5 leaves 15 games to
        // Yellow, 150 leaves 50 to Blue and 999 leaves 1 to Black, while qi 19 with detail 1 shows
        // UPGRADED.
        get_mp_match()->win_bouts[0].qi = c.qi0;
        // With three bouts, a streak of 3 adds a STREAK line and a streak of 2 does not.
        get_mp_match()->win_bouts[0].streak = c.streak0;
        show_match_result(gs);
        for (int l = 0; l < 3; l++)
            EXPECT_STREQ(get_message_line(l), c.lines[l]) << "line " << l;
        EXPECT_EQ(cs->selected_player, c.selected);
    }
    get_client_state()->game_type = 0;
}

// Runs `frames` live frames so that the cache holds frames 0..frames-1.
static void fill_cache(int frames)
{
    ASSERT_EQ(replaycache_alloc(), 0);
    option_get(OPT_REPLAYCACHE)->value = 1;
    option_get(OPT_REPLAYSPEED)->value = 1;
    new_local_game();
    // The turn is 10 frames longer than the steps taken; afterwards the cache must be ready and
    // reach frame frames - 1.
    begin_turn(frames + 10);
    for (int i = 0; i < frames; i++)
        step_frame(0);
    ASSERT_TRUE(replaycache_ready());
    ASSERT_GE(replaycache_last_frame(), frames - 1);
}

TEST_F(GameFlowTest, CachePlaybackSpeeds)
{
    fill_cache(60);
    struct Case {
        double speed;
        // 3.0 moves three frames each step and 0.0 none; 0.5 moves one frame every two steps, and
        // -0.25 one frame back every four.
        int frames[9];  // match frame after each step, from frame 20
    } cases[] = {
        {0.5, {20, 20, 21, 21, 22, 22, 23, 23, 24}},
        {3.0, {23, 26, 29, 32, 35, 38, 41, 44, 47}},
        {-0.25, {20, 20, 20, 20, 19, 19, 19, 19, 18}},
        {0.0, {20, 20, 20, 20, 20, 20, 20, 20, 20}},
    };
    GameState* gs = get_game_state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Each case starts from frame 20 with fraction 0 so that no case inherits the fraction
        // left by the one before.
        gs->match_frame = 20;
        set_playback_fraction(0.0);
        set_playback_speed(c.speed);
        set_cache_playback(1);
        for (int i = 0; i < 9; i++) {
            step_cache_playback();
            EXPECT_EQ(gs->match_frame, c.frames[i]) << "step " << i;
        }
    }
    // Backwards past frame 0 goes on from the last cached frame.
    for (double speed : {-1.0, -0.25}) {
        SCOPED_TRACE(speed);
        gs->match_frame = 0;
        // At -0.25 the fraction starts at -1 so that a single step already reaches a whole frame
        // back; at -1.0 the speed alone does.
        set_playback_fraction(speed < -0.5 ? 0.0 : -1.0);
        set_playback_speed(speed);
        step_cache_playback();
        EXPECT_EQ(gs->match_frame, replaycache_last_frame());
        EXPECT_TRUE(get_cache_playback());
    }
}

TEST_F(GameFlowTest, CachePlaybackEndRestartsOrStays)
{
    fill_cache(40);
    GameState* gs = get_game_state();
    const int last = replaycache_last_frame();
    // At the last cached frame, a gameover time limit of 4 restarts playback at frame 0, while -1
    // keeps it on the last frame.
    for (int limit : {4, -1}) {
        SCOPED_TRACE(limit);
        gs->gameover_timelimit = limit;
        gs->match_frame = last;
        set_playback_fraction(0.0);
        set_playback_speed(1.0);
        set_cache_playback(1);
        step_cache_playback();
        EXPECT_EQ(gs->match_frame, limit == -1 ? last : 0);
    }
}

TEST_F(GameFlowTest, ReplayspeedOffRestartsFromRecordedFrames)
{
    fill_cache(30);
    // With replay speed off, the next callback leaves cache playback and replays the recorded
    // fight from its start (frame 0 or 1) in replay mode 1; the option is turned back on at the
    // end.
    option_get(OPT_REPLAYSPEED)->value = 0;
    GameState* gs = get_game_state();
    gs->match_frame = 25;
    set_playback_speed(1.0);
    set_cache_playback(1);
    app_frame_callback(0);
    EXPECT_FALSE(get_cache_playback());
    EXPECT_LE(gs->match_frame, 1);
    EXPECT_EQ(get_client_state()->replay_mode, 1);
    option_get(OPT_REPLAYSPEED)->value = 1;
}

// Nobody presses a key after the end: the hand-over 100 frames later shows the match from the
// cache, and the cache holds the fight from frame 0 (stored at the fight's start).
TEST_F(GameFlowTest, FinishedOfflineMatchReplaysFromCache)
{
    ASSERT_EQ(replaycache_alloc(), 0);
    option_get(OPT_REPLAYCACHE)->value = 1;
    option_get(OPT_REPLAYSPEED)->value = 1;
    set_playback_speed(1.0);
    new_local_game();
    GameState* gs = get_game_state();
    // new_local_game must already have stored frame 0, before any step.
    EXPECT_TRUE(replaycache_ready()) << "frame 0 not stored at the fight's start";
    for (int i = 0; i < 20000 && !gs->match_over; i++) {
        if (gs->turn_frame == 0 && !gs->match_over)
            end_turn(0);
        app_frame_callback(0);
    }
    ASSERT_TRUE(gs->match_over);
    const int end = gs->match_frame;
    EXPECT_TRUE(replaycache_ready());
    EXPECT_FALSE(is_cache_playback());
    // Up to 200 calls leave room for the hand-over that comes 100 frames after the end.
    for (int i = 0; i < 200 && !is_cache_playback(); i++)
        app_frame_callback(0);
    ASSERT_TRUE(is_cache_playback());
    EXPECT_EQ(get_client_state()->replay_mode, 1);
    EXPECT_GE(replaycache_last_frame(), end);
    // The playback runs from the cache: frames advance with the speed, the flag stays on.
    const int from = gs->match_frame;
    for (int i = 0; i < 10; i++)
        app_frame_callback(0);
    EXPECT_TRUE(is_cache_playback());
    // At speed 1, each callback advances exactly one cached frame.
    EXPECT_EQ(gs->match_frame, from + 10);
}

// A replay of a fight's start alone: its rules line and no frame.
static void write_file(const char* path)
{
    FILE* f = fopen(path, "w");
    ASSERT_NE(f, nullptr);
    fputs("NEWGAME 0;500 10 15 0 0 2 100 0 0 classic 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 0.000000 0.000000 -9.820000 0 0 0 "
          "0 8\n",
          f);
    fclose(f);
}

TEST_F(GameFlowTest, NextAndPreviousWrap)
{
    ASSERT_EQ(filelist_create(&replay_list), 0);
    set_file_list(FILE_LIST_REPLAYS, replay_list);
    mkdir("replay", 0755);
    // The new folder holds no replays yet, so the list is empty.
    EXPECT_EQ(refresh_replay_list(), 0);
    // An empty folder starts a game to play instead.
    get_client_state()->replay_mode = 2;
    // With no replays, opening index 0 starts a two-player game to play and turns replay mode from
    // 2 to 0.
    open_replay_at(0);
    EXPECT_EQ(get_client_state()->replay_mode, 0);
    EXPECT_EQ(get_game_state()->num_players, 2);
    write_file("replay/a.rpl");
    write_file("replay/b.rpl");
    write_file("replay/c.rpl");
    ASSERT_EQ(refresh_replay_list(), 3);
    struct Step {
        int forward;
        int index;
    } steps[] = {{1, 0}, {0, 2}, {0, 1}, {1, 2}, {1, 0}};
    set_replay_list_index(2);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        if (s.forward)
            next_replay();
        else
            previous_replay();
        EXPECT_EQ(get_replay_list_index(), s.index);
        EXPECT_EQ(get_client_state()->replay_mode, 1);
    }
    // Opening by name finds the name's index.
    EXPECT_EQ(load_replay_named(replay_list->items[1]), 0);
    EXPECT_EQ(get_replay_list_index(), 1);
    set_file_list(FILE_LIST_REPLAYS, nullptr);
    filelist_destroy(replay_list);
    replay_list = nullptr;
}

TEST_F(GameFlowTest, BruisesUnchangedWhileFrozen)
{
    new_local_game();
    option_get(OPT_BRUISE)->value = 1;
    GameState* gs = get_game_state();
    // One decay_bruises call takes a bruise of 1.0 to 0.99 only while the fight runs with the
    // option on; being frozen, ghost mode or the option off leave it. A bruise of 0.0005 stays as
    // it is in every case.
    struct Case {
        const char* name;
        int paused, ghost, option;
        float expected;
    } cases[] = {
        {"running", 0, 0, 1, 0.99f},
        {"frozen", 1, 0, 1, 1.0f},
        {"ghosts", 0, 1, 1, 1.0f},
        {"option off", 0, 0, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gs->game_paused = c.paused;
        gs->ghost_mode = c.ghost;
        option_get(OPT_BRUISE)->value = c.option;
        // The bruises are set again each case so that each case sees a single decay from the same
        // values.
        player_get(0)->bruise[3] = 1.0f;
        player_get(1)->bruise[20] = 1.0f;
        player_get(0)->bruise[4] = 0.0005f;
        decay_bruises();
        EXPECT_FLOAT_EQ(player_get(0)->bruise[3], c.expected);
        EXPECT_FLOAT_EQ(player_get(1)->bruise[20], c.expected);
        EXPECT_FLOAT_EQ(player_get(0)->bruise[4], 0.0005f);
    }
    gs->ghost_mode = 0;
    option_get(OPT_BRUISE)->value = 1;
}

TEST_F(GameFlowTest, PollingCadenceAndMenuOnlyScreens)
{
    new_local_game();
    begin_turn(100);
    const GameState* gs = get_game_state();
    // Both counters are process-wide, so the test measures only how much they change.
    const int polls = get_link_poll_count();
    const int calls = get_frame_callback_count();
    // A menu that hides the fight: nothing advances, the links are still polled every fifth call.
    set_screen(2);
    ASSERT_FALSE(screen_shows_scene(2));
    const int frame = gs->match_frame;
    for (int i = 0; i < 11; i++)
        app_frame_callback(0);
    EXPECT_EQ(gs->match_frame, frame);
    EXPECT_EQ(get_frame_callback_count(), calls + 11);
    // Only callback numbers divisible by LINK_POLL_INTERVAL poll: with an interval of 5 and a
    // count starting at 3, calls 5 and 10 poll, 2 in all.
    int expected = 0;
    for (int c = calls; c < calls + 11; c++)
        expected += c % LINK_POLL_INTERVAL == 0;
    EXPECT_EQ(get_link_poll_count() - polls, expected);
    // Back on the saved screen the fight shows again, and one callback advances it one frame.
    restore_screen_state();
    app_frame_callback(0);
    EXPECT_EQ(gs->match_frame, frame + 1);
}

TEST_F(GameFlowTest, MissingModFallsBackToBuiltInWorldVersion)
{
    n_strncpyz(get_local_rules()->mod, "no_such_mod.vkm", RULE_TEXT_SIZE);
    new_local_game();
    // The missing mod is flagged and the world version falls back to 12, still with two players in
    // a game to play.
    EXPECT_EQ(get_mod_load_failed(), 1);
    EXPECT_EQ(get_client_state()->world_version, 12);
    EXPECT_EQ(get_game_state()->num_players, 2);
    EXPECT_EQ(get_client_state()->replay_mode, 0);
    // A fight starts frozen; the player's first turn end lets it run.
    end_turn(0);
    app_frame_callback(0);
    EXPECT_EQ(get_game_state()->match_frame, 1);
}

TEST_F(GameFlowTest, MissingReplayLeavesPlayableFight)
{
    get_client_state()->replay_mode = 1;
    // A missing file gives 1 and drops back to a playable fight in replay mode 0.
    EXPECT_EQ(load_replay_path("no/such/replay.rpl"), 1);
    EXPECT_EQ(get_client_state()->replay_mode, 0);
    EXPECT_EQ(get_game_state()->num_players, 2);
    EXPECT_FALSE(get_game_state()->match_over);
    // A name that steps up a folder is refused with 2, kept apart from the 1 of a missing file.
    EXPECT_EQ(load_replay_named("../escape.rpl"), 2);
    EXPECT_EQ(load_replay_named("missing.rpl"), 1);
    EXPECT_EQ(get_game_state()->num_players, 2);
    end_turn(0);
    app_frame_callback(0);
    EXPECT_EQ(get_game_state()->match_frame, 1);
}

// What the player sees first: without replays an offline fight; a command-line replay that is
// missing is reported and leaves the same playable fight.
TEST_F(GameFlowTest, StartWithoutReplaysOpensOfflineFight)
{
    ASSERT_EQ(filelist_create(&replay_list), 0);
    set_file_list(FILE_LIST_REPLAYS, replay_list);
    option_get(OPT_MUSIC)->value = 0;
    struct Case {
        const char* name;
        int cmdline;
        bool folder;
    } cases[] = {{"no replay folder", 0, false}, {"empty folder", 0, true}, {"missing command-line replay", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.folder)
            mkdir("replay", 0755);
        // Only when cmdline_replay_count is set is the missing path tried; then the playback speed
        // stays at the 0 set below, while otherwise start-up sets it to 1.0.
        cmdline_replay_count = c.cmdline;
        n_strncpyz(cmdline_replay_path, "somewhere/missing.rpl", CMDLINE_PATH_SIZE);
        get_client_state()->replay_mode = 2;
        set_playback_speed(0.0);
        app_init_callback();
        EXPECT_EQ(get_client_state()->replay_mode, 0);
        EXPECT_EQ(get_client_state()->game_type, 0);
        EXPECT_EQ(get_game_state()->num_players, 2);
        EXPECT_EQ(get_game_state()->match_frame, 0);
        EXPECT_EQ(get_playback_speed(), c.cmdline ? 0.0 : 1.0);
    }
    // The command-line globals and the list are cleared so later tests start without them.
    cmdline_replay_count = 0;
    cmdline_replay_path[0] = '\0';
    set_file_list(FILE_LIST_REPLAYS, nullptr);
    filelist_destroy(replay_list);
    replay_list = nullptr;
}

TEST_F(GameFlowTest, GroundImpactsAndNames)
{
    new_local_game();
    double pos[3] = {1, 2, 0};
    get_game_state()->match_frame = 7;
    // An impact pushed for index 1 at match frame 7 takes that frame and the full set size. The
    // shrink event for index 1 takes one off, and clearing marks it with frame -1. Index 2 has no
    // impact.
    fight_event_push_ground_impact(1, pos);
    const GroundImpact* g = get_ground_impact(1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->frame, 7);
    EXPECT_EQ(g->size, GROUND_IMPACT_SET_SIZE);
    fight_event_push_args(FIGHT_EVENT_GROUND_IMPACT_SHRINK, 1, 8);
    EXPECT_EQ(g->size, GROUND_IMPACT_SET_SIZE - 1);
    fight_event_push_args(FIGHT_EVENT_GROUND_IMPACTS_CLEAR);
    EXPECT_EQ(g->frame, -1);
    EXPECT_EQ(get_ground_impact(2), nullptr);
    // Names are cut to 31 characters and always terminated.
    std::string long_name(40, 'x');
    set_login_user(long_name.c_str());
    EXPECT_EQ(std::string(get_login_user()), std::string(31, 'x'));
    set_login_user("");
    // An empty login name is filled with "vav"; room names are cut to 255 characters.
    ensure_login_user();
    EXPECT_STREQ(get_login_user(), "vav");
    set_room_name(std::string(300, 'r').c_str());
    EXPECT_EQ(strlen(get_room_name()), 255u);
    set_login_user("");
}

}  // namespace

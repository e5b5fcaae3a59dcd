/*
 * Tests the replay writer by building a default offline fight, filling the recorded-frame store,
 * rules, players and camera keyframes, writing a replay and comparing its text with golden files
 * from the test data directory, edited line by line where a case changes the header. The fixture
 * rebuilds the world and installs headless fight hooks before each test, and table-driven tests
 * loop over rows, clearing what a row touches before its setup lambda runs. Snapshot tests check
 * that a taken snapshot is unaffected by later changes to the fight. The autosave fixture works
 * inside a fresh directory holding an "autosave" folder and checks file naming, refusals, failure
 * messages reported through the chat event hook, and background writes completed by
 * autosave_finish and autosave_poll.
 */
#include "simulation/replay_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/autosave_writer.h"
#include "base/camera_keyframes.h"
#include "custom/rpg.h"
#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "simulation/fight_hooks.h"
#include "simulation/multiplayer.h"
#include "simulation/paths.h"
#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/rules.h"
#include "simulation/world.h"

namespace fs = std::filesystem;

namespace {

// Builds a file name that is unique per test and per process from the suite name, the test name
// and the pid, so parallel runs don't collide; the name is relative, so it lands in the current
// working directory.
std::string temp_name(const char* ext)
{
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(t->test_suite_name()) + "." + t->name() + "-" + std::to_string(getpid()) + ext;
}

std::string read_file(const std::string& path)
{
    // A file that can't be opened yields an empty string rather than an error; golden() turns that
    // into a test failure.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string golden(const char* name)
{
    // VK_TEST_DATA_DIR is a compile-time define giving the root of the test data.
    std::string text = read_file(std::string(VK_TEST_DATA_DIR) + "/replays/" + name);
    EXPECT_FALSE(text.empty()) << "missing golden file " << name;
    return text;
}

// Replaces the first occurrence of `from`; fails the test when it is absent.
std::string edited(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced, so an edit aimed at a header line never touches a later
    // line with the same text.
    size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << "no \"" << from << "\" in the header";
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

int count_of(const std::string& text, const std::string& what)
{
    int n = 0;
    // The search restarts one character after each match, so overlapping matches count too: "aaa"
    // holds "aa" twice.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// What the writer reported to the player, newest last.
std::vector<std::string> messages;

void capture_message(const char* text, int type)
{
    // Every report is expected to carry type 4; any other type fails the test, but the text is
    // still recorded.
    EXPECT_EQ(4, type);
    messages.push_back(text);
}

// The window side of the fight's record this test watches.
void watch_events(const FightEvent* ev)
{
    // Only chat events reach the message list: the text is the event's first text field, and
    // arg[0] is passed on as the type that capture_message checks.
    if (ev->kind == FIGHT_EVENT_CHAT_MESSAGE)
        capture_message(fight_event_text(ev, 0), ev->arg[0]);
}

RecordedFrame* frame(int i)
{
    // When the store has no slot i the test fails, but nullptr is still returned to the caller.
    RecordedFrame* f = recorded_frame_get(i);
    EXPECT_NE(nullptr, f);
    return f;
}

// A default offline fight with a built world, nothing recorded and no keyframes.
class ReplayWriterTest : public testing::Test {
protected:
    // Each test starts from a freshly built fight and gets its own replay path.
    void SetUp() override
    {
        reset_fight();
        path_ = temp_name(".rpl");
    }

    void TearDown() override
    {
        // The hooks are cleared so that no later test calls into this fixture's hook table;
        // std::remove on a file that was never written just fails quietly.
        destroy_world();
        set_fight_hooks(nullptr);
        std::remove(path_.c_str());
    }

    // Builds the world again: fighters "zuli" and "vav" at rest, default offline rules.
    void reset_fight()
    {
        // Client state is zeroed first, so the fight name, game_type and autosave_allowed all
        // start at 0 before the defaults are applied.
        memset(get_client_state(), 0, sizeof(ClientState));
        game_state_defaults();
        GameState* gs = get_game_state();
        // -1 marks an empty slot; the default header's "#WIN 0" line depends on both winner slots
        // being empty.
        gs->winners[0] = gs->winners[1] = -1;
        gs->losers[0] = gs->losers[1] = -1;
        rule_locks_remembered_clear();
        // The rules are zeroed before the defaults are filled in, so any field the defaults leave
        // alone stays 0.
        memset(get_match_rules(), 0, sizeof(MatchRules));
        fill_default_rules(0, get_match_rules());
        // ASSERT in a void helper returns only from reset_fight, not from the calling test.
        ASSERT_EQ(0, recorded_frames_alloc());
        clear_recorded_frames();
        clear_camera_keyframes();
        // The hooks start zeroed and the camera reader is set first; fill_headless_fight_hooks
        // then fills in the rest.
        FightHooks h{};
        h.replay_camera_key = &camera_keyframe_read;
        fill_headless_fight_hooks(&h);
        set_fight_hooks(&h);
        // Routes fight events to watch_events, so each chat report the writer makes ends up in
        // messages.
        set_window_fight_events(&watch_events);
        messages.clear();
        clear_bouts();
        // RPG stats are cleared for every player slot, not only the two fighters.
        for (int i = 0; i < MAX_PLAYERS; i++)
            memset(get_rpg_stats(i), 0, sizeof(RpgStats));
        reset_live_templates();
        // The static definition outlives this call and is zeroed on each call, so every build
        // starts from the same empty definition.
        static WorldDef def;
        memset(&def, 0, sizeof def);
        ASSERT_EQ(0, build_world(&def));
    }

    std::string written()
    {
        // A nonzero return fails the test, but whatever is at path_ is still read and returned.
        EXPECT_EQ(0, write_replay(path_.c_str()));
        return read_file(path_);
    }

    std::string path_;
};

struct GoldenRow {
    const char* name;
    std::function<void()> setup;
    // When set, the text of this file is expected directly after the default header.
    const char* frames_file;  // nullptr: header only
};

TEST_F(ReplayWriterTest, WritesHeaderAndFramesAsTheGoldenFiles)
{
    const GoldenRow rows[] = {
        {"nothing recorded", [] {}, nullptr},
        {"one joint change",
         [] {
             RecordedFrame* f = frame(0);
             f->frame = 0;
             f->changes[0] = 1;
             f->joint_state[0][4] = MOTOR_FWD;
             f->injury[0] = 12.9f;  // written truncated toward zero
             // Like the injury, this value is truncated toward zero and written as -3.
             f->score[1] = -3.7f;
             get_game_state()->num_recorded = 1;
         },
         "frames_joint.rpl"},
        {"grips, an unchanged frame and joint pairs",
         [] {
             RecordedFrame* f = frame(0);
             f->frame = 5;
             f->changes[1] = 2;
             f->grip_l[1] = GRIP_CLOSED;
             f->grip_r[1] = GRIP_OPEN;
             f->grip_l[0] = GRIP_CLOSED;  // fighter 0 made no change: no line of its own
             f->flags[0] = FRAME_FLAG_BODY_STATE;
             f = frame(1);  // body states only: no FRAME line, no player lines
             f->frame = 6;
             f->flags[0] = f->flags[1] = FRAME_FLAG_BODY_STATE;
             f->joint_state[0][2] = MOTOR_HOLD;
             f = frame(2);
             f->frame = 7;
             f->changes[0] = 2;
             f->joint_state[0][0] = MOTOR_HOLD;
             f->joint_state[0][19] = MOTOR_RELAX;
             get_game_state()->num_recorded = 3;
         },
         "frames_grips.rpl"},
        {"moving objects only",
         [] {
             // Object 0 is flagged static, while objects 2 and 5 are defined without that flag;
             // two sets of environment values are recorded below.
             WorldDef* def = get_world_def();
             def->objects[0].defined = 1;
             def->objects[0].flag = OBJ_FLAG_STATIC;
             def->objects[2].defined = 1;
             def->objects[5].defined = 1;
             def->objects[5].flag = PART_FLAG_NO_GRIP;
             RecordedFrame* f = frame(0);
             f->frame = 3;
             f->has_env = 1;
             // Values such as 0.125 and 0.5 are exact in binary, so the printed text doesn't
             // depend on rounding.
             const double pos[2][3] = {{1.5, -2, 0.125}, {0, 1, 2}};
             const double quat[2][4] = {{1, 0, 0, 0}, {0.5, 0.5, 0.5, 0.5}};
             const double angvel[2][3] = {{0, 0, 0.5}, {0, 0, 0}};
             const double linvel[2][3] = {{0.25, 0, 0}, {-1, 0, 0}};
             memcpy(f->env_pos, pos, sizeof pos);
             memcpy(f->env_quat, quat, sizeof quat);
             memcpy(f->env_angvel, angvel, sizeof angvel);
             memcpy(f->env_linvel, linvel, sizeof linvel);
             get_game_state()->num_recorded = 1;
         },
         "frames_objects.rpl"},
        {"breaks and an emote with blanks",
         [] {
             RecordedFrame* f = frame(0);
             f->frame = 9;
             f->changes[1] = 3;
             // Player 1 sets three flags and changes = 3, with a break kind at joints 3, 7 and 9.
             f->flags[1] = FRAME_FLAG_CRUSH | FRAME_FLAG_FRACT | FRAME_FLAG_EMOTE;
             f->joint_break[1][3] = BREAK_DISMEMBERED;
             f->joint_break[1][7] = BREAK_FRACTURED;
             f->joint_break[1][9] = BREAK_DISMEMBERED;
             // The emote contains a blank, which the writer must carry through unchanged.
             snprintf(f->emote[1], sizeof f->emote[1], "hello there");
             get_game_state()->num_recorded = 1;
         },
         "frames_breaks.rpl"},
        {"body states",
         [] {
             RecordedFrame* f = frame(0);
             f->frame = 2;
             f->changes[1] = 1;
             f->flags[1] = FRAME_FLAG_BODY_STATE;
             // Each body gets x = b so that its lines differ; body 20 then gets its own quaternion
             // so that a misplaced or missing line for it shows up.
             for (int b = 0; b < NUM_BODIES; b++) {
                 const double pos[3] = {(double)b, 0.25, -1.5};
                 const double quat[4] = {1, 0, 0, 0};
                 memcpy(f->pos[1][b], pos, sizeof pos);
                 memcpy(f->quat[1][b], quat, sizeof quat);
                 f->linvel[1][b][2] = -9.8;
                 f->angvel[1][b][0] = 0.125;
             }
             const double last[4] = {0.5, -0.5, 0.5, -0.5};
             memcpy(f->quat[1][20], last, sizeof last);
             get_game_state()->num_recorded = 1;
         },
         "frames_bodies.rpl"},
    };
    // The header is read once, and each row overwrites the same file at path_.
    const std::string header = golden("header_default.rpl");
    for (const GoldenRow& row : rows) {
        SCOPED_TRACE(row.name);
        clear_recorded_frames();
        // Rows here don't rebuild the world, so the objects defined by the objects row are cleared
        // before the next row runs.
        memset(get_world_def()->objects, 0, sizeof get_world_def()->objects);
        row.setup();
        std::string text = written();
        EXPECT_EQ(header + (row.frames_file ? golden(row.frames_file) : std::string()), text);
        // Every line must end in a plain "\n".
        EXPECT_EQ(std::string::npos, text.find('\r'));
    }
}

struct HeaderRow {
    const char* name;
    std::function<void()> setup;
    // Edits are applied in order, each replacing the first match in the text so far.
    std::vector<std::pair<std::string, std::string>> edits;  // applied to the default header
};

TEST_F(ReplayWriterTest, HeaderLinesFollowTheFightState)
{
    // This is the end of the default NEWGAME line; rows that change the rules swap it whole. Two
    // teams change its sixth number from 0 to 2, one team to 1, and RPG changes the sixteenth
    // number from 0 to 1.
    const std::string newgame_tail = "0 1 0 2 0 0 0 0 0 0 0.000000 0.000000 -9.820000 0 0 0 0 8\n";
    const HeaderRow rows[] = {
        {"scores truncate, winners by name",
         [] {
             player_get(0)->score = 12.9f;
             player_get(1)->score = -3.7f;
             // winners[1] = 1 names fighter 1, "vav"; the WIN line carries result_kind (2) first
             // and then the winners' names, while scores truncate 12.9 to 12 and -3.7 to -3.
             get_game_state()->winners[1] = 1;
             get_game_state()->result_kind = 2;
         },
         {{"#SCORE 0 0\n", "#SCORE 12 -3\n"}, {"#WIN 0\n", "#WIN 2 vav\n"}}},
        {"no fighters: the score line still carries player 0",
         [] {
             // With no fighters the BOUT lines disappear, yet #SCORE still carries player 0's
             // score, truncated from 7.5 to 7.
             get_game_state()->num_players = 0;
             player_get(0)->score = 7.5f;
         },
         {{"#SCORE 0 0\n", "#SCORE 7\n"}, {"BOUT 0; zuli\nBOUT 1; vav\n", ""}}},
        {"two winners",
         [] {
             // Both slots are filled, so both names follow in slot order: "zuli vav".
             get_game_state()->winners[0] = 0;
             get_game_state()->winners[1] = 1;
         },
         {{"#WIN 0\n", "#WIN 0 zuli vav\n"}}},
        {"fight name and author",
         [] {
             set_fight_name("vs");
             set_replay_author("some author");
         },
         {{"FIGHTNAME 0; \n", "FIGHTNAME 0; vs\n"}, {"AUTHOR 0; \n", "AUTHOR 0; some author\n"}}},
        {"a line break in a text adds no line",
         [] { snprintf(get_client_state()->fight_name, 256, "evil\nNEWGAME 0;1"); },
         {{"FIGHTNAME 0; \n", "FIGHTNAME 0; evil\n"}}},
        {"a carriage return ends a text",
         [] {
             // Each text stops at the '\r', leaving "evil" and "me"; the player name is cut back
             // to "vav", so its BOUT line matches the default and needs no edit.
             set_fight_name("evil\rNEWGAME 0;1");
             set_replay_author("me\rVERSION 1");
             snprintf(player_get(1)->name, sizeof player_get(1)->name, "vav\rBOUT 5; x");
         },
         {{"FIGHTNAME 0; \n", "FIGHTNAME 0; evil\n"}, {"AUTHOR 0; \n", "AUTHOR 0; me\n"}}},
        {"engage positions",
         [] {
             // ENGAGE lines follow AUTHOR, one per fighter: positions with six decimals, then
             // rotations as integers.
             MatchRules* r = get_match_rules();
             const float pos[2][3] = {{1, 2.5f, 0}, {-1, 0.125f, 3}};
             const int32_t rot[2][3] = {{0, 90, 0}, {180, 0, -45}};
             memcpy(r->engage_pos, pos, sizeof pos);
             memcpy(r->engage_rot, rot, sizeof rot);
             r->engage_set = 1;
         },
         {{"AUTHOR 0; \n", "AUTHOR 0; \nENGAGE 0; 1.000000 2.500000 0.000000 0 90 0\n"
                           "ENGAGE 1; -1.000000 0.125000 3.000000 180 0 -45\n"}}},
        {"engage positions not complete",
         [] {
             // With engage_set at 0 no ENGAGE line is written even though a position is set; the
             // empty edit list expects the default header.
             get_match_rules()->engage_pos[0][0] = 4;
             get_match_rules()->engage_set = 0;
         },
         {}},
        {"teams",
         [] {
             // The TEAMS line gives the team count and then each fighter's team.
             MatchRules* r = get_match_rules();
             r->num_teams = 2;
             r->teams[0] = 0;
             r->teams[1] = 1;
         },
         {{"AUTHOR 0; \n", "AUTHOR 0; \nTEAMS 2;0 1\n"},
          {newgame_tail, "0 1 0 2 0 2 0 0 0 0 0.000000 0.000000 -9.820000 0 0 0 0 8\n"}}},
        {"one team is no teams",
         [] { get_match_rules()->num_teams = 1; },
         {{newgame_tail, "0 1 0 2 0 1 0 0 0 0 0.000000 0.000000 -9.820000 0 0 0 0 8\n"}}},
        {"role-playing values",
         [] {
             // The RPG line lists the struct's last three fields first: RpgStats{110, 200, 120,
             // 90, 100, 80} is written as "90 100 80 110 200 120". Fighter 1, with zeroed stats,
             // still gets a line of zeros.
             get_match_rules()->rpg = 1;
             *get_rpg_stats(0) = RpgStats{110, 200, 120, 90, 100, 80};
         },
         {{"AUTHOR 0; \n", "AUTHOR 0; \nRPG 0;90 100 80 110 200 120\nRPG 1;0 0 0 0 0 0\n"},
          {newgame_tail, "0 1 0 2 0 0 0 0 0 0 0.000000 0.000000 -9.820000 0 1 0 0 8\n"}}},
        {"server match", [] { get_client_state()->game_type = 1; }, {{"NEWGAME 0;", "NEWGAME 1;"}}},
    };
    const std::string header = golden("header_default.rpl");
    for (const HeaderRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row rebuilds the fight so that no row's setup carries over into the next; the last
        // row's game_type of 1 turns the NEWGAME line's first number into 1.
        reset_fight();
        row.setup();
        std::string expected = header;
        for (const auto& e : row.edits)
            expected = edited(expected, e.first, e.second);
        EXPECT_EQ(expected, written());
    }
}

TEST_F(ReplayWriterTest, RoomNamesReplacePlayerNamesOnRequest)
{
    // The nick keeps its brackets exactly as given; nicks differ from the fighters' names so the
    // source of each name is visible.
    snprintf(bout_get(0)->nick, BOUT_TEXT_SIZE, "[cl]alpha");
    snprintf(bout_get(1)->nick, BOUT_TEXT_SIZE, "beta");
    get_game_state()->winners[1] = 1;
    const std::string header = golden("header_default.rpl");
    const struct {
        int use_room_names;
        std::string win, bout0, bout1;
    } rows[] = {
        {0, "#WIN 0 vav\n", "BOUT 0; zuli\n", "BOUT 1; vav\n"},
        {1, "#WIN 0 beta\n", "BOUT 0; [cl]alpha\n", "BOUT 1; beta\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.use_room_names);
        // With 0 the player names are written; with 1 the bout nicks replace them on both BOUT
        // lines and in the #WIN names.
        ASSERT_EQ(0, write_replay_mp(path_.c_str(), row.use_room_names));
        std::string expected = edited(header, "#WIN 0\n", row.win);
        expected = edited(expected, "BOUT 0; zuli\n", row.bout0);
        expected = edited(expected, "BOUT 1; vav\n", row.bout1);
        EXPECT_EQ(expected, read_file(path_));
    }
}

TEST_F(ReplayWriterTest, FullStoreWritesEveryFrame)
{
    // Every slot in the store gets the same joint-0 move, so the count of JOINT lines equals the
    // number of frames written.
    for (int i = 0; i < MAX_RECORDED_FRAMES; i++) {
        RecordedFrame* f = frame(i);
        f->frame = i;
        f->changes[0] = 1;
        f->joint_state[0][0] = MOTOR_FWD;
    }
    const struct {
        int num_recorded;
        int frames;
    } rows[] = {
        {0, 0}, {1, 1}, {MAX_RECORDED_FRAMES - 1, MAX_RECORDED_FRAMES - 1}, {MAX_RECORDED_FRAMES, MAX_RECORDED_FRAMES}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.num_recorded);
        get_game_state()->num_recorded = row.num_recorded;
        std::string text = written();
        // The leading "\n" makes each match the start of a FRAME line.
        EXPECT_EQ(row.frames, count_of(text, "\nFRAME "));
        EXPECT_EQ(row.frames, count_of(text, "\nJOINT 0; 0 1\n"));
        if (row.frames > 0) {
            // The last frame's lines must end the file exactly: rfind must find them at size minus
            // their length. Injury and score are zero here, hence "0 0 0 0".
            std::string last = "\nFRAME " + std::to_string(row.frames - 1) + "; 0 0 0 0\nJOINT 0; 0 1\n";
            EXPECT_EQ(text.size() - last.size(), text.rfind(last));
        }
    }
}

// Some frames with moves and body states, the rest empty: what a fight leaves to write.
void record_some_frames(int count)
{
    // Every seventh frame gets data, alternating fighters by parity; for count 300 that fills
    // frames 0, 7, ..., 294, which is 43 frames, and num_recorded still spans the empty slots in
    // between.
    for (int i = 0; i < count; i += 7) {
        RecordedFrame* f = frame(i);
        f->frame = i;
        f->changes[i % 2] = 1;
        f->joint_state[i % 2][i % NUM_JOINTS] = MOTOR_FWD;
        f->flags[i % 2] = FRAME_FLAG_POS | FRAME_FLAG_QAT;
        for (int b = 0; b < NUM_BODIES; b++) {
            // Positions vary with both body and frame, so no two filled frames write the same body
            // lines.
            f->pos[i % 2][b][2] = 0.1 * b + 1e-3 * i;
            f->quat[i % 2][b][0] = 1.0;
        }
    }
    get_game_state()->num_recorded = count;
}

// A snapshot is the file as it was when taken, whatever the records do before it is written.
TEST_F(ReplayWriterTest, SnapshotWritesTheFightAsTaken)
{
    // The counts cover an empty store, a single frame, a partial fill and a full store.
    const int counts[] = {0, 1, 300, MAX_RECORDED_FRAMES};
    for (int count : counts) {
        SCOPED_TRACE(count);
        clear_recorded_frames();
        record_some_frames(count);
        const std::string expected = written();
        // The snapshot is taken after the reference write; clearing the frames and changing a name
        // and the fight name afterwards must not show in the file it writes.
        ReplaySnapshot* snap = replay_snapshot_take(0);
        ASSERT_NE(nullptr, snap);
        clear_recorded_frames();
        player_set_name(0, "other");
        snprintf(get_client_state()->fight_name, 256, "changed");
        const std::string later = path_ + ".later";
        EXPECT_EQ(0, replay_snapshot_write(snap, later.c_str()));
        EXPECT_EQ(expected, read_file(later));
        // A null path returns 2, the same code write_replay gives for nullptr.
        EXPECT_EQ(2, replay_snapshot_write(snap, nullptr));
        replay_snapshot_free(snap);
        std::remove(later.c_str());
        // The name and fight name are restored so the next count writes the same header again.
        player_set_name(0, "zuli");
        get_client_state()->fight_name[0] = '\0';
    }
    // A null snapshot is refused with 2, and freeing a null snapshot is accepted.
    EXPECT_EQ(2, replay_snapshot_write(nullptr, path_.c_str()));
    replay_snapshot_free(nullptr);
}

// A pile of heavy objects deals more than an int holds: the replay carries the nearest int, never
// a wrapped or undefined number, in the header and in the frames.
TEST_F(ReplayWriterTest, PointsPastTheIntRangeAreHeldToIt)
{
    const struct {
        float injury, score;
        const char* written;
    } rows[] = {
        {1.6e12f, -1.6e12f, "2147483647 -2147483648"},
        {-3e9f, 3e9f, "-2147483648 2147483647"},
        {2147483520.0f, -2147483648.0f, "2147483520 -2147483648"},
        {NAN, -NAN, "0 0"},
        {12.9f, -3.7f, "12 -3"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        reset_fight();
        // The header's #SCORE line takes the players' scores, so it reads exactly row.written.
        player_get(0)->score = row.injury;
        player_get(1)->score = row.score;
        RecordedFrame* f = frame(0);
        f->frame = 0;
        f->changes[0] = 1;
        f->injury[0] = row.injury;
        f->injury[1] = row.score;
        f->score[0] = row.score;
        f->score[1] = row.injury;
        get_game_state()->num_recorded = 1;
        const std::string text = written();
        EXPECT_NE(std::string::npos, text.find(std::string("#SCORE ") + row.written + "\n")) << text;
        const std::string a = row.written;
        // The FRAME line holds injury 0, injury 1, score 0 and score 1, set crosswise above, so
        // the 12.9/-3.7 row expects "12 -3 -3 12".
        const std::string swapped = a.substr(a.find(' ') + 1) + " " + a.substr(0, a.find(' '));
        EXPECT_NE(std::string::npos, text.find("\nFRAME 0; " + a + " " + swapped + "\n")) << text;
    }
}

TEST_F(ReplayWriterTest, CameraLinesComeLastAndNeedTwoKeyframes)
{
    const float target[3] = {1.5f, -0.75f, 3};
    const float pos[3] = {10.25f, 0, 2};
    // Camera values are written with two decimals, target before position.
    const std::string cam = " 1.50 -0.75 3.00 10.25 0.00 2.00\n";
    const struct {
        const char* name;
        std::vector<int> frames;
        int stray_zero_slot;  // a used slot with frame 0 placed directly, -1 none
        std::string expected;
    } rows[] = {
        {"none", {}, -1, ""},
        {"one keyframe", {0}, -1, ""},
        {"one keyframe away from frame 0", {50}, -1, ""},
        {"three keyframes", {0, 40, 90}, -1, "CAM 0;" + cam + "CAM 40;" + cam + "CAM 90;" + cam},
        {"a second slot at frame 0 ends the list", {0, 40}, 2, "CAM 0;" + cam + "CAM 40;" + cam},
    };
    // One recorded frame gives the body a fixed end, so any CAM lines must come after every frame
    // line.
    RecordedFrame* f = frame(0);
    f->changes[0] = 1;
    f->joint_state[0][1] = MOTOR_BACK;
    get_game_state()->num_recorded = 1;
    const std::string body = golden("header_default.rpl") + "FRAME 0; 0 0 0 0\nJOINT 0; 1 2\n";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clear_camera_keyframes();
        for (int fr : row.frames)
            ASSERT_EQ(0, camera_keyframe_set(fr, target, pos));
        if (row.stray_zero_slot >= 0) {
            // Slot 0 (frame 0) is copied into the stray slot; per the expected text, the writer
            // stops there, so the used slot after it at frame 70 is never written.
            CameraKeyframe* k = camera_keyframe_slot(row.stray_zero_slot);
            *k = *camera_keyframe_slot(0);
            CameraKeyframe* after = camera_keyframe_slot(row.stray_zero_slot + 1);
            after->used = 1;
            after->frame = 70;  // beyond the stop: never written
        }
        EXPECT_EQ(body + row.expected, written());
    }
    SCOPED_TRACE("no keyframe reader installed");
    FightHooks h = *fight_hooks();
    // Without a keyframe reader no CAM lines appear, even though the last row left keyframes set.
    h.replay_camera_key = nullptr;
    set_fight_hooks(&h);
    EXPECT_EQ(body, written());
}

TEST_F(ReplayWriterTest, PathThatCannotBeCreatedWritesNothing)
{
    // The ".missing" directory is never created, so opening fails with 1 and no file appears; a
    // null path gives 2.
    const std::string path = temp_name(".missing") + "/replay.rpl";
    EXPECT_EQ(1, write_replay(path.c_str()));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(2, write_replay(nullptr));
}

// Runs each test inside its own directory holding an empty "autosave" folder.
class AutosaveTest : public ReplayWriterTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so path_ is a relative name that, once the directory changes
        // below, resolves inside dir_ and is removed along with it.
        ReplayWriterTest::SetUp();
        old_cwd_ = fs::current_path();
        dir_ = old_cwd_ / temp_name(".dir");
        fs::create_directories(dir_ / "autosave");
        fs::current_path(dir_);
        // Autosaving starts permitted; the refusal test clears it row by row.
        get_client_state()->autosave_allowed = 1;
    }
    void TearDown() override
    {
        // The working directory is restored before dir_ is removed, so the process is never left
        // inside a deleted directory.
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
        ReplayWriterTest::TearDown();
    }
    std::set<std::string> entries(const fs::path& dir)
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.insert(e.path().filename().string());
        return names;
    }
    std::string last_message() { return messages.empty() ? "" : messages.back(); }
    fs::path old_cwd_;
    fs::path dir_;
};

TEST_F(AutosaveTest, FileNameStaysInsideTheAutosaveFolder)
{
    const struct {
        const char* name0;
        const char* name1;
        float injury0, injury1;
        const char* expected;
    } rows[] = {
        {"zuli", "vav", 10, 1234.6f, "autosave/zuli_vs_vav-1235_10.rpl"},
        {"../../etc/passwd", "vav", 0, 0, "autosave/.._.._etc_passwd_vs_vav-0_0.rpl"},
        {"..", "..", 0, 0, "autosave/.._vs_..-0_0.rpl"},
        {"/abs", "a\\b", 0.4f, 2.6f, "autosave/_abs_vs_a_b-3_0.rpl"},
        {"x\ny", "tab\there", 0, 0, "autosave/x_y_vs_tab_here-0_0.rpl"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        // The folder is emptied so each row's check sees only the file that row wrote.
        for (const auto& e : fs::directory_iterator("autosave"))
            fs::remove(e.path());
        player_set_name(0, row.name0);
        player_set_name(1, row.name1);
        player_get(0)->injury = row.injury0;
        player_get(1)->injury = row.injury1;
        ASSERT_EQ(0, autosave_replay());
        EXPECT_EQ(std::set<std::string>{"autosave"}, entries("."));
        // Pointer arithmetic drops the "autosave/" prefix from the expected path, leaving the bare
        // file name.
        EXPECT_EQ(std::set<std::string>{row.expected + strlen("autosave/")}, entries("autosave"));
        EXPECT_EQ(std::string("> ") + row.expected, last_message());
        // A successful autosave sets the fight name to "vs", and that name is written into the
        // file.
        EXPECT_STREQ("vs", get_client_state()->fight_name);
        EXPECT_NE(std::string::npos, read_file(row.expected).find("\nFIGHTNAME 0; vs\n"));
    }
}

TEST_F(AutosaveTest, LongNameIsCutToMakeRoomForTheExtension)
{
    GameState* gs = get_game_state();
    gs->num_players = MAX_PLAYERS;  // more than two: the scores name the file
    const std::string long_name(31, 'n');
    for (int i = 0; i < MAX_PLAYERS; i++) {
        snprintf(player_get(i)->name, sizeof player_get(i)->name, "%s", long_name.c_str());
        // Huge scores make the numeric part of the name long, forcing the cut.
        player_get(i)->score = 3e38f;
    }
    // The buffer holds AUTOSAVE_PATH_MAX characters plus the terminator; the path fills it
    // exactly, keeping ".rpl" and both full names (9 + 31 + 4 + 31 characters), so the cut falls
    // in the score part.
    char path[AUTOSAVE_PATH_MAX + 1];
    ASSERT_EQ(0, autosave_replay_path(path, (int)sizeof path));
    const std::string p = path;
    EXPECT_EQ((size_t)AUTOSAVE_PATH_MAX, p.size());
    EXPECT_EQ(".rpl", p.substr(p.size() - 4));
    EXPECT_EQ("autosave/" + long_name + "_vs_" + long_name, p.substr(0, 9 + 31 + 4 + 31));
    EXPECT_EQ(1, path_is_bare_name(path + strlen("autosave/")));
    ASSERT_EQ(0, autosave_replay());
    EXPECT_TRUE(fs::exists(p));
}

TEST_F(AutosaveTest, RefusedWithoutPermissionOrNames)
{
    const struct {
        const char* name;
        int allowed;
        int empty_player;  // -1 none
        const char* message;
    } rows[] = {
        {"autosave not allowed", 0, -1, ""},
        {"fighter 0 without name", 1, 0, "Failed to save replay. players struct lack names"},
        {"fighter 1 without name", 1, 1, "Failed to save replay. players struct lack names"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        messages.clear();
        get_client_state()->autosave_allowed = row.allowed;
        // A refused autosave must leave the fight name as it was, whereas a successful one sets it
        // to "vs".
        snprintf(get_client_state()->fight_name, 256, "kept");
        player_set_name(0, "zuli");
        player_set_name(1, "vav");
        if (row.empty_player >= 0)
            player_get(row.empty_player)->name[0] = '\0';
        EXPECT_EQ(1, autosave_replay());
        EXPECT_TRUE(entries("autosave").empty());
        EXPECT_EQ(row.message, last_message());
        EXPECT_STREQ("kept", get_client_state()->fight_name);
    }
}

TEST_F(AutosaveTest, MissingFolderIsReported)
{
    // Without the folder, the write fails; the path is still built and reported with "error 1".
    fs::remove_all("autosave");
    player_set_name(0, "zuli");
    player_set_name(1, "vav");
    EXPECT_EQ(1, autosave_replay());
    EXPECT_EQ("Failed to save replay to autosave/zuli_vs_vav-0_0.rpl error 1", last_message());
}

// With the background writer the autosave returns at once; the file, written from the fight as it
// ended, and its chat line follow once the write has ended, also when a second autosave comes first.
TEST_F(AutosaveTest, BackgroundWriteIsReportedOnceWritten)
{
    FightHooks h = *fight_hooks();
    // Installing autosave_write_later routes autosave writes to the background writer.
    h.replay_write_later = &autosave_write_later;
    set_fight_hooks(&h);
    player_set_name(0, "zuli");
    player_set_name(1, "vav");
    snprintf(get_client_state()->fight_name, 256, "vs");
    record_some_frames(MAX_RECORDED_FRAMES);
    const std::string expected = written();
    // After this autosave the frames are cleared and player 0's injury is set to 7; the first file
    // must still equal the full reference text, and the second is named "-0_7".
    ASSERT_EQ(0, autosave_replay());
    clear_recorded_frames();
    player_get(0)->injury = 7.0f;
    ASSERT_EQ(0, autosave_replay());
    // Once autosave_finish and autosave_poll have run, both files and their two messages are
    // expected, in the order of the autosaves.
    autosave_finish();
    EXPECT_EQ(0, autosave_poll());
    EXPECT_EQ(expected, read_file("autosave/zuli_vs_vav-0_0.rpl"));
    EXPECT_NE(std::string::npos, read_file("autosave/zuli_vs_vav-0_7.rpl").find("\nFIGHTNAME 0; vs\n"));
    EXPECT_EQ((std::vector<std::string>{"> autosave/zuli_vs_vav-0_0.rpl", "> autosave/zuli_vs_vav-0_7.rpl"}), messages);
    EXPECT_EQ((std::set<std::string>{"zuli_vs_vav-0_0.rpl", "zuli_vs_vav-0_7.rpl"}), entries("autosave"));
}

TEST_F(AutosaveTest, BackgroundWriteFailureIsReported)
{
    FightHooks h = *fight_hooks();
    h.replay_write_later = &autosave_write_later;
    set_fight_hooks(&h);
    fs::remove_all("autosave");
    player_set_name(0, "zuli");
    player_set_name(1, "vav");
    // The call succeeds because the write is deferred; the missing folder is reported only after
    // autosave_finish.
    EXPECT_EQ(0, autosave_replay());
    autosave_finish();
    EXPECT_EQ("Failed to save replay to autosave/zuli_vs_vav-0_0.rpl error 1", last_message());
}

}  // namespace

/*
 * Feeds protocol lines straight to the handlers and checks what each keyword leaves behind.
 * Game-connection lines go through parse_cmd and replay lines through parse_cmd_replay. The
 * results are read from the recorded frames, the players, the game state, the match rules and the
 * download queue. HandlersTest gives each test a fresh offline two-player fight, an empty frame
 * record and an empty download queue, and removes the temporary files the test asked for. Replays
 * are written with write_replay and read back with read_replay, so the reader, the frame rules and
 * the writer are checked against one another. ModFolder moves the working directory into a scratch
 * folder that holds data/mod/ for the tests that write mods, and moves it back afterwards.
 */
#include "net/handlers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/options.h"
#include "bench/fight_driver.h"
#include "custom/downloads.h"
#include "custom/equipment.h"
#include "custom/rpg.h"
#include "net/fight_hooks_fill.h"
#include "net/game_state.h"
#include "net/protocol.h"
#include "net/replay_reader.h"
#include "simulation/fight_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/mod.h"
#include "simulation/multiplayer.h"
#include "simulation/recorded_frames.h"
#include "simulation/replay_writer.h"
#include "simulation/text.h"
#include "simulation/world.h"

namespace {

// Reads the file as raw bytes. When the file cannot be opened, the stream iterator is at its end
// at once, so the result is an empty string; the tests check for that with ASSERT_FALSE(empty()).
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Joins suite name, test name, process id and tag, with no separator before the tag. For example,
// suite HandlersTest, test X, process 4321 and tag "rpl" give "HandlersTest.X-4321rpl.tmp". Two
// processes running the same test therefore never share a file.
std::string temp_name(const char* tag)
{
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(t->test_suite_name()) + "." + t->name() + "-" + std::to_string(getpid()) + tag + ".tmp";
}

// Encodes v as four bytes, lowest first, the order the binary blocks below are built in. For
// example, 64 becomes 0x40 followed by three zero bytes, and -1 becomes four 0xFF bytes. The cast
// to uint32_t makes the shift of a negative value well defined.
std::string le_word(int32_t v)
{
    std::string s;
    for (int k = 0; k < 4; k++)
        s.push_back((char)((uint32_t)v >> (8 * k) & 0xFF));
    return s;
}

// Keeps each line that does not start with '#', together with its own line end. When the last line
// has no '\n', eol is set to the final character, so that line is still copied whole. Empty lines
// start with '\n' and are kept.
std::string without_comments(const std::string& text)
{
    std::string out;
    for (size_t at = 0; at < text.size();) {
        size_t eol = text.find('\n', at);
        if (eol == std::string::npos)
            eol = text.size() - 1;
        if (text[at] != '#')
            out += text.substr(at, eol + 1 - at);
        at = eol + 1;
    }
    return out;
}

const std::string fixture = std::string(VK_TEST_DATA_DIR) + "/replays/t.rpl";

// Every line of one connection, as the game-connection poll hands them over.
void game_lines(const std::vector<std::string>& lines)
{
    // Each call gets a fresh context, so state one line leaves for the next (such as an announced
    // binary block) lasts only within this list.
    ProtocolContext ctx;
    protocol_context_init(&ctx);
    for (const std::string& l : lines)
        parse_cmd(CMD_GAME, l.c_str(), &ctx);
}

// Unlike game_lines, every call shares the replay reader's one context, so what a line leaves
// there carries into later calls.
void replay_lines(const std::vector<std::string>& lines)
{
    for (const std::string& l : lines)
        parse_cmd_replay(l.c_str(), &replay_read_state()->context);
}

// Net hook that reports the game connection as always connected.
int connected() { return 1; }

class HandlersTest : public testing::Test {
protected:
    // game_init runs once for the whole suite; a non-zero result fails SetUpTestSuite.
    static void SetUpTestSuite() { ASSERT_EQ(0, game_init()); }

    // Hooks are cleared before start_fight so the fight starts without the previous test's hooks.
    // num_players is set to 2 so that players 0 and 1, which every test indexes, both exist. The
    // two replay counters are reset so the first FRAME line of a test starts in slot 0.
    void SetUp() override
    {
        set_fight_hooks(nullptr);
        MatchRules rules = *get_local_rules();
        rules.num_players = 2;
        start_fight(GAME_OFFLINE, 0, &rules, 1);
        truncate_recorded_frames(0);
        replay_read_state()->replay_write_frame = 0;
        replay_read_state()->last_frame_number = 0;
        net_fighters_clear();
        clear_downloads();
    }
    // pending_rules_release drops any rules a test left pending. Each name in files is removed,
    // including names whose file was never created; remove then simply fails.
    void TearDown() override
    {
        set_fight_hooks(nullptr);
        pending_rules_release();
        for (const std::string& f : files)
            remove(f.c_str());
    }
    // The name is recorded before any file exists, so TearDown still removes the file when the
    // test stops partway.
    std::string temp(const char* tag)
    {
        files.push_back(temp_name(tag));
        return files.back();
    }
    // Writes the bytes in binary mode, so no line ends are translated, and returns what
    // read_replay returns. The value -1 only means the file could not be created.
    int read_bytes(const std::string& bytes)
    {
        const std::string path = temp("rpl");
        FILE* f = fopen(path.c_str(), "wb");
        if (!f)
            return -1;
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return read_replay(path.c_str());
    }
    std::vector<std::string> files;
};

// Every '\n' of the fixture is replaced by the case's line end, and each variant must read back to
// the same header and the same two frames.
TEST_F(HandlersTest, FixtureReadsTheSameWithEveryLineEnd)
{
    const std::string lf = read_file(fixture);
    ASSERT_FALSE(lf.empty());
    struct Case {
        const char* name;
        std::string end;
    };
    // The NUL end is built with std::string(1, '\0'), because the literal "\0" would make an empty
    // string.
    const Case cases[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"NUL", std::string(1, '\0')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        for (char ch : lf)
            bytes += ch == '\n' ? c.end : std::string(1, ch);
        ASSERT_EQ(0, read_bytes(bytes));
        EXPECT_EQ(2, get_game_state()->num_recorded);
        EXPECT_EQ(12, get_client_state()->world_version);
        EXPECT_STREQ("Test Fight", get_client_state()->fight_name);
        EXPECT_STREQ("tester", get_client_state()->replay_author);
        EXPECT_STREQ("alice", player_get(0)->name);
        EXPECT_STREQ("bob", player_get(1)->name);
        const RecordedFrame* f0 = recorded_frame_get(0);
        EXPECT_EQ(0, f0->frame);
        EXPECT_EQ(1, f0->joint_state[0][3]);
        EXPECT_EQ(4, f0->joint_state[0][7]);
        EXPECT_EQ(1, f0->grip_l[0]);
        EXPECT_EQ(0, f0->grip_r[0]);
        const RecordedFrame* f1 = recorded_frame_get(1);
        EXPECT_EQ(10, f1->frame);
        EXPECT_EQ(12.0f, f1->injury[0]);
        EXPECT_EQ(5.0f, f1->injury[1]);
        EXPECT_EQ(2, f1->joint_state[1][4]);
        EXPECT_EQ(0, f1->joint_state[0][3]);
    }
}

TEST_F(HandlersTest, FramesOpenOnlyAfterStateLines)
{
    // FRAME 5 is followed by no state line, so FRAME 6 takes over its slot. That one slot ends
    // with number 6 and injury 2.
    ASSERT_EQ(0, read_bytes("FRAME 5; 1 1\nFRAME 6; 2 2\nJOINT 0; 1 1\n"));
    EXPECT_EQ(1, get_game_state()->num_recorded);
    EXPECT_EQ(6, recorded_frame_get(0)->frame);
    EXPECT_EQ(2.0f, recorded_frame_get(0)->injury[0]);

    // The same number twice keeps the frame; the second line's scores join its injuries.
    ASSERT_EQ(0, read_bytes("FRAME 3; 1 2\nJOINT 0; 1 1\nFRAME 3; 4 5 6 7\n"));
    // By these expectations, the first two numbers of the second FRAME 3 line replace the injuries
    // and the last two go to the scores: 4 becomes injury[0] and 7 becomes score[1].
    EXPECT_EQ(1, get_game_state()->num_recorded);
    EXPECT_EQ(4.0f, recorded_frame_get(0)->injury[0]);
    EXPECT_EQ(7.0f, recorded_frame_get(0)->score[1]);

    // A GRIP line alone does not keep the next FRAME line from reusing the frame.
    ASSERT_EQ(0, read_bytes("FRAME 1; 0 0\nGRIP 0; 1 1\nFRAME 2; 0 0\nJOINT 0; 1 2\n"));
    EXPECT_EQ(1, get_game_state()->num_recorded);

    // The record is given 5000 kept frames. The expectations need the count to stop at
    // MAX_RECORDED_FRAMES, with the last slot holding the latest frame, number 5000.
    std::string many;
    for (int i = 1; i <= 5000; i++)
        many += "FRAME " + std::to_string(i) + "; 0 0\nJOINT 0; 1 1\n";
    ASSERT_EQ(0, read_bytes(many));
    EXPECT_EQ(MAX_RECORDED_FRAMES, get_game_state()->num_recorded);
    EXPECT_EQ(5000, recorded_frame_get(MAX_RECORDED_FRAMES - 1)->frame);
}

TEST_F(HandlersTest, BodyBlockFillsTheFrame)
{
    // The first word, 64, counts the block's words including itself, as 1 + 2 * 13 does for the
    // P_ENV block below. Word i (1 to 63) is i * 1000000 and reads back as i. It lands in body (i
    // - 1) / 3, axis (i - 1) % 3, so word 63 is body 20, axis 2, and reads 63.0.
    std::string block = le_word(64);
    for (int i = 1; i <= 63; i++)
        block += le_word(i * 1000000);
    // P_POS 1 announces the block for player 1, and the JOINT line after the block keeps the
    // frame.
    ASSERT_EQ(0, read_bytes("FRAME 0; 0 0\nP_POS 1;\n" + block + "JOINT 1; 2 2\n"));
    const RecordedFrame* f = recorded_frame_get(0);
    EXPECT_EQ(1.0, f->pos[1][0][0]);
    EXPECT_EQ(2.0, f->pos[1][0][1]);
    EXPECT_EQ(3.0, f->pos[1][0][2]);
    EXPECT_EQ(63.0, f->pos[1][20][2]);
    EXPECT_EQ(FRAME_FLAG_POS, f->flags[1]);
    EXPECT_EQ(2, f->joint_state[1][2]);
}

TEST_F(HandlersTest, StateLinesSetTheirFlagsAndCounters)
{
    // The CRUSH line is player 0's and the FRACT line is player 1's. By the expectations, a
    // crushed joint is marked 1 and a fractured joint 2, so joint_break tells the two apart.
    replay_lines({"FRAME 0; 0 0\n", "CRUSH 0; 3 25 -1 4\n", "FRACT 1; 7\n", "EMOTE 0;  hi there \r\n",
                  "QAT 1; 1 0 0 0 0 1 0 0\n"});
    const RecordedFrame* f = recorded_frame_get(0);
    EXPECT_EQ(FRAME_FLAG_CRUSH | FRAME_FLAG_EMOTE, f->flags[0]);
    EXPECT_EQ(FRAME_FLAG_FRACT | FRAME_FLAG_QAT, f->flags[1]);
    EXPECT_EQ(1, f->joint_break[0][3]);
    EXPECT_EQ(1, f->joint_break[0][4]);
    EXPECT_EQ(2, f->joint_break[1][7]);
    // Each player got two state lines that set flags (CRUSH and EMOTE, then FRACT and QAT), and
    // changes counts two for each.
    EXPECT_EQ(2, f->changes[0]);
    EXPECT_EQ(2, f->changes[1]);
    // The emote loses the spaces around it and the CR LF after it.
    EXPECT_STREQ("hi there", f->emote[0]);
    // The second group of four numbers in the QAT line, 0 1 0 0, is body 1's quaternion, so its
    // index 1 is 1.
    EXPECT_EQ(1.0, f->quat[1][1][1]);
}

TEST_F(HandlersTest, BoutOutOfRangeSaysSoAndChangesNothing)
{
    char before[32];
    memcpy(before, player_get(0)->name, sizeof before);
    testing::internal::CaptureStderr();
    // With two players, index 2 is out of range. The message quotes the name without its spaces,
    // and player 0's name bytes stay as they were.
    replay_lines({"BOUT 2;  carol  \n"});
    EXPECT_EQ("BOUT parameter out of range (2 ; \"carol\")\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, memcmp(before, player_get(0)->name, sizeof before));
    testing::internal::CaptureStderr();
    replay_lines({"CAM 5000; 1 2 3 4 5 6\n"});
    EXPECT_EQ("invalid keyframe 5000\n", testing::internal::GetCapturedStderr());
}

// Objects 0, 2 and 3 move, object 1 is static: the moving objects are packed into the slots.
TEST_F(HandlersTest, EnvironmentSlotsArePacked)
{
    WorldDef* def = get_world_def();
    // The first four world objects are overwritten for this test and restored from saved at the
    // end, so later tests see the world unchanged.
    EnvObjDef saved[4];
    memcpy(saved, def->objects, sizeof saved);
    for (int i = 0; i < 4; i++) {
        def->objects[i].defined = 1;
        def->objects[i].flag = i == 1 ? OBJ_FLAG_STATIC : 0;
    }
    // EPOS carries three triples, for the moving objects 0, 2 and 3 in slots 0, 1 and 2, so slot 1
    // holds object 2's 2 2 2. Of the EQAT groups, slot 1's 0 0 0 0 is dropped and slot 2's 0 1 0 0
    // is kept.
    replay_lines({"FRAME 0; 0 0\n", "EPOS 0; 1 1 1 2 2 2 3 3 3\n", "EQAT 0; 1 0 0 0 0 0 0 0 0 1 0 0\n"});
    const RecordedFrame* f = recorded_frame_get(0);
    EXPECT_EQ(2.0, f->env_pos[1][0]);
    EXPECT_EQ(3.0, f->env_pos[2][2]);
    EXPECT_EQ(1.0, f->env_quat[0][0]);
    EXPECT_EQ(0.0, f->env_quat[1][0]);  // a rotation of zero length is dropped
    EXPECT_EQ(1.0, f->env_quat[2][1]);
    EXPECT_EQ(1, f->has_env);

    // The block of the game column: object 2 is the second record.
    std::string block = le_word(1 + 2 * 13);
    for (int k = 0; k < 2; k++) {
        const int32_t rec[13] = {0, 0, 1000000, 1000000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (int32_t w : rec)
            block += le_word(w * (k == 1 ? 2 : 1));
    }
    ProtocolContext ctx;
    protocol_context_init(&ctx);
    parse_cmd(CMD_GAME, "P_ENV 0;", &ctx);
    parse_cmd(CMD_GAME, block.c_str(), &ctx);
    EXPECT_DOUBLE_EQ(2.0, def->objects[2].state_pos[2]);
    EXPECT_DOUBLE_EQ(2.0, def->objects[2].state_quat[0]);
    memcpy(def->objects, saved, sizeof saved);
}

// The game state's mask (WORLD and GAME) completes a turn whatever the fighters' masks hold.
TEST_F(HandlersTest, WorldAndGameCompleteATurn)
{
    // One hooks struct serves every case; fill_headless_fight_hooks is called again each time
    // after the server fight starts.
    FightHooks hooks = {};
    hooks.net_game_connected = connected;
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        bool starts;
    };
    const Case cases[] = {
        {"WORLD + GAME", {"WORLD 0;\n", "GAME 0; 1 2\n"}, true},
        {"without CRUSH", {"POS 0; 0 0 1\n", "FRACT 0;\n", "WORLD 0;\n", "GAME 0; 1 2 3 4\n"}, true},
        {"GAME alone", {"GAME 0; 1 2\n"}, false},
        {"WORLD alone", {"WORLD 0;\n"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MatchRules rules = *get_local_rules();
        rules.num_players = 2;
        // Each case starts a new server fight, so the moves and masks of one case do not reach the
        // next.
        start_fight(GAME_SERVER, 0, &rules, 1);
        fill_headless_fight_hooks(&hooks);
        set_fight_hooks(&hooks);
        get_game_state()->turn_frame = 0;
        // Both fighters send their moves first, so player 0 has one move in before the case's own
        // lines arrive.
        game_lines({"JOINT 0; 1 1\n", "JOINT 1; 2 2\n"});
        EXPECT_EQ(1, player_get(0)->moves_in);
        game_lines(c.lines);
        update_turn();
        // The test reads moves_in falling back to 0 as the turn having completed and a new one
        // begun.
        EXPECT_EQ(c.starts, player_get(0)->moves_in == 0);
        set_fight_hooks(nullptr);
    }
}

TEST_F(HandlersTest, BatchSlotsTakeTheBatchedMoves)
{
    // BATCH 0; 3 opens slot 3 for player 0, and the B_ lines fill that slot. moves_in stays 0
    // while the batch is open.
    game_lines({"BATCH 0; 3\n", "B_JOINT 0; 4 1\n", "B_GRIP 0; 1 2\n"});
    ASSERT_NE(nullptr, batch_slot_get(3));
    EXPECT_EQ(1, batch_slot_get(3)->joints[0][4]);
    EXPECT_EQ(0, player_get(0)->moves_in);
    // BATCH -1 closes the batch: it counts as one move in and records slot 3 as the batch index.
    game_lines({"BATCH 0; -1\n"});
    EXPECT_EQ(1, player_get(0)->moves_in);
    EXPECT_EQ(3, player_get(0)->batch_index);
    // Slot 100000 and player 7 are out of range, so batch_index keeps 3.
    game_lines({"BATCH 0; 100000\n", "BATCH 7; 2\n"});
    EXPECT_EQ(3, player_get(0)->batch_index);
}

TEST_F(HandlersTest, WinCodesBecomeLists)
{
    struct Case {
        int code;
        int32_t list[2];
    };
    // Code 0 lists player 0 as the winner and code 1 lists player 1. Code 2, and any code outside
    // these such as -7, leaves both entries at -1.
    const Case cases[] = {{0, {0, -1}}, {1, {-1, 1}}, {2, {-1, -1}}, {-7, {-1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        for (int p = 0; p < 2; p++)
            player_get(p)->received_flags = 0;
        game_lines({"WIN 100; 0 " + std::to_string(c.code) + " 2 5 6 1.5 2 3 9\n"});
        EXPECT_EQ(c.list[0], get_mp_match()->win_bout[0]);
        EXPECT_EQ(c.list[1], get_mp_match()->win_bout[1]);
        // Whatever the code, the same bit 0x20 is set on player 1 and in lost_flags.
        EXPECT_EQ(0x20, player_get(1)->received_flags & 0x20);
        EXPECT_EQ(0x20, get_game_state()->lost_flags & 0x20);
    }
}

TEST_F(HandlersTest, CustomisationColumnsAsTheirTable)
{
    // TEXT on the game connection changes nothing.
    Player before = *player_get(0);
    game_lines({"TEXT 0; hello\n"});
    EXPECT_EQ(0, memcmp(&before, player_get(0), sizeof before));

    // The RPG joint lines stop where the numbers stop.
    RpgJointRow* rows = get_rpg_joints(1);
    rows[19].speed = 42.0f;
    std::string speeds = "RPG_SPEED 1;";
    for (int j = 0; j < 19; j++)
        speeds += " " + std::to_string(j + 1);
    game_lines({speeds + "\n", "RPG_DM_THRESH 0; 5 6\n"});
    EXPECT_EQ(19.0f, rows[18].speed);
    EXPECT_EQ(42.0f, rows[19].speed);
    EXPECT_EQ(6, get_rpg_joints(0)[1].dm_threshold);

    // Each case sets the autoupdate option, and its value is put back after the loop.
    OptionEntry* autoupdate = option_get(OPT_AUTOUPDATE);
    const int kept = autoupdate->value;
    struct Case {
        const char* line;
        int option;
        int queued;
    };
    // A download is queued only for player 0, with autoupdate on and a target path under custom/.
    // A target that climbs out, starts at the root or holds a backslash is refused, and so is a
    // non-http source or a file outside custom/.
    const Case cases[] = {
        {"UGC 0; http://127.0.0.1/a.tga custom/bob/a.tga 12\n", 1, 1},
        {"UGC -1; http://127.0.0.1/a.tga custom/bob/a.tga 12\n", 1, 0},
        {"UGC 0; http://127.0.0.1/a.tga custom/bob/a.tga 12\n", 0, 0},
        {"UGC 0; http://127.0.0.1/a.tga ../x 12\n", 1, 0},
        {"UGC 0; http://127.0.0.1/a.tga custom/../x 12\n", 1, 0},
        {"UGC 0; http://127.0.0.1/a.tga /etc/x 12\n", 1, 0},
        {"UGC 0; http://127.0.0.1/a.tga custom\\x 12\n", 1, 0},
        {"UGC 0; file:///etc/passwd custom/x 12\n", 1, 0},
        {"UGC 0; http://127.0.0.1/a data/x 12\n", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        clear_downloads();
        autoupdate->value = c.option;
        testing::internal::CaptureStderr();
        game_lines({c.line});
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.queued, count_pending_downloads());
    }
    autoupdate->value = kept;
    // The queue itself checks again, for every caller: any relative file, never one outside.
    clear_downloads();
    // queue_download on its own accepts data/flames.dat with a trailing line end. It returns 2 for
    // an absolute path, for a path that climbs out, and for a line with no target.
    EXPECT_EQ(0, queue_download("http://127.0.0.1/f data/flames.dat 0\n"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(2, queue_download("http://127.0.0.1/f /tmp/x 0"));
    EXPECT_EQ(2, queue_download("http://127.0.0.1/f data/../../x 0"));
    EXPECT_EQ(2, queue_download("http://127.0.0.1/f"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, count_pending_downloads());
}

TEST_F(HandlersTest, GhostSavesOnlyForAPlainLogin)
{
    // The file is expected under the lowercase folder "tester". The GHOST line is saved as player
    // 0 with no space after the semicolon, although it arrived with index 5.
    set_login_user("Tester");
    game_lines({"GHOST 5; 1 2 3\n", "MONEY 0; 700 2\n"});
    EXPECT_EQ(3, get_equipment()->values[2]);
    EXPECT_EQ("GHOST 0;1 2 3\n", read_file("custom/tester/equipment.dat"));
    EXPECT_EQ(700, get_money()->amount);
    EXPECT_EQ(1, get_money()->received);
    // The cleanup runs in this order because rmdir removes only empty folders.
    remove("custom/tester/equipment.dat");
    rmdir("custom/tester");
    rmdir("custom");

    // With a login that climbs out of custom/, the equipment values are still taken, but no file
    // is written in either place.
    set_login_user("../evil");
    testing::internal::CaptureStderr();
    game_lines({"GHOST 0; 4 5 6\n"});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(6, get_equipment()->values[2]);
    EXPECT_NE(0, access("custom/../evil/equipment.dat", F_OK));
    EXPECT_NE(0, access("../evil/equipment.dat", F_OK));
    set_login_user("");
}

TEST_F(HandlersTest, RtghostLine)
{
    // Every joint holds and neither hand grips; by the expectation, each held joint prints as "3
    // ".
    for (int j = 0; j < NUM_JOINTS; j++)
        player_get(1)->joint_request[j] = MOTOR_HOLD;
    player_get(1)->grip_request_l = GRIP_NONE;
    player_get(1)->grip_request_r = GRIP_NONE;
    get_game_state()->match_frame = 120;
    char buf[RTGHOST_LINE_SIZE];
    std::string expect = "RTGHOST 1;";
    for (int j = 0; j < NUM_JOINTS; j++)
        expect += "3 ";
    // The joint values are followed by the two grips and then the match frame, 120.
    expect += "0 0 120\n";
    // format_rtghost returns the line's length, and -1 for a player index out of range.
    ASSERT_EQ((int)expect.size(), format_rtghost(1, buf, sizeof buf));
    EXPECT_EQ(expect, buf);
    EXPECT_EQ(-1, format_rtghost(2, buf, sizeof buf));
}

TEST_F(HandlersTest, HostileValuesChangeNothing)
{
    // Each line below carries a NaN, an infinity, a zero-length rotation or an index or count out
    // of range. The test expects none of them to leave a trace.
    const Player before = *player_get(0);
    const GameState gs_before = *get_game_state();
    game_lines({"POS 0; nan 1 2\n", "QAT 0; 0 0 0 0\n", "LINVEL 0; inf 0 0\n", "HINGEVEL 0; nan\n",
                "LOST 0; 0 1 nan 0 0\n", "GRAB 0; 1 2 5 0 0 0 0\n", "JOINT -1; 1 1\n", "SIZE 0; 40 1 -3 1\n",
                "CRUSH 0; -4 99\n", "TEAMS -3; 1\n", "BATCH -5; 1\n", "EMOTE 9; x\n", "ENGAGE 0; nan 0 0 0 0 0\n",
                "ENGAGE 1; 1e12 0 0 0 0 0\n", "FRAME 0; 1e300 0\n"});
    EXPECT_EQ(nullptr, replay_read_state()->pending_rules);
    EXPECT_EQ(before.injury, player_get(0)->injury);
    EXPECT_EQ(0, memcmp(&before.received_state, &player_get(0)->received_state, sizeof before.received_state));
    // The crush bit is masked out of the comparison, so the test allows only that bit to change.
    EXPECT_EQ(before.received_flags & ~(RECV_CRUSH), player_get(0)->received_flags & ~(RECV_CRUSH));
    for (int j = 0; j < NUM_JOINTS; j++)
        EXPECT_EQ(before.joint_records[j].state, player_get(0)->joint_records[j].state);
    EXPECT_EQ(0, net_fighter_get(0)->grabs[0].valid + net_fighter_get(0)->grabs[1].valid);
    EXPECT_EQ(gs_before.lost_flags, get_game_state()->lost_flags);

    // In a replay frame, the NaN position and the zero rotation set no flag, and the JOINT line
    // leaves every joint state at zero.
    replay_lines({"FRAME 0; 0 0\n", "POS 0; nan 1 2\n", "QAT 0; 0 0 0 0\n", "JOINT 0; 25 1 -1 1 3 9\n"});
    const RecordedFrame* f = recorded_frame_get(0);
    EXPECT_EQ(0, f->flags[0]);
    EXPECT_EQ(0.0, f->pos[0][0][1]);
    for (int j = 0; j < NUM_JOINTS; j++)
        EXPECT_EQ(0, f->joint_state[0][j]);
    clear_downloads();
    testing::internal::CaptureStderr();
    game_lines({"UGC 0; http://127.0.0.1/x ../x 1\n"});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, count_pending_downloads());
}

// A group of a state line that is refused (out of range) leaves its body where it is and as it
// moves: neither the slot's value from match start nor one from an earlier turn is applied.
TEST_F(HandlersTest, RefusedStateGroupsLeaveTheirBodies)
{
    Player* p = player_get(0);
    // Builds a keyword line with one group per body from the body's present state. POS groups are
    // raised by lift on z, and the refused body's first value is set to 1e30, so only that group
    // fails.
    auto groups = [p](const char* keyword, int width, double lift, int refused) {
        std::string line = std::string(keyword) + " 0;";
        char num[64];
        for (int b = 0; b < NUM_BODIES; b++) {
            const dReal* v = width == 4 ? dBodyGetQuaternion(p->bodies[b]) : dBodyGetPosition(p->bodies[b]);
            for (int k = 0; k < width; k++) {
                const double x = b == refused && k == 0 ? 1e30 : v[k] + (width == 3 && k == 2 ? lift : 0.0);
                snprintf(num, sizeof num, " %.9g", x);
                line += num;
            }
        }
        return line + "\n";
    };
    const int body = BODY_CHEST;
    const dReal* at = dBodyGetPosition(p->bodies[body]);
    const double before[3] = {at[0], at[1], at[2]};
    const double head_z = dBodyGetPosition(p->bodies[BODY_HEAD])[2];
    // Rotations are sent unchanged for every body. Positions are raised by 0.5 except the chest's,
    // whose group is refused: the head rises and the chest stays exactly where it was.
    game_lines({groups("QAT", 4, 0, -1), groups("POS", 3, 0.5, body)});
    EXPECT_EQ(0, apply_server_player_state(0));
    EXPECT_NEAR(head_z + 0.5, dBodyGetPosition(p->bodies[BODY_HEAD])[2], 1e-6);
    for (int k = 0; k < 3; k++)
        EXPECT_EQ(before[k], dBodyGetPosition(p->bodies[body])[k]) << k;

    // A speed taken in one turn and refused in the next: the body keeps the speed it has now.
    std::string taken = "LINVEL 0;";
    for (int b = 0; b < NUM_BODIES; b++)
        taken += " 1 2 3";
    game_lines({taken + "\n"});
    EXPECT_EQ(0, apply_server_player_state(0));
    EXPECT_EQ(1.0, dBodyGetLinearVel(p->bodies[body])[0]);
    // The chest is given a new speed, 4 5 6, between the two turns; the refused LINVEL must leave
    // that speed while the head takes the line's 1 2 3.
    dBodySetLinearVel(p->bodies[body], 4, 5, 6);
    std::string refused = "LINVEL 0;";
    for (int b = 0; b < NUM_BODIES; b++)
        refused += b == body ? " 1e30 0 0" : " 1 2 3";
    game_lines({refused + "\n"});
    EXPECT_EQ(0, apply_server_player_state(0));
    EXPECT_EQ(4.0, dBodyGetLinearVel(p->bodies[body])[0]);
    EXPECT_EQ(1.0, dBodyGetLinearVel(p->bodies[BODY_HEAD])[0]);
}

// Lines of every keyword with numbers, words and values no fight has: whatever is stored stays finite.
TEST_F(HandlersTest, ScrambledLinesKeepEveryValueFinite)
{
    const char* tokens[] = {"0",    "1",           "-1",          "2",   "19",  "20",   "21",
                            "4095", "99999999999", "-2147483648", "nan", "inf", "-inf", "1e308",
                            "0.5",  "x",           "0x10",        ";",   "",    "3"};
    const int ntok = (int)(sizeof tokens / sizeof tokens[0]);
    // A fixed seed and a linear congruential step give the same 20000 lines on every run. next(n)
    // drops the low 8 bits before taking the remainder.
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return (int)((seed >> 8) % (unsigned)n);
    };
    testing::internal::CaptureStderr();  // the dispatcher's and handlers' complaints
    for (int i = 0; i < 20000; i++) {
        const ProtocolCommand& row = protocol_command_table[next(PROTOCOL_COMMANDS)];
        // Binary keywords, NEWGAME and GHOST are skipped, so every line is a plain keyword line.
        if (row.flags & CMD_BINARY || !strcmp(row.keyword, "NEWGAME") || !strcmp(row.keyword, "GHOST"))
            continue;
        // The player index is drawn from the first four tokens, 0, 1, -1 and 2, and each line gets
        // 0 to 89 further tokens. About half the lines go to the game connection and half to the
        // replay reader.
        std::string line = std::string(row.keyword) + " " + tokens[next(4)] + ";";
        for (int k = next(90); k > 0; k--)
            line += std::string(" ") + tokens[next(ntok)];
        line += "\n";
        if (next(2))
            game_lines({line});
        else
            replay_lines({line});
    }
    testing::internal::GetCapturedStderr();
    // The write frame must stay inside the record, so the loop below reads only slots that exist.
    EXPECT_LT(replay_read_state()->replay_write_frame, MAX_RECORDED_FRAMES);
    for (int p = 0; p < 2; p++) {
        const ReceivedState& r = player_get(p)->received_state;
        for (int b = 0; b < NUM_BODIES; b++)
            for (int k = 0; k < 3; k++) {
                ASSERT_TRUE(std::isfinite(r.pos[b][k]) && std::isfinite(r.linvel[b][k]) &&
                            std::isfinite(r.angvel[b][k]));
            }
        for (int f = 0; f <= replay_read_state()->replay_write_frame; f++) {
            const RecordedFrame* fr = recorded_frame_get(f);
            for (int b = 0; b < NUM_BODIES; b++) {
                ASSERT_TRUE(std::isfinite(fr->pos[p][b][0]) && std::isfinite(fr->quat[p][b][0]));
                ASSERT_TRUE(std::isfinite(fr->injury[p]));
            }
        }
    }
}

// The standard fight written, read back and written again: the same frames, the same bytes.
TEST_F(HandlersTest, StandardFightRoundTrip)
{
    // The standard fight of 500 frames is played and saved to the first file. Only the frames
    // where some player changed something are kept, since the reader is expected to bring back
    // exactly those.
    static FightScript script;
    ASSERT_EQ(0,
              fight_script_load((std::string(VK_TEST_DATA_DIR) + "/../support/standard_fight.moves").c_str(), &script));
    FightSetup setup = {};
    setup.matchframes = 500;
    setup.script = &script;
    const std::string first = temp("first");
    setup.replay_path = first.c_str();
    ASSERT_EQ(0, play_fight(&setup, nullptr));
    std::vector<RecordedFrame> played;
    for (int i = 0; i < get_game_state()->num_recorded; i++) {
        const RecordedFrame* f = recorded_frame_get(i);
        if (f->changes[0] || f->changes[1])
            played.push_back(*f);
    }
    ASSERT_FALSE(played.empty());

    ASSERT_EQ(0, read_replay(first.c_str()));
    ASSERT_EQ((int)played.size(), get_game_state()->num_recorded);
    for (size_t i = 0; i < played.size(); i++) {
        SCOPED_TRACE(i);
        const RecordedFrame* a = &played[i];
        const RecordedFrame* b = recorded_frame_get((int)i);
        EXPECT_EQ(a->frame, b->frame);
        EXPECT_EQ(0, memcmp(a->joint_state, b->joint_state, sizeof a->joint_state));
        EXPECT_EQ(0, memcmp(a->grip_l, b->grip_l, sizeof a->grip_l));
        EXPECT_EQ(0, memcmp(a->grip_r, b->grip_r, sizeof a->grip_r));
        for (int p = 0; p < 2; p++) {
            // FRAME_FLAG_BODY_EVENT is masked out of the played flags, because the read frames are
            // expected not to carry it. Injuries are compared as whole numbers and positions to
            // within 1e-7.
            EXPECT_EQ(a->flags[p] & ~FRAME_FLAG_BODY_EVENT, b->flags[p]);
            EXPECT_EQ(a->changes[p] != 0, b->changes[p] != 0);
            EXPECT_EQ((int)a->injury[p], (int)b->injury[p]);
            if (a->flags[p] & FRAME_FLAG_POS) {
                EXPECT_NEAR(a->pos[p][0][2], b->pos[p][0][2], 1e-7);
            }
            if (a->flags[p] & (FRAME_FLAG_CRUSH | FRAME_FLAG_FRACT)) {
                EXPECT_EQ(0, memcmp(a->joint_break[p], b->joint_break[p], sizeof a->joint_break[p]));
            }
        }
    }
    const std::string second = temp("second");
    ASSERT_EQ(0, write_replay(second.c_str()));
    // The "#SCORE" and "#WIN" comments tell the end of a fight that was played; a replay only read
    // has not been played, and the reader skips them, so they are left out of the comparison.
    const std::string a = without_comments(read_file(first)), b = without_comments(read_file(second));
    ASSERT_FALSE(a.empty());
    // Finds the first byte where the two files differ, so a failure shows 80 bytes of each from
    // that point.
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        at++;
    EXPECT_TRUE(a == b) << "the saved replay differs from byte " << at << ": " << a.substr(at, 80) << " | "
                        << b.substr(at, 80);
}

// Works in a folder of its own, with the mods a test writes under data/mod/.
class ModFolder {
public:
    ModFolder()
    {
        // The folder is named after the test and the process id and made with data/mod inside it;
        // the process then works from there.
        old_ = std::filesystem::current_path();
        dir_ = std::filesystem::temp_directory_path() / (testing::UnitTest::GetInstance()->current_test_info()->name() +
                                                         std::string("-") + std::to_string(getpid()) + ".tmp");
        std::filesystem::create_directories(dir_ / "data" / "mod");
        std::filesystem::current_path(dir_);
    }
    ~ModFolder()
    {
        // The old directory is entered again before the folder is removed, so the process is never
        // left inside a deleted folder.
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

private:
    std::filesystem::path old_, dir_;
};

// A live fight on a mod of a long name, or with a long turn list, saved and read back: the replay
// plays the fight under the rules it was fought with. A name or list that would push the last
// rules out of the replay's NEWGAME line is refused with a message, and the fight takes what it
// would have taken without it.
TEST_F(HandlersTest, ReplayOfALongModNameKeepsTheFightsRules)
{
    ModFolder folder;
    std::string turns;
    // The turn list is fifty entries of "123" joined by commas: 199 characters.
    for (int i = 0; i < 50; i++)
        turns += (i ? "," : "") + std::string("123");
    const std::string gamerules = "gamerule\ngravity 0 0 -2\nmaxcontacts 20\ndrawwinner 1\npointthreshold 3\n";
    struct Row {
        const char* what;
        size_t name_length;
        std::string rules;
        const char* refused;  // what the message names, or null
    };
    // The lengths include ".vkm". 149 is the longest name that fits; at 150 the mod fits but
    // maxcontacts is refused; from 160 the mod itself is refused. A long turn list is refused even
    // with a short name.
    const Row rows[] = {
        {"a long name that fits", 100, gamerules, nullptr},
        {"the longest name that fits", 149, gamerules, nullptr},
        {"a name that leaves no room for a wider rule", 150, gamerules, "Refused maxcontacts"},
        {"a name past the line", 160, gamerules, "Refused mod"},
        {"a name far past it", 240, gamerules, "Refused mod"},
        {"a long turn list", 12, gamerules + "turnframes " + turns + "\n", "Refused turnframes"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // For example, a length of 149 gives 145 'n' characters and ".vkm".
        const std::string name = std::string(row.name_length - 4, 'n') + ".vkm";
        std::ofstream("data/mod/" + name) << row.rules;
        MatchRules local;
        // The rules are zeroed and then given their defaults, so nothing from an earlier row
        // survives in them.
        memset(&local, 0, sizeof local);
        fill_default_rules(0, &local);
        // As the console's loadmod and the mod browser name it.
        n_strncpyz(local.mod, name.c_str(), sizeof local.mod);
        // Each row starts with no mod loaded, not in replay mode and with the mod warnings reset,
        // so the stderr captured holds only this row's messages.
        clear_loaded_mod_name();
        get_client_state()->replay_mode = 0;
        mod_warnings_reset();
        testing::internal::CaptureStderr();
        start_fight(GAME_OFFLINE, 0, &local, 0);
        const std::string err = testing::internal::GetCapturedStderr();
        // A copy is taken because read_replay below replaces the match rules.
        const MatchRules played = *get_match_rules();
        if (row.refused) {
            EXPECT_NE(std::string::npos, err.find(row.refused)) << err;
        } else {
            EXPECT_EQ(std::string::npos, err.find("Refused")) << err;
            EXPECT_STREQ(name.c_str(), played.mod);
            EXPECT_FLOAT_EQ(-2.0f, played.gravity[2]);
        }

        // Refused or not, the saved replay must carry every rule the fight was played with, and
        // reading it back must restore each one.
        ASSERT_EQ(0, write_replay("long.rpl"));
        ASSERT_EQ(0, read_replay("long.rpl"));
        const MatchRules* replayed = get_match_rules();
        EXPECT_STREQ(played.mod, replayed->mod);
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(played.gravity[k], replayed->gravity[k]) << k;
        EXPECT_EQ(played.maxcontacts, replayed->maxcontacts);
        EXPECT_EQ(played.drawwinner, replayed->drawwinner);
        EXPECT_EQ(played.pointthreshold, replayed->pointthreshold);
        EXPECT_EQ(played.dqflag, replayed->dqflag);
        ASSERT_EQ(played.turnframes_count, replayed->turnframes_count);
        for (int k = 0; k < played.turnframes_count; k++)
            EXPECT_EQ(played.turnframes[k], replayed->turnframes[k]) << k;
        remove("long.rpl");
    }

    // A replay's own mod is read as it names it, its rules as they come: nothing is refused.
    const std::string name = std::string(196, 'r') + ".vkm";
    std::ofstream("data/mod/" + name) << gamerules;
    // A replay with a 200-character mod name in its NEWGAME line: the reader takes the name whole,
    // and the mod's maxcontacts of 20 applies.
    std::ofstream("old.rpl") << "VERSION 12\nNEWGAME 0;500 10 15 0 0 2 100 0 0 " + name +
                                    " 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0\n";
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, read_replay("old.rpl"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string::npos, err.find("Refused")) << err;
    EXPECT_STREQ(name.c_str(), get_match_rules()->mod);
    EXPECT_EQ(20, get_mod_rules()->maxcontacts);
}

}  // namespace

/*
 * Drives whole scripted fights through play_fight, and checks fight_script_parse and
 * fight_script_load on their own. The fixture tests load the standard moves into the shared script
 * and fill a zeroed FightSetup. Each replay goes to a temp file whose name the fixture records, so
 * TearDown can remove it and clear the fight hooks. Replays are then compared byte for byte,
 * counted by line prefix or digested with MD5. The parse tests check each row's result code, move
 * count and last move.
 */
#include "bench/fight_driver.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "base/md5.h"
#include "simulation/simulation.h"

namespace {

std::string temp_name(const char* tag)
{
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    // Joins suite, test, process id and tag with no separator after the pid, so pid 4242 and tag
    // "first" give "FightDriver.StandardFightReplaysIdentically-4242first.tmp" and parallel runs
    // never share a file.
    return std::string(t->test_suite_name()) + "." + t->name() + "-" + std::to_string(getpid()) + tag + ".tmp";
}

std::string read_file(const std::string& path)
{
    // A file that cannot be opened yields an empty string, which the replay test rejects with
    // ASSERT_FALSE(a.empty()).
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int count_lines(const std::string& text, const std::string& start)
{
    int n = 0;
    // Each pass tests the text at a line start, then jumps past the next LF; a last line with no
    // LF is still tested before the loop breaks.
    for (size_t at = 0; at < text.size();) {
        if (text.compare(at, start.size(), start) == 0)
            n++;
        const size_t eol = text.find('\n', at);
        if (eol == std::string::npos)
            break;
        at = eol + 1;
    }
    return n;
}

const std::string standard_moves = std::string(VK_TEST_DATA_DIR) + "/../support/standard_fight.moves";

// One script is shared by every test in this file, and each test loads or parses into it before
// use.
FightScript script;

class FightDriver : public testing::Test {
protected:
    void TearDown() override
    {
        for (const std::string& f : files)
            remove(f.c_str());
        // Hooks are cleared after every test so that none carries into the next one.
        set_fight_hooks(nullptr);
    }
    std::string temp(const char* tag)
    {
        // The path is recorded before it is used, so TearDown removes it even when an assertion
        // ends the test early.
        files.push_back(temp_name(tag));
        return files.back();
    }
    std::vector<std::string> files;
};

// The whole road: two plays of the same scripted fight give the same replay, byte for byte, the
// second on the kept world of the first; the end is the one the rules give for the scores.
TEST_F(FightDriver, StandardFightReplaysIdentically)
{
    ASSERT_EQ(0, fight_script_load(standard_moves.c_str(), &script));
    FightSetup setup = {};
    setup.matchframes = 500;
    setup.script = &script;
    FightOutcome first, second;
    // The comma operator calls temp only for its side effect of registering the name, then takes
    // the C string of the copy stored in files.
    setup.replay_path = (temp("first"), files.back().c_str());
    ASSERT_EQ(0, play_fight(&setup, &first));
    setup.replay_path = (temp("second"), files.back().c_str());
    ASSERT_EQ(0, play_fight(&setup, &second));

    // files[0] and files[1] hold the two replays in the order temp was called.
    const std::string a = read_file(files[0]);
    const std::string b = read_file(files[1]);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "the replays differ";

    EXPECT_EQ(500, first.frames);
    EXPECT_EQ(50, first.turns);
    ASSERT_TRUE(first.match_over);
    // Both fighters' moves of every turn are in the replay, with the grips.
    EXPECT_EQ(50, count_lines(a, "JOINT 0;"));
    EXPECT_EQ(50, count_lines(a, "JOINT 1;"));
    EXPECT_LE(4, count_lines(a, "GRIP "));
    // The draw branch below relies on drawwinner being 0.
    EXPECT_EQ(0, get_match_rules()->drawwinner);
    // Equal integer scores must give a draw with no winners; otherwise, for scores 3 and 1, w is
    // 0, so winners[0] is 0, winners[1] is -1 and losers[1] is 1.
    const int s0 = (int)first.score[0], s1 = (int)first.score[1];
    if (s0 == s1) {
        EXPECT_EQ(RESULT_DRAW, first.result_kind);
        EXPECT_EQ(-1, first.winners[0]);
        EXPECT_EQ(-1, first.winners[1]);
    } else {
        const int w = first.score[0] > first.score[1] ? 0 : 1;
        EXPECT_EQ(RESULT_SCORE, first.result_kind);
        EXPECT_EQ(w, first.winners[w]);
        EXPECT_EQ(-1, first.winners[1 - w]);
        EXPECT_EQ(1 - w, first.losers[1 - w]);
    }
    EXPECT_EQ(first.score[0], second.score[0]);
    EXPECT_EQ(first.score[1], second.score[1]);
}

// The standard fight's replay, digested. Any change to the physics, the rules' arithmetic or the
// replay format shows here first; when such a change is intended, the new digest is taken from the
// failure message after checking that the replay still reads as it should.
TEST_F(FightDriver, StandardFightMatchesItsGoldenDigest)
{
    ASSERT_EQ(0, fight_script_load(standard_moves.c_str(), &script));
    FightSetup setup = {};
    setup.matchframes = 500;
    setup.script = &script;
    FightOutcome outcome;
    setup.replay_path = (temp("golden"), files.back().c_str());
    ASSERT_EQ(0, play_fight(&setup, &outcome));
    // Room for 32 hex characters plus the terminating NUL.
    char digest[33];
    ASSERT_EQ(0, md5_hex(read_file(files[0]).c_str(), digest, sizeof digest));
    EXPECT_STREQ("a8a2c6d39b0d71ddc6c2271a0c72fed3", digest);
}

// Without moves the fighters stand limp in their start pose: the script does make the fight.
TEST_F(FightDriver, MovesChangeTheFight)
{
    ASSERT_EQ(0, fight_script_load(standard_moves.c_str(), &script));
    FightSetup setup = {};
    setup.matchframes = 100;
    setup.replay_path = (temp("scripted"), files.back().c_str());
    setup.script = &script;
    // A null outcome is accepted when only the replay file matters.
    ASSERT_EQ(0, play_fight(&setup, nullptr));
    setup.replay_path = (temp("empty"), files.back().c_str());
    setup.script = nullptr;
    ASSERT_EQ(0, play_fight(&setup, nullptr));
    EXPECT_NE(read_file(files[0]), read_file(files[1]));
}

TEST_F(FightDriver, PhysicsOnlyRunsTheMatchLength)
{
    ASSERT_EQ(0, fight_script_load(standard_moves.c_str(), &script));
    FightSetup setup = {};
    // With turnframes "20", 60 frames make 3 turns; this run has no replay path.
    setup.matchframes = 60;
    setup.turnframes = "20";
    setup.script = &script;
    setup.physics_only = 1;
    FightOutcome out;
    ASSERT_EQ(0, play_fight(&setup, &out));
    EXPECT_EQ(60, out.frames);
    EXPECT_EQ(3, out.turns);
}

TEST(FightScriptParse, Lines)
{
    struct Row {
        const char* text;
        int result;
        int count;
        FightMove last;
    };
    // Each row gives the text, the expected return (0 accepted, 2 refused), the move count and the
    // last move. A joint line takes pairs of joint and state, by number or by name, so the
    // two-pair row counts 2 and expects l_ankle as joint 19.
    const Row rows[] = {
        {"", 0, 0, {}},
        {"# only a comment\n\n   \n", 0, 0, {}},
        {"3 1 joint neck f", 0, 1, {3, 1, FIGHT_MOVE_JOINT, 0, MOTOR_FWD}},
        {"0 0 joint 19 4 l_ankle b\r\n", 0, 2, {0, 0, FIGHT_MOVE_JOINT, 19, MOTOR_BACK}},
        {"2\t0 grip 1 2", 0, 1, {2, 0, FIGHT_MOVE_GRIP, GRIP_CLOSED, GRIP_OPEN}},
        {"7 1 all h", 0, 1, {7, 1, FIGHT_MOVE_ALL, MOTOR_HOLD, 0}},
        {"1 0 joint neck", 2, 0, {}},
        {"1 0 joint 20 1", 2, 0, {}},
        {"1 0 joint elbow 1", 2, 0, {}},
        {"1 0 joint neck 5", 2, 0, {}},
        {"1 0 joint neck x", 2, 0, {}},
        {"1 2 joint neck f", 2, 0, {}},
        {"-1 0 all f", 2, 0, {}},
        {"1 0 grip 1", 2, 0, {}},
        {"1 0 grip 3 0", 2, 0, {}},
        {"1 0 all 0", 2, 0, {}},
        {"1 0 kick 1", 2, 0, {}},
        {"1x 0 all f", 2, 0, {}},
        {"99999999999 0 all f", 2, 0, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        // Each parse refills the shared script, so its count reflects this row alone.
        ASSERT_EQ(r.result, fight_script_parse(r.text, &script));
        if (r.result != 0)
            continue;
        ASSERT_EQ(r.count, script.count);
        if (r.count == 0)
            continue;
        const FightMove& m = script.moves[r.count - 1];
        EXPECT_EQ(r.last.turn, m.turn);
        EXPECT_EQ(r.last.player, m.player);
        EXPECT_EQ(r.last.kind, m.kind);
        EXPECT_EQ(r.last.a, m.a);
        EXPECT_EQ(r.last.b, m.b);
    }
}

TEST(FightScriptParse, TooManyMovesAndLongLinesAreRefused)
{
    std::string text;
    // One line more than FIGHT_SCRIPT_MAX_MOVES is enough to be refused.
    for (int i = 0; i <= FIGHT_SCRIPT_MAX_MOVES; i++)
        text += "1 0 all f\n";
    EXPECT_EQ(2, fight_script_parse(text.c_str(), &script));
    std::string line = "1 0 joint";
    // The line grows by valid pairs until it reaches FIGHT_SCRIPT_LINE_MAX, so only its length can
    // make it fail.
    while (line.size() < FIGHT_SCRIPT_LINE_MAX)
        line += " 1 1";
    EXPECT_EQ(2, fight_script_parse(line.c_str(), &script));
    // A missing file returns 1, which sets it apart from the parse refusal 2.
    EXPECT_EQ(1, fight_script_load("FightScriptParse.missing.tmp", &script));
}

}  // namespace

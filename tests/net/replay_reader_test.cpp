/*
 * Tests the replay reader by swapping each command's replay handler for spies that log the
 * keyword, number and text or decoded block they receive, then writing byte strings to a temporary
 * file and reading it back. SetUp copies the protocol command table into the fixture and points
 * the read context at the copy, so the reader dispatches to the spies. TearDown detaches the copy,
 * releases pending rules and deletes the file. The cases cover line terminators, binary blocks
 * after their header line, overlong and empty lines, the reset done before reading, the frame
 * count left after reading, the NEWGAME check of read_fight_replay and a missing file.
 */
#include "net/replay_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/camera_keyframes.h"
#include "simulation/world.h"

namespace {

// What the replay column saw: keyword, number and text (a block as "N w1 w2 ...").
struct Call {
    std::string keyword;
    int number;
    std::string text;
};
// Global because the spies are plain function pointers with no context to carry a fixture; it is
// cleared in SetUp and again before each table case.
std::vector<Call> calls;
// Number a "FRAME" line moves replay_write_frame to, as its real handler does; -1 leaves it.
int frame_line_moves_to = -1;

// Looks up the row the reader is dispatching in the original table; the fixture copy has the same
// keywords, so either gives the same name.
const char* row_keyword() { return protocol_command_table[replay_read_state()->context.row].keyword; }

// Records a text line; when frame_line_moves_to is set, a FRAME line also moves
// replay_write_frame, which is what num_recorded is later derived from.
void spy_line(int number, const char* text)
{
    calls.push_back({row_keyword(), number, text});
    if (frame_line_moves_to >= 0 && calls.back().keyword == "FRAME") {
        replay_read_state()->replay_write_frame = frame_line_moves_to;
    }
}

// Reads the leading count N as stored, then decodes at most REPLAY_BLOCK_WORDS words, giving text
// such as "3 1 2" for N = 3 with words 1 and 2.
void spy_block(int number, const char* block)
{
    int32_t n;
    memcpy(&n, block, sizeof n);
    std::string s = std::to_string(n);
    int32_t words[REPLAY_BLOCK_WORDS];
    int count = protocol_block_read(block, words, REPLAY_BLOCK_WORDS);
    for (int i = 0; i < count; i++)
        s += " " + std::to_string(words[i]);
    calls.push_back({row_keyword(), number, s});
}

// Writes v as four bytes, lowest first: 64 gives 0x40 0 0 0 and -5 gives 0xFB 0xFF 0xFF 0xFF,
// because the cast to uint32_t makes the shifts act on the bit pattern.
std::string le_word(int32_t v)
{
    std::string s;
    for (int k = 0; k < 4; k++)
        s.push_back((char)((uint32_t)v >> (8 * k) & 0xFF));
    return s;
}

// N, then `count` words 1, 2, 3, ...
std::string block_bytes(int32_t n, int count)
{
    // N is written as given, not derived from count, so a test can make them disagree (N = 10 with
    // 3 words) to model a cut-off block.
    std::string s = le_word(n);
    for (int i = 1; i <= count; i++)
        s += le_word(i);
    return s;
}

// Builds the spy_block text expected for the block_bytes layout, e.g. (4, 3) gives "4 1 2 3".
std::string numbers_from_one(int32_t n, int count)
{
    std::string s = std::to_string(n);
    for (int i = 1; i <= count; i++)
        s += " " + std::to_string(i);
    return s;
}

class ReplayReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Resets the global game state so values set by an earlier test do not carry into this
        // one.
        game_state_defaults();
        calls.clear();
        frame_line_moves_to = -1;
        // The table has PROTOCOL_COMMANDS + 1 rows, so the loop includes index PROTOCOL_COMMANDS;
        // rows without a keyword keep their original handler.
        for (int i = 0; i <= PROTOCOL_COMMANDS; i++) {
            table[i] = protocol_command_table[i];
            if (table[i].keyword)
                table[i].replay = (table[i].flags & CMD_BINARY) ? spy_block : spy_line;
        }
        // The reader dispatches through context.table, so this routes every handler call to the
        // spies while protocol_command_table itself stays unchanged.
        replay_read_state()->context.table = table;
        // The test name and process id keep concurrent tests and processes from sharing a file.
        path = "replay_reader_test." + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
               "-" + std::to_string(getpid()) + ".tmp";
    }
    void TearDown() override
    {
        // The table is a fixture member destroyed after TearDown, so the context must stop
        // pointing at it first.
        replay_read_state()->context.table = nullptr;
        // Frees any pending rules a test left behind so none are carried into the next test.
        pending_rules_release();
        std::remove(path.c_str());
    }
    // Writes in binary mode so CR and NUL bytes reach the file as given; returns -1 when the file
    // cannot be created, which fails the callers' checks for 0.
    int read(const std::string& bytes)
    {
        FILE* f = fopen(path.c_str(), "wb");
        if (!f)
            return -1;
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
        return read_replay(path.c_str());
    }

    ProtocolCommand table[PROTOCOL_COMMANDS + 1];
    std::string path;
};

TEST_F(ReplayReaderTest, LineEndsReadAlike)
{
    struct Case {
        const char* name;
        std::string end;
    };
    // The NUL case needs std::string(1, '\0'), since a "\0" literal would convert to an empty
    // string.
    const Case cases[] = {{"LF", "\n"}, {"CR LF", "\r\n"}, {"NUL", std::string(1, '\0')}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // The first line starts with '#', so it is a comment and only two handler calls are
        // expected; the number comes from before ';' and the text is everything after it.
        ASSERT_EQ(read("#!/usr/bin/vorlanik" + c.end + "VERSION 12" + c.end + "FRAME 3; 1 2" + c.end), 0);
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].keyword, "VERSION");
        EXPECT_EQ(calls[0].number, 12);
        EXPECT_EQ(calls[0].text, "");
        EXPECT_EQ(calls[1].keyword, "FRAME");
        EXPECT_EQ(calls[1].number, 3);
        // The terminator stays with the text (a NUL simply ends it); a CR is the handlers' to skip.
        EXPECT_EQ(calls[1].text, c.end[0] == '\0' ? " 1 2" : " 1 2" + c.end);
    }
}

TEST_F(ReplayReaderTest, BlocksFollowTheirLine)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> seen;  // "KEYWORD number|text"
    };
    // A line after each block shows that reading resumes with lines once the block is consumed.
    const std::string after = "FRAME 20; 0 0\n";
    // N counts itself, so block_bytes(64, 63) is 64 words. Past the cap, 601 reaches the handler
    // as 512 with 511 words and the other 89 are skipped. A cut-off block is passed with N
    // rewritten to one more than the words read: 10 with 3 words and two stray bytes gives "4 1 2
    // 3". N of 0 or less stops the file, so the FRAME after it is never read. "#P_POS" is a
    // comment, so no block follows it.
    const Case cases[] = {
        {"63 words",
         "P_POS 1;\n" + block_bytes(64, 63) + after,
         {"P_POS 1|" + numbers_from_one(64, 63), "FRAME 20| 0 0\n"}},
        {"a NUL-ended header",
         std::string("P_QAT 0;\0", 9) + block_bytes(3, 2) + after,
         {"P_QAT 0|3 1 2", "FRAME 20| 0 0\n"}},
        {"N = 1 is an empty block", "P_ENV 0;\n" + block_bytes(1, 0) + after, {"P_ENV 0|1", "FRAME 20| 0 0\n"}},
        {"over 511 words: the rest is skipped",
         "P_LINVEL 1;\n" + block_bytes(601, 600) + after,
         {"P_LINVEL 1|" + numbers_from_one(512, 511), "FRAME 20| 0 0\n"}},
        {"cut off by the end of the file",
         "P_POS 0;\n" + block_bytes(10, 3) + "\x01\x02",
         {"P_POS 0|" + numbers_from_one(4, 3)}},
        {"cut off before its first word", "P_POS 0;\n" + block_bytes(10, 0), {"P_POS 0|1"}},
        {"cut off while skipping", "P_POS 0;\n" + block_bytes(600, 520), {"P_POS 0|" + numbers_from_one(512, 511)}},
        {"cut off inside N", "P_POS 0;\n\x05\x00", {}},
        {"N = 0 ends the file", "P_POS 0;\n" + block_bytes(0, 0) + after, {}},
        {"N < 0 ends the file", "P_POS 0;\n" + block_bytes(-5, 0) + after, {}},
        {"a block after a comment is a line", "#P_POS 0;\nFRAME 2;\n", {"FRAME 2|\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ASSERT_EQ(read(c.bytes), 0);
        std::vector<std::string> seen;
        for (const Call& call : calls)
            seen.push_back(call.keyword + " " + std::to_string(call.number) + "|" + call.text);
        EXPECT_EQ(seen, c.seen);
        // Whether the block completed, was cut off or ended the file, no block may stay pending
        // for the next read.
        EXPECT_EQ(replay_read_state()->context.pending, 0);
    }
}

TEST_F(ReplayReaderTest, OverlongAndEmptyLinesAreSkipped)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> keywords;
    };
    // line_2046 is exactly REPLAY_LINE_MAX characters and is still dispatched; one more character
    // and the whole line is dropped, not split, with reading resuming after its terminator.
    const std::string line_2046 = "SAY 0;" + std::string(REPLAY_LINE_MAX - 6, 'x');
    const std::string line_2047 = line_2046 + "x";
    // Empty lines, including a lone NUL, make no call, and a last line with no terminator is not
    // dispatched.
    const Case cases[] = {
        {"3,000 characters", "SAY 0;" + std::string(2994, 'x') + "\nFRAME 2;\n", {"FRAME"}},
        {"2,046 characters", line_2046 + "\nFRAME 2;\n", {"SAY", "FRAME"}},
        {"2,047 characters", line_2047 + "\nFRAME 2;\n", {"FRAME"}},
        {"2,047 characters ended by NUL", line_2047 + std::string(1, '\0') + "FRAME 2;\n", {"FRAME"}},
        {"empty lines", std::string("\n\n\0\nFRAME 2;\n\n", 14), {"FRAME"}},
        {"a last line without its end", "FRAME 2;\nFRAME 3;", {"FRAME"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        ASSERT_EQ(read(c.bytes), 0);
        std::vector<std::string> keywords;
        for (const Call& call : calls)
            keywords.push_back(call.keyword);
        EXPECT_EQ(keywords, c.keywords);
    }
}

// Sets camera keyframes, customs, world version, frame counters and pending rules, then reads a
// file with only comments: all of them must be reset even though no handler runs.
TEST_F(ReplayReaderTest, ReadingResetsTheFightFirst)
{
    const float v[3] = {1, 2, 3};
    ASSERT_EQ(camera_keyframe_set(5, v, v), 0);
    player_get(0)->customs.blood_color = 7;
    player_get(1)->customs.obj_id[3] = 9;
    set_world_version(12);
    replay_read_state()->replay_write_frame = 40;
    replay_read_state()->last_frame_number = 41;
    // The pending rules allocated here must be released by the read, which leaves pending_rules
    // null.
    ASSERT_NE(pending_rules_need(), nullptr);
    ASSERT_EQ(read("#!/usr/bin/vorlanik\n#SCORE 1\n"), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(camera_keyframes_present(), 0);
    EXPECT_EQ(player_get(0)->customs.blood_color, 0);
    EXPECT_EQ(player_get(1)->customs.obj_id[3], 0);
    EXPECT_EQ(get_client_state()->world_version, 10);
    EXPECT_EQ(replay_read_state()->replay_write_frame, 0);
    EXPECT_EQ(replay_read_state()->last_frame_number, 0);
    EXPECT_EQ(get_game_state()->num_recorded, 1);
    EXPECT_EQ(get_game_state()->replay_index, 0);
    EXPECT_EQ(replay_read_state()->pending_rules, nullptr);
}

// num_recorded ends one past replay_write_frame: the FRAME spy moves it to 7, giving 8, and an
// empty file leaves the reset value 0, giving 1.
TEST_F(ReplayReaderTest, FrameCountFollowsTheLastWrittenFrame)
{
    frame_line_moves_to = 7;
    ASSERT_EQ(read("FRAME 300;\n"), 0);
    EXPECT_EQ(get_game_state()->num_recorded, 8);
    frame_line_moves_to = -1;
    ASSERT_EQ(read(""), 0);
    EXPECT_EQ(get_game_state()->num_recorded, 1);
    // calls is not cleared between the two reads, so the single entry is the FRAME line from the
    // first read.
    EXPECT_TRUE(calls.size() == 1u);
}

// A block header at the end of the file must not leave a block pending, or the next file's first
// bytes would be consumed as block data instead of the FRAME line.
TEST_F(ReplayReaderTest, FileEndingAfterABlockLineLeavesNothingPending)
{
    ASSERT_EQ(read("P_POS 1;\n"), 0);
    EXPECT_EQ(replay_read_state()->context.pending, 0);
    ASSERT_EQ(read("FRAME 4;\n"), 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].keyword, "FRAME");
}

// A replay to be shown must hold a NEWGAME line where the reader reads one: whole, at a line's
// start, outside a block. A file that holds none is refused before a line of it is read.
TEST_F(ReplayReaderTest, OnlyAWholeNewgameLineMakesAFight)
{
    struct Case {
        const char* name;
        std::string bytes;
        int result;
    };
    // In the block case N = 5 means four words, 16 bytes, which swallow the newline, the
    // 11-character NEWGAME line, its newline and the three spaces, so NEWGAME is block data. A
    // last line with no terminator is not read, and NEWGAME with no number is refused.
    const Case cases[] = {
        {"a whole line", "VERSION 12\nNEWGAME 0;500 10\nFRAME 2;\n", 0},
        {"blanks before the keyword", "  NEWGAME 0;500\n", 0},
        {"ended by a zero byte", std::string("NEWGAME 0;500\0", 14), 0},
        {"after a block", "P_POS 0;\n" + block_bytes(3, 2) + "NEWGAME 0;500\n", 0},
        {"after a block and a comment", "P_POS 0;\n" + block_bytes(3, 2) + "# a note\nNEWGAME 0;500\n", 0},
        {"cut inside the line", "VERSION 12\nNEWGAME 0;500 10 15 0", 1},
        {"the word in other lines", "FIGHTNAME 0; NEWGAME\nAUTHOR 0; NEWGAME 0;500\n", 1},
        {"a comment", "#NEWGAME 0;500\n", 1},
        {"no number", "NEWGAME\nFRAME 2;\n", 1},
        {"inside a block", "P_POS 0;\n" + le_word(5) + "\nNEWGAME 0;5\n" + std::string(3, ' ') + "FRAME 2;\n", 1},
        {"empty", "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(c.bytes.data(), 1, c.bytes.size(), f);
        fclose(f);
        // Stderr is captured to check the refusal message; on refusal no handler may have run,
        // since the file is checked before any line is dispatched.
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_fight_replay(path.c_str()), c.result);
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.result == 0) {
            int newgames = 0;
            for (const Call& call : calls)
                newgames += call.keyword == "NEWGAME";
            EXPECT_EQ(newgames, 1);
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(err, "Unable to open " + path + ": no fight in it\n");
        }
    }
}

// A file that cannot be opened returns 1, prints a message and leaves world version, num_recorded
// and replay_write_frame as they were, so the reset happens only after the file opens.
TEST_F(ReplayReaderTest, MissingFileChangesNothing)
{
    set_world_version(12);
    get_game_state()->num_recorded = 33;
    replay_read_state()->replay_write_frame = 32;
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_replay("replay/x.rpl"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open replay/x.rpl\n");
    EXPECT_EQ(get_client_state()->world_version, 12);
    EXPECT_EQ(get_game_state()->num_recorded, 33);
    EXPECT_EQ(replay_read_state()->replay_write_frame, 32);
}

}  // namespace

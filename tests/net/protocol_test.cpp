/*
 * Tests the protocol command table and the `parse_cmd` dispatcher against `kGroups`, which is a
 * hand-kept list of the readers (game, replay, lobby) allowed to hear each keyword and the flags
 * each keyword must carry. The `ProtocolTest` fixture copies the real table, puts a spy handler in
 * every column the keyword's group allows, and points a fresh context at the copy. The spies log
 * each call in `calls`, turning a binary block back into its words. Binary keywords take two
 * inputs: the keyword line sets `ctx.pending`, and the next input is read as a block for that row.
 */
#include "net/protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Which readers hear each keyword: a keyword may only ever get a handler in these columns.
struct ReaderGroup {
    const char* columns;  // g game, r replay, l lobby
    int flags;
    const char* keywords;
};
// `HoldsEveryKeywordOnceInSearchOrder` requires every table keyword to appear here and each row's
// flags to equal its group's flags. A keyword listed in two groups would only ever match the
// first.
const ReaderGroup kGroups[] = {
    {"grl", CMD_CONTROL, "NEWGAME"},
    {"gl", CMD_CONTROL, "VORLANIK SERVER INFO CLIENTS"},
    {"l", CMD_CONTROL, "DESC"},
    {"gr", CMD_CONTROL,
     "TEAMS ENGAGE FRAME EMOTE BOUT BODCOL GRADCOL1 GRADCOL2 TRAILCOL ITEM DECAL TEXT RPG_STRENGTH RPG_SPEED "
     "RPG_DM_THRESH RPG"},
    {"gr", CMD_STATE, "QAT POS HINGEFMAX HINGEVEL ANGVEL LINVEL CRUSH FRACT GRAB"},
    {"gr", CMD_STATE | CMD_BINARY, "P_QAT P_POS P_ANGVEL P_LINVEL P_ENV"},
    {"gr", CMD_MOVE, "GRIP JOINT"},
    {"g", CMD_STATE, "WORLD BREAK DISCL SIZE"},
    {"g", CMD_MOVE, "B_GRIP B_JOINT BATCH"},
    {"g", CMD_CONTROL,
     "NEWRULES WIN WIN2 READY GAME LOST OPENER PAUSE UNPAUSE BET RUN ID CONNECT SPECS USERS SAY WHISPER "
     "CENTERPRINT ECHO DISCONNECT KICK FORWARD JOIN SHOUT ANNOUNCE ZULILOBBY TEX SPECSTATE STEAM JFORCE JRELAX "
     "JREPLAY SIG BELT GENDER BELTNAME GHOST MONEY TEXBODY BMAPBODY TEXJOINT BMAPJOINT TEXTRAIL TEXGROUND UGC "
     "FLAME0 FLAME1 FLAME2 FLAME3 FLAME4 HAIR0 HAIR1 HAIR2 HAIR3 HAIR4 HAIR5 HAIR6 HAIR7 HAIR8 HAIR9 HAIR10 "
     "HAIR11 HAIR12 HAIR13 HAIR14 HAIR15 OBJ0 OBJ1 OBJ2 OBJ3 OBJ4 OBJ5 OBJ6 OBJ7 OBJ8 OBJ9 OBJ10 OBJ11 OBJ12 "
     "OBJ13 OBJ14 OBJ15 OBJ16 OBJ17 OBJ18 OBJ19 OBJ20"},
    {"r", CMD_CONTROL, "FIGHT FIGHTNAME AUTHOR VERSION CAM"},
    {"r", CMD_STATE, "EPOS EQAT EANGVEL ELINVEL"},
};

// Splits on whitespace with a string stream, so runs of spaces yield no empty words, and empty
// text yields an empty vector.
std::vector<std::string> words_of(const char* text)
{
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

// Exact, case-sensitive match over every group in order, so "JOIN" does not match "JOINT". Returns
// nullptr when no group lists the keyword.
const ReaderGroup* group_of(const std::string& keyword)
{
    for (const ReaderGroup& g : kGroups) {
        for (const std::string& w : words_of(g.keywords))
            if (w == keyword)
                return &g;
    }
    return nullptr;
}

// What the spy handlers saw.
struct Call {
    // One of 'g', 'r' or 'l', naming the spy that ran.
    char column;
    // The integer the dispatcher parsed after the keyword.
    int number;
    std::string text;  // the text, or for a block its words as "N w1 w2 ..."
};
std::vector<Call> calls;
// Indexed by table row, including the terminating row, and true only for `CMD_BINARY` rows.
// `record` uses it to decide whether text is a block.
bool block_rows[PROTOCOL_COMMANDS + 1];
// Set in `SetUp` to the fixture's context, so `record` can read the row currently being
// dispatched.
const ProtocolContext* spy_ctx;  // its row is the row being dispatched

void record(char column, int number, const char* text)
{
    // Only block rows get blocks, and never on the lobby reader.
    if (column != 'l' && spy_ctx && spy_ctx->row >= 0 && block_rows[spy_ctx->row]) {
        // The block's first int32 is its length counted with itself. `memcpy` avoids an unaligned
        // read, since blocks may start at any byte.
        int32_t n;
        memcpy(&n, text, sizeof n);
        std::string s = std::to_string(n);
        int32_t words[600];
        // For {3, 1500000, -2} this reads two words, and `s` becomes "3 1500000 -2".
        int count = protocol_block_read(text, words, 600);
        for (int i = 0; i < count; i++)
            s += " " + std::to_string(words[i]);
        calls.push_back({column, number, s});
        return;
    }
    calls.push_back({column, number, text});
}
void spy_game(int number, const char* text) { record('g', number, text); }
void spy_replay(int number, const char* text) { record('r', number, text); }
void spy_lobby(int number, const char* text) { record('l', number, text); }

// The real table with a spy in every column its keyword's readers use.
class ProtocolTest : public testing::Test {
protected:
    // The table is copied row by row, including the terminator. A keyword missing from `kGroups`
    // fails `SetUp` here. Rows with a null keyword get no spies.
    void SetUp() override
    {
        calls.clear();
        spy_ctx = &ctx;
        for (int i = 0; i <= PROTOCOL_COMMANDS; i++) {
            table[i] = protocol_command_table[i];
            block_rows[i] = (table[i].flags & CMD_BINARY) != 0;
            if (!table[i].keyword)
                continue;
            const ReaderGroup* g = group_of(table[i].keyword);
            ASSERT_NE(g, nullptr) << table[i].keyword;
            if (strchr(g->columns, 'g'))
                table[i].game = spy_game;
            if (strchr(g->columns, 'r'))
                table[i].replay = spy_replay;
            if (strchr(g->columns, 'l'))
                table[i].lobby = spy_lobby;
        }
        // `ctx.table` is assigned after init so that dispatch reaches the spied copy. Tests that
        // reset it to null fall back to the real table.
        protocol_context_init(&ctx);
        ctx.table = table;
    }
    // Dispatches and returns what was written to stderr.
    std::string dispatch(int kind, const char* line)
    {
        // Captures stderr because the dispatcher reports unreadable lines there. An empty string
        // means the line was accepted.
        testing::internal::CaptureStderr();
        parse_cmd(kind, line, &ctx);
        return testing::internal::GetCapturedStderr();
    }

    ProtocolCommand table[PROTOCOL_COMMANDS + 1];
    ProtocolContext ctx;
};

TEST(ProtocolTable, HoldsEveryKeywordOnceInSearchOrder)
{
    int rows = 0;
    std::set<std::string> seen;
    while (protocol_command_table[rows].keyword) {
        const ProtocolCommand& row = protocol_command_table[rows];
        SCOPED_TRACE(row.keyword);
        // `insert(...).second` is false when the keyword was already seen, catching duplicates.
        EXPECT_TRUE(seen.insert(row.keyword).second);
        const ReaderGroup* g = group_of(row.keyword);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(row.flags, g->flags);
        // A column of a reader that never hears the keyword stays empty for good.
        if (!strchr(g->columns, 'g')) {
            EXPECT_EQ(row.game, nullptr);
        }
        if (!strchr(g->columns, 'r')) {
            EXPECT_EQ(row.replay, nullptr);
        }
        if (!strchr(g->columns, 'l')) {
            EXPECT_EQ(row.lobby, nullptr);
        }
        rows++;
    }
    // The first null keyword must sit exactly at `PROTOCOL_COMMANDS`, and that terminating row
    // must hold no handlers and no flags.
    EXPECT_EQ(rows, PROTOCOL_COMMANDS);
    const ProtocolCommand& end = protocol_command_table[PROTOCOL_COMMANDS];
    EXPECT_EQ(end.game, nullptr);
    EXPECT_EQ(end.replay, nullptr);
    EXPECT_EQ(end.lobby, nullptr);
    EXPECT_EQ(end.flags, 0);

    struct Row {
        const char* keyword;
        int index;
    };
    // -1 marks a keyword that `protocol_find` must not find: absent, lower case, or empty. "JOIN"
    // at 76 next to "JOINT" at 34 shows the search does not stop at a prefix.
    const Row rows_at[] = {{"NEWGAME", 0}, {"P_QAT", 19},  {"JOINT", 34},  {"UNPAUSE", 84}, {"FLAME0", 85},
                           {"HAIR0", 90},  {"OBJ20", 126}, {"P_ENV", 127}, {"STEAM", 140},  {"RTGHOST", -1},
                           {"PING", -1},   {"joint", -1},  {"JOIN", 76},   {"", -1}};
    for (const Row& r : rows_at) {
        SCOPED_TRACE(r.keyword);
        EXPECT_EQ(protocol_find(nullptr, r.keyword), r.index);
    }
}

TEST_F(ProtocolTest, NumberTakesSignAndBasePrefix)
{
    struct Case {
        const char* line;
        int number;
    };
    // The number reads like `strtol` with base 0: "0x1" gives 1 and "010" gives 8. Parsing stops
    // at "abc", leading blanks and a '+' are taken, and an overflow is clamped to `INT32_MAX`.
    const Case cases[] = {
        {"READY 0x1\n", 1},    {"READY 010\n", 8},   {"READY 10\n", 10}, {"READY -3\n", -3},
        {"READY 12abc\n", 12}, {"  READY\t+7\n", 7}, {"READY 0\n", 0},   {"READY 99999999999\n", INT32_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        calls.clear();
        EXPECT_EQ(dispatch(CMD_GAME, c.line), "");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].number, c.number);
    }
}

TEST_F(ProtocolTest, LinesOverTheLimitAreDroppedSilently)
{
    for (size_t length : {PROTOCOL_LINE_MAX - 1, PROTOCOL_LINE_MAX, PROTOCOL_LINE_MAX + 1, 5000}) {
        SCOPED_TRACE(length);
        calls.clear();
        // "SAY 0;" is six characters and "\n" is one, so the x's fill the line to exactly
        // `length`. Lines up to `PROTOCOL_LINE_MAX` are dispatched; longer ones vanish with no
        // message.
        std::string line = "SAY 0;" + std::string(length - 7, 'x') + "\n";
        ASSERT_EQ(line.size(), length);
        EXPECT_EQ(dispatch(CMD_GAME, line.c_str()), "");
        EXPECT_EQ(calls.size(), length <= PROTOCOL_LINE_MAX ? 1u : 0u);
    }
}

TEST_F(ProtocolTest, TextStartsAfterTheFirstSemicolon)
{
    struct Case {
        const char* line;
        const char* text;
    };
    // Everything after the first semicolon passes through untouched, including a leading space,
    // later semicolons and "\r\n". A line with no semicolon gets "".
    const Case cases[] = {{"GRIP 0;1 1\n", "1 1\n"}, {"GRIP 0; 1 1\n", " 1 1\n"},   {"GRIP 0\n", ""},
                          {"GRIP 0;\n", "\n"},       {"GRIP 0;a;b\r\n", "a;b\r\n"}, {"GRIP 0;1 1", "1 1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        calls.clear();
        EXPECT_EQ(dispatch(CMD_REPLAY, c.line), "");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].column, 'r');
        EXPECT_EQ(calls[0].number, 0);
        EXPECT_EQ(calls[0].text, c.text);
    }
}

TEST_F(ProtocolTest, BlockReachesTheRowOfItsLine)
{
    for (int kind : {CMD_GAME, CMD_REPLAY}) {
        SCOPED_TRACE(kind);
        calls.clear();
        EXPECT_EQ(dispatch(kind, "P_POS 1;\n"), "");
        EXPECT_TRUE(calls.empty());
        // The keyword line alone calls nothing; it only marks one block as pending.
        EXPECT_EQ(ctx.pending, 1);
        const int32_t block[] = {3, 1500000, -2};
        // Called directly rather than through `dispatch` to show the block needs no trailing
        // newline. The spy still sees row `P_POS` with number 1.
        parse_cmd(kind, (const char*)block, &ctx);
        EXPECT_EQ(ctx.pending, 0);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].column, kind == CMD_GAME ? 'g' : 'r');
        EXPECT_EQ(calls[0].number, 1);
        EXPECT_EQ(calls[0].text, "3 1500000 -2");
        // The line after the block is a line again.
        EXPECT_EQ(dispatch(kind, "FRAME 20; 0 0\n"), "");
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].number, 20);
        EXPECT_EQ(calls[1].text, " 0 0\n");
    }
}

TEST_F(ProtocolTest, BlockIsTakenEvenWithoutAHandler)
{
    // The real table's columns may be empty: the block still must not be read as a line.
    ctx.table = nullptr;
    EXPECT_EQ(dispatch(CMD_GAME, "P_ENV 0;\n"), "");
    EXPECT_EQ(ctx.pending, 1);
    // 0x0A0A0A0A is made of newline bytes, so reading it as a line would give a different result
    // from reading it as a block.
    const int32_t block[] = {2, 0x0A0A0A0A};
    EXPECT_EQ(dispatch(CMD_GAME, (const char*)block), "");
    EXPECT_EQ(ctx.pending, 0);
}

TEST_F(ProtocolTest, EachReaderRunsOnlyItsColumn)
{
    struct Case {
        int kind;
        const char* line;
        const char* columns;  // the spies expected, in order
    };
    // Kind 7 is no reader at all, so nothing runs. `DESC` reaches only the lobby and `EPOS` only
    // the replay reader.
    const Case cases[] = {
        {CMD_GAME, "DESC 0;room\n", ""},  {CMD_LOBBY, "DESC 0;room\n", "l"}, {CMD_REPLAY, "DESC 0;x\n", ""},
        {CMD_GAME, "FIGHT 0;x\n", ""},    {CMD_REPLAY, "FIGHT 0;x\n", "r"},  {CMD_LOBBY, "SAY 0;x\n", ""},
        {CMD_GAME, "NEWGAME 0;x\n", "g"}, {CMD_LOBBY, "NEWGAME 0;x\n", "l"}, {CMD_REPLAY, "NEWGAME 0;x\n", "r"},
        {CMD_GAME, "EPOS 0;x\n", ""},     {CMD_REPLAY, "EPOS 0;x\n", "r"},   {7, "SAY 0;x\n", ""},
        {CMD_LOBBY, "INFO 3;x\n", "l"},   {CMD_GAME, "B_JOINT 1;x\n", "g"},  {CMD_REPLAY, "B_JOINT 1;x\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.line);
        calls.clear();
        EXPECT_EQ(dispatch(c.kind, c.line), "");
        std::string columns;
        for (const Call& call : calls)
            columns += call.column;
        EXPECT_EQ(columns, c.columns);
    }
}

TEST_F(ProtocolTest, LobbyReaderHasNoBlocksAndNoContext)
{
    // Every lobby column is filled, so `P_POS` reaches the lobby spy as plain text and leaves
    // nothing pending.
    for (int i = 0; i <= PROTOCOL_COMMANDS; i++)
        table[i].lobby = spy_lobby;
    parse_cmd(CMD_LOBBY, "P_POS 1;x\n", &ctx);
    EXPECT_EQ(ctx.pending, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, "x\n");
    // Without a context the real table is used, whose lobby column is not filled here.
    testing::internal::CaptureStderr();
    // With a null context `INFO` is found but has no lobby handler, so it passes silently. Only
    // the unknown `FOO` is reported.
    parse_cmd(CMD_LOBBY, "INFO 1;x\n", nullptr);
    parse_cmd(CMD_LOBBY, "FOO 1;x\n", nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "parse_cmd no op found FOO 1;x\n");
}

TEST_F(ProtocolTest, UnreadableLinesAreReportedWhole)
{
    const std::string long_word(300, 'A');
    const std::string long_line = long_word + " 1;x\n";
    struct Case {
        std::string line;
        std::string message;
    };
    // "no op found" means the keyword is unknown; "wrong start" means no number follows it. A
    // trailing "\r\n" is reported as "\n", a 300-character word is reported whole, and lines
    // starting with '#' are skipped silently. `ctx.row` stays -1 in every case.
    const Case cases[] = {
        {"FOO 1;x", "parse_cmd no op found FOO 1;x\n"},
        {"FOO 1;x\n", "parse_cmd no op found FOO 1;x\n"},
        {"RTGHOST 0;1\n", "parse_cmd no op found RTGHOST 0;1\n"},
        {"ready 1\n", "parse_cmd no op found ready 1\n"},
        {"READY", "parse_cmd wrong start READY\n"},
        {"READY\n", "parse_cmd wrong start READY\n"},
        {"READY x\n", "parse_cmd wrong start READY x\n"},
        {"READY;1\n", "parse_cmd wrong start READY;1\n"},
        {"", "parse_cmd wrong start \n"},
        {"  \n", "parse_cmd wrong start   \n"},
        {"READY\r\n", "parse_cmd wrong start READY\n"},
        {long_line, "parse_cmd wrong start " + long_word + " 1;x\n"},
        {"#!/usr/bin/vorlanik\n", ""},
        {"#SCORE 1\n", ""},
    };
    for (int kind : {CMD_GAME, CMD_REPLAY, CMD_LOBBY}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(kind) + " " + c.line.substr(0, 20));
            calls.clear();
            EXPECT_EQ(dispatch(kind, c.line.c_str()), c.message);
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(ctx.row, -1);
        }
    }
}

TEST_F(ProtocolTest, UnknownBlockKeywordStartsNoBlock)
{
    // A keyword shaped like a binary one but absent from the table is reported and must not
    // swallow the next input as a block.
    EXPECT_EQ(dispatch(CMD_GAME, "P_FOO 1;\n"), "parse_cmd no op found P_FOO 1;\n");
    EXPECT_EQ(ctx.pending, 0);
}

TEST(ProtocolBlock, ReadsOnlyTheWordsItHolds)
{
    struct Case {
        std::vector<int32_t> block;
        int max;
        int count;
    };
    // The header counts itself, so {3, 7, 8} yields two words and {1} yields none. A zero or
    // negative header yields none, and `max` caps the count at 1 in the last case.
    const Case cases[] = {{{1}, 10, 0}, {{0, 5}, 10, 0}, {{-4, 5}, 10, 0}, {{3, 7, 8}, 10, 2}, {{3, 7, 8}, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block[0]);
        // Unaligned on purpose: blocks sit at any offset of a message.
        std::vector<char> bytes(1 + 4 * c.block.size());
        memcpy(bytes.data() + 1, c.block.data(), 4 * c.block.size());
        int32_t words[10] = {};
        EXPECT_EQ(protocol_block_read(bytes.data() + 1, words, c.max), c.count);
        for (int i = 0; i < c.count; i++)
            EXPECT_EQ(words[i], c.block[1 + i]);
    }
    // A null block reads as zero words.
    EXPECT_EQ(protocol_block_read(nullptr, nullptr, 3), 0);
}

}  // namespace

/*
 * Checks how appearance lines from the game and replay connections reach the per-player custom
 * store and then the fighters. lines() runs each text line through parse_cmd with a fresh protocol
 * context. Each test then compares the store byte by byte with a zeroed record from fresh(), or
 * with the record the keyword's own parser builds from the text after the semicolon. game_rows()
 * lists every game-column keyword with a payload, looking numbered keywords up through
 * table_parser. The fixture empties the store before and after every test.
 */
#include "net/handlers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "custom/custom_lines.h"
#include "custom/custom_store.h"
#include "custom/customs.h"
#include "net/protocol.h"
#include "simulation/world.h"

namespace {

// memset zeroes padding as well as fields, so a memcmp against this record compares only what the
// parsers wrote.
std::unique_ptr<PlayerCustoms> fresh()
{
    std::unique_ptr<PlayerCustoms> c(new PlayerCustoms);
    memset(c.get(), 0, sizeof *c);
    return c;
}

// A new context for each call: lines given in one call share it, while separate calls do not.
void lines(int kind, const std::vector<std::string>& ls)
{
    ProtocolContext ctx;
    protocol_context_init(&ctx);
    for (const std::string& l : ls)
        parse_cmd(kind, l.c_str(), &ctx);
}

// Scans custom_keywords up to the entry with a null keyword. An unknown keyword gives nullptr,
// which the ASSERT_NE in the first test catches.
CustomParser table_parser(const std::string& keyword)
{
    for (const CustomKeyword* row = custom_keywords; row->keyword; row++)
        if (keyword == row->keyword)
            return row->parser;
    return nullptr;
}

// parser is the handler the line's keyword must reach, called directly to build the expected
// record.
struct Row {
    std::string line;  // for player 1
    CustomParser parser;
};

// Every appearance keyword of the game column with a payload that changes its record.
std::vector<Row> game_rows()
{
    std::vector<Row> rows = {
        {"BODCOL 1;3 12 4 13\n", parse_bodcol},
        {"GRADCOL1 1;5 22\n", parse_gradcol1},
        {"GRADCOL2 1;6 23\n", parse_gradcol2},
        {"TRAILCOL 1;1 8\n", parse_trailcol},
        {"ITEM 1;3 4 5 6\n", parse_item},
        {"DECAL 1;2 9 0 0 star\n", parse_decal},
        {"JFORCE 1;3 7\n", parse_forcol},
        {"JREPLAY 1;3 7\n", parse_repcol},
        {"JRELAX 1;3 7\n", parse_relcol},
        {"SIG 1;my sig\n", parse_sig},
        {"BELT 1;1500\n", parse_belt},
        {"GENDER 1;1\n", parse_gender},
        {"BELTNAME 1;Sensei\n", parse_beltname},
        {"TEXBODY 1; 1 1\n", parse_texbody},
        {"BMAPBODY 1; 0 1\n", parse_bmapbody},
        {"TEXJOINT 1; 1\n", parse_texjoint},
        {"BMAPJOINT 1; 0 0 1\n", parse_bmapjoint},
        {"TEXTRAIL 1; 0 1\n", parse_textrail},
        {"TEXGROUND 1; 1\n", parse_texground},
    };
    // Numbered keywords take their parser from the keyword table, with one row per flame line,
    // hair slot and body.
    for (int i = 0; i < FLAME_LINES; i++)
        rows.push_back({"FLAME" + std::to_string(i) + " 1; 3 100 90 1\n", table_parser("FLAME" + std::to_string(i))});
    for (int i = 0; i < HAIR_SLOTS; i++)
        rows.push_back({"HAIR" + std::to_string(i) + " 1; 1 8 90\n", table_parser("HAIR" + std::to_string(i))});
    for (int i = 0; i < NUM_BODIES; i++)
        rows.push_back({"OBJ" + std::to_string(i) + " 1; 2 4 128 1\n", table_parser("OBJ" + std::to_string(i))});
    return rows;
}

// The keywords the replay column accepts besides TEXT, which is checked on its own.
const char* const replay_keywords[] = {"BODCOL", "GRADCOL1", "GRADCOL2", "TRAILCOL", "ITEM", "DECAL"};

class AppearanceLines : public testing::Test {
protected:
    void SetUp() override { clear_custom_store(); }
    void TearDown() override { clear_custom_store(); }
};

TEST_F(AppearanceLines, GameColumnHandsEachKeywordToItsParser)
{
    std::vector<Row> rows = game_rows();
    // 19 fixed rows plus the numbered ones, 61 in all.
    ASSERT_EQ(19u + 5 + 16 + 21, rows.size());
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        ASSERT_NE(nullptr, r.parser);
        clear_custom_store();
        lines(CMD_GAME, {r.line});
        auto expected = fresh();
        // The expected record comes from calling the parser on the payload after the semicolon.
        r.parser(r.line.c_str() + r.line.find(';') + 1, expected.get());
        // The payload must change something; otherwise equality with the store would prove
        // nothing.
        EXPECT_NE(0, memcmp(expected.get(), fresh().get(), sizeof *expected));
        EXPECT_EQ(0, memcmp(expected.get(), get_custom_store(1), sizeof *expected));
        // Player 0's record stays zero, since every row names player 1.
        EXPECT_EQ(0, memcmp(fresh().get(), get_custom_store(0), sizeof(PlayerCustoms)));
    }
}

TEST_F(AppearanceLines, JointColourKeywordsFillTheFilesRecords)
{
    const char* pairs[][2] = {{"JFORCE 1;3 7 20 9\n", "FORCOL 1;3 7 20 9\n"},
                              {"JRELAX 1;3 7 20 9\n", "RELCOL 1;3 7 20 9\n"},
                              {"JREPLAY 1;3 7 20 9\n", "REPCOL 1;3 7 20 9\n"}};
    for (auto& p : pairs) {
        SCOPED_TRACE(p[0]);
        clear_custom_store();
        lines(CMD_GAME, {p[0]});
        auto file = fresh();
        // parse_custom must accept the file form with 0, and the wire keyword must yield the same
        // record.
        ASSERT_EQ(0, parse_custom(p[1], file.get()));
        EXPECT_EQ(0, memcmp(file.get(), get_custom_store(1), sizeof *file));
    }
    // Each goes to its own field only.
    clear_custom_store();
    // JFORCE fills force_color only; the relax and replay colours at the same slot stay 0.
    lines(CMD_GAME, {"JFORCE 0;3 7\n"});
    EXPECT_EQ(7, get_custom_store(0)->force_color[3]);
    EXPECT_EQ(0, get_custom_store(0)->relax_color[3]);
    EXPECT_EQ(0, get_custom_store(0)->replay_color[3]);
}

TEST_F(AppearanceLines, ReplayColumnHasItsSevenKeywords)
{
    for (const Row& r : game_rows()) {
        SCOPED_TRACE(r.line);
        clear_custom_store();
        lines(CMD_REPLAY, {r.line});
        const std::string keyword = r.line.substr(0, r.line.find(' '));
        bool in_replays = false;
        for (const char* k : replay_keywords)
            in_replays |= keyword == k;
        auto expected = fresh();
        // Keywords outside the replay list must leave player 1's record all zero.
        if (in_replays)
            r.parser(r.line.c_str() + r.line.find(';') + 1, expected.get());
        EXPECT_EQ(0, memcmp(expected.get(), get_custom_store(1), sizeof *expected));
    }
    lines(CMD_REPLAY, {"TEXT 1;0 0 0 0 0 0 from the replay\r\n"});
    // TEXT skips its six numbers and keeps only the words, without the trailing \r\n.
    EXPECT_STREQ("from the replay", get_custom_store(1)->text);
}

TEST_F(AppearanceLines, TextOnTheGameConnectionChangesNothing)
{
    // A nonzero belt, so the snapshot differs from a zeroed record.
    get_custom_store(0)->belt = 4;
    auto store = fresh();
    memcpy(store.get(), get_custom_store(0), sizeof *store);
    std::unique_ptr<Player> player(new Player);
    memcpy(player.get(), player_get(0), sizeof *player);
    // TEXT on the game column changes neither player's stored record nor player 0 itself.
    lines(CMD_GAME, {"TEXT 0;1 2 3 4 5 6 hello\n", "TEXT 1;0 0 0 0 0 0 x\n"});
    EXPECT_EQ(0, memcmp(store.get(), get_custom_store(0), sizeof *store));
    EXPECT_EQ(0, memcmp(fresh().get(), get_custom_store(1), sizeof *store));
    EXPECT_EQ(0, memcmp(player.get(), player_get(0), sizeof *player));
}

TEST_F(AppearanceLines, HostileLinesChangeNothing)
{
    // Numbers that name no fighter, slots and colours out of range, paths in names.
    const char* refused[] = {"BODCOL -1;3 12\n",       "BODCOL 2;3 12\n",        "OBJ5 -3; 1 2 3\n",
                             "ITEM 0x7fffffff;1\n",    "HAIR0 99; 1\n",          "DECAL 0;-1 5 0 0 x\n",
                             "DECAL 0;3 5 0 0 ../x\n", "DECAL 0;3 5 0 0 /etc\n", "DECAL 1;30 5 0 0 x\n"};
    for (const char* l : refused) {
        SCOPED_TRACE(l);
        clear_custom_store();
        // stderr is captured and discarded so the refusal messages stay out of the test output.
        testing::internal::CaptureStderr();
        lines(CMD_GAME, {l});
        // Each refused line is sent on both columns, and neither store may change.
        lines(CMD_REPLAY, {l});
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(0, memcmp(fresh().get(), get_custom_store(0), sizeof(PlayerCustoms)));
        EXPECT_EQ(0, memcmp(fresh().get(), get_custom_store(1), sizeof(PlayerCustoms)));
    }

    // Words that are no numbers ("nan", "inf", beyond the int range): a flame line stops reading there
    // and the rest count as 0; a colour pair reads such a word as 0 and stays on it, so the pairs left
    // are "0 0"; ITEM stops and keeps the fields it did not reach.
    clear_custom_store();
    // These lines set known values, which the bad numbers below must overwrite or keep as
    // described above.
    lines(CMD_GAME, {"FLAME2 0; 7 7 7 7\n", "ITEM 0;3 4\n", "BODCOL 0;0 9 2 5 4 6\n", "HAIR1 0; 1 1 45\n"});
    auto kept = fresh();
    memcpy(kept.get(), get_custom_store(0), sizeof *kept);
    std::string flame = "FLAME2 0; 7";
    for (int k = 1; k < FLAME_PARAMS; k++)
        flame += k % 2 ? " nan" : " -inf";
    lines(CMD_GAME, {flame + "\n", "ITEM 0;nan 1\n", "TRAILCOL 0;-4 5 4 5\n", "BODCOL 0;-21 3 21 3\n"});
    const PlayerCustoms* c = get_custom_store(0);
    EXPECT_EQ(7, c->flames[2].raw[0]);
    for (int k = 1; k < FLAME_PARAMS; k++)
        EXPECT_EQ(0, c->flames[2].raw[k]) << k;
    EXPECT_EQ(0, memcmp(kept->trail_color, c->trail_color, sizeof kept->trail_color));
    EXPECT_EQ(0, memcmp(kept->body_color, c->body_color, sizeof kept->body_color));
    EXPECT_EQ(3, c->blood_color);
    // "2 nan" sets slot 2 from 5 to 0 and then slot 0 from 9 to 0; "4 1e40" zeroes slot 4, which
    // held 6.
    lines(CMD_GAME, {"FLAME2 0; 1e300 3e9\n", "BODCOL 0;2 nan\n", "BODCOL 0;4 1e40\n"});
    for (int k = 0; k < FLAME_PARAMS; k++) {
        EXPECT_EQ(0, c->flames[2].raw[k]) << k;
        // Out-of-range flame words still leave finite values.
        EXPECT_TRUE(std::isfinite(c->flames[2].value[k])) << k;
    }
    EXPECT_EQ(0, c->body_color[0]);
    EXPECT_EQ(0, c->body_color[2]);
    EXPECT_EQ(0, c->body_color[4]);
    EXPECT_EQ(0, memcmp(kept->hair, c->hair, sizeof kept->hair));
}

TEST_F(AppearanceLines, ServerFightsTakeTheReceivedRecords)
{
    GameState* gs = get_game_state();
    const int players = gs->num_players;
    // Two players for the commit; the saved count is put back at the end.
    gs->num_players = 2;
    clear_all_customs();
    lines(CMD_GAME, {"BELT 1;1500\n", "ITEM 1;0 0 0 0 0 12 0 33\n"});
    commit_received_customs(0);
    // Offline the fighters keep their own look and the received records are dropped.
    EXPECT_EQ(0, player_get(1)->customs.belt);
    EXPECT_EQ(0, get_custom_store(1)->belt);

    lines(CMD_GAME, {"BELT 1;1500\n", "ITEM 1;0 0 0 0 0 12 0 33\n"});
    // With 1 the records move into the fighters, marked received, and the store's belt reads 0
    // again. The ITEM values land in player 3's ghost and timex colours.
    commit_received_customs(1);
    EXPECT_EQ(1500, player_get(1)->customs.belt);
    EXPECT_EQ(1, player_get(1)->customs.received);
    EXPECT_EQ(12, player_get(3)->customs.ghost_color);
    EXPECT_EQ(33, player_get(3)->customs.timex_color);
    EXPECT_EQ(0, get_custom_store(1)->belt);
    // clear_all_customs resets the fighters' belts as well.
    clear_all_customs();
    EXPECT_EQ(0, player_get(1)->customs.belt);
    gs->num_players = players;
}

}  // namespace

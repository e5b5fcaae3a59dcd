/*
 * Tests the keyword-line codec of player customisation records and the tables around it. Lines of
 * the form "KEYWORD n;payload" pass through parse_custom into a heap record zeroed by fresh. The
 * write and save functions turn records back into the same text, so a file can be saved, loaded
 * and saved again unchanged. Around this sit the flame cache, RPG stats, equipment and money
 * files, the two-entry custom store, the belt thresholds and the hair and flame parameter
 * conversions. Files get process-unique names and each test removes its own; stderr is captured
 * where failures must be reported.
 */
#include "custom/custom_lines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "custom/belts.h"
#include "custom/custom_store.h"
#include "custom/customs.h"
#include "custom/equipment.h"
#include "custom/flame_cache.h"
#include "custom/flame_params.h"
#include "custom/hair_params.h"
#include "custom/obj_mesh.h"
#include "custom/rpg.h"

namespace {

// Records are large; tests keep them on the heap, zeroed as a cleared record is.
std::unique_ptr<PlayerCustoms> fresh()
{
    std::unique_ptr<PlayerCustoms> c(new PlayerCustoms);
    memset(c.get(), 0, sizeof *c);
    return c;
}

// Feeds "KEYWORD n;payload" through the codec table, as item.dat lines are read.
void line(PlayerCustoms* c, const std::string& l) { ASSERT_EQ(0, parse_custom(l.c_str(), c)) << l; }

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

// A file of this test, unique to the process and removed by the caller.
std::string temp_path(const char* what)
{
    // For example, "zero" and pid 4242 give "custom_lines_test-zero-4242.tmp".
    return std::string("custom_lines_test-") + what + "-" + std::to_string(getpid()) + ".tmp";
}

void write_file(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "w");
    // ASSERT_NE here returns from write_file only, and the calling test goes on.
    ASSERT_NE(nullptr, f);
    fputs(text.c_str(), f);
    fclose(f);
}

std::string read_file(const std::string& path)
{
    std::string out;
    FILE* f = fopen(path.c_str(), "r");
    // A missing file reads as empty, so a following comparison fails instead of crashing.
    if (!f)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

// Each row: a record prefilled with colour 33 in every pair field and 1 in every flag, one line, and
// what that line must have left.
TEST(CustomLines, ParserRules)
{
    typedef std::function<void(const PlayerCustoms&)> Check;
    struct Row {
        const char* name;
        std::string line;
        Check check;
    };
    // 24 pairs "1 5" and a 25th "1 6" set entry 1 to 6; the parser stops after 25 pairs, so entry
    // 2 keeps 33.
    const std::string thirty_pairs =
        "BODCOL 0;" + repeat("1 5 ", 24) + "1 6 " + repeat("2 9 ", 5) + "\n";  // pairs 26..30 set entry 2
    const Row rows[] = {
        {"item fills the joints", "ITEM 0;200 5 6 7\n",
         [](const PlayerCustoms& c) {
             // 200 is out of range for the first field and gives 0. Then 5, 6 and 7 are copied
             // into every joint entry of the force, relax and replay colours.
             EXPECT_EQ(0, c.blood_color);
             for (int j = 0; j < NUM_JOINTS; j++) {
                 EXPECT_EQ(5, c.force_color[j]);
                 EXPECT_EQ(6, c.relax_color[j]);
                 EXPECT_EQ(7, c.replay_color[j]);
             }
             // The joint fill stops before index 20, which keeps its prefill.
             EXPECT_EQ(33, c.force_color[20]);
             EXPECT_EQ(9, c.hud_color);  // beyond the line: kept
             EXPECT_EQ(1, c.received);
         }},
        {"item range test is unsigned", "ITEM 0;1 2 3 4 -5 6 -77 8 9 10 11 12 13 14 15 16 17 -18 6 20 -1\n",
         [](const PlayerCustoms& c) {
             // Negative colour fields fail the unsigned range test and give 0, while item_7 and
             // item_18 keep their negative values.
             EXPECT_EQ(0, c.impact_color);
             EXPECT_EQ(-77, c.item_7);
             EXPECT_EQ(0, c.item_19);
             EXPECT_EQ(-18, c.item_18);
             EXPECT_EQ(-1, c.gender);  // stored raw; its users count anything but 1 as 0
             EXPECT_EQ(20, c.hair_color);
         }},
        {"item stops at a word that is no integer", "ITEM 0;4 x 6\n",
         [](const PlayerCustoms& c) {
             EXPECT_EQ(4, c.blood_color);
             EXPECT_EQ(33, c.force_color[3]);  // the joint fill copies entry 0, which the line left
             EXPECT_EQ(9, c.hud_color);
         }},
        {"pairs store only valid pairs", "BODCOL 1;3 12 25 7 30 200\n",
         [](const PlayerCustoms& c) {
             for (int i = 0; i < NUM_BODIES; i++)
                 EXPECT_EQ(i == 3 ? 12 : 33, c.body_color[i]) << i;
             EXPECT_EQ(1, c.received);
         }},
        {"trail pairs have four entries", "TRAILCOL 0;2 9 7 9\n",
         [](const PlayerCustoms& c) {
             EXPECT_EQ(9, c.trail_color[2]);
             EXPECT_EQ(33, c.trail_color[3]);
         }},
        {"the last body index is stored, the one past it is not", "BODCOL 0;20 12 21 13\n",
         [](const PlayerCustoms& c) {
             EXPECT_EQ(12, c.body_color[20]);
             // impact_color keeps 7, which shows that index 21 wrote nothing past the body array.
             EXPECT_EQ(7, c.impact_color);  // the field after the body colours
         }},
        {"the last colour is stored, the one past it is not", "BODCOL 0;5 129 6 130\n",
         [](const PlayerCustoms& c) {
             EXPECT_EQ(129, c.body_color[5]);
             EXPECT_EQ(33, c.body_color[6]);
         }},
        {"the last trail index is stored, the one past it is not", "TRAILCOL 0;3 12 4 13\n",
         [](const PlayerCustoms& c) {
             EXPECT_EQ(12, c.trail_color[3]);
             // The first flag after the trail array keeps 1, so index 4 was not written.
             EXPECT_EQ(1, c.tex_body[0]);  // the field after the trail colours
         }},
        {"a line that ends in LF stops", "GRADCOL2 0;4 11\n",
         [](const PlayerCustoms& c) {
             EXPECT_EQ(11, c.grad_color2[4]);
             EXPECT_EQ(33, c.grad_color2[0]);
         }},
        {"a blank before the line end gives pairs of zeros", "BODCOL 0;4 11 \n",
         [](const PlayerCustoms& c) {
             // The blank lets the parser read one more pair at the line end, as 0 and 0, which
             // sets entry 0 to colour 0.
             EXPECT_EQ(11, c.body_color[4]);
             EXPECT_EQ(0, c.body_color[0]);
         }},
        {"stray text reads as 0 and stays", "FORCOL 0;4 11 x 7 1\r\n",
         [](const PlayerCustoms& c) {
             // x reads as 0 and the read position never moves past it, so every later pair is 0 0.
             // Entry 0 becomes 0, and the 7 is never reached, leaving entry 7 at 33.
             EXPECT_EQ(11, c.force_color[4]);
             EXPECT_EQ(0, c.force_color[0]);
             EXPECT_EQ(33, c.force_color[7]);
         }},
        {"at most 25 pairs", thirty_pairs,
         [](const PlayerCustoms& c) {
             EXPECT_EQ(6, c.body_color[1]);
             EXPECT_EQ(33, c.body_color[2]);
         }},
        {"flags outside 0/1 give 0 and leave received", "TEXBODY 0; 1 2 1\n",
         [](const PlayerCustoms& c) {
             // 2 is outside 0 and 1 and gives 0 for entry 1. Entries the line does not reach keep
             // 1, and the line leaves received at its zero fill.
             EXPECT_EQ(1, c.tex_body[0]);
             EXPECT_EQ(0, c.tex_body[1]);
             EXPECT_EQ(1, c.tex_body[2]);
             for (int i = 3; i < NUM_BODIES; i++)
                 EXPECT_EQ(1, c.tex_body[i]);
             EXPECT_EQ(0, c.received);
         }},
        {"text after six integers", "TEXT 0;1 2 3 4 5 6 hello world\n",
         [](const PlayerCustoms& c) { EXPECT_STREQ("hello world", c.text); }},
        {"text without the integers empties", "TEXT 0;hello\n",
         [](const PlayerCustoms& c) { EXPECT_STREQ("", c.text); }},
        {"texts keep 32 characters", "BELTNAME 0;0123456789012345678901234567890123456789\n",
         [](const PlayerCustoms& c) { EXPECT_STREQ("01234567890123456789012345678901", c.belt_name); }},
        {"belt is zeroed first", "BELT 0;x\n", [](const PlayerCustoms& c) { EXPECT_EQ(0, c.belt); }},
        {"gender is zeroed first", "GENDER 0;\n", [](const PlayerCustoms& c) { EXPECT_EQ(0, c.gender); }},
        {"hair zero-fills its slot", "HAIR2 0; 1\n",
         [](const PlayerCustoms& c) {
             // HAIR clears its whole slot first, so only the given enabled value survives, and
             // params[9] and radius_start lose their prefill.
             EXPECT_EQ(1, c.hair[2].enabled);
             for (int i = 1; i < HAIR_PARAMS; i++)
                 EXPECT_EQ(0, c.hair[2].params[i]) << i;
             EXPECT_EQ(0.0f, c.hair[2].radius_start);
         }},
        {"flame keeps the integer part", "FLAME3 0; 1 2 3" + repeat(" 1", 14) + " 12.7\n",
         [](const PlayerCustoms& c) {
             // The 18th value, 12.7, keeps its integer part in raw and the full number in value.
             EXPECT_EQ(12, c.flames[3].raw[17]);
             EXPECT_FLOAT_EQ(12.7f, c.flames[3].value[17]);
             EXPECT_EQ(0, c.flames[3].raw[18]);  // missing: 0
         }},
        {"inf, nan and hexadecimal are no numbers", "FLAME1 0; 5 inf 7\n",
         [](const PlayerCustoms& c) {
             // Reading stops at inf, so it and every later entry read 0, and every value replaces
             // the 3.0 prefill with a finite number.
             EXPECT_EQ(5, c.flames[1].raw[0]);
             EXPECT_EQ(0, c.flames[1].raw[1]);
             EXPECT_EQ(0, c.flames[1].raw[2]);
             for (int k = 0; k < FLAME_PARAMS; k++)
                 EXPECT_TRUE(std::isfinite(c.flames[1].value[k])) << k;
         }},
        {"obj releases and reads", "OBJ4 0; 17 200 255 1 0 5 0\n",
         [](const PlayerCustoms& c) {
             // The line frees the prefilled mesh. Colour 200 is out of range and gives 0, alpha
             // 255 becomes 1.0, and partless 5 is stored as 1; write_obj4 then prints "17 0 255 1
             // 0 1 0".
             EXPECT_EQ(nullptr, c.obj[4].mesh);
             EXPECT_EQ(17, c.obj_id[4]);
             EXPECT_EQ(0, c.obj[4].color_id);
             EXPECT_EQ(1.0f, c.obj[4].alpha);
             EXPECT_EQ(1, c.obj[4].textured);
             EXPECT_EQ(0, c.obj[4].dynamic);
             EXPECT_EQ(1, c.obj[4].partless);
             EXPECT_EQ(0, c.obj[4].ghosted);
             EXPECT_STREQ("OBJ4 0; 17 0 255 1 0 1 0\n", write_obj4(0, &c));
         }},
        {"obj alpha is abs in 64 bits", "OBJ20 1; 3 5 -2147483648\n",
         [](const PlayerCustoms& c) {
             // Alpha -2147483648 made absolute in 64 bits is 2147483648, which is then divided by
             // 255; the missing textured field is 0.
             EXPECT_FLOAT_EQ(2147483648.0f / 255.0f, c.obj[20].alpha);
             EXPECT_EQ(0, c.obj[20].textured);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new record with the prefill below, so no row sees another row's line.
        auto c = fresh();
        for (int i = 0; i < NUM_BODIES; i++)
            c->body_color[i] = c->grad_color2[i] = c->force_color[i] = 33;
        for (int i = 0; i < NUM_BODIES; i++)
            c->tex_body[i] = 1;
        for (int i = 0; i < CUSTOM_TRAILS; i++)
            c->trail_color[i] = 33;
        c->hud_color = 9;
        c->impact_color = 7;
        c->belt = 5;
        c->gender = 1;
        c->hair[2].params[9] = 44;
        c->hair[2].radius_start = 3.0f;
        c->obj[4].mesh = new ObjMesh();  // the leak checker sees it unless the line releases it
        for (int k = 0; k < FLAME_PARAMS; k++)
            set_flame_param(&c->flames[1], k, 3.0f);
        line(c.get(), row.line);
        row.check(*c);
        // Each record is cleared after its check, before the unique_ptr frees it.
        clear_player_customs(c.get());
    }
}

TEST(CustomLines, ProtocolOnlyParsers)
{
    auto c = fresh();
    line(c.get(), "TEXT 0;1 2 3 4 5 6 old\n");
    // The signature replaces the text, and the CR LF is dropped.
    parse_sig("signed\r\n", c.get());
    EXPECT_STREQ("signed", c->text);
    EXPECT_STREQ("SIG 1;signed\n", write_sig(1, c.get()));
    // SIG and DECAL have no row of their own in the table.
    EXPECT_EQ(1, parse_custom("SIG 0;x\n", c.get()));

    // Slot 3 gets value 7, and its name is cut to nine characters, "skull_lon".
    parse_decal("3 7 0 0 skull_long_name\n", c.get());
    EXPECT_EQ(7, c->decal_value[3]);
    EXPECT_STREQ("skull_lon", c->decal_name[3]);
    // Slots outside 0..20 and names that could leave their folder are ignored.
    const char* refused[] = {"-1 5 0 0 x", "21 5 0 0 x",   "3 5 0 0 ../x", "3 5 0 0 a/b", "3 5 0 0 a\\b",
                             "3 5 0 0 .x", "3 5 0 0 a..b", "3 5 0 0",      "3 5"};
    // Each refused payload must leave its record byte-equal to a fresh zeroed one; the temporary
    // from fresh() lives until the comparison ends.
    for (const char* payload : refused) {
        SCOPED_TRACE(payload);
        auto d = fresh();
        parse_decal(payload, d.get());
        EXPECT_EQ(0, memcmp(d.get(), fresh().get(), sizeof *d));
    }
}

// A record that uses every keyword, as parsers would fill it.
void fill_all(PlayerCustoms* c)
{
    line(c, "TEXT 0;0 0 0 0 0 0 round trip\n");
    line(c, "ITEM 0;1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 5 20 1\n");
    line(c, "BODCOL 0;0 1 5 6 20 129\n");
    line(c, "GRADCOL1 0;1 2\n");
    line(c, "GRADCOL2 0;2 3\n");
    line(c, "FORCOL 0;19 40 20 41\n");
    line(c, "RELCOL 0;0 50\n");
    line(c, "REPCOL 0;20 60\n");
    line(c, "BELTNAME 0;Grand ^05master\n");
    line(c, "TRAILCOL 0;3 99\n");
    line(c, "TEXBODY 0; 1 0 1\n");
    line(c, "BMAPBODY 0; 0 1\n");
    line(c, "TEXJOINT 0; 1 1 1\n");
    line(c, "BMAPJOINT 0; 0 0 1\n");
    line(c, "TEXTRAIL 0; 1 0 0 1\n");
    line(c, "TEXGROUND 0; 1\n");
    for (int slot = 0; slot < FLAME_LINES; slot++) {
        std::string l = "FLAME" + std::to_string(slot) + " 0;";
        for (int k = 0; k < FLAME_PARAMS; k++)
            l += " " + std::to_string((k * 7 + slot) % 200 - 100);
        line(c, l + "\n");
    }
    for (int slot = 0; slot < HAIR_SLOTS; slot++) {
        std::string l = "HAIR" + std::to_string(slot) + " 0;";
        for (int id = 0; id < HAIR_PARAMS; id++)
            l += " " + std::to_string(id * 3 + slot);
        line(c, l + "\n");
    }
    // For example, slot 4 gets id 5, colour 7, alpha 128 and a last flag of 0.
    for (int slot = 0; slot < NUM_BODIES; slot++)
        line(c, "OBJ" + std::to_string(slot) + " 0; " + std::to_string(slot + 1) + " 7 128 1 1 0 " +
                    std::to_string(slot % 2) + "\n");
    line(c, "BELT 0;12345\n");
    line(c, "GENDER 0;1\n");
}

TEST(CustomFiles, EveryKeywordSavesLoadsAndSavesAgain)
{
    auto a = fresh();
    fill_all(a.get());
    const std::string first = temp_path("first"), second = temp_path("second");
    ASSERT_EQ(0, save_customs(first.c_str(), a.get()));
    auto b = fresh();
    // The load must overwrite this 77, because load_customs zero-fills before reading.
    b->belt = 77;
    EXPECT_EQ(0, load_customs(first.c_str(), b.get()));
    ASSERT_EQ(0, save_customs(second.c_str(), b.get()));
    const std::string saved = read_file(first);
    // A second save equal to the first shows that load and save invert each other for every
    // keyword.
    EXPECT_EQ(saved, read_file(second));
    // FORCOL, RELCOL and REPCOL come after ITEM and put back the entries its fill overwrote.
    EXPECT_EQ(0, memcmp(a.get(), b.get(), sizeof *a));
    int lines = 0;
    for (char ch : saved)
        lines += ch == '\n';
    // One line per keyword, CUSTOM_KEYWORDS in all.
    EXPECT_EQ(CUSTOM_KEYWORDS, lines);
    remove(first.c_str());
    remove(second.c_str());
}

// The 60 lines of a record with nothing set, in table order, written out from the line formats.
TEST(CustomFiles, ZeroRecordSavesSixtyLines)
{
    // A pair line lists every index from 0 to 20 with its colour, 21 pairs.
    const std::string pairs21 =
        "0 0 1 0 2 0 3 0 4 0 5 0 6 0 7 0 8 0 9 0 10 0 11 0 12 0 13 0 14 0 15 0 16 0 17 0 18 0 19 0 20 0\n";
    std::string want = "TEXT 0;0 0 0 0 0 0 \n";
    want += "ITEM 0;0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    for (const char* k : {"BODCOL", "GRADCOL1", "GRADCOL2", "FORCOL", "RELCOL", "REPCOL"})
        want += std::string(k) + " 0;" + pairs21;
    want += "BELTNAME 0;\n";
    want += "TRAILCOL 0;0 0 1 0 2 0 3 0\n";
    want += "TEXBODY 0; 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    want += "BMAPBODY 0; 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    // The joint flag lines carry 20 entries, one fewer than the body flag lines.
    want += "TEXJOINT 0; 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    want += "BMAPJOINT 0; 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    want += "TEXTRAIL 0; 0 0 0 0\n";
    want += "TEXGROUND 0; 0\n";
    // TEXT, ITEM, six pair lines, BELTNAME, TRAILCOL and six flag lines make 16. Then 5 FLAME, 16
    // HAIR and 21 OBJ lines bring the total to 58, and BELT and GENDER to 60.
    for (int i = 0; i < 5; i++)
        want += "FLAME" + std::to_string(i) + " 0;" + repeat(" 0", 52) + "\n";
    for (int i = 0; i < 16; i++)
        want += "HAIR" + std::to_string(i) + " 0; 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
    for (int i = 0; i < 21; i++)
        want += "OBJ" + std::to_string(i) + " 0; 0 0 0 0 0 0 0\n";
    want += "BELT 0;0\nGENDER 0;0\n";

    const std::string path = temp_path("zero");
    auto c = fresh();
    ASSERT_EQ(0, save_customs(path.c_str(), c.get()));
    EXPECT_EQ(want, read_file(path));
    remove(path.c_str());
}

TEST(CustomFiles, MissingFileAndBadLines)
{
    auto c = fresh();
    c->belt = 5;
    EXPECT_EQ(1, load_customs("no/such/item.dat", c.get()));
    EXPECT_EQ(0, c->belt);  // zero-filled even so

    // Comments store nothing; an unknown word, a line without ";", a blank line and a line longer than
    // 2,047 characters fail, each once; the 2,000-character text line is stored, cut.
    const std::string path = temp_path("bad");
    // Four lines fail: FOO, the BODCOL line with no ";", the blank line and the 3,000-character
    // TEXT line, so load_customs returns 4.
    write_file(path, "# comment\nBELT 0;10\nFOO 0;1 2\nBODCOL 0 3 12\n\nGENDER 0;1\nTEXT 0;1 2 3 4 5 6 " +
                         std::string(2000, 'y') + "\nTEXT 0;1 2 3 4 5 6 " + std::string(3000, 'x') +
                         "\nBELT 0;20\nBODCOL 0;3 12");
    c->blood_color = 3;
    testing::internal::CaptureStderr();
    EXPECT_EQ(4, load_customs(path.c_str(), c.get()));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("parse_custom no op found FOO 0;1 2\n")) << err;
    EXPECT_NE(std::string::npos, err.find("load_customs failed to parse 'FOO 0;1 2' in file " + path + "\n"));
    // A line without ";" fails on its start rather than on its keyword, so no "no op found"
    // message names BODCOL.
    EXPECT_NE(std::string::npos, err.find("load_customs failed to parse 'BODCOL 0 3 12' in file"));
    EXPECT_EQ(std::string::npos, err.find("no op found BODCOL"));
    EXPECT_NE(std::string::npos, err.find("parse_custom wrong start"));
    // The later BELT 20 overwrites the earlier 10.
    EXPECT_EQ(20, c->belt);
    EXPECT_EQ(1, c->gender);
    // blood_color shows that the record was zero-filled before reading.
    EXPECT_EQ(0, c->blood_color);
    EXPECT_EQ(12, c->body_color[3]);  // the last line has no LF and still counts
    // The failed 3,000-character line leaves the text of the 2,000-character one, cut to 32
    // characters.
    EXPECT_EQ(std::string(32, 'y'), c->text);
    remove(path.c_str());

    testing::internal::CaptureStderr();
    EXPECT_EQ(1, save_customs("no/such/dir/item.dat", c.get()));
    EXPECT_EQ("save_customs failed to open no/such/dir/item.dat\n", testing::internal::GetCapturedStderr());
}

TEST(CustomFiles, FlameCacheCountsRecords)
{
    const std::string path = temp_path("flames");
    std::string flame2 = "FLAME2 0;";
    for (int k = 0; k < FLAME_PARAMS; k++)
        flame2 += " " + std::to_string(k);
    // A comment fills record 0 with zeros; the failed lines reuse their record; any keyword starts a flame.
    write_file(path, "# cache\n" + flame2 + "\nNOPE 0; 1 2\nHAIR0 0 5\nBELT 0; 9 8.5\n" + flame2 + "\n");
    FlameParams flames[4];
    testing::internal::CaptureStderr();
    EXPECT_EQ(3, load_cache_flame(path.c_str(), flames, 3));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("parse_custom_flame no op found NOPE 0; 1 2\n"));
    EXPECT_NE(std::string::npos, err.find("load_cache_flame failed to parse 'HAIR0 0 5' in file " + path + "\n"));
    EXPECT_EQ(0, flames[0].raw[1]);
    EXPECT_EQ(51, flames[1].raw[51]);
    // Raw 33 at index 33 converts to 0.1 times 0.33 cubed.
    EXPECT_FLOAT_EQ(0.1f * 0.33f * 0.33f * 0.33f, flames[1].value[33]);
    EXPECT_EQ(9, flames[2].raw[0]);
    EXPECT_EQ(8, flames[2].raw[1]);
    EXPECT_EQ(0, flames[2].raw[2]);

    // The 0x55 fill shows that the zeros come from the failed load itself.
    memset(flames, 0x55, sizeof flames);
    EXPECT_EQ(1, load_cache_flame("no/such/flames.dat", flames, 4));
    EXPECT_EQ(0, flames[3].raw[0]);  // zero-filled first
    remove(path.c_str());
}

TEST(CustomFiles, RpgRanges)
{
    struct Row {
        const char* text;
        RpgStats want;  // speed, dm_threshold, strength, scale_x, scale_y, scale_z
        int read;
    };
    // Text order is scale_x, scale_y, scale_z, speed, dm_threshold, strength, as write_rpg prints
    // it. In row 1, 250 for scale_y, 301 for speed and -5 for strength are out of range and give
    // 0, while 1000 for dm_threshold is kept. In row 3, -1 and 2147483647 set scale_x and scale_y
    // to 0, and the return counts 2 values read.
    const Row rows[] = {
        {"150 250 100 301 1000 -5", {0, 1000, 0, 150, 0, 100}, 6},
        {"0 200 201 300 0 300", {300, 0, 300, 0, 200, 0}, 6},
        {"-1 2147483647", {7, 7, 7, 0, 0, 7}, 2},  // values not given stay
        {"x 5", {7, 7, 7, 7, 7, 7}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        RpgStats s = {7, 7, 7, 7, 7, 7};
        EXPECT_EQ(row.read, parse_rpg(row.text, &s));
        EXPECT_EQ(0, memcmp(&row.want, &s, sizeof s));
    }
    RpgStats s = {90, 100, 80, 110, 200, 120};
    EXPECT_STREQ("RPG 1;110 200 120 90 100 80\n", write_rpg(1, &s));
    EXPECT_EQ(nullptr, get_rpg_stats(MAX_PLAYERS));
}

TEST(CustomFiles, EquipmentAndMoney)
{
    const std::string path = temp_path("equipment");
    write_file(path, "# mine\nGHOST 0;1 2 3\nGHOST 0 4\nSHIELD 0;1\n");
    Equipment* e = get_equipment();
    *e = Equipment{{9, 9, 9}};
    testing::internal::CaptureStderr();
    // Two lines fail, SHIELD as an unknown keyword and the GHOST line without ";", and that count
    // is returned.
    EXPECT_EQ(2, load_own_equipment(path.c_str()));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("parse_equipment no op found SHIELD 0;1\n"));
    EXPECT_NE(std::string::npos, err.find("load_equipment failed to parse GHOST 0 4\n"));
    EXPECT_EQ(1, e->values[0]);
    EXPECT_EQ(2, e->values[1]);
    EXPECT_EQ(3, e->values[2]);

    // Unlike load_customs, a missing equipment file leaves the record as it was.
    EXPECT_EQ(1, load_own_equipment("no/such/equipment.dat"));
    EXPECT_EQ(3, e->values[2]);  // a missing file leaves the record

    e->values[1] = -7;
    ASSERT_EQ(0, save_own_equipment(path.c_str()));
    EXPECT_EQ("GHOST 0;1 -7 3\n", read_file(path));
    remove(path.c_str());

    Money m = {0, 0, 0};
    // A line with a single number still marks the money as received.
    EXPECT_EQ(1, parse_money("250", &m));
    EXPECT_EQ(1, m.received);
    parse_money("300 4", &m);
    EXPECT_STREQ("MONEY 0;300 4\n", write_money(&m));
}

// Outside input: nothing may crash, leak, or reach beyond the record and its two store entries.
TEST(CustomFiles, HostileLines)
{
    // The store has entries 0 and 1 only, and any other index gets null.
    EXPECT_NE(nullptr, get_custom_store(0));
    EXPECT_NE(nullptr, get_custom_store(1));
    EXPECT_EQ(nullptr, get_custom_store(2));
    EXPECT_EQ(nullptr, get_custom_store(-1));
    get_custom_store(1)->belt = 3;
    // clear_custom_store zeroes the entries, as the belt of entry 1 shows.
    clear_custom_store();
    EXPECT_EQ(0, get_custom_store(1)->belt);

    const std::string long_line = "BODCOL 0;" + repeat("1 2 ", 500);
    const std::string lines[] = {
        long_line,
        "FLAME0 0;" + repeat(" 1e308", 300),
        "FLAME0 0; nan -nan 0x10 1e39 -3e9",
        "HAIR15 0;" + repeat(" -2147483648", 300),
        "OBJ20 0; 99999999999 -1 -2147483648 -1 -1 -1 -1",
        "ITEM 0;" + repeat(" 2147483647", 30),
        "TEXT 0;1 2 3 4 5 6 " + std::string(2000, 'z'),
        "TEXBODY 0;" + repeat(" 7", 100),
    };
    auto c = fresh();
    for (const std::string& l : lines) {
        SCOPED_TRACE(l.substr(0, 40));
        line(c.get(), l);
    }
    // Only the first 25 of the 500 pairs are read, so entry 1 ends at 2.
    EXPECT_EQ(2, c->body_color[1]);
    // The later nan line stops at its first word, so every raw entry of flame 0 ends at 0.
    for (int k = 0; k < FLAME_PARAMS; k++)
        EXPECT_EQ(0, c->flames[0].raw[k]) << k;
    // Colour -1 is out of range and gives 0.
    EXPECT_EQ(0, c->obj[20].color_id);
    EXPECT_EQ(32u, strlen(c->text));
    // Flag 7 is outside 0 and 1 and gives 0, up to the last body entry.
    EXPECT_EQ(0, c->tex_body[20]);
}

TEST(Belts, ThresholdsFromBothSides)
{
    // belt_table runs from the highest threshold down. A qi one below a row's threshold names the
    // next row and is 1 short of the row before it.
    for (int row = 0; row < NUM_BELTS; row++) {
        const BeltRow& b = belt_table[row];
        SCOPED_TRACE(b.name);
        EXPECT_EQ(row, b.index);
        EXPECT_EQ(b.min_qi, get_belt_qi(row));
        EXPECT_STREQ(b.name, get_belt_name(b.min_qi));
        EXPECT_STREQ(b.name, get_belt_name(b.min_qi + 1));
        if (row + 1 < NUM_BELTS) {
            EXPECT_STREQ(belt_table[row + 1].name, get_belt_name(b.min_qi - 1));
        }
        // From just below a belt's threshold one qi is missing; at the threshold the next one is the aim.
        if (row > 0) {
            EXPECT_EQ(1, get_qi_to_next_belt(belt_table[row - 1].min_qi - 1));
            EXPECT_EQ(belt_table[row - 1].min_qi - b.min_qi, get_qi_to_next_belt(b.min_qi));
        }
    }
    // A sentinel row with a null name and index 21 ends the table.
    EXPECT_EQ(nullptr, belt_table[NUM_BELTS].name);
    EXPECT_EQ(21, belt_table[NUM_BELTS].index);
    struct Row {
        int qi;
        const char* name;
        int to_next;
    };
    // For example, qi 20 is Yellow and needs 30 more, so the next belt starts at 50. From 1000000
    // up the belt is Elite with nothing left to reach, and -1 is below every threshold, giving ""
    // and 0.
    const Row rows[] = {{0, "White", 20},      {19, "White", 1},         {20, "Yellow", 30}, {150, "Green", 50},
                        {999, "Brown", 1},     {1000, "Black", 1000},    {999999, "One", 1}, {1000000, "Elite", 0},
                        {5000000, "Elite", 0}, {2147483647, "Elite", 0}, {-1, "", 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.qi);
        EXPECT_STREQ(r.name, get_belt_name(r.qi));
        EXPECT_EQ(r.to_next, get_qi_to_next_belt(r.qi));
    }
    // The colour comes back through the pointer: -5 gives White with colour 8, and 500 gives Brown
    // with colour 19.
    int colour = -1;
    EXPECT_STREQ("White", get_belt_name_colour(-5, &colour));
    EXPECT_EQ(8, colour);
    EXPECT_STREQ("Brown", get_belt_name_colour(500, &colour));
    EXPECT_EQ(19, colour);
}

TEST(Belts, MarkersAndStars)
{
    struct Marker {
        int flags;
        const char* out;
    };
    // As 0x41, 0x81, 0x0F and -1 show, the highest set bit from 1 to 64 picks the mark, and 128 or
    // any higher bit gives a blank.
    const Marker markers[] = {{0, " "},  {1, "+"},   {2, "*"},    {4, "#"},    {8, "~"},     {16, "@"},   {32, "%"},
                              {64, "$"}, {128, " "}, {0x41, "$"}, {0x81, " "}, {0x100, " "}, {0x0F, "~"}, {-1, " "}};
    for (const Marker& m : markers) {
        SCOPED_TRACE(m.flags);
        // The buffer starts as "xx", so the test proves that both the mark and its NUL are written
        // into the two bytes.
        char out[2] = {'x', 'x'};
        EXPECT_EQ(0, get_flag_marker(m.flags, 2, out));
        EXPECT_STREQ(m.out, out);
    }
    EXPECT_STREQ("", stars_text(0));
    EXPECT_STREQ("*", stars_text(1));
    EXPECT_STREQ("***", stars_text(3));
    EXPECT_STREQ("***************", stars_text(15));
    // Up to 15 stars are drawn, and 16 gives "MANY".
    EXPECT_STREQ("MANY", stars_text(16));
}

TEST(HairParams, OneConversionPerFamily)
{
    struct Row {
        int id;
        int value;
        std::function<float(const HairSlot&)> derived;
        float want;
    };
    // Worked conversions: 90 for position_x is a right angle in radians; 50 for radius_start gives
    // 0.25, and 200 is capped at 1.0; 30 for segment_start_length is 0.3 squared; blender gives 0
    // for 99 and 1 for 100; 50 for stiffness gives 0.0025.
    const Row rows[] = {
        {0, 1, [](const HairSlot& h) { return (float)h.enabled; }, 1.0f},
        {5, 12, [](const HairSlot& h) { return (float)h.segments; }, 12.0f},  // above the slider: as given
        {2, 90, [](const HairSlot& h) { return h.position_x; }, 1.5707964f},
        {4, 45, [](const HairSlot& h) { return h.angle; }, 45.0f},
        {7, 50, [](const HairSlot& h) { return h.radius_start; }, 0.25f},
        // Past the slider the number is kept, but the size is the slider's largest.
        {7, 200, [](const HairSlot& h) { return h.radius_start; }, 1.0f},
        {10, 30, [](const HairSlot& h) { return h.segment_start_length; }, 0.3f * 0.3f},
        {14, 99, [](const HairSlot& h) { return (float)h.blender; }, 0.0f},
        {14, 100, [](const HairSlot& h) { return (float)h.blender; }, 1.0f},
        {15, 50, [](const HairSlot& h) { return h.stiffness; }, 0.0025f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(hair_param_table[r.id].name);
        HairSlot h;
        memset(&h, 0, sizeof h);
        set_hair_param(&h, r.id, r.value);
        // The raw number is kept in params[id] even past the slider.
        EXPECT_EQ(r.value, h.params[r.id]);
        EXPECT_FLOAT_EQ(r.want, r.derived(h));
    }
    for (int id = 0; id < HAIR_PARAMS; id++)
        EXPECT_EQ(id, hair_param_table[id].id);
    // A sentinel row with id 16 and a null name follows the HAIR_PARAMS rows.
    EXPECT_EQ(16, hair_param_table[HAIR_PARAMS].id);
    EXPECT_EQ(nullptr, hair_param_table[HAIR_PARAMS].name);
}

TEST(FlameParams, OneConversionPerFamilyAndNames)
{
    struct Row {
        const char* name;
        float x;
        int raw;
        float value;
    };
    // raw keeps the integer part of x, and value holds the family's conversion. Timestep 100 gives
    // 1.0 and 50 gives 0.25, the square of x/100. gravity_z -100 gives -0.1 and 30 gives 0.0027,
    // the cube of x/100 times 0.1. emit_scale 0 gives 1.0.
    const Row rows[] = {
        {"bodypart", 20, 20, 20.0f},
        {"timestep", 100, 100, 1.0f},
        {"timestep", 50, 50, 0.25f},
        {"damping", 90, 90, 0.9f},
        {"color_a", 255.9f, 255, 255.9f / 255.0f},
        {"target_size_scale", 50, 50, 0.05f},
        {"emit_scale", 0, 0, 1.0f},
        {"emit_amount", 50, 50, 7.5f},
        {"gravity_z", -100, -100, -0.1f},
        {"gravity_z", 30, 30, 0.0027f},
        {"orbit_epsilon", 100, 100, 0.0001f},
        {"gravitate_magnitude", 50, 50, 0.01f * 0.0625f},
        {"gravitate_epsilon", 100, 100, 0.0001f},
        {"gravitate_max_radius", 30, 30, 3.0f},
        {"sink_body_radius", 50, 50, 0.125f},
        {"age_limit", 12.7f, 12, 12.7f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.name) + " " + std::to_string(r.x));
        FlameParams f;
        memset(&f, 0, sizeof f);
        ASSERT_EQ(0, set_flame_param_by_name(&f, r.name, r.x));
        int k = 0;
        // A linear search for the row's name; every name in rows is in the table, so the loop
        // ends.
        while (strcmp(flame_param_table[k].name, r.name) != 0)
            k++;
        EXPECT_EQ(r.raw, f.raw[k]);
        EXPECT_FLOAT_EQ(r.value, f.value[k]);
    }
    FlameParams f;
    memset(&f, 0, sizeof f);
    // Names must match exactly: a different case, a trailing blank or an empty name returns -1.
    EXPECT_EQ(-1, set_flame_param_by_name(&f, "Size", 1.0f));
    EXPECT_EQ(-1, set_flame_param_by_name(&f, "size ", 1.0f));
    EXPECT_EQ(-1, set_flame_param_by_name(&f, "", 1.0f));
    EXPECT_EQ(0, set_flame_param_by_name(&f, "size", 15.0f));
    // "size" is row 21 of the table.
    EXPECT_EQ(15, f.raw[21]);
    for (int k = 0; k < FLAME_PARAMS; k++) {
        // Ordinals count from 1, and each group index is below FLAME_GROUPS.
        EXPECT_EQ(k + 1, flame_param_table[k].ordinal);
        EXPECT_LT(flame_param_table[k].group, FLAME_GROUPS);
    }
    EXPECT_EQ(nullptr, flame_param_table[FLAME_PARAMS].name);
    EXPECT_STREQ("SFX", flame_param_groups[5].name);
}

}  // namespace

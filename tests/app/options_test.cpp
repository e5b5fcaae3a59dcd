/*
 * Tests the option table, the command-line parser and setting an option by name. A copy of
 * option_table is taken before any test writes to it, and SetUp and TearDown copy it back, so each
 * test and each table case starts from the built defaults; SetUp also fills the command-line path
 * buffers with 'x' so a case can tell whether the parser wrote them. expected_defaults gives every
 * row's name, default and flag in id order and drives both the table check and the expected help
 * text. Most tests are tables of cases run in a loop that calls SetUp again before each case; the
 * help test runs the parser in a forked child that must exit with 1.
 */
#include "base/chatlog.h"
#include "base/options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The table as built, taken before any test writes to it.
struct Pristine {
    // One row past NUM_OPTIONS, so the end row of the table is restored too.
    OptionEntry rows[NUM_OPTIONS + 1];
    Pristine() { memcpy(rows, option_table, sizeof rows); }
};
// Built while this file's statics are initialized, before any test body runs.
const Pristine pristine;

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        memcpy(option_table, pristine.rows, sizeof option_table);
        // Filled with 'x' and ended at the last byte, so a case expecting "" proves the parser
        // emptied the buffer.
        memset(cmdline_replay_path, 'x', sizeof cmdline_replay_path);
        memset(cmdline_mod_path, 'x', sizeof cmdline_mod_path);
        cmdline_replay_path[CMDLINE_PATH_SIZE - 1] = '\0';
        cmdline_mod_path[CMDLINE_PATH_SIZE - 1] = '\0';
        cmdline_replay_count = 0;
        cmdline_mod_count = 0;
    }
    void TearDown() override { memcpy(option_table, pristine.rows, sizeof option_table); }

    static void parse(const std::vector<std::string>& args)
    {
        // The parser is handed a program name first, as main would be.
        std::vector<const char*> argv{"vorlanik"};
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        parse_command_line((int)argv.size(), argv.data());
    }

    static std::string temp_name()
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Named after the test and the process id, so runs in parallel do not share a file.
        return std::string(info->test_suite_name()) + "." + info->name() + "-" + std::to_string(getpid()) + ".tmp";
    }
};

// Flag 1 marks an option that takes a value and shows it in the help; flag 0 marks a switch, which
// adds one per use and is listed by name alone.
struct DefaultRow {
    const char* name;
    int value;
    int flag;
};

// In id order: every other module addresses options by these ids.
const DefaultRow expected_defaults[NUM_OPTIONS] = {
    {"altimeter", 0, 1},
    {"speedometer", 0, 1},
    {"damagemeter", 0, 1},
    {"scoringmeter", 1, 1},
    {"hud", 1, 1},
    {"gui", 1, 1},
    {"score", 1, 1},
    {"timer", 1, 1},
    {"chat", 1, 1},
    {"spectator", 1, 1},
    {"debug", 0, 1},
    {"name", 1, 1},
    {"emote", 1, 1},
    {"shout", 1, 1},
    {"button", 0, 1},
    {"text", 1, 1},
    {"hint", 1, 1},
    {"feedback", 1, 1},
    {"message", 1, 1},
    {"info", 1, 1},
    {"replayspeed", 1, 1},
    {"cursor", 0, 1},
    {"vav", 1, 1},
    {"zuli", 1, 1},
    {"blood", 1, 1},
    {"sound", 1, 1},
    {"mousebuttons", 3, 1},
    {"backgroundclick", 1, 1},
    {"rumble", 0, 1},
    {"music", 1, 1},
    {"smartcam", 0, 1},
    {"width", 1280, 1},
    {"height", 720, 1},
    {"antialiasing", 1, 1},
    {"benchmark", 0, 1},
    {"fullscreen", 0, 1},
    {"autosave", 1, 1},
    {"rememberrules", 0, 1},
    {"autoupdate", 1, 1},
    {"bruise", 1, 1},
    {"motionblur", 0, 1},
    {"bloodstains", 1, 1},
    {"exhibition", 0, 1},
    {"reflection", 1, 1},
    {"smoothcam", 1, 1},
    {"framerate", 30, 1},
    {"avatar", 1, 1},
    {"fluid", 1, 1},
    {"softshadow", 1, 1},
    {"ambientocclusion", 1, 1},
    {"bumpmapping", 1, 1},
    {"bodytextures", 1, 1},
    {"depthoffield", 0, 0},
    {"anaglyphic", 0, 0},
    {"shaders", 0, 1},
    {"noreload", 1, 0},
    {"equipment", 1, 1},
    {"money", 1, 1},
    {"turnalert", 1, 1},
    {"beginner", 1, 1},
    {"animatedhead", 0, 1},
    {"floortexture", 1, 1},
    {"fixedframerate", 1, 1},
    {"particles", 1, 1},
    {"trails", 1, 1},
    {"keyframes", 0, 1},
    {"ghostcache", 0, 1},
    {"replaycache", 1, 1},
    {"bloodstainremove", 0, 1},
    {"chatcache", 1, 1},
    {"raytracing", 0, 0},
    {"hair", 1, 1},
    {"obj", 1, 1},
    {"grip", 1, 1},
    {"flag", 1, 1},
    {"dl", 1, 1},
    {"hairquality", 0, 1},
};

TEST_F(OptionsTest, EveryRowHasItsIdNameDefaultAndFlag)
{
    for (int id = 0; id < NUM_OPTIONS; id++) {
        SCOPED_TRACE(expected_defaults[id].name);
        EXPECT_EQ(option_table[id].id, id);
        ASSERT_NE(option_table[id].name, nullptr);
        EXPECT_STREQ(option_table[id].name, expected_defaults[id].name);
        EXPECT_EQ(option_table[id].value, expected_defaults[id].value);
        EXPECT_EQ(option_table[id].flag, expected_defaults[id].flag);
        EXPECT_EQ(option_value(id), expected_defaults[id].value);
    }
    // The end row: id -1, no name, value and flag 0.
    EXPECT_EQ(option_table[NUM_OPTIONS].id, -1);
    EXPECT_EQ(option_table[NUM_OPTIONS].name, nullptr);
    EXPECT_EQ(option_table[NUM_OPTIONS].value, 0);
    EXPECT_EQ(option_table[NUM_OPTIONS].flag, 0);
}

TEST_F(OptionsTest, EnumNamesTheRowsOtherModulesRead)
{
    struct Case {
        OptionId id;
        const char* name;
    } cases[] = {
        {OPT_ALTIMETER, "altimeter"}, {OPT_WIDTH, "width"},     {OPT_HEIGHT, "height"},
        {OPT_FLUID, "fluid"},         {OPT_SHADERS, "shaders"}, {OPT_CHATCACHE, "chatcache"},
        {OPT_HAIR, "hair"},           {OPT_OBJ, "obj"},         {OPT_HAIRQUALITY, "hairquality"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(option_table[c.id].name, c.name);
    }
}

TEST_F(OptionsTest, AccessorsRefuseIdsOutsideTheTable)
{
    // Both ends of int and one past each end of the table: no row and value 0.
    for (int id : {-1, (int)NUM_OPTIONS, NUM_OPTIONS + 1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(option_get(id), nullptr);
        EXPECT_EQ(option_value(id), 0);
    }
    EXPECT_EQ(option_get(OPT_WIDTH), &option_table[OPT_WIDTH]);
}

struct OptionCheck {
    int id;
    int value;
};

struct CommandLineCase {
    const char* label;
    std::vector<std::string> args;
    const char* replay_path;
    int replay_count;
    const char* mod_path;
    int mod_count;
    std::vector<OptionCheck> options;
};

TEST_F(OptionsTest, CommandLineFillsOptionsAndFileArguments)
{
    // Traced cases: "-height game.rpl" sets height to 0 and still takes game.rpl as the replay, so
    // a value argument is not skipped; "-noreload" adds 1 to its default 1, giving 2; "-width
    // 99999999999" saturates at INT_MAX; a trailing "-width" leaves 1280; the replay suffix must
    // be lower case with a name before it.
    const CommandLineCase cases[] = {
        {"no arguments", {}, "", 0, "", 0, {{OPT_WIDTH, 1280}}},
        {"one replay", {"game.rpl"}, "game.rpl", 1, "", 0, {}},
        {"upper-case suffix is no replay", {"x.RPL"}, "", 0, "", 0, {}},
        {"suffix alone is no replay", {".rpl"}, "", 0, "", 0, {}},
        {"second replay wins", {"a.rpl", "b.rpl"}, "b.rpl", 2, "", 0, {}},
        {"replay path with folders", {"replay/my fight.rpl"}, "replay/my fight.rpl", 1, "", 0, {}},
        {"one mod", {"mods/jump.vkm"}, "", 0, "mods/jump.vkm", 1, {}},
        {"replay and mod", {"a.vkm", "r.rpl", "b.vkm"}, "r.rpl", 1, "b.vkm", 2, {}},
        {"value option", {"-width", "800"}, "", 0, "", 0, {{OPT_WIDTH, 800}, {OPT_HEIGHT, 720}}},
        {"two value options", {"-width", "800", "-height", "600"}, "", 0, "", 0, {{OPT_WIDTH, 800}, {OPT_HEIGHT, 600}}},
        {"value option last keeps its value", {"-width"}, "", 0, "", 0, {{OPT_WIDTH, 1280}}},
        {"leading number only", {"-framerate", "60fps"}, "", 0, "", 0, {{OPT_FRAMERATE, 60}}},
        {"no number reads 0", {"-hud", "off"}, "", 0, "", 0, {{OPT_HUD, 0}}},
        {"negative number", {"-smartcam", "-5"}, "", 0, "", 0, {{OPT_SMARTCAM, -5}}},
        {"huge number saturates", {"-width", "99999999999"}, "", 0, "", 0, {{OPT_WIDTH, INT_MAX}}},
        {"value argument is read again", {"-height", "game.rpl"}, "game.rpl", 1, "", 0, {{OPT_HEIGHT, 0}}},
        {"value argument that names an option",
         {"-width", "-shaders", "2"},
         "",
         0,
         "",
         0,
         {{OPT_WIDTH, 0}, {OPT_SHADERS, 2}}},
        {"switch once", {"-raytracing"}, "", 0, "", 0, {{OPT_RAYTRACING, 1}}},
        {"switch twice counts twice", {"-raytracing", "-raytracing"}, "", 0, "", 0, {{OPT_RAYTRACING, 2}}},
        {"switch adds to its default", {"-noreload"}, "", 0, "", 0, {{OPT_NORELOAD, 2}}},
        {"switch ignores the next argument", {"-depthoffield", "7"}, "", 0, "", 0, {{OPT_DEPTHOFFIELD, 1}}},
        {"any leading character works as dash",
         {"+width", "640", "xraytracing"},
         "",
         0,
         "",
         0,
         {{OPT_WIDTH, 640}, {OPT_RAYTRACING, 1}}},
        {"names are case-sensitive", {"-Width", "800"}, "", 0, "", 0, {{OPT_WIDTH, 1280}}},
        {"bare name without leading character", {"width", "800"}, "", 0, "", 0, {{OPT_WIDTH, 1280}}},
        {"unknown and empty arguments ignored", {"-nosuch", "", "-", "5"}, "", 0, "", 0, {{OPT_WIDTH, 1280}}},
    };
    for (const CommandLineCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Resets the table and the path buffers, since all cases share one test.
        SetUp();
        // Stderr is captured to compare it with the mod lines expected below.
        testing::internal::CaptureStderr();
        parse(c.args);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(cmdline_replay_path, c.replay_path);
        EXPECT_EQ(cmdline_replay_count, c.replay_count);
        EXPECT_STREQ(cmdline_mod_path, c.mod_path);
        EXPECT_EQ(cmdline_mod_count, c.mod_count);
        for (const OptionCheck& o : c.options) {
            SCOPED_TRACE(option_table[o.id].name);
            EXPECT_EQ(option_table[o.id].value, o.value);
        }
        // Only mod arguments write anything, one line each.
        std::string expected_err;
        // At least five characters ending in ".vkm": "a.vkm" counts, ".vkm" alone does not.
        for (const std::string& a : c.args)
            if (a.size() >= 5 && a.compare(a.size() - 4, 4, ".vkm") == 0)
                expected_err += "Using mod " + a + "\n";
        EXPECT_EQ(err, expected_err);
    }
}

TEST_F(OptionsTest, OnlyTheNamedOptionChanges)
{
    // Only width and raytracing may change; every other row must still hold its built value.
    parse({"-width", "800", "-raytracing"});
    for (int id = 0; id < NUM_OPTIONS; id++) {
        if (id == OPT_WIDTH || id == OPT_RAYTRACING)
            continue;
        SCOPED_TRACE(option_table[id].name);
        EXPECT_EQ(option_table[id].value, pristine.rows[id].value);
    }
}

TEST_F(OptionsTest, LongPathsAreCutAndTerminated)
{
    // 304 and 404 characters, both longer than the buffers; each keeps CMDLINE_PATH_SIZE - 1 of
    // them and its terminator.
    std::string replay = std::string(300, 'r') + ".rpl";
    std::string mod = std::string(400, 'm') + ".vkm";
    testing::internal::CaptureStderr();
    parse({replay, mod});
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::string(cmdline_replay_path), replay.substr(0, CMDLINE_PATH_SIZE - 1));
    EXPECT_EQ(std::string(cmdline_mod_path), mod.substr(0, CMDLINE_PATH_SIZE - 1));
    EXPECT_EQ(cmdline_replay_count, 1);
    EXPECT_EQ(cmdline_mod_count, 1);
}

struct HelpCase {
    const char* label;
    std::vector<std::string> args;
    // The width the help must print, showing that it lists current values.
    int width_shown;
};

// The usage text goes to standard output of a child process that exits;
// the child sends it to a file for the parent to read.
TEST_F(OptionsTest, HelpPrintsUsageWithCurrentValuesAndExitsWithOne)
{
    // Forked, so the child writes to the name the parent chose.
    GTEST_FLAG_SET(death_test_style, "fast");
    const HelpCase cases[] = {
        {"-help", {"-help"}, 1280},
        {"-h", {"-h"}, 1280},
        {"value before help is shown", {"-width", "800", "-help"}, 800},
        {"arguments after help are not read", {"-h", "-width", "800"}, 1280},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string out_name = temp_name();
        // The child exits with 99 if stdout cannot be reopened and with 0 if parsing returns;
        // either one fails the expected exit code 1.
        EXPECT_EXIT(
            {
                if (!freopen(out_name.c_str(), "w", stdout))
                    _exit(99);
                parse(c.args);
                _exit(0);
            },
            ::testing::ExitedWithCode(1), "");

        std::ifstream in(out_name);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        remove(out_name.c_str());

        // Checked before indexing, so a short output fails here instead of reading past the end.
        ASSERT_GE(lines.size(), 4u + NUM_OPTIONS);
        EXPECT_EQ(lines[0], "4.7");
        // Version, contact line and an empty line, the usage block, then the options.
        EXPECT_EQ(lines.size(), 6u + NUM_OPTIONS);
        EXPECT_NE(lines[1], "");
        auto usage = std::find(lines.begin(), lines.end(), "Usage: vorlanik [options] [<replay.rpl>]");
        ASSERT_NE(usage, lines.end());
        // The version block ends with an empty line.
        ASSERT_GE(usage - lines.begin(), 2);
        EXPECT_EQ(usage[-1], "");
        ASSERT_GE(lines.end() - usage, 3 + NUM_OPTIONS);
        EXPECT_EQ(usage[1], "");
        EXPECT_EQ(usage[2], "Options:");
        // Every option in id order, then nothing more.
        ASSERT_EQ(lines.end() - (usage + 3), NUM_OPTIONS);
        for (int id = 0; id < NUM_OPTIONS; id++) {
            const DefaultRow& d = expected_defaults[id];
            // A flag 1 row prints its value, as in "   -width 800"; a flag 0 row such as
            // raytracing prints "   -raytracing" alone.
            int value = id == OPT_WIDTH ? c.width_shown : d.value;
            std::string expected = std::string("   -") + d.name;
            if (d.flag == 1)
                expected += " " + std::to_string(value);
            EXPECT_EQ(usage[3 + id], expected);
        }
    }
}

struct SetByNameCase {
    const char* name;
    int value;
    int result;
    int id;      // row to look at, -1 for none
    int stored;  // its value afterwards
};

TEST_F(OptionsTest, SetOptionByNameResults)
{
    // Result 0 stores the value, except that hair, obj and hairquality keep only 0 or 1, so 5, -3
    // and 9 store 1. Result 2 refuses the value and keeps the default: fluid stays 1, shaders
    // stays 0. Result 1 is a name not found: case differs, dash, empty or null, and nothing
    // changes.
    const SetByNameCase cases[] = {
        {"width", 800, 0, OPT_WIDTH, 800},
        {"width", -100, 0, OPT_WIDTH, -100},
        {"fullscreen", 7, 0, OPT_FULLSCREEN, 7},
        {"chatcache", 3, 0, OPT_CHATCACHE, 3},
        {"avatar", 0, 0, OPT_AVATAR, 0},
        {"noreload", 5, 0, OPT_NORELOAD, 5},
        {"raytracing", 1, 0, OPT_RAYTRACING, 1},
        {"hair", 5, 0, OPT_HAIR, 1},
        {"hair", 0, 0, OPT_HAIR, 0},
        {"obj", -3, 0, OPT_OBJ, 1},
        {"hairquality", 9, 0, OPT_HAIRQUALITY, 1},
        {"fluid", 0, 2, OPT_FLUID, 1},
        {"softshadow", 0, 2, OPT_SOFTSHADOW, 1},
        {"ambientocclusion", 0, 2, OPT_AMBIENTOCCLUSION, 1},
        {"bumpmapping", 0, 2, OPT_BUMPMAPPING, 1},
        {"bodytextures", 0, 2, OPT_BODYTEXTURES, 1},
        {"depthoffield", 1, 2, OPT_DEPTHOFFIELD, 0},
        {"anaglyphic", 1, 2, OPT_ANAGLYPHIC, 0},
        {"shaders", 1, 2, OPT_SHADERS, 0},
        {"Hair", 1, 1, -1, 0},
        {"nosuch", 1, 1, -1, 0},
        {"", 1, 1, -1, 0},
        {"-width", 1, 1, -1, 0},
        {nullptr, 1, 1, -1, 0},
    };
    for (const SetByNameCase& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        SetUp();
        EXPECT_EQ(set_option_by_name(c.name, c.value), c.result);
        // The whole table is checked, so a case may change only its own row.
        for (int id = 0; id < NUM_OPTIONS; id++) {
            int expected = id == c.id ? c.stored : pristine.rows[id].value;
            EXPECT_EQ(option_table[id].value, expected) << option_table[id].name;
        }
    }
}

TEST_F(OptionsTest, ChatCacheAloneAsksForAChatRedraw)
{
    struct Case {
        const char* name;
        int dirty;
    } cases[] = {{"chatcache", 1}, {"chat", 0}, {"width", 0}, {"shaders", 0}, {"nosuch", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each name, so the flag read after is the one this call set.
        chat_dirty = 0;
        set_option_by_name(c.name, 2);
        EXPECT_EQ(chat_dirty, c.dirty);
    }
}

}  // namespace

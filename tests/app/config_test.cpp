/*
 * Tests the settings store and its file. config_read parses `key "value"` lines into the ordered
 * ConfigList returned by get_config. load_settings pushes those values into option_table, sound,
 * music, the chat key and the local match rules, and save_settings writes the normalised values
 * back into the list and to disk. Because the list and tables are process-wide globals, the
 * fixture snapshots option_table and clears shared flags in SetUp, then restores them in TearDown.
 * A typical test writes a file, reads it, loads it, checks the globals, then saves and compares
 * the text byte for byte; other tests drive config_set/config_get or the per-setting text parsers
 * directly.
 */
#include "base/config.h"

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sstream>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "app/input.h"
#include "base/music.h"
#include "base/options.h"
#include "base/sound.h"
#include "simulation/rules.h"

namespace {

// The exact text a save produces when no file existed: the header line, every setting key in table
// order, then every sound category switch, each with its default. A changed default or reordered
// table must be mirrored here, and the same order reappears in the appended part of the expected
// file in the hand-written test.
const char* const kDefaultFile = "#Automatically generated from Setup. Don't edit\n"
                                 "mousebuttons \"3\"\n"
                                 "backgroundclick \"1\"\n"
                                 "volume \"128\"\n"
                                 "musicvolume \"40\"\n"
                                 "chattoggle \"96\"\n"
                                 "fullscreen \"0\"\n"
                                 "autosave_rpl \"1\"\n"
                                 "rememberrules \"0\"\n"
                                 "framerate \"30\"\n"
                                 "shaders \"0\"\n"
                                 "fluid \"1\"\n"
                                 "reflection \"1\"\n"
                                 "softshadow \"1\"\n"
                                 "ambientocclusion \"1\"\n"
                                 "bumpmapping \"1\"\n"
                                 "raytracing \"0\"\n"
                                 "particles \"1\"\n"
                                 "trails \"1\"\n"
                                 "hair \"1\"\n"
                                 "hairquality \"0\"\n"
                                 "bodytextures \"1\"\n"
                                 "noreload \"1\"\n"
                                 "width \"1280\"\n"
                                 "height \"720\"\n"
                                 "fixedframerate \"1\"\n"
                                 "replaycache \"1\"\n"
                                 "beginner \"1\"\n"
                                 "shout \"1\"\n"
                                 "dismember \"1\"\n"
                                 "fight_alert \"1\"\n"
                                 "freeze \"1\"\n"
                                 "game_over \"1\"\n"
                                 "grading \"1\"\n"
                                 "grip \"1\"\n"
                                 "hit \"1\"\n"
                                 "impact \"1\"\n"
                                 "joint \"1\"\n"
                                 "menu \"1\"\n"
                                 "none \"1\"\n"
                                 "pain \"1\"\n"
                                 "ready \"1\"\n"
                                 "select_player \"1\"\n"
                                 "splash \"1\"\n"
                                 "swoosh \"1\"\n"
                                 "weapon \"1\"\n";

// Reads in binary so carriage returns survive and comparisons are byte-exact; a file that cannot
// be opened yields an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes in binary so each test controls its own line endings, such as the \r\n cases.
void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Follows next pointers from config_first, so the result is the list's own order; tests use it
// both for insertion order and for entry counts.
std::vector<std::string> keys_of(ConfigList* list)
{
    std::vector<std::string> out;
    for (ConfigEntry* e = config_first(list); e; e = e->next)
        out.push_back(e->key);
    return out;
}

class ConfigTest : public ::testing::Test {
protected:
    std::string path;
    // Snapshot of every option value, restored in TearDown so values loaded by one test do not
    // leak into the next.
    int saved_options[NUM_OPTIONS];
    // The same global list that load_settings and save_settings work on, so config_get on it sees
    // what a save produced.
    ConfigList* config = get_config();

    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // For example "ConfigTest.RememberedRules-4321.tmp" with pid 4321; the pid keeps
        // concurrent runs in the same working directory apart.
        path = std::string(info->test_suite_name()) + "." + info->name() + "-" + std::to_string(getpid()) + ".tmp";
        for (int i = 0; i < NUM_OPTIONS; i++)
            saved_options[i] = option_table[i].value;
        // Every test starts from an empty list; the reading tests count on no entries left by an
        // earlier one.
        config_init(config);
        // The video flag, remembered rule locks and command-line mod are globals that earlier
        // tests set, and several expectations assume them cleared.
        set_video_settings_changed(0);
        rule_locks_remembered_clear();
        cmdline_mod_path[0] = '\0';
    }

    void TearDown() override
    {
        config_free(config);
        for (int i = 0; i < NUM_OPTIONS; i++)
            option_table[i].value = saved_options[i];
        // Puts sound, music volume 40 and chat key 96 back, the latter two matching kDefaultFile,
        // and re-enables every sound category that a test switched off.
        sound_disable();
        set_sound_volume(SOUND_MAX_VOLUME);
        music_set_volume(40);
        set_chat_toggle_key(96);
        for (int i = 0; i < NUM_SOUND_CATEGORIES; i++)
            sound_category_table[i].enabled = 1;
        rule_locks_remembered_clear();
        cmdline_mod_path[0] = '\0';
        // Removes the target and its ".tmp" sibling; remove on a missing file simply fails, so
        // cleanup is harmless either way.
        remove(path.c_str());
        remove((path + ".tmp").c_str());
    }
};

TEST_F(ConfigTest, FreshSaveWritesTheDefaultFile)
{
    ::testing::internal::CaptureStderr();
    // A missing file gives result 1, and the message names default.cfg whatever the path was.
    EXPECT_EQ(1, config_read(config, path.c_str()));
    EXPECT_EQ("unable to open default.cfg\n", ::testing::internal::GetCapturedStderr());
    // With an empty list load_settings keeps every default, so the save below writes the full
    // default file.
    load_settings();
    ASSERT_EQ(0, save_settings());
    EXPECT_EQ(kDefaultFile, read_file(path));
    // The save leaves no temporary sibling behind once the target is written.
    EXPECT_NE(0, access((path + ".tmp").c_str(), F_OK));
}

TEST_F(ConfigTest, HandWrittenFileReadsAndWritesBackWithUnknownKeys)
{
    // Covers CRLF, a blank line, tab and multiple-space separators, blanks around and inside the
    // quotes, a comment, keys no setting reads and a key with no value.
    write_file(path, "mousebuttons \"7\"\r\n"
                     "\n"
                     "backgroundclick\t\"-3\"\n"
                     "  width   \"5000\"  \n"
                     "height   \"240\"\t\r\n"
                     "framerate \"45\"\n"
                     "# a comment\n"
                     "myownkey \"keep me\"\n"
                     "volume \t \" 90 \"\n"
                     "shaders \"1\"\n"
                     "mod \"aikido.vkm\"\n"
                     "trailing \"x y\"\n"
                     "lonely\n"
                     "pain \"0\"\n");
    ASSERT_EQ(0, config_read(config, path.c_str()));
    load_settings();

    struct Row {
        int option;
        int expected;
    };
    // Out-of-range values are not all handled alike: backgroundclick -3 clamps to 0, width 5000
    // falls back to 1280, framerate 45 becomes 30.
    const Row rows[] = {
        {OPT_MOUSEBUTTONS, 7}, {OPT_BACKGROUNDCLICK, 0}, {OPT_WIDTH, 1280},
        {OPT_HEIGHT, 240},     {OPT_FRAMERATE, 30},      {OPT_SHADERS, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(option_table[row.option].name);
        EXPECT_EQ(row.expected, option_table[row.option].value);
    }
    // The value " 90 " still parses to 90 despite the blanks inside the quotes.
    EXPECT_EQ(90, get_sound_volume_setting());
    EXPECT_EQ(0, sound_category_table[12].enabled);
    // Loading from the file never raises the video-changed flag, even though width and height
    // changed; only setting_from_text raises it.
    EXPECT_EQ(0, get_video_settings_changed());

    ASSERT_EQ(0, save_settings());
    // The file's own keys keep their order with normalised values, the comment and blank line
    // vanish, and "lonely" gets an empty value. Settings the file lacked follow in table order,
    // and sound switches come last.
    const std::string expected = "#Automatically generated from Setup. Don't edit\n"
                                 "mousebuttons \"7\"\n"
                                 "backgroundclick \"0\"\n"
                                 "width \"1280\"\n"
                                 "height \"240\"\n"
                                 "framerate \"30\"\n"
                                 "myownkey \"keep me\"\n"
                                 "volume \"90\"\n"
                                 "shaders \"1\"\n"
                                 "mod \"aikido.vkm\"\n"
                                 "trailing \"x y\"\n"
                                 "lonely \"\"\n"
                                 "pain \"0\"\n"
                                 "musicvolume \"40\"\n"
                                 "chattoggle \"96\"\n"
                                 "fullscreen \"0\"\n"
                                 "autosave_rpl \"1\"\n"
                                 "rememberrules \"0\"\n"
                                 "fluid \"1\"\n"
                                 "reflection \"1\"\n"
                                 "softshadow \"1\"\n"
                                 "ambientocclusion \"1\"\n"
                                 "bumpmapping \"1\"\n"
                                 "raytracing \"0\"\n"
                                 "particles \"1\"\n"
                                 "trails \"1\"\n"
                                 "hair \"1\"\n"
                                 "hairquality \"0\"\n"
                                 "bodytextures \"1\"\n"
                                 "noreload \"1\"\n"
                                 "fixedframerate \"1\"\n"
                                 "replaycache \"1\"\n"
                                 "beginner \"1\"\n"
                                 "shout \"1\"\n"
                                 "dismember \"1\"\n"
                                 "fight_alert \"1\"\n"
                                 "freeze \"1\"\n"
                                 "game_over \"1\"\n"
                                 "grading \"1\"\n"
                                 "grip \"1\"\n"
                                 "hit \"1\"\n"
                                 "impact \"1\"\n"
                                 "joint \"1\"\n"
                                 "menu \"1\"\n"
                                 "none \"1\"\n"
                                 "ready \"1\"\n"
                                 "select_player \"1\"\n"
                                 "splash \"1\"\n"
                                 "swoosh \"1\"\n"
                                 "weapon \"1\"\n";
    EXPECT_EQ(expected, read_file(path));

    // What the program wrote reads back to the same file.
    config_free(config);
    // The written file is a fixed point: reading, loading and saving it again reproduces the same
    // bytes.
    ASSERT_EQ(0, config_read(config, path.c_str()));
    load_settings();
    ASSERT_EQ(0, save_settings());
    EXPECT_EQ(expected, read_file(path));
}

TEST_F(ConfigTest, SettingsFromTextUseTheirOwnParsersAndRanges)
{
    // before is the value set just ahead of parsing, after the value expected once parsed, and
    // display_changes the expected video-changed flag.
    struct Row {
        const char* key;
        int option;
        int before;
        const char* text;
        int after;
        int display_changes;
    };
    // The rows probe both edges: width accepts 320 and 4096 but rejects 200, 5000 and "abc",
    // keeping the value in force; height rejects 239. Framerate 61 turns a 60 into 30.
    // Mousebuttons "99999999999" saturates at 2147483647. Autosave "2" gives 0 while "1x" gives 1.
    // Shaders re-set to 1 still flags a display change, fluid re-set to 1 does not.
    const Row rows[] = {
        {"width", OPT_WIDTH, 1280, "800", 800, 1},
        {"width", OPT_WIDTH, 1280, "200", 1280, 0},
        {"width", OPT_WIDTH, 1280, "5000", 1280, 0},
        {"width", OPT_WIDTH, 1280, "320", 320, 1},
        {"width", OPT_WIDTH, 1280, "4096", 4096, 1},
        {"width", OPT_WIDTH, 1280, "abc", 1280, 0},
        {"height", OPT_HEIGHT, 720, "240", 240, 1},
        {"height", OPT_HEIGHT, 720, "239", 720, 0},
        {"framerate", OPT_FRAMERATE, 30, "45", 30, 0},
        {"framerate", OPT_FRAMERATE, 30, "60", 60, 0},
        {"framerate", OPT_FRAMERATE, 60, "61", 30, 0},
        {"backgroundclick", OPT_BACKGROUNDCLICK, 1, "-3", 0, 0},
        {"backgroundclick", OPT_BACKGROUNDCLICK, 0, "7", 1, 0},
        {"mousebuttons", OPT_MOUSEBUTTONS, 3, "7", 7, 0},
        {"mousebuttons", OPT_MOUSEBUTTONS, 3, "99999999999", 2147483647, 0},
        {"fullscreen", OPT_FULLSCREEN, 0, "5", 5, 1},
        {"autosave_rpl", OPT_AUTOSAVE, 1, "2", 0, 0},
        {"autosave_rpl", OPT_AUTOSAVE, 0, "1x", 1, 0},
        {"beginner", OPT_BEGINNER, 0, "1", 1, 0},
        {"shaders", OPT_SHADERS, 1, "1", 1, 1},
        {"shaders", OPT_SHADERS, 1, "0", 0, 1},
        {"fluid", OPT_FLUID, 1, "1", 1, 0},
        {"fluid", OPT_FLUID, 1, "0", 0, 1},
        {"raytracing", OPT_RAYTRACING, 0, "1", 1, 1},
        {"bodytextures", OPT_BODYTEXTURES, 1, "7", 0, 1},
        {"noreload", OPT_NORELOAD, 1, "0", 0, 0},
        // A switch counted up on the command line still ends at the file's value.
        {"noreload", OPT_NORELOAD, 2, "1", 1, 0},
        {"replaycache", OPT_REPLAYCACHE, 1, "0", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << " " << row.text);
        int id = -1;
        // Setting ids are found by key because the rows name keys, not indices.
        for (int i = 0; i < NUM_SETTINGS; i++) {
            if (std::string(setting_table[i].key) == row.key)
                id = i;
        }
        ASSERT_GE(id, 0);
        // Resetting the option and the flag on every row keeps each row independent of the one
        // before.
        option_table[row.option].value = row.before;
        set_video_settings_changed(0);
        setting_from_text(id, row.text);
        EXPECT_EQ(row.after, option_table[row.option].value);
        EXPECT_EQ(row.display_changes, get_video_settings_changed());
        char text[SETTING_TEXT_SIZE];
        ASSERT_EQ(0, setting_to_text(id, text, sizeof text));
        // Id 8 is framerate, the ninth key of kDefaultFile, and its text is 60 only for 60 and 30
        // otherwise. The rows expect "45" to leave 30 and "61" to give 30, so the stored value and
        // the text agree.
        EXPECT_EQ(std::to_string(id == 8 ? (row.after == 60 ? 60 : 30) : row.after), text);
    }
    char text[8] = "x";
    // kDefaultFile lists 27 setting keys, so 27 is one past the last id: the call returns 1 and
    // empties the buffer.
    EXPECT_EQ(1, setting_to_text(27, text, sizeof text));
    EXPECT_STREQ("", text);
    EXPECT_EQ(1, setting_to_text(-1, text, sizeof text));
    setting_from_text(27, "1");  // ignored
}

TEST_F(ConfigTest, TableLabelsKeepTheirBlanks)
{
    // Labels are compared byte for byte, the leading indentation and the trailing blank included.
    EXPECT_STREQ("    Fluid Blood", setting_table[10].label);
    EXPECT_STREQ("    Ray Tracing", setting_table[15].label);
    EXPECT_STREQ("Window Width ", setting_table[22].label);
    // Each entry's id equals its index; the tests here address the tables by id through plain
    // indices.
    for (int i = 0; i < NUM_SETTINGS; i++)
        EXPECT_EQ(i, setting_table[i].id);
    for (int i = 0; i < NUM_RULE_SETTINGS; i++)
        EXPECT_EQ(i, rule_setting_table[i].id);
}

TEST_F(ConfigTest, VolumesAndTheChatKey)
{
    struct Row {
        int audio_on;
        const char* volume;
        const char* music;
        int shown_volume;     // what the settings window shows
        const char* written;  // what the file keeps
        const char* music_written;
    };
    // Music "200" is written back as 128 and "-5" as 0, so the stored music volume is held to
    // 0..128.
    const Row rows[] = {
        {1, "90", "20", 90, "90", "20"},
        // No audio device: the window shows 0, the file keeps the player's volume.
        {0, "90", "20", 0, "90", "20"},
        {1, "90", "200", 90, "90", "128"},
        {1, "90", "-5", 90, "90", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.audio_on << " " << row.volume << " " << row.music);
        // The list is freed before each row so keys from the previous row's file do not linger.
        config_free(config);
        write_file(path,
                   std::string("volume \"") + row.volume + "\"\nmusicvolume \"" + row.music + "\"\nchattoggle \"9\"\n");
        ASSERT_EQ(0, config_read(config, path.c_str()));
        if (row.audio_on)
            sound_enable();
        else
            sound_disable();
        load_settings();
        char text[SETTING_TEXT_SIZE];
        // Id 2 is volume, the third key of kDefaultFile.
        setting_to_text(2, text, sizeof text);
        EXPECT_EQ(std::to_string(row.shown_volume), text);
        EXPECT_EQ(9, get_chat_toggle_key());
        ASSERT_EQ(0, save_settings());
        char value[CONFIG_VALUE_SIZE];
        // save_settings also refreshes the in-memory list, so config_get shows what went to disk,
        // including the player's volume when no audio device is on.
        ASSERT_EQ(0, config_get(config, "volume", value, sizeof value));
        EXPECT_STREQ(row.written, value);
        ASSERT_EQ(0, config_get(config, "musicvolume", value, sizeof value));
        EXPECT_STREQ(row.music_written, value);
    }
}

TEST_F(ConfigTest, SoundCategorySwitches)
{
    write_file(path, "pain \"0\"\nhit \"2\"\nsplash \"1\"\nweapon \"\"\n");
    // Both switches start off: splash "1" should turn its switch back on, while the empty weapon
    // value leaves it off.
    sound_category_table[15].enabled = 0;  // splash
    sound_category_table[17].enabled = 0;  // weapon
    ASSERT_EQ(0, config_read(config, path.c_str()));
    load_settings();
    EXPECT_EQ(0, sound_category_table[12].enabled);  // pain
    EXPECT_EQ(1, sound_category_table[7].enabled);   // hit: "2" leaves it
    EXPECT_EQ(1, sound_category_table[15].enabled);
    EXPECT_EQ(0, sound_category_table[17].enabled);  // an empty value counts as missing
}

TEST_F(ConfigTest, RememberedRules)
{
    const std::string rule_keys = "mod \"jump.vkm\"\n"
                                  "matchframes \"1200\"\n"
                                  "turnframes \"20,30,40\"\n"
                                  "fracture \"1\"\n"
                                  "maxcontacts \"16\"\n";
    // Switched off, the rule keys in the file are left alone and no rule is locked.
    write_file(path, "rememberrules \"0\"\n" + rule_keys);
    ASSERT_EQ(0, config_read(config, path.c_str()));
    load_settings();
    // Zeroing before fill_default_rules makes every field compared below well defined.
    MatchRules defaults;
    memset(&defaults, 0, sizeof defaults);
    fill_default_rules(0, &defaults);
    // Points at the live local rules; the same pointer is checked again after the second load.
    MatchRules* rules = get_local_rules();
    EXPECT_STREQ(defaults.mod, rules->mod);
    EXPECT_EQ(defaults.matchframes, rules->matchframes);
    EXPECT_EQ(defaults.turnframes_count, rules->turnframes_count);
    EXPECT_EQ(defaults.flags, rules->flags);
    EXPECT_EQ(defaults.maxcontacts, rules->maxcontacts);
    for (int id = 0; id < NUM_RULE_IDS; id++)
        EXPECT_EQ(0, rule_lock_remembered_get(id)) << id;
    // A fresh list, so the second file's keys are not merged with the first.
    config_free(config);
    config_init(config);

    // Mixed cases: gravity "1 2" has too few numbers and keeps the default, sumo "3" ends at 0,
    // and engageplayerpos takes six numbers split by commas and blanks.
    write_file(path, "rememberrules \"1\"\n"
                     "mod \"jump.vkm\"\n"
                     "matchframes \"1200\"\n"
                     "turnframes \"20,30,40\"\n"
                     "dismemberment \"1\"\n"
                     "fracture \"0\"\n"
                     "gravity \"1 2\"\n"
                     "sumo \"3\"\n"
                     "engageplayerpos \"0,2,0, 0,0,4\"\n"
                     "maxcontacts \"16\"\n"
                     "rpg \"7\"\n");
    ASSERT_EQ(0, config_read(config, path.c_str()));
    load_settings();
    EXPECT_NE(7, rules->rpg);  // remembered, never applied
    EXPECT_STREQ("jump.vkm", rules->mod);
    EXPECT_EQ(1200, rules->matchframes);
    ASSERT_EQ(3, rules->turnframes_count);
    EXPECT_EQ(20, rules->turnframes[0]);
    EXPECT_EQ(30, rules->turnframes[1]);
    EXPECT_EQ(40, rules->turnframes[2]);
    EXPECT_NE(0, rules->flags & RULE_FLAG_DISMEMBER);
    EXPECT_EQ(0, rules->flags & RULE_FLAG_FRACTURE);
    EXPECT_FLOAT_EQ(0.0f, rules->gravity[0]);
    EXPECT_FLOAT_EQ(-9.82f, rules->gravity[2]);
    EXPECT_EQ(0, rules->sumo);
    EXPECT_EQ(1, rules->engage_set);
    EXPECT_FLOAT_EQ(4.0f, rules->engage_pos[1][2]);
    EXPECT_EQ(16, rules->maxcontacts);
    // Loading with rememberrules on marks the rules it read as remembered locks, shown here for
    // ids 0 and 25.
    EXPECT_EQ(1, rule_lock_remembered_get(0));
    EXPECT_EQ(1, rule_lock_remembered_get(25));

    // Written back after the settings, before the sound switches.
    ASSERT_EQ(0, save_settings());
    std::vector<std::string> keys = keys_of(config);
    // Every key of this file is known, so after the save the list holds exactly one entry per
    // setting, rule setting and sound category.
    ASSERT_EQ((size_t)(NUM_SETTINGS + NUM_RULE_SETTINGS + NUM_SOUND_CATEGORIES), keys.size());
    char value[CONFIG_VALUE_SIZE];
    ASSERT_EQ(0, config_get(config, "turnframes", value, sizeof value));
    EXPECT_STREQ("20,30,40", value);
    // Weapon, the last sound category, ends the list: the rule keys sit between the settings and
    // the sound switches.
    EXPECT_EQ("weapon", keys.back());
}

TEST_F(ConfigTest, RuleTextsFromTheFile)
{
    struct Row {
        int id;
        const char* text;
        int count;
        int first;
        int last;
    };
    // Turn lengths stay within 1..500 frames; at most 32 are taken.
    const Row rows[] = {
        {2, "50", 1, 50, 50},
        {2, "0,600", 2, 1, 500},
        {2, "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33", 32, 1, 32},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        rule_from_setting_text(row.id, row.text);
        MatchRules* rules = get_local_rules();
        ASSERT_EQ(row.count, rules->turnframes_count);
        EXPECT_EQ(row.first, rules->turnframes[0]);
        EXPECT_EQ(row.last, rules->turnframes[row.count - 1]);
    }
    // Id 21 is gravity, three numbers split by blanks.
    rule_from_setting_text(21, "0 0 -5");
    EXPECT_FLOAT_EQ(-5.0f, get_local_rules()->gravity[2]);
    std::string long_mod(400, 'm');
    rule_from_setting_text(0, long_mod.c_str());
    // A 400-character mod name is cut to 255 characters.
    EXPECT_EQ(255u, strlen(get_local_rules()->mod));
}

// A remembered turn list that would push the last rules out of a replay's NEWGAME line is refused,
// the list in force kept; beside the built-in world the same list fits.
TEST_F(ConfigTest, TurnListsThatWouldCutTheReplayLineAreRefused)
{
    // Twenty turns of "250" joined by commas make a 79-character list.
    std::string turns;
    for (int i = 0; i < 20; i++)
        turns += (i ? "," : "") + std::string("250");
    const struct {
        std::string mod;
        bool refused;
    } rows[] = {{"classic", false}, {std::string(140, 'm') + ".vkm", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mod);
        MatchRules* rules = get_local_rules();
        // Each row starts from the default rules, and the mod is set before the turns so the
        // refusal sees the name in force.
        fill_default_rules(0, rules);
        rule_from_setting_text(0, row.mod.c_str());
        ::testing::internal::CaptureStderr();
        rule_from_setting_text(2, turns.c_str());
        const std::string err = ::testing::internal::GetCapturedStderr();
        // The message must start the captured output exactly when the list is refused.
        EXPECT_EQ(row.refused, err.find("Refused turnframes") == 0) << err;
        // A refused list keeps the one in force, which after fill_default_rules holds a single
        // turn.
        EXPECT_EQ(row.refused ? 1 : 20, rules->turnframes_count);
        EXPECT_EQ(0, rules_line_overflow(rules));
    }
}

TEST_F(ConfigTest, CommandLineModWinsOverTheRememberedOne)
{
    write_file(path, "rememberrules \"1\"\nmod \"jump.vkm\"\n");
    // Set before load_settings: the command-line mod must win although the file remembers another
    // one.
    snprintf(cmdline_mod_path, CMDLINE_PATH_SIZE, "%s", "mine.vkm");
    ASSERT_EQ(0, config_read(config, path.c_str()));
    load_settings();
    EXPECT_STREQ("mine.vkm", get_local_rules()->mod);
}

TEST_F(ConfigTest, StoreKeepsInsertionOrderAndRefusesUnreadableLines)
{
    EXPECT_EQ(0, config_set(config, "b", "1"));
    EXPECT_EQ(0, config_set(config, "a", "2"));
    // Setting an existing key changes its value in place, so "b" keeps its first position.
    EXPECT_EQ(0, config_set(config, "b", "3"));
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), keys_of(config));
    ::testing::internal::CaptureStderr();
    // Each pair is refused with result 2: a newline or carriage return in the value, an empty key,
    // a blank or tab in the key, or a key starting with '#'.
    const char* bad[][2] = {{"c", "x\ny"}, {"c", "x\r"}, {"", "x"}, {"c d", "x"}, {"c\td", "x"}, {"#c", "x"}};
    for (const auto& kv : bad) {
        SCOPED_TRACE(kv[0]);
        EXPECT_EQ(2, config_set(config, kv[0], kv[1]));
    }
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), keys_of(config));

    std::string long_value(200, 'v');
    // Both the 200-character key and value are cut to 127 characters, and the call still succeeds.
    EXPECT_EQ(0, config_set(config, std::string(200, 'k').c_str(), long_value.c_str()));
    ConfigEntry* e = config_find(config, std::string(127, 'k').c_str());
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(127u, strlen(e->value));

    struct Row {
        const char* key;
        int length;
        int result;
        const char* value;
    };
    config_set(config, "empty", "");
    // With length 1 only the terminator fits, giving "" and result 0. A missing key or an empty
    // value gives 1, and length 0 gives 1 with the buffer untouched.
    const Row rows[] = {
        {"b", 8, 0, "3"}, {"b", 1, 0, ""}, {"missing", 8, 1, ""}, {"empty", 8, 1, ""}, {"b", 0, 1, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.key << " " << row.length);
        char buffer[8] = "";
        EXPECT_EQ(row.result, config_get(config, row.key, buffer, row.length));
        EXPECT_STREQ(row.value, buffer);
    }
    config_set(config, "cut", "abcdef");
    char small[4];
    // A value longer than the buffer is cut to size minus one ("abc" here) and still counts as
    // found.
    EXPECT_EQ(0, config_get(config, "cut", small, sizeof small));
    EXPECT_STREQ("abc", small);
}

TEST_F(ConfigTest, OverlongLinesAndCommentsAnywhere)
{
    // A 1500-character line keeps its first word as the key and at most 127 characters of value;
    // comment lines before and between entries are skipped.
    write_file(path, "#first\nfoo " + std::string(1500, 'x') + " bar \"q\"\n#middle\nwidth \"800\"\n");
    ASSERT_EQ(0, config_read(config, path.c_str()));
    EXPECT_EQ((std::vector<std::string>{"foo", "width"}), keys_of(config));
    EXPECT_EQ(127u, strlen(config_find(config, "foo")->value));
}

TEST_F(ConfigTest, FailedWriteLeavesNoTemporaryFile)
{
    // The target is a directory: the new file cannot replace it.
    ASSERT_EQ(0, mkdir(path.c_str(), 0777));
    // The read fails, yet the later write still goes to this path and reports "Unable to write"
    // instead of "Unable to open".
    config_read(config, path.c_str());
    config_set(config, "k", "v");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(1, config_write(config));
    EXPECT_EQ("Unable to write default.cfg\n", ::testing::internal::GetCapturedStderr());
    EXPECT_NE(0, access((path + ".tmp").c_str(), F_OK));
    rmdir(path.c_str());

    ConfigList unread;
    // A list that was never read has no path, so writing it fails with the "Unable to open"
    // message.
    config_init(&unread);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(1, config_write(&unread));
    EXPECT_EQ("Unable to open default.cfg\n", ::testing::internal::GetCapturedStderr());

    // A path under a directory that does not exist; only the failed result is checked and the
    // message is discarded.
    std::string missing_dir = path + "-none/default.cfg";
    ::testing::internal::CaptureStderr();
    config_read(&unread, missing_dir.c_str());
    EXPECT_EQ(1, config_write(&unread));
    ::testing::internal::GetCapturedStderr();
    config_free(&unread);
}

// Only a regular file is read: a FIFO would block start-up until something wrote to it, a
// directory reads as nothing. Both are reported like a file that cannot be opened.
TEST_F(ConfigTest, OnlyRegularFilesAreRead)
{
    struct Row {
        const char* what;
        int (*make)(const char* path);
    } rows[] = {
        {"fifo", [](const char* p) { return mkfifo(p, 0600); }},
        {"directory", [](const char* p) { return mkdir(p, 0700); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(0, row.make(path.c_str()));
        ::testing::internal::CaptureStderr();
        // The read runs on its own thread so that a reader blocked on a FIFO cannot hang the test;
        // it is given 5 seconds.
        std::future<int> read = std::async(std::launch::async, [this] { return config_read(config, path.c_str()); });
        const bool ended = read.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        if (!ended) {
            // Let the blocked reader go: a writer that closes at once gives it an empty file.
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                close(fd);
        }
        // get waits for the thread in either case, so the path can be removed safely afterwards.
        const int result = read.get();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ended) << "config_read blocked";
        EXPECT_EQ(1, result);
        EXPECT_EQ("unable to open default.cfg\n", err);
        remove(path.c_str());
    }
}

TEST_F(ConfigTest, WriteReplacesAnExistingFileWhole)
{
    // The old file is far longer than the new text, so any leftover old bytes at the end would
    // show in the comparison.
    write_file(path, "old \"1\"\n" + std::string(3000, '#') + "\n");
    ASSERT_EQ(0, config_read(config, path.c_str()));
    config_set(config, "new", "2");
    ASSERT_EQ(0, config_write(config));
    EXPECT_EQ("#Automatically generated from Setup. Don't edit\nold \"1\"\nnew \"2\"\n", read_file(path));
}

}  // namespace

namespace {

// Keys are looked up through an index: a file of 40,000 keys reads in linear
// time, and every key is still found with its own value.
// A huge file of keys no setting reads keeps the first CONFIG_MAX_UNKNOWN of them, every key a
// setting reads wherever it stands, and says once how many it dropped.
TEST_F(ConfigTest, UnknownKeysStopAtTheirCapWithOneLine)
{
    // 40,000 unknown keys, far beyond the cap. A repeated key17 and the known keys placed after
    // them test what survives past the cap.
    const int unknown = 40000;
    std::string text = "volume \"100\"\n";
    for (int i = 0; i < unknown; i++)
        text += "key" + std::to_string(i) + " \"" + std::to_string(i * 7) + "\"\n";
    text += "key17 \"again\"\nwidth \"640\"\ngravity \"0 0 -2\"\nsplash \"0\"\n";
    write_file(path, text);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(0, config_read(config, path.c_str()));
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The message counts the dropped entries once, instead of printing one line per entry.
    const std::string dropped = std::to_string(unknown - CONFIG_MAX_UNKNOWN);
    EXPECT_EQ("Dropped " + dropped + " entries of " + path +
                  " whose key no setting reads: " + std::to_string(CONFIG_MAX_UNKNOWN) + " are kept\n",
              err);
    char value[CONFIG_VALUE_SIZE];
    struct Row {
        std::string key;
        const char* value;  // null: dropped
    };
    // key4095 (7 times 4095 is 28665) is kept and key4096 dropped, so the first CONFIG_MAX_UNKNOWN
    // unknown keys survive. key17's later line updates its value, and the known keys are kept
    // wherever they stand.
    const Row rows[] = {
        {"key0", "0"},         {"key16", "112"},  {"key17", "again"}, {"key4095", "28665"},  {"key4096", nullptr},
        {"key39999", nullptr}, {"volume", "100"}, {"width", "640"},   {"gravity", "0 0 -2"}, {"splash", "0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        if (!row.value) {
            EXPECT_EQ(1, config_get(config, row.key.c_str(), value, sizeof value));
            continue;
        }
        ASSERT_EQ(0, config_get(config, row.key.c_str(), value, sizeof value));
        EXPECT_STREQ(row.value, value);
    }
    // The kept unknown keys plus volume, width, gravity and splash.
    EXPECT_EQ((size_t)(CONFIG_MAX_UNKNOWN + 4), keys_of(config).size());

    // Read again, the file brings nothing new and keeps the same entries.
    ::testing::internal::CaptureStderr();
    // Re-reading the same file updates the existing entries and adds none.
    ASSERT_EQ(0, config_read(config, path.c_str()));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ((size_t)(CONFIG_MAX_UNKNOWN + 4), keys_of(config).size());
}

// Gravity must stay finite: an endless one read from the file keeps the one in force, and the
// file is written back with it.
TEST_F(ConfigTest, EndlessGravityKeepsThePreviousOne)
{
    // NaN and infinities, plus 1e39, which is out of float range.
    const char* texts[] = {"nan nan nan", "0 0 inf", "-inf 0 -9.82", "0 nan 0", "1e39 0 0"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        config_free(config);
        config_init(config);
        // Locks are cleared each time so every text is loaded as a first remembered gravity.
        rule_locks_remembered_clear();
        write_file(path, std::string("rememberrules \"1\"\ngravity \"") + text + "\"\n");
        ASSERT_EQ(0, config_read(config, path.c_str()));
        MatchRules* rules = get_local_rules();
        ::testing::internal::CaptureStderr();
        // Captured because the rejected gravity prints a message while loading.
        load_settings();
        EXPECT_FLOAT_EQ(0.0f, rules->gravity[0]);
        EXPECT_FLOAT_EQ(0.0f, rules->gravity[1]);
        EXPECT_FLOAT_EQ(-9.82f, rules->gravity[2]);
        // A finite value is set first, so the check below shows the rejection keeps the value in
        // force, not the default.
        rule_from_setting_text(21, "0 0 -3.5");
        rule_from_setting_text(21, text);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find("Ignored gravity")) << err;
        EXPECT_FLOAT_EQ(0.0f, rules->gravity[0]);
        EXPECT_FLOAT_EQ(0.0f, rules->gravity[1]);
        EXPECT_FLOAT_EQ(-3.5f, rules->gravity[2]);
        ASSERT_EQ(0, save_settings());
        char value[CONFIG_VALUE_SIZE];
        ASSERT_EQ(0, config_get(config, "gravity", value, sizeof value));
        // Gravity is written back with two decimals per component.
        EXPECT_STREQ("0.00 0.00 -3.50", value);
    }
}

// A binary file read as settings gives no junk keys to write back: lines
// whose key is not printable text are skipped with one message.
TEST_F(ConfigTest, LinesWithUnprintableKeysAreSkipped)
{
    std::string junk;
    // A fixed seed makes the 1 MiB of junk the same on every run.
    unsigned seed = 12345;
    for (int i = 0; i < 1 << 20; i++) {
        seed = seed * 1103515245u + 12345u;
        junk.push_back((char)(seed >> 16));
    }
    // After the junk come a key with bytes outside printable ASCII and one holding a control byte;
    // the width line that follows must still be read.
    write_file(path, "volume \"100\"\n" + junk + "\nk\xc3\xa9y \"1\"\nfps\x01 \"2\"\nwidth \"640\"\n");
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(0, config_read(config, path.c_str()));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("whose key is not printable text")) << err.substr(0, 200);
    // Every kept key byte must lie between 0x21 and 0x7e; bytes of 0x80 and above fail this check
    // whether char is signed or not.
    for (ConfigEntry* e = config_first(config); e; e = e->next) {
        for (const char* c = e->key; *c; c++)
            ASSERT_TRUE(*c > 0x20 && *c < 0x7f) << "junk key kept";
    }
    char value[CONFIG_VALUE_SIZE];
    ASSERT_EQ(0, config_get(config, "width", value, sizeof value));
    EXPECT_STREQ("640", value);
    // config_set refuses the same unprintable key with result 2.
    EXPECT_EQ(2, config_set(config, "k\xc3\xa9y", "1"));
}

}  // namespace

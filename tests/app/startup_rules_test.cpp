#include "app/game_flow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "base/chatlog.h"
#include "base/config.h"
#include "base/filelist.h"
#include "base/options.h"
#include "net/flow.h"
#include "net/replay_reader.h"
#include "script/console.h"
#include "simulation/fight_start.h"
#include "simulation/replay_writer.h"
#include "simulation/rules.h"
#include "tests/app/offline_game_fixture.h"
#include "tests/support/chat_lines.h"

// The rules in force around the start of the game, as a player meets them: a replay in replay/
// plays first (or none does), the remembered rules of default.cfg, the console's /set, /reset and
// /loadmod. No window: the frame callback and the console run as the game runs them.

namespace {

std::vector<std::string> chat_lines() { return chat_tab_lines(chatlog_get_current_tab()); }

// The chat's lines in name order: a folder lists its files in no order of its own.
std::vector<std::string> sorted_chat_lines()
{
    std::vector<std::string> lines = chat_lines();
    std::sort(lines.begin(), lines.end());
    return lines;
}

void write_file(const char* path, const char* text)
{
    FILE* f = fopen(path, "w");
    ASSERT_NE(nullptr, f) << path;
    fputs(text, f);
    fclose(f);
}

class StartupRulesTest : public ShellWorldTest {
protected:
    void SetUp() override
    {
        enter_world("startup_rules");
        mkdir("data", 0755);
        mkdir("data/mod", 0755);
        mkdir("replay", 0755);
        ASSERT_EQ(0, filelist_create(&replays));
        set_file_list(FILE_LIST_REPLAYS, replays);
        remember = option_value(OPT_REMEMBERRULES);
        music = option_value(OPT_MUSIC);
        option_get(OPT_MUSIC)->value = 0;
    }
    void TearDown() override
    {
        config_free(get_config());
        option_get(OPT_REMEMBERRULES)->value = remember;
        option_get(OPT_MUSIC)->value = music;
        rule_locks_remembered_clear();
        rule_locks_replay_clear();
        set_file_list(FILE_LIST_REPLAYS, nullptr);
        filelist_destroy(replays);
        ShellWorldTest::TearDown();
    }

    // A short fight of the built-in world at the default rules (500 frames, gravity -9.82), saved.
    static void record_replay(const char* path)
    {
        fill_default_rules(0, get_local_rules());
        new_local_game();
        end_turn(0);
        for (int i = 0; i < 5; i++)
            app_frame_callback(0);
        ASSERT_EQ(0, write_replay(path));
    }

    // Starts as the game does: no rules record holds anything, default.cfg holds `settings` (the
    // option "rememberrules" among them), the settings are read and the init callback opens the
    // first replay of replay/ or starts a fight.
    static void start_game(const char* settings)
    {
        memset(get_match_rules(), 0, sizeof(MatchRules));
        memset(get_local_rules(), 0, sizeof(MatchRules));
        rule_locks_remembered_clear();
        rule_locks_replay_clear();
        clear_loaded_mod_name();
        option_get(OPT_REMEMBERRULES)->value = 0;
        write_file("default.cfg", settings);
        ConfigList* config = get_config();
        config_free(config);
        config_init(config);
        ASSERT_EQ(0, config_read(config, "default.cfg"));
        load_settings();
        get_client_state()->replay_mode = 2;
        chatlog_init();
        ::testing::internal::CaptureStderr();
        app_init_callback();
        ::testing::internal::GetCapturedStderr();
    }

    static std::string run(const char* line)
    {
        chatlog_init();
        ::testing::internal::CaptureStderr();
        console_run(line, CONSOLE_LOCAL);
        ::testing::internal::GetCapturedStderr();
        std::string said;
        for (const std::string& l : chat_lines())
            said += (said.empty() ? "" : "|") + l;
        return said;
    }

    FileList* replays = nullptr;
    int remember = 0;
    int music = 0;
};

const char remembered_settings[] = "rememberrules \"1\"\nmatchframes \"800\"\ngravity \"0.00 0.00 -5.00\"\n";

// With the rules remembered, the gravity and dqflag of default.cfg (the default gravity where the
// file has none or an endless one) are the first fight's, stay after a new game, and are written
// back as they were read.
TEST_F(StartupRulesTest, RememberedGravityIsTheFirstFightsAndIsWrittenBack)
{
    struct Row {
        const char* what;
        const char* lines;  // the rule lines of default.cfg
        float gravity_z;
        int dqflag;
        const char* written;
    } rows[] = {
        {"set in the game", "gravity \"0.00 0.00 -5.00\"\ndqflag \"1\"\n", -5.0f, 1, "0.00 0.00 -5.00"},
        {"written by hand", "gravity \"0 0.5 -3\"\n", -3.0f, 0, "0.00 0.50 -3.00"},
        {"none", "", -9.82f, 0, "0.00 0.00 -9.82"},
        {"endless", "gravity \"0 0 nan\"\n", -9.82f, 0, "0.00 0.00 -9.82"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_game((std::string("rememberrules \"1\"\nmatchframes \"800\"\n") + row.lines).c_str());
        for (int pass = 0; pass < 2; pass++) {
            SCOPED_TRACE(pass ? "after a new game" : "the first fight");
            const MatchRules* rules = get_match_rules();
            EXPECT_EQ(800, rules->matchframes);
            EXPECT_FLOAT_EQ(row.gravity_z, rules->gravity[2]);
            EXPECT_EQ(row.dqflag, rules->dqflag);
            new_local_game();
        }
        ASSERT_EQ(0, save_settings());
        char value[CONFIG_VALUE_SIZE];
        ASSERT_EQ(0, config_get(get_config(), "gravity", value, sizeof value));
        EXPECT_STREQ(row.written, value);
    }
}

// A replay played at start runs with the gravity its line carried, whatever the player remembered;
// the live fight after it runs with the remembered one, which is what is written back.
TEST_F(StartupRulesTest, AReplayAtStartKeepsItsGravityAndTheLiveFightTheRemembered)
{
    record_replay("replay/watched.rpl");
    start_game("rememberrules \"1\"\ngravity \"0 0 -5\"\n");
    ASSERT_EQ(2, get_client_state()->replay_mode);
    EXPECT_FLOAT_EQ(-9.82f, get_match_rules()->gravity[2]);
    for (int i = 0; i < 2; i++) {
        new_local_game();
        EXPECT_FLOAT_EQ(-5.0f, get_match_rules()->gravity[2]) << "live fight " << i;
    }
    ASSERT_EQ(0, save_settings());
    char value[CONFIG_VALUE_SIZE];
    ASSERT_EQ(0, config_get(get_config(), "gravity", value, sizeof value));
    EXPECT_STREQ("0.00 0.00 -5.00", value);
}

// The rules a watched replay carried are that replay's: a mod loaded after it starts with the
// mod's own match and turn frames, the first time as the second.
TEST_F(StartupRulesTest, AModLoadedAfterAReplayTakesItsOwnRules)
{
    write_file("data/mod/mine.vkm", "gamerule\nmatchframes 1000\nturnframes 15\n");
    record_replay("replay/watched.rpl");
    start_game("");
    ASSERT_NE(0, get_client_state()->replay_mode);
    ASSERT_EQ(500, get_match_rules()->matchframes);
    ASSERT_EQ(10, get_match_rules()->turnframes[0]);
    for (int load = 0; load < 2; load++) {
        SCOPED_TRACE(load ? "loaded again" : "loaded after the replay");
        run("loadmod mine.vkm");
        EXPECT_EQ(0, get_client_state()->replay_mode);
        EXPECT_STREQ("mine.vkm", get_match_rules()->mod);
        EXPECT_EQ(1000, get_match_rules()->matchframes);
        EXPECT_EQ(15, get_match_rules()->turnframes[0]);
    }
}

// What the player sets while the replay in replay/ plays at start is answered and is the next
// fight's, with the rules remembered or not; the replay plays, and plays again, at its own.
TEST_F(StartupRulesTest, RulesSetDuringTheStartupReplayAreTheNextFights)
{
    record_replay("replay/watched.rpl");
    struct Row {
        const char* what;
        const char* settings;
    } rows[] = {{"rules not remembered", ""}, {"rules remembered", remembered_settings}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_game(row.settings);
        ASSERT_EQ(2, get_client_state()->replay_mode);
        ASSERT_EQ(500, get_match_rules()->matchframes);

        EXPECT_EQ("300", run("set matchframes 300"));
        EXPECT_EQ("0.00 0.00 -7.00", run("set gravity 0 0 -7"));
        EXPECT_EQ("1", run("set dqflag 1"));
        for (int pass = 0; pass < 2; pass++) {
            SCOPED_TRACE(pass ? "the replay played again" : "the replay playing");
            EXPECT_NE(0, get_client_state()->replay_mode);
            EXPECT_EQ(500, get_match_rules()->matchframes);
            EXPECT_FLOAT_EQ(-9.82f, get_match_rules()->gravity[2]);
            EXPECT_EQ(0, get_match_rules()->dqflag);
            ::testing::internal::CaptureStderr();
            next_replay();
            ::testing::internal::GetCapturedStderr();
        }

        run("reset");
        EXPECT_EQ(0, get_client_state()->replay_mode);
        EXPECT_EQ(300, get_match_rules()->matchframes);
        EXPECT_FLOAT_EQ(-7.0f, get_match_rules()->gravity[2]);
        EXPECT_EQ(1, get_match_rules()->dqflag);
    }
}

// The remembered rules are those of the fight the game starts itself, remembered mod and all,
// whether a replay played first or not; a mod the player loads plays by its own rules either way.
TEST_F(StartupRulesTest, TheGamesOwnFightKeepsTheRememberedRulesAndALoadedModItsOwn)
{
    record_replay("replay/watched.rpl");
    rename("replay/watched.rpl", "watched.rpl");
    write_file("data/mod/mine.vkm", "gamerule\nmatchframes 1000\nturnframes 15\ngravity 0 0 -9.82\n");
    const std::string settings = std::string(remembered_settings) + "mod \"mine.vkm\"\n";
    for (bool replay : {false, true}) {
        SCOPED_TRACE(replay ? "a replay at start" : "no replay at start");
        if (replay)
            rename("watched.rpl", "replay/watched.rpl");
        for (bool load : {false, true}) {
            SCOPED_TRACE(load ? "the player loads the mod" : "the game's own fight");
            start_game(settings.c_str());
            if (replay) {
                ASSERT_EQ(2, get_client_state()->replay_mode);
                if (!load)
                    new_local_game();  // space, as the replay plays
            }
            if (load)
                run("loadmod mine.vkm");
            EXPECT_EQ(0, get_client_state()->replay_mode);
            EXPECT_STREQ("mine.vkm", get_match_rules()->mod);
            EXPECT_EQ(load ? 1000 : 800, get_match_rules()->matchframes);
            EXPECT_EQ(load ? 15 : 10, get_match_rules()->turnframes[0]);
            EXPECT_FLOAT_EQ(load ? -9.82f : -5.0f, get_match_rules()->gravity[2]);
        }
    }
}

// A mod that cannot be read leaves the built-in world, and every rule record says so: the console's
// /set, and the replay saved of the fight, which would otherwise play in the mod once it is back.
TEST_F(StartupRulesTest, AModThatIsGoneIsNamedNowhere)
{
    struct Row {
        const char* what;
        const char* settings;
        int matchframes;
    } rows[] = {{"a remembered mod", "rememberrules \"1\"\nmatchframes \"800\"\nmod \"gone.vkm\"\n", 800},
                {"a mod of the local rules", "", 500}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start_game(row.settings);
        if (!option_value(OPT_REMEMBERRULES)) {
            n_strncpyz(get_local_rules()->mod, "gone.vkm", RULE_TEXT_SIZE);
            ::testing::internal::CaptureStderr();
            new_local_game();
            ::testing::internal::GetCapturedStderr();
        }
        EXPECT_EQ(1, get_mod_load_failed());
        EXPECT_EQ(row.matchframes, get_match_rules()->matchframes);
        EXPECT_STREQ("classic", get_match_rules()->mod);
        EXPECT_STREQ("classic", get_local_rules()->mod);
        EXPECT_EQ("classic", run("set mod"));
        ASSERT_EQ(0, write_replay("saved.rpl"));
        FILE* f = fopen("saved.rpl", "r");
        ASSERT_NE(nullptr, f);
        char line[512];
        std::string newgame;
        while (newgame.empty() && fgets(line, sizeof line, f))
            if (strncmp(line, "NEWGAME ", 8) == 0)
                newgame = line;
        fclose(f);
        EXPECT_NE(std::string::npos, newgame.find(" classic ")) << newgame;
    }
}

// A replay file with no fight in it is answered like one that cannot be opened: at start the next
// replay plays, or the game's own fight starts; opened later, the fight goes on as it was. A file
// holds a fight only where the reader would read a whole NEWGAME line: not in a copy cut inside
// that line, nor where the word stands elsewhere. The replays shown in turn name each such file
// once, until the list is read again.
TEST_F(StartupRulesTest, AReplayWithoutAFightIsNotPlayed)
{
    record_replay("whole.rpl");
    std::string whole;
    {
        FILE* f = fopen("whole.rpl", "rb");
        ASSERT_NE(nullptr, f);
        char buf[4096];
        for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
            whole.append(buf, n);
        fclose(f);
    }
    const size_t newgame = whole.find("\nNEWGAME 0;500 10 15 0 ");
    ASSERT_NE(std::string::npos, newgame);
    const std::string cut = whole.substr(0, newgame + 1 + strlen("NEWGAME 0;500 10 15 0"));
    const char* const names[] = {"a_empty.rpl", "b_header.rpl", "c_cut.rpl", "d_named.rpl"};
    write_file("replay/a_empty.rpl", "");
    write_file("replay/b_header.rpl", "#!/usr/bin/vorlanik\nVERSION 12\nAUTHOR 0; nobody\n");
    write_file("replay/c_cut.rpl", cut.c_str());
    write_file("replay/d_named.rpl", "VERSION 12\nFIGHTNAME 0; NEWGAME\nAUTHOR 0; NEWGAME 0;500 10 15 0\n");
    std::vector<std::string> unopened;
    for (const char* name : names)
        unopened.push_back("Unable to open replay/" + std::string(name));

    start_game("");
    EXPECT_EQ(0, get_client_state()->replay_mode);
    EXPECT_EQ(500, get_match_rules()->matchframes);
    EXPECT_STREQ("classic", get_match_rules()->mod);
    EXPECT_EQ(unopened, sorted_chat_lines());

    // Named on the command line, each is told of and the game's own fight starts.
    for (size_t k = 0; k < unopened.size(); k++) {
        SCOPED_TRACE(names[k]);
        cmdline_replay_count = 1;
        snprintf(cmdline_replay_path, CMDLINE_PATH_SIZE, "replay/%s", names[k]);
        memset(get_match_rules(), 0, sizeof(MatchRules));
        start_game("");
        EXPECT_EQ(std::vector<std::string>{unopened[k]}, chat_lines());
        EXPECT_EQ(0, get_client_state()->replay_mode);
        EXPECT_EQ(500, get_match_rules()->matchframes);
    }
    cmdline_replay_count = 0;
    cmdline_replay_path[0] = '\0';

    std::filesystem::copy_file("whole.rpl", "replay/e_fight.rpl");
    start_game("");
    EXPECT_EQ(2, get_client_state()->replay_mode);
    EXPECT_EQ(4, get_replay_list_index());
    EXPECT_EQ(500, get_match_rules()->matchframes);
    EXPECT_EQ(unopened, sorted_chat_lines());
    // Shown in turn, in either direction, the fight plays again: the others are passed over, and
    // were told of at start already.
    for (void (*step)() : {next_replay, previous_replay, next_replay}) {
        chatlog_init();
        get_game_state()->match_frame = 7;
        ::testing::internal::CaptureStderr();
        step();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(4, get_replay_list_index());
        EXPECT_EQ(2, get_client_state()->replay_mode);
        EXPECT_EQ(0, get_game_state()->match_frame);
        EXPECT_EQ(std::vector<std::string>{}, chat_lines());
    }
    // The list read again (as the Replays window does) names them again, once.
    refresh_replay_list();
    for (int round = 0; round < 2; round++) {
        chatlog_init();
        ::testing::internal::CaptureStderr();
        next_replay();
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(4, get_replay_list_index());
        EXPECT_EQ(round == 0 ? unopened : std::vector<std::string>{}, sorted_chat_lines()) << "round " << round;
    }

    // A live fight some frames on keeps its frames and rules.
    new_local_game();
    end_turn(0);
    for (int i = 0; i < 5; i++)
        app_frame_callback(0);
    const int recorded = get_game_state()->num_recorded;
    const int frame = get_game_state()->match_frame;
    for (size_t k = 0; k < unopened.size(); k++) {
        SCOPED_TRACE(names[k]);
        EXPECT_EQ(unopened[k], run(("loadreplay " + std::string(names[k])).c_str()));
        EXPECT_EQ(0, get_client_state()->replay_mode);
        EXPECT_EQ(recorded, get_game_state()->num_recorded);
        EXPECT_EQ(frame, get_game_state()->match_frame);
        EXPECT_EQ(500, get_match_rules()->matchframes);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(1, read_fight_replay("replay/c_cut.rpl"));
    EXPECT_EQ("Unable to open replay/c_cut.rpl: no fight in it\n", ::testing::internal::GetCapturedStderr());
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(0, read_fight_replay("replay/e_fight.rpl"));
    ::testing::internal::GetCapturedStderr();
}

}  // namespace

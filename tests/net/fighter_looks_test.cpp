#include "net/fighter_looks.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/joint_actions.h"
#include "app/startup.h"
#include "base/sound.h"
#include "bench/fight_driver.h"
#include "custom/custom_lines.h"
#include "custom/custom_store.h"
#include "custom/customs.h"
#include "custom/equipment.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "simulation/grips.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "tests/app/offline_game_fixture.h"
#include "tests/support/audio_test.h"

// The fighters' looks without a window: what is read, saved, renamed and
// heard. The renderer's texture steps load nothing here (no renderer); the
// drawing side is in fighter_looks_gl_test.cpp.

namespace {

void write_file(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool has_line(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

class ApplyCustoms : public ShellWorldTest {
protected:
    void SetUp() override
    {
        enter_world("fighter_looks");
        new_local_game();
        set_login_user("");
    }
    void TearDown() override
    {
        clear_all_customs();
        set_login_user("");
        ShellWorldTest::TearDown();
    }
};

// A server match: what was received is saved and read back; a fighter that received nothing keeps
// its file untouched and shows the look cached there.
TEST_F(ApplyCustoms, ServerMatchSavesOnlyWhatWasReceived)
{
    player_rename(0, "[ab]Alice");
    player_rename(1, "Bob");
    write_file("custom/bob/item.dat", "BELT 0;700\nBODCOL 0;3 9\n");
    ASSERT_EQ(0, parse_custom("BELT 0;1500", get_custom_store(0)));
    ASSERT_EQ(0, parse_custom("ITEM 0;0 0 0 0 0 12 0 33", get_custom_store(0)));

    commit_received_customs(1);

    const std::string alice = read_file("custom/alice/item.dat");
    EXPECT_TRUE(has_line(alice, "BELT 0;1500")) << alice;
    EXPECT_EQ(1500, player_get(0)->customs.belt);
    EXPECT_EQ(1, player_get(0)->customs.received);
    EXPECT_EQ("BELT 0;700\nBODCOL 0;3 9\n", read_file("custom/bob/item.dat"));
    EXPECT_EQ(700, player_get(1)->customs.belt);
    EXPECT_EQ(9, player_get(1)->customs.body_color[3]);
    // The ghost copies (records 2 and 3) take their fighter's colours; the store is emptied.
    EXPECT_EQ(12, player_get(2)->customs.ghost_color);
    EXPECT_EQ(33, player_get(2)->customs.timex_color);
    EXPECT_EQ(0, get_custom_store(0)->received);
    EXPECT_EQ(0, get_custom_store(0)->belt);
}

// Names from a server that cannot name a folder reach no file; what they received is shown as it
// came rather than lost, and a fighter without anything received gets an empty look.
TEST_F(ApplyCustoms, UnsafeNamesReadAndWriteNothing)
{
    const char* names[] = {"..", "../evil", ".hidden", "a/b"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        player_rename(0, name);
        player_rename(1, name);
        player_get(1)->customs.belt = 5;
        ASSERT_EQ(0, parse_custom("BELT 0;1500", get_custom_store(0)));
        testing::internal::CaptureStderr();
        commit_received_customs(1);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(std::string::npos, err.find("save_player_customs: no folder for the name")) << err;
        EXPECT_EQ(1500, player_get(0)->customs.belt);
        EXPECT_EQ(0, player_get(1)->customs.belt);
        EXPECT_FALSE(std::filesystem::exists("custom"));
        EXPECT_FALSE(std::filesystem::exists("../evil"));
        EXPECT_FALSE(std::filesystem::exists("item.dat"));
    }
}

// Offline, a female fighter 0 names both fighters with the female defaults; otherwise names stay.
TEST_F(ApplyCustoms, OfflineFemaleLookGivesFemaleNames)
{
    player_get(0)->customs.gender = 1;
    commit_received_customs(0);
    EXPECT_STREQ("varoro", player_get(0)->name);
    EXPECT_STREQ("ukeko", player_get(1)->name);

    player_rename(0, "zuli");
    player_rename(1, "vav");
    player_get(0)->customs.gender = 2;  // counts as 0
    commit_received_customs(0);
    EXPECT_STREQ("zuli", player_get(0)->name);
    EXPECT_STREQ("vav", player_get(1)->name);
}

// Loading a player by name renames the fighter, gives it its default colours and its look; a
// reload outside a server match reads the files again.
TEST_F(ApplyCustoms, LoadPlayerRenamesAndReadsItsFile)
{
    write_file("custom/carol/item.dat", "BODCOL 0;0 2 20 4\nGENDER 0;1\n");
    player_get(1)->color_id = player_get(1)->color_id2 = 77;
    EXPECT_EQ(0, load_player_customs(1, "Carol"));
    EXPECT_STREQ("Carol", player_get(1)->name);
    EXPECT_STREQ("carol", player_get(1)->name_lower);
    EXPECT_EQ(5, player_get(1)->color_id);
    EXPECT_EQ(5, player_get(1)->color_id2);
    EXPECT_EQ(2, player_get(1)->customs.body_color[0]);
    EXPECT_EQ(4, player_get(1)->customs.body_color[20]);
    EXPECT_EQ(1, player_get(1)->customs.gender);

    write_file("custom/carol/item.dat", "BODCOL 0;0 9\n");
    reload_customs(0);
    EXPECT_STREQ("Carol", player_get(1)->name);
    EXPECT_EQ(9, player_get(1)->customs.body_color[0]);
    EXPECT_EQ(0, player_get(1)->customs.gender);

    EXPECT_EQ(1, load_player_customs(2, "Carol"));
    EXPECT_EQ(1, load_player_customs(0, nullptr));
}

// Downloads that change looks re-read every fighter's file at once, as after a login.
TEST_F(ApplyCustoms, FinishedDownloadsReloadTheLooks)
{
    write_file("custom/zuli/item.dat", "BELT 0;321\n");
    on_downloads_finished(0, 1, 0);
    EXPECT_EQ(0, player_get(0)->customs.belt);
    on_downloads_finished(1, 0, 0);
    EXPECT_EQ(321, player_get(0)->customs.belt);
    EXPECT_STREQ("zuli", player_get(0)->name);
}

// The equipment goes to the logged-in user's folder and back; a login that cannot name a folder
// keeps it in memory only.
TEST_F(ApplyCustoms, EquipmentFollowsTheLogin)
{
    EXPECT_EQ(1, save_player_equipment());  // not logged in
    set_login_user("[clan]Tester");
    Equipment* eq = get_equipment();
    eq->values[0] = 4;
    eq->values[1] = 5;
    eq->values[2] = 6;
    ASSERT_EQ(0, save_player_equipment());
    EXPECT_EQ("GHOST 0;4 5 6\n", read_file("custom/tester/equipment.dat"));
    memset(eq, 0, sizeof *eq);
    EXPECT_EQ(0, load_player_equipment());
    EXPECT_EQ(5, eq->values[1]);

    set_login_user("..");
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, save_player_equipment());
    EXPECT_EQ(1, load_player_equipment());
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("not a plain name"));
    EXPECT_EQ(5, eq->values[1]);
}

// An offline fight as the game plays it, under SDL's dummy audio driver: the looks applied at the
// fight start give both fighters their voices from data/sounds, the user's own set serves the
// joint keys, and the fight's grips, hits, joint changes and end are heard.
class ApplyCustomsSound : public ShellWorldTest {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(0, vk_test_support::audio_test_open()); }
    static void TearDownTestSuite()
    {
        Mix_HaltChannel(-1);
        free_sound_sets();
        vk_test_support::audio_test_close();
    }
    void SetUp() override
    {
        enter_world("fighter_looks_sound");
        std::filesystem::create_directories("data");
        std::filesystem::create_directory_symlink(VK_SOUND_DIR, "data/sounds");
        for (int i = 0; i < NUM_SOUND_CATEGORIES; i++)
            sound_category_table[i].enabled = 1;
        sound_enable();
        set_sound_volume(SOUND_MAX_VOLUME);
        free_sound_sets();
        clear_sound_start_counts();
    }
    void TearDown() override
    {
        Mix_HaltChannel(-1);
        free_sound_sets();
        sound_disable();
        option_get(OPT_SOUND)->value = 1;
        ShellWorldTest::TearDown();
    }
    static int loaded(int set)
    {
        int n = 0;
        for (int e = 0; e < NUM_SOUND_EFFECTS; e++)
            n += sound_sample(set, e) != nullptr;
        return n;
    }
    static int started(int set, int first, int last)
    {
        int n = 0;
        for (int e = first; e <= last; e++)
            n += sound_start_count(set, e);
        return n;
    }
};

// The standard fight's moves, made as a player makes them: each joint change with its feedback.
void make_moves(const FightScript& script, int turn)
{
    ClientState* cs = get_client_state();
    for (int i = 0; i < script.count; i++) {
        const FightMove& m = script.moves[i];
        if (m.turn != turn)
            continue;
        if (m.kind == FIGHT_MOVE_JOINT) {
            cs->selected_player = m.player;
            cs->selected_joint = m.a;
            if (set_selected_joint_state(m.b) == 0)
                joint_action_feedback();
        } else if (m.kind == FIGHT_MOVE_ALL) {
            joint_state_set_all(m.player, m.a);
        } else {
            if (m.a != GRIP_NONE)
                player_set_grip(m.player, BODY_L_HAND, m.a);
            if (m.b != GRIP_NONE)
                player_set_grip(m.player, BODY_R_HAND, m.b);
        }
    }
}

TEST_F(ApplyCustomsSound, OfflineFightIsHeard)
{
    static FightScript script;
    ASSERT_EQ(0, fight_script_load(VK_TEST_DATA_DIR "/../support/standard_fight.moves", &script));
    new_local_game();
    load_own_sounds();
    for (int set = 0; set < NUM_SOUND_SETS; set++)
        EXPECT_EQ(NUM_SOUND_EFFECTS, loaded(set)) << "set " << set;

    const GameState* gs = get_game_state();
    int turn = 0;
    for (int i = 0; i < 20000 && !gs->match_over; i++) {
        if (gs->turn_frame == 0 && !gs->match_over) {
            make_moves(script, turn++);
            end_turn(0);
        }
        app_frame_callback(0);
    }
    ASSERT_TRUE(gs->match_over);
    EXPECT_GT(started(0, SOUND_GRIP, SOUND_GRIP) + started(1, SOUND_GRIP, SOUND_GRIP), 0);
    EXPECT_GT(started(0, 8, 15) + started(1, 8, 15), 0);  // body and head hits
    EXPECT_GT(started(SOUND_SET_OWN, SOUND_JOINT_CHANGE, SOUND_JOINT_CHANGE), 0);
    EXPECT_GT(started(0, SOUND_WIN, SOUND_DRAW) + started(1, SOUND_WIN, SOUND_DRAW), 0);
}

TEST_F(ApplyCustomsSound, SoundOptionOffLoadsNothing)
{
    option_get(OPT_SOUND)->value = 0;
    new_local_game();
    load_own_sounds();
    for (int set = 0; set < NUM_SOUND_SETS; set++)
        EXPECT_EQ(0, loaded(set)) << "set " << set;
}

}  // namespace

// Scripts running the game on a headless fight: freeze and step, frames run,
// the rules and the world reset, replays steered and the lessons started.

#include <cstring>
#include <filesystem>
#include <string>

#include "base/camera.h"
#include "base/frame_time.h"
#include "net/flow.h"
#include "net/game_state.h"
#include "net/net_hooks.h"
#include "net/playback.h"
#include "script/script_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/frame_step.h"
#include "simulation/motors.h"
#include "simulation/rules.h"
#include "simulation/world.h"
#include "tests/script/lua_fight_fixture.h"

namespace {

// What the scripts asked of the application.
struct HookCalls {
    // Counts calls to the new_local_game hook installed in SetUp.
    int new_games;
    // Last id passed to set_screen; -1 means no screen was set since the last reset.
    int screen;
    int screens;
    // Counts restart_replay_flag calls with flag 0 only; calls with any other flag are ignored.
    int rewinds;
};
// The hook lambdas capture nothing, so they reach these counts through this namespace-scope
// object.
HookCalls calls;

class LuaFlow : public LuaFightTest {
protected:
    // Copies of the hook tables taken in SetUp and written back in TearDown, so the counting hooks
    // never outlive the test.
    ScriptHooks saved{};
    NetHooks saved_net{};

    void SetUp() override
    {
        LuaFightTest::SetUp();
        // Taken before any hook is replaced below, so the copy holds the application's own hooks.
        saved = *script_hooks();
        // screen starts at -1 so a test can tell "no screen asked for" apart from screen 0.
        calls = HookCalls{0, -1, 0, 0};
        saved_net = *net_hooks();
        net_hooks()->restart_replay_flag = [](int flag) {
            if (flag == 0)
                calls.rewinds++;
        };
        script_hooks()->new_local_game = [] { calls.new_games++; };
        script_hooks()->set_screen = [](int id) {
            calls.screen = id;
            calls.screens++;
        };
    }

    void TearDown() override
    {
        *script_hooks() = saved;
        *net_hooks() = saved_net;
        // Tests switch to server games, replay mode and odd replay speeds; these lines put the
        // client back offline, live and at speed 1.0 for the next test.
        get_client_state()->game_type = GAME_OFFLINE;
        get_client_state()->replay_mode = 0;
        set_playback_speed(1.0);
        LuaFightTest::TearDown();
    }

    // Steps the running fight as the frame loop does until the turn freezes; the frames it took
    // (at most 200).
    static int frames_to_freeze()
    {
        // The freeze check runs before each step, so a fight already frozen gives 0; a fight still
        // live after 200 steps gives 200.
        int n = 0;
        for (; n < 200; n++) {
            // update_turn comes before the live check, in the frame loop's order, so the turn can
            // end on this frame.
            update_turn();
            if (!fight_is_live())
                break;
            step_frame(0);
        }
        return n;
    }
};

TEST_F(LuaFlow, FreezeUnfreezeAndTheFrozenState)
{
    start_running_fight(nullptr, 0);
    EXPECT_EQ("0", eval("is_game_frozen()"));
    EXPECT_EQ("", run("freeze_game()"));
    EXPECT_EQ(1, get_game_state()->game_paused);
    EXPECT_EQ("1", eval("is_game_frozen()"));
    EXPECT_EQ("", run("unfreeze_game()"));
    EXPECT_EQ(0, get_game_state()->game_paused);
    EXPECT_EQ("0", eval("is_game_frozen()"));
    // A watched replay is never live.
    get_client_state()->replay_mode = 1;
    EXPECT_EQ("1", eval("is_game_frozen()"));
}

TEST_F(LuaFlow, RunFramesStepGameAndStepToEnd)
{
    start_running_fight(nullptr, 0);
    // Runs to the first freeze so the run_frames checks start from a frozen fight at a known
    // match_frame.
    frames_to_freeze();
    const int frame = get_game_state()->match_frame;

    // Zero frames leaves the fight frozen and the frame counter unchanged.
    EXPECT_EQ("", run("run_frames(0)"));
    EXPECT_EQ(0, fight_is_live());
    EXPECT_EQ(frame, get_game_state()->match_frame);

    // Seven frames makes the fight live again; stepping it freezes after exactly 7 frames, and
    // match_frame grows by 7.
    EXPECT_EQ("", run("run_frames(7)"));
    EXPECT_EQ(1, fight_is_live());
    EXPECT_EQ(7, frames_to_freeze());
    EXPECT_EQ(frame + 7, get_game_state()->match_frame);
    EXPECT_EQ("frames out of range", err_of("run_frames(-1)"));

    // step_game ends the turn as the space key does: the next turn runs its turnframes.
    EXPECT_EQ("", run("step_game()"));
    EXPECT_EQ(1, fight_is_live());
    const int before = get_game_state()->match_frame;
    // More than one frame proves the whole turn ran, not a single step.
    EXPECT_GT(frames_to_freeze(), 1);
    EXPECT_GT(get_game_state()->match_frame, before + 1);

    // step_to_end is the pause key: the running fight stops.
    EXPECT_EQ("", run("step_game()"));
    ASSERT_EQ(1, fight_is_live());
    EXPECT_EQ("", run("step_to_end()"));
    EXPECT_EQ(0, fight_is_live());
}

TEST_F(LuaFlow, GameOverTimeLimitReplaySpeedAndRewind)
{
    start_running_fight(nullptr, 0);
    // Numbers are truncated toward zero (7.9 to 7, -2.5 to -2), a numeric string converts, and a
    // non-numeric string or a table sets 0.
    const struct {
        const char* arg;
        int expected;
    } rows[] = {{"7.9", 7}, {"-2.5", -2}, {"'12'", 12}, {"'x'", 0}, {"{}", 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.arg);
        EXPECT_EQ("", run(std::string("set_gameover_timelimit(") + r.arg + ")"));
        EXPECT_EQ(r.expected, get_game_state()->gameover_timelimit);
    }

    // A negative speed is stored as given and read back unchanged by both the C side and
    // get_replay_speed.
    EXPECT_EQ("", run("set_replay_speed(-0.5)"));
    EXPECT_EQ(-0.5, get_playback_speed());
    EXPECT_EQ(-0.5, number("get_replay_speed()"));

    // In a server match a rewind does nothing.
    get_client_state()->game_type = GAME_SERVER;
    EXPECT_EQ("", run("rewind_replay()"));
    EXPECT_EQ(0, calls.rewinds);
    get_client_state()->game_type = GAME_OFFLINE;
    EXPECT_EQ("", run("rewind_replay()"));
    EXPECT_EQ(1, calls.rewinds);
}

TEST_F(LuaFlow, EndTutorialRewindsAndLocksTheRestart)
{
    start_running_fight(nullptr, 0);
    EXPECT_EQ("", run("end_tutorial()"));
    EXPECT_EQ(1, calls.rewinds);
    // The restart lock is set 3000 ms past the current frame time, and the replay is rewound once.
    EXPECT_EQ(get_frame_time_ms() + 3000, get_restart_lock_time());
}

TEST_F(LuaFlow, NewGamesRulesAndTheBuiltInWorld)
{
    start_running_fight(nullptr, 0);
    EXPECT_EQ("", run("start_new_game()"));
    EXPECT_EQ(1, calls.new_games);

    // 77 is set first so a reset to the defaults can be seen.
    get_local_rules()->matchframes = 77;
    EXPECT_EQ("", run("set_default_rules()"));
    MatchRules defaults;
    // Zeroed before filling so the comparison does not depend on fields fill_default_rules leaves
    // alone.
    memset(&defaults, 0, sizeof defaults);
    fill_default_rules(0, &defaults);
    EXPECT_EQ(defaults.matchframes, get_local_rules()->matchframes);

    // While a replay is watched the world stays as it is.
    player_get(0)->appearance.colors[0][0] = 0.25f;
    get_client_state()->replay_mode = 1;
    EXPECT_EQ("", run("init_mod_world()"));
    EXPECT_EQ(0.25f, player_get(0)->appearance.colors[0][0]);
    get_client_state()->replay_mode = 0;
    EXPECT_EQ("", run("init_mod_world()"));
    // After the reset both players wear the world's appearance and player 0 has bodies again.
    EXPECT_EQ(0, memcmp(&get_world_def()->appearance, &player_get(0)->appearance, sizeof(Appearance)));
    EXPECT_EQ(0, memcmp(&get_world_def()->appearance, &player_get(1)->appearance, sizeof(Appearance)));
    EXPECT_NE(nullptr, player_get(0)->bodies[0]);
}

TEST_F(LuaFlow, ExportModWritesTheWorldOrSaysWhy)
{
    start_running_fight(nullptr, 0);
    // A plain name is written in the working directory and reported in chat; a path climbing out
    // with .. writes nothing and chat says it was refused.
    EXPECT_EQ("", run("export_mod('mine.vkm')"));
    EXPECT_TRUE(std::filesystem::exists("mine.vkm"));
    EXPECT_EQ(1, chat_count("World information exported to mine.vkm"));
    EXPECT_EQ("", run("export_mod('../out.vkm')"));
    EXPECT_FALSE(std::filesystem::exists("../out.vkm"));
    EXPECT_EQ(1, chat_count("unable to export to ../out.vkm"));
}

TEST_F(LuaFlow, RunTutorialOpensTheLessonScreens)
{
    const struct {
        const char* arg;
        int screen;
    } rows[] = {{"1", 23}, {"2", 24}, {"3.7", 25}, {"4", 26}, {"5", -1}, {"0", -1}, {"'x'", -1}, {"-1", -1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.arg);
        calls.screen = -1;
        // Camera mode 3 before each call shows whether a lesson switched it to 0.
        set_camera_mode(3);
        EXPECT_EQ("", run(std::string("run_tutorial(") + r.arg + ")"));
        EXPECT_EQ(r.screen, calls.screen);
        EXPECT_EQ(r.screen < 0 ? 3 : 0, get_camera_mode());
    }
}

// The first Fight School lesson on a headless fight, its keys pressed as the
// window would hand them to the script.
TEST_F(LuaFlow, LessonOneFinishesWithItsKeysAndEscapeEndsIt)
{
    // The lesson scripts are copied from the source tree into the working directory's
    // data/script/tutorial, where the load_script call below finds them as tutorial/tutorial6.lua.
    const std::string source = VK_TEST_DATA_DIR "/../../data/script/tutorial";
    std::filesystem::create_directories("data/script/tutorial");
    for (const char* name : {"lesson.lua", "tutorial6.lua"})
        std::filesystem::copy_file(source + "/" + name, std::string("data/script/tutorial/") + name);
    start_running_fight(nullptr, 0);
    ASSERT_EQ(0, host->load_script("tutorial/tutorial6.lua"));
    frames_to_freeze();
    // The lesson reaches step 1 once the fight first freezes.
    EXPECT_EQ("1", eval("lesson.step()"));

    const int key_n = 'n', key_1 = '1', key_escape = 27;
    // hook_key returns 1 when the lesson takes the key; both the press and the release of n are
    // taken, and the lesson moves to step 2.
    EXPECT_EQ(1, host->hook_key(key_n, 1));
    EXPECT_EQ(1, host->hook_key(key_n, 0));
    EXPECT_EQ("2", eval("lesson.step()"));
    EXPECT_EQ(0, host->hook_key(key_n, 1));  // not a key of this step: the game has it
    // Key 1 sets every joint of player 0 to MOTOR_FWD and moves the lesson to step 3.
    EXPECT_EQ(1, host->hook_key(key_1, 1));
    for (int j = 0; j < NUM_JOINTS; j++)
        EXPECT_EQ(MOTOR_FWD, joint_request_get(0, j)) << j;
    EXPECT_EQ("3", eval("lesson.step()"));

    // The space bar's turn.
    end_turn(0);
    // The turn ends, frames run and the fight freezes again, which brings step 4.
    EXPECT_GT(frames_to_freeze(), 0);
    EXPECT_EQ("4", eval("lesson.step()"));

    // Escape ends the lesson, lets the game open its menu and leaves no lesson hook behind.
    EXPECT_EQ(0, host->hook_key(key_escape, 1));
    // Escape returns 0 so the game still handles it; the lesson rewinds once, and key 1 is then no
    // longer taken.
    EXPECT_EQ(1, calls.rewinds);
    EXPECT_EQ(0, host->hook_key(key_1, 1));
}

TEST_F(LuaFlow, EveryLessonLoadsOnItsFirstStep)
{
    const std::string source = VK_TEST_DATA_DIR "/../../data/script/tutorial";
    std::filesystem::create_directories("data/script/tutorial");
    for (const auto& entry : std::filesystem::directory_iterator(source))
        std::filesystem::copy_file(entry.path(), "data/script/tutorial/" + entry.path().filename().string());
    start_running_fight(nullptr, 0);
    const struct {
        const char* script;
        const char* steps;
        // steps is lesson.step()'s second value, compared as text; new_games counts new local
        // games the script asks for while loading.
        int new_games;
    } rows[] = {{"tutorial/tutorial6.lua", "4", 0},
                {"tutorial/tutorial7.lua", "4", 0},
                {"tutorial/tutorial8.lua", "5", 0},
                {"/tutorial/fight_vav_v01.lua", "3", 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.script);
        // Reset per row, so only the fight_vav script's request is counted, even with its
        // leading-slash path.
        calls.new_games = 0;
        ASSERT_EQ(0, host->load_script(r.script));
        EXPECT_EQ("1", eval("lesson.step()"));
        EXPECT_EQ(r.steps, eval("select(2, lesson.step())"));
        EXPECT_EQ(r.new_games, calls.new_games);
    }
    // Vav chooses his first move as the fight begins.
    EXPECT_EQ(1, host->hook_key('n', 1));
    EXPECT_EQ(MOTOR_BACK, joint_request_get(1, JOINT_R_SHOULDER));
    EXPECT_EQ(MOTOR_HOLD, joint_request_get(1, JOINT_NECK));
}

}  // namespace

/*
 * Exercises the mod loader and writers end to end: each test writes mod text into a fresh
 * temporary directory, loads it with load_mod or load_rpg_mod, finishes the world with
 * mod_world_finish, and checks the resulting WorldDef, the mod rules, the client's world version
 * and the captured stderr or stdout. The loader keeps global state between calls, so the ModTest
 * fixture resets game state, live templates, rule locks, mod rules, the warning log and the fight
 * hooks before every test. Warning tests pin exact texts, the log's repeat counting and its size
 * limit. Writer tests save or export a world, read the file back and compare field by field,
 * within the precision the writers print.
 */
#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "simulation/fight_hooks.h"
#include "simulation/mod.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/world.h"

namespace {

// Slurps the whole file into a string; a file that cannot be opened gives an empty string rather
// than an error, which the tests then see as a failed comparison.
std::string read_file(const std::string& path)
{
    // Binary mode keeps CR LF pairs as they are, so tests can check the writers' line endings byte
    // for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Overwrites the file with text exactly; binary mode stops newline translation, which the CR LF
// variant of the arena test depends on.
void write_file(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// nftw callback that deletes every entry it is given; with FTW_DEPTH a directory is visited after
// its contents, so remove finds it empty.
int remove_entry(const char* path, const struct stat*, int, struct FTW*) { return remove(path); }

// A snapshot of what a load produced, so a second load can be compared with it.
struct WorldCopy {
    // Copied by value, but its bodies and joints members are per-player pointers into tables the
    // loader owns, so those tables are copied separately below.
    WorldDef world;
    // One row per player for players 0 and 1; copy_world fills every one of the NUM_BODIES + 1
    // entries of a row from the world's table.
    BodyDef bodies[2][NUM_BODIES + 1];
    JointDef joints[2][NUM_JOINTS + 1];
};

// Takes a deep snapshot: the world struct by value, then the body and joint tables behind players
// 0 and 1's pointers, so a later write or reload that changes the live tables leaves the snapshot
// as it was.
WorldCopy copy_world(const WorldDef* w)
{
    WorldCopy c;
    memcpy(&c.world, w, sizeof c.world);
    for (int p = 0; p < 2; p++) {
        memcpy(c.bodies[p], w->bodies[p], sizeof c.bodies[p]);
        memcpy(c.joints[p], w->joints[p], sizeof c.joints[p]);
    }
    return c;
}

// Every chat message watch_events sees, as "type:text"; SetUp clears it so each test starts with
// none.
std::vector<std::string> chat_lines;
// Prefixes the message type: a type 4 warning with text "flag statement out of context\n" is
// stored as "4:flag statement out of context\n".
void record_chat(const char* text, int type) { chat_lines.push_back(std::to_string(type) + ":" + text); }
// The window side of the fight's record this test watches.
void watch_events(const FightEvent* ev)
{
    // Only chat events are kept; arg[0] holds the message type and text slot 0 the message itself.
    if (ev->kind == FIGHT_EVENT_CHAT_MESSAGE)
        record_chat(fight_event_text(ev, 0), ev->arg[0]);
}
// Installs the headless hook set and routes the window's fight events to watch_events, so warnings
// the loader sends to chat end up in chat_lines; tests call it after SetUp, because SetUp clears
// the hooks.
void install_chat_recorder()
{
    // Value-initialised, so any hook the fill leaves alone is null rather than garbage.
    FightHooks h{};
    fill_headless_fight_hooks(&h);
    set_fight_hooks(&h);
    set_window_fight_events(&watch_events);
}

// Every test runs in its own directory with an empty "data/mod/", and starts
// from offline defaults with no warning remembered.
class ModTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old directory is kept so TearDown can step back out before deleting the test
        // directory.
        ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Suite name, test name and process id together give each test of each run a directory of
        // its own under /tmp.
        dir_ = std::string("/tmp/") + info->test_suite_name() + "." + info->name() + "-" + std::to_string(getpid()) +
               ".tmp";
        // mkdir's result is not checked; the chdir assert below catches a directory that could not
        // be made.
        mkdir(dir_.c_str(), 0777);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        // load_mod looks in data/mod/ relative to the working directory, as the "Unable to open
        // mod data/mod/..." messages show, so the folder must exist before any load.
        mkdir("data", 0777);
        mkdir("data/mod", 0777);
        // The resets undo what earlier tests' loads left in globals: game state, live templates,
        // remembered and replayed rule locks.
        game_state_defaults();
        reset_live_templates();
        rule_locks_remembered_clear();
        rule_locks_replay_clear();
        // Mod rules start from the defaults that tests rely on, such as matchframes 500 and
        // reactiontime 15 after a mod that sets neither.
        fill_default_rules(0, get_mod_rules());
        // An empty warning log, so warnings seen by a previous test are printed again instead of
        // only counted.
        mod_warnings_reset();
        // No fight hooks: warnings reach chat only in tests that call install_chat_recorder.
        set_fight_hooks(nullptr);
        chat_lines.clear();
    }

    void TearDown() override
    {
        set_fight_hooks(nullptr);
        // game_type goes back to 0 so a test that set it does not make the next test's warnings
        // quiet.
        get_client_state()->game_type = 0;
        // Leaving the directory first lets nftw remove it.
        ASSERT_EQ(chdir(old_cwd_), 0);
        // FTW_DEPTH deletes contents before their folder and FTW_PHYS walks links without
        // following them, so removal stays inside the test directory; 16 caps the descriptors nftw
        // holds open.
        nftw(dir_.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    }

    // Every mod these tests load by name is written under data/mod/, where load_mod reads.
    static void put_mod(const std::string& name, const std::string& text) { write_file("data/mod/" + name, text); }

    static void put_fixture(const std::string& name)
    {
        // Copies a stored fixture from VK_TEST_DATA_DIR/mods into this test's mod folder, so the
        // original is never changed by a test.
        put_mod(name, read_file(std::string(VK_TEST_DATA_DIR) + "/mods/" + name));
    }

    // Loads text as a mod and finishes the world; returns what went to stderr.
    static std::string load_text(const std::string& text, WorldDef** world = nullptr)
    {
        // Always the same file name, so each call overwrites the last text and the rules record
        // "t.vkm" as the mod.
        put_mod("t.vkm", text);
        // Resetting the log here means a warning already counted by an earlier load_text call is
        // printed again on stderr.
        mod_warnings_reset();
        // The capture starts after the file is written, so only output from loading and finishing
        // lands in the returned text.
        testing::internal::CaptureStderr();
        // A mod whose statements all fail still loads with 0; warnings never make load_mod fail.
        EXPECT_EQ(load_mod("t.vkm"), 0);
        // Any output from finishing the world falls inside the same capture as the load's.
        WorldDef* w = mod_world_finish();
        if (world)
            *world = w;
        return testing::internal::GetCapturedStderr();
    }

    // Fixed buffer for getcwd; SetUp asserts the call succeeded, so a longer path fails the test
    // rather than overflowing.
    char old_cwd_[4096];
    std::string dir_;
};

// Loads the arena fixture twice, once as stored and once with every LF turned into CR LF, and
// checks each value the fixture sets plus several it leaves at their defaults.
TEST_F(ModTest, ReadsObjectsJointRulesAndBodyWithoutWarning)
{
    put_fixture("arena.vkm");
    std::string arena = read_file("data/mod/arena.vkm");
    // Building the CR LF copy from the same bytes proves the parser reads both line endings alike.
    std::string crlf;
    for (char ch : arena)
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    const std::string variants[] = {arena, crlf};
    for (const std::string& text : variants) {
        SCOPED_TRACE(text == arena ? "LF" : "CR LF");
        WorldDef* w = nullptr;
        // An empty stderr means the fixture loads without a single warning in either form.
        EXPECT_EQ(load_text(text, &w), "");
        EXPECT_EQ(mod_warnings_pending(), 0);

        const EnvObjDef& box = w->objects[0];
        EXPECT_EQ(box.defined, 1);
        EXPECT_EQ(box.shape, SHAPE_BOX);
        EXPECT_DOUBLE_EQ(box.pos[0], 1.0);
        EXPECT_DOUBLE_EQ(box.pos[1], 2.0);
        EXPECT_DOUBLE_EQ(box.pos[2], 0.5);
        EXPECT_FLOAT_EQ((float)box.sides[0], 2.0f);
        EXPECT_FLOAT_EQ((float)box.sides[2], 0.2f);
        EXPECT_DOUBLE_EQ(box.mass, 5.0);
        EXPECT_FLOAT_EQ(box.color[0], 1.0f);
        EXPECT_FLOAT_EQ(box.color[1], 0.0f);
        EXPECT_FLOAT_EQ(box.color[3], 0.5f);
        // rot is stored in radians; a rot of 90 in a mod reads back as about pi/2, as
        // StatementSemantics shows.
        EXPECT_NEAR(box.rot[0], M_PI / 2, 1e-9);
        EXPECT_EQ(box.flag, OBJ_FLAG_STATIC);
        EXPECT_EQ(box.material, 1);  // the default
        EXPECT_DOUBLE_EQ(box.friction, 10000.0);
        // The default bounce is a float widened to double, so the exact comparison uses
        // (double)0.1f and not 0.1.
        EXPECT_DOUBLE_EQ(box.bounce, (double)0.1f);

        const EnvObjDef& ball = w->objects[1];
        EXPECT_EQ(ball.defined, 1);
        EXPECT_EQ(ball.shape, SHAPE_SPHERE);
        EXPECT_FLOAT_EQ((float)ball.sides[0], 0.4f);
        EXPECT_EQ(ball.material, 0);
        EXPECT_EQ(w->objects[2].defined, 0);

        const EnvJointDef& hinge = w->env_joints[0];
        EXPECT_EQ(hinge.defined, 1);
        EXPECT_EQ(hinge.obj1, 0);
        EXPECT_EQ(hinge.obj2, 1);
        EXPECT_FLOAT_EQ(hinge.pos[1], 1.0f);
        EXPECT_FLOAT_EQ(hinge.axis[2], 1.0f);
        EXPECT_FLOAT_EQ(hinge.range_hi, 1.0f);
        EXPECT_FLOAT_EQ(hinge.range_lo, -1.0f);
        EXPECT_FLOAT_EQ(hinge.strength, 300.0f);
        EXPECT_FLOAT_EQ(hinge.velocity, 5.0f);
        EXPECT_EQ(hinge.visible, 1);
        EXPECT_EQ(w->env_joints[1].defined, 0);

        // No "player" statement: every record shares player 0's tables.
        for (int i = 1; i < MAX_PLAYERS; i++) {
            // Pointer comparison: with no player statement every record points at player 0's
            // tables, not at copies of them.
            EXPECT_EQ(w->bodies[i], w->bodies[0]);
            EXPECT_EQ(w->joints[i], w->joints[0]);
        }
        EXPECT_FLOAT_EQ(w->bodies[0][BODY_HEAD].sides[0], 0.3f);
        EXPECT_FLOAT_EQ(w->bodies[0][BODY_HEAD].color[2], 1.0f);
        EXPECT_FLOAT_EQ(w->joints[0][JOINT_NECK].range_hi, 0.8f);
        EXPECT_FLOAT_EQ(w->joints[0][JOINT_NECK].strength, 2.0f);
        // A body the fixture leaves alone matches the live template byte for byte.
        EXPECT_EQ(memcmp(&w->bodies[0][BODY_BREAST], &live_bodies[BODY_BREAST], sizeof(BodyDef)), 0);
        // -1 is the threshold a joint keeps when the mod never sets one.
        EXPECT_EQ(w->joints[0][JOINT_SPLEX].dm_threshold, -1);

        // Setting the ground's friction leaves friction_set at 0; only object friction or bounce
        // sets it, as later tests show.
        EXPECT_FLOAT_EQ(w->ground_friction, 500.0f);  // "friction" outside an object is the ground's
        EXPECT_EQ(w->friction_set, 0);
        EXPECT_EQ(w->mod_version, 12);
        EXPECT_EQ(get_client_state()->world_version, 12);

        // Rules the fixture sets land in the mod rules, and the mod name is the file load_text
        // wrote.
        const MatchRules* r = get_mod_rules();
        EXPECT_EQ(r->matchframes, 700);
        EXPECT_EQ(r->turnframes[0], 20);
        EXPECT_FLOAT_EQ(r->gravity[2], -20.0f);
        EXPECT_STREQ(r->mod, "t.vkm");
        EXPECT_EQ(r->reactiontime, 15);  // untouched rules keep the defaults
    }
}

// Every warning of the language, each from a small mod; the text must be exact.
TEST_F(ModTest, EachWarningHasItsExactText)
{
    struct Row {
        const char* mod;
        const char* want;
    };
    // Each row is a complete mod and the exact stderr it must give; an empty want means the line
    // is dropped without a word, as trig_color is with no current target.
    const Row rows[] = {
        {"flag 1", "flag statement out of context\n"},
        {"shape box", "shape statement out of context\n"},
        {"material steel", "material statement out of context\n"},
        {"density 1", "density statement out of context\n"},
        {"mass 1", "mass statement out of context\n"},
        {"dm_threshold 5", "dm_threshold statement out of context\n"},
        {"velocity 5", "velocity statement out of context\n"},
        {"strength 5", "strength statement out of context\n"},
        {"range 0.5 -0.5", "range statement out of context\n"},
        {"pos 1 2 3", "pos statement out of context\n"},
        {"axis 1 0 0", "axis statement out of context\n"},
        {"rot 1 2 3", "rotate statement out of context\n"},
        {"visible 1", "visible statement out of context\n"},
        {"color 1 0 0", "color statement out of context\n"},
        {"env_obj 1\nenv_obj 2\nenv_obj_joint 1 1 2\naxis 1 0 0\ncolor 1 0 0", "color statement out of context\n"},
        {"bounce 0.5", "bounce statement out of context\n"},
        {"thrust 5 1 2 3", "thrust statement out of context\n"},
        {"force 1 2 3", "force statement out of context\n"},
        {"radius 0.2", "Unexpected radius command\n"},
        {"sides 1", "sides statement out of context\n"},
        {"joint neck\nsides 1", "sides statement out of context\n"},
        {"alt_sides 1 1", "alt_sides statement out of context\n"},
        {"point_hit 5", "point_hit statement out of context\n"},
        {"body head\npoint_dm 5", "point_dm statement out of context\n"},
        {"body head\npos 1 2", "not enough arguments to pos\n"},
        {"joint neck\naxis 1 0", "not enough arguments to axis\n"},
        {"body head\nrot 1 2", "not enough arguments to rot\n"},
        {"env_obj 1\nvisible x", "not enough arguments to visible\n"},
        {"env_obj 1\nvisible 2", "visible can only be set to 1 or 0\n"},
        {"body head\ncolor 1 0", "not enough arguments to color\n"},
        {"body head\ntrig_color 1 0 0", "not enough arguments to color\n"},
        {"body head\nforce 1 2", "not enough arguments to force\n"},
        {"body head\nsides x", "not enough arguments to sides\n"},
        {"body head\nsides -1", "arguments negative\n"},
        {"body r_hand\nalt_sides 1", "not enough arguments to alt_sides\n"},
        {"body r_hand\nalt_sides 0.1 -0.1", "arguments negative\n"},
        {"body r_thigh\nsides 0 1", "invalid cylinder body size\n"},
        {"body head\nsides 0 1 1", "invalid sphere body size\n"},
        {"joint neck\nrange 0.5", "not enough arguments to range\n"},
        {"joint neck\nrange -0.5 0.5", "high stop < low stop (\"-0.5 0.5\")\n"},
        {"body head\nthrust 5 1 2", "not enough arguments to thrust\n"},
        {"body head\nthrust 0 1 2 3", "invalid frames input to thrust\n"},
        {"body head\nshape cone", "No such shape (cone)\n"},
        {"body head\nmaterial wood", "Unknown material (wood)\n"},
        {"env_obj 0", "Environment object out of range (0)\n"},
        {"env_obj 129", "Environment object out of range (129)\n"},
        {"player 2", "Invalid player index: 2\n"},
        {"body foo", "no such body foo\n"},
        {"joint foo", "no such joint foo\n"},
        {"trig_id 1", "target 0 doesn't support triggers\n"},
        {"trig_action 1", "target 0 doesn't support triggers\n"},
        {"world\ntrig_mask 1", "target doesn't support triggers 3\n"},
        {"gamerule\ntrig_sound 1", "target 11 doesn't support sounds\n"},
        {"trig_color 1 1 1 1", ""},
        {"env_obj 1\nenv_obj 2\nenv_obj_joint 1 2 2",
         "Environment object joint parameter(s) invalid (env_obj_joint 1 2 2)\n"},
        {"env_obj 1\nenv_obj 2\nenv_obj_joint 17 1 2",
         "Environment object joint parameter(s) invalid (env_obj_joint 17 1 2)\n"},
        {"env_obj 1\nenv_obj 2\nenv_obj_joint 1 1 18",
         "Environment object joint parameter(s) invalid (env_obj_joint 1 1 18)\n"},
        {"env_obj 1\nenv_obj 18\nenv_obj_joint 1 18 1",
         "Environment object joint parameter(s) invalid (env_obj_joint 1 18 1)\n"},
        {"env_obj 1\nenv_obj_joint 1 1 2",
         "Environment object joint refers to a non defined obj (env_obj_joint 1 1 2)\n"},
        {"bogus 1 2", "parse_mod_cmd no op found bogus 1 2\n"},
        {"Body head", "parse_mod_cmd no op found Body head\n"},
        {"body", "body needs a parameter\n"},
        {"message Welcome to the arena", "Welcome to the arena\n"},
        // A failed "body" leaves no current body: its statements are dropped quietly.
        {"body head\nbody foo\nsides 0.3", "no such body foo\n"},
        // Numbers the physics world could not take are replaced, and said so.
        {"env_obj 1\nmass 0", "mass must be above 0 (0), using 0.01\n"},
        {"env_obj 1\nmass -3", "mass must be above 0 (-3), using 0.01\n"},
        {"body head\ndensity 0", "density must be above 0 (0), using 0.01\n"},
        {"joint neck\naxis 0 0 0", "axis must not be zero (0 0 0), using 1 0 0\n"},
        {"env_obj 1\nsides 1 0 1", "sides must be above 0 (1 0 1), using 0.01\n"},
        {"joint neck\nradius 0", "radius must be above 0 (0), using 0.01\n"},
        {"env_obj 1\npos nan 0 0", "Non-finite number in pos (nan 0 0), using 0\n"},
        {"env_obj 1\nmass inf", "Non-finite number in mass (inf), using 0.01\n"},
        {"env_obj 1\nshape sphere\nsides 0.3\nshape box", "Environment object 1 has a size of 0, using 0.01\n"},
        {"body head\nshape box", "body head of player 0 has a size of 0, using 0.01\n"},
        {"env_obj 1\nenv_obj 2\nenv_obj_joint 1 1 2", "Environment object joint 1 has no axis, using 1 0 0\n"},
    };
    // A newline is appended so the last statement is a complete line.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mod);
        // load_text resets the log for every row, so a warning text shared by several rows is
        // printed in full each time rather than only counted.
        EXPECT_EQ(load_text(std::string(row.mod) + "\n"), row.want);
    }
}

// The replaced values from the warnings table must also be the values stored in the finished
// world.
TEST_F(ModTest, SafetyFallbacksLandInTheWorld)
{
    WorldDef* w = nullptr;
    // One mod holding every replaced value; the warnings are not checked here, only what lands in
    // the world.
    load_text("env_obj 1\nmass 0\nsides 1 0 1\nenv_obj 2\nenv_obj_joint 3 1 2\naxis 0 0 0\njoint neck\nradius 0\n", &w);
    EXPECT_DOUBLE_EQ(w->objects[0].mass, 0.01);
    // Only the zero side is replaced; the sides given as 1 keep their value.
    EXPECT_FLOAT_EQ((float)w->objects[0].sides[1], 0.01f);
    EXPECT_FLOAT_EQ((float)w->objects[0].sides[0], 1.0f);
    // Mod joint 3 is index 2: mod numbers start at 1 and the arrays at 0.
    EXPECT_FLOAT_EQ(w->env_joints[2].axis[0], 1.0f);
    EXPECT_FLOAT_EQ(w->joints[0][JOINT_NECK].radius, 0.01f);
}

// Checks that a repeated warning reaches stderr and chat once but is counted in the log.
TEST_F(ModTest, RepeatedWarningIsPrintedOnceAndCountedInTheLog)
{
    install_chat_recorder();
    // stderr gets each distinct warning once, although flag appears three times.
    std::string err = load_text("flag 1\nflag 2\nflag 3\nshape box\n");
    EXPECT_EQ(err, "flag statement out of context\nshape statement out of context\n");
    // The log keeps one line per warning and adds " x3" to the one seen three times.
    EXPECT_STREQ(mod_warnings_text(), "flag statement out of context x3\nshape statement out of context\n");
    // Two distinct warnings still give a pending value of 1, and clearing drops it to 0.
    EXPECT_EQ(mod_warnings_pending(), 1);
    mod_warnings_clear_pending();
    EXPECT_EQ(mod_warnings_pending(), 0);
    // Chat also gets one line per distinct warning, two here.
    ASSERT_EQ(chat_lines.size(), 2u);
    EXPECT_EQ(chat_lines[0], "4:flag statement out of context\n");
    // Each warning counts its own repeats.
    load_text("flag 1\nflag 2\nshape box\nshape box\n");
    // After the reset in load_text each warning counts from scratch, so both end at x2.
    EXPECT_STREQ(mod_warnings_text(), "flag statement out of context x2\nshape statement out of context x2\n");
}

TEST_F(ModTest, ServerMatchKeepsWarningsQuiet)
{
    // With game_type set to 1 a warning goes nowhere: not to stderr, the log, the pending value or
    // chat.
    get_client_state()->game_type = 1;
    install_chat_recorder();
    EXPECT_EQ(load_text("flag 1\n"), "");
    EXPECT_STREQ(mod_warnings_text(), "");
    EXPECT_EQ(mod_warnings_pending(), 0);
    EXPECT_TRUE(chat_lines.empty());
}

TEST_F(ModTest, FullLogStartsAgainWithTheNewWarning)
{
    std::string mod;
    // 200 distinct warnings, far more text than the log holds.
    for (int i = 0; i < 200; i++)
        mod += "no_such_statement_" + std::to_string(i) + "\n";
    load_text(mod);
    std::string log = mod_warnings_text();
    // The log stays below 2048 bytes even after 200 warnings.
    EXPECT_LT(log.size(), 2048u);
    // The last warning ends the log and the first is gone: once full, the log starts again from
    // the warning that did not fit instead of dropping it.
    EXPECT_EQ(log.rfind("parse_mod_cmd no op found no_such_statement_199\n"),
              log.size() - strlen("parse_mod_cmd no op found no_such_statement_199\n"));
    EXPECT_EQ(log.find("parse_mod_cmd no op found no_such_statement_0\n"), std::string::npos);

    // At the edge: a log filled to its last byte before the NUL keeps both texts, one byte more starts again.
    struct Row {
        // Byte lengths of the two warnings, each newline included.
        size_t first, second;
        bool kept;
    } rows[] = {{1000, MOD_WARN_SIZE - 1 - 1000, true}, {1000, MOD_WARN_SIZE - 1000, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.second);
        // first - 1 letters plus a newline make exactly first bytes, and likewise for second.
        const std::string a = std::string(r.first - 1, 'a') + "\n";
        const std::string b = std::string(r.second - 1, 'b') + "\n";
        mod_warnings_reset();
        testing::internal::CaptureStderr();
        // The text goes in through "%s", so it is not read as a format string.
        mod_warn("%s", a.c_str());
        mod_warn("%s", b.c_str());
        // The captured echo is discarded; only the log's content matters here.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(mod_warnings_text(), r.kept ? a + b : b);
    }
}

TEST_F(ModTest, MissingModGivesTheBuiltInWorld)
{
    load_text("env_obj 5\nbody head\nsides 0.5\n");  // leave a changed world behind
    testing::internal::CaptureStderr();
    // A missing file returns 1, and the message shows the path with the data/mod/ prefix.
    EXPECT_EQ(load_mod("nothere.vkm"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open mod data/mod/nothere.vkm\n");
    // Finishing after a failed load gives the built-in world, not the one the previous load left:
    // no objects, template bodies, ground friction 10000.
    WorldDef* w = mod_world_finish();
    for (int i = 0; i < MAX_ENV_OBJS; i++)
        ASSERT_EQ(w->objects[i].defined, 0) << i;
    for (int b = 0; b < NUM_BODIES; b++)
        EXPECT_EQ(memcmp(&w->bodies[0][b], &live_bodies[b], sizeof(BodyDef)), 0) << b;
    EXPECT_FLOAT_EQ(w->ground_friction, 10000.0f);
    // The rules still record the requested name, and the match length is back at 500.
    EXPECT_STREQ(get_mod_rules()->mod, "nothere.vkm");
    EXPECT_EQ(get_mod_rules()->matchframes, 500);
}

TEST_F(ModTest, CommentsAndBlankLinesLeaveTheBuiltInWorld)
{
    WorldDef* w = nullptr;
    // A #! line, blank lines, whitespace-only lines and comments, even indented ones or one
    // holding a statement, give no warning and change nothing.
    EXPECT_EQ(load_text("#!/usr/bin/vorlanik\n\n   # indented comment\n\t\n#env_obj 1\n", &w), "");
    EXPECT_EQ(w->objects[0].defined, 0);
    EXPECT_EQ(memcmp(w->bodies[0], live_bodies, sizeof(BodyDef) * NUM_BODIES), 0);
    EXPECT_EQ(get_mod_rules()->matchframes, 500);
    EXPECT_EQ(get_client_state()->world_version, 12);
}

TEST_F(ModTest, NamesOutsideTheModFolderAreRefused)
{
    // Files that the hostile names would reach if they were followed.
    write_file("data/x", "env_obj 1\n");
    // data/rpg.vkm sets the head to 0.9, so reaching it would show in the head's size.
    write_file("data/rpg.vkm", "body head\nsides 0.9\n");
    mkdir("data/mod/sub", 0777);
    put_mod("sub/ok.vkm", "env_obj 3\n");

    // Each name climbs out of data/mod, is absolute, or names the folder itself; "sub//../../x"
    // reaches data/x through the doubled slash.
    const char* names[] = {"../x", "/etc/passwd", "sub/../../x", "..", "", "./../x", "sub//../../x"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        // Every refused name fails with 1 and the same message a missing file gives.
        EXPECT_EQ(load_mod(name), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("Unable to open mod data/mod/") + name + "\n");
        // data/x holds env_obj 1, so objects[0] staying undefined shows the file was not read.
        EXPECT_EQ(mod_world_finish()->objects[0].defined, 0);
    }
    // A name inside a subfolder is accepted, and its env_obj 3 defines objects[2].
    EXPECT_EQ(load_mod("sub/ok.vkm"), 0);  // a subfolder stays inside
    EXPECT_EQ(mod_world_finish()->objects[2].defined, 1);

    // Parse state is reset before roleplay loads, as RoleplayModChangesOnlyItsPlayer does too.
    mod_parse_reset();
    // User names with dots or slashes, and a null user, are refused; roleplay failures go to
    // stdout, and a null user prints as an empty name.
    const char* users[] = {"../data", "/tmp", "..", "a/b", nullptr};
    for (const char* user : users) {
        SCOPED_TRACE(user ? user : "(null)");
        testing::internal::CaptureStdout();
        EXPECT_EQ(load_rpg_mod(0, user), 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  std::string("Unable to open mod custom/") + (user ? user : "") + "/rpg.vkm\n");
    }
    // "../data" would have reached data/rpg.vkm through custom/../data; the head keeping its
    // template size shows no user name did.
    EXPECT_FLOAT_EQ(mod_world_finish()->bodies[0][BODY_HEAD].sides[0], live_bodies[BODY_HEAD].sides[0]);
    // Player 2 and player -1 both fail with 1.
    EXPECT_EQ(load_rpg_mod(2, "zuli"), 1);
    EXPECT_EQ(load_rpg_mod(-1, "zuli"), 1);
}

// A roleplay mod for player 1 gives that player tables of its own while player 0 keeps the
// template.
TEST_F(ModTest, RoleplayModChangesOnlyItsPlayer)
{
    mkdir("custom", 0777);
    mkdir("custom/vav", 0777);
    // The roleplay file changes the head and defines object 4.
    write_file("custom/vav/rpg.vkm", "body head\nsides 0.35\nenv_obj 4\n");
    mod_parse_reset();
    EXPECT_EQ(load_rpg_mod(1, "vav"), 0);
    WorldDef* w = mod_world_finish();
    // Player 1 now has tables apart from player 0's, which stays on the template head of 0.2.
    EXPECT_NE(w->bodies[0], w->bodies[1]);
    EXPECT_FLOAT_EQ(w->bodies[1][BODY_HEAD].sides[0], 0.35f);
    EXPECT_FLOAT_EQ(w->bodies[0][BODY_HEAD].sides[0], 0.2f);
    EXPECT_EQ(w->bodies[3], w->bodies[1]);  // the ghost copy of player 1
    // Record 2 still shares player 0's tables.
    EXPECT_EQ(w->bodies[2], w->bodies[0]);
    // Object 4 lands at index 3.
    EXPECT_EQ(w->objects[3].defined, 1);
    EXPECT_DOUBLE_EQ(w->objects[3].friction, 0.0);  // mod_parse_reset's object friction
}

TEST_F(ModTest, StatementSemantics)
{
    WorldDef* w = nullptr;

    // "player" chooses which record later body lines edit; switching back to 0 leaves player 1's
    // change alone.
    load_text("player 1\nbody head\nsides 0.25\nplayer 0\nbody l_foot\nflag 32\n", &w);
    EXPECT_NE(w->bodies[0], w->bodies[1]);
    EXPECT_FLOAT_EQ(w->bodies[1][BODY_HEAD].sides[0], 0.25f);
    EXPECT_FLOAT_EQ(w->bodies[0][BODY_HEAD].sides[0], 0.2f);
    EXPECT_EQ(w->bodies[0][BODY_L_FOOT].flag, 32);
    EXPECT_EQ(w->bodies[1][BODY_L_FOOT].flag, 0);

    // rot takes degrees and stores radians: 90 gives about 1.5708 and 180 about pi.
    load_text("body head\nrot 90 0 0\njoint l_axilla\nstrength 7\nenv_obj 128\nrot 0 0 180\n", &w);
    EXPECT_NEAR(w->bodies[0][BODY_HEAD].rot[0], 1.5708, 1e-4);
    EXPECT_FLOAT_EQ(w->joints[0][JOINT_L_AXILLA].strength, 7.0f);
    // env_obj 128 is the highest number accepted and lands at index 127; 129 is out of range, as
    // the warnings table shows.
    EXPECT_EQ(w->objects[127].defined, 1);
    EXPECT_NEAR(w->objects[127].rot[2], M_PI, 1e-6);

    // Object joint 16 joining objects 1 and 17 is index 15, with obj2 stored 0-based as 16.
    load_text("env_obj 1\nenv_obj 17\nenv_obj_joint 16 1 17\nrange 0.5 -0.5\n", &w);
    EXPECT_EQ(w->env_joints[15].defined, 1);
    EXPECT_EQ(w->env_joints[15].obj2, 16);
    // range takes the high stop first, so -0.5 is the low one.
    EXPECT_FLOAT_EQ(w->env_joints[15].range_lo, -0.5f);

    load_text("env_obj 3\nfriction 2.5\nbounce 0.7\ncolor 0.1 0.2 0.3\nworld\ncolor 0.5 0.6 0.7\n", &w);
    EXPECT_DOUBLE_EQ(w->objects[2].friction, 2.5);
    EXPECT_DOUBLE_EQ(w->objects[2].bounce, 0.7);  // read as a double, unlike the default
    // Object friction sets friction_set, unlike the ground friction in the arena test.
    EXPECT_EQ(w->friction_set, 1);
    EXPECT_FLOAT_EQ(w->objects[2].color[3], 1.0f);  // alpha defaults to 1
    // After "world", color sets the world's appearance: colors[19] gets 0.5 0.6 0.7 while
    // colors[20] keeps its default.
    EXPECT_FLOAT_EQ(w->appearance.colors[19][2], 0.7f);
    EXPECT_EQ(memcmp(w->appearance.colors[20], default_appearance()->colors[20], sizeof w->appearance.colors[20]), 0);

    // "gamerule" lines set rules until a line is no rule; that one is a statement.
    load_text("gamerule\nmatchframes 333\nmf 444\nenv_obj 2\npos 1 1 1\n", &w);
    // mf also sets matchframes; the later line wins, so 444 stands.
    EXPECT_EQ(get_mod_rules()->matchframes, 444);
    // env_obj ends the gamerule block and is read as an ordinary statement, so the object and its
    // pos are set.
    EXPECT_EQ(w->objects[1].defined, 1);
    EXPECT_DOUBLE_EQ(w->objects[1].pos[0], 1.0);

    load_text("body r_hand\ntrig_id 2\ntrig_color 1 0 0 1\ntrig_sound 300\ntrig_id 4\n", &w);
    const Trigger& t = w->bodies[0][BODY_R_HAND].trigger;
    EXPECT_EQ(t.id, 4);
    // trig_sound 300 is stored modulo 256, so it becomes 44.
    EXPECT_EQ(t.sound, 300 % 256);
    EXPECT_EQ(t.color_armed, 0);  // a later trig_id clears the colour
    EXPECT_FLOAT_EQ(t.color[0], 0.0f);
}

TEST_F(ModTest, VersionRules)
{
    struct Row {
        const char* mod;
        int world_version;
        int dm_threshold;
    };
    // Each row pins the world version and the neck's threshold a mod ends with: a body pos with no
    // version statement gives version 10, an explicit version keeps its number, and pos on an
    // object or object joint leaves 12.
    const Row rows[] = {
        {"joint neck\ndm_threshold -5\n", 12, 0},
        {"body head\npos 1 1 3\n", 10, -1},
        {"version 12\nbody head\npos 1 1 3\njoint neck\ndm_threshold -5\n", 12, -1},
        {"version 11\njoint neck\ndm_threshold -5\n", 11, 0},
        {"env_obj 1\npos 1 1 3\n", 12, -1},  // moving an object is no body move
        {"env_obj 1\nenv_obj 2\nenv_obj_joint 1 1 2\naxis 0 0 1\npos 1 1 3\n", 12, -1},  // nor an object joint
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mod);
        WorldDef* w = nullptr;
        load_text(row.mod, &w);
        // world_version is read from the client state, where loading stores it.
        EXPECT_EQ(get_client_state()->world_version, row.world_version);
        EXPECT_EQ(w->joints[0][JOINT_NECK].dm_threshold, row.dm_threshold);
    }
}

TEST_F(ModTest, LongLinesAreCutAndSplit)
{
    // A 3,000-character line arrives as a 2,047-character line, cut to 255, and the rest.
    std::string line = "message " + std::string(2039, 'a') + "flag 1" + std::string(947, ' ') + "\n";
    // The message prints as its text; the split-off "flag 1" warns because no object is current.
    EXPECT_EQ(load_text(line), std::string(247, 'a') + "\n" + "flag statement out of context\n");
    EXPECT_EQ(strlen(mod_message_text()), 247u);
    // The cut message is carried into the finished world as well.
    EXPECT_EQ(strlen(mod_world_finish()->mod_message), 247u);
}

// Saves a changed arena world with write_mod, checks parts of the text, reloads it and compares
// every field within the precision the writer prints.
TEST_F(ModTest, WrittenModReadsBackTheSameWorld)
{
    put_fixture("arena.vkm");
    ASSERT_EQ(load_mod("arena.vkm"), 0);
    WorldDef* w = mod_world_finish();
    // Object 20 is defined by hand with flag 0 to see what the writer does with it.
    w->objects[19].defined = 1;  // object 20: made static by the writer
    w->objects[19].flag = 0;
    // objects[1] also gets flag 0 but is below index 17, so the writer leaves it as it is.
    w->objects[1].flag = 0;
    w->bodies[0][BODY_R_HAND].alt_sides[0] = 0.4f;
    w->bodies[0][BODY_HEAD].rot[1] = 0.5f;
    w->objects[0].trigger.id = 2;
    w->objects[0].trigger.color_armed = 1;
    w->objects[0].trigger.color[0] = 0.25f;
    // The snapshot is taken before writing, since write_mod changes the live world.
    WorldCopy before = copy_world(w);
    MatchRules rules_before = *get_mod_rules();

    EXPECT_EQ(write_mod(w, "data/mod/roundtrip"), 0);
    // Writing changes the live world itself: object 20's flag becomes static, object 2 keeps 0.
    EXPECT_EQ(w->objects[19].flag, OBJ_FLAG_STATIC);
    EXPECT_EQ(w->objects[1].flag, 0);
    std::string text = read_file("data/mod/roundtrip.vkm");
    // rfind at position 0 checks a prefix: the file opens with the #! line, version 12 and the
    // gamerule block.
    EXPECT_EQ(text.rfind("#!/usr/bin/vorlanik\nversion 12\ngamerule\n   matchframes 700\n", 0), 0u) << text;
    EXPECT_NE(text.find("env_obj 20\n   shape box\n"), std::string::npos);
    // Object 1's block ends with its flag, bounce, friction and trigger id lines in this order.
    EXPECT_NE(text.find("   flag 8\n   bounce 0.100000\n   friction 10000.00\n   trig_id 2\n"), std::string::npos);
    EXPECT_NE(text.find("   trig_color 0.25000000 0.00000000 0.00000000 0.00000000\n"), std::string::npos);
    EXPECT_NE(text.find("      alt_sides 0.40 0.10 0.15\n"), std::string::npos);
    // The saved file uses LF line ends only.
    EXPECT_EQ(text.find('\r'), std::string::npos);

    testing::internal::CaptureStderr();
    // The written file reloads without a warning.
    ASSERT_EQ(load_mod("roundtrip.vkm"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    WorldDef* r = mod_world_finish();
    const double eps = 0.0051;  // two decimals
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        SCOPED_TRACE(i);
        const EnvObjDef& a = before.world.objects[i];
        const EnvObjDef& b = r->objects[i];
        ASSERT_EQ(a.defined, b.defined);
        if (!a.defined)
            continue;
        EXPECT_EQ(a.shape, b.shape);
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(a.pos[k], b.pos[k], eps);
            EXPECT_NEAR(a.sides[k], b.sides[k], eps);
            // rot is compared in radians, so the two-decimal tolerance in degrees is scaled by
            // pi/180.
            EXPECT_NEAR(a.rot[k], b.rot[k], eps * M_PI / 180);
        }
        for (int k = 0; k < 4; k++)
            EXPECT_NEAR(a.color[k], b.color[k], 1e-7);
        EXPECT_NEAR(a.mass, b.mass, 0.00005);
        // From index 17 up the reloaded flag gains the static bit, matching the writer's change to
        // object 20.
        EXPECT_EQ(b.flag, i >= 17 ? (a.flag | OBJ_FLAG_STATIC) : a.flag);
        EXPECT_EQ(a.trigger.id, b.trigger.id);
        EXPECT_NEAR(a.trigger.color[0], b.trigger.color[0], 1e-7);
    }
    for (int k = 0; k < MAX_ENV_JOINTS; k++) {
        SCOPED_TRACE(k);
        const EnvJointDef& a = before.world.env_joints[k];
        const EnvJointDef& b = r->env_joints[k];
        ASSERT_EQ(a.defined, b.defined);
        if (!a.defined)
            continue;
        EXPECT_EQ(a.obj1, b.obj1);
        EXPECT_EQ(a.obj2, b.obj2);
        EXPECT_NEAR(a.range_hi, b.range_hi, eps);
        EXPECT_NEAR(a.range_lo, b.range_lo, eps);
        EXPECT_NEAR(a.strength, b.strength, eps);
        EXPECT_NEAR(a.velocity, b.velocity, eps);
        for (int c = 0; c < 3; c++)
            EXPECT_NEAR(a.axis[c], b.axis[c], eps);
    }
    // Only players 0 and 1 are compared, the two tables copy_world keeps.
    for (int p = 0; p < 2; p++) {
        for (int i = 0; i < NUM_BODIES; i++) {
            SCOPED_TRACE("player " + std::to_string(p) + " body " + std::to_string(i));
            const BodyDef& a = before.bodies[p][i];
            const BodyDef& b = r->bodies[p][i];
            for (int k = 0; k < 3; k++) {
                EXPECT_NEAR(a.sides[k], b.sides[k], eps);
                EXPECT_NEAR(a.alt_sides[k], b.alt_sides[k], eps);
                EXPECT_NEAR(a.pos[k], b.pos[k], eps);
                EXPECT_NEAR(a.rot[k], b.rot[k], eps * M_PI / 180);
            }
            EXPECT_NEAR(a.density, b.density, 0.00005);
            EXPECT_EQ(a.flag, b.flag);
            EXPECT_EQ(a.point_hit, b.point_hit);
        }
        for (int i = 0; i < NUM_JOINTS; i++) {
            SCOPED_TRACE("player " + std::to_string(p) + " joint " + std::to_string(i));
            const JointDef& a = before.joints[p][i];
            const JointDef& b = r->joints[p][i];
            EXPECT_NEAR(a.range_hi, b.range_hi, eps);
            EXPECT_NEAR(a.range_lo, b.range_lo, eps);
            EXPECT_NEAR(a.strength, b.strength, eps);
            EXPECT_NEAR(a.velocity, b.velocity, eps);
            EXPECT_NEAR(a.radius, b.radius, eps);
            EXPECT_EQ(a.dm_threshold, b.dm_threshold);
            EXPECT_EQ(a.point_dm, b.point_dm);
        }
    }
    // The fixture's ground friction survives the round trip.
    EXPECT_FLOAT_EQ(r->ground_friction, 500.0f);
    // Rules come back as they were, gravity within the same tolerance.
    const MatchRules* rr = get_mod_rules();
    EXPECT_EQ(rr->matchframes, rules_before.matchframes);
    EXPECT_EQ(rr->turnframes[0], rules_before.turnframes[0]);
    EXPECT_EQ(rr->reactiontime, rules_before.reactiontime);
    EXPECT_EQ(rr->flags, rules_before.flags);
    for (int k = 0; k < 3; k++)
        EXPECT_NEAR(rr->gravity[k], rules_before.gravity[k], eps);
}

TEST_F(ModTest, WriterFileNames)
{
    WorldDef* w = nullptr;
    // An empty mod gives the built-in world to write.
    load_text("", &w);
    struct Row {
        const char* name;
        const char* file;
    };
    // "mymod" gains .vkm, "mymod.vkm" is kept, and "sub.vkm.txt" is written under that name
    // unchanged.
    const Row rows[] = {{"mymod", "mymod.vkm"}, {"mymod.vkm", "mymod.vkm"}, {"sub.vkm.txt", "sub.vkm.txt"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Any old file is removed first, so access proves this write made it.
        remove(row.file);
        EXPECT_EQ(write_mod(w, row.name), 0);
        EXPECT_EQ(access(row.file, F_OK), 0);
    }
    // Paths that leave the working directory are refused like a file that cannot be created.
    const char* hostile[] = {"../evil", "/tmp/evil", "data/../../evil"};
    // Names that leave the working directory fail with 1, with the EINVAL text and the name as it
    // would be written.
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(write_mod(w, name), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Unable to open ") + name + ".vkm Invalid argument\n");
        // The players and rules writers refuse the same names.
        EXPECT_EQ(write_players_mod_file(w, name), 1);
        EXPECT_EQ(write_rules_file(w, name), 1);
    }
    // Nothing was made above the test directory.
    EXPECT_EQ(access("../evil.vkm", F_OK), -1);
    testing::internal::CaptureStderr();
    // A name that stays inside but names a missing folder fails with the system's own error text.
    EXPECT_EQ(write_mod(w, "no/such/folder/m"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Unable to open no/such/folder/m.vkm No such file or directory\n");
}

// Names that would make a hidden file with no name of its own are refused like the other bad names.
TEST_F(ModTest, WritersRefuseNamesWithoutAName)
{
    WorldDef* w = nullptr;
    load_text("", &w);
    const struct {
        const char* name;
        const char* file;
    } rows[] = {{"", ".vkm"}, {".", "..vkm"}, {"sub/", "sub/.vkm"}, {".vkm", ".vkm"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(write_mod(w, row.name), 1);
        // Both save and export refuse, one message line each, so the capture holds two identical
        // lines' worth checked as one.
        EXPECT_EQ(mod_export_file(w, row.name), 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Unable to open ") + row.file + " Invalid argument\n");
        // No hidden file was created.
        EXPECT_EQ(access(row.file, F_OK), -1);
    }
}

TEST_F(ModTest, RulesFileHasOneCrlfLinePerGameRule)
{
    // The rules writer is called without a world; it writes the match rules.
    ASSERT_EQ(write_rules_file(nullptr, "rules.txt"), 0);
    std::string text = read_file("rules.txt");
    std::vector<std::string> lines;
    size_t start = 0;
    // Splits on CR LF; start reaches the end of the text only if the last line also ends in CR LF.
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size());  // every line ends in CR LF
    // A gamerule header and 25 rule lines, from matchframes to maxcontacts.
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], "gamerule");
    // Each value is the rule's own text, as rule_text_by_name gives it.
    EXPECT_EQ(lines[1], "   matchframes " + std::string(rule_text_by_name("matchframes", 0, get_match_rules())));
    EXPECT_EQ(lines[25].rfind("   maxcontacts ", 0), 0u);
    // The mod name is not written as a rule.
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("   mod "), std::string::npos);
}

TEST_F(ModTest, PlayersFileLineEnds)
{
    WorldDef* w = nullptr;
    // An object with a cylinder shape and its own bounce, so its block carries bounce and friction
    // lines.
    load_text("env_obj 2\nshape cylinder\nsides 0.5 1 0\nbounce 0.3\n", &w);
    ASSERT_EQ(write_players_mod_file(w, "world.txt"), 0);
    std::string text = read_file("world.txt");
    // Most lines end in CR LF, but a body's flag and point_hit lines end in LF alone; the exact
    // text pins that mix.
    EXPECT_EQ(text.rfind("player 0\r\n   body head\r\n      sides 0.200000 0.000000 0.000000\r\n"
                         "      pos 1.000000 0.850000 2.650000\r\n      rot 0.000000 0.000000 0.000000\r\n"
                         "      density 0.250000\r\n      force 0.000000 0.000000 0.000000\r\n      flag 0\n"
                         "      point_hit 100\n   body breast\r\n",
                         0),
              0u)
        << text.substr(0, 400);
    // A joint's point_hit and point_dm lines likewise end in LF alone.
    EXPECT_NE(text.find("   joint neck\r\n      radius 0.110000\r\n      pos 1.000000 0.900000 2.500000\r\n"
                        "      axis 1.000000 0.000000 0.000000\r\n      range 0.500000 -0.500000\r\n"
                        "      strength 1.000000\r\n      velocity 50.000000\r\n      dm_threshold -1\r\n"
                        "      point_hit 40\n      point_dm 15000\n"),
              std::string::npos);
    EXPECT_NE(text.find("player 1\r\n"), std::string::npos);
    // Object lines end in CR LF throughout; bounce and friction are indented deeper, friction with
    // two decimals.
    EXPECT_NE(text.find("env_obj 2\r\n   shape cylinder\r\n   pos 0.000000 0.000000 0.250000\r\n"
                        "   mass 0.100000\r\n   color 0.000000 1.000000 0.000000\r\n   visible 1\r\n"
                        "   rot 0.000000 0.000000 0.000000\r\n   sides 0.500000 1.000000 0.000000\r\n"
                        "   force 0.000000 0.000000 0.000000\r\n   material steel\r\n   flag 0\r\n"
                        "      bounce 0.300000\r\n      friction 10000.00\r\n"),
              std::string::npos);
    // The default ground friction writes no ground line.
    EXPECT_EQ(text.find("friction 10000.000000\r\n"), std::string::npos);  // default ground: no line

    // An object's friction alone is as much a set friction as a bounce.
    load_text("env_obj 2\nfriction 2.5\n", &w);
    // Object friction alone sets friction_set, as a bounce does.
    EXPECT_EQ(w->friction_set, 1);
    ASSERT_EQ(write_players_mod_file(w, "world.txt"), 0);
    // The block still carries bounce, at its default 0.1, next to the set friction.
    EXPECT_NE(read_file("world.txt").find("   flag 0\r\n      bounce 0.100000\r\n      friction 2.50\r\n"),
              std::string::npos);
}

// Below version 12 a written -1 reads as 0, so a joint left on the rule's own threshold must come
// back on it from both writers, next to joints with thresholds of their own.
TEST_F(ModTest, OlderModsKeepTheRulesThresholdThroughSaveAndExport)
{
    // A label and a writer, so save and export run over the same mods.
    struct Writer {
        const char* what;
        int (*write)(WorldDef*, const char*);
    };
    const Writer writers[] = {{"save", [](WorldDef* w, const char* n) { return write_mod(w, n); }},
                              {"export", [](WorldDef* w, const char* n) { return mod_export_file(w, n); }}};
    // Each mod gives neck 7, the joint named chest 0 and leaves lumbar at -1; the asserts expect
    // JOINT_SPLEX at 0 even for the -3 of the version-10 mod.
    const char* mods[] = {
        "version 11\njoint neck\ndm_threshold 7\njoint chest\ndm_threshold 0\n",
        "body head\npos 1 1 3\njoint neck\ndm_threshold 7\njoint chest\ndm_threshold -3\n",  // version 10
        "version 12\njoint neck\ndm_threshold 7\njoint chest\ndm_threshold 0\n",
    };
    for (const Writer& wr : writers) {
        for (const char* mod : mods) {
            SCOPED_TRACE(std::string(wr.what) + ": " + mod);
            WorldDef* w = nullptr;
            load_text(mod, &w);
            // Kept to check that the reloaded file brings back the same version.
            const int version = get_client_state()->world_version;
            WorldCopy before = copy_world(w);
            ASSERT_EQ(before.joints[0][JOINT_NECK].dm_threshold, 7);
            ASSERT_EQ(before.joints[0][JOINT_SPLEX].dm_threshold, 0);
            ASSERT_EQ(before.joints[0][JOINT_LUMBAR].dm_threshold, -1);
            testing::internal::CaptureStderr();
            // Both writers go to data/mod/again.vkm; export prints a line, so output is captured
            // and dropped.
            ASSERT_EQ(wr.write(w, "data/mod/again"), 0);
            testing::internal::GetCapturedStderr();
            // The written text is reloaded through load_text, which renames it t.vkm.
            load_text(read_file("data/mod/again.vkm"), &w);
            EXPECT_EQ(get_client_state()->world_version, version);
            // Every joint of both players must match, not only the three asserted before writing.
            for (int p = 0; p < 2; p++)
                for (int j = 0; j < NUM_JOINTS; j++)
                    EXPECT_EQ(before.joints[p][j].dm_threshold, w->joints[p][j].dm_threshold)
                        << "player " << p << " joint " << j;
        }
    }
}

// An exported mod opens again as it was exported: a body changed only in its flag keeps the flag,
// and a body that holds nothing the export writes is not written as changed.
TEST_F(ModTest, ExportReadsBackAsExported)
{
    struct Row {
        const char* mod;
        int head_flag;
    };
    // Each mod with the head flag it must have after one export and reload.
    const Row rows[] = {
        {"body head\nflag 8\n", 8},
        {"body head\nalt_sides 0.3 0.3 0.3\n", 0},
        {"body r_hand\nalt_sides 0.3 0.2 0.1\nbody head\nflag 3\nsides 0.3\n", 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mod);
        WorldDef* w = nullptr;
        load_text(row.mod, &w);
        // First export of the loaded world.
        ASSERT_EQ(mod_export_file(w, "data/mod/first"), 0);
        // Reloading the export resets everything the export left out to defaults.
        load_text(read_file("data/mod/first.vkm"), &w);
        EXPECT_EQ(w->bodies[0][BODY_HEAD].flag, row.head_flag);
        ASSERT_EQ(mod_export_file(w, "data/mod/second"), 0);
        // A second export of the reloaded world must give the same bytes, so nothing drifts on a
        // second round.
        EXPECT_EQ(read_file("data/mod/first.vkm"), read_file("data/mod/second.vkm"));
    }
}

// A hand whose grip size is its only change is still a changed body: the export writes it, and the
// mod opens again with that grip size on that hand alone.
TEST_F(ModTest, ExportWritesAHandWhoseOnlyChangeIsItsGripSize)
{
    struct Row {
        const char* mod;
        int player;
        int hand;
        const char* written;
    };
    // Each row names the player and hand changed and the block the export must write inside that
    // player's section.
    const Row rows[] = {
        {"body r_hand\nalt_sides 0.3 0.2 0.1\n", 0, BODY_R_HAND, "   body r_hand\n      alt_sides 0.30 0.20 0.10\n"},
        {"body l_hand\nalt_sides 0.3 0.2 0.1\n", 0, BODY_L_HAND, "   body l_hand\n      alt_sides 0.30 0.20 0.10\n"},
        {"player 1\nbody r_hand\nalt_sides 0.3 0.2 0.1\n", 1, BODY_R_HAND,
         "   body r_hand\n      alt_sides 0.30 0.20 0.10\n"},
        {"player 1\nbody l_hand\nalt_sides 0.3 0.2 0.1\n", 1, BODY_L_HAND,
         "   body l_hand\n      alt_sides 0.30 0.20 0.10\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mod);
        WorldDef* w = nullptr;
        load_text("", &w);
        // The template grip sizes of both hands, taken from the plain world before the mod changes
        // one.
        float plain[2][3];
        for (int k = 0; k < 3; k++) {
            plain[0][k] = w->bodies[row.player][BODY_R_HAND].alt_sides[k];
            plain[1][k] = w->bodies[row.player][BODY_L_HAND].alt_sides[k];
        }
        load_text(row.mod, &w);
        testing::internal::CaptureStderr();
        ASSERT_EQ(mod_export_file(w, "data/mod/grip"), 0);
        // Export reports where it wrote on stderr.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Exported mod to: data/mod/grip.vkm\n");
        const std::string text = read_file("data/mod/grip.vkm");
        // The player's header is found first, so the hand block is looked for from inside that
        // player's section.
        const size_t player = text.find(row.player == 0 ? "player 0\n" : "player 1\n");
        ASSERT_NE(player, std::string::npos) << text;
        EXPECT_NE(text.find(row.written, player), std::string::npos) << text;
        load_text(text, &w);
        // The hand the mod did not touch.
        const int other = row.hand == BODY_R_HAND ? BODY_L_HAND : BODY_R_HAND;
        const float want[3] = {0.3f, 0.2f, 0.1f};
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(want[k], w->bodies[row.player][row.hand].alt_sides[k], 1e-6) << k;
            // The untouched hand keeps its template grip size exactly.
            EXPECT_EQ(plain[other == BODY_R_HAND ? 0 : 1][k], w->bodies[row.player][other].alt_sides[k]) << k;
        }
    }
}

TEST_F(ModTest, ExportKeepsOnlyWhatDiffers)
{
    WorldDef* w = nullptr;
    load_text("", &w);
    // An unchanged world exports only the lines always written.
    ASSERT_EQ(mod_export_file(w, "plain"), 0);
    std::string text = read_file("plain.vkm");
    size_t players = text.find("player 0\n");
    ASSERT_NE(players, std::string::npos);
    // With no changes the export ends with two bare player headers and no friction line.
    EXPECT_EQ(text.substr(players), "player 0\nplayer 1\n");
    EXPECT_EQ(text.find("friction"), std::string::npos);

    // Changes: a default object, the head's size, the neck's high stop, and a bare player 1.
    load_text("env_obj 1\nbody head\nsides 0.3\njoint neck\nrange 0.9 -0.5\nplayer 1\n", &w);
    testing::internal::CaptureStderr();
    // The name already ends in .vkm, so no suffix is added.
    ASSERT_EQ(mod_export_file(w, "changed.vkm"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Exported mod to: changed.vkm\n");
    text = read_file("changed.vkm");
    // A default object keeps only the lines always written; a joint whose high
    // stop alone changed still carries its range.
    EXPECT_NE(text.find("env_obj 1\n   shape box\n   rot 0.00 0.00 0.00\n   force 0.00 0.00 0.00\n   flag 0\n"
                        "   bounce 0.100000\n   friction 10000.00\n"
                        "player 0\n   body head\n      sides 0.30 0.00 0.00\n      pos 1.00 0.85 2.65\n"
                        "   joint neck\n      pos 1.00 0.90 2.50\n      range 0.90 -0.50\nplayer 1\n"),
              std::string::npos)
        << text;
    // The file ends right after player 1's header, since player 1 holds no changes.
    EXPECT_EQ(text.rfind("player 1\n"), text.size() - strlen("player 1\n"));
}

}  // namespace

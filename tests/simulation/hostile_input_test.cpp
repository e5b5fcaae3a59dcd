// Inputs an attacker would send: absurd numbers in mods, piled-up stances and
// server poses, frame numbers past the recorded store. Each must be clamped or
// refused with a warning, and the world must step 60 frames finitely.

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/fight_driver.h"
#include "simulation/simulation.h"

namespace fs = std::filesystem;

namespace {

// Every body of the fight space is finite and inside the position range.
void expect_world_sane(const char* when)
{
    dSpaceID s = get_ode_space();
    ASSERT_NE(nullptr, s);
    for (int i = 0; i < dSpaceGetNumGeoms(s); i++) {
        dBodyID b = dGeomGetBody(dSpaceGetGeom(s, i));
        if (!b)
            continue;
        const dReal* p = dBodyGetPosition(b);
        for (int k = 0; k < 3; k++) {
            ASSERT_TRUE(std::isfinite(p[k])) << when;
            ASSERT_LE(std::fabs(p[k]), sane_range(SANE_POSITION)->hi) << when;
        }
    }
}

void step_frames(int n)
{
    for (int i = 0; i < n; i++) {
        GameState* gs = get_game_state();
        if (gs->game_paused && !gs->match_over)
            begin_turn(0);
        step_frame(0);
    }
}

class HostileInput : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        old_dir_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("vk_hostile_" + std::to_string(getpid()));
        fs::create_directories(dir_ / "data" / "mod");
        fs::create_directories(dir_ / "stance");
        fs::current_path(dir_);
        install_ode_message_handlers();
        ASSERT_EQ(0, game_init());
    }
    static void TearDownTestSuite()
    {
        fs::current_path(old_dir_);
        fs::remove_all(dir_);
    }
    static void write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    // Starts an offline fight on a mod made of text; returns the warnings printed.
    static std::string start_mod(const std::string& text, int game_type = GAME_OFFLINE)
    {
        static int n;
        const std::string name = "hostile" + std::to_string(n++) + ".vkm";
        write("data/mod/" + name, text);
        MatchRules rules;
        memset(&rules, 0, sizeof rules);
        fill_default_rules(game_type == GAME_SERVER, &rules);
        n_strncpyz(rules.mod, name.c_str(), sizeof rules.mod);
        clear_loaded_mod_name();
        get_client_state()->replay_mode = 0;
        mod_warnings_reset();
        testing::internal::CaptureStderr();
        start_fight(game_type, 0, &rules, 0);
        return testing::internal::GetCapturedStderr();
    }
    static fs::path dir_, old_dir_;
};

fs::path HostileInput::dir_;
fs::path HostileInput::old_dir_;

// The lines that used to make the engine abort within a few frames.
TEST_F(HostileInput, AbsurdModNumbersAreClampedWithAWarning)
{
    const struct {
        const char* lines;
        const char* warning;
    } rows[] = {
        {"body head\nforce 0 0 3e38\n", "force of body head out of range"},
        {"env_obj 1\nforce 1e30 0 0\n", "force of env_obj 1 out of range"},
        {"env_obj 1\nthrust 1 1e30 0 0\n", "force of env_obj 1 out of range"},
        {"env_obj 1\npos 1e15 0 1e20\n", "position of env_obj 1 out of range"},
        {"body stomach\npos 1e18 0 0\n", "position of body stomach out of range"},
        {"body chest\ndensity 1e-30\n", "density of body chest out of range"},
        {"env_obj 1\nmass 1e-30\n", "mass of env_obj 1 out of range"},
        {"env_obj 1\nshape sphere\nsides 1e14\n", "size of env_obj 1 out of range"},
        {"body l_hand\nsides 1e14 1 1\n", "part size of body l_hand out of range"},
        // A head or thigh of radius 87 m made the solver abort.
        {"body head\nsides 87\n", "part size of body head out of range"},
        {"body r_thigh\nsides 87 87 87\n", "part size of body r_thigh out of range"},
        {"joint neck\nstrength 1e30\nvelocity -1e30\n", "strength of joint neck out of range"},
        {"world\nfriction -5\n", "friction of the ground out of range"},
        // The largest sphere allowed, over both fighters: one of radius 1,000 m made the solver abort.
        {"env_obj 2\nshape sphere\nsides 1e30\npos 1 1 1\n", "size of env_obj 2 out of range"},
        // Even the largest force allowed, every frame, on a light box of a head made the solver abort.
        {"body head\nthrust 1 1e30 0 0\nshape box\npos 1 2 0\nrot 90 0 0\n", "force of body head out of range"},
        // A head ten kilometres from its neck made the solver abort on the first step.
        {"body head\nthrust 2 1e30 0 0\npos 2 1e30 0\n", "part position of body head out of range"},
        {"joint neck\npos 0 -1e30 0\n", "part position of joint neck out of range"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.lines);
        const std::string err = start_mod(r.lines);
        EXPECT_NE(std::string::npos, err.find(r.warning)) << err;
        step_frames(60);
        expect_world_sane("after 60 frames");
    }
}

TEST_F(HostileInput, AbsurdGravityIsClamped)
{
    const std::string err = start_mod("gamerule\ngravity 0 0 -1e30\n");
    EXPECT_NE(std::string::npos, err.find("Gravity rule out of range")) << err;
    dVector3 g;
    dWorldGetGravity(get_ode_world(), g);
    EXPECT_EQ(sane_range(SANE_GRAVITY)->lo, g[2]);
    step_frames(60);
    expect_world_sane("after 60 frames");
}

// A world that keeps every value it was given: the built-in fighter is far inside every range.
TEST_F(HostileInput, TheBuiltInWorldNeedsNoClamping)
{
    WorldDef def;
    memcpy(&def, get_world_def_staging(), sizeof def);
    for (int p = 0; p < MAX_PLAYERS; p++) {
        def.bodies[p] = live_bodies;
        def.joints[p] = live_joints;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, sane_world_def(&def, nullptr));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST_F(HostileInput, PiledUpStancesAreRefused)
{
    start_mod("# nothing\n");
    const dReal before = dBodyGetPosition(player_get(0)->bodies[BODY_HEAD])[2];
    std::string one_point, far_away;
    for (int b = 0; b < NUM_BODIES; b++) {
        one_point += "1 1 1 1 0 0 0\n";
        far_away += std::to_string(b * 0.3) + " 0 1e12 1 0 0 0\n";
    }
    const struct {
        const char* name;
        std::string text;
    } rows[] = {{"point.sta", one_point}, {"far.sta", far_away}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        write(std::string("stance/") + r.name, r.text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(2, read_stance_file(r.name));
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Refused stance"));
    }
    // A slot filled by other means is refused when applied.
    StanceSlot* s = stance_get(7);
    memset(s, 0, sizeof *s);
    snprintf(s->name, sizeof s->name, "piled");
    testing::internal::CaptureStderr();
    EXPECT_EQ(2, apply_stance(7, 0, 0, 0, 0));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Refused stance piled"));
    EXPECT_EQ(before, dBodyGetPosition(player_get(0)->bodies[BODY_HEAD])[2]);
    memset(s, 0, sizeof *s);
    step_frames(60);
    expect_world_sane("after 60 frames");
}

// The server's pose and motion of fighters and objects.
TEST_F(HostileInput, ServerStatesOutOfRangeAreRefused)
{
    start_mod("env_obj 1\nshape box\nsides 0.5 0.5 0.5\npos 3 3 1\n", GAME_SERVER);
    Player* p = player_get(0);
    const double head_x = dBodyGetPosition(p->bodies[BODY_HEAD])[0];
    // Both fighters piled at one point.
    for (int f = 0; f < NUM_FIGHTERS; f++) {
        Player* pl = player_get(f);
        for (int b = 0; b < NUM_BODIES; b++) {
            for (int k = 0; k < 3; k++)
                pl->received_state.pos[b][k] = 1.0;
            pl->received_state.quat[b][0] = 1.0;
        }
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, apply_server_player_state(0));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Refused the server's pose of fighter 0"));
    EXPECT_EQ(head_x, dBodyGetPosition(p->bodies[BODY_HEAD])[0]);

    // A velocity of 1e30 in a sane pose: the pose is taken, the velocity is not.
    for (int b = 0; b < NUM_BODIES; b++) {
        const dReal* at = dBodyGetPosition(p->bodies[b]);
        for (int k = 0; k < 3; k++)
            p->received_state.pos[b][k] = at[k];
    }
    ASSERT_EQ(0, player_read_linvel(0, "3 1e30 0 0"));
    EXPECT_EQ(0, apply_server_player_state(0));
    EXPECT_GT(1000.0, std::fabs(dBodyGetLinearVel(p->bodies[3])[0]));

    const double pos[3] = {0, 0, 1e20}, quat[4] = {1, 0, 0, 0}, spin[3] = {0, 0, 0}, fast[3] = {1e30, 0, 0};
    const double ok_pos[3] = {3, 3, 1};
    testing::internal::CaptureStderr();
    EXPECT_EQ(2, env_obj_set_received(0, pos, quat, spin, spin));
    EXPECT_EQ(2, env_obj_set_received(0, ok_pos, quat, spin, fast));
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Refused the server's state of object 1"));
    EXPECT_EQ(0, env_obj_set_received(0, ok_pos, quat, spin, spin));
    step_frames(60);
    expect_world_sane("after 60 frames");
}

TEST_F(HostileInput, FrameNumbersPastTheRecordedStoreAreRefused)
{
    start_mod("# nothing\n", GAME_SERVER);
    mp_match_clear();
    const int32_t values[2] = {1, 2};
    mp_set_game_scores(100, values, nullptr);
    testing::internal::CaptureStderr();
    mp_set_game_scores(2147483647, values, nullptr);
    mp_set_game_scores(-1, values, nullptr);
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find("Refused GAME frame 2147483647"));
    EXPECT_EQ(100, get_mp_match()->game_frame);
    mp_set_game_scores(MAX_RECORDED_FRAMES, values, nullptr);
    EXPECT_EQ(MAX_RECORDED_FRAMES, get_mp_match()->game_frame);

    testing::internal::CaptureStderr();
    EXPECT_EQ(2, mp_set_lost(1 << 30, 0, 1, nullptr));
    mp_set_win(-7, 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, get_mp_match()->lost_frame[0]);
    EXPECT_EQ(0, get_mp_match()->win_frame);
    EXPECT_EQ(-1, sane_frame(-1));
    EXPECT_EQ(-1, sane_frame(MAX_RECORDED_FRAMES + 1LL));
    EXPECT_EQ(-1, sane_frame(1LL << 40));
}

// Bodies piled up by any road cost at most the contact budget, and the world still steps finitely.
TEST_F(HostileInput, PiledBodiesStayWithinTheContactBudget)
{
    std::string heap = "gamerule\nmaxcontacts 128\n";
    for (int i = 1; i <= MAX_ENV_OBJS; i++)
        heap +=
            "env_obj " + std::to_string(i) + "\nshape box\nsides 100 100 100\nmass 10000\nforce 0 0 10000\npos 1 1 1\n";
    const struct {
        const char* what;
        std::string mod;
    } rows[] = {{"both fighters piled", "gamerule\nmaxcontacts 128\n"}, {"128 piled boxes of 100 m", heap}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        start_mod(row.mod);
        for (int f = 0; f < NUM_FIGHTERS; f++) {
            for (int b = 0; b < NUM_BODIES; b++)
                dBodySetPosition(player_get(f)->bodies[b], 1.0, 1.0, 1.0);
        }
        begin_turn(0);
        step_frame(0);
        int made = 0, refused = 0;
        sane_contacts_last(&made, &refused);
        EXPECT_EQ(SANE_FRAME_CONTACTS, made);
        EXPECT_LT(0, refused);
        // Once the budget is spent no pair asks for contacts: at most one refused per pair collided.
        EXPECT_LE(refused, get_client_state()->collision_stats[STAT_COLLIDED]);
        step_frames(59);
        expect_world_sane("after 60 frames");
    }
}

// Runaway bodies are held in the world before the collision pass sees them.
TEST_F(HostileInput, TheFrameGuardHoldsRunawayBodies)
{
    start_mod("# nothing\n");
    dBodyID b = player_get(1)->bodies[BODY_HEAD];
    dBodySetPosition(b, 1e300, -1e12, 2.0);
    dBodySetLinearVel(b, 0, 5e6, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, sane_keep_bodies(get_ode_space()));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(sane_range(SANE_POSITION)->hi, dBodyGetPosition(b)[0]);
    EXPECT_EQ(sane_range(SANE_POSITION)->lo, dBodyGetPosition(b)[1]);
    EXPECT_EQ(0.0, dBodyGetLinearVel(b)[1]);
    EXPECT_EQ(0, sane_keep_bodies(get_ode_space()));
    step_frames(60);
    expect_world_sane("after 60 frames");
}

// The budget is for hostile piles only: the standard fight never comes near it, so its replay
// (and golden digest) cannot change.
TEST(ContactBudget, TheStandardFightStaysFarBelowIt)
{
    static FightScript script;
    const std::string moves = std::string(VK_TEST_DATA_DIR) + "/../support/standard_fight.moves";
    ASSERT_EQ(0, fight_script_load(moves.c_str(), &script));
    FightSetup setup = {};
    setup.matchframes = 500;
    setup.script = &script;
    sane_contacts_peak_reset();
    ASSERT_EQ(0, play_fight(&setup, nullptr));
    const int peak = sane_contacts_peak();
    RecordProperty("contact_peak", peak);
    printf("standard fight: at most %d contacts in one pass\n", peak);
    EXPECT_LT(0, peak);
    EXPECT_LT(peak * 2, SANE_FRAME_CONTACTS);

    // Both fighters falling limp and lying on the ground in a heap: the most contacts a fight
    // without hostile input makes.
    ASSERT_EQ(0, fight_script_parse("0 0 all r\n0 1 all r\n0 1 grip 1 1\n0 0 grip 1 1\n", &script));
    setup.matchframes = 400;
    sane_contacts_peak_reset();
    ASSERT_EQ(0, play_fight(&setup, nullptr));
    const int limp = sane_contacts_peak();
    printf("limp fighters: at most %d contacts in one pass\n", limp);
    EXPECT_LT(limp, SANE_FRAME_CONTACTS);
}

TEST(SaneValues, RangesClampAndRefuse)
{
    float f[3] = {1e30f, -1e30f, NAN};
    EXPECT_EQ(1, sane_fix_f(SANE_FORCE, f, 3));
    EXPECT_EQ((float)sane_range(SANE_FORCE)->hi, f[0]);
    EXPECT_EQ((float)sane_range(SANE_FORCE)->lo, f[1]);
    EXPECT_EQ(0.0f, f[2]);
    EXPECT_EQ(0, sane_fix_f(SANE_FORCE, f, 3));
    EXPECT_EQ(-1, sane_fix_f(SANE_KINDS, f, 1));
    const double q0[4] = {0, 0, 0, 0}, q1[4] = {0.5, 0.5, 0.5, 0.5}, qn[4] = {NAN, 0, 0, 1};
    EXPECT_EQ(0, sane_quat_usable(q0));
    EXPECT_EQ(1, sane_quat_usable(q1));
    EXPECT_EQ(0, sane_quat_usable(qn));
    double pos[NUM_BODIES][3];
    for (int b = 0; b < NUM_BODIES; b++) {
        for (int k = 0; k < 3; k++)
            pos[b][k] = default_bodies[b].pos[k];
    }
    EXPECT_EQ(1, sane_pose(pos, nullptr, NUM_BODIES));
    pos[5][0] = pos[4][0];
    pos[5][1] = pos[4][1];
    pos[5][2] = pos[4][2] + 0.005;
    EXPECT_EQ(0, sane_pose(pos, nullptr, NUM_BODIES));
    pos[5][2] = 500.0;
    EXPECT_EQ(0, sane_pose(pos, nullptr, NUM_BODIES));
}

// A force is cut back along its own direction to the most the body's mass may take.
TEST(SaneValues, ForcesAreHeldToTheLargestAcceleration)
{
    dWorldID w = dWorldCreate();
    dBodyID b = dBodyCreate(w);
    dMass m;
    dMassSetBoxTotal(&m, 0.002, 0.1, 0.1, 0.1);
    dBodySetMass(b, &m);
    EXPECT_EQ(0, sane_set_force(b, 1.5, 0.0, -0.5));
    EXPECT_DOUBLE_EQ(1.5, dBodyGetForce(b)[0]);
    EXPECT_DOUBLE_EQ(-0.5, dBodyGetForce(b)[2]);
    EXPECT_EQ(1, sane_set_force(b, 0.0, 3e4, -4e4));
    const dReal* f = dBodyGetForce(b);
    EXPECT_DOUBLE_EQ(0.0, f[0]);
    EXPECT_NEAR(0.002 * SANE_MAX_ACCEL * 0.6, f[1], 1e-9);
    EXPECT_NEAR(-0.002 * SANE_MAX_ACCEL * 0.8, f[2], 1e-9);
    dBodyDestroy(b);
    dWorldDestroy(w);
}

}  // namespace

// A turn length from a script or a server line holds at the longest match: the
// turn counter is never computed past INT_MAX, and a negative fixed turn never
// makes a turn that cannot end.
TEST_F(HostileInput, TurnLengthsHoldAtTheLongestMatch)
{
    start_mod("# nothing\n");
    const struct {
        const char* line;  // a server's NEWGAME fields
        int32_t fixed;     // fixed_turn_frames kept
    } lines[] = {
        {"21999999 99999999647 2147 2147483647 2147483647 999", MAX_RECORDED_FRAMES},
        // A negative length is kept as the server sent it; a turn takes it as 0 frames.
        {"500 10 20 100 -2147483648 0", INT_MIN},
        {"500 10 20 100 -5 0", -5},
        {"500 10 20 100 25 0", 25},
    };
    for (const auto& row : lines) {
        SCOPED_TRACE(row.line);
        MatchRules r;
        memset(&r, 0, sizeof r);
        parse_newgame(row.line, &r);
        EXPECT_EQ(row.fixed, r.fixed_turn_frames);
        EXPECT_LE(r.matchframes, MAX_RECORDED_FRAMES);
    }

    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    MatchRules* rules = get_match_rules();
    const MatchRules saved = *rules;
    const int saved_type = cs->game_type;
    const struct {
        int frames;        // begin_turn's argument (0: the server's fixed turn)
        int32_t fixed;     // the fixed turn length in the rules
        int32_t expected;  // turn_frame afterwards
    } turns[] = {
        {INT_MAX, 0, MAX_RECORDED_FRAMES + 1},
        {INT_MAX - 1, 0, MAX_RECORDED_FRAMES + 1},
        {7, 0, 8},
        {0, INT_MAX, MAX_RECORDED_FRAMES + 1},
        {0, INT_MIN, 1},
        {0, 25, 26},
    };
    for (const auto& row : turns) {
        SCOPED_TRACE(testing::Message() << "frames " << row.frames << " fixed " << row.fixed);
        cs->game_type = 1;
        rules->fixed_turn_until = gs->match_frame + 100;
        rules->fixed_turn_frames = row.fixed;
        gs->game_paused = 1;
        begin_turn(row.frames);
        EXPECT_EQ(row.expected, gs->turn_frame);
    }
    *rules = saved;
    cs->game_type = saved_type;
}

/*
 * Tests the simulation world module with GoogleTest: the built-in body and joint templates against
 * golden tables, the maps between joint and body ids, bounds checks on accessors, the start-up
 * game and client state, physics option files, the recorded frame store, stance files on disk, and
 * applying stored stances to ODE bodies. Every fixture derives from WorldTest, which resets the
 * world globals before and after each test so no test sees state left by another. StanceFileTest
 * also runs each test in a fresh directory of its own. StancePhysicsTest gives fighter 0 real ODE
 * bodies and hinges placed as the template.
 */
#include "simulation/world.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "simulation/recorded_frames.h"
#include "tests/support/classic_world.h"

namespace fs = std::filesystem;

namespace {

using vk_test_support::reset_world_globals;

// Joins suite name, test name and process id, so tests running in parallel processes never share a
// file. It dereferences the current test info, so it only works while a test is running.
std::string temp_name(const char* ext)
{
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(t->test_suite_name()) + "." + t->name() + "-" + std::to_string(getpid()) + ext;
}

void write_file(const std::string& path, const std::string& text)
{
    // The stream is closed when out leaves scope, so the whole text is on disk before the caller
    // reads or parses the file.
    std::ofstream out(path);
    out << text;
}

std::string read_file(const std::string& path)
{
    // If the file cannot be opened, both iterators are at end and the result is an empty string,
    // so a failed read shows up as a failed comparison.
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Resetting in both SetUp and TearDown keeps each test independent of test order, because all the
// state under test is global.
class WorldTest : public testing::Test {
protected:
    void SetUp() override { reset_world_globals(); }
    void TearDown() override { reset_world_globals(); }
};

// Runs each test inside its own directory holding an empty "stance" folder.
class StanceFileTest : public WorldTest {
protected:
    // The steps run in order: reset globals, remember the old working directory, create the test
    // directory with its stance folder, and only then change into it. The relative "stance/..."
    // paths used by the stance code then land inside the test directory.
    void SetUp() override
    {
        WorldTest::SetUp();
        old_cwd_ = fs::current_path();
        dir_ = old_cwd_ / temp_name(".tmp");
        fs::create_directories(dir_ / "stance");
        fs::current_path(dir_);
    }
    void TearDown() override
    {
        // Leaves the test directory before removing it, so later tests run from the original
        // working directory and nothing is removed from under the current directory.
        fs::current_path(old_cwd_);
        fs::remove_all(dir_);
        WorldTest::TearDown();
    }
    // Fills a slot with a pose that is easy to predict. pos is base + b*0.25 + k*0.125; for base
    // 1.0, body 0 gives 1.0, 1.125, 1.25, which is the first line WriteThenReadGivesThePoseBack
    // expects. Every value is a binary fraction with at most six decimals, so a round trip through
    // a text file compares exactly with EXPECT_EQ.
    void fill_pose(int slot, const char* name, double base)
    {
        StanceSlot* s = stance_get(slot);
        // snprintf cuts a name that is too long to fit the slot's buffer and always ends it with a
        // terminator.
        snprintf(s->name, sizeof s->name, "%s", name);
        for (int b = 0; b < NUM_BODIES; b++) {
            for (int k = 0; k < 3; k++)
                s->pos[b][k] = base + b * 0.25 + k * 0.125;
            s->quat[b][0] = 0.5;
            s->quat[b][1] = -0.5;
            s->quat[b][2] = 0.5 + b * 0.015625;
            s->quat[b][3] = -0.25;
        }
    }
    fs::path old_cwd_;
    fs::path dir_;
};

// One expected body row. It holds only the fields that differ between bodies; the test checks the
// fields shared by all bodies as constants.
struct BodyRow {
    const char* name;
    int shape;
    float pos[3];
    float sides[3];
    float alt_sides[3];
    int flag, ground, point_hit;
};

// Indexed by body id, so the row order must match default_bodies entry by entry.
const BodyRow kBodies[NUM_BODIES] = {
    {"head", 0, {1, 0.85f, 2.65f}, {0.2f, 0, 0}, {0, 0, 0}, 0, 1, 100},
    {"breast", 1, {1, 0.9f, 2.2f}, {0.2f, 0.1f, 0.3f}, {0, 0, 0}, 0, 0, 70},
    {"chest", 1, {1, 0.9f, 1.95f}, {0.5f, 0.15f, 0.2f}, {0, 0, 0}, 0, 0, 50},
    {"stomach", 1, {1, 0.95f, 1.75f}, {0.35f, 0.15f, 0.2f}, {0, 0, 0}, 0, 0, 50},
    {"groin", 1, {1, 1, 1.55f}, {0.2f, 0.15f, 0.2f}, {0, 0, 0}, 0, 0, 90},
    {"r_pecs", 1, {0.75f, 0.9f, 2.15f}, {0.2f, 0.15f, 0.2f}, {0, 0, 0}, 0, 0, 15},
    {"r_biceps", 1, {0.45f, 0.9f, 2.3f}, {0.4f, 0.2f, 0.2f}, {0, 0, 0}, 0, 0, 20},
    {"r_triceps", 1, {0.05f, 0.9f, 2.3f}, {0.4f, 0.1f, 0.1f}, {0, 0, 0}, 0, 0, 20},
    {"l_pecs", 1, {1.25f, 0.9f, 2.15f}, {0.2f, 0.15f, 0.2f}, {0, 0, 0}, 0, 0, 15},
    {"l_biceps", 1, {1.55f, 0.9f, 2.3f}, {0.4f, 0.2f, 0.2f}, {0, 0, 0}, 0, 0, 20},
    {"l_triceps", 1, {1.95f, 0.9f, 2.3f}, {0.4f, 0.1f, 0.1f}, {0, 0, 0}, 0, 0, 20},
    {"r_hand", 1, {-0.35f, 0.85f, 2.3f}, {0.22f, 0.22f, 0.22f}, {0.3f, 0.1f, 0.15f}, 1, 1, 0},
    {"l_hand", 1, {2.35f, 0.85f, 2.3f}, {0.22f, 0.22f, 0.22f}, {0.3f, 0.1f, 0.15f}, 1, 1, 0},
    {"r_butt", 1, {0.8f, 1, 1.45f}, {0.1f, 0.1f, 0.1f}, {0, 0, 0}, 0, 0, 15},
    {"l_butt", 1, {1.2f, 1, 1.45f}, {0.1f, 0.1f, 0.1f}, {0, 0, 0}, 0, 0, 15},
    {"r_thigh", 2, {0.8f, 1, 1.1f}, {0.12f, 0.3f, 0}, {0, 0, 0}, 0, 0, 20},
    {"l_thigh", 2, {1.2f, 1, 1.1f}, {0.12f, 0.3f, 0.2f}, {0, 0, 0}, 0, 0, 20},
    {"l_leg", 2, {1.2f, 1, 0.5f}, {0.13f, 0.3f, 0}, {0, 0, 0}, 0, 0, 20},
    {"r_leg", 2, {0.8f, 1, 0.5f}, {0.13f, 0.3f, 0}, {0, 0, 0}, 0, 0, 20},
    {"r_foot", 1, {0.8f, 0.9f, 0.1f}, {0.2f, 0.5f, 0.08f}, {0, 0, 0}, 0, 1, 0},
    {"l_foot", 1, {1.2f, 0.9f, 0.1f}, {0.2f, 0.5f, 0.08f}, {0, 0, 0}, 0, 1, 0},
};

// Compares each float with EXPECT_EQ instead of a tolerance. The golden values use the same float
// literals as the template, so any change to a template value shows up here.
TEST_F(WorldTest, BodyTemplateMatchesGoldenTable)
{
    for (int i = 0; i < NUM_BODIES; i++) {
        const BodyRow& want = kBodies[i];
        const BodyDef& got = default_bodies[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.id, i);
        EXPECT_STREQ(got.name, want.name);
        EXPECT_EQ(got.shape, want.shape);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(got.pos[k], want.pos[k]) << "pos " << k;
            EXPECT_EQ(got.sides[k], want.sides[k]) << "sides " << k;
            EXPECT_EQ(got.alt_sides[k], want.alt_sides[k]) << "alt_sides " << k;
            EXPECT_EQ(got.rot[k], 0.0f);
            EXPECT_EQ(got.force[k], 0.0f);
            EXPECT_EQ(got.thrust.force[k], 0.0f);
        }
        EXPECT_EQ(got.flag, want.flag);
        EXPECT_EQ(got.ground, want.ground);
        EXPECT_EQ(got.point_hit, want.point_hit);
        EXPECT_EQ(got.material, 0);
        EXPECT_EQ(got.density, 0.25f);
        EXPECT_EQ(got.thrust.frames, 0);
        EXPECT_EQ(got.trigger.id, 0);
        EXPECT_EQ(got.trigger.action, 0);
        // Hands and feet are the only bodies the test expects to get the skin colour (0.95, 0.8,
        // 0.8); every other body is white.
        const bool skin = i == BODY_R_HAND || i == BODY_L_HAND || i == BODY_R_FOOT || i == BODY_L_FOOT;
        EXPECT_EQ(got.color[0], skin ? 0.95f : 1.0f);
        EXPECT_EQ(got.color[1], skin ? 0.8f : 1.0f);
        EXPECT_EQ(got.color[2], skin ? 0.8f : 1.0f);
    }
    // default_bodies has one entry past NUM_BODIES, a terminator with id BODYPARTS and shape
    // SHAPE_END. This is also why the copies in LiveTableAccessorsAndTheirRanges hold NUM_BODIES +
    // 1 rows.
    EXPECT_EQ(default_bodies[NUM_BODIES].id, BODYPARTS);
    EXPECT_EQ(default_bodies[NUM_BODIES].shape, SHAPE_END);
}

// One expected joint row; body1 and body2 are body ids into kBodies.
struct JointRow {
    const char* name;
    float pos[3];
    float axis[3];
    int body1, body2;
    float radius, range_hi, range_lo, strength, velocity, broken_hi, broken_lo;
    int point_hit, point_dm;
};

// Indexed by joint id; the order must match default_joints.
const JointRow kJoints[NUM_JOINTS] = {
    {"neck", {1, 0.9f, 2.5f}, {1, 0, 0}, 1, 0, 0.11f, 0.5f, -0.5f, 1, 50, 2.4f, -1, 40, 15000},
    {"chest", {1, 0.9f, 2.05f}, {0, 0, 1}, 1, 2, 0.18f, 1, -1, 4, 20, 1.3f, -1.3f, 40, 5000},
    {"lumbar", {1, 0.95f, 1.85f}, {0, 1, 0}, 2, 3, 0.16f, 0.5f, -0.5f, 3, 5, 1.8f, -1.8f, 40, 5000},
    {"abs", {1, 1, 1.65f}, {1, 0, 0}, 4, 3, 0.14f, 0.4f, -0.6f, 3, 5, 1.8f, -0.8f, 40, 5000},
    {"r_pecs", {0.85f, 0.85f, 2.2f}, {0, 0, 1}, 5, 1, 0.18f, 1.5f, -0.7f, 3, 15, 1.5f, -1.3f, 40, 5000},
    {"r_shoulder", {0.65f, 0.9f, 2.3f}, {0, 1, 0}, 6, 5, 0.18f, 1.2f, -1.2f, 4, 20, 1.5f, -1.3f, 40, 5000},
    {"r_elbow", {0.25f, 0.9f, 2.3f}, {0, 0, 1}, 7, 6, 0.16f, 2.3f, 0.05f, 2, 40, 2.3f, -1.5f, 0, 5000},
    {"l_pecs", {1.15f, 0.85f, 2.2f}, {0, 0, 1}, 1, 8, 0.18f, 1.5f, -0.7f, 3, 15, 1.5f, -1.3f, 40, 5000},
    {"l_shoulder", {1.35f, 0.9f, 2.3f}, {0, 1, 0}, 8, 9, 0.18f, 1.2f, -1.2f, 4, 20, 1.5f, -1.3f, 40, 5000},
    {"l_elbow", {1.75f, 0.9f, 2.3f}, {0, 0, 1}, 9, 10, 0.16f, 2.3f, 0.05f, 2, 40, 2.3f, -1.5f, 0, 5000},
    {"r_wrist", {-0.2f, 0.9f, 2.3f}, {0, 0, 1}, 11, 7, 0.11f, 2, -0.3f, 2, 60, 2, -2, 40, 2000},
    {"l_wrist", {2.2f, 0.9f, 2.3f}, {0, 0, 1}, 10, 12, 0.11f, 2, -0.3f, 2, 60, 2, -2, 40, 2000},
    {"r_glute", {0.9f, 1.1f, 1.51f}, {0, 1, 0}, 13, 4, 0.16f, 1.2f, -0.2f, 4, 10, 1.9f, -0.2f, 40, 5000},
    {"l_glute", {1.1f, 1.1f, 1.51f}, {0, 1, 0}, 4, 14, 0.16f, 1.2f, -0.2f, 4, 10, 1.9f, -0.2f, 40, 5000},
    {"r_hip", {0.79f, 1, 1.4f}, {1, 0, 0}, 15, 13, 0.16f, 1, -1.8f, 2, 12, 1.8f, -1.8f, 40, 5000},
    {"l_hip", {1.21f, 1, 1.4f}, {1, 0, 0}, 16, 14, 0.16f, 1, -1.8f, 2, 12, 1.8f, -1.8f, 40, 5000},
    {"r_knee", {0.8f, 1, 0.8f}, {1, 0, 0}, 18, 15, 0.14f, 2.3f, 0, 4, 40, 2.3f, -1.8f, 0, 5000},
    {"l_knee", {1.2f, 1, 0.8f}, {1, 0, 0}, 17, 16, 0.14f, 2.3f, 0, 4, 40, 2.3f, -1.8f, 0, 5000},
    {"r_ankle", {0.8f, 1.05f, 0.25f}, {1, 0, 0}, 19, 18, 0.11f, 1.1f, -0.3f, 1, 8, 2.5f, -0.7f, 10, 5000},
    {"l_ankle", {1.2f, 1.05f, 0.25f}, {1, 0, 0}, 20, 17, 0.11f, 1.1f, -0.3f, 1, 8, 2.5f, -0.7f, 10, 5000},
};

// Every joint is expected to be white, to have flag and material 0, density 0.25, dm_threshold -1
// and no trigger.
TEST_F(WorldTest, JointTemplateMatchesGoldenTable)
{
    for (int j = 0; j < NUM_JOINTS; j++) {
        const JointRow& want = kJoints[j];
        const JointDef& got = default_joints[j];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.id, j);
        EXPECT_STREQ(got.name, want.name);
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(got.pos[k], want.pos[k]) << "pos " << k;
            EXPECT_EQ(got.axis[k], want.axis[k]) << "axis " << k;
            EXPECT_EQ(got.color[k], 1.0f);
        }
        EXPECT_EQ(got.body1, want.body1);
        EXPECT_EQ(got.body2, want.body2);
        EXPECT_EQ(got.radius, want.radius);
        EXPECT_EQ(got.range_hi, want.range_hi);
        EXPECT_EQ(got.range_lo, want.range_lo);
        EXPECT_EQ(got.strength, want.strength);
        EXPECT_EQ(got.velocity, want.velocity);
        EXPECT_EQ(got.broken_hi, want.broken_hi);
        EXPECT_EQ(got.broken_lo, want.broken_lo);
        EXPECT_EQ(got.point_hit, want.point_hit);
        EXPECT_EQ(got.point_dm, want.point_dm);
        // Only these eight joint ids are expected to carry tag 1.
        const bool tagged = j == 1 || j == 2 || j == 6 || j == 9 || j == 12 || j == 13 || j == 16 || j == 17;
        EXPECT_EQ(got.tag, tagged ? 1 : 0);
        EXPECT_EQ(got.flag, 0);
        EXPECT_EQ(got.material, 0);
        EXPECT_EQ(got.density, 0.25f);
        EXPECT_EQ(got.dm_threshold, -1);
        EXPECT_EQ(got.trigger.id, 0);
    }
    // The terminator past the last joint has id JOINTS.
    EXPECT_EQ(default_joints[NUM_JOINTS].id, JOINTS);
}

// Changes one field in each live table and then expects the reset to undo both changes.
TEST_F(WorldTest, LiveTemplatesResetFromTheBuiltInOnes)
{
    live_bodies[BODY_HEAD].sides[0] = 0.5f;
    live_joints[JOINT_NECK].strength = 9.0f;
    reset_live_templates();
    // memcmp compares raw bytes over the whole array, terminator included, so the reset must copy
    // every entry and not only the changed ones.
    EXPECT_EQ(memcmp(live_bodies, default_bodies, sizeof live_bodies), 0);
    EXPECT_EQ(memcmp(live_joints, default_joints, sizeof live_joints), 0);
}

// Joint 20 is one past the last joint. The test expects it, along with -1 and 1000, to map to -1
// and not to read outside the table.
TEST_F(WorldTest, JointBodyIndexMap)
{
    const struct {
        int joint, body;
    } rows[] = {{0, 0},   {1, 3},   {2, 4},   {3, 2},   {4, 5},   {9, 10},  {15, 16},
                {16, 18}, {17, 17}, {18, 19}, {19, 20}, {20, -1}, {-1, -1}, {1000, -1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.joint);
        EXPECT_EQ(joint_body_index(r.joint), r.body);
    }
}

// Bodies 0 and 1 both map to joint 0. Body 21 is one past the last body; an unmapped body returns
// -1 and prints a line to stderr.
TEST_F(WorldTest, BodyJointIndexMapAndItsMessage)
{
    const struct {
        int body, joint;
        const char* message;
    } rows[] = {
        {0, 0, ""},
        {1, 0, ""},
        {2, 3, ""},
        {3, 1, ""},
        {4, 2, ""},
        {12, 11, ""},
        {17, 17, ""},
        {18, 16, ""},
        {19, 18, ""},
        {20, 19, ""},
        {21, -1, "selected_body missing joint for body nr 21\n"},
        {-1, -1, "selected_body missing joint for body nr -1\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.body);
        // Stderr is captured around each call, so a valid body must print nothing at all.
        testing::internal::CaptureStderr();
        int got = body_joint_index(r.body);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), r.message);
        EXPECT_EQ(got, r.joint);
    }
}

// Both functions take the same id. The test expects 0 from each of them for ids past the tables
// and for -1.
TEST_F(WorldTest, AxisClassAndSwingValue)
{
    const struct {
        int id, axis_class, swing;
    } rows[] = {{0, 2, 0},  {1, 0, 0},   {2, 1, 0},   {3, 2, 0},   {4, 0, 0},  {5, 1, 50},
                {6, 0, 30}, {7, 0, 30},  {8, 1, 50},  {10, 0, 30}, {12, 1, 0}, {13, 1, 0},
                {14, 2, 0}, {19, 2, 20}, {20, 0, 20}, {21, 0, 0},  {-1, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_EQ(joint_axis_class(r.id), r.axis_class);
        EXPECT_EQ(body_swing_value(r.id), r.swing);
    }
}

// These enumeration names are not the template names (body 4 is THORAX, not "groin"). Each
// terminator id gets its own name, BODYPARTS or JOINTS, and anything past it gets "NONE".
TEST_F(WorldTest, EnumerationNames)
{
    const struct {
        int id;
        const char* body;
        const char* joint;
    } rows[] = {{0, "HEAD", "NECK"},      {1, "BREAST", "SPLEX"},    {4, "THORAX", "R_AXILLA"},
                {17, "L_LEG", "L_KNEE"},  {18, "R_LEG", "R_ANCHOR"}, {19, "R_FOOT", "L_ANCHOR"},
                {20, "L_FOOT", "JOINTS"}, {21, "BODYPARTS", "NONE"}, {22, "NONE", "NONE"},
                {-1, "NONE", "NONE"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.id);
        EXPECT_STREQ(body_enum_name(r.id), r.body);
        EXPECT_STREQ(joint_enum_name(r.id), r.joint);
    }
}

// player_get returns null for any index outside 0..MAX_PLAYERS-1, and the valid pointers index
// straight into get_players().
TEST_F(WorldTest, PlayerAccessorsStayInsideTheArray)
{
    EXPECT_EQ(player_get(-1), nullptr);
    EXPECT_EQ(player_get(MAX_PLAYERS), nullptr);
    EXPECT_EQ(player_get(-2), nullptr);
    EXPECT_EQ(player_get(0), get_players());
    EXPECT_EQ(player_get(3), get_players() + 3);

    const struct {
        int num_players, end;
    } rows[] = {{2, 2}, {0, 0}, {4, 4}, {9, 4}, {-3, 0}};
    // players_end clamps num_players into the array: the test expects 9 to give the same end as 4,
    // and -3 to give the start.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.num_players);
        get_game_state()->num_players = r.num_players;
        EXPECT_EQ(players_end(), get_players() + r.end);
    }
}

TEST_F(WorldTest, GameStateDefaults)
{
    // Fills every byte with a non-zero pattern. A field that game_state_defaults leaves alone then
    // keeps a non-zero value and fails its zero check.
    memset(get_game_state(), 0x5a, sizeof(GameState));
    // Three client fields are set away from their start-up values. Two of them must be reset;
    // world_version is expected to survive.
    get_client_state()->own_player = 7;
    get_client_state()->autosave_allowed = 1;
    get_client_state()->world_version = 11;
    game_state_defaults();
    const GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    EXPECT_EQ(gs->num_players, 2);
    EXPECT_EQ(gs->game_paused, 1);
    EXPECT_EQ(gs->ghost_fade, 1.0f);
    EXPECT_EQ(gs->ghost_length, 100);
    EXPECT_EQ(gs->gameover_timelimit, 4);
    EXPECT_EQ(gs->match_frame, 0);
    EXPECT_EQ(gs->ghost_mode, 0);
    EXPECT_EQ(gs->winners[1], 0);
    EXPECT_EQ(gs->dq_pos[1][2], 0.0);
    EXPECT_EQ(gs->over_frame, 0);
    EXPECT_EQ(cs->own_player, -1);
    EXPECT_EQ(cs->replay_mode, 2);
    EXPECT_EQ(cs->own_client_id, -1);
    EXPECT_EQ(cs->autosave_allowed, 0);
    EXPECT_EQ(cs->results_applied, 1);
    EXPECT_EQ(cs->world_version, 11);  // not a start-up value

    // Playback values are set by their own call, not by game_state_defaults.
    playback_defaults();
    EXPECT_EQ(gs->playback_step, 1);
    EXPECT_EQ(gs->playback_rate, 1.0f);
    EXPECT_EQ(gs->playback_offset, 0);
    EXPECT_EQ(gs->playback_lag[0], 3);
    EXPECT_EQ(gs->playback_lag[1], 3);
}

// game_unfreeze runs first so that game_freeze is seen changing the paused flag back to 1.
TEST_F(WorldTest, FreezeAndVersionAccessors)
{
    game_unfreeze();
    EXPECT_EQ(get_game_state()->game_paused, 0);
    game_freeze();
    EXPECT_EQ(get_game_state()->game_paused, 1);
    set_world_version(12);
    EXPECT_EQ(get_client_state()->world_version, 12);
    get_game_state()->match_frame = 77;
    get_game_state()->replay_index = 33;
    EXPECT_EQ(get_match_frame(), 77);
    EXPECT_EQ(get_replay_index(), 33);
}

// Works on private copies of the templates, so the changes below do not touch default_bodies or
// default_joints.
TEST_F(WorldTest, LiveTableAccessorsAndTheirRanges)
{
    // Static, so the pointers stored in the world def never point into a finished stack frame.
    static BodyDef bodies[NUM_BODIES + 1];
    static JointDef joints[NUM_JOINTS + 1];
    memcpy(bodies, default_bodies, sizeof bodies);
    memcpy(joints, default_joints, sizeof joints);
    // Setting PART_FLAG_GROUND_OK on a part makes part_ground_counts return 0 for it, as the rows
    // for the right foot and the left knee show.
    bodies[BODY_R_FOOT].flag = PART_FLAG_GROUND_OK;
    bodies[BODY_HEAD].material = 1;
    joints[JOINT_L_KNEE].flag = PART_FLAG_GROUND_OK;
    joints[JOINT_ABS].strength = -6.0f;
    WorldDef* wd = get_world_def();
    wd->bodies[0] = bodies;
    wd->joints[0] = joints;  // player 1 has no tables

    EXPECT_EQ(joint_radius(0, JOINT_NECK), 0.11f);
    EXPECT_EQ(joint_strength(0, JOINT_SPLEX), 4.0f);
    EXPECT_EQ(joint_velocity(0, JOINT_R_WRIST), 60.0f);
    // Both rows fit the magnitude of the strength divided by three: strength 4 gives 4/3, and the
    // negated -6 gives 2.
    EXPECT_EQ(joint_hold_force(0, JOINT_SPLEX), 4.0f / 3.0f);
    EXPECT_EQ(joint_hold_force(0, JOINT_ABS), 2.0f);

    // Part ids list the bodies first and then the joints at an offset of NUM_BODIES; NUM_PARTS is
    // one past the last joint. Parts out of range and players without tables return -1.
    const struct {
        int player, part, point_hit, material, ground_counts;
    } rows[] = {
        {0, BODY_HEAD, 100, 1, 1},
        {0, BODY_R_FOOT, 0, 0, 0},
        {0, NUM_BODIES + JOINT_NECK, 40, 0, 1},
        {0, NUM_BODIES + JOINT_L_KNEE, 0, 0, 0},
        {0, NUM_BODIES + JOINT_L_ANCHOR, 10, 0, 1},
        {0, NUM_PARTS, -1, -1, -1},
        {0, -1, -1, -1, -1},
        {1, BODY_HEAD, -1, -1, -1},
        {4, BODY_HEAD, -1, -1, -1},
        {-1, BODY_HEAD, -1, 0, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "player " << r.player << " part " << r.part);
        EXPECT_EQ(part_point_hit(r.player, r.part), r.point_hit);
        EXPECT_EQ(part_material(r.player, r.part), r.material);
        EXPECT_EQ(part_ground_counts(r.player, r.part), r.ground_counts);
    }
    EXPECT_EQ(body_point_hit(0, BODY_BREAST), 70);
    EXPECT_EQ(joint_point_hit(0, JOINT_R_ANCHOR), 10);
    EXPECT_EQ(joint_point_dm(0, JOINT_NECK), 15000);
    EXPECT_EQ(joint_point_dm(0, NUM_JOINTS), -1);
    EXPECT_EQ(joint_radius(0, NUM_JOINTS), -1.0f);
    EXPECT_EQ(joint_strength(-1, 0), -1.0f);
    EXPECT_EQ(joint_velocity(1, 0), -1.0f);
    EXPECT_EQ(joint_hold_force(MAX_PLAYERS, 0), -1.0f);
}

// Bodies 0 through 21 are accepted, so 21, one past the last body, is a valid choice; 22 and -1
// are refused, as are players 4 and -1.
TEST_F(WorldTest, SelectedBodyIsStoredOnlyInRange)
{
    const struct {
        int player, body, result;
    } rows[] = {{0, 0, 0}, {1, 21, 0}, {3, 5, 0}, {0, 22, 1}, {0, -1, 1}, {4, 3, 1}, {-1, 3, 1}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "player " << r.player << " body " << r.body);
        // Every player gets the sentinel -7 first, so a refused call can be seen leaving every
        // player untouched.
        for (int i = 0; i < MAX_PLAYERS; i++)
            player_get(i)->selected_body = player_get(i)->selected_body_last = -7;
        // On success, both the current and the last selected body take the new value.
        EXPECT_EQ(player_set_selected_body(r.player, r.body), r.result);
        if (r.result == 0) {
            EXPECT_EQ(player_get(r.player)->selected_body, r.body);
            EXPECT_EQ(player_get(r.player)->selected_body_last, r.body);
        } else {
            for (int i = 0; i < MAX_PLAYERS; i++)
                EXPECT_EQ(player_get(i)->selected_body, -7);
        }
    }
}

// Checks the built-in constants first, so the values read from the file below are seen changing
// them.
TEST_F(WorldTest, PhysicsOptionsFile)
{
    const PhysicsConstants* pc = get_physics_constants();
    EXPECT_EQ(pc->world_stepsize, 0.006f);
    EXPECT_EQ(pc->player_bounce_vel, 0.05f);
    EXPECT_EQ(pc->ground_bounce_vel, 0.3f);
    EXPECT_EQ(pc->player_bounce, 0.1f);
    EXPECT_EQ(pc->ground_bounce, 0.1f);
    EXPECT_EQ(pc->player_mu, 0.3f);
    EXPECT_EQ(pc->blood_bounce, 3.0f);
    EXPECT_EQ(pc->blood_bounce_vel, 0.01f);
    EXPECT_EQ(pc->soft_cfm, 0.1f);
    EXPECT_EQ(pc->soft_cfm_env, 0.001f);

    const std::string path = temp_name(".tmp");
    // The file covers whole-line and trailing comments, a blank line, an unknown key, a
    // commented-out key, a key with no value, and a key given twice. world.cfm ends at 0.5 from
    // its last line.
    write_file(path, "# tuned for a sticky floor\n"
                     "player.mu 0.75\n"
                     "ground.mu 99   # accepted, no effect\n"
                     "\n"
                     "world.gravity -3.5\n"
                     "bogus.key 1\n"
                     "world.stepsize 0.01 # a comment after a value\n"
                     "#player.bounce 0.9\n"
                     "world.cfm\n"
                     "ground.bounce 0.25\n"
                     "player.bounce_vel 0.5\n"
                     "ground.bounce_vel 0.125\n"
                     "world.cfm 0.5\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_physics_options(path.c_str()), 0);
    // Only the unknown key prints a line. The line with no value and the ignored ground.mu print
    // nothing, and parsing goes on to the end, so the call still returns 0.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown option bogus.key\n");
    remove(path.c_str());

    EXPECT_EQ(pc->player_mu, 0.75f);
    EXPECT_EQ(pc->world_gravity, -3.5f);
    EXPECT_EQ(pc->world_stepsize, 0.01f);
    // Stays at its built-in value because the player.bounce line is commented out.
    EXPECT_EQ(pc->player_bounce, 0.1f);
    EXPECT_EQ(pc->ground_bounce, 0.25f);
    EXPECT_EQ(pc->player_bounce_vel, 0.5f);
    EXPECT_EQ(pc->ground_bounce_vel, 0.125f);
    EXPECT_EQ(pc->world_cfm, 0.5f);

    // Restores the built-in constants after the file has changed them.
    physics_constants_defaults();
    EXPECT_EQ(pc->player_mu, 0.3f);
}

// A file that cannot be opened returns 1, reports its path, and leaves the constants unchanged.
TEST_F(WorldTest, PhysicsOptionsMissingFile)
{
    const std::string path = temp_name(".missing");
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_physics_options(path.c_str()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open " + path + "\n");
    EXPECT_EQ(get_physics_constants()->player_mu, 0.3f);
}

TEST_F(WorldTest, RecordedFrameStore)
{
    // Frees first so the test starts with no storage; with no storage, lookups return null and a
    // frame counts as empty.
    recorded_frames_free();
    EXPECT_EQ(recorded_frame_get(0), nullptr);
    EXPECT_EQ(frame_is_empty(), 1);
    // ASSERT stops the test here if the storage could not be allocated, because every later lookup
    // depends on it.
    ASSERT_EQ(recorded_frames_alloc(), 0);
    RecordedFrame* first = recorded_frame_get(0);
    ASSERT_NE(first, nullptr);
    // A second alloc returns 0 and keeps the existing storage, so pointers taken earlier stay
    // valid.
    EXPECT_EQ(recorded_frames_alloc(), 0);
    EXPECT_EQ(recorded_frame_get(0), first);  // allocated once
    EXPECT_NE(recorded_frame_get(MAX_RECORDED_FRAMES - 1), nullptr);
    EXPECT_EQ(recorded_frame_get(MAX_RECORDED_FRAMES), nullptr);
    EXPECT_EQ(recorded_frame_get(-1), nullptr);

    RecordedFrame* last = recorded_frame_get(MAX_RECORDED_FRAMES - 1);
    last->frame = 99;
    last->changes[1] = 3;
    first->pos[1][20][2] = 4.0;
    GameState* gs = get_game_state();
    gs->num_recorded = 100;
    gs->replay_index = MAX_RECORDED_FRAMES - 1;
    gs->match_frame = 42;
    get_client_state()->replay_mode = 1;

    // The non-empty result comes from the frame at replay_index while two fighters are counted.
    // changes[1] belongs to fighter 1, so it stops counting once num_players drops to 1.
    EXPECT_EQ(frame_is_empty(), 0);
    gs->num_players = 1;  // only fighter 0 counts
    EXPECT_EQ(frame_is_empty(), 1);
    gs->num_players = 0;
    EXPECT_EQ(frame_is_empty(), 1);
    gs->num_players = 2;
    gs->replay_index = MAX_RECORDED_FRAMES;  // past the store: nothing recorded there
    // replay_index is one past the last valid frame here, and the lookup there returns null.
    EXPECT_EQ(frame_is_empty(), 1);

    // Clearing also resets num_recorded, replay_index, match_frame and replay_mode, as the checks
    // below show.
    clear_recorded_frames();
    // A cleared frame is zeroed when it is next reached, so it is looked up again.
    last = recorded_frame_get(MAX_RECORDED_FRAMES - 1);
    first = recorded_frame_get(0);
    // These are the values written before the clear. Seeing them at 0 shows the whole store was
    // zeroed, not only the frame at replay_index.
    EXPECT_EQ(last->frame, 0);
    EXPECT_EQ(last->changes[1], 0);
    EXPECT_EQ(first->pos[1][20][2], 0.0);
    EXPECT_EQ(gs->num_recorded, 0);
    EXPECT_EQ(gs->replay_index, 0);
    EXPECT_EQ(gs->match_frame, 0);
    EXPECT_EQ(get_client_state()->replay_mode, 0);
    EXPECT_EQ(frame_is_empty(), 1);
    // After freeing, lookups return null again, which leaves the store as it was before this test.
    recorded_frames_free();
    EXPECT_EQ(recorded_frame_get(0), nullptr);
}

TEST_F(StanceFileTest, WriteThenReadGivesThePoseBack)
{
    fill_pose(0, "guard", 1.0);
    fill_pose(5, "crouch", -2.0);
    // Writes one file for each named slot, named after the slot and placed in the stance folder.
    ASSERT_EQ(write_stance_files(), 0);
    // Each line holds one body: three position values followed by four quaternion values, printed
    // with six decimals.
    const std::string text = read_file("stance/guard.sta");
    EXPECT_EQ(text.substr(0, text.find('\n') + 1),
              "1.000000 1.125000 1.250000 0.500000 -0.500000 0.500000 -0.250000\n");
    EXPECT_TRUE(fs::exists("stance/crouch.sta"));

    // The copy is taken before every slot is cleared, because the read below must be compared with
    // the values that were written.
    StanceSlot want = *stance_get(5);
    for (int i = 0; i < MAX_STANCES; i++)
        memset(stance_get(i), 0, sizeof(StanceSlot));
    stance_get(0)->name[0] = 'x';  // slot 0 taken: the file goes to slot 1
    // The name is passed without a folder, and the slot name becomes the file name without ".sta".
    ASSERT_EQ(read_stance_file("crouch.sta"), 0);
    const StanceSlot* got = stance_get(1);
    EXPECT_STREQ(got->name, "crouch");
    for (int b = 0; b < NUM_BODIES; b++) {
        SCOPED_TRACE(b);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(got->pos[b][k], want.pos[b][k]);
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(got->quat[b][k], want.quat[b][k]);
    }
    // Slots 0 and 1 are now in use, so the first free slot is 2.
    EXPECT_EQ(first_free_stance(), 2);
}

// Each line fills one body, so only the first NUM_BODIES lines are kept. Here line n has n as its
// first position value and 1 as its first quaternion value.
TEST_F(StanceFileTest, ReadKeepsAtMost21PosesAndFillsSlot0WhenFull)
{
    std::string text;
    for (int line = 0; line < 23; line++)
        text += std::to_string(line) + " 0 0 1 0 0 0\n";
    write_file("stance/long.sta", text);
    // With every slot named, first_free_stance returns MAX_STANCES, which means no slot is free;
    // the read then overwrites slot 0.
    for (int i = 0; i < MAX_STANCES; i++)
        snprintf(stance_get(i)->name, 256, "s%d", i);
    stance_get(1)->pos[0][0] = 9.0;
    EXPECT_EQ(first_free_stance(), MAX_STANCES);

    ASSERT_EQ(read_stance_file("long.sta"), 0);
    const StanceSlot* s = stance_get(0);
    EXPECT_STREQ(s->name, "long");
    EXPECT_EQ(s->pos[0][0], 0.0);
    EXPECT_EQ(s->pos[20][0], 20.0);
    EXPECT_EQ(s->quat[20][0], 1.0);
    // Slot 1 keeps its name and its marker value 9.0, so the lines past the last body were not
    // spilled into the next slot.
    EXPECT_STREQ(stance_get(1)->name, "s1");  // the lines past 21 went nowhere
    EXPECT_EQ(stance_get(1)->pos[0][0], 9.0);
}

TEST_F(StanceFileTest, ReadStopsAtABadLine)
{
    const char* bad_values[] = {"three", "nan", "inf", ""};
    for (const char* bad : bad_values) {
        SCOPED_TRACE(bad);
        // The slot is cleared on each pass, so values from an earlier pass cannot hide a line that
        // was wrongly read.
        memset(stance_get(0), 0, sizeof(StanceSlot));
        write_file("stance/short.sta", std::string("1 2 3 1 0 0 0\n1 2 ") + bad + " 1 0 0 0\n4 5 6 1 0 0 0\n");
        testing::internal::CaptureStderr();
        // Line numbers in the message count from 1.
        ASSERT_EQ(read_stance_file("short.sta"), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Bad line 2 in stance short.sta\n");
        EXPECT_STREQ(stance_get(0)->name, "short");
        EXPECT_EQ(stance_get(0)->pos[0][2], 3.0);
        EXPECT_EQ(stance_get(0)->pos[1][2], 0.0);
        EXPECT_EQ(stance_get(0)->pos[2][2], 0.0);
    }
}

// A missing file returns 1 and leaves every slot free.
TEST_F(StanceFileTest, MissingFileOrFolder)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(read_stance_file("nothere.sta"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open stance nothere.sta\n");
    EXPECT_EQ(first_free_stance(), 0);

    // fs::remove deletes only an empty directory; the folder is still empty here because nothing
    // has been written yet.
    fs::remove("stance");
    fill_pose(3, "guard", 0.0);
    testing::internal::CaptureStderr();
    // Writing fails with 1 and names the path it could not open.
    EXPECT_EQ(write_stance_files(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unable to open stance/guard.sta\n");
}

TEST_F(StanceFileTest, HostileNamesAreRefused)
{
    // The file sits in the test directory, one level above the stance folder, so a name that
    // climbed out with ".." would find it and load.
    write_file("escape.sta", "1 2 3 1 0 0 0\n");
    const char* names[] = {
        "../escape.sta", "..", "/etc/passwd", "stance/../../escape.sta", "a\\b.sta", "bad\nname.sta", ".sta", "", "."};
    // Each name is refused with 2 and fills no slot, whether it uses parent steps, an absolute
    // path, a backslash, a newline, an empty base name, "." or nothing at all.
    for (const char* name : names) {
        SCOPED_TRACE(testing::Message() << '"' << name << '"');
        testing::internal::CaptureStderr();
        EXPECT_EQ(read_stance_file(name), 2);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.rfind("Refused stance name ", 0), 0u) << err;
        // Exactly one newline is allowed, so a name that holds a newline cannot add a second line
        // to the message.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(first_free_stance(), 0);
    }
    testing::internal::CaptureStderr();
    // The message for a null name is captured only so it does not reach the test output.
    EXPECT_EQ(read_stance_file(nullptr), 2);
    testing::internal::GetCapturedStderr();

    // A refused slot name does not stop the write: the other slot is still written, and the call
    // returns 2 overall.
    fill_pose(0, "../outside", 0.0);
    fill_pose(1, "fine", 0.0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(write_stance_files(), 2);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Refused stance name ../outside\n");
    EXPECT_FALSE(fs::exists("outside.sta"));
    EXPECT_TRUE(fs::exists("stance/fine.sta"));
}

// A fighter with real physics bodies and hinges, placed as the template.
class StancePhysicsTest : public WorldTest {
protected:
    // ODE is set up once for the whole suite and closed after its last test; each test creates and
    // destroys its own world.
    static void SetUpTestSuite() { dInitODE2(0); }
    static void TearDownTestSuite() { dCloseODE(); }
    // Creates fighter 0's bodies at the template positions and links them with hinges between each
    // joint's body1 and body2. Other players keep no bodies.
    void SetUp() override
    {
        WorldTest::SetUp();
        world_ = dWorldCreate();
        Player* p = player_get(0);
        for (int i = 0; i < NUM_BODIES; i++) {
            p->bodies[i] = dBodyCreate(world_);
            const float* pos = default_bodies[i].pos;
            dBodySetPosition(p->bodies[i], pos[0], pos[1], pos[2]);
        }
        for (int j = 0; j < NUM_JOINTS; j++) {
            // A null joint group puts the hinges directly in the world, so dWorldDestroy in
            // TearDown removes them along with the bodies.
            p->hinges[j] = dJointCreateHinge(world_, nullptr);
            dJointAttach(p->hinges[j], p->bodies[default_joints[j].body1], p->bodies[default_joints[j].body2]);
        }
    }
    void TearDown() override
    {
        // The world is destroyed before the globals are reset; the player's body handles are not
        // used after this point.
        dWorldDestroy(world_);
        WorldTest::TearDown();
    }
    dWorldID world_ = nullptr;
};

// The stored pose is read from the physics bodies: the left foot keeps its template x of 1.2, and
// the head keeps the quaternion set here.
TEST_F(StancePhysicsTest, StoreChoosesTheSlotByName)
{
    Player* p = player_get(0);
    dQuaternion q = {0.0, 1.0, 0.0, 0.0};
    dBodySetQuaternion(p->bodies[BODY_HEAD], q);
    snprintf(stance_get(2)->name, 256, "%s", "INIT");
    snprintf(stance_get(7)->name, 256, "%s", "INIT");

    ASSERT_EQ(store_stance(0, "INIT"), 0);  // the highest slot of that name
    EXPECT_EQ(stance_get(7)->pos[BODY_L_FOOT][0], 1.2f);
    EXPECT_EQ(stance_get(7)->quat[BODY_HEAD][1], 1.0);
    EXPECT_EQ(stance_get(2)->pos[BODY_L_FOOT][0], 0.0);

    // Only slots 2 and 7 are named, so slot 0 is the lowest free slot.
    ASSERT_EQ(store_stance(0, "INIT1"), 0);  // a new name: the lowest free slot
    EXPECT_STREQ(stance_get(0)->name, "INIT1");
    EXPECT_EQ(stance_get(0)->pos[BODY_HEAD][2], 2.65f);

    for (int i = 0; i < MAX_STANCES; i++)
        snprintf(stance_get(i)->name, 256, "s%d", i);
    // With no slot free, the pose goes to slot 0, the same choice the file reader makes.
    ASSERT_EQ(store_stance(0, "new"), 0);  // all used: slot 0
    EXPECT_STREQ(stance_get(0)->name, "new");

    const std::string long_name(300, 'a');
    // The stored name is cut to 254 characters.
    ASSERT_EQ(store_stance(0, long_name.c_str()), 0);
    EXPECT_EQ(strlen(stance_get(0)->name), 254u);
    stance_get(5)->name[0] = '\0';
    // Freeing slot 5 makes no difference: the match on the cut name takes priority over a free
    // slot.
    ASSERT_EQ(store_stance(0, long_name.c_str()), 0);  // finds its own truncated name again
    EXPECT_EQ(stance_get(5)->name[0], '\0');
}

// Slot 4 puts body b at (b, 2+b, -b), so body 3 sits at y = 5.
TEST_F(StancePhysicsTest, ApplyPlacesBody3AtTheGivenHeight)
{
    StanceSlot* s = stance_get(4);
    snprintf(s->name, sizeof s->name, "%s", "pose");
    for (int b = 0; b < NUM_BODIES; b++) {
        s->pos[b][0] = b;
        s->pos[b][1] = 2.0 + b;
        s->pos[b][2] = -b;
        s->quat[b][0] = 0.0;
        s->quat[b][3] = 1.0;
    }
    Player* p = player_get(0);
    dBodySetLinearVel(p->bodies[BODY_HEAD], 1, 2, 3);
    // x and z are plain offsets. y is shifted so that body 3 lands at 0.5: every body moves by 0.5
    // - 5.0, so body 0 goes from y 2 to -2.5.
    ASSERT_EQ(apply_stance(4, 0, 10.0, 0.5, 100.0), 0);
    EXPECT_EQ(p->pose_slot, 4);
    for (int b = 0; b < NUM_BODIES; b++) {
        SCOPED_TRACE(b);
        const dReal* pos = dBodyGetPosition(p->bodies[b]);
        EXPECT_DOUBLE_EQ(pos[0], b + 10.0);
        EXPECT_DOUBLE_EQ(pos[1], 2.0 + b + (0.5 - 5.0));
        EXPECT_DOUBLE_EQ(pos[2], -b + 100.0);
        EXPECT_DOUBLE_EQ(dBodyGetQuaternion(p->bodies[b])[3], 1.0);
        // Velocities are cleared, so the speed set on the head before the call does not carry
        // over.
        EXPECT_EQ(dBodyGetLinearVel(p->bodies[b])[0], 0.0);
    }
    // Applying a stance also sets the hinge motors, checked here by a max force of 5 and a target
    // speed of 0.
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(p->hinges[0], dParamFMax), 5.0);
    EXPECT_DOUBLE_EQ(dJointGetHingeParam(p->hinges[19], dParamVel), 0.0);

    // A slot without rotations (an empty or short stance) stands the bodies upright.
    memset(s->quat, 0, sizeof s->quat);
    // A NaN in one slot component is handled like the all-zero case: the breast loses the turn set
    // just before and stands upright.
    s->quat[BODY_BREAST][1] = NAN;
    const dQuaternion turned = {0.0, 0.0, 1.0, 0.0};
    dBodySetQuaternion(p->bodies[BODY_BREAST], turned);
    ASSERT_EQ(apply_stance(4, 0, 0.0, 0.0, 0.0), 0);
    EXPECT_EQ(dBodyGetQuaternion(p->bodies[BODY_HEAD])[0], 1.0);
    EXPECT_EQ(dBodyGetQuaternion(p->bodies[BODY_BREAST])[0], 1.0);
    EXPECT_EQ(dBodyGetQuaternion(p->bodies[BODY_BREAST])[2], 0.0);

    // Positions are taken relative to body 3 on every axis, not only on y. Body 3 at (3, 5, -3)
    // lands exactly at (1, 2, 3), and body 0 lands at (-2, -1, 6).
    const double point[3] = {1.0, 2.0, 3.0};
    ASSERT_EQ(apply_stance_at(4, 0, point), 0);
    for (int b = 0; b < NUM_BODIES; b++) {
        SCOPED_TRACE(b);
        const dReal* pos = dBodyGetPosition(p->bodies[b]);
        EXPECT_DOUBLE_EQ(pos[0], b - 3.0 + 1.0);
        EXPECT_DOUBLE_EQ(pos[1], b - 3.0 + 2.0);
        EXPECT_DOUBLE_EQ(pos[2], -b + 3.0 + 3.0);
    }
}

// The slots hold the template pose, so the only refusals come from the slot number, the slot name
// or the player.
TEST_F(StancePhysicsTest, RefusedSlotsAndFighters)
{
    // Every slot holds the template's pose: a pose piled onto one point is refused by itself.
    for (int i = 0; i < MAX_STANCES; i++) {
        snprintf(stance_get(i)->name, 256, "s%d", i);
        for (int b = 0; b < NUM_BODIES; b++) {
            for (int k = 0; k < 3; k++)
                stance_get(i)->pos[b][k] = default_bodies[b].pos[k];
        }
    }
    // An unnamed slot is still applied by apply_stance, but the safe and at versions refuse it.
    stance_get(3)->name[0] = '\0';
    const double point[3] = {0, 0, 0};
    const struct {
        int slot, player, applied, safe;
    } rows[] = {
        {0, 0, 0, 0},  {16, 0, 0, 0}, {17, 0, 0, 1}, {31, 0, 0, 1}, {3, 0, 0, 1},
        {32, 0, 1, 1}, {-1, 0, 1, 1}, {0, 1, 1, 1},  {0, -1, 1, 1}, {0, 4, 1, 1},
    };
    // In this setup, apply_stance accepts slots 0 through 31 for fighter 0, while
    // apply_stance_safe and apply_stance_at accept only slots 0 through 16. Players 1, -1 and 4
    // are refused by all three, since only fighter 0 has bodies.
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "slot " << r.slot << " player " << r.player);
        EXPECT_EQ(apply_stance(r.slot, r.player, 0, 0, 0), r.applied);
        EXPECT_EQ(apply_stance_safe(r.slot, r.player, 0, 0, 0), r.safe);
        EXPECT_EQ(apply_stance_at(r.slot, r.player, point), r.safe);
    }
    // Storing fails with 1 for a player without bodies or out of range, and with 2 for a null
    // name.
    EXPECT_EQ(store_stance(1, "x"), 1);
    EXPECT_EQ(store_stance(-1, "x"), 1);
    EXPECT_EQ(store_stance(0, nullptr), 2);
    // With no players, the call still returns 0 but stores nothing, so slot 3, the only unnamed
    // slot, stays free.
    get_game_state()->num_players = 0;
    EXPECT_EQ(store_stance_if_players(0, "zz"), 0);
    EXPECT_EQ(first_free_stance(), 3);  // nothing stored
    get_game_state()->num_players = 2;
    EXPECT_EQ(store_stance_if_players(0, "zz"), 0);
    EXPECT_STREQ(stance_get(3)->name, "zz");
}

}  // namespace

/*
 * Tests the pool of blood drops: spilling from contacts and from joints, drop radii, landing as
 * stains, reset, aging, enabling and drawing. Plain functions play the window side. The hooks
 * installed in SetUp give a fixed colour for id 42, report the shaders option and the minimized
 * state from the global `seen`, and fill stain shapes with 1..N. watch_events turns each fight
 * event into a call that logs the stain or drop into `seen`. Every test starts from a built world
 * with drops reset, impact total zeroed and `seen` cleared, so counts never carry over between
 * tests.
 */
#include "simulation/blood.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "tests/support/classic_world_fixture.h"

namespace {

using vk_test_support::physics_frame;

// One stain request as the window side received it, with its position already narrowed to float.
struct Stain {
    float pos[3];
    float size;
    float rgb[3];
    float shape[STAIN_SHAPE_FLOATS];
};
// One drop handed to the renderer, keeping its double position and the part it came from.
struct DrawnDrop {
    double pos[3];
    float size;
    int part;
    float rgb[3];
};

// What the window side was asked to do.
struct Seen {
    // Counts of stain-shape requests and of the begin/end pairs that bracket a drawing pass.
    int shapes_asked, begins, ends;
    // Inputs the tests set; read_option and window_minimized hand them back to the simulation.
    int minimized, shaders;
    std::vector<Stain> stains;
    std::vector<DrawnDrop> drops;
};
// Global because the hooks are plain function pointers with no context argument; SetUp replaces it
// with a fresh Seen for each test.
Seen seen;

// Only id 42 is known and yields red 2.0, above 1, so the shaders row can show it drawn as 1.0;
// every other id returns 1, and the landing rows expect the default colour then.
int color_of(int id, float rgb[3])
{
    if (id != 42)
        return 1;
    rgb[0] = 2.0f;
    rgb[1] = 0.5f;
    rgb[2] = 0.25f;
    return 0;
}
// Returns the test's shaders setting for the "shaders" option and 0 for any other name.
int read_option(const char* name) { return strcmp(name, "shaders") == 0 ? seen.shaders : 0; }
int window_minimized() { return seen.minimized; }
void get_stain_shape(float shape[STAIN_SHAPE_FLOATS])
{
    seen.shapes_asked++;
    // Writes i+1 into slot i, so slot 15 holds 16.0, the value the landing test checks.
    for (int i = 0; i < STAIN_SHAPE_FLOATS; i++)
        shape[i] = (float)(i + 1);
}
void add_bloodstain(const float pos[3], const float vel[3], float size, const float rgb[3],
                    const float shape[STAIN_SHAPE_FLOATS])
{
    (void)vel;
    Stain s;
    memcpy(s.pos, pos, sizeof s.pos);
    s.size = size;
    memcpy(s.rgb, rgb, sizeof s.rgb);
    memcpy(s.shape, shape, sizeof s.shape);
    seen.stains.push_back(s);
}
void begin_drops() { seen.begins++; }
void add_blood_drop(const double pos[3], const double vel[3], float size, int part, const float rgb[3])
{
    (void)vel;
    DrawnDrop d;
    memcpy(d.pos, pos, sizeof d.pos);
    d.size = size;
    d.part = part;
    memcpy(d.rgb, rgb, sizeof d.rgb);
    seen.drops.push_back(d);
}
void end_drops() { seen.ends++; }

// The window side of the fight's record this test watches.
void watch_events(const FightEvent* ev)
{
    // Stain positions and velocities are narrowed to float for add_bloodstain, while drops keep
    // doubles; value[0] carries the size, arg[0] the part, and every other event kind is ignored.
    switch (ev->kind) {
    case FIGHT_EVENT_BLOODSTAIN_ADD: {
        float pos[3], vel[3];
        for (int k = 0; k < 3; k++) {
            pos[k] = (float)ev->pos[k];
            vel[k] = (float)ev->vel[k];
        }
        add_bloodstain(pos, vel, ev->value[0], ev->rgb, ev->shape);
        break;
    }
    case FIGHT_EVENT_BLOOD_DROPS_BEGIN:
        begin_drops();
        break;
    case FIGHT_EVENT_BLOOD_DROP_ADD:
        add_blood_drop(ev->pos, ev->vel, ev->value[0], ev->arg[0], ev->rgb);
        break;
    case FIGHT_EVENT_BLOOD_DROPS_END:
        end_drops();
        break;
    default:
        break;
    }
}

// SetUp builds a version-0 world and applies its rules before resetting the drops. The hook set
// starts zeroed, gets the four test hooks, and passes through fill_headless_fight_hooks before it
// is installed.
class BloodTest : public vk_test_support::ClassicWorldTest {
protected:
    void SetUp() override
    {
        ClassicWorldTest::SetUp();
        set_world_version(0);
        ASSERT_EQ(build_world(&def), 0);
        apply_world_rules();
        reset_blood_drops();
        set_impact_total(0.0);
        // Cleared before the hooks go in, so nothing logged by an earlier test survives.
        seen = Seen();
        FightHooks h{};
        h.blood_color_rgb = &color_of;
        h.option_get = &read_option;
        h.window_minimized = &window_minimized;
        h.get_stain_shape = &get_stain_shape;
        fill_headless_fight_hooks(&h);
        set_fight_hooks(&h);
        set_window_fight_events(&watch_events);
    }
};

const dReal* drop_pos(int i) { return dBodyGetPosition(blood_drop_get(i)->body); }

// Spilling MAX_BLOOD_DROPS times fills every slot with part i and brings the next index back to 0.
// The next spill therefore overwrites slot 0 while slot 1 keeps its old part.
TEST_F(BloodTest, PoolWrapsAfter256Spills)
{
    for (int i = 0; i < MAX_BLOOD_DROPS; i++)
        spill_blood_at_contact(i % 2, i, 0.0, 0.0, 5.0);
    EXPECT_EQ(blood_next_index(), 0);
    EXPECT_EQ(blood_drop_get(0)->part, 0);
    EXPECT_EQ(blood_drop_get(MAX_BLOOD_DROPS - 1)->part, MAX_BLOOD_DROPS - 1);
    spill_blood_at_contact(1, 999, 0.0, 0.0, 5.0);
    EXPECT_EQ(blood_drop_get(0)->part, 999);
    EXPECT_EQ(blood_drop_get(0)->owner, 1);
    EXPECT_EQ(blood_drop_get(1)->part, 1);
    EXPECT_EQ(blood_next_index(), 1);
    // Joint spills share the ring.
    const dReal point[3] = {0, 0, 5}, vel[3] = {0, 0, 0};
    // The joint spill takes slot 1, the next free index, and moves the index on to 2.
    spill_blood_from_joint(0, 777, point, vel, 1.0, 1.0);
    EXPECT_EQ(blood_drop_get(1)->part, 777);
    EXPECT_EQ(blood_next_index(), 2);
}

TEST_F(BloodTest, JointSpillSizeIsKeptWithinLimits)
{
    struct Row {
        float wanted, drawn;
    } rows[] = {{0.08f, 0.03f}, {0.004f, 0.01f}, {0.03f, 0.03f}, {0.05f, 0.05f}, {0.051f, 0.03f}, {0.0f, 0.01f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wanted);
        reset_blood_drops();
        BloodDrop* d = blood_drop_get(0);
        // The scale is chosen so that base_radius times scale equals the wanted radius.
        const double scale = (double)row.wanted / (double)d->base_radius;
        const dReal point[3] = {1.0, 2.0, 3.0}, vel[3] = {0.5, -1.0, 2.0};
        // The speed factor 4.0 multiplies the given velocity: (0.5, -1, 2) becomes (2, -4, 8), as
        // checked below.
        spill_blood_from_joint(1, NUM_BODIES + JOINT_NECK, point, vel, 4.0, scale);
        EXPECT_FLOAT_EQ(d->radius, row.drawn);
        EXPECT_EQ(d->life, 50);
        EXPECT_EQ(d->owner, 1);
        EXPECT_EQ(d->part, NUM_BODIES + JOINT_NECK);
        EXPECT_NE(dBodyIsEnabled(d->body), 0);
        const double r = (double)d->base_radius;
        // The drop starts at the joint point shifted by its own base radius on every axis.
        EXPECT_DOUBLE_EQ(drop_pos(0)[0], 1.0 + r);
        EXPECT_DOUBLE_EQ(drop_pos(0)[1], 2.0 + r);
        EXPECT_DOUBLE_EQ(drop_pos(0)[2], 3.0 + r);
        const dReal* v = dBodyGetLinearVel(d->body);
        EXPECT_DOUBLE_EQ(v[0], 2.0);
        EXPECT_DOUBLE_EQ(v[1], -4.0);
        EXPECT_DOUBLE_EQ(v[2], 8.0);
    }
}

// Every base radius lies within [0.005, 0.025], and not all radii are equal.
TEST_F(BloodTest, BaseRadiiDifferBetweenTheLimits)
{
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        const float r = blood_drop_get(i)->base_radius;
        lo = r < lo ? r : lo;
        hi = r > hi ? r : hi;
    }
    EXPECT_GE(lo, 0.005f);
    EXPECT_LE(hi, 0.025f);
    EXPECT_LT(lo, hi);
}

TEST_F(BloodTest, BaseRadiusScalesTheSingleSineInDouble)
{
    // Only tan and sin are single precision; scaling them in float too changes
    // the last bit of about a third of the drops (drop 2 among them).
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        SCOPED_TRACE(i);
        // sin(tan(i)) is taken in float and then widened; the radius is |2*wave|*0.01 + 0.005 in
        // double before it is narrowed. Since |2*wave| is at most 2, radii fall in 0.005..0.025.
        const double wave = (double)std::sin(std::tan((float)i));
        const float want = (float)(std::fabs(2.0 * wave) * 0.01 + 0.005);
        EXPECT_EQ(blood_drop_get(i)->base_radius, want);
        EXPECT_EQ(blood_drop_get(i)->radius, want);
    }
    const float wave2 = std::sin(std::tan(2.0f));
    // Doing the same arithmetic wholly in float gives a different last bit for drop 2.
    EXPECT_NE(blood_drop_get(2)->base_radius, std::fabs(2.0f * wave2) * 0.01f + 0.005f);
}

// The velocity and spin set here are discarded by the contact spill. After 30 frames the drop has
// moved only downward from z 2.0, and its spin stays exactly zero.
TEST_F(BloodTest, ContactSpillStartsAtRestAndFallsStraightDown)
{
    BloodDrop* d = blood_drop_get(0);
    dBodySetLinearVel(d->body, 5.0, 5.0, 5.0);
    dBodySetAngularVel(d->body, 1.0, 1.0, 1.0);
    spill_blood_at_contact(0, BODY_HEAD, 0.5, 3.0, 2.0);
    EXPECT_EQ(d->life, 50);
    for (int f = 0; f < 30; f++)
        physics_frame(false);
    EXPECT_DOUBLE_EQ(drop_pos(0)[0], 0.5);
    EXPECT_DOUBLE_EQ(drop_pos(0)[1], 3.0);
    EXPECT_LT(drop_pos(0)[2], 1.9);
    const dReal* w = dBodyGetAngularVel(d->body);
    EXPECT_EQ(w[0], 0.0);
    EXPECT_EQ(w[1], 0.0);
    EXPECT_EQ(w[2], 0.0);
}

TEST_F(BloodTest, AFallingDropLandsThroughTheCollisionPass)
{
    spill_blood_at_contact(0, BODY_HEAD, 0.5, 3.0, 0.5);
    int frame = 0;
    // Steps at most 200 frames and stops at the first frame that records a spill.
    for (; frame < 200 && get_blood_spill_count() == 0; frame++)
        physics_frame(true);
    ASSERT_GT(get_blood_spill_count(), 0) << "after " << frame << " frames";
    EXPECT_GT(get_impact_total(), 0.0);
    // Each landing makes exactly one stain.
    ASSERT_EQ((int)seen.stains.size(), get_blood_spill_count());
    // The collision sphere (radius 0.1) rests on the floor where the stain is made.
    EXPECT_NEAR(seen.stains[0].pos[2], 0.1, 0.05);
    EXPECT_FLOAT_EQ(seen.stains[0].pos[0], 0.5f);
    EXPECT_FLOAT_EQ(seen.stains[0].size, blood_drop_get(0)->radius);
}

// Ids unknown to color_of (7), past the table (130) or negative fall back to the default colour.
// Under shaders, red 2.0 comes out as 1.0. With the window minimized the landing is still counted
// and a shape is still requested, but no stain is sent.
TEST_F(BloodTest, LandingStainsInTheOwnersColour)
{
    const float* def_rgb = get_default_blood_color();
    struct Row {
        const char* name;
        int color_id, shaders, minimized;
        float rgb[3];
        bool stained;
    } rows[] = {
        {"default colour", 0, 0, 0, {def_rgb[0], def_rgb[1], def_rgb[2]}, true},
        {"named colour", 42, 0, 0, {2.0f, 0.5f, 0.25f}, true},
        {"named colour under shaders", 42, 1, 0, {1.0f, 0.5f, 0.25f}, true},
        {"colour the table does not know", 7, 0, 0, {def_rgb[0], def_rgb[1], def_rgb[2]}, true},
        {"colour past the table", 130, 0, 0, {def_rgb[0], def_rgb[1], def_rgb[2]}, true},
        {"negative colour", -3, 0, 0, {def_rgb[0], def_rgb[1], def_rgb[2]}, true},
        {"window minimized", 42, 0, 1, {0, 0, 0}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset_blood_drops();
        set_impact_total(0.0);
        seen.stains.clear();
        seen.shapes_asked = 0;
        seen.shaders = row.shaders;
        seen.minimized = row.minimized;
        // The colour belongs to fighter 1, the owner of the spill below.
        player_get(1)->customs.blood_color = row.color_id;
        spill_blood_at_contact(1, BODY_CHEST, 1.0, 1.0, 0.1);
        blood_drop_landed(0, 2.0);
        EXPECT_EQ(get_blood_spill_count(), 1);
        // The impact total grows by radius times the landing value times 100; a 0.01 drop landing
        // at 2.0 adds 2.0.
        EXPECT_DOUBLE_EQ(get_impact_total(), (double)blood_drop_get(0)->radius * 2.0 * 100.0);
        EXPECT_EQ(seen.shapes_asked, 1);
        ASSERT_EQ(seen.stains.size(), row.stained ? 1u : 0u);
        if (!row.stained)
            continue;
        for (int k = 0; k < 3; k++)
            EXPECT_FLOAT_EQ(seen.stains[0].rgb[k], row.rgb[k]);
        EXPECT_EQ(seen.stains[0].shape[15], 16.0f);
    }
}

// Indices -1 and MAX_BLOOD_DROPS are out of range, so they add no spill or impact and ask for no
// shape.
TEST_F(BloodTest, LandingOfAnUnknownDropIsIgnored)
{
    blood_drop_landed(-1, 5.0);
    blood_drop_landed(MAX_BLOOD_DROPS, 5.0);
    EXPECT_EQ(get_blood_spill_count(), 0);
    EXPECT_EQ(get_impact_total(), 0.0);
    EXPECT_EQ(seen.shapes_asked, 0);
}

// reset_blood_drops clears life, the bodies, the impact total and the next index, but keeps the
// spill count. Only set_impact_total zeroes that count.
TEST_F(BloodTest, ResetKeepsTheSpillCountAndSetImpactTotalClearsIt)
{
    spill_blood_at_contact(0, BODY_HEAD, 1.0, 1.0, 1.0);
    spill_blood_at_contact(0, BODY_HEAD, 1.0, 1.0, 1.0);
    blood_drop_landed(0, 1.0);
    blood_drop_landed(1, 1.0);
    ASSERT_EQ(get_blood_spill_count(), 2);
    reset_blood_drops();
    EXPECT_EQ(get_blood_spill_count(), 2);
    EXPECT_EQ(get_impact_total(), 0.0);
    EXPECT_EQ(blood_next_index(), 0);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(blood_drop_get(i)->life, 0);
        EXPECT_EQ(dBodyIsEnabled(blood_drop_get(i)->body), 0);
        // Reset parks drop i disabled at y = i + 20, z = i + 2.
        EXPECT_DOUBLE_EQ(drop_pos(i)[1], i + 20.0);
        EXPECT_DOUBLE_EQ(drop_pos(i)[2], i + 2.0);
    }
    set_impact_total(7.5);
    EXPECT_EQ(get_blood_spill_count(), 0);
    EXPECT_EQ(get_impact_total(), 7.5);
}

// The joint spill at scale 100 asks for a radius above 0.05, so it is drawn at 0.03. Both active
// drops are sent between a single begin/end pair. The drawn height is the body centre minus (0.1 -
// radius).
TEST_F(BloodTest, DrawingHandsTheActiveDropsToTheRenderer)
{
    spill_blood_at_contact(0, BODY_HEAD, 1.0, 2.0, 3.0);
    const dReal point[3] = {0, 0, 4}, vel[3] = {0, 0, 0};
    spill_blood_from_joint(1, NUM_BODIES + JOINT_NECK, point, vel, 1.0, 100.0);
    draw_blood_drops();
    EXPECT_EQ(seen.begins, 1);
    EXPECT_EQ(seen.ends, 1);
    ASSERT_EQ(seen.drops.size(), 2u);
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const BloodDrop* d = blood_drop_get(i);
        EXPECT_EQ(seen.drops[i].part, d->part);
        EXPECT_EQ(seen.drops[i].size, d->radius);
        // Drawn at the bottom of the collision sphere.
        EXPECT_DOUBLE_EQ(seen.drops[i].pos[2], drop_pos(i)[2] - (0.1 - (double)d->radius));
    }
    seen.drops.clear();
    // After reset no drop is active, so the drawing pass sends no drops.
    reset_blood_drops();
    draw_blood_drops();
    EXPECT_TRUE(seen.drops.empty());
}

TEST_F(BloodTest, ColourFieldIsSetOnEveryDrop)
{
    // The colour id field is written into every slot of the pool.
    blood_drops_set_field(42);
    for (int i = 0; i < MAX_BLOOD_DROPS; i++)
        ASSERT_EQ(blood_drop_get(i)->blood_color_id, 42) << i;
}

TEST_F(BloodTest, GhostPreviewDisablesDropsAndOnlyActiveOnesComeBack)
{
    spill_blood_at_contact(0, BODY_HEAD, 1.0, 1.0, 1.0);
    // disable_blood_drops turns off the spilled drop too; enable_active_blood_drops brings back
    // only that drop, not the idle ones.
    disable_blood_drops();
    EXPECT_EQ(dBodyIsEnabled(blood_drop_get(0)->body), 0);
    enable_active_blood_drops();
    EXPECT_NE(dBodyIsEnabled(blood_drop_get(0)->body), 0);
    for (int i = 1; i < MAX_BLOOD_DROPS; i++)
        ASSERT_EQ(dBodyIsEnabled(blood_drop_get(i)->body), 0) << i;
}

// A spill gives life 50. Fifty agings bring it to 0 with the body still enabled; only the next
// aging, at life 0, turns off both body and geom.
TEST_F(BloodTest, AgingSwitchesASpentDropOff)
{
    spill_blood_at_contact(0, BODY_HEAD, 1.0, 1.0, 1.0);
    for (int i = 0; i < 50; i++)
        age_blood_drops();
    EXPECT_EQ(blood_drop_get(0)->life, 0);
    EXPECT_NE(dBodyIsEnabled(blood_drop_get(0)->body), 0);
    age_blood_drops();
    EXPECT_EQ(blood_drop_get(0)->life, 0);
    EXPECT_EQ(dBodyIsEnabled(blood_drop_get(0)->body), 0);
    EXPECT_EQ(dGeomIsEnabled(blood_drop_get(0)->geom), 0);
}

// Idle drops are the bulk of the fight space; only spilled ones take part in the collision pass.
TEST_F(BloodTest, OnlySpilledDropsHaveTheirShapesEnabled)
{
    // In a freshly built world every idle drop has its geom and body disabled.
    destroy_world();
    ASSERT_EQ(build_world(&def), 0);
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        SCOPED_TRACE(i);
        ASSERT_EQ(dGeomIsEnabled(blood_drop_get(i)->geom), 0);
        ASSERT_EQ(dBodyIsEnabled(blood_drop_get(i)->body), 0);
    }
    const dReal point[3] = {0.0, 0.0, 2.0}, vel[3] = {1.0, 0.0, 0.0};
    spill_blood_at_contact(0, BODY_HEAD, 0.0, 0.0, 2.0);
    spill_blood_from_joint(1, NUM_BODIES + JOINT_NECK, point, vel, 1.0, 1.0);
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        SCOPED_TRACE(i);
        // The contact spill took slot 0 and the joint spill slot 1.
        const int spilled = i < 2;
        EXPECT_EQ(dGeomIsEnabled(blood_drop_get(i)->geom) != 0, spilled);
        EXPECT_EQ(dBodyIsEnabled(blood_drop_get(i)->body) != 0, spilled);
    }
    reset_blood_drops();
    for (int i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dGeomIsEnabled(blood_drop_get(i)->geom), 0);
        EXPECT_EQ(dBodyIsEnabled(blood_drop_get(i)->body), 0);
    }
}

// An idle drop lying on the floor leaves no stain; the same drop spilled there does.
TEST_F(BloodTest, IdleDropOnTheFloorDoesNotLand)
{
    destroy_world();
    ASSERT_EQ(build_world(&def), 0);
    apply_world_rules();
    // Idle drop 3 placed on the floor is stepped without producing a spill; a spilled drop at the
    // same spot produces one within a single frame.
    dBodySetPosition(blood_drop_get(3)->body, 0.5, 3.0, 0.05);
    physics_frame(true);
    EXPECT_EQ(get_blood_spill_count(), 0);
    EXPECT_TRUE(seen.stains.empty());
    spill_blood_at_contact(0, BODY_HEAD, 0.5, 3.0, 0.05);
    physics_frame(true);
    EXPECT_GT(get_blood_spill_count(), 0);
}

}  // namespace

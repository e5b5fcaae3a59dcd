// The hair simulation on the built-in world's heads: the build against a
// small single-precision reference (its result committed as a table), the
// floor, the twist of each fighter, hostile slot values, the snapshot cache
// and a step that allocates nothing.
#include "custom/hair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <ode/ode.h>

#include "custom/hair_hooks.h"
#include "custom/hair_params.h"
#include "net/replay_cache.h"
#include "simulation/physics.h"
#include "simulation/world.h"
#include "tests/support/classic_world_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's allocation hooks (its header does not come with GCC).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

// Every block taken from the allocator, C and C++ alike (under the sanitizer's hooks).
long allocations = 0;

#if defined(__SANITIZE_ADDRESS__)
// Each allocation the sanitizer reports adds one to the counter, whatever its size, so a 16-byte
// block counts the same as a large one.
void count_malloc(const volatile void*, size_t) { allocations++; }
// Frees are not counted, so allocations only grows and reads as the number of blocks taken since
// it was last reset.
void ignore_free(const volatile void*) {}
#endif

// The slot values of a test strand: the 16 parameters in id order.
struct SlotRow {
    int strand;
    // Values reach the slot only through set_hair_param, so whatever that does with an id's int
    // decides what the slot holds; HostileSlotValuesStayInsideTheStore shows a raw int kept as
    // given.
    int params[HAIR_PARAMS];
};

// Strand i owns particles 10*i to 10*i+9, so these three rows fill particles 0 to 29; the tests
// treat strand 2 (particles 20 to 29) as the rigid one.
const SlotRow kStrands[] = {
    {0, {1, 8, 0, 90, 0, 10, 5, 30, 10, 4, 30, 20, 2, 10, 0, 50}},
    {1, {1, 8, 120, 60, 45, 7, 6, 25, 5, 8, 25, 15, 4, 3, 0, 30}},
    {2, {1, 1, 240, 110, 30, 10, 4, 20, 10, 10, 20, 10, 9, 0, 0, 60}},
};

// Every slot of the fighter is zeroed first, so slots not named in rows stay all zero, and the
// reference skips them because enabled is 0; a later row for the same strand overwrites an earlier
// one id by id.
void set_slots(int fighter, const SlotRow* rows, int n)
{
    HairSlot* slots = player_get(fighter)->customs.hair;
    memset(slots, 0, sizeof(HairSlot) * HAIR_SLOTS);
    for (int r = 0; r < n; r++)
        for (int id = 0; id < HAIR_PARAMS; id++)
            set_hair_param(&slots[rows[r].strand], id, rows[r].params[id]);
}

// A head turned about a tilted axis and lifted, the same for both fighters.
void place_heads(double z)
{
    dMatrix3 r;
    // A turn of 0.7 radians about the axis (0.3, -0.5, 0.8), which ODE normalizes, so the head
    // frame is neither axis-aligned nor symmetric.
    dRFromAxisAndAngle(r, 0.3, -0.5, 0.8, 0.7);
    for (int p = 0; p < 2; p++) {
        // Both fighters get the same pose, so the twist test can compare their particles one by
        // one.
        dBodyID head = player_get(p)->bodies[BODY_HEAD];
        dBodySetRotation(head, r);
        dBodySetPosition(head, 0.4, -0.2, z);
    }
}

// ---- The reference: the Part's steps written out plainly, in floats. ----

struct RefFrame {
    // x, y and z are the head frame's axes as world vectors, pos is the head centre and radius the
    // head sphere's radius.
    float x[3], y[3], z[3], pos[3], radius;
};

void ref_unit(float v[3])
{
    // A zero-length vector becomes zero instead of dividing by zero; (3, 0, 4) becomes (0.6, 0,
    // 0.8).
    const float l = sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float inv = l > 0.0f ? 1.0f / l : 0.0f;
    for (int k = 0; k < 3; k++)
        v[k] *= inv;
}

void ref_cross(const float a[3], const float b[3], float o[3])
{
    // o must not be a or b, because o[0] is written before the later lines read a[0] and b[0].
    o[0] = a[1] * b[2] - a[2] * b[1];
    o[1] = a[2] * b[0] - a[0] * b[2];
    o[2] = a[0] * b[1] - a[1] * b[0];
}

void ref_to_world(const RefFrame& f, const float o[3], float w[3])
{
    // Only turns the offset into world axes; pos is not added, so callers add f.pos themselves.
    for (int k = 0; k < 3; k++)
        w[k] = o[0] * f.x[k] + o[1] * f.y[k] + o[2] * f.z[k];
}

void ref_mat(float out[3][3], const float a[3][3], const float b[3][3])
{
    // The product goes through t, so out may be a or b, as ref_twist's ref_mat(m, m, t) calls
    // need.
    float t[3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            t[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    memcpy(out, t, sizeof t);
}

void ref_twist(const float n[3], float th, float s, float m[3][3])
{
    // a1 is n's angle in the x-z plane and a2 its angle in the z-y plane; s scales only these, so
    // a sign of -1 mirrors the outer turns but keeps th.
    const float a1 = atan2f(n[0], n[2]), a2 = atan2f(n[2], n[1]);
    auto rx = [](float t, float r[3][3]) {
        float v[3][3] = {{1, 0, 0}, {0, cosf(t), -sinf(t)}, {0, sinf(t), cosf(t)}};
        memcpy(r, v, sizeof v);
    };
    auto ry = [](float t, float r[3][3]) {
        float v[3][3] = {{cosf(t), 0, sinf(t)}, {0, 1, 0}, {-sinf(t), 0, cosf(t)}};
        memcpy(r, v, sizeof v);
    };
    auto rz = [](float t, float r[3][3]) {
        float v[3][3] = {{cosf(t), -sinf(t), 0}, {sinf(t), cosf(t), 0}, {0, 0, 1}};
        memcpy(r, v, sizeof v);
    };
    float t[3][3];
    // The result is Ry(-s a1) Rx(-s a2) Rz(th) Rx(s a2) Ry(s a1); with th 0 the middle is identity
    // and the outer pairs cancel, giving the identity the twist test expects.
    ry(-s * a1, m);
    rx(-s * a2, t);
    ref_mat(m, m, t);
    rz(th, t);
    ref_mat(m, m, t);
    rx(s * a2, t);
    ref_mat(m, m, t);
    ry(s * a1, t);
    ref_mat(m, m, t);
}

void ref_apply(const float m[3][3], const float v[3], float o[3])
{
    // Works through t, so o may be v, as in ref_build's ref_apply(m, w, w).
    float t[3];
    for (int i = 0; i < 3; i++)
        t[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    memcpy(o, t, sizeof t);
}

void ref_offset(const HairSlot& s, float radius, int j, float o[3])
{
    // The distance grows by 0.3 per particle index j, summed in double; a radius of 0.5 with j 2
    // gives 1.1. position_y is measured from -y and position_x turns around y from z towards x.
    const float r = (float)((double)radius + (double)0.3f * j);
    o[0] = r * sinf(s.position_y) * sinf(s.position_x);
    o[1] = -r * cosf(s.position_y);
    o[2] = r * sinf(s.position_y) * cosf(s.position_x);
}

// Degrees to radians in double; 90 gives about 1.5708.
float ref_angle(const HairSlot& s) { return (float)((double)s.angle * 3.141592653589793 / 180.0); }

// The growth direction g and root direction d of a strand.
void ref_dirs(const RefFrame& f, const HairSlot& s, float sign, float d[3], float g[3])
{
    // Both directions come from the root offset (j 0): d is its world direction, and g is d turned
    // by the twist built from the offset's own unit direction n with the given sign.
    float o[3], n[3], m[3][3];
    ref_offset(s, f.radius, 0, o);
    ref_to_world(f, o, d);
    ref_unit(d);
    memcpy(n, o, sizeof n);
    ref_unit(n);
    ref_twist(n, ref_angle(s), sign, m);
    ref_apply(m, d, g);
    ref_unit(g);
}

void ref_step(const RefFrame& f, const HairSlot* slots, float sign, bool settle, float (*p)[3], float (*v)[3])
{
    // Exactly 16 slots of 10 particles are read, matching the 160 entries of p and v.
    for (int i = 0; i < 16; i++) {
        const HairSlot& s = slots[i];
        if (!s.enabled)
            continue;
        float(*P)[3] = p + 10 * i;
        float(*V)[3] = v + 10 * i;
        float d[3], g[3];
        // A style-1 strand is laid out afresh along g on every step and never simulated; its twist
        // always uses sign 1, so both fighters' rigid strands match.
        if (s.render_style == 1) {
            ref_dirs(f, s, 1.0f, d, g);
            for (int c = 0; c < 3; c++) {
                P[0][c] = f.pos[c] + s.segment_base_length * d[c];
                V[0][c] = 0;
            }
            // Each laid-out point is raised to the floor height 0.05 if lower.
            P[0][2] = std::fmax(P[0][2], 0.05f);
            for (int k = 1; k < 10; k++) {
                // k runs to 9 whatever segments is: with segments 8, k 4 gives t 0.5 and a length
                // halfway between start and end, and below 9 segments t passes 1 and the length
                // goes past the end value.
                const float t = (float)k / (float)s.segments;
                const float len = s.segment_start_length + t * (s.segment_end_length - s.segment_start_length);
                for (int c = 0; c < 3; c++) {
                    P[k][c] = P[k - 1][c] + len * g[c];
                    V[k][c] = 0;
                }
                P[k][2] = std::fmax(P[k][2], 0.05f);
            }
            continue;
        }
        // Two rounds of impulses run before any position moves.
        for (int pass = 0; pass < 2; pass++) {
            float o[3], fo[3];
            ref_offset(s, f.radius, 0, o);
            ref_to_world(f, o, fo);
            for (int c = 0; c < 3; c++)
                V[0][c] = (f.pos[c] + fo[c]) - P[0][c];
            ref_dirs(f, s, sign, d, g);
            // Bounded by 9 and by segments - 1, so a 1-segment strand gets no links and no link
            // reaches past the strand's 10 particles.
            for (int k = 0; k < 9 && k < s.segments - 1; k++) {
                const float t = (float)k / (float)s.segments;
                const float rest = s.segment_start_length + t * (s.segment_end_length - s.segment_start_length);
                float dl[3], u[3];
                for (int c = 0; c < 3; c++)
                    dl[c] = P[k + 1][c] - P[k][c];
                const float L = sqrtf(dl[0] * dl[0] + dl[1] * dl[1] + dl[2] * dl[2]);
                memcpy(u, dl, sizeof u);
                ref_unit(u);
                float dv = 0;
                for (int c = 0; c < 3; c++)
                    dv += dl[c] * (V[k + 1][c] - V[k][c]);
                // Equal and opposite along the link: with rest 20, length 18 and no relative
                // speed, J is -0.4, pushing k+1 away and k back by 0.4 each, which lengthens the
                // link.
                const float J = 0.5f * dv - 0.2f * (rest - L);
                for (int c = 0; c < 3; c++) {
                    V[k + 1][c] -= J * u[c];
                    V[k][c] += J * u[c];
                }
                // The first link pushes particle 1 out along the root direction; later links get
                // bending plus a pull along g scaled by stiffness.
                if (k == 0) {
                    for (int c = 0; c < 3; c++)
                        V[1][c] += s.segment_base_length * d[c];
                } else {
                    const float bend = (float)s.blender;
                    for (int c = 0; c < 3; c++) {
                        // b is the kink at k; the weights 1, -2, 1 sum to zero, so bending
                        // straightens the strand without changing its total velocity.
                        const float b = 2.0f * P[k][c] - P[k - 1][c] - P[k + 1][c];
                        V[k - 1][c] += bend * b;
                        V[k][c] -= 2.0f * bend * b;
                        V[k + 1][c] += bend * b;
                    }
                    for (int c = 0; c < 3; c++)
                        V[k + 1][c] += s.stiffness * g[c];
                }
                float h[3];
                for (int c = 0; c < 3; c++)
                    h[c] = f.pos[c] - P[k][c];
                const float q = h[0] * h[0] + h[1] * h[1] + h[2] * h[2];
                const float r2 = f.radius * f.radius;
                // Only particles inside the head sphere are pushed; h points to the centre, so
                // taking w*h away moves them outward.
                if (q < r2) {
                    float w =
                        (V[k][0] * h[0] + V[k][1] * h[1] + V[k][2] * h[2]) / q + 0.4f * f.radius * (1.0f - q / r2);
                    // w is clamped at 0 so the head only pushes out and never pulls a particle in.
                    if (w < 0)
                        w = 0;
                    for (int c = 0; c < 3; c++)
                        V[k][c] -= w * h[c];
                }
            }
        }
        // The settling steps move by 1.5 times velocity with a stronger downward pull, no floor
        // and all 10 particles; later steps move only segments particles and keep the floor.
        if (settle) {
            for (int k = 0; k < 10; k++) {
                for (int c = 0; c < 3; c++)
                    P[k][c] += 1.5f * V[k][c];
                V[k][2] -= 0.0006666667f;
                for (int c = 0; c < 3; c++)
                    V[k][c] = 0.97f * V[k][c];
            }
        } else {
            for (int k = 0; k < 10 && k < s.segments; k++) {
                for (int c = 0; c < 3; c++)
                    P[k][c] += V[k][c];
                V[k][2] -= 0.00044444448f;
                // A particle below 0.05 is set on it, loses its sideways velocity and gets 0.2 of
                // its depth upward: z 0.03 gives vz 0.004.
                if (P[k][2] < 0.05f) {
                    V[k][0] = V[k][1] = 0;
                    V[k][2] = 0.2f * (0.05f - P[k][2]);
                    P[k][2] = 0.05f;
                }
                for (int c = 0; c < 3; c++)
                    V[k][c] *= 0.97f;
            }
        }
    }
}

// The reference build of fighter p's hair on head frame f (as the engine holds it).
void ref_build(RefFrame f, const HairSlot* slots, float sign, float (*p)[3])
{
    // The frame is rebuilt orthonormal: x is kept, z is x cross y and y is x cross z, which for a
    // proper rotation is the head's -y.
    float x[3], z[3], y[3];
    memcpy(x, f.x, sizeof x);
    ref_unit(x);
    ref_cross(x, f.y, z);
    ref_unit(z);
    ref_cross(x, z, y);
    memcpy(f.x, x, sizeof x);
    memcpy(f.y, y, sizeof y);
    memcpy(f.z, z, sizeof z);
    // Velocities start at zero for each build; the array is static and cleared here, so nothing
    // carries over between calls.
    static float v[160][3];
    memset(v, 0, sizeof v);
    for (int i = 0; i < 16; i++)
        for (int j = 0; j < 10; j++) {
            float o[3], w[3];
            ref_offset(slots[i], f.radius, j, o);
            ref_to_world(f, o, w);
            // Past the root, each placed offset is turned by the slot's twist with sign 1,
            // whatever the fighter's sign.
            if (j > 0) {
                float n[3], m[3][3];
                memcpy(n, o, sizeof n);
                ref_unit(n);
                ref_twist(n, ref_angle(slots[i]), 1.0f, m);
                ref_apply(m, w, w);
            }
            for (int c = 0; c < 3; c++)
                p[10 * i + j][c] = f.pos[c] + w[c];
        }
    // 210 steps, of which the first 70 are settling steps; only these use the fighter's sign.
    for (int s = 0; s < 210; s++)
        ref_step(f, slots, sign, s < 70, p, v);
}

// Fighter 0's three test strands after a build with the heads placed at z 1.6, from ref_build.
const float kReference[30][3] = {
#include "hair_reference_table.inc"
};

class HairSim : public vk_test_support::ClassicWorldTest {
protected:
    void SetUp() override
    {
        ClassicWorldTest::SetUp();
        // Order matters: the world exists before the states, the states are registered before any
        // build, and the heads are placed at 1.6, the height the table was made at.
        ASSERT_EQ(0, build_world(&def));
        for (int i = 0; i < NUM_HAIR_STATES; i++)
            ASSERT_EQ(0, init_hair_state(&states[i]));
        set_hair_states(states);
        set_hair_hooks(nullptr);
        place_heads(1.6);
    }
    void TearDown() override
    {
        // Hooks and states are unregistered before the states are freed, so nothing keeps pointing
        // at freed memory.
        set_hair_hooks(nullptr);
        set_hair_states(nullptr);
        for (int i = 0; i < NUM_HAIR_STATES; i++)
            free_hair_state(&states[i]);
        replaycache_free();
        ClassicWorldTest::TearDown();
    }
    RefFrame engine_frame(int p)
    {
        // The reference starts from the engine's own floats, so the two differ only in their
        // steps.
        HairHeadFrame h;
        EXPECT_EQ(0, get_hair_head_frame(p, &h));
        RefFrame f;
        memcpy(f.x, h.x, sizeof f.x);
        memcpy(f.y, h.y, sizeof f.y);
        memcpy(f.z, h.z, sizeof f.z);
        memcpy(f.pos, h.pos, sizeof f.pos);
        f.radius = h.radius;
        return f;
    }
    HairState states[NUM_HAIR_STATES];
};

TEST_F(HairSim, HeadFrameIsTheHeadGeometrysColumnsAndRadius)
{
    HairHeadFrame f;
    ASSERT_EQ(0, get_hair_head_frame(0, &f));
    // ODE stores rotations as three rows of four, so r[4*k+c] is row k, column c, and x is column
    // 0.
    const dReal* r = dGeomGetRotation(player_get(0)->body_geoms[BODY_HEAD]);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ((float)r[4 * k], f.x[k]);
        EXPECT_EQ((float)r[4 * k + 1], f.y[k]);
        EXPECT_EQ((float)r[4 * k + 2], f.z[k]);
    }
    EXPECT_FLOAT_EQ(1.6f, f.pos[2]);
    EXPECT_EQ((float)dGeomSphereGetRadius(player_get(0)->body_geoms[BODY_HEAD]), f.radius);
    // The repaired frame keeps X, and its Y is the head's -Y for a proper rotation.
    HairHeadFrame g = f;
    repair_hair_frame(&g);
    for (int k = 0; k < 3; k++) {
        EXPECT_NEAR(f.x[k], g.x[k], 1e-6f);
        EXPECT_NEAR(-f.y[k], g.y[k], 1e-6f);
        EXPECT_NEAR(f.z[k], g.z[k], 1e-6f);
    }
    // Fighter 2 does not exist, so the call fails with 1.
    EXPECT_EQ(1, get_hair_head_frame(2, &f));
}

TEST_F(HairSim, BuildMatchesTheReferenceTable)
{
    set_slots(0, kStrands, 3);
    build_hair(&states[0], 0, 5);
    EXPECT_EQ(5, states[0].style);
    EXPECT_EQ(0, states[0].fighter);

    // Static, since 160 particles of three floats are filled although only the first 30 are
    // compared.
    static float ref[160][3];
    ref_build(engine_frame(0), player_get(0)->customs.hair, 1.0f, ref);
    for (int i = 0; i < 30; i++) {
        SCOPED_TRACE(i);
        for (int c = 0; c < 3; c++) {
            // The table was made by the reference; both must still agree with it.
            EXPECT_NEAR(kReference[i][c], ref[i][c], 2e-5f);
            EXPECT_NEAR(kReference[i][c], states[0].particles[i].pos[c], 2e-5f);
        }
    }
    // The rigid strand hangs straight from the head along one direction.
    const HairParticle* rigid = &states[0].particles[20];
    float d0[3], d1[3];
    for (int c = 0; c < 3; c++) {
        d0[c] = rigid[2].pos[c] - rigid[1].pos[c];
        d1[c] = rigid[9].pos[c] - rigid[8].pos[c];
    }
    // Only the y-z part of d0 cross d1 is checked; two segments on one line give zero.
    const float cross = d0[1] * d1[2] - d0[2] * d1[1];
    EXPECT_NEAR(0.0f, cross, 1e-5f);
}

TEST_F(HairSim, StyleZeroChangesNothingAndAStateWithoutHairDoesNotStep)
{
    set_slots(0, kStrands, 3);
    states[0].particles[0].pos[0] = 42.0f;
    // Style 0 leaves the particles alone, and stepping that state moves nothing; a null state and
    // fighter 7 are both turned away.
    build_hair(&states[0], 0, 0);
    EXPECT_EQ(0, states[0].style);
    EXPECT_EQ(42.0f, states[0].particles[0].pos[0]);
    step_hair(&states[0], 0);
    EXPECT_EQ(42.0f, states[0].particles[0].pos[0]);
    step_hair(nullptr, 0);
    build_hair(&states[0], 7, 5);
    EXPECT_EQ(0, states[0].style);
}

TEST_F(HairSim, FloorHoldsEveryParticleAndBouncesOnlyUpwards)
{
    // A head just above the floor and limp strands (no push, no stiffness to speak of): they fall.
    place_heads(0.12);
    const SlotRow limp[] = {
        {0, {1, 8, 0, 150, 0, 10, 5, 30, 10, 1, 30, 20, 2, 10, 0, 1}},
        {1, {1, 8, 90, 120, 20, 6, 5, 30, 10, 1, 30, 20, 2, 10, 0, 1}},
    };
    set_slots(0, limp, 2);
    build_hair(&states[0], 0, 5);
    for (int f = 0; f < 20; f++)
        step_hair(&states[0], 0);
    int on_floor = 0;
    for (int i = 0; i < 2; i++)
        for (int k = 0; k < player_get(0)->customs.hair[i].segments; k++) {
            const HairParticle& p = states[0].particles[10 * i + k];
            EXPECT_GE(p.pos[2], 0.05f) << i << " " << k;
            // A particle exactly at 0.05 is taken as resting on the floor, which must have cleared
            // its sideways velocity.
            if (p.pos[2] == 0.05f) {
                on_floor++;
                EXPECT_EQ(0.0f, p.vel[0]);
                EXPECT_EQ(0.0f, p.vel[1]);
                EXPECT_GE(p.vel[2], 0.0f);
            }
        }
    EXPECT_GT(on_floor, 0);
}

TEST_F(HairSim, FighterOneTwistsItsSimulatedStrandsTheOtherWay)
{
    const float n[3] = {0.48f, -0.6f, 0.64f};
    float plus[3][3], minus[3][3], none[3][3];
    // Same axis and angle, opposite signs: the matrices must differ, and angle 0 must give the
    // identity.
    twist_matrix(n, 0.9f, 1.0f, plus);
    twist_matrix(n, 0.9f, -1.0f, minus);
    twist_matrix(n, 0.0f, 1.0f, none);
    float diff = 0.0f;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            diff += std::fabs(plus[i][j] - minus[i][j]);
            EXPECT_NEAR(i == j ? 1.0f : 0.0f, none[i][j], 1e-6f);
        }
    EXPECT_GT(diff, 0.1f);

    // Both heads in one place: with angle 0 the fighters' hair is the same, with a twist only the
    // rigid strand (which twists one way for both) still is.
    struct Row {
        int angle;
        bool simulated_same;
    } rows[] = {{0, true}, {60, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.angle);
        SlotRow strands[3];
        memcpy(strands, kStrands, sizeof strands);
        for (SlotRow& s : strands)
            s.params[4] = row.angle;
        strands[1].params[14] = 0;
        set_slots(0, strands, 3);
        set_slots(1, strands, 3);
        build_hair(&states[0], 0, 5);
        build_hair(&states[1], 1, 5);
        float sim = 0.0f, rigid = 0.0f;
        for (int i = 0; i < 30; i++)
            for (int c = 0; c < 3; c++) {
                const float d = std::fabs(states[0].particles[i].pos[c] - states[1].particles[i].pos[c]);
                (i < 20 ? sim : rigid) += d;
            }
        EXPECT_EQ(row.simulated_same, sim < 1e-5f) << sim;
        EXPECT_LT(rigid, 1e-5f);
    }
}

TEST_F(HairSim, HostileSlotValuesStayInsideTheStore)
{
    // Hostile values: the largest int, a negative, 255 and 100 on some ids, and the last slot, 15,
    // in use.
    SlotRow rows[] = {
        {0, {1, 8, 0, 90, 0, 2147483647, 1000, 30, 10, 4, 30, 20, 2, 255, 0, 50}},
        {1, {1, 8, 90, 45, 10, 2, 5, 30, 10, 0, 30, 20, 2, 10, 0, 0}},
        {2, {1, 1, 180, 45, 10, -5, 5, 30, 10, 4, 30, 20, 2, 10, 100, 50}},
        {15, {1, 8, 200, 45, 10, 0, 5, 30, 10, 4, 30, 20, 2, 10, 0, 50}},
    };
    set_slots(0, rows, 4);
    build_hair(&states[0], 0, 5);
    for (int f = 0; f < 5; f++)
        step_hair(&states[0], 0);
    for (int i = 0; i < HAIR_STRANDS * HAIR_SEGMENTS; i++)
        for (int c = 0; c < 3; c++)
            EXPECT_TRUE(std::isfinite(states[0].particles[i].pos[c])) << i;
    // Nothing beyond the 16 strands of 10 was touched.
    for (int i = HAIR_STRANDS * HAIR_SEGMENTS; i < HAIR_PARTICLES; i++)
        EXPECT_EQ(0.0f, states[0].particles[i].pos[0]);
    HairStrand s;
    // Slot 0's huge values come out limited to HAIR_SEGMENTS points and HAIR_MAX_SIDES sides; slot
    // 2 gives no points at all.
    hair_strand_from_slot(&player_get(0)->customs.hair[0], &s);
    EXPECT_EQ(HAIR_SEGMENTS, s.points);
    EXPECT_EQ(HAIR_MAX_SIDES, s.sides);
    EXPECT_EQ(0, s.texture_mode);
    hair_strand_from_slot(&player_get(0)->customs.hair[2], &s);
    EXPECT_EQ(0, s.points);
    // The slot keeps what it received, so the line goes back out unchanged.
    EXPECT_EQ(2147483647, player_get(0)->customs.hair[0].params[5]);
}

// Stands in for the shell's hook: the positions go into the snapshot cache.
void store_in_cache(int frame, int fighter, const HairParticle* particles)
{
    // Hands the fighter's particles for this frame to the replay cache.
    replaycache_store_hair(frame, fighter, particles);
}

TEST_F(HairSim, SnapshotCacheGivesBackEveryStepWhenRewoundAndReplayed)
{
    ASSERT_EQ(0, replaycache_alloc());
    HairHooks hooks{};
    hooks.store_snapshot = &store_in_cache;
    set_hair_hooks(&hooks);
    set_slots(0, kStrands, 3);
    build_hair(&states[0], 0, 5);

    // The head sways over 30 frames; each frame is stored as the game does, then the hair steps.
    const int frames = 30;
    std::vector<std::vector<float>> seen(frames);
    dBodyID head = player_get(0)->bodies[BODY_HEAD];
    for (int f = 0; f < frames; f++) {
        get_game_state()->match_frame = f;
        // The head's y grows by 0.01 a frame, so each frame's head position differs and a restore
        // of the wrong frame shows at the head_pos check.
        dBodySetPosition(head, 0.4 + 0.02 * sin(f * 0.3), -0.2 + 0.01 * f, 1.6);
        replaycache_store_frame(f);
        step_hair(&states[0], 0);
        for (int i = 0; i < HAIR_PARTICLES; i++)
            seen[f].insert(seen[f].end(), states[0].particles[i].pos, states[0].particles[i].pos + 3);
    }
    // Backwards, then forwards again: every particle as it was.
    for (int pass = 0; pass < 2; pass++)
        for (int k = 0; k < frames; k++) {
            // The first pass goes from the last frame back to 0, the second from 0 forwards.
            const int f = pass == 0 ? frames - 1 - k : k;
            SCOPED_TRACE(f);
            replaycache_restore_frame(f);
            int differ = 0;
            for (int i = 0; i < HAIR_PARTICLES; i++)
                for (int c = 0; c < 3; c++)
                    differ += seen[f][3 * i + c] != states[0].particles[i].pos[c];
            EXPECT_EQ(0, differ);
            const dReal* pos = dGeomGetPosition(player_get(0)->body_geoms[BODY_HEAD]);
            EXPECT_EQ((float)pos[1], states[0].head_pos[1]);
        }
}

TEST_F(HairSim, StepAllocatesNothing)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "counts allocations through the sanitizer's hooks";
#else
    ASSERT_EQ(0, replaycache_alloc());
    HairHooks hooks{};
    hooks.store_snapshot = &store_in_cache;
    set_hair_hooks(&hooks);
    set_slots(0, kStrands, 3);
    build_hair(&states[0], 0, 5);
    // The hooks are installed in the first run only and reused by later runs in the same process.
    static bool installed = false;
    if (!installed)
        installed = __sanitizer_install_malloc_and_free_hooks(count_malloc, ignore_free) != 0;
    ASSERT_TRUE(installed);
    // Reset after the build so only the 50 steps are counted.
    allocations = 0;
    for (int f = 0; f < 50; f++)
        step_hair(&states[0], 0);
    const long counted = allocations;
    EXPECT_EQ(0, counted);
    // The hook counts: one allocation shows.
    void* p = malloc(16);
    EXPECT_EQ(counted + 1, allocations);
    free(p);
#endif
}

}  // namespace

// The ids the simulation reads a float or a count from; the others only change how a strand is drawn.
const int kSimulatedIds[] = {2, 3, 4, 5, 9, 10, 11, 14, 15};
// Nine ids, so 512 corners.
const int kSimulatedIdCount = sizeof kSimulatedIds / sizeof kSimulatedIds[0];

// Every value the hair maker's sliders allow leaves a finite strand near its head, whatever the
// others are: each corner of the simulated ids' ranges (all minimum, all maximum and every mix) is
// built on one of the 16 strands and stepped 300 frames on.
TEST_F(HairSim, EveryCornerOfTheSliderRangesStaysFiniteAndNearTheHead)
{
    // Each build takes 16 corners, one per strand, so 512 corners take 32 builds.
    const int corners = 1 << kSimulatedIdCount;
    for (int first = 0; first < corners; first += HAIR_STRANDS) {
        SlotRow rows[HAIR_STRANDS];
        for (int i = 0; i < HAIR_STRANDS; i++) {
            rows[i].strand = i;
            for (int id = 0; id < HAIR_PARAMS; id++)
                rows[i].params[id] = (int)hair_param_table[id].default_value;
            // Enables every strand regardless of the default.
            rows[i].params[0] = 1;
            for (int b = 0; b < kSimulatedIdCount; b++) {
                const HairParamDef& def = hair_param_table[kSimulatedIds[b]];
                // Bit b of the corner number picks max or min for the b-th id: corner 5, binary
                // 101, puts ids 2 and 4 at max and the rest at min.
                rows[i].params[kSimulatedIds[b]] = (int)(((first + i) >> b) & 1 ? def.max : def.min);
            }
        }
        set_slots(0, rows, HAIR_STRANDS);
        build_hair(&states[0], 0, 5);
        for (int f = 0; f < 300; f++)
            step_hair(&states[0], 0);
        for (int i = 0; i < HAIR_STRANDS * HAIR_SEGMENTS; i++) {
            float h[3];
            for (int c = 0; c < 3; c++)
                h[c] = states[0].particles[i].pos[c] - states[0].head_pos[c];
            // A strand's nine segments rest at most one unit long each, and the base push stretches the
            // first by a few more: anything further away has run off.
            const float distance = sqrtf(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
            ASSERT_TRUE(distance < 20.0f)
                << "corner " << first + i / HAIR_SEGMENTS << " particle " << i % HAIR_SEGMENTS << " at " << distance;
        }
    }
}

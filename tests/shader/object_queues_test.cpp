// The shader renderer's per-frame queues: which queue a primitive joins, the
// record it leaves there, the occluder spheres of the shadow pass, hair and
// items, the full-queue refusals and the program a record is drawn with.
#include "tests/shader/shader_suite.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "custom/hair.h"
#include "render/texture.h"
#include "scene/fight_scene.h"

namespace {

using shader_test::count_lines;

// Twelve floats read as three rows of four; a record's rotation is these rows without their fourth
// entry, as the joint test checks.
const float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
// A quarter turn about z: local x points along world y, local y along -x.
const float kQuarterZ[12] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
// Position and both velocities are copied into the records unchanged; sides of 2 give a cube with
// half-extents of 1.
const float kPos[3] = {0.5f, 1.0f, 2.0f};
const float kLin[3] = {1, 2, 3};
const float kAng[3] = {4, 5, 6};
const float kSides[3] = {2, 2, 2};

// Also indexes kOpNames and the occluder counts in PassTypesQueueOccludeOrSkip, so its order must
// match both.
enum Op { CAPSULE, BOX, SPHERE, JOINT };
const char* const kOpNames[] = {"capsule", "box", "sphere", "joint"};

// Sends one fighter-body primitive of the given kind, with the fixed pose, no textures and the
// given pass.
void fighter_draw(RenderShader* r, Op op, int pass)
{
    switch (op) {
    case CAPSULE:
        r->draw_capsule(kPos, kLin, kAng, kIdentity, 1.0f, 0.2f, pass, nullptr, nullptr, 0);
        break;
    case BOX:
        r->draw_box(kPos, kLin, kAng, kIdentity, kSides, pass, nullptr, nullptr, 0);
        break;
    case SPHERE:
        r->draw_sphere(kPos, kLin, kAng, kIdentity, 0.3f, pass, nullptr, nullptr, 0);
        break;
    case JOINT:
        r->draw_joint(kPos, kIdentity, 0.3f, pass, 0, nullptr, nullptr);
        break;
    }
}

// Sends the same shapes through the object entry points, which take the see-through flag as an
// argument instead of reading alpha.
void object_draw(RenderShader* r, Op op, int pass, bool see_through)
{
    switch (op) {
    case CAPSULE:
        r->draw_object_capsule(kPos, kLin, kAng, kIdentity, 1.0f, 0.2f, pass, nullptr, nullptr, see_through, 0);
        break;
    case BOX:
        r->draw_object_box(kPos, kLin, kAng, kIdentity, kSides, pass, nullptr, nullptr, see_through, 0);
        break;
    case SPHERE:
        r->draw_object_sphere(kPos, kLin, kAng, kIdentity, 0.3f, pass, nullptr, nullptr, see_through, 0);
        break;
    case JOINT:
        r->draw_object_joint(kPos, kIdentity, 0.3f, pass, 0, nullptr, nullptr, see_through);
        break;
    }
}

// Lengths of the four per-frame lists, each taken as its end pointer minus its start.
struct Counts {
    long body, world, transparent, spheres;
};

Counts counts(const RenderShader* r)
{
    return {r->body_objects_end - r->body_objects, r->world_objects_end - r->world_objects,
            r->transparent_objects_end - r->transparent_objects, r->shadow_sphere_end - r->shadow_spheres};
}

using ShaderQueues = shader_test::ShaderSuite;

TEST_F(ShaderQueues, FighterPrimitivesQueueByAlphaExactlyOne)
{
    struct Row {
        float alpha;
        long body, transparent;
        bool see_through;
    };
    // Only an alpha of exactly 1.0 counts as opaque: 0.999 already goes to the transparent queue
    // and marks the record see-through.
    const Row rows[] = {{1.0f, 1, 0, false}, {0.999f, 0, 1, true}, {0.5f, 0, 1, true}};
    for (Op op : {CAPSULE, BOX, SPHERE, JOINT})
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(kOpNames[op]) + " alpha " + std::to_string(row.alpha));
            // draw_scene starts a new frame with empty queues, so each row checks exactly one
            // record.
            r->draw_scene();
            r->set_color(0.2f, 0.4f, 0.6f, row.alpha);
            fighter_draw(r, op, 0);
            const Counts c = counts(r);
            EXPECT_EQ(row.body, c.body);
            EXPECT_EQ(row.transparent, c.transparent);
            EXPECT_EQ(0, c.world);
            const DrawnObject& o = row.body ? r->body_objects[0] : r->transparent_objects[0];
            EXPECT_EQ(row.see_through, o.see_through);
            EXPECT_EQ(0, o.object_class);
            EXPECT_EQ(row.alpha, o.color[3]);
            // After this single draw, queue_transparent matches the record's see-through flag.
            EXPECT_EQ(row.see_through, r->queue_transparent);
        }
}

TEST_F(ShaderQueues, ObjectPrimitivesQueueBySeeThroughFlagNotAlpha)
{
    for (Op op : {CAPSULE, BOX, SPHERE, JOINT})
        for (bool see_through : {false, true})
            for (float alpha : {0.5f, 1.0f}) {
                SCOPED_TRACE(std::string(kOpNames[op]) + (see_through ? " see-through" : " opaque") + " alpha " +
                             std::to_string(alpha));
                r->draw_scene();
                r->set_color(1, 1, 1, alpha);
                object_draw(r, op, 0, see_through);
                const Counts c = counts(r);
                EXPECT_EQ(0, c.body);
                // Alpha plays no part here: an opaque object goes to the world queue with class 3,
                // a see-through one to the transparent queue with class 0.
                EXPECT_EQ(see_through ? 0 : 1, c.world);
                EXPECT_EQ(see_through ? 1 : 0, c.transparent);
                const DrawnObject& o = see_through ? r->transparent_objects[0] : r->world_objects[0];
                EXPECT_EQ(see_through ? 0 : 3, o.object_class);
                EXPECT_EQ(see_through, o.see_through);
            }
}

TEST_F(ShaderQueues, PassTypesQueueOccludeOrSkip)
{
    // {pass, records queued by capsule/box/sphere, records queued by joints, occluders per op}
    struct Row {
        int pass;
        long shapes, joints;
    };
    // Passes 0 and 2 queue every shape. Pass 1 queues no record, only occluders. Passes 3 and -1
    // queue joints alone.
    const Row rows[] = {{0, 1, 1}, {2, 1, 1}, {1, 0, 0}, {3, 0, 1}, {-1, 0, 1}};
    // Occluder spheres added per op in pass 1: two for a capsule, one for each other shape.
    const long occluders[] = {2, 1, 1, 1};
    for (const Row& row : rows)
        for (Op op : {CAPSULE, BOX, SPHERE, JOINT}) {
            SCOPED_TRACE(std::string(kOpNames[op]) + " pass " + std::to_string(row.pass));
            r->draw_scene();
            fighter_draw(r, op, row.pass);
            const Counts c = counts(r);
            EXPECT_EQ(op == JOINT ? row.joints : row.shapes, c.body);
            EXPECT_EQ(row.pass == 1 ? occluders[op] : 0, c.spheres);
            if (c.body == 1) {
                // A queued record keeps the pass it was drawn in.
                EXPECT_EQ(row.pass, r->body_objects[0].pass_type);
            }
        }
}

TEST_F(ShaderQueues, RecordsCarryPoseColourMeshesAndRadii)
{
    r->set_color(0.1f, 0.2f, 0.3f, 1.0f);
    r->set_highlight_color(0.7f, 0.8f, 0.9f);
    Texture tex, bump;
    r->draw_capsule(kPos, kLin, kAng, kQuarterZ, 1.0f, 0.2f, 2, &tex, &bump, 0);
    r->draw_box(kPos, kLin, kAng, kQuarterZ, kSides, 0, nullptr, nullptr, 0);
    r->draw_sphere(kPos, kLin, kAng, kIdentity, 0.3f, 0, nullptr, nullptr, 0);
    ASSERT_EQ(3, r->body_objects_end - r->body_objects);

    const DrawnObject& cap = r->body_objects[0];
    // With length 1 and radius 0.2 the capsule's record holds a constant of 1.5, a bound radius of
    // 1.2 and an inner radius equal to the radius.
    EXPECT_FLOAT_EQ(1.5f, cap.konstant);
    EXPECT_FLOAT_EQ(1.2f, cap.bound_radius);
    EXPECT_FLOAT_EQ(0.2f, cap.inner_radius);
    EXPECT_EQ(1, cap.shape);
    EXPECT_EQ(2, cap.pass_type);
    // A capsule draws with slot 4 of its mesh table and reflects with slot 3; the sphere uses its
    // own table the same way, and the box uses slot 1 for both.
    EXPECT_EQ(&r->capsule_meshes[4], cap.main_mesh);
    EXPECT_EQ(&r->capsule_meshes[3], cap.reflection_mesh);
    EXPECT_EQ(&tex, cap.texture);
    EXPECT_EQ(&bump, cap.bump_texture);
    // The quarter-turn rotation with each of its columns scaled by the radius 0.2.
    const float cap_basis[9] = {0, -0.2f, 0, 0.2f, 0, 0, 0, 0, 0.2f};
    for (int k = 0; k < 9; k++)
        EXPECT_FLOAT_EQ(cap_basis[k], cap.basis[k]) << "element " << k;
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(kPos[k], cap.position[k]);
        EXPECT_EQ(kLin[k], cap.linear_velocity[k]);
        EXPECT_EQ(kAng[k], cap.angular_velocity[k]);
    }
    const float color[4] = {0.1f, 0.2f, 0.3f, 1.0f}, highlight[3] = {0.7f, 0.8f, 0.9f};
    EXPECT_EQ(0, memcmp(color, cap.color, sizeof color));
    EXPECT_EQ(0, memcmp(highlight, cap.highlight_color, sizeof highlight));

    const DrawnObject& box = r->body_objects[1];
    // With half-extents of 1 the bound radius is the half diagonal, sqrt(1 + 1 + 1), and the inner
    // radius is 0.8 of it.
    EXPECT_FLOAT_EQ(sqrtf(3.0f), box.bound_radius);
    EXPECT_FLOAT_EQ(0.8f * sqrtf(3.0f), box.inner_radius);
    EXPECT_EQ(0.0f, box.konstant);
    EXPECT_EQ(2, box.shape);
    EXPECT_EQ(&r->box_meshes[1], box.main_mesh);
    EXPECT_EQ(&r->box_meshes[1], box.reflection_mesh);
    // With half-extents of 1 the box's basis is just the quarter-turn rotation.
    const float box_basis[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    for (int k = 0; k < 9; k++)
        EXPECT_FLOAT_EQ(box_basis[k], box.basis[k]) << "element " << k;

    const DrawnObject& sphere = r->body_objects[2];
    EXPECT_FLOAT_EQ(0.3f, sphere.bound_radius);
    EXPECT_FLOAT_EQ(0.3f, sphere.inner_radius);
    EXPECT_EQ(0, sphere.shape);
    EXPECT_EQ(&r->sphere_meshes[4], sphere.main_mesh);
    EXPECT_EQ(&r->sphere_meshes[3], sphere.reflection_mesh);
    tex.release();
    bump.release();
}

TEST_F(ShaderQueues, JointsTurnTheirBasisByTheRowAndKeepTheRotation)
{
    // Row 2 turns a quarter about x: the y column takes the old z and the z column the old -y;
    // row 1 a half turn about y, which negates the x and z columns.
    struct Row {
        int row;
        float basis[9];
    };
    const Row rows[] = {
        {0, {0, -0.5f, 0, 0.5f, 0, 0, 0, 0, 0.5f}},
        {1, {0, -0.5f, 0, -0.5f, 0, 0, 0, 0, -0.5f}},
        {2, {0, 0, 0.5f, 0.5f, 0, 0, 0, 0.5f, 0}},
        {3, {0, 0, -0.5f, 0.5f, 0, 0, 0, -0.5f, 0}},
    };
    // Each round starts a frame and draws one joint of radius 0.5 under the quarter turn about z.
    // The basis is that pose turned by the row and scaled by 0.5, while rotation keeps the
    // unturned pose. Row 0 leaves the pose alone; row 3 turns a quarter the other way, so the y
    // column takes the old -z and the z column the old y.
    for (const Row& row : rows) {
        SCOPED_TRACE("row " + std::to_string(row.row));
        r->draw_scene();
        r->draw_joint(kPos, kQuarterZ, 0.5f, 0, row.row, nullptr, nullptr);
        ASSERT_EQ(1, r->body_objects_end - r->body_objects);
        const DrawnObject& o = r->body_objects[0];
        for (int k = 0; k < 9; k++)
            EXPECT_NEAR(row.basis[k], o.basis[k], 1e-6f) << "element " << k;
        const float rotation[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
        EXPECT_EQ(0, memcmp(rotation, o.rotation, sizeof rotation));
        // The mesh named by joint_shape_table is the one in curved_meshes at CURVED_JOINT + row:
        // slot 4 to draw and slot 3 to reflect, as with the other shapes.
        EXPECT_EQ(r->joint_shape_table[row.row].main_mesh, o.main_mesh);
        EXPECT_EQ(&r->curved_meshes[CURVED_JOINT + row.row][4], o.main_mesh);
        EXPECT_EQ(&r->curved_meshes[CURVED_JOINT + row.row][3], o.reflection_mesh);
        // draw_joint takes no velocity, and the record's x velocity comes out as zero.
        EXPECT_EQ(0.0f, o.linear_velocity[0]);
        EXPECT_FLOAT_EQ(0.5f, o.bound_radius);
    }
    r->draw_scene();
    // Rows 4 and -1 lie outside the four rows above, and each call is dropped without a record.
    r->draw_joint(kPos, kIdentity, 0.5f, 0, 4, nullptr, nullptr);
    r->draw_joint(kPos, kIdentity, 0.5f, 0, -1, nullptr, nullptr);
    EXPECT_EQ(0, r->body_objects_end - r->body_objects) << "a row outside the table queues nothing";
}

TEST_F(ShaderQueues, ShadowPassAddsOccluderSpheresPerShape)
{
    struct Row {
        const char* name;
        void (*draw)(RenderShader*);
        std::vector<ShadowSphere> spheres;
    };
    // The capsule lies along world y (quarter turn about x): its occluders sit at +0.4 and -0.2 along y.
    static const float along_y[12] = {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0};
    // The sides 2, 0.5 and 8 give half-extents 1, 0.25 and 4. The expected radius squares the mean
    // of their square roots: (1 + 0.5 + 2) / 3 = 7/6, which squared is about 1.36. The cube's
    // half-extents of 1 give 1 the same way.
    const float root = (sqrtf(1.0f) + sqrtf(0.25f) + sqrtf(4.0f)) / 3.0f;
    const Row rows[] = {
        {"capsule",
         [](RenderShader* s) { s->draw_capsule(kPos, kLin, kAng, along_y, 1, 0.2f, 1, nullptr, nullptr, 0); },
         {{0.5f, 1.0f - 0.4f, 2.0f, 0.2f}, {0.5f, 1.0f + 0.2f, 2.0f, 0.2f}}},
        {"cube",
         [](RenderShader* s) { s->draw_box(kPos, kLin, kAng, kIdentity, kSides, 1, nullptr, nullptr, 0); },
         {{0.5f, 1.0f, 2.0f, 1.0f}}},
        {"box",
         [](RenderShader* s) {
             const float sides[3] = {2.0f, 0.5f, 8.0f};
             s->draw_object_box(kPos, kLin, kAng, kIdentity, sides, 1, nullptr, nullptr, false, 0);
         },
         {{0.5f, 1.0f, 2.0f, root * root}}},
        {"sphere",
         [](RenderShader* s) { s->draw_sphere(kPos, kLin, kAng, kIdentity, 0.3f, 1, nullptr, nullptr, 0); },
         {{0.5f, 1.0f, 2.0f, 0.3f}}},
        {"joint",
         [](RenderShader* s) { s->draw_object_joint(kPos, kIdentity, 0.5f, 1, 2, nullptr, nullptr, true); },
         {{0.5f, 1.0f, 2.0f, 0.35f}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        r->draw_scene();
        row.draw(r);
        const Counts c = counts(r);
        EXPECT_EQ(0, c.body + c.world + c.transparent) << "the shadow pass queues nothing";
        ASSERT_EQ((long)row.spheres.size(), c.spheres);
        for (size_t k = 0; k < row.spheres.size(); k++) {
            EXPECT_NEAR(row.spheres[k].x, r->shadow_spheres[k].x, 1e-6f);
            EXPECT_NEAR(row.spheres[k].y, r->shadow_spheres[k].y, 1e-6f);
            EXPECT_NEAR(row.spheres[k].z, r->shadow_spheres[k].z, 1e-6f);
            EXPECT_NEAR(row.spheres[k].r, r->shadow_spheres[k].r, 1e-6f);
        }
    }
}

TEST_F(ShaderQueues, FullShadowListStoresNothingMore)
{
    testing::internal::CaptureStderr();
    // Forty draws past the limit, each capsule adding two occluders: the list fills, the error is
    // printed only once, and later spheres are dropped.
    for (int k = 0; k < SHADOW_SPHERES_MAX + 40; k++)
        r->draw_capsule(kPos, kLin, kAng, kIdentity, 1, 0.2f, 1, nullptr, nullptr, 0);
    EXPECT_EQ(1, count_lines(testing::internal::GetCapturedStderr(),
                             "Error: Maximum number of shadow spheres drawn already"));
    EXPECT_EQ(SHADOW_SPHERES_MAX, r->shadow_sphere_end - r->shadow_spheres);
    // The cursor right after the list would be the first thing an overrun hits.
    EXPECT_EQ(r->shadow_spheres + SHADOW_SPHERES_MAX, r->shadow_sphere_end);
    r->draw_scene();
    EXPECT_EQ(r->shadow_spheres, r->shadow_sphere_end) << "the next frame starts empty";
}

TEST_F(ShaderQueues, FullQueueRefusesRecordsWithOneLinePerFrame)
{
    // Fills the body queue exactly; the last record is saved to show that later refusals leave it
    // untouched.
    for (int k = 0; k < DRAWN_OBJECTS_MAX; k++)
        r->draw_sphere(kPos, kLin, kAng, kIdentity, 0.3f, 0, nullptr, nullptr, 0);
    ASSERT_EQ(DRAWN_OBJECTS_MAX, r->body_objects_end - r->body_objects);
    const DrawnObject last = r->body_objects[DRAWN_OBJECTS_MAX - 1];
    testing::internal::CaptureStderr();
    // Three of these five draws are headed for the full body queue. The object box goes to the
    // world queue and the half-alpha sphere to the transparent one, and the refusals print a
    // single line for the frame.
    r->draw_sphere(kPos, kLin, kAng, kIdentity, 0.9f, 0, nullptr, nullptr, 0);
    r->draw_joint(kPos, kIdentity, 0.9f, 2, 1, nullptr, nullptr);
    r->draw_capsule(kPos, kLin, kAng, kIdentity, 1, 0.9f, 0, nullptr, nullptr, 0);
    r->draw_object_box(kPos, kLin, kAng, kIdentity, kSides, 0, nullptr, nullptr, false, 0);
    r->set_color(1, 1, 1, 0.5f);
    r->draw_sphere(kPos, kLin, kAng, kIdentity, 0.3f, 0, nullptr, nullptr, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, count_lines(err, "Error: Maximum number of objects drawn already"));
    EXPECT_EQ(DRAWN_OBJECTS_MAX, r->body_objects_end - r->body_objects);
    EXPECT_EQ(0, memcmp(&last, &r->body_objects[DRAWN_OBJECTS_MAX - 1], sizeof last));
    EXPECT_EQ(1, r->world_objects_end - r->world_objects) << "the other queues still take records";
    EXPECT_EQ(1, r->transparent_objects_end - r->transparent_objects);
}

TEST_F(ShaderQueues, ItemMeshesAlwaysJoinTheSceneQueue)
{
    Texture tex;
    for (int flag : {0, 1})
        for (bool loaded : {false, true}) {
            SCOPED_TRACE("flag " + std::to_string(flag) + (loaded ? " textured" : " plain"));
            r->draw_scene();
            tex.loaded = loaded;
            const float scale[3] = {1.0f, 2.0f, 2.0f};
            // Whatever the flag or the texture, the item joins the world queue. The flag sets only
            // see_through, and pass 2 needs a loaded texture.
            r->draw_obj_mesh(1, 7, kPos, kQuarterZ, scale, &tex, flag);
            const Counts c = counts(r);
            ASSERT_EQ(1, c.world);
            EXPECT_EQ(0, c.body + c.transparent);
            const DrawnObject& o = r->world_objects[0];
            EXPECT_EQ(3, o.object_class);
            EXPECT_EQ(flag != 0, o.see_through);
            EXPECT_EQ(3, o.shape);
            EXPECT_EQ(loaded ? 2 : 0, o.pass_type);
            // Scale (1, 2, 2) multiplies the rotation's columns one by one and gives a bound
            // radius of sqrt(1 + 4 + 4) = 3; the inner radius is 0.8 of that, as for the box.
            EXPECT_FLOAT_EQ(3.0f, o.bound_radius);
            EXPECT_FLOAT_EQ(2.4f, o.inner_radius);
            EXPECT_EQ(&r->obj_meshes[1][7], o.main_mesh);
            EXPECT_EQ(&r->obj_meshes[1][7], o.reflection_mesh);
            EXPECT_EQ(r->empty_texture, o.bump_texture);
            const float basis[9] = {0, -2, 0, 1, 0, 0, 0, 0, 2};
            for (int k = 0; k < 9; k++)
                EXPECT_FLOAT_EQ(basis[k], o.basis[k]);
            EXPECT_EQ(0.0f, o.linear_velocity[1]);
        }
    tex.release();
    r->draw_scene();
    // The first call passes 2 as the first index and the second passes 21 as the second index, and
    // neither queues a record.
    r->draw_obj_mesh(2, 0, kPos, kIdentity, kPos, nullptr, 0);
    r->draw_obj_mesh(0, 21, kPos, kIdentity, kPos, nullptr, 0);
    EXPECT_EQ(0, counts(r).world) << "no item outside the fighters' parts";
}

// Two fighters' worth of hair: 16 slots of 10 particles each, spread below the head.
class HairQueue {
public:
    // Zeroing clears every enabled flag, so no slot draws until a test switches it on. Each slot
    // then gets 10 points from its own block at i * HAIR_SEGMENTS, stepping up in y and down in z
    // away from the head.
    HairQueue()
    {
        memset(particles, 0, sizeof particles);
        memset(strands, 0, sizeof strands);
        for (int i = 0; i < HAIR_STRANDS; i++) {
            HairStrand& s = strands[i];
            s.points = 10;
            s.sides = 6;
            s.start_radius = 0.02f;
            s.end_radius = 0.01f;
            s.color_id = 3;
            for (int k = 0; k < s.points; k++) {
                HairParticle& p = particles[i * HAIR_SEGMENTS + k];
                p.pos[0] = 1.0f + 0.01f * (float)i;
                p.pos[1] = 0.9f + 0.005f * (float)k;
                p.pos[2] = 2.6f - 0.03f * (float)k;
            }
        }
    }
    HairParticle particles[HAIR_PARTICLES];
    HairStrand strands[HAIR_STRANDS];
};

TEST_F(ShaderQueues, HairBuildsEachEnabledSlotFromItsOwnBlock)
{
    // Slots 0 and 2 are switched on, and each adds one body record.
    HairQueue h;
    h.strands[0].enabled = 1;
    h.strands[2].enabled = 1;
    r->draw_hair(h.particles, h.strands, 0, 1.0f, 0, 1.0f, 0.9f, 2.65f, HAIR_SEGMENTS, 3);
    ASSERT_EQ(2, r->body_objects_end - r->body_objects);
    // The strand builder marks the particles it read: slot 2's block, not slot 1's.
    EXPECT_EQ(0, memcmp(h.particles[2 * HAIR_SEGMENTS].pos, h.particles[2 * HAIR_SEGMENTS].mesh_copy, 12));
    EXPECT_NE(0, memcmp(h.particles[HAIR_SEGMENTS].pos, h.particles[HAIR_SEGMENTS].mesh_copy, 12));
    const DrawnObject& o = r->body_objects[1];
    EXPECT_EQ(&r->hair_meshes[2], o.main_mesh);
    EXPECT_EQ(&r->hair_meshes[2], o.reflection_mesh);
    EXPECT_EQ(0, o.object_class);
    EXPECT_EQ(0, o.shape);
    EXPECT_EQ(0, o.pass_type);
    EXPECT_EQ(r->empty_texture, o.bump_texture);
    // From start radius 0.02, end radius 0.01 and 10 points: 0.02 - 0.01 * 9 / 8 = 0.00875.
    EXPECT_FLOAT_EQ(0.02f - 0.01f * 9.0f / 8.0f, o.bound_radius);
    EXPECT_EQ(o.bound_radius, o.inner_radius);
    const float head[3] = {1.0f, 0.9f, 2.65f};
    // The record sits at the head point passed to draw_hair, with the identity as its basis.
    EXPECT_EQ(0, memcmp(head, o.position, sizeof head));
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(0, memcmp(identity, o.basis, sizeof identity));
    EXPECT_GT(r->hair_meshes[2].mesh.index_count, 0);
}

TEST_F(ShaderQueues, HairQueueByAlphaTextureAndSlotZero)
{
    Texture tex;
    // Fighter 1's hair texture is swapped for a local one and put back at the end, since the
    // renderer is shared with later tests.
    Texture* saved = r->hair_textures[1];
    r->hair_textures[1] = &tex;
    struct Row {
        const char* name;
        int slot0, texture_mode, points;
        bool loaded;
        float alpha;
        long body, world;
        int pass;
        float radius;
    };
    const Row rows[] = {
        {"opaque", 1, 0, 10, true, 1.0f, 3, 0, 0, 0.02f - 0.01f * 9.0f / 8.0f},
        {"see-through", 1, 0, 10, true, 0.99f, 0, 3, 0, 0.02f - 0.01f * 9.0f / 8.0f},
        {"textured", 1, 2, 10, true, 1.0f, 3, 0, 2, 0.02f - 0.01f * 9.0f / 8.0f},
        {"texture not loaded", 1, 2, 10, false, 1.0f, 3, 0, 0, 0.02f - 0.01f * 9.0f / 8.0f},
        {"two particles", 1, 0, 2, true, 1.0f, 3, 0, 0, 0.01f},
        {"slot 0 off", 0, 0, 10, true, 1.0f, 0, 0, 0, 0.0f},
    };
    // Alpha below 1 moves strands from the body queue to the world queue with class 3. Texture
    // mode 2 gives pass 2 only with a loaded texture. With 2 points the radius is 0.01. With slot
    // 0 off nothing is queued, even though slots 3 and 5 are on.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HairQueue h;
        // Slots 0 (as the row says), 3 and 5.
        h.strands[0].enabled = row.slot0;
        h.strands[3].enabled = 1;
        h.strands[5].enabled = 1;
        for (HairStrand& s : h.strands) {
            s.texture_mode = row.texture_mode;
            s.points = row.points;
        }
        tex.loaded = row.loaded;
        r->draw_scene();
        r->draw_hair(h.particles, h.strands, 0, row.alpha, 1, 1.0f, 0.9f, 2.65f, HAIR_SEGMENTS, 6);
        const Counts c = counts(r);
        EXPECT_EQ(row.body, c.body);
        EXPECT_EQ(row.world, c.world);
        if (c.body + c.world == 0)
            continue;
        const DrawnObject& o = c.body ? r->body_objects[0] : r->world_objects[0];
        EXPECT_EQ(c.body ? 0 : 3, o.object_class);
        EXPECT_EQ(row.pass, o.pass_type);
        EXPECT_EQ(&tex, o.texture);
        EXPECT_FLOAT_EQ(row.radius, o.bound_radius);
        // Fighter 1's slots start at 16, matching the 16 slots per fighter that HairQueue sets up.
        EXPECT_EQ(&r->hair_meshes[16], o.main_mesh) << "fighter 1's first strand";
    }
    r->hair_textures[1] = saved;
    tex.release();
}

TEST_F(ShaderQueues, HairEndsTheWholeCallAtAFullQueue)
{
    // Leaves room for exactly one record: strand 0 takes it, strand 1 is refused and the call
    // returns at that point.
    for (int k = 0; k < DRAWN_OBJECTS_MAX - 1; k++)
        r->draw_sphere(kPos, kLin, kAng, kIdentity, 0.3f, 0, nullptr, nullptr, 0);
    HairQueue h;
    for (int i = 0; i < 4; i++)
        h.strands[i].enabled = 1;
    testing::internal::CaptureStderr();
    r->draw_hair(h.particles, h.strands, 0, 1.0f, 0, 1.0f, 0.9f, 2.65f, HAIR_SEGMENTS, 4);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, count_lines(err, "Error: Maximum number of objects drawn already"));
    EXPECT_EQ(DRAWN_OBJECTS_MAX, r->body_objects_end - r->body_objects);
    EXPECT_EQ(&r->hair_meshes[0], r->body_objects[DRAWN_OBJECTS_MAX - 1].main_mesh);
    // Strand 1 was built and refused; the call ended there, so strand 2 was never read.
    EXPECT_EQ(0, memcmp(h.particles[HAIR_SEGMENTS].pos, h.particles[HAIR_SEGMENTS].mesh_copy, 12));
    EXPECT_NE(0, memcmp(h.particles[2 * HAIR_SEGMENTS].pos, h.particles[2 * HAIR_SEGMENTS].mesh_copy, 12));
}

TEST_F(ShaderQueues, HairWithoutStrandMeshesQueuesNothing)
{
    // At hair quality 0 there are no strand meshes, so draw_hair puts nothing in the queue, and
    // drawing directly must leave no GL error.
    option_get(OPT_HAIRQUALITY)->value = 0;
    HairQueue h;
    h.strands[0].enabled = 1;
    r->draw_hair(h.particles, h.strands, 0, 1.0f, 0, 1.0f, 0.9f, 2.65f, HAIR_SEGMENTS, 1);
    EXPECT_EQ(0, counts(r).body) << "the tubes are drawn at once instead";
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

// Reads the 2D binding of one unit, then makes unit 0 active again so that later GL calls act on
// the unit the test expects.
GLint bound_texture(GLenum unit)
{
    GLint id = 0;
    glActiveTexture(unit);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &id);
    glActiveTexture(GL_TEXTURE0);
    return id;
}

TEST_F(ShaderQueues, BindObjectTexturesPicksProgramAndUnits)
{
    // The current lighting model provides the plain, the textured and the bump-mapped program.
    const LightingModel* model = get_world_shader()->current_lighting_model;
    ASSERT_NE(nullptr, model);
    Texture tex, bump;
    enum { PLAIN, TEXTURED, BUMP };
    struct Row {
        const char* name;
        int pass;
        bool tex_loaded, bump_loaded, bumpmapping;
        int program;
        GLint unit0, unit1;  // 1 tex, 2 bump, 3 white, 0 not looked at
    };
    const Row rows[] = {
        {"plain", 0, true, true, true, PLAIN, 0, 0},
        {"textured", 2, true, false, true, TEXTURED, 1, 1},
        {"bump without texture", 2, false, true, true, BUMP, 2, 3},
        {"bump with texture", 2, true, true, true, BUMP, 2, 1},
        {"bump mapping off", 2, true, true, false, TEXTURED, 1, 1},
        {"nothing loaded", 2, false, false, true, PLAIN, 0, 0},
    };
    const uint32_t programs[] = {*model->diff, *model->difftex, *model->difftex_bump};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tex.loaded = row.tex_loaded;
        bump.loaded = row.bump_loaded;
        option_get(OPT_BUMPMAPPING)->value = row.bumpmapping ? 1 : 0;
        DrawnObject o{};
        o.pass_type = row.pass;
        o.texture = &tex;
        o.bump_texture = &bump;
        // Both units are set to 0 first, so a binding left over from an earlier row cannot pass a
        // check.
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        // A non-zero starting value shows that bind_object_textures really writes the chosen
        // program back.
        uint32_t stored = 12345;
        const uint32_t p = r->bind_object_textures(&o, &stored);
        // Pass 0 always uses the plain program. A loaded bump map with bump mapping on selects the
        // bump program and puts white in for a missing texture. A loaded texture alone selects the
        // textured program.
        EXPECT_EQ(programs[row.program], p);
        EXPECT_EQ(p, stored);
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ((GLint)p, current);
        const GLint ids[] = {0, (GLint)tex.id, (GLint)bump.id, (GLint)r->white_texture};
        if (row.unit0) {
            EXPECT_EQ(ids[row.unit0], bound_texture(GL_TEXTURE0));
        }
        if (row.unit1) {
            EXPECT_EQ(ids[row.unit1], bound_texture(GL_TEXTURE1));
        }
        // In the bump program texture0 samples unit 1 (the texture or white) and texture1 samples
        // unit 0 (the bump map).
        if (row.program == BUMP) {
            GLint t0 = -1, t1 = -1;
            glGetUniformiv(p, glGetUniformLocation(p, "texture0"), &t0);
            glGetUniformiv(p, glGetUniformLocation(p, "texture1"), &t1);
            EXPECT_EQ(1, t0);
            EXPECT_EQ(0, t1);
        }
    }
    // The program is unbound so that later tests start with none in use.
    glUseProgram(0);
    tex.release();
    bump.release();
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

}  // namespace

namespace {

// The scene hands its environment objects to the object operations with the pass they are drawn
// in: a box with a body in the opaque pass joins the scene queue, in the see-through pass the
// see-through queue. A flag taken from the body would send every moving object to the latter.
TEST_F(ShaderQueues, EnvironmentObjectsQueueByTheirPassNotTheirBody)
{
    dInitODE2(0);
    dWorldID world = dWorldCreate();
    // The geom is given a body so that it counts as a moving object; between the two rounds only
    // the see_through argument and the alpha change.
    dBodyID body = dBodyCreate(world);
    dGeomID box = dCreateBox(nullptr, 1, 1, 1);
    dGeomSetBody(box, body);
    for (bool see_through : {false, true}) {
        SCOPED_TRACE(see_through ? "see-through pass" : "opaque pass");
        r->draw_scene();
        r->set_color(1, 1, 1, see_through ? 0.5f : 1.0f);
        draw_env_object(box, PASS_SOLID, nullptr, nullptr, 0, see_through);
        const Counts c = counts(r);
        EXPECT_EQ(see_through ? 0 : 1, c.world);
        EXPECT_EQ(see_through ? 1 : 0, c.transparent);
    }
    // The geom and the world are destroyed and ODE is closed, so the test leaves no ODE state
    // behind.
    dGeomDestroy(box);
    dWorldDestroy(world);
    dCloseODE();
}

}  // namespace

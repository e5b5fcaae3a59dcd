// Fluid blood in the shader renderer: the drops' chains and links, the packed
// colour, the full buffer, drops drawn at once with "fluid" off, the stain
// shapes and the queued stains, and the fluid surface's bounded vertex array.
#include "tests/shader/shader_suite.h"

#include <cstring>
#include <vector>

#include "base/colors.h"
#include "render/random.h"
#include "tests/support/gl_window.h"

namespace {

using shader_test::count_lines;

const double kZero[3] = {0, 0, 0};

// Returns the slot the drop is written to, which is fluid_drop_end before the call. The drop gets
// zero velocity and size 0.05. When the buffer is full nothing is written there, so the returned
// pointer names no drop.
FluidDrop* add(RenderShader* r, double x, double y, double z)
{
    const double p[3] = {x, y, z};
    FluidDrop* next = r->fluid_drop_end;
    r->add_blood_drop(p, kZero, 0.05f, 7);
    return next;
}

// Only a chain's newest drop is found: -1 means d is no chain's newest, not that d is in no chain.
int chain_of(const RenderShader* r, const FluidDrop* d)
{
    for (int g = 0; g < FLUID_GROUPS; g++)
        if (r->fluid_groups[g].newest == d)
            return g;
    return -1;
}

using FluidBlood = shader_test::ShaderSuite;

TEST_F(FluidBlood, FirstFiveDropsStartChainsInOrder)
{
    // Far apart or on top of each other: empty chains count as nearest, lowest first.
    const double spots[5][3] = {{0, 0, 0}, {0, 0, 0}, {50, 0, 0}, {0.01, 0, 0}, {-9, 9, 9}};
    for (int k = 0; k < 5; k++) {
        SCOPED_TRACE(k);
        FluidDrop* d = add(r, spots[k][0], spots[k][1], spots[k][2]);
        EXPECT_EQ(k, chain_of(r, d));
        EXPECT_EQ(nullptr, d->prev1);
        EXPECT_EQ(nullptr, d->prev2);
        EXPECT_EQ(nullptr, r->fluid_groups[k].second);
    }
}

// The five starts become chains 0 to 4 with x at 0, 1, 10, 3 and 20. The rows run in order and
// move a chain's x. For example, 2 ties chain 1 and chain 3 at distance 1 and joins chain 1. 19 is
// 1 from chain 4 but 9 from chain 2. -1 is 1 from chain 0 but 3 from chain 1, whose x is now 2.
TEST_F(FluidBlood, LaterDropsJoinTheNearestChainTiesToTheLower)
{
    const double spots[5][3] = {{0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {3, 0, 0}, {20, 0, 0}};
    FluidDrop* starts[5];
    for (int k = 0; k < 5; k++)
        starts[k] = add(r, spots[k][0], spots[k][1], spots[k][2]);
    struct Row {
        double x;
        int chain;
    };
    // 2 lies as far from chain 1 (at 1) as from chain 3 (at 3): the lower wins.
    const Row rows[] = {{2.0, 1}, {19.0, 4}, {-1.0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.x);
        FluidDrop* d = add(r, row.x, 0, 0);
        EXPECT_EQ(row.chain, chain_of(r, d));
        EXPECT_EQ(starts[row.chain], d->prev1);
        EXPECT_EQ(nullptr, d->prev2) << "the chain held one drop";
        EXPECT_EQ(starts[row.chain], r->fluid_groups[row.chain].second);
        EXPECT_EQ(d, starts[row.chain]->next1);
        EXPECT_FLOAT_EQ((float)row.x, r->fluid_groups[row.chain].x);
    }
}

// The starts sit 100 apart, so 200.5, 201 and 201.5 each find chain 2 nearest. A joining drop
// takes the newest as prev1 and the one before it as prev2, and both of those point forward to it
// through next1 and next2.
TEST_F(FluidBlood, ThreeDropsInAChainLinkBothWays)
{
    for (int k = 0; k < 5; k++)
        add(r, 100.0 * k, 0, 0);
    FluidDrop* first = add(r, 200.5, 0, 0);
    FluidDrop* second = add(r, 201, 0, 0);
    FluidDrop* third = add(r, 201.5, 0, 0);
    // The third start was the third drop stored, and the buffer fills from its beginning.
    FluidDrop* root = &r->fluid_drops[2];
    EXPECT_EQ(2, chain_of(r, third));
    EXPECT_EQ(root, first->prev1);
    EXPECT_EQ(nullptr, first->prev2);
    EXPECT_EQ(first, second->prev1);
    EXPECT_EQ(root, second->prev2);
    EXPECT_EQ(second, third->prev1);
    EXPECT_EQ(first, third->prev2);
    EXPECT_EQ(third, second->next1);
    EXPECT_EQ(third, first->next2);
    EXPECT_EQ(second, first->next1);
    EXPECT_EQ(nullptr, third->next1);
    EXPECT_EQ(nullptr, third->next2);
    EXPECT_EQ(second, r->fluid_groups[2].second);

    // The next frame starts its chains afresh.
    r->draw_scene();
    EXPECT_EQ(r->fluid_drops, r->fluid_drop_end);
    FluidDrop* fresh = add(r, 201.5, 0, 0);
    EXPECT_EQ(0, chain_of(r, fresh));
    EXPECT_EQ(nullptr, fresh->prev1);
    EXPECT_EQ(nullptr, fresh->prev2);
}

TEST_F(FluidBlood, DropsKeepPoseSizeAndPackedColour)
{
    struct Row {
        float rgba[4];
        uint8_t bytes[4];  // lowest byte first
    };
    // Bytes are packed red first. For example, 0.5 x 255 = 127.5 and 0.25 x 255 = 63.75 come out
    // as 127 and 63.
    const Row rows[] = {{{1, 0, 0, 1}, {255, 0, 0, 255}}, {{0, 0.5f, 1, 0.25f}, {0, 127, 255, 63}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bytes[1]);
        // Emptying the buffer first puts each row's drop at fluid_drops[0].
        r->draw_scene();
        r->set_color(row.rgba[0], row.rgba[1], row.rgba[2], row.rgba[3]);
        const double p[3] = {1.5, -2.25, 0.125}, v[3] = {0.5, 0, -3};
        r->add_blood_drop(p, v, 0.07f, 3);
        const FluidDrop& d = r->fluid_drops[0];
        EXPECT_EQ(color4_to_int(row.rgba), d.color);
        for (int b = 0; b < 4; b++)
            EXPECT_EQ(row.bytes[b], (d.color >> (8 * b)) & 255u) << "byte " << b;
        // The doubles go in as floats. The chosen values are exact in binary, so exact equality
        // holds.
        EXPECT_EQ(1.5f, d.position[0]);
        EXPECT_EQ(-2.25f, d.position[1]);
        EXPECT_EQ(-3.0f, d.velocity[2]);
        EXPECT_EQ(0.07f, d.size);
        EXPECT_EQ(0u, d.unused);
    }
}

// Once FLUID_DROPS_MAX drops fill the buffer, each further drop prints one line and is dropped,
// wherever it lies.
TEST_F(FluidBlood, FullBufferRefusesWithOneLinePerDrop)
{
    for (int k = 0; k < FLUID_DROPS_MAX; k++)
        add(r, 0.01 * k, 0, 0);
    // Chain 0 holds every stored drop, since 0.01 apart never beats the empty chains after the
    // first. It is compared byte for byte, so a refused drop must leave the chain untouched.
    const FluidChain before = r->fluid_groups[0];
    testing::internal::CaptureStderr();
    add(r, 0, 0, 0);
    add(r, 5, 5, 5);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(2, count_lines(err, "Blood buffer full"));
    EXPECT_EQ(FLUID_DROPS_MAX, r->fluid_drop_end - r->fluid_drops);
    EXPECT_EQ(0, memcmp(&before, &r->fluid_groups[0], sizeof before));
}

// The centre pixel after drawing one drop of radius 0.5 at the origin in red, straight on.
void centre_after_drop(RenderShader* r, bool buffered, unsigned char rgb[3])
{
    // Identity matrices put the unit sphere of radius 0.5 around the window centre. Lighting,
    // textures, depth and culling are off so that the set red reaches the pixel unchanged. Both
    // matrices are pushed and popped, so the caller's come back.
    glViewport(0, 0, render_test::kWidth, render_test::kHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    r->set_color(1, 0, 0, 1);
    const double p[3] = {0, 0, 0};
    if (buffered)
        r->add_blood_drop(p, kZero, 0.5f, 0);
    else
        r->draw_blood_drop(p, kZero, 0.5f, 0);
    gl_test_read_pixel(render_test::kWidth / 2, render_test::kHeight / 2, rgb);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// With "fluid" off, add_blood_drop draws the drop itself and stores nothing. With it on, the drop
// only waits in the buffer, while draw_blood_drop draws in either case.
TEST_F(FluidBlood, WithFluidOffDropsAreDrawnAtOnce)
{
    unsigned char rgb[3];
    option_get(OPT_FLUID)->value = 0;
    centre_after_drop(r, true, rgb);
    EXPECT_EQ(r->fluid_drops, r->fluid_drop_end) << "nothing buffered";
    EXPECT_GT(rgb[0], 200);
    EXPECT_LT(rgb[1], 50);
    option_get(OPT_FLUID)->value = 1;
    centre_after_drop(r, true, rgb);
    EXPECT_EQ(1, r->fluid_drop_end - r->fluid_drops);
    EXPECT_LT(rgb[0], 50) << "a buffered drop waits for the fluid pass";
    centre_after_drop(r, false, rgb);
    EXPECT_GT(rgb[0], 200);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(FluidBlood, StainShapesComeFromTheStreamXFirst)
{
    // A copy of the stain stream predicts the values get_stain_shape will take, without moving the
    // renderer's own stream.
    RanmarState copy = r->stain_random;
    float draws[2 * RENDER_STAIN_SHAPE_FLOATS];
    for (float& d : draws)
        d = ranmar_next(&copy);
    float a[RENDER_STAIN_SHAPE_FLOATS], b[RENDER_STAIN_SHAPE_FLOATS];
    r->get_stain_shape(a);
    r->get_stain_shape(b);
    // Each shape takes eight x values and then eight y values, stored as interleaved pairs. b's x
    // values start at the seventeenth draw, so the first shape used up sixteen.
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(draws[k], a[2 * k]) << "x of pair " << k;
        EXPECT_EQ(draws[8 + k], a[2 * k + 1]) << "y of pair " << k;
        EXPECT_EQ(draws[16 + k], b[2 * k]);
    }
    EXPECT_EQ(draws[0], a[0]) << "the first value drawn";
    EXPECT_EQ(draws[8], a[1]) << "the ninth value drawn";
    EXPECT_NE(0, memcmp(a, b, sizeof a));
    for (float v : a) {
        EXPECT_GE(v, 0.0f);
        EXPECT_LT(v, 1.0f);
    }
}

// Clearing first and last keeps stains from leaking between this test and the others.
TEST_F(FluidBlood, QueuedStainsAreDiscardedWithoutPainting)
{
    r->clear_bloodstains();
    const float pos[3] = {1, 2, 0}, vel[3] = {0, 1, 0}, rgb[3] = {0.5f, 0, 0};
    float shape[RENDER_STAIN_SHAPE_FLOATS] = {};
    for (int k = 0; k < 40; k++)
        r->add_bloodstain(pos, vel, 0.01f * (float)(k + 1), rgb, shape);
    // Each of the 40 stains queues at least nine stains of six vertices, so at least 2160 vertices
    // are queued.
    ASSERT_GT(r->stain_queue.size(), (size_t)(40 * 9 * 6 - 1)) << "nine stains of six vertices or more each";
    const size_t capacity = r->stain_queue.capacity();
    const size_t patches = r->floor_patch_map.size();
    r->discard_bloodstains();
    EXPECT_TRUE(r->stain_queue.empty());
    EXPECT_EQ(capacity, r->stain_queue.capacity()) << "the storage is kept";
    EXPECT_EQ(patches, r->floor_patch_map.size()) << "the patches stay";
    // With "bloodstains" off, add_bloodstain queues nothing. Drawing also empties the queue.
    option_get(OPT_BLOODSTAINS)->value = 0;
    r->add_bloodstain(pos, vel, 0.1f, rgb, shape);
    EXPECT_TRUE(r->stain_queue.empty()) << "option \"bloodstains\" off";
    option_get(OPT_BLOODSTAINS)->value = 1;
    r->add_bloodstain(pos, vel, 0.1f, rgb, shape);
    r->draw_bloodstains();
    EXPECT_TRUE(r->stain_queue.empty());
    r->clear_bloodstains();
}

// add_fluid_vertices returns 0 when the batch is stored and 1 when it is refused whole. For
// example, after MAX - 3 vertices, 6 more would reach MAX + 3 and are refused. 3 more fill the
// array to exactly MAX. After that even 1 is refused, and so is a count of -1.
TEST_F(FluidBlood, FluidVerticesStopAtTheirLimit)
{
    std::vector<FluidVertex> v(FLUID_VERTICES_MAX + 3);
    memset(v.data(), 0, v.size() * sizeof(FluidVertex));
    EXPECT_EQ(0, add_fluid_vertices(r, v.data(), FLUID_VERTICES_MAX - 3));
    EXPECT_EQ(1, add_fluid_vertices(r, v.data(), 6));
    EXPECT_EQ(FLUID_VERTICES_MAX - 3, r->fluid_vertex_end - r->fluid_vertices) << "nothing of a refused batch";
    EXPECT_EQ(0, add_fluid_vertices(r, v.data(), 3));
    EXPECT_EQ(1, add_fluid_vertices(r, v.data(), 1));
    EXPECT_EQ(1, add_fluid_vertices(r, v.data(), -1));
    EXPECT_EQ(r->fluid_vertices + FLUID_VERTICES_MAX, r->fluid_vertex_end);
    // Drawing the scene empties the vertex array.
    r->draw_scene();
    EXPECT_EQ(r->fluid_vertices, r->fluid_vertex_end);
}

TEST_F(FluidBlood, FluidSurfaceDrawLeavesTheStateClean)
{
    // One red triangle of the surface, facing the viewer.
    FluidVertex v[3];
    memset(v, 0, sizeof v);
    const float corners[3][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}};
    for (int k = 0; k < 3; k++) {
        v[k].position[0] = corners[k][0];
        v[k].position[1] = corners[k][1];
        v[k].normal[2] = 1;
        v[k].tex0[3] = 0.5f;
        // Colour bytes 255, 0, 0, 255 give opaque red.
        v[k].color[0] = 255;
        v[k].color[3] = 255;
    }
    ASSERT_EQ(0, add_fluid_vertices(r, v, 3));
    // The background's red, 0.25, must come back as the clear colour's red with alpha 0 once the
    // surface is drawn.
    get_world_shader()->background_color[0] = 0.25f;
    // Starting from clockwise shows that the draw leaves counter-clockwise, not whatever it found.
    glFrontFace(GL_CW);
    r->draw_fluid_blood(0.0f);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    GLint program = -1, array = -1, front = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array);
    glGetIntegerv(GL_FRONT_FACE, &front);
    EXPECT_EQ(0, program);
    EXPECT_EQ(0, array);
    EXPECT_EQ(GL_CCW, front);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    // Each of the eight client texture units must have its coordinate array off. Checking them
    // moves the client unit, so it is set back to unit 0.
    for (int u = 0; u < 8; u++) {
        glClientActiveTexture(GL_TEXTURE0 + u);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY)) << "unit " << u;
    }
    glClientActiveTexture(GL_TEXTURE0);
    GLint client_unit = 0;
    glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &client_unit);
    EXPECT_EQ(GL_TEXTURE0, client_unit);
    float clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(0.25f, clear[0]);
    EXPECT_EQ(0.0f, clear[3]);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glEnable(GL_BLEND);
}

}  // namespace

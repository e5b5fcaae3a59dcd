// The shader renderer's immediate draws: the vertex arrays of the floor
// plane, the square frame, the ring and the sun, what the direct primitives
// leave in GL, and a picture of the direct-drawn fight scene.
#include "tests/shader/shader_suite.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "shader/direct_draws.h"
#include "tests/support/gl_window.h"
#include "tests/support/shader_direct_scene.h"

namespace {

// Identity rotation as three rows of four floats with a zero fourth column. It is passed to the
// direct primitives with kZero for both vector arguments.
const float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
const float kZero[3] = {0, 0, 0};

using DirectDraws = shader_test::ShaderSuite;

// Compares only the position, each component within EXPECT_FLOAT_EQ's tolerance. Normals and
// texture coordinates are left to the callers.
void expect_xyz(const MeshVertex& v, float x, float y, float z)
{
    EXPECT_FLOAT_EQ(x, v.position[0]);
    EXPECT_FLOAT_EQ(y, v.position[1]);
    EXPECT_FLOAT_EQ(z, v.position[2]);
}

// The floor is five quads of two triangles each. An inner square of half side 100 sits around the
// centre, then a bottom, right, top and left band reach out to half side 20000. The table lists
// those 30 corners as offsets from the centre (3, 4).
TEST_F(DirectDraws, FloorPlaneDump)
{
    const float centre[3] = {3, 4, 0};
    MeshVertex v[FLOOR_PLANE_VERTICES];
    floor_plane_vertices(centre, v);
    const float a = 100, b = 20000;
    const float want[FLOOR_PLANE_VERTICES][2] = {
        {-a, -a}, {a, -a},  {a, a},  {a, a},  {-a, a}, {-a, -a}, {-a, -a}, {-b, -b}, {b, -b},  {b, -b},
        {a, -a},  {-a, -a}, {a, -a}, {b, -b}, {b, b},  {b, b},   {a, a},   {a, -a},  {a, a},   {b, b},
        {-b, b},  {-b, b},  {-a, a}, {a, a},  {-a, a}, {-b, b},  {-b, -b}, {-b, -b}, {-a, -a}, {-a, a},
    };
    // The running bounds start far outside the expected range so the first vertex replaces them.
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (int k = 0; k < FLOOR_PLANE_VERTICES; k++) {
        SCOPED_TRACE(k);
        expect_xyz(v[k], 3 + want[k][0], 4 + want[k][1], 0);
        EXPECT_EQ(0.0f, v[k].normal[0]);
        EXPECT_EQ(0.0f, v[k].normal[1]);
        EXPECT_EQ(1.0f, v[k].normal[2]);
        for (int c = 0; c < 2; c++) {
            lo[c] = std::fmin(lo[c], v[k].position[c]);
            hi[c] = std::fmax(hi[c], v[k].position[c]);
        }
    }
    EXPECT_EQ(3 - 20000.0f, lo[0]);
    EXPECT_EQ(3 + 20000.0f, hi[0]);
    EXPECT_EQ(4 - 20000.0f, lo[1]);
    EXPECT_EQ(4 + 20000.0f, hi[1]);
}

TEST_F(DirectDraws, SquareFrameDump)
{
    MeshVertex v[SQUARE_FRAME_VERTICES];
    // The frame is four bands of four corners each. Centred at the origin at height 0.01 with half
    // side 1, its outer edge is at ±1 and its inner edge at ±0.95.
    square_frame_vertices(0, 0, 0.01f, 1, 2, v);
    const float i = 0.95f;
    const float want[SQUARE_FRAME_VERTICES][2] = {
        {-1, -1}, {1, -1},  {1, -i},  {-1, -i},  // bottom
        {1, -1},  {1, 1},   {i, 1},   {i, -1},   // right
        {1, 1},   {-1, 1},  {-1, i},  {1, i},    // top
        {-1, 1},  {-1, -1}, {-i, -1}, {-i, 1},   // left
    };
    for (int k = 0; k < SQUARE_FRAME_VERTICES; k++) {
        SCOPED_TRACE(k);
        expect_xyz(v[k], want[k][0], want[k][1], 0.01f);
    }
    // Off centre, other width: the bands stay 0.05 x width wide.
    square_frame_vertices(1, -0.1f, 0.01f, 2, 4, v);
    // With centre (1, -0.1) and half side 2, the first corner is (1 - 2, -0.1 - 2) = (-1, -2.1).
    // The bands are 0.1 thick here: the bottom band's inner edge is 0.1 above that corner, and the
    // right band's inner edge is at x 2.9.
    expect_xyz(v[0], -1, -2.1f, 0.01f);
    expect_xyz(v[2], 3, -2.1f + 0.1f, 0.01f);
    expect_xyz(v[6], 2.9f, 1.9f, 0.01f);
}

TEST_F(DirectDraws, DiskRingDump)
{
    std::vector<MeshVertex> v(2 * (DISK_MAX_SLICES + 1));
    // n slices give n + 1 inner/outer pairs, the last pair closing the ring at a full turn, so 4
    // slices give 10 vertices.
    ASSERT_EQ(10, disk_ring_vertices(4, 1.0f, 2.0f, v.data()));
    float a = 0.0f;
    // Each pair is a quarter turn on, with angles measured from +y towards +x. At k = 1 the inner
    // vertex is (1, 0) and the outer (2, 0).
    for (int k = 0; k < 5; k++, a += 6.2831855f / 4.0f) {
        SCOPED_TRACE(k);
        const MeshVertex& first = v[2 * k];
        const MeshVertex& second = v[2 * k + 1];
        EXPECT_NEAR(sinf(a), first.position[0], 1e-6f);
        EXPECT_NEAR(cosf(a), first.position[1], 1e-6f);
        EXPECT_NEAR(2 * sinf(a), second.position[0], 1e-6f);
        EXPECT_NEAR(2 * cosf(a), second.position[1], 1e-6f);
        EXPECT_EQ(0.0f, first.position[2]);
        // u grows from 0 to 16 over a full turn: a / π × 0.5 × 16 is 4 at a quarter turn. v is 1
        // on the inner edge and 0 on the outer.
        EXPECT_FLOAT_EQ(a / 3.14159265f * 0.5f * 16.0f, first.uv[0]);
        EXPECT_EQ(first.uv[0], second.uv[0]);
        EXPECT_EQ(1.0f, first.uv[1]);
        EXPECT_EQ(0.0f, second.uv[1]);
    }
    EXPECT_EQ(2, disk_ring_vertices(0, 1.0f, 2.0f, v.data())) << "no slices: the pair at angle 0";
    expect_xyz(v[0], 0, 1, 0);
    // A negative slice count gives no vertices. A count of 1 << 20 is clamped to DISK_MAX_SLICES,
    // exactly filling the vector sized for that.
    EXPECT_EQ(0, disk_ring_vertices(-3, 1.0f, 2.0f, v.data()));
    EXPECT_EQ(2 * (DISK_MAX_SLICES + 1), disk_ring_vertices(1 << 20, 1.0f, 2.0f, v.data()));
}

TEST_F(DirectDraws, SunSpriteDump)
{
    MeshVertex v[SUN_SPRITE_VERTICES];
    const float overhead[3] = {0, 0, 1};
    // A sun straight overhead puts all six corners at one point, 550 up along the direction.
    sun_sprite_vertices(overhead, v);
    for (int k = 0; k < SUN_SPRITE_VERTICES; k++)
        expect_xyz(v[k], 0, 0, 550);
    const float east[3] = {1, 0, 0};
    // Due east, the sprite's centre is 550 along x. Its two triangles span ±41.25 in y and z, with
    // texture coordinates 0 to 1 across the corners.
    sun_sprite_vertices(east, v);
    // u = (0, -41.25, 0), v = (0, 0, -41.25).
    const float want[SUN_SPRITE_VERTICES][5] = {{550, -41.25f, -41.25f, 0, 0}, {550, 41.25f, -41.25f, 1, 0},
                                                {550, 41.25f, 41.25f, 1, 1},   {550, 41.25f, 41.25f, 1, 1},
                                                {550, -41.25f, 41.25f, 0, 1},  {550, -41.25f, -41.25f, 0, 0}};
    for (int k = 0; k < SUN_SPRITE_VERTICES; k++) {
        SCOPED_TRACE(k);
        expect_xyz(v[k], want[k][0], want[k][1], want[k][2]);
        EXPECT_EQ(want[k][3], v[k].uv[0]);
        EXPECT_EQ(want[k][4], v[k].uv[1]);
        EXPECT_EQ(0.0f, v[k].normal[0] + v[k].normal[1] + v[k].normal[2]);
    }
}

TEST_F(DirectDraws, CapsuleSetsItsStretchAndRestoresTheState)
{
    const LightingModel* model = get_world_shader()->current_lighting_model;
    ASSERT_NE(nullptr, model);
    const float pos[3] = {0, 0, 0};
    // Draws a capsule with sizes 2 and 0.5, with 0 in the argument the shadow-pass test below sets
    // to 1. The test then reads back the konstant uniform and the bindings the draw leaves.
    r->draw_capsule_direct(pos, kZero, kZero, kIdentity, 2.0f, 0.5f, 0, nullptr, nullptr, 0);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    // Each component is preset to 9, so any the uniform read fails to fill shows up as a mismatch.
    float k[4] = {9, 9, 9, 9};
    const GLuint p = *model->diff;
    glGetUniformfv(p, glGetUniformLocation(p, "konstant"), k);
    EXPECT_EQ(1.0f, k[0]);
    EXPECT_EQ(0.0f, k[1]);
    EXPECT_EQ(0.0f, k[2]);
    // EXPECT_EQ treats -0 and +0 as equal, so only signbit shows the third component is negative
    // zero.
    EXPECT_TRUE(std::signbit(k[2])) << "the mirror term is -0";
    EXPECT_EQ(0.0f, k[3]);
    GLint program = -1, array = -1, element = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &array);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &element);
    EXPECT_EQ(0, program);
    EXPECT_EQ(0, array);
    EXPECT_EQ(0, element);
    float m[16];
    glActiveTexture(GL_TEXTURE0);
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    // In a column-major 4 × 4 matrix, indices 0, 5, 10 and 15 are the diagonal, so this checks for
    // the identity.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, m[i]) << "texture matrix element " << i;
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(DirectDraws, ShadowPassDrawsNothingAndChangesNothing)
{
    const LightingModel* model = get_world_shader()->current_lighting_model;
    ASSERT_NE(nullptr, model);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const std::vector<unsigned char> before = gl_test_read_window();
    // A program and a translated texture matrix are set before three draws with 1 in the
    // shadow-pass argument. Afterwards the program, the texture matrix (its y translation 2 in
    // element 13) and the window's pixels must all be as before.
    glUseProgram(*model->difftex);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glMatrixMode(GL_MODELVIEW);
    const float pos[3] = {0, 0, 0}, sides[3] = {1, 1, 1};
    r->draw_sphere_direct(pos, kZero, kZero, kIdentity, 0.5f, 1, nullptr, nullptr, 0);
    r->draw_box_direct(pos, kZero, kZero, kIdentity, sides, 1, nullptr, nullptr, 0);
    r->draw_capsule_direct(pos, kZero, kZero, kIdentity, 1, 0.5f, 1, nullptr, nullptr, 0);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ((GLint)*model->difftex, program);
    float m[16];
    glGetFloatv(GL_TEXTURE_MATRIX, m);
    EXPECT_EQ(2.0f, m[13]);
    EXPECT_EQ(before, gl_test_read_window());
    // The texture matrix and program are reset so later tests start from identity and no program.
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glUseProgram(0);
}

// The window's pixels after a ring drawn straight down onto the screen plane.
std::vector<unsigned char> ring_pixels(RenderShader* r, int loops, float start, float sweep)
{
    // An orthographic view of ±1.5 keeps the outer radius 1.2 inside the window. Lighting and
    // depth testing are off so the white ring is drawn at full colour.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.5, 1.5, -1.5, 1.5, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    const float centre[3] = {0, 0, 0};
    r->draw_disk_3d(centre, 0.6f, 1.2f, 32, loops, start, sweep, 0, nullptr);
    return gl_test_read_window();
}

TEST_F(DirectDraws, RingIsWholeWhateverStartAndSweep)
{
    // A full turn, a reversed turn from 180, and a 45-degree sweep from 90 with 4 loops must all
    // give the same pixels, so neither start nor sweep trims the ring.
    const std::vector<unsigned char> whole = ring_pixels(r, 1, 0, 360);
    EXPECT_EQ(whole, ring_pixels(r, 1, 180, -360));
    EXPECT_EQ(whole, ring_pixels(r, 4, 90, 45));
    long lit = 0;
    // Counts bytes over 128 across every channel the window read returns, not whole pixels.
    for (unsigned char c : whole)
        lit += c > 128;
    EXPECT_GT(lit, 1000) << "the ring covers part of the window";
    unsigned char rgb[3];
    gl_test_read_pixel(render_test::kWidth / 2, render_test::kHeight / 2, rgb);
    // The window's centre lies inside the inner radius 0.6, so it keeps the black clear colour.
    EXPECT_EQ(0, rgb[0]) << "the hole in the middle";
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    // ring_pixels left the orthographic projection loaded, so it is reset here.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

TEST_F(DirectDraws, SquareAndFloorLeaveTheirArraysOn)
{
    // Only the vertex array should stay enabled after the square, and the vertex and normal arrays
    // after the floor. The test switches both off itself before checking for GL errors.
    r->draw_square(0, 0, 0, 0, 1, 2);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    const float centre[3] = {0, 0, 0};
    r->draw_floor_plane(centre);
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_COORD_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    const float a[3] = {0, 0, 0}, b[3] = {1, 1, 1};
    r->draw_line_3d(a, b, 2.0f);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
}

TEST_F(DirectDraws, FightSceneArtefact)
{
    using namespace vk_test_support;
    ScenePrimitive fighters[FIGHTER_PAIR_PRIMITIVES];
    fighter_pair_primitives(fighters);
    WorldShader* w = get_world_shader();
    apply_worldshader_preset();
    // The sun low behind the fighters, in the camera's view.
    const float sun[3] = {-0.955f, 0.25f, 0.1f};
    // The raw direction is about 0.992 long, so it is divided by its length before it goes into
    // sun_light_dir.
    const float len = sqrtf(sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
    for (int k = 0; k < 3; k++)
        w->sun_light_dir[k] = sun[k] / len;
    w->sky_blend_power = 1.5f;
    r->apply_world_shader();
    draw_shader_direct_scene(r, fighters, render_test::kWidth, render_test::kHeight);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    EXPECT_EQ(0, gl_test_save_artefact("shader_direct_draws"));

    // Each fighter's chest stands out from what lies behind it.
    for (int f = 0; f < 2; f++) {
        // Each fighter's primitives form a block of NUM_BODIES, and index 2 within the block is
        // the one taken as the chest.
        const ScenePrimitive& chest = fighters[f * NUM_BODIES + 2];
        double out[3];
        r->project(chest.pos[0], chest.pos[1], chest.pos[2], out);
        const int x = (int)out[0], y = (int)out[1];
        // The projected chest must fall inside the window before a pixel is read there.
        ASSERT_TRUE(x >= 0 && x < render_test::kWidth && y >= 0 && y < render_test::kHeight) << "fighter " << f;
        unsigned char px[3];
        gl_test_read_pixel(x, y, px);  // y counted from the top, as project gives it
        // Fighter 0 is drawn warm, fighter 1 cool; lighting keeps which channel is the brighter.
        if (f == 0)
            EXPECT_GT(px[0], px[2]) << "fighter 0 is warm";
        else
            EXPECT_GT(px[2], px[0]) << "fighter 1 is cool";
    }
}

}  // namespace

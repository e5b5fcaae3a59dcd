// The fluid surface: the six vertices built for a drop (velocity clamp, links
// and their stand-ins, smoothed velocity, largest size, corners), the frame's
// vertex array with and without the floor mirror, and a chain of drops drawn
// as one stream rather than separate spheres.
#include "tests/shader/shader_suite.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "shader/scene_pass.h"
#include "tests/support/gl_window.h"

namespace {

FluidDrop drop_at(float x, float y, float z, float vx, float vy, float vz, float size)
{
    FluidDrop d;
    memset(&d, 0, sizeof d);
    d.position[0] = x, d.position[1] = y, d.position[2] = z;
    d.velocity[0] = vx, d.velocity[1] = vy, d.velocity[2] = vz;
    d.size = size;
    d.color = 0xff0000ffu;
    return d;
}

float length3(const float* v) { return sqrtf(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

TEST(FluidMirror, VelocityIsClampedAndNeverZero)
{
    struct Row {
        const char* name;
        float v[3];
        float expect[3];
    } rows[] = {
        {"speed 20 is sent at 15", {12, 16, 0}, {9, 12, 0}},
        {"speed 15 stays", {0, 0, -15}, {0, 0, -15}},
        {"at rest", {0, 0, 0}, {0.01f, 0, 0}},
        {"slower than 0.01", {0.005f, 0.005f, 0}, {0.01f, 0, 0}},
        {"slow but moving", {0.02f, 0, 0}, {0.02f, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FluidDrop d = drop_at(1, 2, 3, row.v[0], row.v[1], row.v[2], 0.05f);
        FluidVertex out[6];
        build_fluid_drop_vertices(&d, out);
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(row.expect[k], out[0].tex0[k], 1e-5f);
        EXPECT_FLOAT_EQ(0.05f, out[0].tex0[3]);
    }
}

TEST(FluidMirror, ADropWithoutLinks)
{
    const FluidDrop d = drop_at(1, 2, 3, 0, 0, 2, 0.05f);
    FluidVertex out[6];
    build_fluid_drop_vertices(&d, out);
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {1, 1}, {-1, 1}, {-1, -1}};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        const FluidVertex& v = out[i];
        EXPECT_FLOAT_EQ(0.05f, v.largest_size) << "missing links never change s";
        EXPECT_FLOAT_EQ(corners[i][0] * 0.1f, v.normal[0]);
        EXPECT_FLOAT_EQ(corners[i][1] * 0.1f, v.normal[1]);
        EXPECT_EQ(0.0f, v.normal[2]);
        EXPECT_EQ(1.0f, v.position[0]);
        EXPECT_EQ(3.0f, v.position[2]);
        for (const float* link : {v.tex1, v.tex2, v.tex3, v.link3}) {
            EXPECT_EQ(0.0f, length3(link));
            EXPECT_FLOAT_EQ(0.01f, link[3]);
        }
        for (const float* vel : {v.link1_velocity, v.link2_velocity, v.link3_velocity})
            EXPECT_EQ(0.0f, length3(vel));
        // (3 x (0, 0, 2) + link 0's stand-in (0.01, 0, 0)) / 6.
        EXPECT_FLOAT_EQ(0.01f / 6, v.smoothed_velocity[0]);
        EXPECT_EQ(0.0f, v.smoothed_velocity[1]);
        EXPECT_FLOAT_EQ(1.0f, v.smoothed_velocity[2]);
        EXPECT_EQ(255, v.color[0]);
        EXPECT_EQ(0, v.color[1]);
        EXPECT_EQ(255, v.color[3]);
    }
}

TEST(FluidMirror, AllFourLinksOfDifferingSizes)
{
    FluidDrop prev1 = drop_at(0, 0, 1, 1, 0, 0, 0.04f);
    FluidDrop prev2 = drop_at(0, 0, 2, 0, 2, 0, 0.09f);
    FluidDrop next1 = drop_at(0, 0, 3, 0, 0, 3, 0.07f);
    FluidDrop next2 = drop_at(0, 0, 4, 4, 4, 0, 0.02f);
    FluidDrop d = drop_at(5, 5, 5, 0, 0, -6, 0.05f);
    d.prev1 = &prev1, d.prev2 = &prev2, d.next1 = &next1, d.next2 = &next2;
    FluidVertex out[6];
    build_fluid_drop_vertices(&d, out);
    const FluidVertex& v = out[2];
    EXPECT_FLOAT_EQ(0.09f, v.largest_size);
    EXPECT_FLOAT_EQ(0.18f, v.normal[0]) << "corner (1, 1) at 2 s";
    struct Place {
        const char* name;
        const float* pos_size;
        const float* velocity;  // null: link 0's place holds the smoothed velocity
        const FluidDrop* link;
    } places[] = {
        {"link 0 = prev1", v.tex1, nullptr, &prev1},
        {"link 1 = prev2", v.tex3, v.link1_velocity, &prev2},
        {"link 2 = next1", v.tex2, v.link2_velocity, &next1},
        {"link 3 = next2", v.link3, v.link3_velocity, &next2},
    };
    for (const Place& p : places) {
        SCOPED_TRACE(p.name);
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(p.link->position[k], p.pos_size[k]);
        EXPECT_EQ(p.link->size, p.pos_size[3]);
        if (p.velocity) {
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(p.link->velocity[k], p.velocity[k]);
        }
    }
    // (3 x (0, 0, -6) + (1, 0, 0) + (0, 2, 0) + (0, 0, 3) + (4, 4, 0)) / 6
    EXPECT_FLOAT_EQ(5.0f / 6, v.smoothed_velocity[0]);
    EXPECT_FLOAT_EQ(1.0f, v.smoothed_velocity[1]);
    EXPECT_FLOAT_EQ(-15.0f / 6, v.smoothed_velocity[2]);
}

TEST(FluidMirror, ARestingDropWithARestingLinkZero)
{
    FluidDrop prev1 = drop_at(0, 0, 1, 0, 0, 0, 0.01f);
    FluidDrop d = drop_at(0, 0, 0, 0, 0, 0, 0.05f);
    d.prev1 = &prev1;
    FluidVertex out[6];
    build_fluid_drop_vertices(&d, out);
    EXPECT_FLOAT_EQ(0.05f, out[0].largest_size) << "a smaller link leaves s";
    // (3 x (0.01, 0, 0) + link 0's own (0, 0, 0)) / 6: a present link brings its real velocity.
    EXPECT_FLOAT_EQ(0.03f / 6, out[0].smoothed_velocity[0]);
    EXPECT_FLOAT_EQ(1.0f, out[0].tex1[2]);
}

using FluidMirrorGl = shader_test::ShaderSuite;

// The camera of the suite's pictures: 2 units before the origin along -y at floor height,
// looking at it, so that the stream at 0.5 and its floor image at -0.5 are both in the picture.
void look_at_origin()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, 320.0 / 240.0, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, -2, 0, 0, 0, 0, 0, 0, 1);
}

// A stream of n drops along x at height 0.5, spaced by `step`, into r's buffer.
void pour(RenderShader* r, int n, float step, float size)
{
    r->set_color(0.8f, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < n; i++) {
        const double p[3] = {(i - n / 2) * step, 0.0, 0.5};
        const double v[3] = {0.0, 0.0, -1.0};
        r->add_blood_drop(p, v, size, 0);
    }
}

TEST_F(FluidMirrorGl, WithoutReflectionTheVerticesAreBuiltButNotDrawn)
{
    look_at_origin();
    pour(r, 10, 0.05f, 0.03f);
    struct Row {
        int reflection;
        bool drawn;
    } rows[] = {{0, false}, {1, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.reflection);
        option_get(OPT_REFLECTION)->value = row.reflection;
        r->fluid_vertex_end = r->fluid_vertices;
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The stream hangs at 0.5; its floor image at -0.5 lies below the picture's middle.
        draw_fluid_mirror(r);
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        EXPECT_EQ(60, r->fluid_vertex_end - r->fluid_vertices);
        const std::vector<unsigned char> rgb = gl_test_read_window();
        int red = 0;
        for (size_t i = 0; i < rgb.size(); i += 3)
            red += rgb[i] > 20;
        if (row.drawn)
            EXPECT_GT(red, 50);
        else
            EXPECT_EQ(0, red);
    }
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(0, program);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
}

TEST_F(FluidMirrorGl, FluidOffOrNoDropsLeavesTheVertices)
{
    look_at_origin();
    pour(r, 3, 0.05f, 0.03f);
    option_get(OPT_FLUID)->value = 0;
    draw_fluid_mirror(r);
    EXPECT_EQ(r->fluid_vertices, r->fluid_vertex_end);
    option_get(OPT_FLUID)->value = 1;
    draw_fluid_mirror(r);
    EXPECT_EQ(18, r->fluid_vertex_end - r->fluid_vertices);
    // The next frame has no drops: last frame's vertices stay, nothing draws them.
    r->fluid_drop_end = r->fluid_drops;
    r->fluid_vertex_end = r->fluid_vertices + 18;
    draw_fluid_mirror(r);
    EXPECT_EQ(18, r->fluid_vertex_end - r->fluid_vertices);
}

// Red pixels along the stream's row between two drop centres.
int red_along_stream(const std::vector<unsigned char>& rgb, int y, int x0, int x1)
{
    int n = 0;
    for (int x = x0; x <= x1; x++)
        n += rgb[3 * (y * render_test::kWidth + x)] > 40;
    return n;
}

TEST_F(FluidMirrorGl, AStreamOfDropsIsOneConnectedSurface)
{
    // Drops 2.5 radii apart: as spheres they leave gaps, as fluid they melt into one. The
    // first five start the frame's five chains; the stream is the fifth chain from there on.
    const int n = 16;
    const float step = 0.05f, size = 0.02f;
    double ends[2][3];
    look_at_origin();
    for (int k = 0; k < 2; k++)
        r->project((k == 0 ? 4 - n / 2 : n / 2 - 1) * step, 0.0f, 0.5f, ends[k]);
    const int x0 = (int)ends[0][0], x1 = (int)ends[1][0];
    const int row = (int)(render_test::kHeight - ends[0][1]);  // from the bottom, as GL reads
    ASSERT_LT(x0 + 20, x1);
    struct Case {
        int fluid;
        const char* artefact;
    } cases[] = {{0, "fluid_mirror_spheres"}, {1, "fluid_mirror_stream"}};
    int filled[2] = {0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fluid);
        option_get(OPT_FLUID)->value = c.fluid;
        r->draw_scene();
        look_at_origin();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_LIGHTING);
        pour(r, n, step, size);  // with fluid off each drop is drawn at once as a sphere
        if (c.fluid) {
            draw_fluid_mirror(r);
            r->draw_fluid_blood(0.0f);
        }
        EXPECT_EQ(GL_NO_ERROR, glGetError());
        gl_test_save_artefact(c.artefact);
        filled[c.fluid] = red_along_stream(gl_test_read_window(), row, x0, x1);
    }
    const int span = x1 - x0 + 1;
    EXPECT_LT(filled[0], span * 9 / 10) << "separate spheres leave gaps";
    EXPECT_EQ(span, filled[1]) << "the fluid fills the stream from end to end";
}

}  // namespace

#include "render/gl.h"
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "custom/hair.h"
#include "custom/obj_mesh.h"
#include "render/disk_mask.h"
#include "render/texture.h"
#include "tests/render/render_test_env.h"

namespace {

using Vertex = std::array<float, 2>;

struct Captured {
    std::vector<std::vector<Vertex>> polygons;
    int lines = 0;
};

class DrawOpsTest : public render_test::RendererSuite {
protected:
    void SetUp() override
    {
        RendererSuite::SetUp();
        if (HasFatalFailure())
            return;
        // A 2-D page as the scene code sets one up: window pixels, y up so feedback equals input.
        glViewport(0, 0, render_test::kWidth, render_test::kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, render_test::kWidth, 0, render_test::kHeight, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        render_set_color(1.0f, 1.0f, 1.0f, 1.0f);
        (void)gl_error_state();
    }

    void TearDown() override { EXPECT_EQ(0, gl_error_state()); }

    template <typename F>
    static Captured capture(F draw)
    {
        std::vector<GLfloat> buf(1 << 18);
        glFeedbackBuffer((GLsizei)buf.size(), GL_2D, buf.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        GLint n = glRenderMode(GL_RENDER);
        EXPECT_GE(n, 0) << "feedback buffer overflowed";
        Captured out;
        for (GLint i = 0; i < n;) {
            GLint token = (GLint)buf[i++];
            if (token == GL_POLYGON_TOKEN) {
                GLint count = (GLint)buf[i++];
                std::vector<Vertex> poly;
                for (GLint k = 0; k < count; k++, i += 2)
                    poly.push_back({buf[i], buf[i + 1]});
                out.polygons.push_back(poly);
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                out.lines++;
                i += 4;
            } else if (token == GL_PASS_THROUGH_TOKEN) {
                i += 1;
            } else {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
        }
        return out;
    }

    static int modelview_depth()
    {
        GLint depth = 0;
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
        return depth;
    }

    static void expect_disk_end_state()
    {
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        GLint src = 0, dst = 0;
        glGetIntegerv(GL_BLEND_SRC, &src);
        glGetIntegerv(GL_BLEND_DST, &dst);
        EXPECT_EQ(GL_SRC_ALPHA, src);
        EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
    }

    static unsigned char* pixel(std::vector<unsigned char>& rgb, int x, int y)
    {
        return &rgb[3 * (y * render_test::kWidth + x)];
    }
};

TEST_F(DrawOpsTest, DiskSlicesAboveTheCacheCountAs255)
{
    Captured c = capture([] { render_draw_disk(160, 120, 0, 100, 300, 1, 0, 360, 0); });
    ASSERT_EQ(255u, c.polygons.size());
    for (const auto& p : c.polygons)
        EXPECT_EQ(3u, p.size());
    expect_disk_end_state();
}

TEST_F(DrawOpsTest, DiskWithHoleIsQuadStripsOnly)
{
    // 12 slices of 2 rings, no centre fan: every polygon keeps clear of the hole.
    Captured c = capture([] { render_draw_disk(160, 120, 20, 100, 12, 2, 0, 360, 1); });
    ASSERT_FALSE(c.polygons.empty());
    for (const auto& p : c.polygons)
        for (const Vertex& v : p)
            EXPECT_GT(std::hypot(v[0] - 160, v[1] - 120), 19.5f);
    expect_disk_end_state();
}

TEST_F(DrawOpsTest, InvalidDisksDrawNothingAndRestoreTheState)
{
    struct Case {
        const char* name;
        float inner, outer;
        int slices, loops;
    } cases[] = {
        {"no loops", 0, 50, 20, 0},
        {"one slice", 0, 50, 1, 1},
        {"no radius", 0, 0, 20, 1},
        {"negative inner", -1, 50, 20, 1},
        {"inner beyond outer", 60, 50, 20, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        int depth = modelview_depth();
        Captured c = capture([&] { render_draw_disk(160, 120, k.inner, k.outer, k.slices, k.loops, 0, 360, 1); });
        EXPECT_EQ(0u, c.polygons.size());
        EXPECT_EQ(depth, modelview_depth());
        expect_disk_end_state();
    }
}

TEST_F(DrawOpsTest, NegativeSweepDrawsTheArcBeforeTheStart)
{
    // Clockwise from +y: -90..0 is the quarter with x <= 0 and y >= 0.
    Captured c = capture([] { render_draw_disk(160, 120, 0, 100, 9, 1, 0, -90, 0); });
    ASSERT_EQ(9u, c.polygons.size());
    bool reaches_left = false, reaches_top = false;
    for (const auto& p : c.polygons)
        for (const Vertex& v : p) {
            EXPECT_LE(v[0], 160.01f);
            EXPECT_GE(v[1], 119.99f);
            reaches_left |= std::fabs(v[0] - 60) < 0.01f && std::fabs(v[1] - 120) < 0.01f;
            reaches_top |= std::fabs(v[0] - 160) < 0.01f && std::fabs(v[1] - 220) < 0.01f;
        }
    EXPECT_TRUE(reaches_left);
    EXPECT_TRUE(reaches_top);
}

TEST_F(DrawOpsTest, SweepsBeyondAWholeTurnDrawTheWholeDisk)
{
    for (float sweep : {400.0f, -400.0f}) {
        SCOPED_TRACE(sweep);
        Captured c = capture([&] { render_draw_disk(160, 120, 0, 100, 8, 1, 30, sweep, 0); });
        ASSERT_EQ(8u, c.polygons.size());
        float area = 0;
        for (const auto& p : c.polygons)
            area +=
                std::fabs((p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[2][0] - p[0][0]) * (p[1][1] - p[0][1])) / 2;
        // A regular octagon of circumradius 100.
        EXPECT_NEAR(2 * std::sqrt(2.0f) * 100 * 100, area, 1.0f);
    }
}

TEST_F(DrawOpsTest, TwoDimensionalShapesLeaveTheirState)
{
    glEnable(GL_DEPTH_TEST);
    Captured rect = capture([] { render_draw_rect(10, 10, 50, 40); });
    EXPECT_FALSE(rect.polygons.empty());
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    Captured outline = capture([] { render_draw_rect_outline(10, 10, 50, 40); });
    EXPECT_EQ(4, outline.lines);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint modes[2] = {0, 0};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(GL_FILL, modes[0]);

    Captured line = capture([] { render_draw_line(10, 10, 50, 40, 2.0f); });
    EXPECT_EQ(1, line.lines);
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    glLineWidth(1.0f);
}

TEST_F(DrawOpsTest, PanelLeavesAOnePixelFrameInTheCurrentColour)
{
    glDisable(GL_DEPTH_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    render_set_color(1.0f, 0.0f, 0.0f, 1.0f);
    render_draw_panel(10, 10, 50, 50);
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(0.0f, colour[0]);
    EXPECT_EQ(0.0f, colour[1]);
    EXPECT_EQ(0.0f, colour[2]);
    std::vector<unsigned char> rgb(3 * render_test::kWidth * render_test::kHeight);
    gl_read_back_buffer(render_test::kWidth, render_test::kHeight, rgb.data());
    struct Probe {
        int x, y;
        unsigned char r, g, b;
    } probes[] = {{10, 30, 255, 0, 0},     {30, 10, 255, 0, 0},     {49, 30, 255, 0, 0},
                  {30, 30, 255, 255, 255}, {11, 30, 255, 255, 255}, {60, 30, 0, 0, 0}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        unsigned char* px = pixel(rgb, p.x, p.y);
        EXPECT_EQ(p.r, px[0]);
        EXPECT_EQ(p.g, px[1]);
        EXPECT_EQ(p.b, px[2]);
    }
    gl_test_save_artefact("draw_panel_frame");
}

// The state a disk leaves behind besides the four expect_disk_end_state checks.
struct DiskTrail {
    float color[4], normal[3], tex[4], diffuse[4];
};

DiskTrail disk_trail()
{
    DiskTrail t{};
    glGetFloatv(GL_CURRENT_COLOR, t.color);
    glGetFloatv(GL_CURRENT_NORMAL, t.normal);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t.tex);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, t.diffuse);
    return t;
}

// A run of disks draws exactly the pixels the disks drawn one by one do, and leaves the same state:
// fans, rings of several loops, part sweeps, both blend functions, colours changing between disks,
// an invalid disk in between, and more points than one batch holds.
TEST_F(DrawOpsTest, DiskRunDrawsWhatSingleDisksDraw)
{
    struct Disk {
        float x, y, inner, outer;
        int slices, loops;
        float start, sweep;
        int additive;
        float r, g, b, a;
    };
    std::vector<Disk> disks = {
        {40, 40, 0, 30, 24, 1, 0, 360, 0, 1, 0, 0, 0.5f},
        {60, 50, 10, 35, 32, 2, 0, 270, 0, 0, 1, 0, 0.5f},
        {150, 120, 20, 40, 32, 2, 45, -180, 1, 0, 0, 1, 0.7f},
        {150, 120, 0, 0, 24, 1, 0, 360, 0, 1, 1, 1, 1},
        {200, 60, 4, 12, 255, 3, 10, 400, 0, 0.3f, 0.6f, 0.9f, 0.4f},
        // More points than a kept shape holds: gathered primitive by primitive.
        {250, 150, 5, 60, 255, 5, 0, 300, 0, 0.9f, 0.5f, 0.1f, 0.6f},
    };
    for (int i = 0; i < 60; i++)
        disks.push_back({(float)(i * 37 % 300), (float)(i * 53 % 220), 4, 12, 255, 2, 0, 270, i % 7 == 0,
                         (float)(i % 5) * 0.2f, 0.4f, 0.8f, 0.5f});
    auto draw_all = [&](bool run) {
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glShadeModel(GL_SMOOTH);
        if (run)
            render_begin_disk_run();
        for (const Disk& d : disks) {
            render_set_color(d.r, d.g, d.b, d.a);
            render_draw_disk(d.x, d.y, d.inner, d.outer, d.slices, d.loops, d.start, d.sweep, d.additive);
        }
        if (run)
            render_end_disk_run();
        GLint shade = 0;
        glGetIntegerv(GL_SHADE_MODEL, &shade);
        EXPECT_EQ(GL_SMOOTH, shade);
        std::vector<unsigned char> rgb(3 * render_test::kWidth * render_test::kHeight);
        gl_read_back_buffer(render_test::kWidth, render_test::kHeight, rgb.data());
        return rgb;
    };
    const int depth = modelview_depth();
    const std::vector<unsigned char> single = draw_all(false);
    const DiskTrail single_trail = disk_trail();
    const std::vector<unsigned char> run = draw_all(true);
    const DiskTrail run_trail = disk_trail();
    gl_test_save_artefact("disk_run");
    int differ = 0;
    for (size_t i = 0; i < single.size(); i += 3)
        differ += single[i] != run[i] || single[i + 1] != run[i + 1] || single[i + 2] != run[i + 2];
    EXPECT_EQ(0, differ);
    EXPECT_NE(0, (int)std::count(single.begin(), single.end(), 255));
    EXPECT_EQ(0, memcmp(&single_trail, &run_trail, sizeof single_trail));
    EXPECT_EQ(depth, modelview_depth());
    expect_disk_end_state();
}

// A run of rectangles draws exactly the pixels the rectangles drawn one by one do, in their order
// with other shapes flushed in between, and leaves the same state: overlapping see-through
// colours, a colour change with no rectangle, and more rectangles than one batch holds.
TEST_F(DrawOpsTest, QuadRunDrawsWhatSingleQuadsDraw)
{
    struct Quad {
        float x1, y1, x2, y2;
        float r, g, b, a;
    };
    std::vector<Quad> quads;
    for (int i = 0; i < 1500; i++)
        quads.push_back({(float)(i * 37 % 300), (float)(i * 53 % 220), (float)(i * 37 % 300 + 5 + i % 30),
                         (float)(i * 53 % 220 + 3 + i % 17), (float)(i % 5) * 0.25f, 0.4f, (float)(i % 3) * 0.5f,
                         0.3f + (float)(i % 4) * 0.2f});
    auto draw_all = [&](bool run) {
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (run)
            render_begin_quad_run();
        for (size_t i = 0; i < quads.size(); i++) {
            const Quad& q = quads[i];
            render_set_color(q.r, q.g, q.b, q.a);
            render_draw_rect(q.x1, q.y1, q.x2, q.y2);
            if (i % 250 == 100) {
                // Another shape over the quads so far, under those to come.
                if (run)
                    render_flush_quad_run();
                render_set_color(1, 1, 1, 1);
                render_draw_disk(q.x1, q.y1, 0, 25, 24, 1, 0, 360, 0);
                render_draw_line(0, q.y1, 320, q.y2, 3);
            }
        }
        render_set_color(0, 1, 0, 1);
        if (run)
            render_end_quad_run();
        std::vector<unsigned char> rgb(3 * render_test::kWidth * render_test::kHeight);
        gl_read_back_buffer(render_test::kWidth, render_test::kHeight, rgb.data());
        return rgb;
    };
    const int depth = modelview_depth();
    const std::vector<unsigned char> single = draw_all(false);
    float single_color[4];
    glGetFloatv(GL_CURRENT_COLOR, single_color);
    const std::vector<unsigned char> run = draw_all(true);
    float run_color[4];
    glGetFloatv(GL_CURRENT_COLOR, run_color);
    gl_test_save_artefact("quad_run");
    int differ = 0;
    for (size_t i = 0; i < single.size(); i += 3)
        differ += single[i] != run[i] || single[i + 1] != run[i + 1] || single[i + 2] != run[i + 2];
    EXPECT_EQ(0, differ);
    EXPECT_NE(0, (int)std::count(single.begin(), single.end(), 255));
    EXPECT_EQ(0, memcmp(single_color, run_color, sizeof single_color));
    EXPECT_EQ(depth, modelview_depth());
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
}

// The blood drops of a frame gathered into one draw show what the drops drawn one by one show, and
// leave the same colour and texture coordinate: overlapping drops of several colours and sizes seen
// in perspective, more of them than one draw holds. The gathered corners are worked out on the
// processor in world space, the single ones by the GL through each drop's matrix; the last bits of
// a corner may differ, so an edge through a pixel's very centre can fall on its other side, or a
// see-through texel blend one level apart: a pixel may differ only by a neighbour's colour or by one
// level, and few may.
TEST_F(DrawOpsTest, DropRunDrawsWhatSingleDropsDraw)
{
    struct Drop {
        double pos[3];
        float size;
        float rgb[3];
    };
    std::vector<Drop> drops;
    for (int i = 0; i < 600; i++) {
        const double a = i * 0.37, r = 0.05 + (i % 40) * 0.02;
        drops.push_back({{r * std::cos(a), 0.3 * std::sin(a * 1.7), 1.0 + r * std::sin(a)},
                         0.01f + (float)(i % 9) * 0.006f,
                         {(float)(i % 5) * 0.25f, 0.1f, (float)(i % 3) * 0.5f}});
    }
    auto draw_all = [&](bool run) {
        glViewport(0, 0, render_test::kWidth, render_test::kHeight);
        glClearColor(0.1f, 0.2f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, (double)render_test::kWidth / render_test::kHeight, 0.1, 50.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0.7, -1.6, 1.5, 0.0, 0.0, 1.0, 0.0, 0.0, 1.0);
        glEnable(GL_DEPTH_TEST);
        render_begin_transparent();
        render_begin_sprites();
        for (const Drop& d : drops) {
            render_set_color_rgb(d.rgb[0], d.rgb[1], d.rgb[2]);
            if (run)
                render_add_blood_drop(d.pos, d.pos, d.size, 0);
            else
                render_draw_blood_drop(d.pos, d.pos, d.size, 0);
        }
        render_end_sprites();
        std::vector<unsigned char> rgb(3 * render_test::kWidth * render_test::kHeight);
        gl_read_back_buffer(render_test::kWidth, render_test::kHeight, rgb.data());
        glDisable(GL_DEPTH_TEST);
        return rgb;
    };
    const int depth = modelview_depth();
    const std::vector<unsigned char> single = draw_all(false);
    float single_color[4], single_tex[4];
    glGetFloatv(GL_CURRENT_COLOR, single_color);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, single_tex);
    const std::vector<unsigned char> run = draw_all(true);
    float run_color[4], run_tex[4];
    glGetFloatv(GL_CURRENT_COLOR, run_color);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, run_tex);
    gl_test_save_artefact("drop_run");
    // The corner is clear of drops: the background.
    const unsigned char* bg = &single[0];
    const int w = render_test::kWidth, h = render_test::kHeight;
    auto at = [&](const std::vector<unsigned char>& rgb, int x, int y) { return &rgb[3 * (y * w + x)]; };
    int differ = 0, drawn = 0, unexplained = 0;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            drawn += memcmp(at(single, x, y), bg, 3) != 0;
            if (memcmp(at(single, x, y), at(run, x, y), 3) == 0)
                continue;
            differ++;
            bool neighbour = false;
            const int near[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& n : near)
                neighbour |= n[0] >= 0 && n[0] < w && n[1] >= 0 && n[1] < h &&
                             memcmp(at(single, n[0], n[1]), at(run, x, y), 3) == 0;
            // Or the disc texture's alpha, sampled at a texture coordinate a few bits off, blends
            // one level apart.
            bool one_level = true;
            for (int c = 0; c < 3; c++)
                one_level &= std::abs(at(single, x, y)[c] - at(run, x, y)[c]) <= 1;
            unexplained += !neighbour && !one_level;
        }
    }
    EXPECT_GT(drawn, 2000);
    EXPECT_EQ(0, unexplained);
    EXPECT_LE(differ * 200, drawn) << differ << " of " << drawn << " drawn pixels differ";
    EXPECT_EQ(0, memcmp(single_color, run_color, sizeof single_color));
    EXPECT_EQ(0, memcmp(single_tex, run_tex, sizeof single_tex));
    EXPECT_EQ(depth, modelview_depth());
    EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

// Deep enough for 3-D items drawn over the 2-D page.
void deep_page()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, render_test::kWidth, 0, render_test::kHeight, -200, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST_F(DrawOpsTest, ObjItemsReplayTheirTriangles)
{
    deep_page();
    float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    float normals[] = {0, 0, 1};
    ObjCorner corners[] = {{0, 0, -1}, {1, 0, -1}, {2, 0, -1}, {1, -1, -1}, {3, -1, -1}, {2, -1, -1}};
    ObjShape shape = {corners, 6};
    ObjMesh mesh = {positions, 12, normals, 3, nullptr, 0, &shape, 1};
    const float pos[3] = {100, 100, 0};
    const float rot[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const float scale[3] = {50, 50, 50};
    EXPECT_TRUE(capture([&] { renderer->draw_obj_mesh(1, 5, pos, rot, scale, nullptr, 0); }).polygons.empty());
    renderer->build_obj_mesh(1, 5, &mesh);
    ASSERT_NE(0u, renderer->obj_lists[1][5]);
    Texture* unloaded = obj_textures[1][5];
    unloaded->unload();
    glDisable(GL_CULL_FACE);
    Captured c = capture([&] { renderer->draw_obj_mesh(1, 5, pos, rot, scale, unloaded, 0); });
    ASSERT_EQ(2u, c.polygons.size());
    for (const auto& p : c.polygons)
        for (const Vertex& v : p) {
            EXPECT_TRUE(v[0] == 100 || v[0] == 150);
            EXPECT_TRUE(v[1] == 100 || v[1] == 150);
        }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // Out-of-range parts are ignored rather than indexing past the lists.
    renderer->build_obj_mesh(2, 0, &mesh);
    renderer->draw_obj_mesh(0, RENDER_BODY_PARTS, pos, rot, scale, nullptr, 0);
}

TEST_F(DrawOpsTest, HairStrandsDrawOnlyWhenTheirCountsAreSound)
{
    deep_page();
    HairParticle points[2 * 6] = {};
    for (int s = 0; s < 2; s++)
        for (int k = 0; k < 6; k++) {
            points[s * 6 + k].pos[0] = 100 + 20 * k;
            points[s * 6 + k].pos[1] = 60 + 80 * s;
        }
    HairStrand strands[2] = {{1, 6, 6, 8, 2, 0, 0}, {1, 6, 6, 8, 2, 0, 0}};
    auto draw = [&] { render_draw_hair(points, strands, 0, 1.0f, 0, 80, 60, 0, 6, 2); };
    Captured both = capture(draw);
    EXPECT_FALSE(both.polygons.empty());
    for (const auto& p : both.polygons)
        for (const Vertex& v : p)
            EXPECT_TRUE(std::fabs(v[1] - 60) < 8.5f || std::fabs(v[1] - 140) < 8.5f || v[0] < 120)
                << v[0] << "," << v[1];
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    // Counts outside what the tube can take are brought into range: fewer than 3 sides make a
    // three-sided tube; two points make one segment, one point or fewer nothing.
    struct Case {
        const char* name;
        int enabled0, points, sides;
        bool drawn;
    } cases[] = {{"strand 0 off", 0, 6, 6, false},
                 {"two points", 1, 2, 6, true},
                 {"one point", 1, 1, 6, false},
                 {"no sides", 1, 6, 0, true},
                 {"negative points", 1, -3, 6, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        strands[0] = {k.enabled0, k.points, k.sides, 8, 2, 0, 0};
        strands[1] = {1, k.points, k.sides, 8, 2, 0, 0};
        EXPECT_EQ(k.drawn, !capture(draw).polygons.empty());
    }
}

class ProjectTest : public DrawOpsTest {
protected:
    void SetUp() override
    {
        DrawOpsTest::SetUp();
        // A 1280 x 720 page; only the numbers matter, nothing is drawn into it.
        glViewport(0, 0, 1280, 720);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60.0, 1280.0 / 720.0, 0.1, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, -5, 2, 0, 0, 1, 0, 0, 1);
    }

    void TearDown() override
    {
        glViewport(0, 0, render_test::kWidth, render_test::kHeight);
        DrawOpsTest::TearDown();
    }
};

TEST_F(ProjectTest, UnprojectReadsTheRowCountedFromTheTop)
{
    GLdouble mv[16], pr[16];
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    double near_out[3], far_out[3], want_near[3], want_far[3];
    render_unproject(400.0f, 100.7f, near_out, far_out);
    gluUnProject(400.0, 719.0 - 100.0, 0.0, mv, pr, vp, &want_near[0], &want_near[1], &want_near[2]);
    gluUnProject(400.0, 719.0 - 100.0, 1.0, mv, pr, vp, &want_far[0], &want_far[1], &want_far[2]);
    for (int i = 0; i < 3; i++) {
        EXPECT_DOUBLE_EQ(want_near[i], near_out[i]);
        EXPECT_DOUBLE_EQ(want_far[i], far_out[i]);
    }
}

TEST_F(ProjectTest, ProjectAndUnprojectRoundTrip)
{
    const float points[][3] = {{0, 0, 1}, {0.7f, 1.5f, 0.2f}, {-1.2f, -2, 2.5f}};
    for (const auto& p : points) {
        SCOPED_TRACE(testing::Message() << p[0] << " " << p[1] << " " << p[2]);
        double win[3];
        render_project(p[0], p[1], p[2], win);
        // Above the centre of the window means a small y: y is counted from the top.
        EXPECT_EQ(p[2] > 2.0f, win[1] < 360.0);
        double a[3], b[3];
        render_unproject((float)win[0], (float)win[1], a, b);
        // The point lies on the ray through its pixel, within a pixel's width at its distance.
        double d[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        double q[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
        double cross[3] = {d[1] * q[2] - d[2] * q[1], d[2] * q[0] - d[0] * q[2], d[0] * q[1] - d[1] * q[0]};
        double dist = std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]) /
                      std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        EXPECT_LT(dist, 0.02);
    }
}

}  // namespace

namespace {

struct MaskDisk {
    float x, y, inner, outer;
    int slices, loops;
    float start, sweep;
    int additive;
    float r, g, b, a;
};

// Draws the disks, each shape several times over, one by one or as one run, with the masks on or
// off, over a cleared page of this orientation; returns the picture.
std::vector<unsigned char> draw_mask_disks(const std::vector<MaskDisk>& disks, bool y_down, bool run, bool masks)
{
    disk_masks_enable(masks ? 1 : 0);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (y_down)
        glOrtho(0, render_test::kWidth, render_test::kHeight, 0, -1, 1);
    else
        glOrtho(0, render_test::kWidth, 0, render_test::kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    if (run)
        render_begin_disk_run();
    for (const MaskDisk& d : disks) {
        render_set_color(d.r, d.g, d.b, d.a);
        render_draw_disk(d.x, d.y, d.inner, d.outer, d.slices, d.loops, d.start, d.sweep, d.additive);
    }
    if (run)
        render_end_disk_run();
    disk_masks_enable(1);
    std::vector<unsigned char> rgb(3 * render_test::kWidth * render_test::kHeight);
    gl_read_back_buffer(render_test::kWidth, render_test::kHeight, rgb.data());
    return rgb;
}

}  // namespace

// A disk centred on a whole pixel is drawn as one quad over its shape's mask and colours exactly the
// pixels its triangles do, in either orientation of the page, alone or in a run, blending either
// way, over other disks; a disk off the pixel grid keeps its triangles. The last row's two pictures
// are kept as artefacts (disk_mask_triangles, disk_mask_quads).
TEST_F(DrawOpsTest, DiskMasksDrawWhatTheTrianglesDraw)
{
    const MaskDisk shapes[] = {
        {0, 0, 4, 12, 24, 1, 0, 270, 0, 0.2f, 0.4f, 0.8f, 0.5f},     // the benchmark's ring
        {0, 0, 0, 9.5f, 32, 1, 0, 360, 1, 0.9f, 0.3f, 0.1f, 0.6f},   // a whole disk, added
        {0, 0, 10, 18, 32, 2, 45, -180, 0, 0.1f, 0.9f, 0.2f, 0.7f},  // two loops, a negative sweep
        {0, 0, 2, 30, 255, 3, 10, 400, 0, 1, 1, 1, 0.4f},            // every slice, a sweep past a turn
    };
    std::vector<MaskDisk> on_grid, off_grid;
    for (int i = 0; i < 240; i++) {
        MaskDisk d = shapes[i % 4];
        d.x = (float)(i * 37 % render_test::kWidth);
        d.y = (float)(i * 53 % render_test::kHeight);
        d.b = (float)(i % 5) * 0.2f;
        on_grid.push_back(d);
        d.x += 0.25f * (float)(1 + i % 3);
        d.y += 0.5f;
        off_grid.push_back(d);
    }
    struct Row {
        const char* what;
        const std::vector<MaskDisk>* disks;
        bool y_down, run, quads;
    };
    const Row rows[] = {
        {"one by one, y down", &on_grid, true, false, true}, {"one by one, y up", &on_grid, false, false, true},
        {"in a run, y up", &on_grid, false, true, true},     {"off the grid, y down", &off_grid, true, true, false},
        {"in a run, y down", &on_grid, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::vector<unsigned char> triangles = draw_mask_disks(*row.disks, row.y_down, row.run, false);
        gl_test_save_artefact("disk_mask_triangles");
        const DiskTrail triangles_trail = disk_trail();
        const std::vector<unsigned char> quads = draw_mask_disks(*row.disks, row.y_down, row.run, true);
        gl_test_save_artefact("disk_mask_quads");
        const DiskTrail quads_trail = disk_trail();
        int differ = 0;
        for (size_t i = 0; i < triangles.size(); i += 3)
            differ += triangles[i] != quads[i] || triangles[i + 1] != quads[i + 1] || triangles[i + 2] != quads[i + 2];
        EXPECT_EQ(0, differ);
        EXPECT_EQ(0, memcmp(&triangles_trail, &quads_trail, sizeof triangles_trail));
        expect_disk_end_state();
        // The masks are made by now: what reaches the rasteriser is two triangles a disk on the grid.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, render_test::kWidth, row.y_down ? render_test::kHeight : 0, row.y_down ? 0 : render_test::kHeight,
                -1, 1);
        glMatrixMode(GL_MODELVIEW);
        const MaskDisk d = (*row.disks)[4];
        Captured c = capture([&] {
            render_set_color(d.r, d.g, d.b, d.a);
            render_draw_disk(d.x, d.y, d.inner, d.outer, d.slices, d.loops, d.start, d.sweep, d.additive);
        });
        if (row.quads)
            EXPECT_EQ(2u, c.polygons.size());
        else
            EXPECT_LT(2u, c.polygons.size());
    }
    // Masks off, every disk is its triangles again.
    disk_masks_enable(0);
    Captured c = capture([] { render_draw_disk(100, 100, 4, 12, 24, 1, 0, 270, 0); });
    disk_masks_enable(1);
    EXPECT_LT(2u, c.polygons.size());
}

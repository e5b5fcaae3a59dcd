/*
 * Exercises the fixed-function RenderBasic renderer in a live GL context from
 * render_test::RendererSuite. Shapes are drawn in each pass and then either read back as pixels
 * through gluProject and glReadPixels, or captured as primitives in GL feedback mode. The tests
 * check colour, placement, the GL state left behind and the depth function a shine pass sets.
 * RenderBasicTest turns OPT_SHADERS off before the suite's setup and starts each case from
 * view_from, which resets state, clears to kClear and aims the camera at the origin.
 * RenderBasicWorldTest adds the built-in world, the fight hooks and one blood drop for the
 * scene-level checks.
 */
#include "render/gl.h"
#include "render/render_basic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/fight_hooks_install.h"
#include "base/camera.h"
#include "base/colors.h"
#include "gui/screens.h"
#include "modmaker/modmaker.h"
#include "render/bump_mesh.h"
#include "render/texture.h"
#include "simulation/blood.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/world.h"
#include "tests/render/render_test_env.h"
#include "tests/support/classic_world.h"
#include "tests/support/layer_hooks.h"

namespace {

// A 3x4 rotation stored as three rows of four with a zero last column, the layout every draw_*
// call here takes.
const float kIdentity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
const float kZero[3] = {0, 0, 0};
// The background every pixel test starts from; floor shadows are 0.8 x this.
const float kClear[3] = {0.5f, 0.25f, 0.75f};
// 0.8 x kClear x 255, byte by byte: 0.8 x 0.5 x 255 = 102, 0.8 x 0.25 x 255 = 51, 0.8 x 0.75 x 255
// = 153.
const unsigned char kShadowBytes[3] = {102, 51, 153};

struct Pixel {
    unsigned char rgb[3];
    bool operator==(const Pixel& o) const { return memcmp(rgb, o.rgb, 3) == 0; }
};

std::string describe(const Pixel& p)
{
    return std::to_string(p.rgb[0]) + "," + std::to_string(p.rgb[1]) + "," + std::to_string(p.rgb[2]);
}

enum Shape { BOX, CAPSULE, SPHERE };
const char* shape_name(Shape s) { return s == BOX ? "box" : s == CAPSULE ? "capsule" : "sphere"; }

// The fixed-function renderer, whatever "shaders" said before.
class RenderBasicTest : public render_test::RendererSuite {
protected:
    // The option is cleared before the suite's own setup runs, so that setup sees it off; SetUp
    // then fails the test unless the renderer is a RenderBasic.
    static void SetUpTestSuite()
    {
        option_get(OPT_SHADERS)->value = 0;
        RendererSuite::SetUpTestSuite();
    }

    void SetUp() override
    {
        RendererSuite::SetUp();
        // A fatal failure in the base setup leaves no usable renderer, so the cast and the texture
        // are skipped.
        if (HasFatalFailure())
            return;
        basic = dynamic_cast<RenderBasic*>(renderer);
        ASSERT_NE(nullptr, basic);
        // Both tones are pure red, so a textured surface shows high red and near-zero green, which
        // is how the textured checks tell it apart from lit white.
        red = new Texture();
        const float c[3] = {1.0f, 0.0f, 0.0f};
        red->make_two_tone(c, c);
        red->loaded = true;
        set_screen(SCREEN_PLAY);
        // Each case starts from a fresh frame, and any GL error pending at this point is read and
        // thrown away, so the check in TearDown sees only errors raised by the test body.
        view_from(0.0f, -4.0f, 3.0f);
        (void)gl_error_state();
    }

    void TearDown() override
    {
        EXPECT_EQ(0, gl_error_state());
        if (red) {
            red->release();
            delete red;
        }
        // Several tests change the screen, and the screen decides the world colours, so it is put
        // back for the next case.
        set_screen(SCREEN_PLAY);
    }

    // A fresh frame: the clear colour, white, the camera at `eye` looking at the origin.
    void view_from(float x, float y, float z)
    {
        // The GL state is reset first, so state left by an earlier draw cannot carry into this
        // frame; begin_frame then reads the camera position and target set just before it.
        renderer->init_gl_state();
        renderer->set_clear_color(kClear[0], kClear[1], kClear[2]);
        camera_pos[0] = x;
        camera_pos[1] = y;
        camera_pos[2] = z;
        camera_target[0] = camera_target[1] = camera_target[2] = 0.0f;
        renderer->begin_frame();
        renderer->set_color(1.0f, 1.0f, 1.0f, 1.0f);
    }

    // The back-buffer pixel the world point projects to.
    static Pixel pixel_at(float x, float y, float z)
    {
        // Projects through whichever matrices are current, so it must be called while the frame's
        // modelview is still loaded; window coordinates are truncated to a whole pixel.
        GLdouble mv[16], pr[16], wx, wy, wz;
        GLint vp[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, mv);
        glGetDoublev(GL_PROJECTION_MATRIX, pr);
        glGetIntegerv(GL_VIEWPORT, vp);
        gluProject(x, y, z, mv, pr, vp, &wx, &wy, &wz);
        Pixel p;
        glReadPixels((GLint)wx, (GLint)wy, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, p.rgb);
        return p;
    }

    static Pixel background()
    {
        Pixel p;
        for (int i = 0; i < 3; i++)
            p.rgb[i] = (unsigned char)std::lround(kClear[i] * 255.0f);
        return p;
    }

    // Each shape sits at the origin with the identity rotation and is large enough to cover the
    // pixel that pixel_at(0, 0, 0) reads.
    void draw(Shape s, int pass, Texture* tex, int shine)
    {
        const float size[3] = {1.0f, 1.0f, 1.0f};
        if (s == BOX)
            basic->draw_box(kZero, kZero, kZero, kIdentity, size, pass, tex, nullptr, shine);
        else if (s == CAPSULE)
            basic->draw_capsule(kZero, kZero, kZero, kIdentity, 1.0f, 0.4f, pass, tex, nullptr, shine);
        else
            basic->draw_sphere(kZero, kZero, kZero, kIdentity, 0.5f, pass, tex, nullptr, shine);
    }

    // Counts the polygons and lines `draw` sends down the pipeline.
    template <typename F>
    static void feedback(F draw, int* polygons, int* lines, std::vector<float>* line_coords = nullptr)
    {
        // 1 << 18 floats is 262144. glRenderMode returns a negative count when the buffer
        // overflows, and the assertion below catches that case.
        std::vector<GLfloat> buf(1 << 18);
        glFeedbackBuffer((GLsizei)buf.size(), GL_3D, buf.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        GLint n = glRenderMode(GL_RENDER);
        ASSERT_GE(n, 0) << "feedback buffer overflowed";
        *polygons = *lines = 0;
        // Walks the GL_3D feedback tokens. A polygon token is followed by its vertex count and
        // three floats per vertex, so a triangle skips 1 + 9 = 10 values. A line holds two
        // vertices, which is 6 floats. A point holds 3 floats, and a pass-through token carries 1
        // value.
        for (GLint i = 0; i < n;) {
            GLint token = (GLint)buf[i++];
            if (token == GL_POLYGON_TOKEN) {
                (*polygons)++;
                i += 3 * (GLint)buf[i] + 1;
            } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
                (*lines)++;
                if (line_coords)
                    line_coords->insert(line_coords->end(), &buf[i], &buf[i] + 6);
                i += 6;
            } else if (token == GL_POINT_TOKEN || token == GL_PASS_THROUGH_TOKEN) {
                i += token == GL_POINT_TOKEN ? 3 : 1;
            } else {
                // Any other token, such as a bitmap or pixel token, has a length this walk does
                // not know, so the walk stops here instead of misreading the rest.
                ADD_FAILURE() << "unexpected feedback token " << token;
                return;
            }
        }
    }

    // basic aliases the suite's renderer and is not owned here; red is created in SetUp and freed
    // in TearDown.
    RenderBasic* basic = nullptr;
    Texture* red = nullptr;
};

// Pass 1 is the flat shadow in 0.8 x the clear colour, pass 2 the textured one, any other
// value the lit solid pass, which ignores the texture.
TEST_F(RenderBasicTest, PassTypeChoosesShadowTexturedOrSolid)
{
    enum Look { SHADOW, TEXTURED, SOLID };
    struct Row {
        int pass;
        Look look;
    } rows[] = {{1, SHADOW}, {2, TEXTURED}, {0, SOLID}, {3, SOLID}, {-1, SOLID}};
    for (Shape s : {BOX, CAPSULE, SPHERE}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(shape_name(s)) + " pass " + std::to_string(row.pass));
            view_from(0.0f, -4.0f, 3.0f);
            draw(s, row.pass, red, 0);
            // Every pass must leave lighting enabled for whatever is drawn next.
            EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
            Pixel p = pixel_at(0.0f, 0.0f, 0.0f);
            EXPECT_FALSE(p == background()) << describe(p);
            if (row.look == SHADOW) {
                // The shadow must match kShadowBytes exactly, byte for byte, with no lighting or
                // texture mixed in.
                EXPECT_EQ(0, memcmp(p.rgb, kShadowBytes, 3)) << describe(p);
            } else if (row.look == TEXTURED) {
                EXPECT_GT(p.rgb[0], 60) << describe(p);
                EXPECT_LT(p.rgb[1], 20) << describe(p);
            } else {
                // Lit white keeps a strong green channel, which neither the red texture nor the
                // shadow colour has.
                EXPECT_GT(p.rgb[1], 100) << describe(p);
                EXPECT_FALSE(0 == memcmp(p.rgb, kShadowBytes, 3)) << describe(p);
            }
        }
    }
}

// The shadow lies on the floor where the light (1, 0.4, 1) throws it: a sphere at height 1
// shades the floor around (-1, -0.4), not under itself.
TEST_F(RenderBasicTest, ShadowFallsAlongTheLight)
{
    // Pushing the raised point (0, 0, 1) back along (1, 0.4, 1) by one unit reaches the floor at
    // (-1, -0.4, 0), which is the pixel checked below.
    const float raised[3] = {0.0f, 0.0f, 1.0f};
    for (Shape s : {BOX, CAPSULE, SPHERE}) {
        SCOPED_TRACE(shape_name(s));
        view_from(0.0f, -0.01f, 6.0f);
        const float size[3] = {0.6f, 0.6f, 0.6f};
        if (s == BOX)
            basic->draw_box(raised, kZero, kZero, kIdentity, size, 1, nullptr, nullptr, 1);
        else if (s == CAPSULE)
            basic->draw_capsule(raised, kZero, kZero, kIdentity, 0.4f, 0.3f, 1, nullptr, nullptr, 1);
        else
            basic->draw_sphere(raised, kZero, kZero, kIdentity, 0.3f, 1, nullptr, nullptr, 1);
        Pixel under = pixel_at(-1.0f, -0.4f, 0.0f);
        EXPECT_EQ(0, memcmp(under.rgb, kShadowBytes, 3)) << describe(under);
        // (0.8, 0.8) is on the side away from the shadow's offset, so the floor there must stay
        // unshaded.
        EXPECT_TRUE(pixel_at(0.8f, 0.8f, 0.0f) == background());
    }
    gl_test_save_artefact("render_basic_floor_shadows");
}

// A run of floor shadows draws the picture the shadows drawn one by one draw, colour and depth,
// sphere shadows cut by the window's edges and more of them than one batch holds included, and
// leaves the state and the current colour and texture coordinate as they do.
TEST_F(RenderBasicTest, ShadowRunDrawsWhatSingleShadowsDraw)
{
    // Everything the two drawing methods must agree on: every pixel's colour and depth, the
    // current colour, the texture coordinate and the modelview stack depth.
    struct Frame {
        std::vector<unsigned char> rgb;
        std::vector<float> depth;
        float color[4];
        float tex[4];
        GLint modelview_depth;
    };
    const int w = render_test::kWidth, h = render_test::kHeight;
    // Draws the same 150 shapes either one by one or inside begin_shadow_run and end_shadow_run,
    // then reads the frame back.
    auto draw_all = [&](bool run, bool colour_after) {
        view_from(0.0f, -4.0f, 3.0f);
        if (run)
            basic->begin_shadow_run();
        for (int i = 0; i < 150; i++) {
            const float a = 0.37f * (float)i, c = std::cos(a), s = std::sin(a);
            // This is a turn by a about z followed by a tilt whose cosine and sine are 0.8 and
            // 0.6, so the rows stay orthonormal because 0.6^2 + 0.8^2 = 1.
            const float rot[12] = {c, -s, 0, 0, s * 0.8f, c * 0.8f, -0.6f, 0, s * 0.6f, c * 0.6f, 0.8f, 0};
            // Spread wider than the view, so some shadows are cut by the window's edges.
            const float pos[3] = {(float)(i % 13) * 0.7f - 4.2f, (float)(i % 7) * 0.5f - 1.5f,
                                  0.2f + (float)(i % 5) * 0.3f};
            const float size[3] = {0.3f, 0.2f, 0.5f};
            // The colour changes from shape to shape, so the current colour left at the end is a
            // real point of comparison between the two methods.
            renderer->set_color((float)(i % 3) * 0.4f, 0.5f, 1.0f, 1.0f);
            // Indices with i % 9 == 4 (4, 13, 22, ...) become boxes, then i % 11 == 7 becomes
            // capsules, and every remaining index is a sphere with a radius between 0.1 and 0.25.
            if (i % 9 == 4)
                basic->draw_box(pos, kZero, kZero, rot, size, PASS_SHADOW, nullptr, nullptr, 0);
            else if (i % 11 == 7)
                basic->draw_capsule(pos, kZero, kZero, rot, 0.4f, 0.15f, PASS_SHADOW, nullptr, nullptr, 0);
            else
                basic->draw_sphere(pos, kZero, kZero, rot, 0.1f + (float)(i % 4) * 0.05f, PASS_SHADOW, nullptr, nullptr,
                                   0);
        }
        // When set, the colour is changed while the run is still open, to check that closing the
        // run keeps it.
        if (colour_after)
            renderer->set_color(0.25f, 0.75f, 0.5f, 1.0f);
        if (run)
            basic->end_shadow_run();
        Frame f;
        f.rgb.resize(3 * w * h);
        f.depth.resize(w * h);
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, f.rgb.data());
        glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, f.depth.data());
        glGetFloatv(GL_CURRENT_COLOR, f.color);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, f.tex);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &f.modelview_depth);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        return f;
    };
    for (bool colour_after : {false, true}) {
        SCOPED_TRACE(colour_after ? "a colour set after the last shadow" : "the last shadow last");
        const Frame single = draw_all(false, colour_after);
        const Frame run = draw_all(true, colour_after);
        gl_test_save_artefact("render_basic_shadow_run");
        int shadowed = 0, differ = 0, depth_differ = 0;
        for (int i = 0; i < w * h; i++) {
            shadowed += memcmp(&single.rgb[3 * i], kShadowBytes, 3) == 0;
            differ += memcmp(&single.rgb[3 * i], &run.rgb[3 * i], 3) != 0;
            depth_differ += single.depth[i] != run.depth[i];
        }
        // More than a tenth of the window must be shadow, so the equality checks cannot pass on a
        // nearly empty frame.
        EXPECT_GT(shadowed, w * h / 10);
        EXPECT_EQ(0, differ);
        EXPECT_EQ(0, depth_differ);
        EXPECT_EQ(0, memcmp(single.color, run.color, sizeof single.color));
        EXPECT_EQ(0, memcmp(single.tex, run.tex, sizeof single.tex));
        EXPECT_EQ(single.modelview_depth, run.modelview_depth);
    }
    // Closing a run that is not open changes nothing.
    basic->end_shadow_run();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

// The shine pass leaves the depth function at GL_LESS behind it; nothing else here touches it.
TEST_F(RenderBasicTest, ShineOnlyAtFullAlphaAndNeverInTheShadowPass)
{
    struct Row {
        int pass;
        int shine;
        float alpha;
        bool shines;
    } rows[] = {
        {0, 1, 1.0f, true},   {2, 1, 1.0f, true},   {3, 1, 1.0f, true},  {1, 1, 1.0f, false},
        {0, 1, 0.99f, false}, {2, 1, 0.99f, false}, {0, 0, 1.0f, false}, {2, 0, 1.0f, false},
    };
    for (Shape s : {BOX, CAPSULE, SPHERE}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(shape_name(s)) + " pass " + std::to_string(row.pass) + " shine " +
                         std::to_string(row.shine) + " alpha " + std::to_string(row.alpha));
            view_from(0.0f, -4.0f, 3.0f);
            renderer->set_color(1.0f, 1.0f, 1.0f, row.alpha);
            // LEQUAL is set beforehand, so a draw that leaves GL_LESS must have run the shine
            // pass, and one that leaves LEQUAL must not have.
            glDepthFunc(GL_LEQUAL);
            GLint depth_before = 0, depth_after = 0, func = 0;
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_before);
            draw(s, row.pass, red, row.shine);
            glGetIntegerv(GL_DEPTH_FUNC, &func);
            glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth_after);
            // Only a non-shadow pass with shine set and alpha exactly 1.0 shines; alpha 0.99 and
            // shine 0 do not.
            EXPECT_EQ(row.shines ? GL_LESS : GL_LEQUAL, func);
            // Each draw must pop every matrix it pushes.
            EXPECT_EQ(depth_before, depth_after);
            EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
        }
    }
}

// The object variants take their shine flag from the last argument.
TEST_F(RenderBasicTest, ObjectVariantsShineByTheirLastArgument)
{
    const float size[3] = {1.0f, 1.0f, 1.0f};
    struct Row {
        bool dynamic;
        int flag;
        bool shines;
    } rows[] = {{true, 0, false}, {false, 1, true}, {true, 1, true}, {false, 0, false}};
    for (Shape s : {BOX, CAPSULE, SPHERE}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(shape_name(s)) + " flag " + std::to_string(row.flag));
            view_from(0.0f, -4.0f, 3.0f);
            glDepthFunc(GL_LEQUAL);
            // The dynamic flag is varied to show it has no say; only the last argument decides the
            // shine.
            if (s == BOX)
                basic->draw_object_box(kZero, kZero, kZero, kIdentity, size, 0, nullptr, nullptr, row.dynamic,
                                       row.flag);
            else if (s == CAPSULE)
                basic->draw_object_capsule(kZero, kZero, kZero, kIdentity, 1.0f, 0.4f, 0, nullptr, nullptr, row.dynamic,
                                           row.flag);
            else
                basic->draw_object_sphere(kZero, kZero, kZero, kIdentity, 0.5f, 0, nullptr, nullptr, row.dynamic,
                                          row.flag);
            GLint func = 0;
            glGetIntegerv(GL_DEPTH_FUNC, &func);
            EXPECT_EQ(row.shines ? GL_LESS : GL_LEQUAL, func);
        }
    }
}

// Seen from the side, a joint keeps the half its clip row names; a textured pass-2 joint shows
// the texture, a pass-0 joint stays untextured; unknown rows draw nothing.
TEST_F(RenderBasicTest, JointsAreClippedHalfSpheres)
{
    struct Row {
        int row;
        int pass;
        bool top;
        bool bottom;
        bool textured;
    } rows[] = {
        {0, 0, true, false, false}, {1, 0, false, true, false},  {0, 2, true, false, true},
        {1, 2, false, true, true},  {4, 0, false, false, false}, {-1, 2, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("row " + std::to_string(row.row) + " pass " + std::to_string(row.pass));
        // The eye is level with the joint, so its top and bottom halves project to separate
        // pixels.
        view_from(0.0f, -5.0f, 0.0f);
        basic->draw_object_joint(kZero, kIdentity, 0.6f, row.pass, row.row, red, nullptr, false);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
        // The sample points lie 0.35 above and below the centre, inside the 0.6 radius, so each
        // one falls in only one half.
        Pixel top = pixel_at(0.0f, 0.0f, 0.35f);
        Pixel bottom = pixel_at(0.0f, 0.0f, -0.35f);
        EXPECT_EQ(row.top, !(top == background())) << describe(top);
        EXPECT_EQ(row.bottom, !(bottom == background())) << describe(bottom);
        const Pixel& drawn = row.top ? top : bottom;
        if (row.top || row.bottom) {
            // The red texture drives green below 20, while an untextured lit joint stays above it.
            EXPECT_EQ(row.textured, drawn.rgb[1] < 20) << describe(drawn);
        }
    }
}

TEST_F(RenderBasicTest, Disk3dPairCounts)
{
    struct Row {
        int segments;
        int pairs;
    } rows[] = {{32, 33}, {0, 1}, {-1, 0}, {1, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE("segments " + std::to_string(row.segments));
        DiskStrip strip = disk_3d_strip(row.segments);
        std::vector<DiskPair> pairs;
        DiskPair p;
        while (disk_3d_next(&strip, 2.0f, 1.0f, &p))
            pairs.push_back(p);
        ASSERT_EQ((size_t)row.pairs, pairs.size());
        if (pairs.empty())
            continue;
        EXPECT_EQ(0.0f, pairs[0].angle);
        // At angle 0 the pair sits on the y axis, at the outer and inner radii 2 and 1 passed to
        // disk_3d_next.
        EXPECT_FLOAT_EQ(2.0f, pairs[0].outer[1]);
        EXPECT_FLOAT_EQ(1.0f, pairs[0].inner[1]);
        if (row.segments > 0) {
            const DiskPair& last = pairs.back();
            // The last pair reaches a full turn of 2π.
            EXPECT_NEAR(6.2831853, last.angle, 1e-5);
            // 16 texture repeats around the ring.
            EXPECT_NEAR(16.0, last.u, 1e-4);
        }
    }
}

// The ring lies flat round its centre in the current colour; the centre stays clear.
TEST_F(RenderBasicTest, Disk3dDrawsARingOnTheFloor)
{
    struct Row {
        int segments;
        bool drawn;
    } rows[] = {{32, true}, {0, false}, {-1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE("segments " + std::to_string(row.segments));
        view_from(0.0f, -0.01f, 6.0f);
        renderer->set_color(0.0f, 1.0f, 0.0f, 1.0f);
        int polygons = 0, lines = 0;
        // Radii of 1 and 0.5 put (0.75, 0, 0) on the ring and leave the centre clear.
        auto ring = [&] { basic->draw_disk_3d(kZero, 1.0f, 0.5f, row.segments, 1, 0.0f, 360.0f, 0, nullptr); };
        feedback(ring, &polygons, &lines);
        // Feedback mode writes no pixels, so the ring is drawn a second time for the pixel checks.
        EXPECT_EQ(row.drawn, polygons > 0);
        ring();
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        Pixel on_ring = pixel_at(0.75f, 0.0f, 0.0f);
        Pixel centre = pixel_at(0.0f, 0.0f, 0.0f);
        EXPECT_TRUE(centre == background()) << describe(centre);
        if (row.drawn) {
            // The red and green bytes must be exactly those of the colour set above.
            EXPECT_EQ(0, on_ring.rgb[0]);
            EXPECT_EQ(255, on_ring.rgb[1]);
        } else {
            EXPECT_TRUE(on_ring == background()) << describe(on_ring);
        }
    }
}

// Ortho page where window = 100 x world in x and y, depth (1 - z) / 2.
TEST_F(RenderBasicTest, DrawSquareOutlinesTheSquareAroundThePoint)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With near -1 and far 1, eye depth z is stored as (1 - z) / 2, so z = 0.01 becomes 0.495,
    // which the check below turns back into 0.01.
    glOrtho(0, render_test::kWidth, 0, render_test::kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(100.0f, 130.0f, 0.0f);
    glScalef(100.0f, 100.0f, 1.0f);
    int polygons = 0, lines = 0;
    std::vector<float> coords;
    // The expected corners describe a square of side 2 centred on (1, -0.1) at height 0.01, traced
    // as four separate lines. The corner (2, 0.9), for example, lands at window position (300,
    // 220).
    feedback([&] { basic->draw_square(1.0f, -0.1f, 0.01f, 45.0f, 1.0f, 2.0f); }, &polygons, &lines, &coords);
    EXPECT_EQ(0, polygons);
    ASSERT_EQ(4, lines);
    const float corners[5][2] = {{0.0f, -1.1f}, {2.0f, -1.1f}, {2.0f, 0.9f}, {0.0f, 0.9f}, {0.0f, -1.1f}};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE("edge " + std::to_string(i));
        for (int end = 0; end < 2; end++) {
            // Each recorded line takes six floats, x, y and z for each of its two ends.
            const float* v = &coords[6 * i + 3 * end];
            EXPECT_NEAR(corners[i + end][0], (v[0] - 100.0f) / 100.0f, 1e-4);
            EXPECT_NEAR(corners[i + end][1], (v[1] - 130.0f) / 100.0f, 1e-4);
            EXPECT_NEAR(0.01f, 1.0f - 2.0f * v[2], 1e-4);
        }
    }
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(RenderBasicTest, DrawLine3dIsOneLineOfTheGivenWidth)
{
    view_from(0.0f, -4.0f, 3.0f);
    const float a[3] = {-1.0f, 0.0f, 0.0f}, b[3] = {1.0f, 0.0f, 0.0f};
    int polygons = 0, lines = 0;
    feedback([&] { basic->draw_line_3d(a, b, 3.0f); }, &polygons, &lines);
    EXPECT_EQ(1, lines);
    GLfloat width = 0.0f;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(3.0f, width);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    // The test leaves the width at 3, so it is set back to 1 for the cases that follow.
    glLineWidth(1.0f);
}

TEST_F(RenderBasicTest, WorldShaderPicksColoursByScreen)
{
    struct Row {
        int screen;
        int background_id;
    } rows[] = {{17, 82}, {0, 78}, {16, 78}, {18, 78}, {29, 82}, {1, 82}};
    for (const Row& row : rows) {
        SCOPED_TRACE("screen " + std::to_string(row.screen));
        set_screen(row.screen);
        // The world shader must take the UI background colour id and the clear colour from the
        // same named colour, and which id it uses depends on the screen.
        renderer->apply_world_shader();
        EXPECT_EQ(row.background_id, ui_text_colors[UI_TEXT_BACKGROUND]);
        const float* want = get_named_color(row.background_id);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(want[i], clear_color[i]);
    }
}

// Bump mapping turned off by the option is not the driver's fault: no message. Without
// body textures the meshes are built all the same (and left unused).
TEST_F(RenderBasicTest, InitWithBumpMappingOffSaysNothing)
{
    struct Row {
        int bumpmapping;
        int bodytextures;
        bool meshes;
    } rows[] = {{0, 1, false}, {0, 0, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE("bumpmapping " + std::to_string(row.bumpmapping) + " bodytextures " +
                     std::to_string(row.bodytextures));
        option_get(OPT_BUMPMAPPING)->value = row.bumpmapping;
        option_get(OPT_BODYTEXTURES)->value = row.bodytextures;
        // Stderr is captured so that any message init prints shows up as a failure.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(basic->init());
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ("", err);
        EXPECT_FALSE(basic->bump_mapping);
        EXPECT_EQ(row.meshes, basic->bump_sphere != nullptr);
        EXPECT_EQ(row.meshes, basic->bump_box != nullptr);
        EXPECT_EQ(row.meshes, basic->bump_capsule != nullptr);
        basic->release();
        // After release, no normalisation cube map is left behind.
        EXPECT_EQ(0u, normalisation_cube_map);
    }
    // Both options are set back to 1 for the later cases.
    option_get(OPT_BUMPMAPPING)->value = 1;
    option_get(OPT_BODYTEXTURES)->value = 1;
}

// release frees the meshes and nulls them; a second release finds nothing to free.
TEST_F(RenderBasicTest, ReleaseFreesTheBumpMeshes)
{
    // Whatever SetUp's renderer already holds is freed first, so replacing the pointers below
    // leaks nothing.
    basic->release();
    basic->bump_box = new BumpMesh();
    basic->bump_box->vertex_count = 24;
    basic->bump_box->vertices = new BumpVertex[24];
    basic->bump_sphere = new BumpMesh();
    basic->release();
    EXPECT_EQ(nullptr, basic->bump_box);
    EXPECT_EQ(nullptr, basic->bump_sphere);
    // The second release has nothing left to free.
    basic->release();
}

// A renderer deleted without release still frees its meshes (the leak checker watches).
TEST_F(RenderBasicTest, DestructorFreesTheBumpMeshes)
{
    // The suite's renderer is destroyed so the test owns a standalone one; create_renderer
    // afterwards gives TearDown a RenderBasic again.
    destroy_renderer();
    RenderBasic* r = new RenderBasic();
    r->bump_capsule = new BumpMesh();
    r->bump_capsule->vertices = new BumpVertex[182];
    delete r;
    create_renderer();
    ASSERT_NE(nullptr, dynamic_cast<RenderBasic*>(renderer));
}

// The built-in world with both fighters, the hooks installed and one blood drop spilled.
class RenderBasicWorldTest : public RenderBasicTest {
protected:
    void SetUp() override
    {
        RenderBasicTest::SetUp();
        if (HasFatalFailure())
            return;
        vk_test_support::reset_world_globals();
        WorldDef def;
        vk_test_support::classic_world_def(&def);
        ASSERT_EQ(0, build_world(&def));
        install_fight_hooks();
        // The index is read before the spill, so it names the drop that spill creates.
        drop = blood_next_index();
        // Drawn 0.1 - radius below its body: just above the floor at the origin.
        spill_blood_at_contact(0, 0, 0.0, 0.0, 0.1);
    }

    void TearDown() override
    {
        destroy_world();
        vk_test_support::reset_world_globals();
        set_fight_hooks(nullptr);
        // The blood option is restored, because the blood test switches it off.
        option_get(OPT_BLOOD)->value = 1;
        RenderBasicTest::TearDown();
    }

    int drop = 0;
};

// The blood hooks draw each live drop as a camera-facing square through the active renderer,
// in finish_scene, and only while "blood" is on.
TEST_F(RenderBasicWorldTest, DropFromTheHookDrawnOnlyWithBlood)
{
    for (int on : {1, 0}) {
        SCOPED_TRACE("blood " + std::to_string(on));
        option_get(OPT_BLOOD)->value = on;
        view_from(0.0f, -0.3f, 0.5f);
        int polygons = 0, lines = 0;
        feedback([&] { renderer->finish_scene(); }, &polygons, &lines);
        // The single live drop's square arrives as two polygons; with blood off nothing is sent at
        // all.
        EXPECT_EQ(on ? 2 : 0, polygons);
        view_from(0.0f, -0.3f, 0.5f);
        renderer->finish_scene();
        const BloodDrop* d = blood_drop_get(drop);
        ASSERT_NE(nullptr, d);
        // The drop's centre is read at a height of one radius above the floor.
        Pixel p = pixel_at(0.0f, 0.0f, d->radius);
        if (on) {
            gl_test_save_artefact("render_basic_blood_drop");
            EXPECT_GT(p.rgb[0], 100) << describe(p);
            EXPECT_LT(p.rgb[1], 60) << describe(p);
        } else {
            EXPECT_TRUE(p == background()) << describe(p);
        }
    }
}

// A dojo of the rules is outlined on the white floor in the HUD text colour (near black), drawn
// after the fighters, so a player sees where it ends.
TEST_F(RenderBasicWorldTest, DojoOutlineShowsOnTheWhiteFloor)
{
    MatchRules* rules = get_match_rules();
    // The rules are global, so a copy is taken and written back at the end.
    const MatchRules saved = *rules;
    rules->dojotype = 0;
    rules->dojosize = 400;
    view_from(1.0f, -7.0f, 5.0f);
    renderer->draw_scene();
    gl_test_save_artefact("render_basic_dojo_outline");
    // The middle of the near edge (y = -0.1 - 2), a few pixels around where it projects.
    GLdouble mv[16], pr[16], wx, wy, wz;
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    // Projects a point 0.01 above the floor, and the 5 x 5 block read around it allows for a pixel
    // or two of rounding.
    gluProject(1.0, -2.1, 0.01, mv, pr, vp, &wx, &wy, &wz);
    unsigned char block[5 * 5 * 3];
    glReadPixels((GLint)wx - 2, (GLint)wy - 2, 5, 5, GL_RGB, GL_UNSIGNED_BYTE, block);
    int darkest = 255;
    for (unsigned char c : block)
        darkest = std::min(darkest, (int)c);
    EXPECT_LT(darkest, 80) << "no outline near (" << wx << ", " << wy << ")";
    *rules = saved;
}

// In wireframe mode the fight scene's polygons come out as their outlines; the floor marks
// after it are drawn filled again.
TEST_F(RenderBasicWorldTest, WireframeModeDrawsTheSceneAsLines)
{
    int polygons[2] = {0, 0}, lines[2] = {0, 0};
    for (int wire : {0, 1}) {
        SCOPED_TRACE("wireframe " + std::to_string(wire));
        wireframe_mode = (unsigned char)wire;
        view_from(4.0f, -4.0f, 3.0f);
        feedback([&] { renderer->draw_scene(); }, &polygons[wire], &lines[wire]);
        GLint mode[2] = {0, 0};
        // Whatever the wireframe setting, draw_scene must leave both faces in GL_FILL.
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(GL_FILL, mode[0]);
        EXPECT_EQ(GL_FILL, mode[1]);
        renderer->draw_scene();
        gl_test_save_artefact(wire ? "render_basic_wireframe" : "render_basic_filled");
    }
    wireframe_mode = 0;
    EXPECT_GT(polygons[0], 100);
    // In wireframe the scene's filled polygons drop below a tenth of the filled count, leaving
    // only the floor marks filled.
    EXPECT_LT(polygons[1], polygons[0] / 10);
    // Each polygon the filled scene draws turns into at least one line in wireframe, so the line
    // count must grow by more than the filled polygon count.
    EXPECT_GT(lines[1], lines[0] + polygons[0]);
}

}  // namespace

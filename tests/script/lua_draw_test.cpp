// Scripts drawing on the fixed-function renderer: the drawing family's
// messages, every shape and text function from the draw hooks over a fight
// (kept as a screenshot), the rotations handed to the renderer, textured
// quads, screen positions, and the fighter textures of the shop's folders.

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "app/game_flow.h"
#include "base/chatlog.h"
#include "base/scroll_list.h"
#include "net/flow.h"
#include "render/texture.h"
#include "scene/draw_2d.h"
#include "scene/project_body.h"
#include "scene/text.h"
#include "script/lua_local.h"
#include "simulation/physics.h"
#include "tests/script/script_gl_fixture.h"
#include "tests/support/tga_file.h"

namespace {

// The back buffer's pixel (x, y), y from the top, is exactly this colour.
void expect_pixel(int x, int y, int r, int g, int b)
{
    unsigned char rgb[3];
    gl_test_read_pixel(x, y, rgb);
    EXPECT_EQ(r, rgb[0]) << "red at " << x << ", " << y;
    EXPECT_EQ(g, rgb[1]) << "green at " << x << ", " << y;
    EXPECT_EQ(b, rgb[2]) << "blue at " << x << ", " << y;
}

const unsigned char kWhite[4] = {255, 255, 255, 255};

class LuaDraw : public ScriptGlTest {
protected:
    // One pass of the game's frame, as the main loop runs it.
    static void frame()
    {
        renderer->begin_frame();
        app_frame_callback(0);
        renderer->end_frame();
    }

    // Runs `call` from the 2-D page twice, inside a quad run (first) and with every drawing alone,
    // the texture environment and blend function set before; expects the same pixels and end state.
    // Returns the pixels drawn alone.
    std::vector<unsigned char> expect_run_draws_as_single(const char* call, GLenum env, GLenum src, GLenum dst,
                                                          const char* artefact);
};

TEST_F(LuaDraw, UsageTextsAndIndexMessages)
{
    new_local_game();
    chatlog_print("one line", MSG_INGAME);
    struct Row {
        const char* call;
        const char* message;
    } rows[] = {
        {"set_color(1, 1, 1)", "Usage: set_color(number red, number green, number blue, number alpha)"},
        {"draw_text('a', 1)", "Usage: draw_text(string text, number pos_x, number pos_y [, integer font_type])"},
        {"draw_right_text('a', 1)",
         "Usage: draw_right_text(string text, number pos_x, number pos_y [, integer font_type])"},
        {"draw_centered_text('a')", "Usage: draw_centered_text(string text, number pos_y [, integer font_type])"},
        {"draw_boxed_text('a', 1, 2, 3, 4)",
         "Usage: draw_boxed_text(string text, number pos_x, number pos_y, number box_width, number box_height, "
         "number line_height, [, integer font_type])"},
        {"draw_text_3d('a', 1, 2, 3, 4, 5, 6, 7)",
         "Usage: draw_text_3d(string text, number x, number y, number z, number ax, number ay, number az, integer "
         "size, integer font_type)"},
        {"draw_text_3d('a', 1, 2, 3, 4, 5, 6, 7, 8, 9)",
         "Usage: draw_text_3d(string text, number x, number y, number z, number ax, number ay, number az, integer "
         "size, integer font_type)"},
        {"get_string_length('a')", "Usage: get_string_length(string message, number font)"},
        {"draw_quad(1, 2, 3)",
         "Usage: draw_quad(number pos_x, number pos_y, number width, number height [, integer texture_id])"},
        {"draw_line(1, 2, 3, 4)",
         "Usage: draw_line(number pos1_x, number pos1_y,number pos2_x, number pos2_y, number width)"},
        {"draw_disk(1, 2, 3, 4, 5, 6, 7, 8)",
         "Usage: draw_disk(number pos_x, number pos_y, number inner, number outer, integer slices, integer loops, "
         "number start, number sweep, integer blend)"},
        {"draw_line_3d(1, 2, 3, 4, 5, 6)",
         "Usage: draw_line(number pos1_x, number pos1_y,number pos1_z, number pos2_x, number pos2_y,number pos2_z, "
         "number width)"},
        {"draw_triangle(1, 2, 3, 4, 5, 6, 7, 8)",
         "Usage: draw_triangle(number pos_x1, number pos_y1, number pos_z1,number pos_x2, number pos_y2, number "
         "pos_z2, number pos_x3, number pos_y3, number pos_z3)"},
        {"draw_disk_3d(1, 2, 3, 4, 5, 6, 7, 8, 9)",
         "Usage: draw_disk_3d(number pos_x, number pos_y, number pos_z, number inner, number outer, integer slices, "
         "integer loops, number start, number sweep, integer blend)"},
        {"draw_sphere(1, 2, 3)", "Usage: draw_sphere( number pos_x, number pos_y, number pos_z, number radius)"},
        {"draw_box(1, 2, 3, 4, 5)",
         "Usage: draw_box( number pos_x, number pos_y, number pos_z, number size_x, number size_y, number size_z, "
         "number rotation_x, rotation_y, rotation_z)"},
        {"draw_box(1, 2, 3, 4, 5, 6, 7)",
         "Usage: draw_box( number pos_x, number pos_y, number pos_z, number size_x, number size_y, number size_z, "
         "number rotation_x, rotation_y, rotation_z)"},
        {"draw_box(1, 2, 3, 4, 5, 6, 7, 8)",
         "Usage: draw_box( number pos_x, number pos_y, number pos_z, number size_x, number size_y, number size_z, "
         "number rotation_x, rotation_y, rotation_z)"},
        {"draw_capsule(1, 2, 3, 4, 5, 6)",
         "Usage: draw_capsule( number pos_x, number pos_y, number pos_z, number height, number radius, number "
         "rotation_x, rotation_y, rotation_z)"},
        {"draw_capsule(1, 2, 3, 4)",
         "Usage: draw_capsule( number pos_x, number pos_y, number pos_z, number height, number radius, number "
         "rotation_x, rotation_y, rotation_z)"},
        {"draw_sphere_m(1, 2, 3, 4, 5, 6)",
         "Usage: draw_sphere_m( number pos_x, number pos_y, number pos_z, number radius, table matrix_rot)"},
        {"draw_box_m(1, 2, 3, 4, 5)",
         "Usage: draw_box_m( number pos_x, number pos_y, number pos_z, number size_x, number size_y, number size_z, "
         "table matrix_rot)"},
        {"draw_capsule_m(1, 2, 3, 4, 5, 6, 7)",
         "Usage: draw_capsule_m( number pos_x, number pos_y, number pos_z, number height, number radius, table "
         "matrix_rot)"},
        {"draw_zuli(1, 2)", "Usage: draw_zuli(number pos_x, number pos_y, number pos_z)"},
        {"draw_chat_messages(1)", "Usage: draw_chat_messages(number pos_x, number pos_y)"},
        {"draw_chat_message(0, 1)", "Usage: draw_chat_message(integer index, number pos_x, number pos_y)"},
        {"draw_chat_message(128, 1, 2)", "message index out of range"},
        {"draw_chat_message(-1, 1, 2)", "message index out of range"},
        {"get_window_size(0)", "Usage: x, y = get_window_size()"},
        {"get_screen_pos(1)", "Usage: x,y,z = get_screen_pos(number x, number y, number z)"},
        {"get_body_screen_pos(0)", "Usage: x, y, z = get_body_screen_pos(integer player_index, integer body_index)"},
        {"get_body_screen_pos(2, 0)", "player index out of range"},
        {"get_body_screen_pos(0, 21)", "body index out of range"},
        {"get_joint_screen_pos(1)", "Usage: x, y, z = get_joint_screen_pos(integer player_index, integer joint_index)"},
        {"get_joint_screen_pos(-1, 0)", "player index out of range"},
        {"get_joint_screen_pos(0, 20)", "joint index out of range"},
        {"load_texture()", "Usage: texid = load_texture(string texture_name)"},
        {"load_texture('../x.tga')", "invalid texture name"},
        {"load_texture('sub/../../x.tga')", "invalid texture name"},
        // The loader takes one "[tag]" out of a name: what is left must stay inside as well.
        {"load_texture('sub/.[t]./x.tga')", "invalid texture name"},
        {"unload_texture()", "Usage: unload_texture(texture id)"},
        // A missing third coordinate is the Lua library's own argument error.
        {"get_screen_pos(1, 2)", "bad argument #3 to 'get_screen_pos' (number expected, got no value)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        EXPECT_EQ(row.message, err_of(row.call));
    }
    // The last line the chat holds is drawn; an index equal to the line count is refused.
    const int count = chatlog_get_widget()->count;
    ASSERT_GT(count, 0);
    EXPECT_EQ("no position: nil", err_of("draw_chat_message(" + std::to_string(count - 1) + ", 1, 2)"));
    EXPECT_EQ("message index out of range", err_of("draw_chat_message(" + std::to_string(count) + ", 1, 2)"));
    // Nothing was loaded for a refused name.
    for (int i = 0; i < SCRIPT_TEXTURE_SLOTS; i++)
        EXPECT_EQ(0, textures.names[i][0]) << i;
}

TEST_F(LuaDraw, EveryShapeAndTextFromTheDrawHooksForAHundredFrames)
{
    ASSERT_EQ(0, write_test_tga("data/script/lua_draw.tga", 16, 16, kWhite));
    write_script("drawall.lua", R"(
frames2d, frames3d = 0, 0
sx, sy, bx, by, jx, jy = 0, 0, 0, 0, 0, 0
tex = load_texture("lua_draw.tga")
add_hook("draw2d", "drawall", function()
    set_color(0.1, 0.2, 0.8, 0.7)
    draw_quad(20, 20, 120, 60)
    set_color(1, 1, 0, 1)
    draw_quad(150, 20, 64, 64, tex)
    draw_quad(220, 20, 10, 10, 200)
    set_color(0, 0, 0, 1)
    draw_text("draw_text ^05colour !065", 20, 100)
    draw_text("big", 20, 120, FONTS.BIG)
    draw_right_text("right", 20, 160, FONTS.MEDIUM)
    draw_centered_text("centred \226\156\147", 200)
    draw_boxed_text("a boxed text that wraps at the blanks inside its box", 20, 230, 120, 80, 16, FONTS.SMALL)
    local w = get_string_length("measure", FONTS.SMALL)
    draw_line(20, 320, 20 + w, 320, 2)
    draw_disk(400, 300, 10, 30, 24, 2, 0, 270, 0)
    draw_disk(480, 300, 0, 30, 24, 1, 90, -180, 1)
    draw_chat_messages(10, 400)
    draw_chat_message(0, 10, 440)
    local ww, wh = get_window_size()
    set_color(0, 0.6, 0, 1)
    draw_disk(bx, by, 0, 5, 12, 1, 0, 360, 0)
    draw_line(sx, sy, jx, jy, 1)
    set_color(0, 0, 0, 1)
    set_color(1, 0, 1, 1)
    draw_quad(ww - 80, wh - 80, 40, 40)
    frames2d = frames2d + 1
end)
add_hook("draw3d", "drawall", function()
    -- Projected while the scene's matrices are current, drawn over it in 2-D.
    sx, sy = get_screen_pos(0, 0, 1)
    bx, by = get_body_screen_pos(0, 0)
    jx, jy = get_joint_screen_pos(1, 3)
    set_color(1, 0.5, 0, 1)
    draw_line_3d(0, 0, 0.1, 1, 1, 2, 3)
    draw_triangle(0, 0, 0.1, 1, 0, 0.1, 0, 1, 0.1)
    draw_disk_3d(0, 0, 0.05, 0.5, 0.8, 32, 2, 0, 360, 0)
    draw_sphere(1, 1, 1, 0.2)
    draw_box(-1, 0, 0.5, 0.3, 0.3, 0.3)
    draw_box(-1, 1, 0.5, 0.3, 0.2, 0.1, 45, 0, 30)
    draw_capsule(1, -1, 0.5, 0.5, 0.1)
    draw_capsule(1, -1.5, 0.5, 0.5, 0.1, 90, 0, 0)
    draw_sphere_m(0, 2, 0.5, 0.2, get_body_info(0, 0).rot)
    draw_box_m(0, 2.5, 0.5, 0.2, 0.2, 0.2, { r0 = 1, r5 = 1, r10 = 1 })
    draw_capsule_m(0, 3, 0.5, 0.4, 0.1, get_body_info(0, 1).rot)
    draw_zuli(3, 0, 0)
    set_color(0, 0, 0, 1)
    draw_text_3d("3-D", 0, 0, 2, 1, 0, 0, 64, FONTS.MEDIUM)
    frames3d = frames3d + 1
end)
)");
    new_local_game();
    chatlog_print("a chat line the script draws", MSG_INGAME);
    ASSERT_EQ(0, host->load_script("drawall.lua"));
    ASSERT_EQ(0, host->script_error);
    // Both renderers: the fixed-function one, then the shader one made in its place.
    for (int shaders : {0, 1}) {
        SCOPED_TRACE(shaders ? "shader renderer" : "fixed-function renderer");
        if (shaders) {
            remake_renderer(1);
            if (option_value(OPT_SHADERS) == 0)
                GTEST_SKIP() << "no shader renderer on this driver";
            ASSERT_EQ("", run("frames2d, frames3d = 0, 0"));
        }
        while (glGetError() != GL_NO_ERROR) {}
        for (int i = 0; i < 100; i++) {
            if (get_game_state()->turn_frame == 0)
                end_turn(0);
            frame();
            ASSERT_EQ((GLenum)GL_NO_ERROR, glGetError()) << "frame " << i;
        }
        EXPECT_EQ(100, number("frames2d"));
        EXPECT_EQ(100, number("frames3d"));
        EXPECT_EQ(0, host->script_error);
        EXPECT_EQ(0, gl_test_save_artefact(shaders ? "lua_draw_shaders" : "lua_draw"));
        // The last quad of the 2-D hook stands over everything else.
        expect_pixel(kWidth - 60, kHeight - 60, 255, 0, 255);
    }
}

// The shapes of the 3-D functions as they reach the renderer.
struct Shape {
    char kind;
    float pos[3], lin[3], ang[3], rot[12];
    float size[3];
    int pass;
    Texture* tex;
    bool see_through;
    int flag;
};

class ShapeRecorder : public Render {
public:
    std::vector<Shape> shapes;

    void draw_object_box(const float* pos, const float* lin, const float* ang, const float* rot, const float* size,
                         int pass, Texture* tex, Texture*, bool see_through, int flag) override
    {
        record('b', pos, lin, ang, rot, size, pass, tex, see_through, flag);
    }
    void draw_object_capsule(const float* pos, const float* lin, const float* ang, const float* rot, float length,
                             float radius, int pass, Texture* tex, Texture*, bool see_through, int flag) override
    {
        const float size[3] = {length, radius, 0};
        record('c', pos, lin, ang, rot, size, pass, tex, see_through, flag);
    }
    void draw_object_sphere(const float* pos, const float* lin, const float* ang, const float* rot, float radius,
                            int pass, Texture* tex, Texture*, bool see_through, int flag) override
    {
        const float size[3] = {radius, 0, 0};
        record('s', pos, lin, ang, rot, size, pass, tex, see_through, flag);
    }

private:
    void record(char kind, const float* pos, const float* lin, const float* ang, const float* rot, const float* size,
                int pass, Texture* tex, bool see_through, int flag)
    {
        Shape s{};
        s.kind = kind;
        for (int k = 0; k < 3; k++) {
            s.pos[k] = pos[k];
            s.lin[k] = lin[k];
            s.ang[k] = ang[k];
            s.size[k] = size[k];
        }
        for (int k = 0; k < 12; k++)
            s.rot[k] = rot[k];
        s.pass = pass;
        s.tex = tex;
        s.see_through = see_through;
        s.flag = flag;
        shapes.push_back(s);
    }
};

std::vector<float> euler_rot(double x, double y, double z)
{
    const double d = 0.017453292519943295;
    dMatrix3 m;
    rotation_from_euler(m, x * d, y * d, z * d);
    std::vector<float> out;
    for (int k = 0; k < 12; k++)
        out.push_back((float)m[k]);
    return out;
}

TEST_F(LuaDraw, ShapesTurnedByDegreesOrByTheirTables)
{
    // The recorder stands in for the renderer: one renderer's shared resources at a time.
    destroy_renderer();
    {
        ShapeRecorder rec;
        renderer = &rec;
        ASSERT_EQ("", run("draw_box(1, 2, 3, 0.5, 0.25, 0.125)"
                          "draw_box(0, 0, 0, 1, 1, 1, 90, 0, 30)"
                          "draw_capsule(0, 0, 0, 2, 0.5)"
                          "draw_capsule(0, 0, 0, 2, 0.5, 0, 90, 0)"
                          "draw_sphere(0, 0, 1, 0.3)"
                          "draw_sphere_m(0, 0, 0, 1, 5)"
                          "draw_box_m(0, 0, 0, 1, 1, 1, { r0 = 1, r5 = 1 })"
                          "draw_capsule_m(0, 0, 0, 1, 0.2, { r0 = 0.1, r1 = 0.2, r2 = 0.3, r3 = 9, r4 = 0.4,"
                          " r5 = 0.5, r6 = 0.6, r7 = 9, r8 = 0.7, r9 = 0.8, r10 = 0.9, r11 = 9 })"
                          "draw_box_m(0, 0, 0, 1, 1, 1)"));
        renderer = nullptr;
        const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        struct Want {
            char kind;
            std::vector<float> pos, size, rot;
        } want[] = {
            {'b', {1, 2, 3}, {0.5f, 0.25f, 0.125f}, identity},
            {'b', {0, 0, 0}, {1, 1, 1}, euler_rot(90, 0, 30)},
            {'c', {0, 0, 0}, {2, 0.5f, 0}, identity},
            {'c', {0, 0, 0}, {2, 0.5f, 0}, euler_rot(0, 90, 0)},
            {'s', {0, 0, 1}, {0.3f, 0, 0}, identity},
            // A last argument that is no table leaves the identity.
            {'s', {0, 0, 0}, {1, 0, 0}, identity},
            // Missing entries are 0: this box collapses along z.
            {'b', {0, 0, 0}, {1, 1, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
            {'c', {0, 0, 0}, {1, 0.2f, 0}, {0.1f, 0.2f, 0.3f, 9, 0.4f, 0.5f, 0.6f, 9, 0.7f, 0.8f, 0.9f, 9}},
            {'b', {0, 0, 0}, {1, 1, 1}, identity},
        };
        ASSERT_EQ(sizeof want / sizeof want[0], rec.shapes.size());
        for (size_t i = 0; i < rec.shapes.size(); i++) {
            SCOPED_TRACE(i);
            const Shape& s = rec.shapes[i];
            EXPECT_EQ(want[i].kind, s.kind);
            for (int k = 0; k < 3; k++) {
                EXPECT_EQ(want[i].pos[k], s.pos[k]) << k;
                EXPECT_EQ(want[i].size[k], s.size[k]) << k;
                EXPECT_EQ(0.0f, s.lin[k]);
                EXPECT_EQ(0.0f, s.ang[k]);
            }
            for (int k = 0; k < 12; k++)
                EXPECT_FLOAT_EQ(want[i].rot[k], s.rot[k]) << k;
            EXPECT_EQ(0, s.pass);
            EXPECT_EQ(nullptr, s.tex);
            EXPECT_FALSE(s.see_through);
            EXPECT_EQ(0, s.flag);
        }
    }
    create_renderer();
}

TEST_F(LuaDraw, TexturedQuadOnlyFromAFilledSlot)
{
    ASSERT_EQ(0, write_test_tga("data/script/white.tga", 8, 8, kWhite));
    renderer->begin_frame();
    begin_2d();
    ASSERT_EQ("", run("set_color(0, 1, 0, 1) draw_quad(0, 0, 200, 200)"
                      "set_color(1, 0, 1, 1) draw_quad(10, 10, 50, 50, 200) draw_quad(10, 10, 50, 50, 3)"
                      "id = load_texture('white.tga') draw_quad(100, 100, 50, 50, id)"));
    end_2d();
    EXPECT_EQ("0", eval("id"));
    expect_pixel(30, 30, 0, 255, 0);
    expect_pixel(125, 125, 255, 0, 255);
}

// The plain quads of a draw2d hook go to the renderer in runs: a run draws exactly what the same
// calls draw with each quad alone, text, textured quads, lines and disks standing over the quads
// before them and under those after. The comparison runs the script outside the hook's time
// budget (a loaded machine could cut a hook short); the hook's own run is drawn at its end.
TEST_F(LuaDraw, QuadRunsOfTheDrawHookKeepTheirOrder)
{
    ASSERT_EQ(0, load_fonts());
    ASSERT_EQ(0, write_test_tga("data/script/run.tga", 8, 8, kWhite));
    ASSERT_EQ("", run(R"(
tex = load_texture("run.tga")
function scene()
    for i = 0, 23 do
        set_color(i % 3 * 0.5, 0.3, i % 5 * 0.25, 0.6)
        draw_quad(i * 19 % 400, i * 13 % 300, 60, 30)
        if i % 6 == 2 then
            set_color(0, 0, 0, 1)
            draw_text("over ^03the !065quads", i * 19 % 400, i * 13 % 300, FONTS.MEDIUM)
            set_color(1, 1, 0, 0.8)
            draw_quad(i * 19 % 400 + 20, i * 13 % 300, 24, 24, tex)
            draw_line(0, i * 15, 500, i * 15 + 40, 2)
            draw_disk(i * 19 % 400, i * 13 % 300 + 40, 0, 12, 16, 1, 0, 360, 0)
        end
    end
end
add_hook("draw2d", "run", function()
    set_color(1, 0, 0, 1)
    draw_quad(560, 400, 60, 60)
    set_color(0, 0, 1, 1)
    draw_quad(600, 440, 20, 20)
end)
)"));
    auto draw = [&](bool quad_run) {
        renderer->begin_frame();
        begin_2d();
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (quad_run)
            render_begin_quad_run();
        EXPECT_EQ("", run("scene()"));
        render_end_quad_run();
        std::vector<unsigned char> rgb(3 * kWidth * kHeight);
        gl_read_back_buffer(kWidth, kHeight, rgb.data());
        return rgb;
    };
    const std::vector<unsigned char> single = draw(false);
    const std::vector<unsigned char> runs = draw(true);
    EXPECT_EQ(0, gl_test_save_artefact("lua_quad_runs"));
    int differ = 0;
    for (size_t i = 0; i < single.size(); i += 3)
        differ += single[i] != runs[i] || single[i + 1] != runs[i + 1] || single[i + 2] != runs[i + 2];
    EXPECT_EQ(0, differ);
    // The text is there: a run drawn after it would have covered it.
    EXPECT_NE("0", eval("get_string_length('over', FONTS.MEDIUM)"));
    free_fonts();

    begin_2d();
    host->hook_draw2d();
    end_2d();
    expect_pixel(610, 450, 0, 0, 255);
    expect_pixel(570, 410, 255, 0, 0);
}

// The GL state the rectangles and texts of a run set and leave, read back after drawing.
struct RunEndState {
    GLboolean lighting, depth, cull, texture, blend;
    GLint bound, shade, src, dst;
    float color[4], coord[4];
};

RunEndState read_run_end_state()
{
    RunEndState s;
    s.lighting = glIsEnabled(GL_LIGHTING);
    s.depth = glIsEnabled(GL_DEPTH_TEST);
    s.cull = glIsEnabled(GL_CULL_FACE);
    s.texture = glIsEnabled(GL_TEXTURE_2D);
    s.blend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.bound);
    glGetIntegerv(GL_SHADE_MODEL, &s.shade);
    glGetIntegerv(GL_BLEND_SRC, &s.src);
    glGetIntegerv(GL_BLEND_DST, &s.dst);
    glGetFloatv(GL_CURRENT_COLOR, s.color);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, s.coord);
    return s;
}

std::vector<unsigned char> LuaDraw::expect_run_draws_as_single(const char* call, GLenum env, GLenum src, GLenum dst,
                                                               const char* artefact)
{
    // The run first: glyphs and masks first made by a call are made inside it.
    auto draw = [&](bool quad_run, RunEndState* end) {
        renderer->begin_frame();
        begin_2d();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLint)env);
        glBlendFunc(src, dst);
        if (quad_run)
            render_begin_quad_run();
        EXPECT_EQ("", run(call));
        render_end_quad_run();
        *end = read_run_end_state();
        std::vector<unsigned char> rgb(3 * kWidth * kHeight);
        gl_read_back_buffer(kWidth, kHeight, rgb.data());
        end_2d();
        return rgb;
    };
    RunEndState run_end, single_end;
    const std::vector<unsigned char> runs = draw(true, &run_end);
    EXPECT_EQ(0, gl_test_save_artefact(artefact));
    const std::vector<unsigned char> single = draw(false, &single_end);
    int differ = 0;
    for (size_t i = 0; i < single.size(); i++)
        differ += single[i] != runs[i];
    EXPECT_EQ(0, differ);
    EXPECT_EQ(single_end.lighting, run_end.lighting);
    EXPECT_EQ(single_end.depth, run_end.depth);
    EXPECT_EQ(single_end.cull, run_end.cull);
    EXPECT_EQ(single_end.texture, run_end.texture);
    EXPECT_EQ(single_end.blend, run_end.blend);
    EXPECT_EQ(single_end.bound, run_end.bound);
    EXPECT_EQ(single_end.shade, run_end.shade);
    EXPECT_EQ(single_end.src, run_end.src);
    EXPECT_EQ(single_end.dst, run_end.dst);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(single_end.color[k], run_end.color[k]) << k;
        EXPECT_EQ(single_end.coord[k], run_end.coord[k]) << k;
    }
    return single;
}

// The texts of a draw2d hook join its quads' runs: drawn in one run (one draw where the glyphs
// share a page and the environment modulates, one draw a stretch of one state otherwise), they give
// exactly the pixels and the end state of the same calls drawn one by one. Rows: quads and texts
// interleaved over each other in every text function and face, colour and character codes, a text
// ending on a colour code, fractional places, glyphs rendered for the first time inside the run,
// more quads than a run holds, a blend function and texture environment left by earlier drawing,
// a drawing that closes the run between texts, and texts with no quads.
TEST_F(LuaDraw, TextRunsDrawWhatSingleTextsDraw)
{
    ASSERT_EQ(0, load_fonts());
    ASSERT_EQ("", run(R"(
function texts(n, frac, codes)
    for i = 0, n - 1 do
        local x, y = i * 37 % 560 + frac, i * 23 % 440 + frac
        set_color(i % 3 * 0.5, 0.3, i % 5 * 0.25, 0.4 + i % 3 * 0.3)
        draw_quad(x, y, 48, 14)
        set_color(1, 1, i % 2, 0.9)
        draw_text("score " .. i, x + 3, y, FONTS.SMALL)
        if i % 4 == 1 then
            draw_text("Big ^05" .. i, x, y + 4, FONTS.BIG)
            draw_right_text("right " .. i, x, y + 9, FONTS.MEDIUM)
        end
        if i % 7 == 3 then
            draw_centered_text("^12centre !065!066 " .. i, y, FONTS.SMALL)
            draw_text("ends on a code ^03", x, y + 6)
            draw_text("", x, y)
        end
        if codes then
            draw_text(codes .. i, x + 5, y + 2, FONTS.MEDIUM)
        end
    end
end
function only_texts(n)
    for i = 0, n - 1 do
        set_color(1, i % 2, 1, 0.8)
        draw_text("alone " .. i, i * 37 % 560, i * 23 % 440, i % 4)
    end
end
function with_line(n)
    for i = 0, n - 1 do
        set_color(0.2, 0.8, 0.4, 0.7)
        draw_quad(i * 41 % 560, i * 29 % 440, 30, 30)
        set_color(1, 1, 1, 1)
        draw_text("line " .. i, i * 41 % 560, i * 29 % 440)
        draw_line(0, i * 9, 640, i * 9 + 30, 2)
        draw_text("after", i * 41 % 560 + 10, i * 29 % 440 + 10)
    end
end
)"));
    struct Row {
        const char* name;
        const char* call;
        GLenum env;
        GLenum src, dst;  // blend function before the hook
    } rows[] = {
        {"interleaved, modulated", "texts(60, 0)", GL_MODULATE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"fractional places", "texts(60, 0.5)", GL_MODULATE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"replacing environment", "texts(60, 0)", GL_REPLACE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"additive blend before", "texts(30, 0)", GL_MODULATE, GL_SRC_ALPHA, GL_ONE},
        {"new glyphs inside the run", "texts(20, 0, '\xc3\xa9\xc3\xa8\xc3\xa0\xc3\xb1 ')", GL_MODULATE, GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA},
        {"more than a run holds", "texts(700, 0)", GL_MODULATE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"a line between texts", "with_line(30)", GL_MODULATE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"texts alone", "only_texts(80)", GL_REPLACE, GL_ONE, GL_ZERO},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<unsigned char> single =
            expect_run_draws_as_single(row.call, row.env, row.src, row.dst, "lua_text_runs");
        // The texts are there: white glyph pixels stand over the quads.
        EXPECT_NE(single.end(), std::find(single.begin(), single.end(), 255));
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    free_fonts();
}

// A draw2d hook's disks in a row share one run of disks inside its quad run: they give exactly the
// pixels and the end state of the same disks drawn one by one. Rows: disks on whole pixels (drawn
// over their masks from the second frame on) and between them, the blend alternating, colours
// changing, shapes mixed and a shape seen once, more disks than a run holds, and quads, texts,
// lines and textured quads between the disks.
TEST_F(LuaDraw, DiskRowsDrawWhatSingleDisksDraw)
{
    ASSERT_EQ(0, load_fonts());
    ASSERT_EQ(0, write_test_tga("data/script/disk.tga", 8, 8, kWhite));
    ASSERT_EQ("", run(R"(
tex = load_texture("disk.tga")
function disks(n, frac, every)
    for i = 0, n - 1 do
        set_color(i % 3 * 0.4, 0.5, i % 4 * 0.3, 0.3 + i % 5 * 0.15)
        local outer = 6 + i % 3 * 5
        draw_disk(i * 37 % 600 + frac, i * 53 % 440 + frac, outer - 4, outer, 12 + i % 2 * 12, 1 + i % 2, i % 4 * 30,
                  360 - i % 3 * 90, i % 2)
        if every > 0 and i % every == every - 1 then
            set_color(0.9, 0.1, 0.2, 0.7)
            draw_quad(i * 29 % 600, i * 31 % 440, 20, 12)
            set_color(0.1, 0.8, 0.3, 0.6)
            draw_disk(i * 29 % 600 + 10, i * 31 % 440 + 6, 2, 9, 20, 1, 0, 300, 0)
            set_color(0.2, 0.3, 0.9, 0.5)
            draw_quad(i * 29 % 600 + 4, i * 31 % 440 + 2, 8, 8)
            draw_text("disk " .. i, i * 29 % 600, i * 31 % 440, FONTS.SMALL)
            draw_line(0, i * 7 % 480, 640, i * 11 % 480, 1)
            draw_quad(i * 17 % 600, i * 23 % 440, 10, 10, tex)
            draw_disk(i * 13 % 600, i * 19 % 440, 2, 9 + i / 1000, 20, 1, 0, 300, 0)
        end
    end
end
)"));
    struct Row {
        const char* name;
        const char* call;
    } rows[] = {
        {"disks alone, whole pixels", "disks(300, 0, 0)"},  {"disks alone, between pixels", "disks(300, 0.37, 0)"},
        {"more than a run holds", "disks(3000, 0, 0)"},     {"quads, texts and lines between", "disks(400, 0, 7)"},
        {"a drawing after every disk", "disks(100, 0, 1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Twice: a shape's mask is made the second time it is asked for.
        for (int frame = 0; frame < 2; frame++)
            expect_run_draws_as_single(row.call, GL_MODULATE, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, "lua_disk_runs");
    }
    free_fonts();
}

TEST_F(LuaDraw, ScreenPositionsAsIntegersAndAsFractions)
{
    new_local_game();
    frame();
    ASSERT_EQ("", run("sx, sy, sz = get_screen_pos(0.3, 0.2, 1.1) bx, by, bz = get_body_screen_pos(0, 0)"
                      "ww, wh = get_window_size()"));
    for (const char* v : {"sx", "sy", "sz"})
        EXPECT_EQ("true", eval(std::string("math.floor(") + v + ") == " + v)) << v;
    // The depth of a point in view lies strictly between the planes.
    EXPECT_EQ("true", eval("bz > 0 and bz < 1"));
    double at[2];
    project_body_pos(0, 0, at);
    EXPECT_DOUBLE_EQ(at[0], number("bx"));
    EXPECT_DOUBLE_EQ(at[1], number("by"));
    EXPECT_EQ(kWidth, number("ww"));
    EXPECT_EQ(kHeight, number("wh"));
}

TEST_F(LuaDraw, ShopTexturesFromTheirTwoFolders)
{
    new_local_game();
    std::filesystem::create_directories("data/script/customise");
    std::filesystem::create_directories("customise/data/script");
    ASSERT_EQ(0, write_test_tga("data/script/customise/stomach.tga", 8, 8, kWhite));
    ASSERT_EQ(0, write_test_tga("customise/data/script/stomach2.tga", 8, 8, kWhite));
    // get_head_info answers with its own argument when the file loaded, else 0.
    EXPECT_EQ("3", eval("get_head_info(3)"));
    EXPECT_STREQ("data/script/customise/stomach", bodypart_textures[0][3]->name);
    EXPECT_EQ("0", eval("get_head_info(4)"));
    // set_body_texture answers nothing when it loaded, else its last argument.
    EXPECT_EQ("nil", eval("set_body_texture(3, 2)"));
    EXPECT_STREQ("customise/data/script/stomach2", bodypart_textures[0][3]->name);
    EXPECT_EQ("9", eval("set_body_texture(3, 9)"));
    struct Row {
        const char* call;
        const char* message;
    } rows[] = {
        {"set_body_texture(3)",
         "Usage: set_body_texture(int body, int number) where body=bodyparts and number=texture number"},
        {"set_body_texture(21, 1)", "body index out of range"},
        {"get_head_info(-1)", "body index out of range"},
        {"get_head_info()", "bad argument #1 to 'get_head_info' (number expected, got no value)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.call);
        EXPECT_EQ(row.message, err_of(row.call));
    }
}

// Every drawing function called with numbers no script should send in each argument place (the
// others 1), then alone, in 2-D and in 3-D: only usage texts, the family's messages and the Lua
// library's own argument errors come out, and disks of two billion slices or loops are drawn as
// their largest size rather than holding the frame.
TEST_F(LuaDraw, SweepOfBadIndicesAndNumbers)
{
    new_local_game();
    std::string names;
    bool inside = false;
    for (const LuaApiRow* row = lua_api_table(); row->name; row++) {
        const std::string name = row->name;
        inside = inside || name == "set_color";
        if (inside)
            names += "'" + name + "', ";
        if (name == "unload_texture")
            break;
    }
    ASSERT_EQ("", run("names = {" + names +
                      "}\n"
                      "bad = {-1, 2, 21, 128, 200, 2^31, -2^31, 0/0, 1/0, -1/0, 'x', '../x', {}}\n"
                      "errors = {}\n"
                      "function sweep()\n"
                      "  for _, name in ipairs(names) do\n"
                      "    local f = _G[name]\n"
                      "    for _, b in ipairs(bad) do\n"
                      "      local ok, e = pcall(f, b)\n"
                      "      if not ok then errors[e] = true end\n"
                      "      for place = 1, 10 do\n"
                      "        local a = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}\n"
                      "        a[place] = b\n"
                      "        ok, e = pcall(f, unpack(a))\n"
                      "        if not ok then errors[e] = true end\n"
                      "      end\n"
                      "    end\n"
                      "  end\n"
                      "end\n"));
    EXPECT_EQ("28", eval("#names"));
    renderer->begin_frame();
    ASSERT_EQ("", run("sweep()"));
    begin_2d();
    ASSERT_EQ("", run("sweep()"));
    end_2d();
    renderer->end_frame();
    const std::set<std::string> messages = {
        "player index out of range",  "body index out of range", "joint index out of range",
        "message index out of range", "invalid texture name",
    };
    ASSERT_EQ("", run("list = {} for e in pairs(errors) do list[#list + 1] = e end table.sort(list)"));
    const int count = (int)number("#list");
    EXPECT_LT(10, count);
    for (int i = 1; i <= count; i++) {
        // Called straight from pcall, the errors carry no script position.
        const std::string e = eval("list[" + std::to_string(i) + "]");
        SCOPED_TRACE(e);
        EXPECT_TRUE(messages.count(e) || e.rfind("Usage: ", 0) == 0 || e.rfind("bad argument #", 0) == 0);
    }
    while (glGetError() != GL_NO_ERROR) {}
    frame();
}

}  // namespace

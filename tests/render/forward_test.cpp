/*
 * Checks that each render_* free function reaches the active Render object with its arguments
 * intact and in order. Every test swaps in a RecordingRender, which appends one line per
 * operation, its name followed by its formatted arguments, to the shared `calls` log. The test
 * then compares that log with a line built by the same `args` formatter, so only the values and
 * their order are compared, not the number format. The dreal variants are checked to hand on float
 * copies of their doubles. The fight hooks and the named-colour output are checked to draw through
 * whichever renderer is active. The display environment is opened once per suite, and each test
 * stops at once if that failed.
 */
#include "render/gl.h"
#include "render/renderer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/fight_hooks_install.h"
#include "base/colors.h"
#include "simulation/fight_hooks.h"
#include "tests/render/render_test_env.h"

namespace {

// Argument printers: arrays say how long they are, textures by name.
struct V2 {
    // The wrapper carries no length. text(V2) reads exactly two floats from p, so the array it
    // points at needs at least that many.
    const float* p;
};
struct V3 {
    // Printed as exactly three floats by text(V3).
    const float* p;
};
struct R12 {
    // Printed as twelve floats by text(R12), the length every rotation argument below is given.
    const float* p;
};
struct D2 {
    // Printed as two doubles by text(D2), at the 17-digit double precision rather than the float
    // one.
    const double* p;
};
struct D3 {
    // Printed as three doubles by text(D3).
    const double* p;
};
struct D12 {
    // Printed as twelve doubles by text(D12).
    const double* p;
};

// These pointers are never dereferenced. They only travel through the forwarders and are told
// apart by identity in text(const void*), which prints "T1" or "T2", so a swapped texture pair
// changes the recorded line.
Texture* const T1 = reinterpret_cast<Texture*>(0x1010);
Texture* const T2 = reinterpret_cast<Texture*>(0x2020);
// The hair pointers print only as "ptr", so the hair rows show that some non-null pointer arrived,
// not which one.
const HairParticle* const HP = reinterpret_cast<const HairParticle*>(0x3030);
const HairStrand* const HS = reinterpret_cast<const HairStrand*>(0x4040);
const ObjMesh* const OM = reinterpret_cast<const ObjMesh*>(0x5050);

std::string text(float v)
{
    // With %.9g any float prints back to the same value: 42.0f gives "42", while 0.1f gives
    // "0.100000001". Literal expectations such as "set_perspective 42" depend on this.
    char b[32];
    snprintf(b, sizeof b, "%.9g", v);
    return b;
}
std::string text(double v)
{
    char b[32];
    // %.17g does the same for doubles: 0.1 prints as "0.10000000000000001", which differs from the
    // float 0.1f's text, so a lost conversion would show.
    snprintf(b, sizeof b, "%.17g", v);
    return b;
}
std::string text(int v) { return std::to_string(v); }
std::string text(const std::string& v) { return v; }
std::string text(bool v) { return v ? "true" : "false"; }
// A Texture* argument lands here rather than on text(bool), because a conversion to bool ranks
// below a pointer conversion. Null prints "null", and any pointer other than T1 or T2 prints
// "ptr".
std::string text(const void* p) { return p == T1 ? "T1" : p == T2 ? "T2" : p ? "ptr" : "null"; }
template <typename T>
std::string list(const T* p, int n)
{
    // Elements are joined by commas with no spaces, e.g. list(P, 3) gives "(1.5,2.5,3.5)", and n =
    // 0 gives "()".
    std::string s = "(";
    for (int i = 0; i < n; i++)
        s += (i ? "," : "") + text(p[i]);
    return s + ")";
}
std::string text(V2 v) { return list(v.p, 2); }
std::string text(V3 v) { return list(v.p, 3); }
std::string text(R12 v) { return list(v.p, 12); }
std::string text(D2 v) { return list(v.p, 2); }
std::string text(D3 v) { return list(v.p, 3); }
std::string text(D12 v) { return list(v.p, 12); }

// This is the base case of the recursion. Every argument adds a leading space, so args(1, 2.0f)
// yields " 1 2", and a call with no arguments records just the name.
std::string args() { return ""; }
template <typename A, typename... Rest>
std::string args(A a, Rest... rest)
{
    return " " + text(a) + args(rest...);
}

// This is the log shared by the recorder and the tests. SetUp empties it, and the table-driven
// tests also empty it before each row so that each row sees only its own calls.
std::vector<std::string> calls;

template <typename... A>
void record(const char* name, A... a)
{
    // For example, record("draw_marker", 1.0f, 2.0f, 3.0f, 4.0f) stores "draw_marker 1 2 3 4".
    calls.push_back(name + args(a...));
}

// Every operation records its name and arguments instead of drawing.
class RecordingRender : public Render {
public:
    // Each override records its arguments in declaration order, wrapping array pointers so that
    // their contents are printed rather than their addresses.
    void set_perspective(float fov) override { record("set_perspective", fov); }
    void init_gl_state() override { record("init_gl_state"); }
    void draw_capsule(const float* p, const float* l, const float* a, const float* r, float len, float rad, int pass,
                      Texture* t, Texture* b, int s) override
    {
        record("draw_capsule", V3{p}, V3{l}, V3{a}, R12{r}, len, rad, pass, t, b, s);
    }
    void draw_box(const float* p, const float* l, const float* a, const float* r, const float* size, int pass,
                  Texture* t, Texture* b, int s) override
    {
        record("draw_box", V3{p}, V3{l}, V3{a}, R12{r}, V3{size}, pass, t, b, s);
    }
    void draw_sphere(const float* p, const float* l, const float* a, const float* r, float rad, int pass, Texture* t,
                     Texture* b, int s) override
    {
        record("draw_sphere", V3{p}, V3{l}, V3{a}, R12{r}, rad, pass, t, b, s);
    }
    void draw_capsule_direct(const float* p, const float* l, const float* a, const float* r, float len, float rad,
                             int pass, Texture* t, Texture* b, int s) override
    {
        record("draw_capsule_direct", V3{p}, V3{l}, V3{a}, R12{r}, len, rad, pass, t, b, s);
    }
    void draw_box_direct(const float* p, const float* l, const float* a, const float* r, const float* size, int pass,
                         Texture* t, Texture* b, int s) override
    {
        record("draw_box_direct", V3{p}, V3{l}, V3{a}, R12{r}, V3{size}, pass, t, b, s);
    }
    void draw_sphere_direct(const float* p, const float* l, const float* a, const float* r, float rad, int pass,
                            Texture* t, Texture* b, int s) override
    {
        record("draw_sphere_direct", V3{p}, V3{l}, V3{a}, R12{r}, rad, pass, t, b, s);
    }
    void draw_line_3d(const float* a, const float* b, float w) override { record("draw_line_3d", V3{a}, V3{b}, w); }
    void draw_joint(const float* p, const float* r, float rad, int pass, int row, Texture* t, Texture* b) override
    {
        record("draw_joint", V3{p}, R12{r}, rad, pass, row, t, b);
    }
    void draw_square(float x, float y, float z, float a, float b, float size) override
    {
        record("draw_square", x, y, z, a, b, size);
    }
    void draw_disk_3d(const float* p, float o, float i, int seg, int loops, float start, float sweep, int add,
                      Texture* t) override
    {
        record("draw_disk_3d", V3{p}, o, i, seg, loops, start, sweep, add, t);
    }
    void add_bloodstain(const float* p, const float* v, float size, const float* rgb, const float* shape) override
    {
        // The shape goes in as a string already formatted by list, so text(const std::string&)
        // prints it as it is, after one space.
        record("add_bloodstain", V3{p}, V3{v}, size, V3{rgb}, list(shape, RENDER_STAIN_SHAPE_FLOATS));
    }
    void get_stain_shape(float* shape) override
    {
        record("get_stain_shape");
        // This marker value lets BloodHooksDrawThroughTheActiveRenderer see that the hook's own
        // buffer reached this renderer. SHAPE's 16 initialisers guarantee index 15 fits an array
        // of RENDER_STAIN_SHAPE_FLOATS.
        shape[15] = 7.5f;
    }
    void draw_blood_drop(const double* p, const double* v, float size, int extra) override
    {
        record("draw_blood_drop", D3{p}, D3{v}, size, extra);
    }
    void add_blood_drop(const double* p, const double* v, float size, int extra) override
    {
        record("add_blood_drop", D3{p}, D3{v}, size, extra);
    }
    void begin_sprites() override { record("begin_sprites"); }
    void end_sprites() override { record("end_sprites"); }
    void draw_disk(float x, float y, float i, float o, int sl, int lo, float st, float sw, int add) override
    {
        record("draw_disk", x, y, i, o, sl, lo, st, sw, add);
    }
    void draw_cylinder_shadowed(const float* p, const float* r, float len, float rad) override
    {
        record("draw_cylinder_shadowed", V3{p}, R12{r}, len, rad);
    }
    void draw_bloodstains() override { record("draw_bloodstains"); }
    void begin_transparent() override { record("begin_transparent"); }
    void draw_marker(float x, float y, float z, float s) override { record("draw_marker", x, y, z, s); }
    void push_transform(const float* p, const float* r) override { record("push_transform", V3{p}, R12{r}); }
    void set_material(float r, float g, float b, float a) override { record("set_material", r, g, b, a); }
    void set_material_alt(float r, float g, float b, float a) override { record("set_material_alt", r, g, b, a); }
    void set_material_soft(float r, float g, float b, float a) override { record("set_material_soft", r, g, b, a); }
    void draw_triangle_at(const float* p, const float* r, const float* a, const float* b, const float* c,
                          int filled) override
    {
        record("draw_triangle_at", V3{p}, R12{r}, V3{a}, V3{b}, V3{c}, filled);
    }
    void draw_triangle(const float* a, const float* b, const float* c) override
    {
        record("draw_triangle", V3{a}, V3{b}, V3{c});
    }
    void set_clear_color(float r, float g, float b) override { record("set_clear_color", r, g, b); }
    void set_viewport_camera(const float* p, const float* s, const float* t) override
    {
        record("set_viewport_camera", V2{p}, V2{s}, V3{t});
    }
    void set_viewport_camera_from(const float* p, const float* s, const float* e, const float* t) override
    {
        record("set_viewport_camera_from", V2{p}, V2{s}, V3{e}, V3{t});
    }
    void set_viewport_camera_d(const double* p, const double* s, const double* t) override
    {
        record("set_viewport_camera_d", D2{p}, D2{s}, D3{t});
    }
    void push_projection() override { record("push_projection"); }
    void pop_projection() override { record("pop_projection"); }
    void draw_rect_outline(float a, float b, float c, float d) override { record("draw_rect_outline", a, b, c, d); }
    void draw_panel(float a, float b, float c, float d) override { record("draw_panel", a, b, c, d); }
    void draw_rect(float a, float b, float c, float d) override { record("draw_rect", a, b, c, d); }
    void draw_line(float a, float b, float c, float d, float w) override { record("draw_line", a, b, c, d, w); }
    void draw_joint_marker(const double* p, const double* r, const float* axis, float angle, float rad) override
    {
        record("draw_joint_marker", D3{p}, D12{r}, V2{axis}, angle, rad);
    }
    void set_color_rgb(float r, float g, float b) override { record("set_color_rgb", r, g, b); }
    void set_color(float r, float g, float b, float a) override { record("set_color", r, g, b, a); }
    void set_color_keep_alpha(float r, float g, float b) override { record("set_color_keep_alpha", r, g, b); }
    void project(float x, float y, float z, double out[3]) override
    {
        record("project", x, y, z);
        // Only out[0] is written. The forwarder test checks it to prove the caller's output array
        // is the one passed down.
        out[0] = 11.0;
    }
    void unproject(float x, float y, double n[3], double f[3]) override
    {
        record("unproject", x, y);
        // Distinct markers for the near and far points catch the two output arrays being swapped.
        n[0] = 12.0;
        f[0] = 13.0;
    }
    void draw_hair_strand(const HairParticle* pts, const HairStrand* s, int color, float alpha, int player, float x,
                          float y, float z, int index) override
    {
        // The explicit casts send the hair pointers to text(const void*), and since they are
        // neither T1, T2 nor null they print as "ptr".
        record("draw_hair_strand", (const void*)pts, (const void*)s, color, alpha, player, x, y, z, index);
    }
    void draw_hair(const HairParticle* pts, const HairStrand* s, int color, float alpha, int player, float x, float y,
                   float z, int per, int count) override
    {
        record("draw_hair", (const void*)pts, (const void*)s, color, alpha, player, x, y, z, per, count);
    }
    void discard_bloodstains() override { record("discard_bloodstains"); }
    void draw_obj_mesh(int player, int part, const float* p, const float* r, const float* s, Texture* t,
                       int flag) override
    {
        record("draw_obj_mesh", player, part, V3{p}, R12{r}, V3{s}, t, flag);
    }
    void draw_object_capsule(const float* p, const float* l, const float* a, const float* r, float len, float rad,
                             int pass, Texture* t, Texture* b, bool dyn, int flag) override
    {
        record("draw_object_capsule", V3{p}, V3{l}, V3{a}, R12{r}, len, rad, pass, t, b, dyn, flag);
    }
    void draw_object_box(const float* p, const float* l, const float* a, const float* r, const float* size, int pass,
                         Texture* t, Texture* b, bool dyn, int flag) override
    {
        record("draw_object_box", V3{p}, V3{l}, V3{a}, R12{r}, V3{size}, pass, t, b, dyn, flag);
    }
    void draw_object_sphere(const float* p, const float* l, const float* a, const float* r, float rad, int pass,
                            Texture* t, Texture* b, bool dyn, int flag) override
    {
        record("draw_object_sphere", V3{p}, V3{l}, V3{a}, R12{r}, rad, pass, t, b, dyn, flag);
    }
    void draw_object_joint(const float* p, const float* r, float rad, int pass, int row, Texture* t, Texture* b,
                           bool dyn) override
    {
        record("draw_object_joint", V3{p}, R12{r}, rad, pass, row, t, b, dyn);
    }
};

class ForwardTest : public testing::Test {
protected:
    // env_result is 0 only when the render environment opened. The saved working directory and
    // folder are kept so that teardown can undo it.
    static void SetUpTestSuite() { env_result = render_test::open_render_env("forward_test", &saved_cwd, &folder); }

    static void TearDownTestSuite()
    {
        // Closing is skipped when opening failed, because there is nothing to restore.
        if (env_result == 0)
            render_test::close_render_env(saved_cwd, folder);
    }

    void SetUp() override
    {
        ASSERT_EQ(0, env_result) << "needs a display (run under xvfb-run)";
        // Whatever renderer is current is destroyed before the recorder is installed. TearDown's
        // destroy_renderer then takes the recorder down again, so no test sees another test's
        // renderer.
        destroy_renderer();
        renderer = new RecordingRender();
        calls.clear();
    }

    void TearDown() override
    {
        destroy_renderer();
        // This clears the hooks installed by the blood-hook test, so later tests do not route
        // fight events into a renderer that is gone.
        set_fight_hooks(nullptr);
    }

    static int env_result;
    static std::string saved_cwd;
    static std::string folder;
};

// The value starts non-zero, so if suite setup never ran, SetUp's assertion fails instead of
// running against no display.
int ForwardTest::env_result = 1;
std::string ForwardTest::saved_cwd;
std::string ForwardTest::folder;

// Distinct values everywhere, so a swapped or dropped argument shows.
const float P[3] = {1.5f, 2.5f, 3.5f};
const float L[3] = {4.25f, 5.25f, 6.25f};
const float A[3] = {7.125f, 8.125f, 9.125f};
const float S[3] = {10.5f, 11.5f, 12.5f};
// Twelve values, read as a rotation of twelve floats. 0.9 is followed by 1.1 so that no element
// repeats another.
const float R[12] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.1f, 1.2f, 1.3f};
const float C1[3] = {-1.0f, -2.0f, -3.0f};
// This must match RENDER_STAIN_SHAPE_FLOATS in length, because the recorder and the expectation
// both print that many elements.
const float SHAPE[RENDER_STAIN_SHAPE_FLOATS] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const float XY[2] = {21.0f, 22.0f};
const float WH[2] = {23.0f, 24.0f};
// None of these doubles is exact in binary, so their float copies print differently. The check
// that the dreal forwarders truly convert depends on this.
const double DP[3] = {0.1, 0.2, 0.3};
const double DL[3] = {0.4, 0.5, 0.6};
const double DA[3] = {0.7, 0.8, 0.9};
const double DS[3] = {1.1, 1.2, 1.3};
const double DR[12] = {0.11, 0.12, 0.13, 0.14, 0.21, 0.22, 0.23, 0.24, 0.31, 0.32, 0.33, 0.34};
const double DXY[2] = {31.5, 32.5};

struct Row {
    // Used only as the SCOPED_TRACE label, so a failure names the forwarder.
    const char* function;
    std::function<void()> call;
    std::string expected;
};

TEST_F(ForwardTest, EveryForwarderReachesItsOperationWithItsArguments)
{
    // Several rows pin a mapping rather than a plain pass-through. render_draw_disk_3d adds a null
    // texture, render_draw_disk_3d_textured and render_set_clear_color_v reach the same operations
    // as their plain forms, and render_draw_obj_mesh records flag 7 as 1 while flag 0 stays 0.
    const Row rows[] = {
        {"render_set_perspective", [] { render_set_perspective(42.0f); }, "set_perspective 42"},
        {"render_init_gl_state", [] { render_init_gl_state(); }, "init_gl_state"},
        {"render_draw_capsule", [] { render_draw_capsule(P, L, A, R, 2.0f, 0.5f, 1, T1, T2, 1); },
         "draw_capsule" + args(V3{P}, V3{L}, V3{A}, R12{R}, 2.0f, 0.5f, 1, T1, T2, 1)},
        {"render_draw_box", [] { render_draw_box(P, L, A, R, S, 2, T1, T2, 0); },
         "draw_box" + args(V3{P}, V3{L}, V3{A}, R12{R}, V3{S}, 2, T1, T2, 0)},
        {"render_draw_sphere", [] { render_draw_sphere(P, L, A, R, 0.75f, 1, T2, T1, 1); },
         "draw_sphere" + args(V3{P}, V3{L}, V3{A}, R12{R}, 0.75f, 1, T2, T1, 1)},
        {"render_draw_capsule_direct", [] { render_draw_capsule_direct(P, L, A, R, 3.0f, 0.25f, 0, T1, T2, 1); },
         "draw_capsule_direct" + args(V3{P}, V3{L}, V3{A}, R12{R}, 3.0f, 0.25f, 0, T1, T2, 1)},
        {"render_draw_box_direct", [] { render_draw_box_direct(P, L, A, R, S, 1, T1, T2, 1); },
         "draw_box_direct" + args(V3{P}, V3{L}, V3{A}, R12{R}, V3{S}, 1, T1, T2, 1)},
        {"render_draw_sphere_direct", [] { render_draw_sphere_direct(P, L, A, R, 0.5f, 2, T1, nullptr, 0); },
         "draw_sphere_direct" + args(V3{P}, V3{L}, V3{A}, R12{R}, 0.5f, 2, T1, (Texture*)nullptr, 0)},
        {"render_draw_line_3d", [] { render_draw_line_3d(P, L, 3.0f); }, "draw_line_3d" + args(V3{P}, V3{L}, 3.0f)},
        {"render_draw_joint", [] { render_draw_joint(P, R, 0.3f, 1, 3, T1, T2); },
         "draw_joint" + args(V3{P}, R12{R}, 0.3f, 1, 3, T1, T2)},
        {"render_draw_square", [] { render_draw_square(1, 2, 3, 4, 5, 6); }, "draw_square 1 2 3 4 5 6"},
        {"render_draw_disk_3d", [] { render_draw_disk_3d(P, 2.0f, 1.0f, 32, 2, 10.0f, 90.0f, 1); },
         "draw_disk_3d" + args(V3{P}, 2.0f, 1.0f, 32, 2, 10.0f, 90.0f, 1, (Texture*)nullptr)},
        {"render_draw_disk_3d_textured", [] { render_draw_disk_3d_textured(P, 2.0f, 1.0f, 32, 2, 10.0f, 90.0f, 0, T2); },
         "draw_disk_3d" + args(V3{P}, 2.0f, 1.0f, 32, 2, 10.0f, 90.0f, 0, T2)},
        {"render_add_bloodstain", [] { render_add_bloodstain(P, L, 0.2f, C1, SHAPE); },
         "add_bloodstain" + args(V3{P}, V3{L}, 0.2f, V3{C1}) + " " + list(SHAPE, RENDER_STAIN_SHAPE_FLOATS)},
        {"render_get_stain_shape", [] { float s[RENDER_STAIN_SHAPE_FLOATS] = {}; render_get_stain_shape(s); },
         "get_stain_shape"},
        {"render_draw_blood_drop", [] { render_draw_blood_drop(DP, DL, 0.05f, 4); },
         "draw_blood_drop" + args(D3{DP}, D3{DL}, 0.05f, 4)},
        {"render_add_blood_drop", [] { render_add_blood_drop(DP, DL, 0.06f, 5); },
         "add_blood_drop" + args(D3{DP}, D3{DL}, 0.06f, 5)},
        {"render_begin_sprites", [] { render_begin_sprites(); }, "begin_sprites"},
        {"render_end_sprites", [] { render_end_sprites(); }, "end_sprites"},
        {"render_draw_disk", [] { render_draw_disk(1, 2, 3, 4, 5, 6, 7, 8, 1); }, "draw_disk 1 2 3 4 5 6 7 8 1"},
        {"render_draw_cylinder_shadowed", [] { render_draw_cylinder_shadowed(P, R, 1.25f, 0.5f); },
         "draw_cylinder_shadowed" + args(V3{P}, R12{R}, 1.25f, 0.5f)},
        {"render_draw_bloodstains", [] { render_draw_bloodstains(); }, "draw_bloodstains"},
        {"render_begin_transparent", [] { render_begin_transparent(); }, "begin_transparent"},
        {"render_draw_marker", [] { render_draw_marker(1, 2, 3, 4); }, "draw_marker 1 2 3 4"},
        {"render_push_transform", [] { render_push_transform(P, R); }, "push_transform" + args(V3{P}, R12{R})},
        {"render_set_material", [] { render_set_material(0.1f, 0.2f, 0.3f, 0.4f); },
         "set_material" + args(0.1f, 0.2f, 0.3f, 0.4f)},
        {"render_set_material_alt", [] { render_set_material_alt(0.5f, 0.6f, 0.7f, 0.8f); },
         "set_material_alt" + args(0.5f, 0.6f, 0.7f, 0.8f)},
        {"render_set_material_soft", [] { render_set_material_soft(0.9f, 0.8f, 0.7f, 0.6f); },
         "set_material_soft" + args(0.9f, 0.8f, 0.7f, 0.6f)},
        {"render_draw_triangle_at", [] { render_draw_triangle_at(P, R, L, A, S, 1); },
         "draw_triangle_at" + args(V3{P}, R12{R}, V3{L}, V3{A}, V3{S}, 1)},
        {"render_draw_triangle", [] { render_draw_triangle(L, A, S); }, "draw_triangle" + args(V3{L}, V3{A}, V3{S})},
        {"render_set_clear_color", [] { render_set_clear_color(0.25f, 0.5f, 0.75f); }, "set_clear_color 0.25 0.5 0.75"},
        {"render_set_clear_color_v", [] { render_set_clear_color_v(C1); }, "set_clear_color -1 -2 -3"},
        {"render_set_viewport_camera", [] { render_set_viewport_camera(XY, WH, P); },
         "set_viewport_camera" + args(V2{XY}, V2{WH}, V3{P})},
        {"render_set_viewport_camera_from", [] { render_set_viewport_camera_from(XY, WH, L, P); },
         "set_viewport_camera_from" + args(V2{XY}, V2{WH}, V3{L}, V3{P})},
        {"render_set_viewport_camera_d", [] { render_set_viewport_camera_d(DXY, DXY, DP); },
         "set_viewport_camera_d" + args(D2{DXY}, D2{DXY}, D3{DP})},
        {"render_push_projection", [] { render_push_projection(); }, "push_projection"},
        {"render_pop_projection", [] { render_pop_projection(); }, "pop_projection"},
        {"render_draw_rect_outline", [] { render_draw_rect_outline(1, 2, 3, 4); }, "draw_rect_outline 1 2 3 4"},
        {"render_draw_panel", [] { render_draw_panel(5, 6, 7, 8); }, "draw_panel 5 6 7 8"},
        {"render_draw_rect", [] { render_draw_rect(9, 10, 11, 12); }, "draw_rect 9 10 11 12"},
        {"render_draw_line", [] { render_draw_line(1, 2, 3, 4, 5); }, "draw_line 1 2 3 4 5"},
        {"render_draw_joint_marker", [] { render_draw_joint_marker(DP, DR, XY, 45.0f, 0.5f); },
         "draw_joint_marker" + args(D3{DP}, D12{DR}, V2{XY}, 45.0f, 0.5f)},
        {"render_set_color_rgb", [] { render_set_color_rgb(0.1f, 0.2f, 0.3f); }, "set_color_rgb" + args(0.1f, 0.2f, 0.3f)},
        {"render_set_color", [] { render_set_color(0.1f, 0.2f, 0.3f, 0.4f); }, "set_color" + args(0.1f, 0.2f, 0.3f, 0.4f)},
        {"render_set_color_keep_alpha", [] { render_set_color_keep_alpha(0.5f, 0.6f, 0.7f); },
         "set_color_keep_alpha" + args(0.5f, 0.6f, 0.7f)},
        {"render_project", [] { double o[3]; render_project(1, 2, 3, o); EXPECT_EQ(11.0, o[0]); }, "project 1 2 3"},
        {"render_unproject",
         [] {
             // The outputs are checked inside the lambda, since the recorded line carries only the
             // inputs.
             double n[3], f[3];
             render_unproject(4, 5, n, f);
             EXPECT_EQ(12.0, n[0]);
             EXPECT_EQ(13.0, f[0]);
         },
         "unproject 4 5"},
        {"render_draw_hair_strand", [] { render_draw_hair_strand(HP, HS, 7, 0.5f, 1, 1, 2, 3, 9); },
         "draw_hair_strand ptr ptr 7 0.5 1 1 2 3 9"},
        {"render_draw_hair", [] { render_draw_hair(HP, HS, 8, 0.25f, 0, 4, 5, 6, 10, 16); },
         "draw_hair ptr ptr 8 0.25 0 4 5 6 10 16"},
        {"render_discard_bloodstains", [] { render_discard_bloodstains(); }, "discard_bloodstains"},
        {"render_draw_obj_mesh", [] { render_draw_obj_mesh(1, 20, P, R, S, T1, 7); },
         "draw_obj_mesh" + args(1, 20, V3{P}, R12{R}, V3{S}, T1, 1)},
        {"render_draw_obj_mesh (flag 0)", [] { render_draw_obj_mesh(0, 3, P, R, S, nullptr, 0); },
         "draw_obj_mesh" + args(0, 3, V3{P}, R12{R}, V3{S}, (Texture*)nullptr, 0)},
        {"render_draw_object_capsule", [] { render_draw_object_capsule(P, L, A, R, 2.0f, 0.5f, 0, T1, T2, true, 3); },
         "draw_object_capsule" + args(V3{P}, V3{L}, V3{A}, R12{R}, 2.0f, 0.5f, 0, T1, T2, true, 3)},
        {"render_draw_object_box", [] { render_draw_object_box(P, L, A, R, S, 2, T2, T1, false, 4); },
         "draw_object_box" + args(V3{P}, V3{L}, V3{A}, R12{R}, V3{S}, 2, T2, T1, false, 4)},
        {"render_draw_object_sphere", [] { render_draw_object_sphere(P, L, A, R, 0.4f, 1, T1, T2, true, 5); },
         "draw_object_sphere" + args(V3{P}, V3{L}, V3{A}, R12{R}, 0.4f, 1, T1, T2, true, 5)},
        {"render_draw_object_joint", [] { render_draw_object_joint(P, R, 0.2f, 0, 2, T1, T2, true); },
         "draw_object_joint" + args(V3{P}, R12{R}, 0.2f, 0, 2, T1, T2, true)},
    };
    // Each row must produce exactly one recorded line. A forwarder that called nothing, called
    // twice, or called a different operation fails with its name in the trace.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function);
        calls.clear();
        row.call();
        EXPECT_EQ(std::vector<std::string>{row.expected}, calls);
    }
}

// The double versions pass float copies, element by element.
TEST_F(ForwardTest, DrealForwardersConvertToFloats)
{
    // The expected float copies are made the same way a conversion would, a cast of each element,
    // so their printed text matches exactly.
    float p[3], l[3], a[3], s[3], r[12];
    for (int i = 0; i < 3; i++) {
        p[i] = (float)DP[i];
        l[i] = (float)DL[i];
        a[i] = (float)DA[i];
        s[i] = (float)DS[i];
    }
    for (int i = 0; i < 12; i++)
        r[i] = (float)DR[i];
    // The lambdas capture nothing and call with the double constants. Only the expected strings,
    // built here once, use the local float copies. render_draw_triangle_at_dreal converts only its
    // position and rotation, and render_draw_line_3d_dreal records a width of 1.
    const Row rows[] = {
        {"render_draw_capsule_dreal", [] { render_draw_capsule_dreal(DP, DL, DA, DR, 2.0f, 0.5f, 1, T1, T2, 1); },
         "draw_capsule" + args(V3{p}, V3{l}, V3{a}, R12{r}, 2.0f, 0.5f, 1, T1, T2, 1)},
        {"render_draw_box_dreal", [] { render_draw_box_dreal(DP, DL, DA, DR, DS, 2, T1, T2, 0); },
         "draw_box" + args(V3{p}, V3{l}, V3{a}, R12{r}, V3{s}, 2, T1, T2, 0)},
        {"render_draw_sphere_dreal", [] { render_draw_sphere_dreal(DP, DL, DA, DR, 0.75f, 0, T1, T2, 1); },
         "draw_sphere" + args(V3{p}, V3{l}, V3{a}, R12{r}, 0.75f, 0, T1, T2, 1)},
        {"render_draw_capsule_direct_dreal",
         [] { render_draw_capsule_direct_dreal(DP, DL, DA, DR, 1.0f, 0.1f, 2, T2, T1, 0); },
         "draw_capsule_direct" + args(V3{p}, V3{l}, V3{a}, R12{r}, 1.0f, 0.1f, 2, T2, T1, 0)},
        {"render_draw_box_direct_dreal", [] { render_draw_box_direct_dreal(DP, DL, DA, DR, DS, 1, T1, T2, 1); },
         "draw_box_direct" + args(V3{p}, V3{l}, V3{a}, R12{r}, V3{s}, 1, T1, T2, 1)},
        {"render_draw_sphere_direct_dreal", [] { render_draw_sphere_direct_dreal(DP, DL, DA, DR, 0.3f, 1, T1, T2, 0); },
         "draw_sphere_direct" + args(V3{p}, V3{l}, V3{a}, R12{r}, 0.3f, 1, T1, T2, 0)},
        {"render_draw_line_3d_dreal", [] { render_draw_line_3d_dreal(DP, DL); },
         "draw_line_3d" + args(V3{p}, V3{l}, 1.0f)},
        {"render_draw_joint_dreal", [] { render_draw_joint_dreal(DP, DR, 0.3f, 1, 2, T1, T2); },
         "draw_joint" + args(V3{p}, R12{r}, 0.3f, 1, 2, T1, T2)},
        {"render_add_bloodstain_dreal", [] { render_add_bloodstain_dreal(DP, DL, 0.2f, C1, SHAPE); },
         "add_bloodstain" + args(V3{p}, V3{l}, 0.2f, V3{C1}) + " " + list(SHAPE, RENDER_STAIN_SHAPE_FLOATS)},
        {"render_draw_cylinder_shadowed_dreal", [] { render_draw_cylinder_shadowed_dreal(DP, DR, 1.5f, 0.25f); },
         "draw_cylinder_shadowed" + args(V3{p}, R12{r}, 1.5f, 0.25f)},
        {"render_draw_triangle_at_dreal", [] { render_draw_triangle_at_dreal(DP, DR, P, L, A, 0); },
         "draw_triangle_at" + args(V3{p}, R12{r}, V3{P}, V3{L}, V3{A}, 0)},
        {"render_draw_object_capsule_dreal",
         [] { render_draw_object_capsule_dreal(DP, DL, DA, DR, 2.0f, 0.5f, 0, T1, T2, true, 3); },
         "draw_object_capsule" + args(V3{p}, V3{l}, V3{a}, R12{r}, 2.0f, 0.5f, 0, T1, T2, true, 3)},
        {"render_draw_object_box_dreal", [] { render_draw_object_box_dreal(DP, DL, DA, DR, DS, 2, T1, T2, false, 4); },
         "draw_object_box" + args(V3{p}, V3{l}, V3{a}, R12{r}, V3{s}, 2, T1, T2, false, 4)},
        {"render_draw_object_sphere_dreal",
         [] { render_draw_object_sphere_dreal(DP, DL, DA, DR, 0.4f, 1, T1, T2, true, 5); },
         "draw_object_sphere" + args(V3{p}, V3{l}, V3{a}, R12{r}, 0.4f, 1, T1, T2, true, 5)},
        {"render_draw_object_joint_dreal", [] { render_draw_object_joint_dreal(DP, DR, 0.2f, 0, 1, T1, T2, false); },
         "draw_object_joint" + args(V3{p}, R12{r}, 0.2f, 0, 1, T1, T2, false)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.function);
        calls.clear();
        row.call();
        // This compares against one line, exactly as in the first test.
        EXPECT_EQ(std::vector<std::string>{row.expected}, calls);
    }
    // 0.1 as a double is not the float 0.1f's double: the copy really is a float.
    EXPECT_NE((double)p[0], DP[0]);
}

TEST_F(ForwardTest, BloodHooksDrawThroughTheActiveRenderer)
{
    // Installing the hooks routes fight events and stain-shape requests to the renderer that is
    // current now, the recorder.
    install_fight_hooks();
    const FightHooks* h = fight_hooks();
    ASSERT_NE(nullptr, h->get_stain_shape);
    // The buffer starts zeroed, so 7.5 can only come from RecordingRender::get_stain_shape.
    float shape[STAIN_SHAPE_FLOATS] = {};
    h->get_stain_shape(shape);
    EXPECT_EQ(7.5f, shape[15]);
    FightEvent stain = fight_event_make(FIGHT_EVENT_BLOODSTAIN_ADD);
    for (int k = 0; k < 3; k++) {
        stain.pos[k] = P[k];
        stain.vel[k] = L[k];
        stain.rgb[k] = C1[k];
    }
    // value[0] carries the stain size, recorded as the 0.2 after the velocity.
    stain.value[0] = 0.2f;
    memcpy(stain.shape, SHAPE, sizeof stain.shape);
    // The stain event becomes one add_bloodstain with position, velocity, colour and shape
    // unchanged.
    fight_event_push(&stain);
    // The begin marker must come before the drop. The expected log shows it opening the
    // transparent pass and then the sprite batch.
    fight_event_push_args(FIGHT_EVENT_BLOOD_DROPS_BEGIN);
    const float rgb[3] = {0.5f, 0.0f, 0.25f};
    FightEvent drop = fight_event_make(FIGHT_EVENT_BLOOD_DROP_ADD);
    memcpy(drop.pos, DP, sizeof drop.pos);
    memcpy(drop.vel, DL, sizeof drop.vel);
    memcpy(drop.rgb, rgb, sizeof drop.rgb);
    drop.value[0] = 0.05f;
    // arg[0] arrives as the drop's extra integer, 11.
    drop.arg[0] = 11;
    fight_event_push(&drop);
    fight_event_push_args(FIGHT_EVENT_BLOOD_DROPS_END);
    // Order matters: the drop's colour is set just before its add_blood_drop, and end_sprites
    // closes the batch after it.
    std::vector<std::string> expected = {
        "get_stain_shape",
        "add_bloodstain" + args(V3{P}, V3{L}, 0.2f, V3{C1}) + " " + list(SHAPE, RENDER_STAIN_SHAPE_FLOATS),
        "begin_transparent",
        "begin_sprites",
        "set_color_rgb 0.5 0 0.25",
        "add_blood_drop" + args(D3{DP}, D3{DL}, 0.05f, 11),
        "end_sprites",
    };
    EXPECT_EQ(expected, calls);
}

TEST_F(ForwardTest, NamedColoursDrawThroughTheActiveRenderer)
{
    // The recording renderer's construction installed the colour output.
    const float rgba[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // Nothing else is set up here, so a set_color record proves the colour output points at the
    // active renderer.
    set_color_vec4(rgba);
    EXPECT_EQ(std::vector<std::string>{"set_color" + args(0.1f, 0.2f, 0.3f, 0.4f)}, calls);
}

}  // namespace

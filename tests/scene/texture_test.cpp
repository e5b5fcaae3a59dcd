// Texture keys and loads, generated images and the 2-D draws, in a real GL
// context. Image files are written by ImageMagick's convert.

#include "render/gl.h"
#include "render/texture.h"
#include "tests/support/gl_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/options.h"
#include "scene/draw_2d.h"
#include "simulation/memory.h"

namespace {

// Byte lists compared with EXPECT_EQ. texel and screen return three entries, red, green then blue,
// or an empty list when the texel lies outside the texture.
typedef std::vector<uint8_t> Bytes;

// Side in pixels of the square test window. SetUp also writes it into the width and height
// options.
const int WIN = 64;

// Writes a 4 x 4 TGA of one colour at the relative path (folders made).
void make_tga(const std::string& path, const char* colour)
{
    // Relative paths resolve inside the suite's temporary folder, because SetUpTestSuite makes
    // that folder the working directory.
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    // The 4 x 4 image is filled with the named colour and written without alpha. The path is
    // single-quoted, so brackets in names such as "[xy]user" reach convert without being treated
    // as shell patterns.
    std::string cmd = "convert -size 4x4 xc:" + std::string(colour) + " -alpha off '" + path + "'";
    // A non-zero status fails the test, but an ASSERT inside a void helper returns only from the
    // helper, so the caller's later checks still run.
    ASSERT_EQ(0, system(cmd.c_str())) << cmd;
}

// One GL window and one temporary working folder serve the whole suite. Each test also saves and
// restores the width and height options, and the GL error flag is checked after every test.
class TextureTest : public testing::Test {
protected:
    // Holds 0 when the window opened. TearDownTestSuite closes the window only in that case, and
    // SetUp fails each test otherwise.
    static int window_result;
    static std::string temp_dir;
    static std::string old_dir;
    // Option values found at SetUp, written back in TearDown so the WIN size set for the test does
    // not stay behind for later suites.
    int saved_w = 0, saved_h = 0;

    static void SetUpTestSuite()
    {
        // The result is kept rather than asserted, so a missing display fails each test in SetUp
        // with a readable message.
        window_result = gl_test_window_open(WIN, WIN);
        // mkdtemp replaces the six X characters in place, which is why the template is a writable
        // array rather than a string literal.
        char dir[] = "/tmp/texture_test-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        temp_dir = dir;
        // Saved so TearDownTestSuite can leave the temporary folder before deleting it.
        old_dir = std::filesystem::current_path();
        // Texture paths are lower-cased, so they are relative to a folder of any name.
        std::filesystem::current_path(temp_dir);
    }

    static void TearDownTestSuite()
    {
        // The working directory goes back first, so the process is not left inside the folder that
        // remove_all deletes.
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(temp_dir);
        if (window_result == 0)
            gl_test_window_close();
    }

    void SetUp() override
    {
        // A failed window open stops each test here, before any GL call is made.
        ASSERT_EQ(0, window_result) << "needs a display (run under xvfb-run)";
        saved_w = option_table[OPT_WIDTH].value;
        saved_h = option_table[OPT_HEIGHT].value;
        option_table[OPT_WIDTH].value = WIN;
        option_table[OPT_HEIGHT].value = WIN;
    }

    void TearDown() override
    {
        option_table[OPT_WIDTH].value = saved_w;
        option_table[OPT_HEIGHT].value = saved_h;
        // A GL error raised anywhere in the test, including inside texel or the draws, fails that
        // test rather than a later one.
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    }

    // Red, green and blue of texel (x, y) of level 0, y counted from texture row 0.
    Bytes texel(const Texture& t, int x, int y)
    {
        // Width and height come from the GL rather than from the Texture fields, so the helper
        // still works after a generated image changes the size.
        GLint w = 0, h = 0;
        glBindTexture(GL_TEXTURE_2D, t.id);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        // Out-of-range coordinates give an empty list. The caller's EXPECT_EQ then fails instead
        // of reading past the buffer.
        if (x >= w || y >= h)
            return {};
        Bytes all((size_t)w * h * 4);
        // A pack alignment of 1 leaves no padding between returned rows, so the offset below is
        // plain row-major.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        // Each texel is four bytes and each row holds w texels. For example, texel (5, 1) of a
        // 128-wide image starts at byte (1 * 128 + 5) * 4 = 532.
        const uint8_t* p = &all[((size_t)y * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

// Starts as failure, so TearDownTestSuite closes nothing unless the open succeeded.
int TextureTest::window_result = 1;
std::string TextureTest::temp_dir;
std::string TextureTest::old_dir;

// The colours texel returns for the "red", "blue" and "lime" files that make_tga writes.
const Bytes RED = {255, 0, 0};
const Bytes BLUE = {0, 0, 255};
const Bytes LIME = {0, 255, 0};

TEST_F(TextureTest, ConstructedEmpty)
{
    // A default Texture already owns a GL texture name but has no image, no key and no pixel
    // buffer.
    Texture t;
    EXPECT_NE(0u, t.id);
    EXPECT_STREQ("", t.name);
    EXPECT_FALSE(t.is_loaded());
    EXPECT_EQ(128, t.width);
    EXPECT_EQ(128, t.height);
    EXPECT_EQ(nullptr, t.pixels);
    EXPECT_EQ(1.0f, t.tint[0]);
    EXPECT_EQ(1.0f, t.tint[1]);
    EXPECT_EQ(1.0f, t.tint[2]);
    // release gives up the GL name and sets id to 0. Each test calls it on every Texture it makes.
    t.release();
    EXPECT_EQ(0u, t.id);
}

TEST_F(TextureTest, SameKeyIsReadOnceUntilUnloaded)
{
    make_tga("once/head.tga", "red");
    // The key is the dir and name joined by a slash. Repeating a load with the same key returns
    // true without opening the file.
    Texture t;
    EXPECT_TRUE(t.load("once", "head", false));
    EXPECT_STREQ("once/head", t.name);
    EXPECT_TRUE(t.is_loaded());
    EXPECT_EQ(4, t.width);
    EXPECT_EQ(RED, texel(t, 0, 0));
    // The file changes on disk: the same key is not read again...
    make_tga("once/head.tga", "blue");
    EXPECT_TRUE(t.load("once", "head", false));
    EXPECT_EQ(RED, texel(t, 0, 0));
    // ...until the texture is unloaded.
    t.unload();
    EXPECT_FALSE(t.is_loaded());
    EXPECT_TRUE(t.load("once", "head", false));
    EXPECT_EQ(BLUE, texel(t, 0, 0));
    // The key is compared as asked: another spelling reads the same file again.
    make_tga("once/head.tga", "lime");
    EXPECT_TRUE(t.load("Once", "Head", false));
    EXPECT_STREQ("Once/Head", t.name);
    EXPECT_EQ(LIME, texel(t, 0, 0));
    t.release();
}

TEST_F(TextureTest, FailedLoadClearsTheKey)
{
    Texture t;
    make_tga("fail/a.tga", "red");
    ASSERT_TRUE(t.load("fail", "a", false));
    // A failed load returns false and clears the key, but leaves the GL image in place.
    EXPECT_FALSE(t.load("fail", "missing", false));
    EXPECT_STREQ("", t.name);
    EXPECT_FALSE(t.is_loaded());
    // The GL texture keeps the image it had.
    EXPECT_EQ(RED, texel(t, 0, 0));
    // With the key cleared the same request reads the file once it exists.
    make_tga("fail/missing.tga", "blue");
    EXPECT_TRUE(t.load("fail", "missing", false));
    EXPECT_EQ(BLUE, texel(t, 0, 0));
    t.release();
}

TEST_F(TextureTest, PathsAreLowerCasedAndLoseOneTag)
{
    // Only the lower-case untagged file and the tagged mixed-case file exist, so the colour each
    // case gets shows which path its load opened.
    make_tga("custom/user/head.tga", "red");
    make_tga("custom/[xy]user/Head.tga", "blue");
    make_tga("a[]b/c.tga", "lime");
    make_tga("a]b[c/d.tga", "lime");
    // One load request: the dir and name as passed, whether load_exact is used, whether the load
    // should succeed, and the colour expected at texel (0, 0).
    struct Case {
        const char* dir;
        const char* name;
        bool exact;
        bool ok;
        Bytes colour;
    } cases[] = {
        {"custom/[xy]user", "Head", false, true, RED},
        {"custom/[xy]user", "Head", true, true, BLUE},
        {"Custom/[Z]User", "HEAD", false, true, RED},
        {"custom/user", "Head", true, false, {}},
        {"a[]b", "C", false, true, LIME},
        {"a]b[c", "D", false, true, LIME},
    };
    // load lower-cases the path and drops a bracketed tag, so "Custom/[Z]User" with "HEAD" opens
    // custom/user/head.tga (red). load_exact opens "custom/[xy]user/Head.tga" (blue) as written,
    // and fails for "custom/user/Head" because only head.tga exists. The lime files show that "[]"
    // and "]b[" stay in the path.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " " + c.name + (c.exact ? " exact" : ""));
        Texture t;
        bool ok = c.exact ? t.load_exact(c.dir, c.name, false) : t.load(c.dir, c.name, false);
        EXPECT_EQ(c.ok, ok);
        if (c.ok) {
            // The key keeps the caller's spelling even when the file opened was the lower-cased
            // one.
            EXPECT_EQ(std::string(c.dir) + "/" + c.name, t.name);
            EXPECT_EQ(c.colour, texel(t, 0, 0));
        }
        t.release();
    }
}

TEST_F(TextureTest, LoadingConstructors)
{
    make_tga("ctor/face.tga", "red");
    {
        // The two-argument constructor loads by key and leaves the tint white.
        Texture t("ctor", "face");
        EXPECT_TRUE(t.is_loaded());
        EXPECT_EQ(1.0f, t.tint[1]);
        t.release();
    }
    {
        // A failing constructor prints one line naming the key and sets the tint to magenta, (1,
        // 0, 1).
        testing::internal::CaptureStderr();
        Texture t("ctor", "missing");
        EXPECT_EQ("failed to load texture ctor/missing\n", testing::internal::GetCapturedStderr());
        EXPECT_FALSE(t.is_loaded());
        EXPECT_EQ(1.0f, t.tint[0]);
        EXPECT_EQ(0.0f, t.tint[1]);
        EXPECT_EQ(1.0f, t.tint[2]);
        t.release();
    }
    {
        // The full-path form normalises but adds no ".tga" and keeps no key.
        Texture t("Ctor/[tag]Face.tga");
        EXPECT_TRUE(t.is_loaded());
        EXPECT_STREQ("", t.name);
        // A width of 4 is that of the file make_tga wrote, so the normalised path found
        // ctor/face.tga.
        EXPECT_EQ(4, t.width);
        EXPECT_EQ(RED, texel(t, 0, 0));
        t.release();
    }
    {
        testing::internal::CaptureStderr();
        Texture t("ctor/nothing.tga");
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
        EXPECT_TRUE(t.is_loaded());
        t.release();
    }
}

// trunc(v * 255) of a ramp step, as the generator computes it.
uint8_t ramp_byte(float from, float to, int k, int n)
{
    // Going from 1 to 0 over n = 128 steps, k = 64 gives (1 - 64 / 128) * 255 = 127.5, which
    // truncates to 127. k = 0 gives from itself, so ramp(0, n) equals b1.
    return (uint8_t)(int)((from - (float)k * (from - to) / (float)n) * 255.0f);
}
// Counts from the other end, starting at c2 and adding (c1 - c2) / n per step. So up(0, n) is c2's
// bytes, {0, 255, 63}, which is b2.
uint8_t up_byte(float c1, float c2, int k, int n)
{
    return (uint8_t)(int)((c2 + (float)k * (c1 - c2) / (float)n) * 255.0f);
}

TEST_F(TextureTest, GeneratedImages)
{
    // Components above 1 are clamped: c1 is (1, 0, 0.5).
    const float c1[3] = {3.0f, 0.0f, 0.5f};
    const float c2[3] = {0.0f, 1.0f, 0.25f};
    // The clamped copy of c1. The expected bytes are computed from it because the generator clamps
    // before it ramps.
    const float k1[3] = {1.0f, 0.0f, 0.5f};
    auto ramp = [&](int k, int n) {
        return Bytes{ramp_byte(k1[0], c2[0], k, n), ramp_byte(k1[1], c2[1], k, n), ramp_byte(k1[2], c2[2], k, n)};
    };
    auto up = [&](int k, int n) {
        return Bytes{up_byte(k1[0], c2[0], k, n), up_byte(k1[1], c2[1], k, n), up_byte(k1[2], c2[2], k, n)};
    };
    // The clamped ends at full intensity: 0.5 * 255 = 127.5 truncates to 127, and 0.25 * 255 =
    // 63.75 truncates to 63.
    Bytes b1 = {255, 0, 127};
    Bytes b2 = {0, 255, 63};
    // Counters of the gradient memory pool. Each generated image should allocate one buffer and
    // free it again.
    MemStats before{}, after{};
    mem_stats_get(MEM_GRADIENT, &before);

    Texture t;
    t.make_gradient(c1, c2, GRADIENT_SPHERE, false);
    EXPECT_TRUE(t.is_loaded());
    // The generated buffer is not kept on the Texture after upload.
    EXPECT_EQ(nullptr, t.pixels);
    EXPECT_EQ(b1, texel(t, 0, 0));
    // The sphere gradient varies by row only: columns 5 and 127 of a row hold the same step out of
    // 128.
    for (int y : {1, 64, 127}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(ramp(y, 128), texel(t, 5, y));
        EXPECT_EQ(ramp(y, 128), texel(t, 127, y));
    }
    t.make_gradient(c1, c2, GRADIENT_CYLINDER, false);
    // The cylinder gradient varies by column instead, taking x steps out of 128 along row 90.
    for (int x : {0, 33, 127})
        EXPECT_EQ(ramp(x, 128), texel(t, x, 90));
    // The box form mixes regions with different step counts (102, 26, 32) with plain b1 and b2
    // areas. Its last argument changes which region lies where.
    t.make_gradient(c1, c2, GRADIENT_BOX, false);
    EXPECT_EQ(ramp(50, 102), texel(t, 50, 100));
    EXPECT_EQ(ramp(101, 102), texel(t, 101, 0));
    EXPECT_EQ(b2, texel(t, 102, 25));
    EXPECT_EQ(b1, texel(t, 127, 26));
    EXPECT_EQ(b1, texel(t, 110, 51));
    t.make_gradient(c1, c2, GRADIENT_BOX, true);
    EXPECT_EQ(up(0, 32), texel(t, 0, 0));
    EXPECT_EQ(up(31, 32), texel(t, 101, 31));
    EXPECT_EQ(b1, texel(t, 40, 63));
    // For example, ramp(10, 32) is {175, 79, 107}: (1 - 10 / 32) * 255 = 175.3, 10 / 32 * 255 =
    // 79.7 and (0.5 - 10 * 0.25 / 32) * 255 = 107.6, each truncated.
    EXPECT_EQ(ramp(10, 32), texel(t, 40, 74));
    EXPECT_EQ(b2, texel(t, 40, 127));
    EXPECT_EQ(ramp(25, 26), texel(t, 102, 25));
    EXPECT_EQ(ramp(3, 26), texel(t, 127, 29));
    // Texel (63, 127) takes c1 and texel (64, 0) takes c2.
    t.make_two_tone(c1, c2);
    EXPECT_EQ(b1, texel(t, 63, 127));
    EXPECT_EQ(b2, texel(t, 64, 0));
    t.release();

    mem_stats_get(MEM_GRADIENT, &after);
    // Five generated images, four gradients and one two-tone, are each allocated and freed exactly
    // once.
    EXPECT_EQ(5, after.allocations - before.allocations);
    EXPECT_EQ(5, after.frees - before.frees);
}

TEST_F(TextureTest, GradientOverALoadedImageKeepsItsKey)
{
    make_tga("grad/a.tga", "red");
    Texture t;
    ASSERT_TRUE(t.load("grad", "a", false));
    const float white[3] = {1, 1, 1};
    const float black[3] = {0, 0, 0};
    // Generating over a loaded image keeps its key, and the size becomes the generator's 128.
    t.make_two_tone(white, black);
    EXPECT_STREQ("grad/a", t.name);
    EXPECT_EQ(128, t.width);
    // The same request returns at once; the generated image stays.
    EXPECT_TRUE(t.load("grad", "a", false));
    EXPECT_EQ((Bytes{255, 255, 255}), texel(t, 0, 0));
    t.release();
}

// Back-buffer pixel (x, y) from the top.
Bytes screen(int x, int y)
{
    // Three bytes, red first, as gl_test_read_pixel fills them.
    unsigned char rgb[3];
    gl_test_read_pixel(x, y, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

TEST_F(TextureTest, DrawsPutTheFirstFileRowAtTheBottom)
{
    // A 2 x 2 file: its first row red, its second row blue.
    Bytes file(18, 0);
    // An 18-byte TGA header. Byte 2 is the image type (2, uncompressed true colour), bytes 12 and
    // 14 are the low bytes of width and height, byte 16 is the depth of 24 bits, and the
    // descriptor stays 0.
    file[2] = 2;
    file[12] = file[14] = 2;
    file[16] = 24;
    for (const Bytes& c : {RED, RED, BLUE, BLUE})
        file.insert(file.end(), {c[2], c[1], c[0]});
    std::filesystem::create_directories("draw");
    FILE* f = fopen("draw/rows.tga", "wb");
    ASSERT_NE(nullptr, f);
    fwrite(file.data(), 1, file.size(), f);
    fclose(f);
    Texture t;
    ASSERT_TRUE(t.load("draw", "rows", false));
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Nearest filtering keeps the 2 x 2 texels sharp, so each half of the drawn image shows one
    // pure colour instead of a red-blue blend.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Modulate multiplies each texel by the current colour. The draw_rect case sets white first so
    // the texel shows unchanged.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Each draw method with its own arguments and the colours expected above and below.
    // draw_region is the only one that puts the first file row on top.
    struct Case {
        const char* name;
        void (*draw)(Texture*);
        Bytes top;
        Bytes bottom;
    } cases[] = {
        {"draw_2d", [](Texture* t) { t->draw_2d(8, 8, 16, 16); }, BLUE, RED},
        {"draw_at",
         [](Texture* t) {
             glScalef(16, 16, 1);
             t->draw_at(0.5f, 0.5f);
         },
         BLUE, RED},
        {"draw_sized", [](Texture* t) { t->draw_sized(8, 8, 32, 32); }, BLUE, RED},
        {"draw_rect",
         [](Texture* t) {
             glColor3f(1, 1, 1);
             t->draw_rect(8, 8, 32, 32);
         },
         BLUE, RED},
        {"draw_region", [](Texture* t) { t->draw_region(8, 8, 32, 32, 0, 0, 1); }, RED, BLUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a cleared black buffer with depth test, lighting, blending and
        // culling off, so only the texture colour reaches the checked pixels.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        begin_2d();
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        c.draw(&t);
        end_2d();
        // Pixels (20, 12) and (20, 36) sample the upper and lower parts of the drawn image. Pixel
        // (50, 50) must stay black because no draw covers it.
        EXPECT_EQ(c.top, screen(20, 12));
        EXPECT_EQ(c.bottom, screen(20, 36));
        EXPECT_EQ((Bytes{0, 0, 0}), screen(50, 50));
        // Each case's frame is saved under its method name, for example "texture_draw_2d".
        gl_test_save_artefact((std::string("texture_") + c.name).c_str());
    }
    // The loading constructor's magenta tint shows in a tinted draw; a
    // released texture draws an untextured quad in the tint.
    t.tint[1] = 0.0f;
    t.release();
    glClear(GL_COLOR_BUFFER_BIT);
    begin_2d();
    glDisable(GL_LIGHTING);
    t.draw_sized(8, 8, 32, 32);
    end_2d();
    EXPECT_EQ((Bytes{255, 0, 255}), screen(20, 20));
}

TEST_F(TextureTest, Quad3dStateAfterwards)
{
    Texture t;
    const float red[3] = {1, 0, 0};
    // A two-tone of red and red gives a plain red texture.
    t.make_two_tone(red, red);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // With x running from -4 to 4 across 64 pixels, one unit is 8 pixels. The quad from -2 to 2
    // therefore covers columns 16 to 48, so columns 28 and 44 fall inside it and column 2 outside.
    glOrtho(-4, 4, -4, 4, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // Scale 2 after moving by (1, 0): the quad spans x 2·(1 - 2)..2·(1 + 0) = -2..2.
    t.draw_quad_3d(1, 0, 0, 2, false);
    EXPECT_EQ(RED, screen(WIN / 2 - 4, WIN / 2));
    EXPECT_EQ(RED, screen(WIN / 2 + 12, WIN / 2));
    EXPECT_EQ((Bytes{0, 0, 0}), screen(2, WIN / 2));
    // draw_quad_3d must leave lighting, culling and depth testing on, 2-D texturing off, the alpha
    // blend function, the modelview matrix and no bound texture.
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint src = 0, dst = 0, mode = 0, bound = -1;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GL_SRC_ALPHA, src);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
    EXPECT_EQ(GL_MODELVIEW, mode);
    EXPECT_EQ(0, bound);
    // The multiplying form restores the alpha blend afterwards too.
    t.draw_quad_3d(1, 0, 0, 2, true);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
    t.release();
    // The states draw_quad_3d left on are turned off, so later tests in this shared context start
    // without them.
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

}  // namespace

// Font faces, glyph cache, measuring and drawing with real TrueType files in
// a temporary run folder (DejaVu faces from Debian under the game's names),
// drawn in a real GL context.

#include "render/gl.h"
#include "scene/fonts.h"
#include "scene/text.h"
#include "tests/support/gl_window.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/chatlog.h"
#include "base/colors.h"
#include "base/options.h"
#include "gui/chat_tabs.h"
#include "scene/draw_2d.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/layer_hooks.h"
#include "tests/support/test_text.h"

namespace {

const int W = 320;
const int H = 240;

typedef std::vector<uint8_t> Pixels;

// Bounding box of the pixels that are not black, y from the top; false when none.
struct Box {
    int x0 = W, y0 = H, x1 = -1, y1 = -1, lit = 0;
};

Box lit_box(const Pixels& p)
{
    Box b;
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            const uint8_t* px = &p[((size_t)(H - 1 - y) * W + x) * 3];
            if (px[0] || px[1] || px[2]) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
                b.lit++;
            }
        }
    }
    return b;
}

class TextTest : public testing::Test {
protected:
    static int window_result;
    static GuiFonts fonts;

    static void SetUpTestSuite()
    {
        window_result = gl_test_window_open(W, H);
        if (window_result == 0) {
            ASSERT_EQ(0, fonts.open(W, H));
        }
    }

    static void TearDownTestSuite()
    {
        fonts.close();
        if (window_result == 0)
            gl_test_window_close();
    }

    void SetUp() override { ASSERT_EQ(0, window_result) << "needs a display (run under xvfb-run)"; }

    void TearDown() override { EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError()); }

    // Clears the window, runs draw in the 2-D mode in white and returns the pixels.
    template <class F>
    Pixels drawn(F draw)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        begin_2d();
        glColor4f(1, 1, 1, 1);
        draw();
        end_2d();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        return gl_test_read_window();
    }

    // The width SDL_ttf gives one character, from a handle of our own.
    static int ttf_char_width(int face, uint16_t c)
    {
        FontFace* f = font_face_get(face);
        TTF_Font* font = TTF_OpenFont(f->file, f->point_size);
        EXPECT_NE(nullptr, font);
        if (!font)
            return -1;
        TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        Uint16 text[2] = {c, 0};
        int cw = 0, ch = 0;
        TTF_SizeUNICODE(font, text, &cw, &ch);
        TTF_CloseFont(font);
        return cw;
    }
};

int TextTest::window_result = 1;
GuiFonts TextTest::fonts;

TEST_F(TextTest, WidthsAreSdlTtfWidthsAndStable)
{
    const char* texts[] = {"Hello, world", "The quick brown fox.", "0123456789 Wiggly"};
    std::vector<float> first;
    for (int face = 0; face < NUM_FONT_FACES; face++) {
        for (const char* t : texts) {
            SCOPED_TRACE(std::to_string(face) + " " + t);
            float sum = 0;
            for (const char* p = t; *p; p++)
                sum += (float)ttf_char_width(face, (uint8_t)*p);
            float wide = font_text_width_w(face, w(u16(t)));
            EXPECT_GT(wide, 0.0f);
            EXPECT_EQ(sum, wide);
            EXPECT_EQ(sum, font_text_width(face, t));
            EXPECT_EQ(sum, font_text_width_utf8(face, t, (int)strlen(t)));
            EXPECT_EQ((int)sum, text_width_w(face, w(u16(t))));
            first.push_back(wide);
        }
    }
    // The faces differ: the big face is wider than the small one.
    EXPECT_GT(first[0], first[3]);
    // A new set of faces (a window re-created) measures the same.
    free_fonts();
    EXPECT_EQ(nullptr, font_face_get(1)->font);
    EXPECT_EQ(0, font_face_get(1)->glyphs['H'].code);
    ASSERT_EQ(0, load_fonts());
    std::vector<float> again;
    for (int face = 0; face < NUM_FONT_FACES; face++)
        for (const char* t : texts)
            again.push_back(font_text_width_w(face, w(u16(t))));
    EXPECT_EQ(first, again);
    for (int face = 0; face < NUM_FONT_FACES; face++)
        EXPECT_EQ(1.0f, text_line_height(face));
}

TEST_F(TextTest, CodesInWidths)
{
    auto eight = [](const char* s) { return font_text_width(1, s); };
    auto utf8 = [](const char* s) { return font_text_width_utf8(1, s, (int)strlen(s)); };
    auto wide = [](const char* s) { return font_text_width_w(1, w(u16(s))); };
    struct Case {
        const char* name;
        float got;
        float want;
    } cases[] = {
        {"8-bit colour code", eight("^12abc"), eight("abc")},
        {"8-bit insert counts its last digit", eight("!065"), eight("5")},
        {"8-bit code cut short", eight("^1"), eight("^") + eight("1")},
        {"8-bit not a code", eight("^ab"), eight("^") + eight("ab")},
        {"8-bit high bytes",
         eight("a\xe9\xff"
               "b"),
         eight("ab")},
        {"8-bit control bytes", eight("a\tb\n"), eight("ab")},
        {"UTF-8 colour code", utf8("^12abc"), eight("abc")},
        {"UTF-8 insert", utf8("!065"), eight("5")},
        {"UTF-8 two-byte character", utf8("\xc3\xa9"), font_text_width_w(1, w(u"\u00e9"))},
        {"UTF-16 counts codes", wide("^12a"), wide("^") + wide("1") + wide("2") + wide("a")},
        {"UTF-16 insert counts", wide("!065"), wide("!") + wide("0") + wide("6") + wide("5")},
        {"UTF-16 above 1199 is ?", font_text_width_w(1, w(u"\u4e2d\u04b0")), 2 * wide("?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, c.got);
    }
    EXPECT_GT(eight("5"), 0.0f);
}

TEST_F(TextTest, DrawingHonoursCodes)
{
    set_named_color(1);
    struct Case {
        const char* name;
        std::function<void()> coded;
        std::function<void()> plain;
    } cases[] = {
        {"8-bit !065 is A", [] { text_draw(1, 20, 20, "x!065y"); }, [] { text_draw(1, 20, 20, "xAy"); }},
        {"UTF-16 !065 is A", [] { text_draw_w(1, 20, 20, w(u"x!065y")); }, [] { text_draw_w(1, 20, 20, w(u"xAy")); }},
        {"colour code", [] { text_draw(1, 20, 20, "^12abc"); },
         [] {
             set_named_color_rgb(12);
             text_draw(1, 20, 20, "abc");
         }},
        {"character after a colour code is no code", [] { text_draw_w(1, 20, 20, w(u"^12^34x")); },
         [] {
             set_named_color_rgb(12);
             text_draw_w(1, 20, 20, w(u"^"));
             text_draw_w(1, 20 + font_text_width_w(1, w(u"^")), 20, w(u"34x"));
         }},
        {"code at the end", [] { text_draw(1, 20, 20, "ab^12"); },
         [] {
             text_draw(1, 20, 20, "ab");
             set_named_color_rgb(12);
         }},
        {"8-bit high bytes skipped",
         [] {
             text_draw(1, 20, 20,
                       "a\xe9"
                       "b");
         },
         [] { text_draw(1, 20, 20, "ab"); }},
        {"UTF-16 newline and marks skipped", [] { text_draw_w(1, 20, 20, w(u"a\n\ufeffb\ufffe")); },
         [] { text_draw_w(1, 20, 20, w(u"ab")); }},
        {"UTF-16 above 1199 is ?", [] { text_draw_w(1, 20, 20, w(u"\u4e2d")); },
         [] { text_draw_w(1, 20, 20, w(u"?")); }},
        {"face code switches the face", [] { font_draw_text_faces_w(1, 20, 20, w(u"~2Ab"), 1); },
         [] { font_draw_text_faces_w(2, 20, 20, w(u"Ab"), 1); }},
        {"face code 0 keeps the face", [] { font_draw_text_faces_w(1, 20, 20, w(u"~0Ab"), 1); },
         [] { font_draw_text_faces_w(1, 20, 20, w(u"Ab"), 1); }},
        {"face code then colour and insert", [] { font_draw_text_faces_w(1, 20, 20, w(u"~3^12!066c"), 1); },
         [] {
             set_named_color_rgb(12);
             font_draw_text_faces_w(3, 20, 20, w(u"Bc"), 0);
         }},
        {"UTF-8 text", [] { font_draw_text_utf8(1, 20, 20, "\xc3\xa9!065", 0); },
         [] { font_draw_text_faces_w(1, 20, 20, w(u"\u00e9A"), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels a = drawn(c.coded);
        Pixels b = drawn(c.plain);
        EXPECT_GT(lit_box(a).lit, 0);
        EXPECT_TRUE(a == b);
    }
    // Each glyph leaves texturing off, depth test, lighting and blending on;
    // the text then unbinds its last glyph texture.
    for (int blend : {0, 1}) {
        SCOPED_TRACE(blend);
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        text_draw_chat(20, 20, w(u"ab"), blend);
        GLint bound = -1;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        EXPECT_EQ(0, bound);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    }
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    // Without face codes "~2" is drawn as two characters.
    Pixels as_text = drawn([] { font_draw_text_faces_w(1, 20, 20, w(u"~2Ab"), 0); });
    Pixels switched = drawn([] { font_draw_text_faces_w(1, 20, 20, w(u"~2Ab"), 1); });
    EXPECT_FALSE(as_text == switched);
}

// One glyph from its own texture, as texts were drawn before the glyphs shared pages: the quad at
// (x, y) in window coordinates, the whole texture on it.
void own_texture_quad(int face, float x, float y, int code)
{
    GlyphTexture* g = glyph_entry(face, code);
    const float gw = (float)g->tex_width;
    const float gh = (float)g->tex_height;
    glBindTexture(GL_TEXTURE_2D, g->texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x, y);
    glTexCoord2f(0, 1);
    glVertex2f(x, y + gh);
    glTexCoord2f(1, 1);
    glVertex2f(x + gw, y + gh);
    glTexCoord2f(1, 0);
    glVertex2f(x + gw, y);
    glEnd();
}

// Texts draw their glyphs from the faces' shared pages; the pixels must be those of every glyph drawn
// from its own texture, blended or not, on every face. At whole and quarter pixel positions pixel
// centres sample texel centres or near them; at exact half positions they fall on the edge between
// two texels, where the rounding of either texture coordinate may pick the other, so those are left out.
TEST_F(TextTest, TextRunsDrawAsTheirGlyphsOneByOne)
{
    const std::u16string text = u"Wij gy!? 0Q|_~\u00e9";
    for (int face = 0; face < NUM_FONT_FACES; face++) {
        for (float x0 : {3.0f, 6.75f, 10.25f}) {
            for (int blend : {0, 1}) {
                SCOPED_TRACE(testing::Message() << "face " << face << " x " << x0 << " blend " << blend);
                const float y0 = x0 + 1.0f;
                Pixels run = drawn([&] { font_draw_text_chat(face, x0, y0, w(text), blend); });
                Pixels single = drawn([&] {
                    glEnable(GL_TEXTURE_2D);
                    glDisable(GL_DEPTH_TEST);
                    glDisable(GL_LIGHTING);
                    if (blend)
                        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                    else
                        glDisable(GL_BLEND);
                    float x = x0;
                    for (char16_t c : text) {
                        own_texture_quad(face, x, y0, c);
                        x += (float)glyph_entry(face, c)->glyph_width;
                    }
                    glEnable(GL_BLEND);
                    glBindTexture(GL_TEXTURE_2D, 0);
                    glDisable(GL_TEXTURE_2D);
                });
                EXPECT_GT(lit_box(run).lit, 0);
                EXPECT_TRUE(run == single);
            }
        }
    }
    // The menus' face-switching path, the same way, with the toolkit's blending: drawn first glyph by
    // glyph into its cached image, then from that image, one quad per colour.
    const std::u16string menu = u"~3> ~2^12Menu ^07gy";
    auto toolkit_state = [] {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    };
    for (float x0 : {12.0f, 14.25f}) {
        Pixels quads = drawn([&] {
            toolkit_state();
            glEnable(GL_TEXTURE_2D);
            glEnable(GL_BLEND);
            float x = x0;
            auto put = [&](int face, const std::u16string& part) {
                for (char16_t c : part) {
                    own_texture_quad(face, x, 30, c);
                    x += (float)glyph_entry(face, c)->glyph_width;
                }
            };
            put(3, u"> ");
            set_named_color_rgb(12);
            put(2, u"Menu ");
            set_named_color_rgb(7);
            put(2, u"gy");
            glBindTexture(GL_TEXTURE_2D, 0);
            glDisable(GL_TEXTURE_2D);
        });
        for (int pass = 0; pass < 2; pass++) {
            SCOPED_TRACE(testing::Message() << "faces x " << x0 << " pass " << pass);
            Pixels faces = drawn([&] {
                toolkit_state();
                font_draw_text_faces_w(1, x0, 30, w(menu), 1);
            });
            EXPECT_GT(lit_box(faces).lit, 0);
            EXPECT_TRUE(faces == quads);
        }
    }
}

// The interface's texts go to GL as one run, their clip areas applied by hand where GL's scissor
// would give the same pixels: each case draws the same texts one by one inside the scissor and
// as a run, which must give every pixel alike and leave what a single text leaves.
TEST_F(TextTest, ATextRunDrawsWhatSingleTextsDraw)
{
    struct Text {
        int face;
        float x, y;
        std::u16string text;
        int clip[4];  // x, y, w, h from the top left
    };
    // Wider than a cached image may be: drawn glyph by glyph inside the scissor.
    std::u16string wide;
    while (font_text_width_w(0, w(wide)) <= 2100.0f)
        wide += u"Wm";
    const std::u16string coded = u"~3> ~2^12Menu ^07gy";
    struct Case {
        const char* name;
        std::vector<Text> texts;
    } cases[] = {
        {"inside its clip area, whole and fractional places",
         {{1, 10, 10, u"Inside", {0, 0, W, H}}, {2, 3.4f, 40.6f, u"fractional place", {0, 30, 200, 40}}}},
        {"cut on each side at whole pixels",
         {{2, 10, 10, u"Left top", {14, 14, 100, 100}},
          {2, 10, 60, u"Right bottom", {0, 50, 40, 16}},
          {0, 60, 100, u"Both", {70, 108, 20, 9}}}},
        {"cut at a fractional place", {{2, 20.5f, 30.25f, u"Half cut", {30, 32, 40, 12}}}},
        {"outside its clip area", {{1, 10, 10, u"Gone", {100, 100, 50, 50}}, {1, 10, 30, u"Kept", {0, 0, W, H}}}},
        {"colour and face codes cut", {{1, 12, 50, coded, {30, 40, 60, 30}}, {1, 12, 80, coded, {0, 0, W, H}}}},
        {"too wide to cache, cut", {{0, -40, 120, wide, {5, 110, 300, 40}}, {1, 5, 170, u"after it", {0, 0, W, H}}}},
        {"an empty clip area", {{1, 10, 10, u"None", {10, 10, 0, 0}}}},
    };
    auto toolkit_state = [] {
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLint bound = -1, env = 0, scissor[4] = {0, 0, 0, 0};
        bool textured = true;
        auto as_run = [&] {
            return drawn([&] {
                toolkit_state();
                font_text_run_begin(W, H);
                for (const Text& t : c.texts) {
                    font_text_run_clip(t.clip[0], t.clip[1], t.clip[2], t.clip[3]);
                    glColor4f(1.0f, 0.9f, 0.8f, 0.9f);
                    font_draw_text_faces_w(t.face, t.x, t.y, w(t.text), 1);
                }
                font_text_run_end();
                glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
                glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
                glGetIntegerv(GL_SCISSOR_BOX, scissor);
                textured = glIsEnabled(GL_TEXTURE_2D);
                glDisable(GL_SCISSOR_TEST);
            });
        };
        // The first run builds the texts' cached images inside the run, the second draws from them.
        Pixels built = as_run();
        Pixels cached = as_run();
        Pixels single = drawn([&] {
            toolkit_state();
            for (const Text& t : c.texts) {
                glScissor(t.clip[0], H - t.clip[1] - t.clip[3], t.clip[2], t.clip[3]);
                glColor4f(1.0f, 0.9f, 0.8f, 0.9f);
                font_draw_text_faces_w(t.face, t.x, t.y, w(t.text), 1);
            }
            glDisable(GL_SCISSOR_TEST);
        });
        EXPECT_TRUE(built == single);
        EXPECT_TRUE(cached == single);
        EXPECT_EQ(0, bound);
        EXPECT_EQ(GL_REPLACE, env);
        EXPECT_FALSE(textured);
        EXPECT_EQ(0, scissor[0]);
        EXPECT_EQ(0, scissor[1]);
        EXPECT_EQ(W, scissor[2]);
        EXPECT_EQ(H, scissor[3]);
        if (strcmp(c.name, "an empty clip area") != 0) {
            EXPECT_GT(lit_box(single).lit, 0);
        }
    }
}

// Cached text images share a few pages; once they are full the page drawn from least recently is
// emptied for new texts. Texts evicted that way, and texts kept, must still draw as they first did.
TEST_F(TextTest, CachedTextsSurviveFullPages)
{
    auto title = [](int i) {
        std::u16string t = u"Page filler " + u16(std::to_string(i).c_str());
        while (font_text_width_w(0, w(t)) < 700.0f)
            t += u" Wm";
        return t;
    };
    auto draw = [&](int i) {
        return drawn([&] {
            glDisable(GL_LIGHTING);
            glDisable(GL_DEPTH_TEST);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            font_draw_text_faces_w(0, -(float)(i % 7) * 20.0f, 40, w(title(i)), 0);
        });
    };
    // Three 700-pixel texts of the big face on a shelf of a 2048 x 512 page: the pages fill many
    // times over.
    const int count = 240;
    std::vector<Pixels> first;
    for (int i = 0; i < count; i++)
        first.push_back(draw(i));
    for (int i : {0, 1, count / 2, count - 2, count - 1}) {
        SCOPED_TRACE(i);
        Pixels again = draw(i);
        EXPECT_GT(lit_box(again).lit, 0);
        EXPECT_TRUE(again == first[(size_t)i]);
    }
}

TEST_F(TextTest, TextLandsInItsMeasuredBox)
{
    const char* line = "Vorlanik 1234";
    set_named_color(2);  // red
    Pixels p = drawn([&] {
        set_named_color(2);
        text_draw(1, 40, 50, line);
    });
    gl_test_save_artefact("text_line");
    Box b = lit_box(p);
    float width = font_text_width(1, line);
    int height = 0;
    for (const char* c = line; *c; c++)
        height = std::max(height, (int)glyph_entry(1, *c)->tex_height);
    ASSERT_GT(b.lit, 50);
    EXPECT_GE(b.x0, 40);
    EXPECT_LE(b.x1, 40 + (int)width);
    EXPECT_GT(b.x1, 40 + (int)width - 12);
    EXPECT_GE(b.y0, 50);
    EXPECT_LT(b.y1, 50 + font_height(1));
    // Every lit pixel is in the text colour.
    for (int y = b.y0; y <= b.y1; y++) {
        for (int x = b.x0; x <= b.x1; x++) {
            const uint8_t* px = &p[((size_t)(H - 1 - y) * W + x) * 3];
            ASSERT_EQ(0, px[1]);
            ASSERT_EQ(0, px[2]);
        }
    }
    // Glyph images are at most 230 in alpha, so full red never shows.
    int brightest = 0;
    for (size_t i = 0; i < p.size(); i += 3)
        brightest = std::max(brightest, (int)p[i]);
    EXPECT_GE(brightest, 200);
    EXPECT_LE(brightest, 231);

    // Right-aligned with margin 0 the text ends at the window's right edge;
    // centred it sits around the middle.
    Box r = lit_box(drawn([&] { text_draw_right(1, 0, 50, line); }));
    EXPECT_LE(r.x1, W - 1);
    EXPECT_GT(r.x1, W - 12);
    Box c = lit_box(drawn([&] { text_draw_centered(line, 50, 1); }));
    EXPECT_NEAR(W / 2.0, (c.x0 + c.x1) / 2.0, 4.0);
    // After begin_2d a glyph quad drawn at (0, 0) has its top-left texel on
    // the window's top-left pixel; one drawn at y = H - 1 reaches the bottom row.
    GlyphTexture* bar = glyph_entry(1, '|');
    std::vector<uint8_t> texels((size_t)bar->tex_width * bar->tex_height * 4);
    glBindTexture(GL_TEXTURE_2D, bar->texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    int first_row = bar->tex_height, first_col = bar->tex_width;
    for (int y = 0; y < bar->tex_height; y++) {
        for (int x = 0; x < bar->tex_width; x++) {
            if (texels[((size_t)y * bar->tex_width + x) * 4 + 3]) {
                first_row = std::min(first_row, y);
                first_col = std::min(first_col, x);
            }
        }
    }
    Box corner = lit_box(drawn([] { text_draw(1, 0, 0, "|"); }));
    EXPECT_EQ(first_row, corner.y0);
    EXPECT_EQ(first_col, corner.x0);
    Box bottom = lit_box(drawn([&] { text_draw(1, 0, (float)(H - 1 - first_row), "|"); }));
    EXPECT_EQ(H - 1, bottom.y0);
    EXPECT_EQ(H - 1, bottom.y1);
    // Bold draws the text a second time one pixel to the right.
    Box plain = lit_box(drawn([&] { text_draw_bold(40, 50, line, 0); }));
    Box bold = lit_box(drawn([&] { text_draw_bold(40, 50, line, 1); }));
    EXPECT_EQ(plain.x0, bold.x0);
    EXPECT_EQ(plain.x1 + 1, bold.x1);
}

TEST_F(TextTest, GlyphImages)
{
    for (int face : {1, 3}) {
        SCOPED_TRACE(face);
        GlyphTexture* g = glyph_entry(face, 'M');
        ASSERT_EQ('M', g->code);
        ASSERT_NE(0u, g->texture);
        SDL_Surface* s = (SDL_Surface*)g->surface;
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(s->w, g->glyph_width);
        EXPECT_GE(g->tex_width, s->w);
        EXPECT_LT(g->tex_width / 2, s->w);
        EXPECT_GE(g->tex_height, s->h);
        EXPECT_EQ(0, g->tex_width & (g->tex_width - 1));
        EXPECT_EQ(0, g->tex_height & (g->tex_height - 1));
        std::vector<uint8_t> px((size_t)g->tex_width * g->tex_height * 4);
        glBindTexture(GL_TEXTURE_2D, g->texture);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        int top_alpha = 0;
        for (int y = 0; y < g->tex_height; y++) {
            for (int x = 0; x < g->tex_width; x++) {
                int a = px[((size_t)y * g->tex_width + x) * 4 + 3];
                // Outside the glyph the texture is transparent.
                if (x >= s->w || y >= s->h) {
                    ASSERT_EQ(0, a);
                }
                // Faded faces lose up to half their alpha towards the bottom.
                int limit = face == 3 ? (int)(230 * (1.0f - 0.5f * y / g->tex_height)) : 230;
                ASSERT_LE(a, limit) << x << "," << y;
                top_alpha = std::max(top_alpha, a);
            }
        }
        EXPECT_GT(top_alpha, 150);
    }
    // A code of 1200 or more uses the "?" entry.
    EXPECT_EQ(glyph_entry(1, '?'), glyph_entry(1, 5000));
}

TEST_F(TextTest, PageTexts)
{
    const char* lines[] = {"First line", "Second", nullptr};
    Box b = lit_box(drawn([&] { draw_centered_lines(lines); }));
    EXPECT_GE(b.y0, 150);
    EXPECT_LT(b.y1, 190 + 2 + font_height(2));
    EXPECT_NEAR(W / 2.0, (b.x0 + b.x1) / 2.0, 6.0);
    Box f = lit_box(drawn([] { draw_footer_text("footer"); }));
    EXPECT_GE(f.y0, H - 30);
    Box t = lit_box(drawn([] { draw_title_banner("Title"); }));
    EXPECT_GE(t.y0, 30);
    EXPECT_NEAR(W / 2.0 + 1, (t.x0 + t.x1) / 2.0, 6.0);
    gl_test_save_artefact("page_title");
}

TEST_F(TextTest, Text3dFacesTheCamera)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-2, 2, -1.5, 1.5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Turned a quarter round the y axis: unturned glyphs would be edge-on.
    glLoadIdentity();
    glRotatef(90, 0, 1, 0);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_BLEND);
    // Size 8: glyphs 1/16 of their pixel size; the text runs along +z, which the view turns to +x.
    font_draw_text_3d(1, 0, 0, 0, 0, 0, 1, 8, "Hi");
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    Box b = lit_box(gl_test_read_window());
    gl_test_save_artefact("text_3d");
    EXPECT_GT(b.lit, 10);
    // Facing the camera: as wide as the glyphs (one glyph pixel is 5 window
    // pixels here), starting half the text's byte count of glyph pixels left
    // of the origin.
    float wide = font_text_width(1, "Hi") * 5.0f;
    EXPECT_NEAR(wide, b.x1 - b.x0 + 1, wide * 0.4);
    EXPECT_NEAR(W / 2.0 - 5.0, b.x0, 15.0);
    EXPECT_LT(b.y1, H / 2);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

TEST_F(TextTest, LongChatMessageWraps)
{
    int saved_height = option_table[OPT_HEIGHT].value;
    option_table[OPT_HEIGHT].value = 720;
    chat_tabs_reset();
    chatlog_init();
    chatlog_compute_wrap();
    std::string message;
    for (int i = 0; i < 30; i++)
        message += "fighter" + std::to_string(i) + " ";
    chatlog_print(message.c_str(), 8);
    ChatTab* tab = chatlog_get_tab(0);
    EXPECT_GT(tab->count, 1);
    std::string joined;
    for (int i = 0; i < tab->count; i++) {
        const uint16_t* text = chatlog_get_tab_line(0, (tab->first + i) % CHAT_LINES)->text;
        // A line breaks before the first word that does not fit.
        EXPECT_LT(text_width_w(1, text), chatlog_get_wrap_width() + 2 * font_text_width(1, "fighter00"));
        for (; *text; text++)
            joined += (char)*text;
        joined += ' ';
    }
    EXPECT_NE(std::string::npos, joined.find("fighter29"));
    option_table[OPT_HEIGHT].value = saved_height;
}

// Runs last in its suite: it closes the faces.
TEST_F(TextTest, ZMissingFontFails)
{
    struct Case {
        const char* file;
        int face;  // the first face that cannot be opened
    } cases[] = {{"misc.ttf", 3}, {"ascii.ttf", 1}, {"vorlanik.ttf", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        free_fonts();
        std::string path = std::string("data/fonts/") + c.file;
        std::filesystem::rename(path, path + ".away");
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, load_fonts());
        EXPECT_EQ("init_font_ttf: Error with loading font " + std::to_string(c.face) + "\n",
                  testing::internal::GetCapturedStderr());
        for (int f = 0; f < NUM_FONT_FACES; f++)
            EXPECT_EQ(f < c.face, font_face_get(f)->font != nullptr) << f;
        std::filesystem::rename(path + ".away", path);
    }
    free_fonts();
    ASSERT_EQ(0, load_fonts());
}

}  // namespace

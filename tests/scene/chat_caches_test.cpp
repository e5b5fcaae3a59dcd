// The three chat caches against the chat lines drawn straight, and the text
// layer's glyph copies, in a real GL context (xvfb-run) with Debian's DejaVu
// faces under the game's font names.

#include "render/gl.h"
#include "scene/chat_caches.h"
#include "tests/support/gl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/chatlog.h"
#include "base/options.h"
#include "base/scroll_list.h"
#include "scene/chat_layer.h"
#include "scene/draw_2d.h"
#include "scene/fonts.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/test_text.h"

namespace {

// The window's size; reads from gl_test_read_window are W * H RGB triples, indexed as ((y * W + x)
// * 3).
const int W = 800;
const int H = 600;

// Tightly packed RGB, three bytes per pixel, so every loop over Pixels steps by 3.
typedef std::vector<uint8_t> Pixels;

// The background clear_window gives, as bytes.
const int BACKGROUND[3] = {51, 102, 153};

// A pixel is ink when any channel is more than 2 away from the background. For example, (52, 101,
// 154) still counts as background and (51, 102, 156) as ink.
bool inked(const uint8_t* px)
{
    for (int c = 0; c < 3; c++)
        if (std::abs((int)px[c] - BACKGROUND[c]) > 2)
            return true;
    return false;
}

// Counts over the whole buffer; the tests use this as a floor, more than 500, to show that the
// chat was drawn at all.
int inked_pixels(const Pixels& p)
{
    int n = 0;
    for (size_t i = 0; i < p.size(); i += 3)
        n += inked(&p[i]);
    return n;
}

// Pixels whose channels differ by more than `tolerance`.
int differing_pixels(const Pixels& a, const Pixels& b, int tolerance)
{
    // A pixel counts once however many of its channels differ, by the break. The loop is bounded
    // by a, so b must be at least as long.
    int n = 0;
    for (size_t i = 0; i < a.size(); i += 3) {
        for (int c = 0; c < 3; c++) {
            if (std::abs((int)a[i + c] - (int)b[i + c]) > tolerance) {
                n++;
                break;
            }
        }
    }
    return n;
}

// A copy of the layer's pixels.
std::vector<uint32_t> layer_pixels()
{
    // Reads the text layer row by row through surface_get_pixel into a w * h vector, so two
    // snapshots can be compared with ==.
    SDL_Surface* s = text_layer_get_surface();
    std::vector<uint32_t> out((size_t)s->w * s->h);
    for (int y = 0; y < s->h; y++)
        for (int x = 0; x < s->w; x++)
            out[(size_t)y * s->w + x] = surface_get_pixel(s, x, y);
    return out;
}

// Decodes with the layer surface's own format, so it only makes sense for values taken from that
// layer.
int alpha_of(uint32_t v)
{
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, text_layer_get_surface()->format, &r, &g, &b, &a);
    return a;
}

// Number of layer pixels with nonzero alpha: the layer's ink, whatever its colour.
int layer_lit(const std::vector<uint32_t>& p)
{
    int n = 0;
    for (uint32_t v : p)
        n += alpha_of(v) != 0;
    return n;
}

// One GL window, the fonts and the three chat caches are shared by every test of the suite. Each
// test gets the same three chat lines and has the chat options it changes restored afterwards.
class ChatCaches : public testing::Test {
protected:
    // It is 0 once the window is open. It starts at 1, so if SetUpTestSuite never opens the
    // window, SetUp fails every test instead of drawing into nothing.
    static int window_result;
    static GuiFonts fonts;

    static void SetUpTestSuite()
    {
        // The screen copies keep the chat's transparency in the window's
        // alpha channel; SDL asks for none unless told.
        SDL_InitSubSystem(SDL_INIT_VIDEO);
        // This is set before the window is created, because SDL applies GL attributes to the next
        // window it makes.
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        window_result = gl_test_window_open(W, H);
        // On failure nothing else is initialised, which is why TearDownTestSuite frees only when
        // window_result is 0.
        if (window_result != 0)
            return;
        ASSERT_EQ(0, fonts.open(W, H));
        // The text layer, the frame buffer cache and the screen copies, as caches 2, 3 and 1 of
        // through_cache.
        text_layer_init();
        chat_fbo_init();
        screen_copies_init();
    }

    static void TearDownTestSuite()
    {
        if (window_result == 0) {
            text_layer_free();
            screen_copies_free();
            chat_fbo_free();
            fonts.close();
            gl_test_window_close();
        }
        // The video subsystem was initialised on both paths, so it is quit on both.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    int saved_cache = 0;
    int saved_chat = 0;

    void SetUp() override
    {
        ASSERT_EQ(0, window_result) << "needs a display (run under xvfb-run)";
        // The options are globals shared by all tests. Both are saved here and put back in
        // TearDown, so one test's cache choice never reaches the next.
        saved_cache = option_table[OPT_CHATCACHE].value;
        saved_chat = option_table[OPT_CHAT].value;
        option_table[OPT_CHAT].value = 1;
        chatlog_init();
        // Three kinds of line: a plain message, a server line with ^ and ! codes, and a line of
        // wide and narrow glyphs and digits. Each kind exercises a different path through the
        // caches.
        chatlog_add_line(0, w(u16("<vav> the first of three chat lines")), MSG_INGAME);
        chatlog_add_line(0, w(u16("server: ^12colours !065nd codes")), MSG_SERVER);
        chatlog_add_line(0, w(u16("<zuli> WWWW mmmm ..,,'' 0123456789")), MSG_PLAYER);
        // Textured quads are then multiplied by the current colour, and each test starts from this
        // same texture environment.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }

    void TearDown() override
    {
        // Any GL error left behind by the test fails it.
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
        option_table[OPT_CHATCACHE].value = saved_cache;
        option_table[OPT_CHAT].value = saved_chat;
        // A test that forced a refresh must not leave the flag set for the next one.
        chat_dirty = 0;
    }

    // The scene under the chat: a blue-grey like a sky, alpha 0 as the renderer clears.
    static void clear_window(float r = 0.2f, float g = 0.4f, float b = 0.6f)
    {
        // Depth and stencil are cleared as well, so no earlier frame's state limits what the 2D
        // drawing covers.
        glClearColor(r, g, b, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    // The chat lines as draw_hud draws them without a cache.
    static Pixels direct()
    {
        // Cache 0 means no cache: draw_chat_lines goes straight to the window, and its result is
        // the reference image.
        option_table[OPT_CHATCACHE].value = 0;
        clear_window();
        begin_2d();
        draw_chat_lines(1);
        end_2d();
        return gl_test_read_window();
    }

    // A refresh of cache `cache`, then a cleared frame with the cache drawn over it.
    static Pixels through_cache(int cache)
    {
        option_table[OPT_CHATCACHE].value = cache;
        // The refresh happens over a black frame, and the window is cleared again to the scene
        // colour before the cache is drawn. The result therefore matches direct() only if the
        // cache holds the chat alone and not what lay under it while refreshing.
        clear_window(0, 0, 0);
        chat_dirty = 1;
        update_chat_layer();
        // A refresh with a real cache clears the flag; OtherValuesKeepTheFlag checks the other
        // values.
        EXPECT_EQ(0, chat_dirty);
        clear_window();
        begin_2d();
        // 1 is the screen copies, 2 the text layer, and any other value the frame buffer object.
        if (cache == 1)
            screen_copies_draw();
        else if (cache == 2)
            text_layer_draw();
        else
            chat_fbo_draw();
        end_2d();
        return gl_test_read_window();
    }
};

int ChatCaches::window_result = 1;
GuiFonts ChatCaches::fonts;

TEST_F(ChatCaches, EveryCacheShowsTheDirectDrawing)
{
    GLint alpha_bits = 0;
    // With no alpha bits the screen copies cannot keep the chat's transparency, so the comparison
    // would mean nothing.
    glGetIntegerv(GL_ALPHA_BITS, &alpha_bits);
    ASSERT_GT(alpha_bits, 0) << "the screen copies need a window with alpha";
    Pixels want = direct();
    ASSERT_GT(inked_pixels(want), 500);
    for (int cache = 1; cache <= 3; cache++) {
        SCOPED_TRACE(cache);
        Pixels got = through_cache(cache);
        EXPECT_GT(inked_pixels(got), 500);
        // Every cache must match the straight drawing within 3 per channel on every pixel; a
        // single differing pixel fails.
        EXPECT_LE(differing_pixels(want, got, 3), 0);
        if (cache == 2)
            gl_test_save_artefact("chat_text_layer");
    }
}

// The fragments a cache's drawing sends to the window, counted by an occlusion query.
GLuint fragments_of_cache(int cache)
{
    // GL_SAMPLES_PASSED counts the samples the cache's drawing lets through. Reading
    // GL_QUERY_RESULT waits until the query has finished. Any cache other than 1 is drawn as the
    // frame buffer object.
    GLuint query = 0, samples = 0;
    glGenQueries(1, &query);
    begin_2d();
    glBeginQuery(GL_SAMPLES_PASSED, query);
    if (cache == 1)
        screen_copies_draw();
    else
        chat_fbo_draw();
    glEndQuery(GL_SAMPLES_PASSED);
    end_2d();
    glGetQueryObjectuiv(query, GL_QUERY_RESULT, &samples);
    glDeleteQueries(1, &query);
    return samples;
}

// The pixels inside the box around the inked ones, grown by `margin` on every side.
long inked_box_area(const Pixels& p, int margin)
{
    // The box starts empty (x0 = W, x1 = -1), so the first inked pixel sets all four edges. With
    // no ink the area is 0. Ink over x 10..19 and y 5..7 with margin 4 gives (10 + 8) * (3 + 8) =
    // 198. The box is not clamped to the window.
    int x0 = W, y0 = H, x1 = -1, y1 = -1;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            if (inked(&p[((size_t)y * W + x) * 3])) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return 0;
    return (long)(x1 - x0 + 1 + 2 * margin) * (long)(y1 - y0 + 1 + 2 * margin);
}

// A cache's textures each drawn whole over the scene, as the caches were drawn every frame before.
Pixels whole_cache(int cache)
{
    // The same scene colour as clear_window's default, so whole and got can be compared exactly.
    glClearColor(0.2f, 0.4f, 0.6f, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    begin_2d();
    if (cache == 1) {
        // Copy 0 is a 512 square at the left. Copies 1 and 2 are 256 squares stacked at x 512,
        // copy 1 above copy 2.
        draw_screen_copy(screen_copy_texture(0), 0, H - 512, 512);
        draw_screen_copy(screen_copy_texture(1), 512, H - 256, 256);
        draw_screen_copy(screen_copy_texture(2), 512, H - 512, 256);
    } else {
        draw_screen_copy(chat_fbo_texture(), 0, H - CHAT_FBO_SIZE, CHAT_FBO_SIZE);
    }
    end_2d();
    return gl_test_read_window();
}

TEST_F(ChatCaches, CachesDrawOnlyWhatTheChatInked)
{
    // The screen copies cover 512 x 512 + 2 x 256 x 256 pixels and the frame buffer's texture most of
    // the window; what they hold is a few lines, or nothing with the chat hidden.
    struct Row {
        int cache;
        int chat_shown;
        const char* artefact;
    };
    // Caches 1 and 3 with the chat shown and hidden. Only the shown rows save images.
    const Row rows[] = {{1, 1, "chat_screen_copies"}, {1, 0, nullptr}, {3, 1, "chat_frame_buffer"}, {3, 0, nullptr}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "cache " << row.cache << " chat " << row.chat_shown);
        option_table[OPT_CHAT].value = row.chat_shown;
        // A hidden chat leaves the scene bare.
        clear_window();
        // The window was just cleared, so with the chat hidden the reference is the bare scene.
        Pixels want = row.chat_shown ? direct() : gl_test_read_window();
        Pixels got = through_cache(row.cache);
        Pixels whole = whole_cache(row.cache);
        if (row.artefact) {
            gl_test_save_pixels(row.artefact, got);
            gl_test_save_pixels((std::string(row.artefact) + "_whole").c_str(), whole);
        }
        // Drawing only the inked parts must give exactly the pixels of drawing the whole textures,
        // tolerance 0.
        EXPECT_EQ(0, differing_pixels(whole, got, 0));
        EXPECT_EQ(0, differing_pixels(want, got, 3));
        const long fragments = (long)fragments_of_cache(row.cache);
        if (!row.chat_shown) {
            // With the chat hidden the cache must draw no fragments at all, not even transparent
            // ones.
            EXPECT_EQ(0, fragments);
            continue;
        }
        ASSERT_GT(inked_pixels(want), 500);
        // Every inked pixel needs at least one sample. The upper bound keeps the drawing within
        // the inked box grown by 4 pixels, far below the whole textures' area.
        EXPECT_GE(fragments, (long)inked_pixels(want));
        EXPECT_LE(fragments, inked_box_area(want, 4));
    }
}

TEST_F(ChatCaches, OtherValuesKeepTheFlag)
{
    // None of these is a cache 1 to 3: update_chat_layer leaves chat_dirty set for them.
    for (int cache : {0, 4, -1}) {
        SCOPED_TRACE(cache);
        option_table[OPT_CHATCACHE].value = cache;
        chat_dirty = 1;
        update_chat_layer();
        EXPECT_EQ(1, chat_dirty);
    }
}

TEST_F(ChatCaches, UntakenCopiesShowNothing)
{
    // Below 769 pixels copies 1 and 2 are never taken; drawn, they show their zero start.
    option_table[OPT_WIDTH].value = 700;
    Pixels got = through_cache(1);
    option_table[OPT_WIDTH].value = W;
    int inked_right = 0;
    // Columns 512..767 are where whole_cache places copies 1 and 2. They must stay bare while copy
    // 0 still shows the chat.
    for (int y = 0; y < H; y++)
        for (int x = 512; x < 768; x++)
            inked_right += inked(&got[((size_t)y * W + x) * 3]);
    EXPECT_EQ(0, inked_right);
    EXPECT_GT(inked_pixels(got), 500);
}

TEST_F(ChatCaches, CharacterCodeDrawsItsCharacter)
{
    glColor4f(0.5f, 1.0f, 0.25f, 1.0f);
    text_layer_clear();
    // Font 1 at window y H - 100. The only difference between the two strings is the !065 code
    // against a plain A.
    text_layer_draw_text_w(1, 40, H - 100, w(u16("x!065y")));
    std::vector<uint32_t> coded = layer_pixels();
    text_layer_clear();
    text_layer_draw_text_w(1, 40, H - 100, w(u16("xAy")));
    std::vector<uint32_t> plain = layer_pixels();
    EXPECT_GT(layer_lit(plain), 20);
    // The layers must be identical pixel for pixel, including alpha.
    EXPECT_TRUE(coded == plain);
    // A second redraw shows the same.
    text_layer_clear();
    text_layer_draw_text_w(1, 40, H - 100, w(u16("x!065y")));
    EXPECT_TRUE(layer_pixels() == plain);
}

TEST_F(ChatCaches, TintIsTheDrawingColourAndAlphaIsScaled)
{
    glColor4f(1.0f, 0.5f, 0.0f, 1.0f);
    text_layer_clear();
    // The ^03 code picks named colour 3. The check shows that colour replaces the glColor set
    // above.
    text_layer_draw_text_w(1, 10, H - 500, w(u16("^03I")));
    SDL_Surface* s = text_layer_get_surface();
    GlyphTexture* g = glyph_entry(1, 'I');
    SDL_Surface* glyph = (SDL_Surface*)g->surface;
    float want[3];
    get_named_color_rgb(3, want);
    int checked = 0;
    for (int y = 0; y < glyph->h; y++) {
        for (int x = 0; x < glyph->w; x++) {
            Uint8 r, gg, b, a, gr, ggr, gb, ga;
            // The glyph lands at layer x 10 and layer row 12, because window y 100 lies 100 - (600
            // - 512) = 12 rows below the layer's top.
            SDL_GetRGBA(surface_get_pixel(s, 10 + x, 12 + y), s->format, &r, &gg, &b, &a);
            SDL_GetRGBA(surface_get_pixel(glyph, x, y), glyph->format, &gr, &ggr, &gb, &ga);
            // Alpha is the glyph's times 230 / 255 in integer arithmetic: 255 gives 230 and 128
            // gives 115.
            EXPECT_EQ(ga * 230 / 255, a);
            // Colour is checked only where something was drawn, with each channel of the named
            // colour clamped to 1.
            if (a) {
                EXPECT_EQ((int)(std::min(want[0], 1.0f) * 255), r);
                EXPECT_EQ((int)(std::min(want[1], 1.0f) * 255), gg);
                EXPECT_EQ((int)(std::min(want[2], 1.0f) * 255), b);
                checked++;
            }
        }
    }
    EXPECT_GT(checked, 5);
}

TEST_F(ChatCaches, GlyphReplacesTheWholeBoxUnderIt)
{
    glColor4f(1, 1, 1, 1);
    const float x = 100, y = H - 300;
    text_layer_clear();
    // A narrow dot, then a wide W, then the dot again on top of the W at the same place.
    text_layer_draw_text_w(1, x, y, w(u16(".")));
    std::vector<uint32_t> dot = layer_pixels();
    text_layer_clear();
    text_layer_draw_text_w(1, x, y, w(u16("W")));
    std::vector<uint32_t> wide = layer_pixels();
    text_layer_draw_text_w(1, x, y, w(u16(".")));
    std::vector<uint32_t> both = layer_pixels();

    SDL_Surface* box = (SDL_Surface*)glyph_entry(1, '.')->surface;
    // Window y to layer row, as in the tint test: 300 - (600 - 512) = 212.
    int row = (int)y - (H - 512);
    int replaced = 0, kept = 0;
    for (int py = 0; py < TEXT_LAYER_SIZE; py++) {
        for (int px = 0; px < TEXT_LAYER_SIZE; px++) {
            size_t i = (size_t)py * TEXT_LAYER_SIZE + px;
            bool inside = px >= (int)x && px < (int)x + box->w && py >= row && py < row + box->h;
            if (inside) {
                // Inside the dot's box the result must equal the dot alone, so the W's pixels
                // there are overwritten even where the dot is transparent. ASSERT stops at the
                // first mismatch.
                ASSERT_EQ(dot[i], both[i]) << px << "," << py;
                replaced += wide[i] != dot[i];
            } else {
                // Outside the box the W must remain untouched.
                ASSERT_EQ(wide[i], both[i]) << px << "," << py;
                kept += alpha_of(wide[i]) != 0;
            }
        }
    }
    EXPECT_GT(replaced, 5);  // "W" had ink in the dot's box, transparent parts included
    EXPECT_GT(kept, 5);      // and more ink right of it
}

TEST_F(ChatCaches, TextOutsideTheLayerIsCut)
{
    glColor4f(1, 1, 1, 1);
    const char* text = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    text_layer_clear();
    // Wholly above the layer, across its top edge, past its right edge, far away.
    text_layer_draw_text_w(1, 8, H - 512 - 200, w(u16(text)));
    text_layer_draw_text_w(1, 8, -5000, w(u16(text)));
    EXPECT_EQ(0, layer_lit(layer_pixels()));
    // Layer row -6: the line straddles the top edge, so its lower part must reach row 0.
    text_layer_draw_text_w(1, 8, H - 512 - 6, w(u16(text)));
    text_layer_draw_text_w(1, 1000, H - 300, w(u16(text)));
    text_layer_draw_text_w(1, 5000, 5000, w(u16(text)));
    text_layer_draw_text_w(1, -5000, H - 200, w(u16(text)));
    // Huge coordinates must neither write into the layer nor fail.
    text_layer_draw_text_w(1, 1e30f, -1e30f, w(u16(text)));
    std::vector<uint32_t> p = layer_pixels();
    int top_lit = 0;
    for (int x = 0; x < TEXT_LAYER_SIZE; x++)
        top_lit += alpha_of(p[x]) != 0;
    EXPECT_GT(top_lit, 0);  // the lower part of the cut line is kept
    int right_lit = 0;
    for (int x = 1000; x < TEXT_LAYER_SIZE; x++)
        right_lit += alpha_of(p[(size_t)(512 - 300 + 8) * TEXT_LAYER_SIZE + x]) != 0;
    EXPECT_GT(right_lit, 0);

    // The chat itself placed above the layer draws through the cache without harm.
    ScrollList* list = chatlog_get_widget();
    // The chat widget is moved to y -400, above the layer. The refresh still clears the flag and
    // leaves the layer empty.
    list->set_area(8, -400, 18);
    option_table[OPT_CHATCACHE].value = 2;
    chat_dirty = 1;
    update_chat_layer();
    EXPECT_EQ(0, chat_dirty);
    EXPECT_EQ(0, layer_lit(layer_pixels()));
}

TEST(ChatSurface, PixelFunctions)
{
    // A 4 x 10 RGBA surface filled with transparent white, with two pixels set by hand.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 10, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(nullptr, s);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 0));
    uint32_t* px = (uint32_t*)s->pixels;
    px[1] = SDL_MapRGBA(s->format, 10, 20, 30, 200);
    px[2] = SDL_MapRGBA(s->format, 255, 255, 255, 255);
    // Tinting sets RGB to (1, 2, 3) and keeps alpha. The fully transparent pixel 0 keeps its
    // white, as the next check shows.
    surface_tint(s, 1, 2, 3);
    Uint8 r, g, b, a;
    EXPECT_EQ(SDL_MapRGBA(s->format, 255, 255, 255, 0), surface_get_pixel(s, 0, 0));
    SDL_GetRGBA(surface_get_pixel(s, 1, 0), s->format, &r, &g, &b, &a);
    EXPECT_EQ(1, r);
    EXPECT_EQ(2, g);
    EXPECT_EQ(3, b);
    EXPECT_EQ(200, a);
    SDL_GetRGBA(surface_get_pixel(s, 2, 0), s->format, &r, &g, &b, &a);
    EXPECT_EQ(255, a);
    EXPECT_EQ(1, r);
    // Reads outside the surface, x = w or y = -1, return 0.
    EXPECT_EQ(0u, surface_get_pixel(s, 4, 0));
    EXPECT_EQ(0u, surface_get_pixel(s, 0, -1));

    // Alpha at row y scaled by 1 - 0.5 y / 10; colour kept.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 9, 8, 7, 200));
    surface_fade_alpha(s, 0.5f);
    for (int y : {0, 5, 9}) {
        SCOPED_TRACE(y);
        SDL_GetRGBA(surface_get_pixel(s, 3, y), s->format, &r, &g, &b, &a);
        // For example, row 5 gives 200 * (1 - 0.25) = 150.
        EXPECT_EQ((int)(200 * (1.0f - 0.5f * y / 10.0f)), a);
        EXPECT_EQ(9, r);
    }
    SDL_FreeSurface(s);

    SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 3, 1, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(nullptr, rgb);
    uint8_t* bytes = (uint8_t*)rgb->pixels;
    // Bytes 3..5 are pixel 1 of a 24-bit surface, so surface_get_pixel must handle three-byte
    // pixels.
    bytes[3] = 0x11;
    bytes[4] = 0x22;
    bytes[5] = 0x33;
    SDL_GetRGB(surface_get_pixel(rgb, 1, 0), rgb->format, &r, &g, &b);
    EXPECT_EQ(0x11, r);
    EXPECT_EQ(0x22, g);
    EXPECT_EQ(0x33, b);
    SDL_FreeSurface(rgb);
    // A null surface gives 1.
    EXPECT_EQ(1, surface_to_texture(nullptr, 0));
}

}  // namespace

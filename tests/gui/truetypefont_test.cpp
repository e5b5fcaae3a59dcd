// The toolkit font on the game's TrueType faces, drawn through the toolkit's
// OpenGL graphics in a real window (run under xvfb-run without a display).

#include "render/gl.h"
#include "gui/truetypefont.h"

#include <gtest/gtest.h>
#include <guichan/exception.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/rectangle.hpp>
#include <guichan/widgets/container.hpp>

#include <functional>
#include <string>
#include <vector>

#include "gui/text_gui.h"
#include "scene/fonts.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

// Checks the GUI's `TrueTypeFont` drawing into a 320 x 240 window through the toolkit's OpenGL
// graphics. `draw_frame` clears to white, runs a draw between `_beginDraw` and `_endDraw`, and
// reads back the pixels top row first. `find_ink` and `find_color` turn those pixels into a
// bounding box and a count, and the tests check position, colour, clipping, alignment and GL state
// against them. The fixture installs the default colour outputs through `set_color_output`. Tests
// that swap in the `record_*` functions watch the colours the font sends, and `TearDown` puts the
// defaults back and checks for GL errors.
const int W = 320;
const int H = 240;

// A graphics object that is not the OpenGL one.
struct OtherGraphics : gcn::Graphics {
    // Every draw operation does nothing. Only the colour is kept, so this type can be passed where
    // a `gcn::Graphics` is wanted.
    void drawImage(const gcn::Image*, int, int, int, int, int, int) override {}
    void drawPoint(int, int) override {}
    void drawLine(int, int, int, int) override {}
    void drawRectangle(const gcn::Rectangle&) override {}
    void fillRectangle(const gcn::Rectangle&) override {}
    void setColor(const gcn::Color& c) override { color = c; }
    const gcn::Color& getColor() const override { return color; }
    gcn::Color color;
};

struct Box {
    // The bounds start inverted, so if no pixel matches, `count` stays 0 and `x1` stays -1.
    int x0 = W, y0 = H, x1 = -1, y1 = -1, count = 0;
};

// The back buffer as RGB, top row first.
std::vector<unsigned char> read_window()
{
    // `GL_PACK_ALIGNMENT` 1 keeps each 960-byte row packed with no padding, so the indexing below
    // matches the buffer.
    std::vector<unsigned char> rgb(W * H * 3), flipped(W * H * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, W, H, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    // GL returns the bottom row first. Source row H - 1 - y becomes row y, so row 0 is the top of
    // the window.
    for (int y = 0; y < H; y++)
        std::copy(rgb.begin() + (H - 1 - y) * W * 3, rgb.begin() + (H - y) * W * 3, flipped.begin() + y * W * 3);
    return flipped;
}

// Where pixels of exactly colour (r, g, b) lie, within one unit per component.
Box find_color(const std::vector<unsigned char>& px, int r, int g, int b)
{
    Box box;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const unsigned char* p = &px[(y * W + x) * 3];
            // A tolerance of one unit per component absorbs rounding in the framebuffer.
            if (abs(p[0] - r) <= 1 && abs(p[1] - g) <= 1 && abs(p[2] - b) <= 1) {
                box.count++;
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
        }
    return box;
}

// Where anything not white lies.
Box find_ink(const std::vector<unsigned char>& px)
{
    Box box;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const unsigned char* p = &px[(y * W + x) * 3];
            // Any component below 250 counts as ink, so faint antialiased edges near white are not
            // counted.
            if (p[0] < 250 || p[1] < 250 || p[2] < 250) {
                box.count++;
                box.x0 = std::min(box.x0, x);
                box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x);
                box.y1 = std::max(box.y1, y);
            }
        }
    return box;
}

// Colour outputs seen, for the tests that watch the drawing colour.
std::vector<std::vector<float>> colour_calls;

void record_rgba(float r, float g, float b, float a)
{
    colour_calls.push_back({r, g, b, a});
    // Passes the colour on to GL after recording it, so the text is still drawn.
    glColor4f(r, g, b, a);
}

void record_rgb(float r, float g, float b)
{
    colour_calls.push_back({r, g, b});
    gui_fonts_set_rgb(r, g, b);
}

class TrueTypeFontTest : public GuiFontsSuite<W, H> {
protected:
    void SetUp() override
    {
        GuiFontsSuite::SetUp();
        if (HasFatalFailure())
            return;
        // Starts each test with the default outputs, whatever an earlier test left installed.
        set_color_output(gui_fonts_set_rgba, gui_fonts_set_rgb);
    }

    void TearDown() override
    {
        set_color_output(gui_fonts_set_rgba, gui_fonts_set_rgb);
        // Any GL error left by the test's drawing fails the test here.
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    }

    // Clears to white, runs draw inside the toolkit's drawing pass, returns the pixels.
    std::vector<unsigned char> draw_frame(const std::function<void(gcn::OpenGLGraphics&)>& draw)
    {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        graphics._beginDraw();
        draw(graphics);
        graphics._endDraw();
        return read_window();
    }

    gcn::OpenGLGraphics graphics{W, H};
};

TEST_F(TrueTypeFontTest, StartsBlackOpaqueOnItsFace)
{
    TrueTypeFont font(2);
    EXPECT_EQ(gcn::Color(0, 0, 0, 255), font.getColor());
    EXPECT_EQ(font_height(2), font.getHeight());
    EXPECT_GT(font.getHeight(), 0);
    // Width is measured in bytes: the three-character text is 5 bytes long, and the font must
    // agree with the face's UTF-8 measure.
    EXPECT_EQ((int)font_text_width_utf8(2, "\xc3\xa9t\xc3\xa9", 5), font.getWidth("\xc3\xa9t\xc3\xa9"));
}

TEST_F(TrueTypeFontTest, PasswordMeasuresAtMostTwentyAsterisks)
{
    TrueTypeFont font(1);
    font.setPasswordMode(true);
    struct Row {
        int bytes;
        int stars;
    } rows[] = {{0, 0}, {3, 3}, {20, 20}, {25, 20}, {200, 20}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.bytes);
        EXPECT_EQ((int)font_text_width(1, std::string(r.stars, '*').c_str()), font.getWidth(std::string(r.bytes, 'w')));
    }
    EXPECT_GT(font.getWidth(std::string(25, 'w')), 0);
}

TEST_F(TrueTypeFontTest, PasswordDrawsEveryAsterisk)
{
    TrueTypeFont masked(1), plain(1);
    masked.setPasswordMode(true);
    auto a = draw_frame([&](gcn::OpenGLGraphics& g) { masked.drawString(&g, std::string(25, 'w'), 4, 20); });
    auto b = draw_frame([&](gcn::OpenGLGraphics& g) { plain.drawString(&g, std::string(25, '*'), 4, 20); });
    auto c = draw_frame([&](gcn::OpenGLGraphics& g) { plain.drawString(&g, std::string(20, '*'), 4, 20); });
    EXPECT_GT(find_ink(a).count, 0);
    // Masking draws all 25 asterisks, pixel for pixel the same as drawing 25 plain ones.
    EXPECT_EQ(b, a);
    // Wider than the 20 it measures.
    EXPECT_GT(find_ink(a).x1, find_ink(c).x1);
}

TEST_F(TrueTypeFontTest, DarkGreyThroughEveryDrawOperation)
{
    struct Row {
        const char* name;
        int alpha;
        std::function<void(TrueTypeFont&, gcn::Graphics*)> draw;
    } rows[] = {
        {"drawString", 255, [](TrueTypeFont& f, gcn::Graphics* g) { f.drawString(g, "Hello GUI", 20, 30); }},
        {"drawStringAligned", 255,
         [](TrueTypeFont& f, gcn::Graphics* g) { f.drawStringAligned(g, "Hello GUI", 20, 30, gcn::Graphics::LEFT); }},
        // drawStringf draws opaque whatever the font's alpha.
        {"drawStringf", 0, [](TrueTypeFont& f, gcn::Graphics* g) { f.drawStringf(g, "Hello GUI", 20.5f, 30.0f); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Face 2: the big face fades its glyphs towards the bottom.
        TrueTypeFont font(2);
        font.setColor(24, 24, 24, r.alpha);
        // Glyphs are blended at their own coverage, so a pixel shows the text's colour mixed with the
        // background. Drawn once over black and once over white, each pixel gives both back:
        // over black c * a, over white c * a + 255 * (1 - a).
        auto on_black = draw_frame([&](gcn::OpenGLGraphics& g) {
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
            r.draw(font, &g);
        });
        auto on_white = draw_frame([&](gcn::OpenGLGraphics& g) { r.draw(font, &g); });
        int solid = 0;
        Box ink = find_ink(on_white);
        for (int i = 0; i < W * H; i++) {
            // cover is 255 times the glyph coverage. For c = 24 at coverage 0.9, black gives about
            // 21.6 and white about 47.1, so cover is 255 - 25.5 = 229.5.
            int cover = 255 - (on_white[i * 3] - on_black[i * 3]);
            // Pixels the glyphs cover most, where the colour is told best.
            if (cover < 200)
                continue;
            solid++;
            for (int k = 0; k < 3; k++) {
                // Dividing the black value by coverage gives the text colour back: 21.6 * 255 /
                // 229.5 = 24, within the tolerance of 2.
                int colour = on_black[i * 3 + k] * 255 / (255 - (on_white[i * 3 + k] - on_black[i * 3 + k]));
                EXPECT_NEAR(24, colour, 2) << "pixel " << i % W << "," << i / W;
            }
        }
        // More than 20 such pixels are needed, so a stray pixel cannot pass the colour check
        // alone.
        EXPECT_GT(solid, 20);
        EXPECT_GE(ink.x0, 20);
        EXPECT_GE(ink.y0, 30);
        // The ink starts at or after the draw point (20, 30), and ends within the font's height
        // plus 2 below it.
        EXPECT_LT(ink.y1, 30 + font.getHeight() + 2);
    }
    // One picture of the three, for a person to look at.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    graphics._beginDraw();
    TrueTypeFont font(2);
    font.setColor(24, 24, 24, 255);
    font.drawString(&graphics, "drawString", 10, 10);
    font.drawStringAligned(&graphics, "aligned right", 10, 60, gcn::Graphics::RIGHT);
    font.drawStringf(&graphics, "drawStringf", 10.5f, 110.0f);
    graphics._endDraw();
    // Saves the frame under this name, for a person to look at; the function returns 0 on success.
    EXPECT_EQ(0, gl_test_save_artefact("gui_font_dark_grey_three_draws"));
}

TEST_F(TrueTypeFontTest, ClipOffsetIsAdded)
{
    TrueTypeFont font(1);
    font.setColor(24, 24, 24, 255);
    auto px = draw_frame([&](gcn::OpenGLGraphics& g) {
        // Drawing at (5, 5) inside a clip at (100, 60) must land at (105, 65): the clip offset is
        // added to the text position.
        g.pushClipArea(gcn::Rectangle(100, 60, 150, 80));
        font.drawString(&g, "Hi", 5, 5);
        g.popClipArea();
    });
    Box ink = find_ink(px);
    ASSERT_GT(ink.count, 0);
    EXPECT_GE(ink.x0, 105);
    EXPECT_LT(ink.x0, 110);
    EXPECT_GE(ink.y0, 65);
    EXPECT_LT(ink.y1, 65 + font.getHeight() + 1);
}

// A widget that draws its caption ending `margin` pixels from the window's right edge.
struct RightCaption : gcn::Widget {
    RightCaption(TrueTypeFont* f, int m) : font(f), margin(m) {}
    void draw(gcn::Graphics* g) override { font->drawStringAligned(g, "Ready", margin, 2, gcn::Graphics::RIGHT); }
    TrueTypeFont* font;
    int margin;
};

TEST_F(TrueTypeFontTest, RightAlignmentEndsFromTheWindowEdge)
{
    TrueTypeFont font(1);
    font.setColor(24, 24, 24, 255);
    gcn::Container top, panel;
    top.setDimension(gcn::Rectangle(0, 0, W, H));
    top.setOpaque(false);
    panel.setOpaque(false);
    // The panel reaches the window's right edge, so the clip does not hide the text.
    panel.setDimension(gcn::Rectangle(40, 100, W - 40, 60));
    RightCaption caption(&font, 10);
    // The caption reaches x = 40 + 10 + (W - 50) = 320, the window's right edge.
    caption.setDimension(gcn::Rectangle(10, 10, W - 50, 30));
    top.add(&panel);
    panel.add(&caption);
    gcn::TextGui gui;
    gui.setGraphics(&graphics);
    gui.setTop(&top);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    gui.draw();
    Box ink = find_ink(read_window());
    gui.setTop(nullptr);
    ASSERT_GT(ink.count, 0);
    // The last glyph's advance may hold a pixel or two of space after its ink.
    EXPECT_LE(ink.x1, W - 10 - 1);
    EXPECT_GE(ink.x1, W - 10 - 4);
    // y still follows the widget.
    EXPECT_GE(ink.y0, 100 + 10 + 2);
}

TEST_F(TrueTypeFontTest, RectangleAfterTextIsNotTextured)
{
    TrueTypeFont font(0);
    font.setColor(24, 24, 24, 255);
    struct State {
        GLboolean textured, blended;
        GLint env;
        // Compares texturing, blending and the texture environment mode before and after a string
        // is drawn.
        bool operator==(const State& o) const { return textured == o.textured && blended == o.blended && env == o.env; }
    };
    auto state = []() {
        State s;
        s.textured = glIsEnabled(GL_TEXTURE_2D);
        s.blended = glIsEnabled(GL_BLEND);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.env);
        return s;
    };
    State before{}, after{};
    auto px = draw_frame([&](gcn::OpenGLGraphics& g) {
        // Not what glyph drawing wants: it must set its own and put these back.
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        before = state();
        font.drawString(&g, "WWWW", 0, 0);
        after = state();
        g.setColor(gcn::Color(255, 0, 0, 255));
        // If the font had left texturing or blending on, the rectangle would not come out as
        // exactly 60 x 30 = 1800 pure red pixels.
        g.fillRectangle(gcn::Rectangle(0, 0, 60, 30));
    });
    EXPECT_TRUE(before == after);
    EXPECT_EQ(GL_FALSE, after.textured);
    EXPECT_EQ((GLint)GL_MODULATE, after.env);
    EXPECT_EQ(60 * 30, find_color(px, 255, 0, 0).count);
}

TEST_F(TrueTypeFontTest, EmptyTextDrawsNothingAndKeepsTheColour)
{
    TrueTypeFont font(1);
    font.setColor(10, 20, 30, 128);
    // Installs recorders for this test; `TearDown` puts the defaults back.
    set_color_output(record_rgba, record_rgb);
    colour_calls.clear();
    auto px = draw_frame([&](gcn::OpenGLGraphics& g) {
        font.drawString(&g, "", 5, 5);
        font.drawStringAligned(&g, "", 5, 5, gcn::Graphics::RIGHT);
        font.drawStringf(&g, "", 5, 5);
    });
    // Empty text returns before setting any colour, so no output is called.
    EXPECT_TRUE(colour_calls.empty());
    EXPECT_EQ(0, find_ink(px).count);

    draw_frame([&](gcn::OpenGLGraphics& g) { font.drawString(&g, "a", 5, 5); });
    ASSERT_FALSE(colour_calls.empty());
    // The first output for non-empty text is the font's colour with each component divided by 255,
    // alpha 128 included.
    std::vector<float> want = {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 128 / 255.0f};
    EXPECT_EQ(want, colour_calls.front());
    colour_calls.clear();
    draw_frame([&](gcn::OpenGLGraphics& g) { font.drawStringf(&g, "a", 5, 5); });
    ASSERT_FALSE(colour_calls.empty());
    // `drawStringf` sends the same colour but with alpha 1.
    std::vector<float> opaque = {10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 1.0f};
    EXPECT_EQ(opaque, colour_calls.front());
}

TEST_F(TrueTypeFontTest, OtherGraphicsThrow)
{
    struct Row {
        const char* function;
        int line;
        std::function<void(TrueTypeFont&, gcn::Graphics*)> draw;
    } rows[] = {
        {"drawString", 89, [](TrueTypeFont& f, gcn::Graphics* g) { f.drawString(g, "x", 0, 0); }},
        {"drawString", 89,
         [](TrueTypeFont& f, gcn::Graphics* g) { f.drawStringAligned(g, "x", 0, 0, gcn::Graphics::RIGHT); }},
        {"drawStringf", 121, [](TrueTypeFont& f, gcn::Graphics* g) { f.drawStringf(g, "x", 0, 0); }},
    };
    const std::string message = "TrueTypeFont::drawString. Graphics object not an OpenGL graphics object!";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.function);
        TrueTypeFont font(1);
        OtherGraphics other;
        testing::internal::CaptureStderr();
        try {
            r.draw(font, &other);
            ADD_FAILURE() << "no exception";
        } catch (const gcn::Exception& e) {
            EXPECT_EQ(message, e.getMessage());
            EXPECT_EQ(r.function, e.getFunction());
            EXPECT_EQ("gui/truetypefont", e.getFilename());
            EXPECT_EQ(r.line, (int)e.getLine());
        }
        // The message is also written to stderr, with a newline.
        EXPECT_EQ(message + "\n", testing::internal::GetCapturedStderr());
    }
    // An empty text never gets as far as the check.
    TrueTypeFont font(1);
    OtherGraphics other;
    // Empty text returns before the graphics type is checked, so no exception is thrown.
    EXPECT_NO_THROW(font.drawString(&other, "", 0, 0));
}

TEST_F(TrueTypeFontTest, NamedColours)
{
    struct Row {
        int id;
        float alpha;
        int row;
    } rows[] = {{0, 1.0f, 0}, {12, 0.5f, 12}, {129, 0.0f, 129}, {500, 1.0f, 0}, {-3, 1.0f, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        TrueTypeFont font(1);
        font.setNamedColor(r.id, r.alpha);
        const float* rgb = color_table[r.row].rgb;
        EXPECT_EQ(
            gcn::Color((int)(rgb[0] * 255.0f), (int)(rgb[1] * 255.0f), (int)(rgb[2] * 255.0f), (int)(r.alpha * 255.0f)),
            font.getColor());
    }
}

}  // namespace

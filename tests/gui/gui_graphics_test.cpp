// The game's interface graphics against the toolkit's own OpenGL graphics:
// the same widgets and primitives drawn both ways over the same background
// must give the same framebuffer, pixel for pixel (run under xvfb-run
// without a display).

#include "render/gl.h"
#include "gui/gui_graphics.h"

#include <gtest/gtest.h>
#include <guichan/gui.hpp>
#include <guichan/listmodel.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/listbox.hpp>
#include <guichan/widgets/radiobutton.hpp>
#include <guichan/widgets/scrollarea.hpp>
#include <guichan/widgets/tab.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/textfield.hpp>
#include <guichan/widgets/window.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/truetypefont.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

const int W = 480;
const int H = 360;

// Draws `draw` in a widget of its own, so it runs inside the toolkit's pass with the clip areas a
// child gets.
struct DrawWidget : gcn::Widget {
    std::function<void(gcn::Graphics*)> body;
    void draw(gcn::Graphics* graphics) override { body(graphics); }
};

struct Rows : gcn::ListModel {
    int getNumberOfElements() override { return 12; }
    std::string getElementAt(int i) override { return "row " + std::to_string(i) + " ^03col^00our"; }
};

// The whole back buffer as RGBA, rows from the bottom up.
std::vector<unsigned char> read_rgba()
{
    std::vector<unsigned char> px((size_t)W * H * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// Stripes of several colours under everything, so blending shows in the result.
void paint_background()
{
    gcn::OpenGLGraphics g(W, H);
    g._beginDraw();
    for (int i = 0; i < 24; i++) {
        g.setColor(gcn::Color((i * 53) % 256, (i * 97) % 256, (i * 31 + 80) % 256));
        g.fillRectangle(gcn::Rectangle(i * W / 24, 0, W / 24 + 1, H));
        g.setColor(gcn::Color((i * 71) % 256, 200, (i * 13) % 256));
        g.fillRectangle(gcn::Rectangle(0, i * H / 24, W, 3));
    }
    g._endDraw();
}

class GuiGraphicsTest : public GuiFontsSuite<W, H> {
protected:
    void SetUp() override
    {
        GuiFontsSuite::SetUp();
        if (HasFatalFailure())
            return;
        font = std::make_unique<TrueTypeFont>(1);
        font->setColor(20, 20, 30, 255);
        gcn::Widget::setGlobalFont(font.get());
    }

    void TearDown() override
    {
        gcn::Widget::setGlobalFont(nullptr);
        EXPECT_EQ((GLenum)GL_NO_ERROR, glGetError());
    }

    // The frame of `top` drawn through `graphics` over the background.
    static std::vector<unsigned char> frame(gcn::Graphics* graphics, gcn::Widget* top)
    {
        glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        paint_background();
        gcn::Gui gui;
        gui.setGraphics(graphics);
        gui.setTop(top);
        gui.draw();
        gui.setTop(nullptr);
        glFinish();
        return read_rgba();
    }

    // Draws `top` with the toolkit's graphics and with the game's, and expects the same pixels;
    // the game's frame is saved as artefact `name`. Returns how many pixels the widgets changed.
    static int expect_same_pixels(gcn::Widget* top, const char* name)
    {
        gcn::OpenGLGraphics toolkit(W, H);
        GuiGraphics game(W, H);
        glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        paint_background();
        const std::vector<unsigned char> background = read_rgba();
        const std::vector<unsigned char> want = frame(&toolkit, top);
        const std::vector<unsigned char> got = frame(&game, top);
        gl_test_save_artefact(name);
        int differ = 0, drawn = 0;
        std::string where;  // the first few differing pixels, counted from the top
        for (size_t i = 0; i < want.size(); i += 4) {
            bool same = want[i] == got[i] && want[i + 1] == got[i + 1] && want[i + 2] == got[i + 2] &&
                        want[i + 3] == got[i + 3];
            if (!same && differ++ < 8) {
                const int p = (int)(i / 4);
                where += " (" + std::to_string(p % W) + ", " + std::to_string(H - 1 - p / W) + ")";
            }
            if (want[i] != background[i] || want[i + 1] != background[i + 1] || want[i + 2] != background[i + 2])
                drawn++;
        }
        EXPECT_EQ(0, differ) << "differing pixels:" << where;
        return drawn;
    }

    std::unique_ptr<TrueTypeFont> font;
};

TEST_F(GuiGraphicsTest, WidgetsDrawTheSamePixels)
{
    TrueTypeFont password(1), coded(2), pale(3);
    password.setPasswordMode(true);
    password.setColor(200, 0, 0, 255);
    coded.setFaceCodes(true);
    coded.setColor(0, 0, 90, 160);
    pale.setColor(255, 255, 255, 0);

    gcn::Container top;
    top.setDimension(gcn::Rectangle(0, 0, W, H));
    top.setOpaque(false);

    gcn::Window window("Editor ^05caption^00 (Alt + M)");
    window.setBaseColor(gcn::Color(255, 255, 255, 200));
    window.setDimension(gcn::Rectangle(10, 6, 300, 330));
    top.add(&window);

    gcn::Label label("Environment Object");
    gcn::Label coded_label("~2big ~1small ^12red^00 back !065");
    coded_label.setFont(&coded);
    gcn::TextField field("-1.00");
    field.setWidth(60);
    gcn::TextField secret("a password longer than twenty characters");
    secret.setFont(&password);
    secret.setWidth(120);
    gcn::TextField clipped("a text too long for its narrow field");
    clipped.setWidth(50);
    clipped.setBaseColor(gcn::Color(255, 255, 255, 100));
    gcn::Button button("Copy Param");
    button.setBaseColor(gcn::Color(170, 170, 170, 170));
    gcn::RadioButton sphere("Sphere", "shape", true), box("Box", "shape", false);
    box.setHeight(box.getHeight() + 1);  // odd and even heights draw the diamond differently
    gcn::CheckBox visible("Visible", true), trigger("Trigger", false);
    gcn::TextField invisible("");
    invisible.setBaseColor(gcn::Color(0, 0, 0, 0));
    invisible.setBackgroundColor(gcn::Color(0, 0, 0, 0));
    invisible.setForegroundColor(gcn::Color(0, 0, 0, 0));
    invisible.setFont(&pale);
    invisible.setDimension(gcn::Rectangle(0, 0, 300, 330));
    Rows rows;
    gcn::ListBox list(&rows);
    list.setSelected(3);
    gcn::ScrollArea scroll(&list);
    scroll.setDimension(gcn::Rectangle(0, 0, 140, 70));
    gcn::TextBox text_box("two lines\nof ^07text^00 in a box");

    window.add(&label, 4, 4);
    window.add(&coded_label, 4, 22);
    window.add(&field, 160, 4);
    window.add(&secret, 4, 44);
    window.add(&clipped, 260, 44);  // reaches past the window's right edge
    window.add(&button, 140, 44);
    window.add(&sphere, 4, 70);
    window.add(&box, 90, 70);
    window.add(&visible, 4, 92);
    window.add(&trigger, 90, 92);
    window.add(&scroll, 4, 116);
    window.add(&text_box, 160, 116);
    // An opaque container wholly under another, as a tabbed area's under its page.
    gcn::Container sheet, leaf;
    sheet.setOpaque(true);
    sheet.setDimension(gcn::Rectangle(0, 0, 290, 110));
    leaf.setOpaque(true);
    leaf.setBaseColor(gcn::Color(200, 220, 255));
    leaf.setDimension(gcn::Rectangle(0, 0, 290, 110));
    gcn::Label leaf_label("Page over page");
    leaf.add(&leaf_label, 6, 6);
    sheet.add(&leaf);
    window.add(&sheet, 4, 196);
    window.add(&invisible, 0, 0);

    gcn::TabbedArea tabs;
    tabs.setDimension(gcn::Rectangle(320, 10, 150, 120));
    gcn::Container page;
    page.setDimension(gcn::Rectangle(0, 0, 150, 90));
    page.setOpaque(true);
    gcn::Label page_label("Rules row");
    gcn::TextField page_field("450");
    page_field.setWidth(50);
    page.add(&page_label, 2, 2);
    page.add(&page_field, 70, 2);
    gcn::Container other;
    other.setDimension(gcn::Rectangle(0, 0, 150, 90));
    tabs.addTab("Objects", &page);
    tabs.addTab("Adv ", &other);
    top.add(&tabs);

    gcn::Gui focus_owner;  // gives the widgets a focus handler, so the field shows its caret
    focus_owner.setTop(&top);
    field.requestFocus();
    focus_owner.setTop(nullptr);

    const int drawn = expect_same_pixels(&top, "gui_graphics_widgets");
    EXPECT_GT(drawn, 20000);
}

// One primitive or text per row, drawn in a clip area that the window's edge and its parent cut.
struct PrimitiveCase {
    const char* name;
    std::function<void(gcn::Graphics*, TrueTypeFont*)> draw;
};

TEST_F(GuiGraphicsTest, PrimitivesDrawTheSamePixels)
{
    const gcn::Color ink(200, 40, 10, 255), glass(10, 90, 250, 128), none(255, 255, 255, 0);
    const PrimitiveCase cases[] = {
        {"filled rectangles",
         [&](gcn::Graphics* g, TrueTypeFont*) {
             g->setColor(ink);
             g->fillRectangle(gcn::Rectangle(-5, -5, 40, 30));
             g->fillRectangle(gcn::Rectangle(60, 10, -20, 15));  // negative width
             g->fillRectangle(gcn::Rectangle(70, 10, 0, 15));
             g->setColor(glass);
             g->fillRectangle(gcn::Rectangle(10, 10, 200, 200));  // past the clip area
         }},
        {"straight lines every way",
         [&](gcn::Graphics* g, TrueTypeFont*) {
             for (int i = 0; i < 8; i++) {
                 g->setColor(gcn::Color(30 * i, 255 - 30 * i, 90, i % 2 ? 255 : 150));
                 g->drawLine(5 + i, 5 + 3 * i, 90 - i, 5 + 3 * i);
                 g->drawLine(90 - i, 40 + 3 * i, 5 + i, 40 + 3 * i);
                 g->drawLine(100 + 3 * i, 5, 100 + 3 * i, 60 - i);
                 g->drawLine(130 + 3 * i, 60, 130 + 3 * i, 5 + i);
             }
             g->drawLine(20, 80, 20, 80);
             g->drawLine(-10, 90, 400, 90);  // past both ends of the clip area
         }},
        {"slanted lines, outlines and points",
         [&](gcn::Graphics* g, TrueTypeFont*) {
             g->setColor(ink);
             g->drawLine(5, 5, 60, 40);
             g->drawLine(60, 5, 5, 40);
             g->drawLine(70, 5, 75, 60);
             g->drawLine(-20, 2, 40, 70);  // from outside the clip area into it
             g->drawPoint(10, 8);          // on the clip area's corner
             g->setColor(glass);
             g->drawLine(80, 60, 140, 50);
             g->drawRectangle(gcn::Rectangle(10, 50, 40, 20));
             g->drawRectangle(gcn::Rectangle(-3, 75, 300, 10));
             for (int i = 0; i < 20; i++)
                 g->drawPoint(5 + 7 * i, 95 + (i % 3));
         }},
        {"alpha 0 draws nothing",
         [&](gcn::Graphics* g, TrueTypeFont*) {
             g->setColor(none);
             g->fillRectangle(gcn::Rectangle(0, 0, 400, 400));
             g->drawLine(0, 0, 100, 100);
             g->drawLine(0, 5, 100, 5);
             g->drawRectangle(gcn::Rectangle(3, 3, 50, 50));
             g->drawPoint(7, 7);
             g->setColor(ink);
             g->fillRectangle(gcn::Rectangle(20, 20, 10, 10));
         }},
        {"opaque rectangles over earlier ones",
         [&](gcn::Graphics* g, TrueTypeFont* f) {
             g->setColor(glass);
             g->fillRectangle(gcn::Rectangle(0, 0, 200, 160));  // a translucent body
             g->setColor(ink);
             g->drawLine(0, 0, 199, 0);
             g->pushClipArea(gcn::Rectangle(0, 0, 200, 16));  // a caption with a clip area of its own
             f->setColor(250, 250, 250, 255);
             f->drawString(g, "caption over the body", 2, 2);
             g->popClipArea();
             g->setColor(gcn::Color(90, 160, 90, 255));
             g->fillRectangle(gcn::Rectangle(10, 20, 180, 130));  // most of the body
             g->setColor(gcn::Color(200, 200, 60, 255));
             g->fillRectangle(gcn::Rectangle(10, 20, 180, 130));  // all of the last one
             g->setColor(glass);
             g->fillRectangle(gcn::Rectangle(150, 140, 100, 60));
             g->setColor(gcn::Color(30, 30, 200, 180));
             g->drawLine(5, 150, 190, 150);
             g->setColor(ink);
             g->fillRectangle(gcn::Rectangle(120, 100, 70, 70));  // less than half of the glass
             g->drawLine(0, 0, 40, 30);
             g->setColor(gcn::Color(240, 240, 240, 255));
             g->fillRectangle(gcn::Rectangle(-20, -20, 120, 120));  // the body's corner and the caption
         }},
        {"additive blending set by direct GL",
         [&](gcn::Graphics* g, TrueTypeFont*) {
             gui_graphics_prepare_direct_gl(g);
             glEnable(GL_BLEND);
             glBlendFunc(GL_SRC_ALPHA, GL_ONE);
             g->setColor(glass);
             g->fillRectangle(gcn::Rectangle(0, 0, 150, 100));
             g->setColor(gcn::Color(60, 10, 10, 255));  // adds to what lies under it
             g->fillRectangle(gcn::Rectangle(0, 0, 150, 100));
             gui_graphics_prepare_direct_gl(g);
             glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         }},
        {"text between primitives keeps its order",
         [&](gcn::Graphics* g, TrueTypeFont* f) {
             g->setColor(ink);
             g->fillRectangle(gcn::Rectangle(0, 0, 200, 14));
             f->setColor(250, 250, 250, 255);
             f->drawString(g, "first text under a bar", 2, 0);
             g->setColor(glass);
             g->fillRectangle(gcn::Rectangle(40, 4, 60, 30));  // over part of it
             f->setColor(0, 0, 0, 200);
             f->drawString(g, "second ^03text^00 over the bar", 10, 8);
             f->drawStringf(g, "fractional place", 3.4f, 40.6f);
             f->drawStringAligned(g, "right", 300, 60, gcn::Graphics::RIGHT);
             g->setColor(ink);
             g->drawLine(0, 45, 150, 45);  // through the fractional text
             g->drawLine(0, 30, 150, 70);
             f->drawString(g, "far from the rest", 10, 100);
         }},
    };
    for (const PrimitiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        gcn::Container top;
        top.setDimension(gcn::Rectangle(0, 0, W, H));
        top.setOpaque(false);
        gcn::Container parent;  // cuts the widget's clip area at the top and the left
        parent.setOpaque(false);
        parent.setDimension(gcn::Rectangle(30, 20, 300, 200));
        DrawWidget widget;
        widget.setDimension(gcn::Rectangle(-10, -8, 260, 260));
        TrueTypeFont* f = font.get();
        widget.body = [&](gcn::Graphics* g) { c.draw(g, f); };
        parent.add(&widget);
        top.add(&parent);
        expect_same_pixels(&top, "gui_graphics_primitives");
    }
}

}  // namespace

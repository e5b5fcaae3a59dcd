// Check boxes and radio buttons as the windows draw them, on a real GL window (run under xvfb-run):
// in the options, sounds and game rules windows a ticked box and an unticked one of the same window
// must differ at a glance, the unticked one showing no filled square but a ring whole on every
// side; so must the chosen graphics preset and one not chosen, the one not chosen showing no filled
// diamond but a ring whole along every edge. Each window is saved as an artefact.

#include "render/gl.h"
#include "gui/gui_graphics.h"

#include <gtest/gtest.h>
#include <guichan/gui.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "base/options.h"
#include "gui/game_rules.h"
#include "gui/setup.h"
#include "gui/sounds.h"
#include "gui/truetypefont.h"
#include "simulation/rules.h"
#include "simulation/world.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

const int W = 800;
const int H = 600;

int luma(const unsigned char* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; }

// The RGB pixel at window coordinates (x, y), y from the top.
const unsigned char* pixel(const std::vector<unsigned char>& px, int x, int y)
{
    return &px[((H - 1 - y) * W + x) * 3];
}

// The pixels inside a box's bevel (its own coordinates 3 .. h - 2, h = height - 2, leaving out the
// ring along the bevel), as luminance, rows from the top.
std::vector<int> box_inside(const std::vector<unsigned char>& px, gcn::Widget* box)
{
    int x = 0, y = 0;
    box->getAbsolutePosition(x, y);
    const int h = box->getHeight() - 2;
    std::vector<int> out;
    for (int j = y + 3; j <= y + h - 2; j++)
        for (int i = x + 3; i <= x + h - 2; i++)
            out.push_back(luma(pixel(px, i, j)));
    return out;
}

// One side of a ring, as its pixels.
struct Side {
    const char* name;
    std::vector<const unsigned char*> px;
};

// The ring an unticked box draws just inside its bevel (its own coordinates 2 and h - 1), side by
// side. The corners are left out, so that a side missing is not made up for by its neighbours.
std::vector<Side> box_ring(const std::vector<unsigned char>& px, gcn::Widget* box)
{
    int x = 0, y = 0;
    box->getAbsolutePosition(x, y);
    const int h = box->getHeight() - 2;
    std::vector<Side> sides = {{"top", {}}, {"bottom", {}}, {"left", {}}, {"right", {}}};
    for (int k = 3; k <= h - 2; k++) {
        sides[0].px.push_back(pixel(px, x + k, y + 2));
        sides[1].px.push_back(pixel(px, x + k, y + h - 1));
        sides[2].px.push_back(pixel(px, x + 2, y + k));
        sides[3].px.push_back(pixel(px, x + h - 1, y + k));
    }
    return sides;
}

// A button's diamond in window coordinates: the toolkit's, its size h from the button's height, its
// centre at 1 + h / 2 of the clip area the toolkit opens one pixel in from the button's corner, and
// r steps (along x and y) from the centre to its edge.
struct Diamond {
    int cx, cy, r;
};

Diamond diamond_of(gcn::Widget* button)
{
    int x = 0, y = 0;
    button->getAbsolutePosition(x, y);
    const int h = button->getHeight() % 2 == 0 ? button->getHeight() - 4 : button->getHeight() - 3;
    return {x + 2 + h / 2, y + 2 + h / 2, h / 2 - 1};
}

// The pixels well inside a button's diamond, as luminance: at least two steps inside its edge, clear
// of any ring or bevel.
std::vector<int> diamond_inside(const std::vector<unsigned char>& px, gcn::Widget* button)
{
    const Diamond d = diamond_of(button);
    std::vector<int> out;
    for (int dy = -d.r; dy <= d.r; dy++)
        for (int dx = -d.r; dx <= d.r; dx++)
            if (abs(dx) + abs(dy) <= d.r - 2)
                out.push_back(luma(pixel(px, d.cx + dx, d.cy + dy)));
    return out;
}

// The ring an unchosen button draws along its diamond's edge (the pixels at most one step inside
// it), edge by edge. The pixels on the diamond's axes are left out, so that an edge missing is not
// made up for by the tips it shares with its neighbours.
std::vector<Side> diamond_ring(const std::vector<unsigned char>& px, gcn::Widget* button)
{
    const Diamond d = diamond_of(button);
    std::vector<Side> edges = {{"upper left", {}}, {"upper right", {}}, {"lower left", {}}, {"lower right", {}}};
    for (int dy = -d.r; dy <= d.r; dy++)
        for (int dx = -d.r; dx <= d.r; dx++)
            if (dx != 0 && dy != 0 && abs(dx) + abs(dy) >= d.r - 1 && abs(dx) + abs(dy) <= d.r)
                edges[(dy > 0) * 2 + (dx > 0)].px.push_back(pixel(px, d.cx + dx, d.cy + dy));
    return edges;
}

// Each side on its own must show the ring's colour nearly everywhere; the window beneath, let
// through by the colour's alpha, may shift it a little.
void expect_each_side_drawn(const std::vector<Side>& sides, const gcn::Color& colour)
{
    for (const Side& side : sides) {
        const int n = (int)side.px.size();
        int drawn = 0;
        for (const unsigned char* p : side.px)
            drawn += abs(p[0] - colour.r) <= 40 && abs(p[1] - colour.g) <= 40 && abs(p[2] - colour.b) <= 40;
        EXPECT_GT(n, 0) << side.name;
        EXPECT_GE(drawn * 5, n * 4) << side.name << " side: " << drawn << " of " << n << " pixels in the ring's colour";
    }
}

// How the same pixels of a widget read set (`on`) and not (`off`): how many differ clearly, and how
// many are dark or light in each.
struct Tally {
    int differ, off_dark, on_dark, on_light;
};

Tally tally(const std::vector<int>& on, const std::vector<int>& off)
{
    Tally t{0, 0, 0, 0};
    for (size_t i = 0; i < on.size() && i < off.size(); i++) {
        t.differ += abs(on[i] - off[i]) > 100;
        t.off_dark += off[i] < 80;
        t.on_dark += on[i] < 80;
        t.on_light += on[i] > 180;
    }
    return t;
}

struct Window {
    const char* name;
    // Makes the window on `top`, opens it and hands back one box of it to tick and one to untick.
    std::function<GuiWindow*(gcn::Container* top, gcn::CheckBox** ticked, gcn::CheckBox** unticked)> make;
};

class CheckBoxDrawTest : public GuiFontsSuite<W, H> {
protected:
    void SetUp() override
    {
        GuiFontsSuite::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < NUM_OPTIONS; i++)
            saved[i] = option_table[i].value;
        fill_default_rules(0, get_local_rules());
        // The GUI hub's default font, which sizes every box.
        font = std::make_unique<TrueTypeFont>(1);
        gcn::Widget::setGlobalFont(font.get());
    }
    void TearDown() override
    {
        gcn::Widget::setGlobalFont(nullptr);
        for (int i = 0; i < NUM_OPTIONS; i++)
            option_table[i].value = saved[i];
    }
    // `top` drawn through the game's graphics over a dark scene; the window's RGB pixels.
    static std::vector<unsigned char> draw(gcn::Container* top)
    {
        GuiGraphics graphics(W, H);
        gcn::Gui gui;
        gui.setGraphics(&graphics);
        gui.setTop(top);
        glClearColor(0.1f, 0.12f, 0.15f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gui.draw();
        gui.setTop(nullptr);
        glFinish();
        return gl_test_read_window();
    }
    std::unique_ptr<TrueTypeFont> font;
    int saved[NUM_OPTIONS];
};

TEST_F(CheckBoxDrawTest, TickedAndUntickedBoxesDifferAtAGlance)
{
    const Window windows[] = {
        {"options_check_boxes",
         [](gcn::Container* top, gcn::CheckBox** ticked, gcn::CheckBox** unticked) -> GuiWindow* {
             ::Setup* w = new ::Setup(top);
             w->open();
             *ticked = w->box(1);
             *unticked = w->box(5);
             return w;
         }},
        {"sounds_check_boxes",
         [](gcn::Container* top, gcn::CheckBox** ticked, gcn::CheckBox** unticked) -> GuiWindow* {
             Sounds* w = new Sounds(top);
             w->open();
             *ticked = w->box(0);
             *unticked = w->box(1);
             return w;
         }},
        {"game_rules_check_boxes",
         [](gcn::Container* top, gcn::CheckBox** ticked, gcn::CheckBox** unticked) -> GuiWindow* {
             GameRules* w = new GameRules(top);
             w->open();
             for (int row = 0; row < NUM_GAME_RULES; row++) {
                 if (!w->box(row))
                     continue;
                 if (!*ticked)
                     *ticked = w->box(row);
                 else if (!*unticked)
                     *unticked = w->box(row);
             }
             return w;
         }},
    };
    for (const Window& win : windows) {
        SCOPED_TRACE(win.name);
        gcn::Container top;
        top.setSize(W, H);
        top.setOpaque(false);
        gcn::CheckBox* ticked = nullptr;
        gcn::CheckBox* unticked = nullptr;
        std::unique_ptr<GuiWindow> w(win.make(&top, &ticked, &unticked));
        ASSERT_NE(nullptr, ticked);
        ASSERT_NE(nullptr, unticked);
        ticked->setSelected(true);
        unticked->setSelected(false);
        ASSERT_EQ(ticked->getHeight(), unticked->getHeight());
        ASSERT_GE(ticked->getHeight(), 12);
        const std::vector<unsigned char> px = draw(&top);
        EXPECT_EQ(0, gl_test_save_artefact(win.name));
        const std::vector<int> on = box_inside(px, ticked);
        const std::vector<int> off = box_inside(px, unticked);
        ASSERT_EQ(on.size(), off.size());
        const int n = (int)on.size();
        const Tally t = tally(on, off);
        const int differ = t.differ, off_dark = t.off_dark, on_dark = t.on_dark, on_light = t.on_light;
        // Unticked: no filled square, the window's body shows inside the box.
        EXPECT_LT(off_dark * 5, n) << off_dark << " of " << n << " pixels dark";
        // Ticked: a filled square carrying a mark that covers a good part of it.
        EXPECT_GT(on_dark * 5, n * 2) << on_dark << " of " << n << " pixels dark";
        EXPECT_GT(on_light * 6, n) << on_light << " of " << n << " pixels light";
        // Most of the box reads differently ticked and unticked.
        EXPECT_GT(differ * 2, n) << differ << " of " << n << " pixels differ";
        // Unticked: the ring along the bevel is whole, every side of it.
        expect_each_side_drawn(box_ring(px, unticked), unticked->getBackgroundColor());
        w->close();
    }
}

TEST_F(CheckBoxDrawTest, ChosenAndOtherRadioButtonsDifferAtAGlance)
{
    gcn::Container top;
    top.setSize(W, H);
    top.setOpaque(false);
    std::unique_ptr<::Setup> w(new ::Setup(&top));
    w->open();
    gcn::RadioButton* chosen = w->preset_button(2);
    gcn::RadioButton* other = w->preset_button(0);
    ASSERT_NE(nullptr, chosen);
    ASSERT_NE(nullptr, other);
    chosen->setSelected(true);
    ASSERT_FALSE(other->isSelected());
    ASSERT_EQ(chosen->getHeight(), other->getHeight());
    ASSERT_GE(chosen->getHeight(), 12);

    const std::vector<unsigned char> px = draw(&top);
    EXPECT_EQ(0, gl_test_save_artefact("options_radio_buttons"));

    const std::vector<int> on = diamond_inside(px, chosen);
    const std::vector<int> off = diamond_inside(px, other);
    ASSERT_EQ(on.size(), off.size());
    const int n = (int)on.size();
    ASSERT_GE(n, 5);
    const Tally t = tally(on, off);
    const int differ = t.differ, off_dark = t.off_dark, on_dark = t.on_dark, on_light = t.on_light;
    // Not chosen: no filled diamond, the window's body shows inside.
    EXPECT_LT(off_dark * 5, n) << off_dark << " of " << n << " pixels dark";
    // Chosen: a filled diamond carrying a clear dot.
    EXPECT_GT(on_dark * 3, n) << on_dark << " of " << n << " pixels dark";
    EXPECT_GT(on_light * 8, n) << on_light << " of " << n << " pixels light";
    // Much of the diamond reads differently chosen and not.
    EXPECT_GT(differ * 3, n) << differ << " of " << n << " pixels differ";
    // Not chosen: the ring along the diamond's edge is whole, every edge of it.
    expect_each_side_drawn(diamond_ring(px, other), other->getBackgroundColor());
    w->close();
}

}  // namespace

// Radio buttons as the options window draws them, on a real GL window (run under xvfb-run): the
// chosen graphics preset and one not chosen must differ at a glance, the one not chosen showing
// no filled diamond. The window is saved as an artefact.

#include "render/gl.h"
#include "gui/gui_graphics.h"

#include <gtest/gtest.h>
#include <guichan/gui.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/radiobutton.hpp>

#include <cstdlib>
#include <memory>
#include <vector>

#include "base/options.h"
#include "gui/setup.h"
#include "gui/truetypefont.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

const int W = 800;
const int H = 600;

int luma(const unsigned char* p) { return (p[0] * 3 + p[1] * 6 + p[2]) / 10; }

// The pixels well inside a button's diamond, as luminance. The diamond is the toolkit's: its size
// h from the button's height, its centre at 1 + h / 2 of the clip area the toolkit opens one pixel
// in from the button's corner; the pixels taken lie at least two steps (along x and y) inside its
// edge, clear of any ring or bevel.
std::vector<int> diamond_inside(const std::vector<unsigned char>& px, gcn::Widget* button)
{
    int x = 0, y = 0;
    button->getAbsolutePosition(x, y);
    const int h = button->getHeight() % 2 == 0 ? button->getHeight() - 4 : button->getHeight() - 3;
    const int c = 2 + h / 2;
    const int r = h / 2 - 1;
    std::vector<int> out;
    for (int dy = -r; dy <= r; dy++)
        for (int dx = -r; dx <= r; dx++)
            if (abs(dx) + abs(dy) <= r - 2)
                out.push_back(luma(&px[((H - 1 - (y + c + dy)) * W + x + c + dx) * 3]));
    return out;
}

class RadioButtonDrawTest : public GuiFontsSuite<W, H> {
protected:
    void SetUp() override
    {
        GuiFontsSuite::SetUp();
        if (HasFatalFailure())
            return;
        for (int i = 0; i < NUM_OPTIONS; i++)
            saved[i] = option_table[i].value;
        // The GUI hub's default font, which sizes every button.
        font = std::make_unique<TrueTypeFont>(1);
        gcn::Widget::setGlobalFont(font.get());
    }
    void TearDown() override
    {
        gcn::Widget::setGlobalFont(nullptr);
        for (int i = 0; i < NUM_OPTIONS; i++)
            option_table[i].value = saved[i];
    }
    std::unique_ptr<TrueTypeFont> font;
    int saved[NUM_OPTIONS];
};

TEST_F(RadioButtonDrawTest, ChosenAndOtherPresetsDifferAtAGlance)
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

    GuiGraphics graphics(W, H);
    gcn::Gui gui;
    gui.setGraphics(&graphics);
    gui.setTop(&top);
    glClearColor(0.1f, 0.12f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gui.draw();
    gui.setTop(nullptr);
    glFinish();
    const std::vector<unsigned char> px = gl_test_read_window();
    EXPECT_EQ(0, gl_test_save_artefact("options_radio_buttons"));

    const std::vector<int> on = diamond_inside(px, chosen);
    const std::vector<int> off = diamond_inside(px, other);
    ASSERT_EQ(on.size(), off.size());
    const int n = (int)on.size();
    ASSERT_GE(n, 5);
    int differ = 0, off_dark = 0, on_dark = 0, on_light = 0;
    for (int i = 0; i < n; i++) {
        differ += abs(on[i] - off[i]) > 100;
        off_dark += off[i] < 80;
        on_dark += on[i] < 80;
        on_light += on[i] > 180;
    }
    // Not chosen: no filled diamond, the window's body shows inside.
    EXPECT_LT(off_dark * 5, n) << off_dark << " of " << n << " pixels dark";
    // Chosen: a filled diamond carrying a clear dot.
    EXPECT_GT(on_dark * 3, n) << on_dark << " of " << n << " pixels dark";
    EXPECT_GT(on_light * 8, n) << on_light << " of " << n << " pixels light";
    // Much of the diamond reads differently chosen and not.
    EXPECT_GT(differ * 3, n) << differ << " of " << n << " pixels differ";
    w->close();
}

}  // namespace

// Where the right-aligned button rows of the settings windows land with the game's own faces
// (DejaVu, face 2 at 24 pt): inside the window, clear of every other widget, with the gaps of their
// formulas, and moved no further right than needed. On a real GL window (run under xvfb-run).

#include "render/gl.h"

#include <gtest/gtest.h>
#include <guichan/widgets/container.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "gui/button_row.h"
#include "gui/edit_field.h"
#include "gui/game_rules.h"
#include "gui/setup.h"
#include "gui/shaders.h"
#include "gui/sounds.h"
#include "gui/vk_list_box.h"
#include "simulation/rules.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

// Each button of a row as check_row sees it. The gap is the expected distance in pixels from the
// right edge of left to this button's left edge, and it is not checked when left is null.
struct RowButton {
    const char* name;
    gcn::Button* button;
    gcn::Widget* left;  // the button the gap is measured from; null for the leftmost
    int gap;
};

// Holds what check_row needs for one window. The frame's children area bounds every button on the
// right, right_edge and min_x decide the alignment check, and others lists the widgets no button
// may cover.
struct Row {
    const char* window;
    gcn::Window* frame;
    std::vector<RowButton> buttons;
    int right_edge;  // where the formulas put the rightmost button's right edge
    int min_x;       // where the row may start at the earliest
    std::vector<gcn::Widget*> others;
};

// Rectangles intersect only when both axes overlap with half-open edges. A widget ending at x 100
// and one starting at 100 only touch, so buttons placed edge to edge pass.
bool overlap(gcn::Widget* a, gcn::Widget* b)
{
    return a->getX() < b->getX() + b->getWidth() && b->getX() < a->getX() + a->getWidth() &&
           a->getY() < b->getY() + b->getHeight() && b->getY() < a->getY() + a->getHeight();
}

// For each button, checks that it lies between BUTTON_ROW_MIN_X and the children area's width,
// that it keeps its gap to its neighbour, and that it covers no other widget or button. It also
// gathers the row's leftmost start and rightmost end for the final alignment check.
void check_row(const Row& row)
{
    SCOPED_TRACE(row.window);
    // The first button's x always replaces this large start value.
    int leftmost = 1 << 30;
    int rightmost = 0;
    for (const RowButton& b : row.buttons) {
        SCOPED_TRACE(b.name);
        const int x = b.button->getX();
        printf("%s: %s at x %d, width %d\n", row.window, b.name, x, b.button->getWidth());
        EXPECT_GE(x, BUTTON_ROW_MIN_X);
        EXPECT_LE(x + b.button->getWidth(), row.frame->getChildrenArea().width);
        if (b.left) {
            // A neighbour at x 200 that is 80 wide, with a gap of 15, puts this button at 295.
            EXPECT_EQ(b.gap, x - b.left->getX() - b.left->getWidth());
        }
        for (gcn::Widget* w : row.others)
            EXPECT_FALSE(overlap(b.button, w)) << "over the widget at " << w->getX() << "," << w->getY();
        // Buttons are told apart by pointer, and each pair is compared once from either side.
        for (const RowButton& other : row.buttons)
            if (other.button != b.button) {
                EXPECT_FALSE(overlap(b.button, other.button)) << other.name;
            }
        if (x < leftmost)
            leftmost = x;
        if (x + b.button->getWidth() > rightmost)
            rightmost = x + b.button->getWidth();
    }
    // Right-aligned as the formulas say, unless that start is too far left: then moved just enough.
    EXPECT_TRUE(rightmost == row.right_edge || (rightmost > row.right_edge && leftmost == row.min_x))
        << "row from " << leftmost << " to " << rightmost;
}

// The GL window and the fonts are opened once for the whole suite and closed after it. Each test
// gets a fresh 800 by 600 container for the window under test, deleted in TearDown.
class ButtonRowsTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, gl_test_window_open(800, 600));
        ASSERT_EQ(0, fonts.open(800, 600));
    }
    static void TearDownTestSuite()
    {
        fonts.close();
        gl_test_window_close();
    }
    void SetUp() override
    {
        top = new gcn::Container();
        top->setSize(800, 600);
    }
    void TearDown() override { delete top; }
    gcn::Container* top = nullptr;
    static GuiFonts fonts;
};

GuiFonts ButtonRowsTest::fonts;

// Each case gives three starts, min_x and the expected shift. The cases fit min_x minus the
// smallest start when that is below min_x, and 0 otherwise: starts 60, 175 and -74 with min_x 5
// give 5 - (-74) = 79, starts 74, 189 and 300 with 120 give 46, and a start of 4 with 5 gives 1.
TEST(ButtonRowShift, MovesOnlyWhatStartsTooFarLeft)
{
    struct Case {
        int xs[3];
        int min_x;
        int shift;
    } cases[] = {
        {{100, 200, 50}, 5, 0},  {{5, 20, 40}, 5, 0},       {{4, 20, 40}, 5, 1},
        {{60, 175, -74}, 5, 79}, {{74, 189, 300}, 120, 46},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xs[0]);
        EXPECT_EQ(c.shift, button_row_shift(c.xs, 3, c.min_x));
    }
}

TEST_F(ButtonRowsTest, OptionsAdvancedCancelOk)
{
    ::Setup setup(top);
    // Advanced starts the row, and Cancel and OK follow 15 pixels apart. The row must end at 300
    // unless it was pushed right to start at BUTTON_ROW_MIN_X.
    Row row{"Options",
            setup.window(),
            {{"Advanced", setup.advanced_button(), nullptr, 0},
             {"Cancel", setup.cancel_button(), setup.advanced_button(), 15},
             {"OK", setup.ok_button(), setup.cancel_button(), 15}},
            300,
            BUTTON_ROW_MIN_X,
            {}};
    // A settings row may lack any of its four widgets, and null ones are skipped. The preset
    // buttons and the graphics label join the widgets the buttons must clear.
    for (int r = 0; r < SETUP_ROWS; r++) {
        gcn::Widget* ws[4] = {setup.label(r), setup.box(r), setup.field(r), setup.slider(r)};
        for (gcn::Widget* w : ws)
            if (w)
                row.others.push_back(w);
    }
    for (int i = 0; i < SETUP_PRESETS; i++)
        row.others.push_back(setup.preset_button(i));
    row.others.push_back(setup.graphics_label());
    check_row(row);
}

TEST_F(ButtonRowsTest, GameRulesCancelOkBesideNewGame)
{
    GameRules rules(top);
    gcn::CheckBox* box = rules.new_game_box();
    // The row may start no further left than 10 pixels past the new-game checkbox, so it cannot
    // slide under it. Its right edge is 290, with a 10-pixel gap between Cancel and OK.
    Row row{"Game Rules",
            rules.form(),
            {{"Cancel", rules.cancel_button(), nullptr, 0}, {"OK", rules.ok_button(), rules.cancel_button(), 10}},
            290,
            box->getX() + box->getWidth() + 10,
            {box}};
    for (int r = 0; r < NUM_GAME_RULES; r++) {
        gcn::Widget* ws[3] = {rules.label(r), rules.field(r), rules.box(r)};
        for (gcn::Widget* w : ws)
            if (w)
                row.others.push_back(w);
    }
    check_row(row);
}

TEST_F(ButtonRowsTest, SoundsCancelOk)
{
    Sounds sounds(top);
    Row row{"Sounds",
            sounds.window(),
            {{"Cancel", sounds.cancel_button(), nullptr, 0}, {"OK", sounds.ok_button(), sounds.cancel_button(), 20}},
            300,
            BUTTON_ROW_MIN_X,
            {}};
    for (int r = 0; r < NUM_SOUND_CATEGORIES; r++) {
        row.others.push_back(sounds.label(r));
        row.others.push_back(sounds.box(r));
    }
    check_row(row);
}

TEST_F(ButtonRowsTest, ShadersCloseLoad)
{
    Shaders shaders(top);
    gcn::CheckBox* box = shaders.auto_load_box();
    // The list's parent, not the list itself, is what the buttons must not cover, along with the
    // auto-load checkbox that also bounds min_x.
    Row row{
        "Shaders",
        shaders.window(),
        {{"Close", shaders.close_button(), nullptr, 0}, {"Load", shaders.load_button(), shaders.close_button(), 10}},
        250,
        box->getX() + box->getWidth() + 10,
        {box, shaders.list()->getParent()}};
    check_row(row);
}

}  // namespace

// The hair maker over a bare top container: construction defaults, the
// sliders with and without "Update All", the clamped steps, "default",
// "reset", what opening refreshes, and one hair rebuild per frame however
// many changes the frame's events make.

#include "gui/hair_maker.h"

#include <gtest/gtest.h>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/slider.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <string.h>

#include <memory>
#include <string>

#include "custom/hair.h"
#include "net/game_state.h"
#include "simulation/world.h"

namespace {

// Every test reads and writes player 0's hair slots through this pointer, and SetUp zeroes
// HAIR_SLOTS of them in a row before the maker is built.
HairSlot* hair() { return player_get(0)->customs.hair; }

// Indices into both hair_param_table and each slot's params array. Only these rows are driven by
// the tests below.
enum { ENABLED = 0, POSITION_X = 2, POSITION_Y = 3, SEGMENTS = 5, SLICES = 6 };

// The caption the maker is expected to show: the row's table name, ": ", then the value. For
// example, caption(POSITION_Y, 450) is "position_y: 450", as checked in the default test.
std::string caption(int p, int v) { return std::string(hair_param_table[p].name) + ": " + std::to_string(v); }

// The action event id the maker is expected to give a widget: kind (1 slider, 2 plus, 3 minus, as
// the defaults test pairs them), the flat index s * HAIR_PARAMS + p, the slot, then the row. Slot
// 0, row 2, kind 1 gives "1 2 0 2".
std::string id(int kind, int s, int p)
{
    return std::to_string(kind) + " " + std::to_string(s * HAIR_PARAMS + p) + " " + std::to_string(s) + " " +
           std::to_string(p);
}

class HairMakerTest : public testing::Test {
protected:
    gcn::Container top;
    std::unique_ptr<HairMaker> maker;

    void SetUp() override
    {
        // The slots are zeroed before construction, so the defaults test proves the constructor
        // itself writes the table defaults rather than finding values left by an earlier test.
        memset(hair(), 0, sizeof(HairSlot) * HAIR_SLOTS);
        top.setSize(800, 600);
        maker.reset(new HairMaker(&top));
        // This drains the rebuild request left by the constructor's writes, so each test counts
        // rebuilds from zero.
        run_requested_hair_reload();
    }
    void TearDown() override
    {
        // The maker is freed first, then any request it left is drained, so no pending rebuild
        // leaks into the next test.
        maker.reset();
        run_requested_hair_reload();
    }
};

TEST_F(HairMakerTest, EverySlotStartsAtTheDefaults)
{
    for (int s = 0; s < HAIR_SLOTS; s++) {
        for (int p = 0; p < HAIR_PARAMS; p++) {
            SCOPED_TRACE(std::to_string(s) + " " + hair_param_table[p].name);
            const int v = (int)hair_param_table[p].default_value;
            EXPECT_EQ(v, hair()[s].params[p]);
            EXPECT_EQ(caption(p, v), maker->label(s, p)->getCaption());
            EXPECT_EQ(v, maker->slider(s, p)->getValue());
            EXPECT_EQ(id(1, s, p), maker->slider(s, p)->getActionEventId());
            EXPECT_EQ(id(2, s, p), maker->plus(s, p)->getActionEventId());
            EXPECT_EQ(id(3, s, p), maker->minus(s, p)->getActionEventId());
        }
        EXPECT_EQ(1, hair()[s].enabled);
    }
    // A slot or row index past the table yields nullptr rather than a widget.
    EXPECT_EQ(nullptr, maker->slider(16, 0));
    EXPECT_EQ(nullptr, maker->label(0, 16));
    EXPECT_EQ("Hair Maker (Ctrl + O)", maker->frame()->getCaption());
    // One tab per slot: each can be selected, none past them.
    for (unsigned t = 0; t < 16u; t++) {
        maker->tabs()->setSelectedTab(t);
        EXPECT_EQ((int)t, maker->tabs()->getSelectedTabIndex());
    }
    // The tabbed area throws on an index past its tabs, so exactly 16 tabs exist.
    EXPECT_ANY_THROW(maker->tabs()->setSelectedTab(16u));
    EXPECT_TRUE(maker->update_all()->isSelected());
    EXPECT_EQ(460, maker->update_all()->getY());
}

TEST_F(HairMakerTest, ASliderSetsAllSlotsWithUpdateAllElseOnlyItsOwn)
{
    for (bool all : {true, false}) {
        SCOPED_TRACE(all);
        // Update All is ticked by default (see the defaults test), so the ticked pass runs first
        // and leaves 90 in every slot for the unticked pass to check against.
        maker->update_all()->setSelected(all);
        const int v = all ? 90 : 45;
        // The extra .7 shows the fraction is dropped: a slider moved to 90.7 stores 90, and the
        // slider itself reads back 90.
        maker->slider(4, POSITION_X)->setValue(v + 0.7);
        maker->handle_action(id(1, 4, POSITION_X));
        for (int s = 0; s < HAIR_SLOTS; s++) {
            SCOPED_TRACE(s);
            // Unticked, the other slots keep the 90 of the ticked pass.
            const int expected = (s == 4 || all) ? v : 90;
            EXPECT_EQ(expected, hair()[s].params[POSITION_X]);
            EXPECT_EQ(caption(POSITION_X, expected), maker->label(s, POSITION_X)->getCaption());
            EXPECT_EQ(expected, maker->slider(s, POSITION_X)->getValue());
        }
    }
}

TEST_F(HairMakerTest, StepsStayInTheRowsRangeAndOnTheirSlot)
{
    struct Case {
        int p;
        int start;
        int kind;
        int expected;
    };
    // Each case sets every slot to start, then steps slot 7 once. For example, POSITION_Y at 450
    // plus one lands on 360, the row's top, and SLICES at 10 plus one stays at 10.
    const Case cases[] = {
        {SLICES, 10, 2, 10}, {SEGMENTS, 1, 3, 1},       {SLICES, 5, 2, 6},
        {SEGMENTS, 5, 3, 4}, {POSITION_Y, 450, 2, 360}, {ENABLED, 1, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(hair_param_table[c.p].name) + " " + std::to_string(c.start));
        // Every slot is set first so that slots 6 and 8 show a step moves only its own slot, even
        // with Update All ticked.
        for (int s = 0; s < HAIR_SLOTS; s++)
            maker->set_hair_value(s, c.p, c.start);
        maker->handle_action(id(c.kind, 7, c.p));
        EXPECT_EQ(c.expected, hair()[7].params[c.p]);
        EXPECT_EQ(caption(c.p, c.expected), maker->label(7, c.p)->getCaption());
        EXPECT_EQ(c.start, hair()[6].params[c.p]);
        EXPECT_EQ(c.start, hair()[8].params[c.p]);
    }
}

TEST_F(HairMakerTest, DefaultFansThePositionsOutBeyondTheSliders)
{
    maker->set_hair_value(3, SLICES, 9);
    maker->handle_action("default");
    EXPECT_EQ(5, hair()[3].params[SLICES]);
    for (int s = 0; s < HAIR_SLOTS; s++)
        EXPECT_EQ(30 * s, hair()[s].params[POSITION_Y]) << s;
    // Slot 15's 450 lies past the slider's 360 top, so the label shows the stored value while the
    // slider stops at its limit.
    EXPECT_EQ("position_y: 450", maker->label(15, POSITION_Y)->getCaption());
    EXPECT_EQ(360, maker->slider(15, POSITION_Y)->getValue());
    // All the writes made by "default" ask for a single rebuild.
    EXPECT_EQ(1, run_requested_hair_reload());
}

TEST_F(HairMakerTest, OpeningRefreshesOnlyEnabledSlotsAndResetRefreshesAll)
{
    // Changed behind the window's back, as a loaded HAIR line would.
    set_hair_param(&hair()[2], POSITION_X, 77);
    set_hair_param(&hair()[3], ENABLED, 0);
    set_hair_param(&hair()[3], POSITION_X, 66);
    // Opening refreshes only slots whose enabled flag is set. Slot 2 shows its 77, while slot 3,
    // now disabled, keeps the labels drawn at construction.
    maker->open();
    EXPECT_TRUE(maker->is_open());
    EXPECT_EQ(&top, maker->frame()->getParent());
    EXPECT_EQ(caption(POSITION_X, 77), maker->label(2, POSITION_X)->getCaption());
    EXPECT_EQ(caption(POSITION_X, 0), maker->label(3, POSITION_X)->getCaption());
    EXPECT_EQ(caption(ENABLED, 1), maker->label(3, ENABLED)->getCaption());

    // "reset" redraws every slot whatever its flag, so slot 3 now shows its 66 and its cleared
    // flag.
    maker->handle_action("reset");
    EXPECT_EQ(caption(POSITION_X, 66), maker->label(3, POSITION_X)->getCaption());
    EXPECT_EQ(caption(ENABLED, 0), maker->label(3, ENABLED)->getCaption());
    maker->close();
    EXPECT_FALSE(maker->is_open());
    EXPECT_EQ(nullptr, maker->frame()->getParent());
}

TEST_F(HairMakerTest, AFramesChangesRebuildTheHairOnce)
{
    const int before = hair_reload_count();
    // Twenty-five slider writes plus a step on slot 1 only raise the request. The drain at the
    // frame's end does the one rebuild, and a second drain finds nothing.
    for (int i = 0; i < 25; i++) {
        maker->slider(0, POSITION_X)->setValue(i);
        maker->handle_action(id(1, 0, POSITION_X));
    }
    maker->handle_action(id(2, 1, SLICES));
    EXPECT_EQ(1, run_requested_hair_reload());
    EXPECT_EQ(0, run_requested_hair_reload());
    EXPECT_EQ(before + 1, hair_reload_count());
    // Ids naming no row of the window change nothing and rebuild nothing.
    for (const char* bad : {"", "1 2 3", "1 999 0 2", "1 2 0 16", "2 -1 -1 -1", "close"})
        maker->handle_action(bad);
    EXPECT_EQ(0, run_requested_hair_reload());
}

}  // namespace

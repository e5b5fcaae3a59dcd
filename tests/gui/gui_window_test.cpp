// The windows' common base, the GUI hub's table of windows by display id and
// the chat tabs' one owner, on a real GL window (xvfb-run without a display).

#include "render/gl.h"

#include <gtest/gtest.h>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>

#include "base/chatlog.h"
#include "gui/chat_input.h"
#include "gui/chat_tabs.h"
#include "gui/gui_manager.h"
#include "gui/gui_window.h"
#include "gui/screens.h"
#include "gui/utf8_text_field.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

const int W = 800;
const int H = 600;

// A label that counts its deaths, to see what a window frees.
int labels_freed = 0;
class CountedLabel : public gcn::Label {
public:
    CountedLabel() : gcn::Label("x") {}
    ~CountedLabel() override { labels_freed++; }
};

// The smallest window: one container holding two owned labels, shown at (7, 9).
class TwoLabelWindow : public GuiWindow {
public:
    explicit TwoLabelWindow(gcn::Container* top) : GuiWindow(top)
    {
        mFrame = own(new gcn::Container());
        mFrame->add(own(new CountedLabel()));
        mFrame->add(own(new CountedLabel()));
    }
    void open() override { show(mFrame, 7, 9); }
    void close() override { hide(); }
    gcn::Container* frame() { return mFrame; }

private:
    gcn::Container* mFrame;
};

class GuiWindows : public GuiFontsSuite<W, H> {
protected:
    void TearDown() override
    {
        chat_tabs_reset();
        chatlog_init();
    }
};

TEST_F(GuiWindows, TheBaseShowsOnceHidesOnceAndFreesWhatTheWindowOwns)
{
    gcn::Container top;
    labels_freed = 0;
    {
        TwoLabelWindow w(&top);
        EXPECT_FALSE(w.is_open());
        w.close();
        EXPECT_FALSE(w.is_open());
        w.open();
        w.open();
        EXPECT_TRUE(w.is_open());
        EXPECT_EQ(&top, w.frame()->getParent());
        EXPECT_EQ(7, w.frame()->getX());
        EXPECT_EQ(9, w.frame()->getY());
        w.close();
        EXPECT_FALSE(w.is_open());
        EXPECT_EQ(nullptr, w.frame()->getParent());
        // Freed while open: its widgets leave the top container as they go.
        w.open();
        EXPECT_EQ(0, labels_freed);
    }
    EXPECT_EQ(2, labels_freed);
}

TEST_F(GuiWindows, TheHubAnswersEveryDisplayThroughItsTable)
{
    set_gui_manager(new GuiManager());
    GuiManager* gui = get_gui_manager();
    const int with_window[] = {
        SCREEN_MULTIPLAYER, SCREEN_REPLAYS,    SCREEN_MODS,           SCREEN_SHADERS,           SCREEN_FLAME_BROWSER,
        SCREEN_SAVE_REPLAY, SCREEN_SCRIPTS,    SCREEN_SOUNDS,         SCREEN_OPTIONS,           SCREEN_GAME_RULES,
        SCREEN_MAIN_MENU,   SCREEN_SETUP_MENU, SCREEN_FREE_PLAY_MENU, SCREEN_FIGHT_SCHOOL_MENU, SCREEN_UTILS_MENU,
        SCREEN_CHAT_INPUT,  SCREEN_LOGIN,      SCREEN_REGISTER,       SCREEN_CREATE_ROOM,       SCREEN_FLAME_FORGE,
        SCREEN_HAIR_MAKER,  SCREEN_HUD,        SCREEN_BUDDY_LIST,     SCREEN_COMMAND_LIST,      SCREEN_CREDITS};
    for (int id = -1; id <= NUM_SCREENS; id++) {
        SCOPED_TRACE(id);
        bool expected = false;
        for (int w : with_window)
            expected = expected || w == id;
        EXPECT_EQ(expected, gui->window(id) != nullptr);
        EXPECT_EQ(0, gui->is_display_open(id));
    }
    // The menus and the credits open and close through the base as the hub sees them.
    const int plain[] = {SCREEN_MAIN_MENU, SCREEN_SETUP_MENU, SCREEN_UTILS_MENU, SCREEN_CREDITS, SCREEN_SOUNDS};
    for (int id : plain) {
        SCOPED_TRACE(id);
        gui->window(id)->open();
        EXPECT_EQ(1, gui->is_display_open(id));
        gui->close_display(id);
        EXPECT_FALSE(gui->window(id)->is_open());
        EXPECT_EQ(0, gui->is_display_open(id));
    }
    EXPECT_EQ(static_cast<GuiWindow*>(gui->chat_input()), gui->window(SCREEN_CHAT_INPUT));
    delete gui;
    set_gui_manager(nullptr);
}

// The strip draws the record's changes whoever made it: there is one record, not one per store.
TEST_F(GuiWindows, AChatStripDrawsEveryChangeOfTheOneTabRecord)
{
    ASSERT_EQ(nullptr, get_gui_manager());
    gcn::Container top;
    ChatInput strip(&top);
    chatlog_init();
    const int tab = chat_tab_add("friends");
    ASSERT_EQ(1, tab);
    EXPECT_TRUE(strip.tab_button(tab)->isVisible());
    EXPECT_TRUE(strip.close_button(tab)->isVisible());
    EXPECT_EQ("friends    ", strip.tab_button(tab)->getCaption());
    set_chat_tab_caption(tab, "pals");
    EXPECT_EQ("pals    ", strip.tab_button(tab)->getCaption());
    EXPECT_STREQ("pals", chat_tab_caption(tab));
    chat_tab_mark(tab);
    EXPECT_EQ(1, chat_tab_marked(tab));
    const gcn::Font* marker = strip.tab_button(tab)->getFont();
    chat_tab_select(tab);
    EXPECT_EQ(0, chat_tab_marked(tab));
    EXPECT_NE(marker, strip.tab_button(tab)->getFont());
    chat_tab_close(tab);
    EXPECT_EQ(0, chat_tab_shown(tab));
    EXPECT_FALSE(strip.tab_button(tab)->isVisible());
    EXPECT_FALSE(strip.close_button(tab)->isVisible());
    EXPECT_EQ(1, chat_tab_count());
    chat_input_set_text("/who");
    EXPECT_EQ("/who", strip.field()->getText());
}

}  // namespace

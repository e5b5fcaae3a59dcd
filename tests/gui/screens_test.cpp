// The screen state machine, the GUI hub's displays, the menus and the credits,
// on a real GL window (run under xvfb-run without a display).

#include "render/gl.h"

#include <gtest/gtest.h>
#include <guichan/actionevent.hpp>
#include <guichan/font.hpp>
#include <guichan/widgets/checkbox.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/textbox.hpp>
#include <guichan/widgets/textfield.hpp>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/input.h"
#include "app/sdl.h"
#include "app/sdl_local.h"
#include "base/chatlog.h"
#include "base/config.h"
#include "base/options.h"
#include "base/scroll_list.h"
#include "base/settings_changes.h"
#include "gui/chat_tabs.h"
#include "gui/credits.h"
#include "gui/game_rules.h"
#include "gui/gui_manager.h"
#include "gui/main_menu.h"
#include "gui/screens.h"
#include "gui/screens_local.h"
#include "gui/text_gui.h"
#include "gui/vk_button.h"
#include "scene/fonts.h"
#include "scene/frame_hooks.h"
#include "script/browser.h"
#include "simulation/world.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

namespace {

// The window size GuiFontsSuite opens, used below for the centring and pixel arithmetic.
const int W = 800;
const int H = 600;

// Every test starts with a fresh GuiManager, the play screen current and game input on; tests that
// rebuild the manager mid-test still end with one that TearDown deletes.
class ScreensTest : public GuiFontsSuite<W, H> {
protected:
    void SetUp() override
    {
        GuiFontsSuite::SetUp();
        set_gui_manager(new GuiManager());
        screens_set_current(SCREEN_PLAY);
        enable_game_input();
    }
    void TearDown() override
    {
        delete get_gui_manager();
        // Cleared after the delete so nothing reaches the freed manager through get_gui_manager.
        set_gui_manager(nullptr);
        screens_set_current(SCREEN_PLAY);
    }
    GuiManager* gui() { return get_gui_manager(); }
};

TEST_F(ScreensTest, ShowSceneIsZeroExactlyForTheFullPageScreens)
{
    // The full-page screens, which hide the scene; every other id must show it.
    const int hidden[] = {1, 2, 6, 7, 9, 10, 11, 12, 23, 24, 25, 26, 29, 30, 31};
    for (int id = 0; id < NUM_SCREENS; id++) {
        SCOPED_TRACE(id);
        const bool zero = std::find(std::begin(hidden), std::end(hidden), id) != std::end(hidden);
        EXPECT_EQ(zero ? 0 : 1, screen_shows_scene(id));
        EXPECT_EQ(id, screen_get(id)->id);
    }
    // screen_table carries one extra entry at NUM_SCREENS with zero id, null hooks and show_scene
    // 0, ending the table.
    const ScreenEntry& end = screen_table[NUM_SCREENS];
    EXPECT_EQ(0, end.id);
    EXPECT_EQ(nullptr, end.draw);
    EXPECT_EQ(nullptr, end.enter);
    EXPECT_EQ(0, end.show_scene);
    // These screens have no enter hook.
    for (int id : {9, 13, 18, 19, 27, 34})
        EXPECT_EQ(nullptr, screen_get(id)->enter) << id;
}

// Toggling twice from tabbing off and from tabbing on: the window's flag after each toggle, the
// tabbing after each, and game input, which only the tabled windows give back as they close. The
// menus and the credits are always built; other windows are checked once they are there (a window
// not built yet toggles to nothing).
TEST_F(ScreensTest, TogglePairsPerDisplay)
{
    // The windows that give game input back as they close.
    const int gives_input_back[] = {1, 2, 3, 4, 5, 6, 7, 12, 14, 29, 35};
    // Runs from -1 to NUM_SCREENS inclusive, so both out-of-range ids are toggled too and must
    // open nothing.
    for (int id = -1; id <= NUM_SCREENS; id++) {
        for (int tab_start = 0; tab_start <= 1; tab_start++) {
            SCOPED_TRACE(testing::Message() << "id " << id << " tabbing " << tab_start);
            // A new manager each time, so no window opened or tabbing set by an earlier pass
            // carries over.
            delete get_gui_manager();
            set_gui_manager(new GuiManager());
            gui()->gui()->setTabbingEnabled(tab_start != 0);
            // Input starts off, so any input seen at the end comes only from the closing window.
            disable_game_input();
            const bool always_built = gui()->menu(id) != nullptr || id == SCREEN_CREDITS;
            const bool tabbing_on = id == SCREEN_MAIN_MENU || id == SCREEN_CREDITS;
            gui()->toggle_display(id);
            const int opened = gui()->is_display_open(id);
            if (always_built) {
                EXPECT_EQ(1, opened);
            }
            if (id < 0 || id >= NUM_SCREENS) {
                EXPECT_EQ(0, opened);
            }
            // After the first toggle the main menu and credits force tabbing on, the Hud forces it
            // off, and every other id leaves it as set.
            EXPECT_EQ(tabbing_on ? 1 : (id == SCREEN_HUD ? 0 : tab_start), gui()->tabbing_enabled());
            gui()->toggle_display(id);
            // The Hud is never closed by a toggle, and the chat line's second toggle shows its field.
            const bool stays = id == SCREEN_HUD || id == SCREEN_CHAT_INPUT;
            EXPECT_EQ(stays ? opened : 0, gui()->is_display_open(id));
            // After the second toggle the main menu, credits and Hud all leave tabbing off; any
            // other id leaves it where it started.
            EXPECT_EQ(tabbing_on || id == SCREEN_HUD ? 0 : tab_start, gui()->tabbing_enabled());
            const bool tabled =
                std::find(std::begin(gives_input_back), std::end(gives_input_back), id) != std::end(gives_input_back);
            // Input comes back only if the window had opened and is one of the listed ones.
            EXPECT_EQ(opened && tabled ? 1 : 0, get_game_input_enabled());
        }
    }
}

TEST_F(ScreensTest, OpeningAMenuClosesTheOthersOfItsRow)
{
    struct Row {
        int first, second;
        int first_open_after;
    };
    // In each row the second menu must close the first, except 16 then 21, where the first stays
    // open.
    const Row rows[] = {
        {16, 17, 0}, {22, 17, 0}, {17, 22, 0}, {16, 22, 0}, {16, 20, 0}, {21, 20, 0},
        {20, 21, 0}, {17, 16, 0}, {22, 16, 0}, {16, 38, 0}, {17, 38, 0}, {16, 21, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << " then " << row.second);
        delete get_gui_manager();
        set_gui_manager(new GuiManager());
        gui()->toggle_display(row.first);
        gui()->toggle_display(row.second);
        EXPECT_EQ(row.first_open_after, gui()->is_display_open(row.first));
        EXPECT_EQ(1, gui()->is_display_open(row.second));
    }
}

TEST_F(ScreensTest, CloseDisplayNamesUnknownIds)
{
    // Ids with no display, including -1, each write exactly "no such display N" to stderr.
    for (int id : {0, 9, 10, 11, 13, 15, 18, 19, 23, 28, 39, -1}) {
        SCOPED_TRACE(id);
        testing::internal::CaptureStderr();
        gui()->close_display(id);
        EXPECT_EQ("no such display " + std::to_string(id) + "\n", testing::internal::GetCapturedStderr());
    }
    gui()->toggle_display(SCREEN_MAIN_MENU);
    testing::internal::CaptureStderr();
    gui()->close_display(SCREEN_MAIN_MENU);
    // Closing a display that exists writes nothing.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, gui()->is_display_open(SCREEN_MAIN_MENU));
}

TEST_F(ScreensTest, ScreenBackPerScreen)
{
    struct Row {
        int from;
        int to;
        int open_menu;  // the display open afterwards, 0 for none
        int input;      // game input afterwards
    };
    // For example {31, 1, 0, 0}: from screen 31 Escape leads to screen 1, leaves none of the six
    // menus open and game input off.
    const Row rows[] = {
        {0, 16, 16, 0},  {17, 16, 16, 0}, {20, 16, 16, 0}, {21, 16, 16, 0}, {28, 16, 16, 0},
        {12, 17, 17, 0}, {22, 17, 17, 0}, {30, 29, 0, 0},  {31, 1, 0, 0},   {16, 0, 0, 1},
        {38, 0, 0, 1},   {14, 0, 0, 1},   {2, 0, 0, 1},    {37, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        delete get_gui_manager();
        set_gui_manager(new GuiManager());
        disable_game_input();
        // Only menus and the credits are sure to be built, so only they are opened before going
        // back.
        if (gui()->menu(row.from) || row.from == SCREEN_CREDITS)
            gui()->toggle_display(row.from);
        screens_set_current(row.from);
        screen_back();
        EXPECT_EQ(row.to, get_current_screen());
        for (int id : {16, 17, 20, 21, 22, 38})
            EXPECT_EQ(id == row.open_menu ? 1 : 0, gui()->is_display_open(id)) << "display " << id;
        EXPECT_EQ(row.input, get_game_input_enabled());
    }
}

// Escape from every screen: where it leads, whether game input is back, and the line for a screen
// that has no display of its own.
TEST_F(ScreensTest, ScreenBackFromEveryScreen)
{
    // Indexed by the screen Escape is pressed on; 0 means play.
    const int back_to[NUM_SCREENS] = {
        16, 0,  0,  0, 0, 0, 0, 0,  0,  0,  // 0-9: play opens the main menu
        0,  0,  17, 0, 0, 0, 0, 16, 0,  0,  // 10-19: options back to setup, setup to the main menu
        16, 16, 17, 0, 0, 0, 0, 0,  16, 0,  // 20-29: free-play and fight-school menus, utils, chat
        29, 1,  0,  0, 0, 0, 0, 0,  0,      // 30-38: register to login, create room to the room browser
    };
    // Screens that have a display of their own; going back to play from any other screen writes
    // "no such display".
    const int displays[] = {1, 2, 3, 4, 5, 6, 7, 8, 12, 14, 16, 17, 20, 21, 22, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38};
    for (int from = 0; from < NUM_SCREENS; from++) {
        SCOPED_TRACE(from);
        delete get_gui_manager();
        set_gui_manager(new GuiManager());
        disable_game_input();
        screens_set_current(from);
        testing::internal::CaptureStderr();
        screen_back();
        const std::string err = testing::internal::GetCapturedStderr();
        const int to = back_to[from];
        EXPECT_EQ(to, get_current_screen());
        // Game input is back exactly when Escape leads to play.
        EXPECT_EQ(to == 0 ? 1 : 0, get_game_input_enabled());
        if (to == 16 || to == 17) {
            EXPECT_EQ(1, gui()->is_display_open(to));
        }
        const bool has_display = std::find(std::begin(displays), std::end(displays), from) != std::end(displays);
        const std::string line = "no such display " + std::to_string(from) + "\n";
        // The error line appears exactly for a return to play from a screen with no display.
        EXPECT_EQ(to == 0 && !has_display, err.find(line) != std::string::npos) << err;
    }
    // An open mod editor comes first: Escape closes it and returns to play from any screen.
    gui()->toggle_display(SCREEN_MOD_MAKER);
    // The rest runs only if the toggle did open the mod editor.
    if (gui()->mod_maker_open()) {
        // The setup menu alone would go back to the main menu, so landing on play shows that the
        // open editor is handled first.
        screens_set_current(SCREEN_SETUP_MENU);
        disable_game_input();
        screen_back();
        EXPECT_EQ(SCREEN_PLAY, get_current_screen());
        EXPECT_EQ(0, gui()->mod_maker_open());
        EXPECT_EQ(1, get_game_input_enabled());
    }
}

// Leaving the options asks for a new window (which rebuilds the GUI) only after a setting changed.
TEST_F(ScreensTest, LeavingTheOptionsRebuildsOnlyAfterAChange)
{
    WindowRecreate* recreate = &sdl_state()->window_recreate;
    for (int changes : {0, 1, 3}) {
        SCOPED_TRACE(changes);
        // Width and height start at 1; with no change they must still read 1 afterwards, showing
        // leave_options_screen left them alone.
        recreate->requested = 0;
        recreate->width = 1;
        recreate->height = 1;
        set_screen(SCREEN_OPTIONS);
        disable_game_input();
        settings_change_count = changes;
        leave_options_screen();
        EXPECT_EQ(SCREEN_PLAY, get_current_screen());
        EXPECT_EQ(0, gui()->is_display_open(SCREEN_OPTIONS));
        EXPECT_EQ(1, get_game_input_enabled());
        // Leaving always clears the change count, even when it was zero.
        EXPECT_EQ(0, settings_change_count);
        EXPECT_EQ(changes != 0 ? 1 : 0, recreate->requested);
        // With a change, the requested size is copied from the width and height options.
        EXPECT_EQ(changes != 0 ? option_value(OPT_WIDTH) : 1, recreate->width);
        EXPECT_EQ(changes != 0 ? option_value(OPT_HEIGHT) : 1, recreate->height);
    }
    recreate->requested = 0;
}

TEST_F(ScreensTest, ScreenBackFromTheAboutPageReportsItsMissingDisplay)
{
    // Screen 11 has no display, so going back reports it and still lands on play with input back.
    screens_set_current(11);
    disable_game_input();
    testing::internal::CaptureStderr();
    screen_back();
    EXPECT_EQ("no such display 11\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(SCREEN_PLAY, get_current_screen());
    EXPECT_EQ(1, get_game_input_enabled());
}

TEST_F(ScreensTest, MenusAreLaidOutFromTheirTables)
{
    struct Row {
        int id;
        std::vector<std::string> labels;
    };
    const Row rows[] = {
        {16, {"Free Play", "Multi Player", "Fight School", "ZuliShop", "Setup", "Credits", "Quit"}},
        {17, {"Options", "Mods", "Utils", "Replays", "Game Rules", "Login", "Back"}},
        {20, {"Free Play", "Back"}},
        {21, {"Vorlanik Tutorial", "Basic Training", "Advanced Moves", "Challenge Vav", "Back"}},
        {22, {"Shaders", "Flame Forge", "Flame Browser", "Mod Maker", "Scripts", "Sounds", "Back"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        MainMenu* m = gui()->menu(row.id);
        ASSERT_NE(nullptr, m);
        // Opened twice and later closed twice: repeating either call must not move, duplicate or
        // leave the page open.
        m->open();
        m->open();
        // The 350 by 450 page is centred: at 800 by 600 that is x 225, y 75.
        EXPECT_EQ((W - 350) / 2, m->page()->getX());
        EXPECT_EQ((H - 450) / 2, m->page()->getY());
        EXPECT_EQ(350, m->page()->getWidth());
        EXPECT_EQ(450, m->page()->getHeight());
        EXPECT_EQ("mainmenu", m->page()->getId());
        // The page's base colour has zero alpha.
        EXPECT_EQ(0, m->page()->getBaseColor().a);
        int y = 200;
        for (size_t i = 0; i < row.labels.size(); i++) {
            VKButton* b = m->button((int)i);
            ASSERT_NE(nullptr, b);
            EXPECT_EQ(row.labels[i], b->getActionEventId());
            EXPECT_EQ("~3^07> ~2^01" + row.labels[i], b->getCaption());
            EXPECT_EQ(70, b->getX());
            EXPECT_EQ(y, b->getY());
            EXPECT_EQ(260, b->getWidth());
            // Made under the GUI's face-1 widget font: its height and the toolkit's 4 pixels above
            // and below; the medium captions do not resize it.
            EXPECT_EQ(font_height(1) + 8, b->getHeight());
            // Buttons stack from y 200, each one its height plus 3 pixels below the last.
            y += b->getHeight() + 3;
        }
        // Every button lies wholly on the page.
        EXPECT_LE(y - 3, 450);
        // Asking for the index one past the last label gives nullptr.
        EXPECT_EQ(nullptr, m->button((int)row.labels.size()));
        m->close();
        m->close();
        EXPECT_FALSE(m->is_open());
    }
}

TEST_F(ScreensTest, MenuActionsSwitchScreens)
{
    set_screen(SCREEN_MAIN_MENU);
    EXPECT_EQ(1, gui()->is_display_open(16));
    EXPECT_EQ(0, get_game_input_enabled());
    MainMenu* m = gui()->menu(16);
    // An unknown action id leaves the screen as it is.
    m->action(gcn::ActionEvent(nullptr, "nothing"));
    EXPECT_EQ(SCREEN_MAIN_MENU, get_current_screen());
    // Each action closes the current menu's display and opens the one of the screen it switches
    // to.
    m->action(gcn::ActionEvent(nullptr, "Setup"));
    EXPECT_EQ(SCREEN_SETUP_MENU, get_current_screen());
    EXPECT_EQ(0, gui()->is_display_open(16));
    EXPECT_EQ(1, gui()->is_display_open(17));
    gui()->menu(17)->action(gcn::ActionEvent(nullptr, "Utils"));
    EXPECT_EQ(SCREEN_UTILS_MENU, get_current_screen());
    EXPECT_EQ(1, gui()->is_display_open(22));
    EXPECT_EQ(0, gui()->is_display_open(17));
    gui()->menu(22)->action(gcn::ActionEvent(nullptr, "Back"));
    EXPECT_EQ(SCREEN_SETUP_MENU, get_current_screen());
    EXPECT_EQ(1, gui()->is_display_open(17));
    gui()->menu(17)->action(gcn::ActionEvent(nullptr, "Back"));
    EXPECT_EQ(SCREEN_MAIN_MENU, get_current_screen());
    EXPECT_EQ(1, gui()->is_display_open(16));
    gui()->menu(16)->action(gcn::ActionEvent(nullptr, "Credits"));
    EXPECT_EQ(SCREEN_CREDITS, get_current_screen());
    EXPECT_EQ(1, gui()->is_display_open(38));
    EXPECT_EQ(0, gui()->is_display_open(16));
}

TEST_F(ScreensTest, MenuPageIsDrawn)
{
    set_screen(SCREEN_MAIN_MENU);
    glViewport(0, 0, W, H);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    gui()->logic_and_draw();
    gl_test_save_artefact("main_menu_page");
    // The first caption's white-on-... text lies in the page's button column.
    MainMenu* m = gui()->menu(16);
    VKButton* b = m->button(0);
    int lit = 0;
    unsigned char rgb[3];
    for (int x = 0; x < 200; x++) {
        // Reads 200 pixels along the first button's middle row, in window coordinates: page
        // position plus button position.
        gl_test_read_pixel(m->page()->getX() + b->getX() + x, m->page()->getY() + b->getY() + b->getHeight() / 2, rgb);
        // 51, 76, 102 is the clear colour 0.2, 0.3, 0.4 in bytes; any other pixel counts as drawn.
        if (rgb[0] != 51 || rgb[1] != 76 || rgb[2] != 102)
            lit++;
    }
    EXPECT_GT(lit, 0);
}

// Every menu caption ("> " in face 3, the label in face 2) fits the 260-pixel button it is drawn
// in, with the faces the run folder ships. The pages are saved for a person to look at.
TEST_F(ScreensTest, MenuCaptionsFitTheirButtons)
{
    const struct {
        int id;
        const MainMenuItem* items;
        const char* artefact;
    } menus[] = {
        {SCREEN_MAIN_MENU, main_menu_items, "menu_main_800x600"},
        {SCREEN_SETUP_MENU, setup_menu_items, "menu_setup_800x600"},
        {SCREEN_FREE_PLAY_MENU, free_play_menu_items, "menu_free_play_800x600"},
        {SCREEN_FIGHT_SCHOOL_MENU, fight_school_menu_items, "menu_fight_school_800x600"},
        {SCREEN_UTILS_MENU, utils_menu_items, "menu_utils_800x600"},
    };
    // The arrow's width is the same for every caption, so it is measured once.
    const float arrow = font_text_width(3, "> ");
    for (const auto& m : menus) {
        MainMenu* menu = gui()->menu(m.id);
        ASSERT_NE(nullptr, menu);
        // Each item table ends with an entry whose label is null.
        for (int i = 0; m.items[i].label; i++) {
            SCOPED_TRACE(m.items[i].label);
            const float w = arrow + font_text_width(2, m.items[i].label);
            EXPECT_LE(w, (float)menu->button(i)->getWidth());
        }
        set_screen(m.id);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gui()->logic_and_draw();
        gl_test_save_artefact(m.artefact);
        // Back to play and the menu closed, so the next menu draws alone.
        screens_set_current(SCREEN_PLAY);
        gui()->close_display(m.id);
    }
}

// At the smallest window width every credits box lies whole inside the window as it rolls by.
// The game rules' rows, 20 pixels apart, keep their labels, fields and boxes apart with the GUI's
// own font: no field reaches into the next row, no label into its field.
TEST_F(ScreensTest, GameRulesRowsKeepApart)
{
    GameRules* g = gui()->game_rules();
    ASSERT_NE(nullptr, g);
    for (int row = 0; row < NUM_GAME_RULES; row++) {
        SCOPED_TRACE(g->label(row)->getCaption());
        // Each row has a text field or, if it has none, a box.
        const gcn::Widget* value = g->field(row) ? (gcn::Widget*)g->field(row) : (gcn::Widget*)g->box(row);
        ASSERT_NE(nullptr, value);
        // The label's right edge, measured with its own font, must not pass the left edge of its
        // value.
        EXPECT_LE(g->label(row)->getX() + g->label(row)->getFont()->getWidth(g->label(row)->getCaption()),
                  value->getX());
        // Row r's value must end by (r + 1) row heights plus 2 pixels, so it cannot reach far into
        // the next row.
        EXPECT_LE(value->getY() + value->getHeight(), GAME_RULES_ROW_HEIGHT * (row + 1) + 2);
    }
    set_screen(SCREEN_GAME_RULES);
    glClearColor(0.2f, 0.3f, 0.4f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gui()->logic_and_draw();
    gl_test_save_artefact("game_rules_800x600");
}

TEST_F(ScreensTest, CreditsFitTheNarrowestWindow)
{
    set_screen(SCREEN_CREDITS);
    Credits* c = gui()->credits();
    ASSERT_TRUE(c->is_open());
    gui()->logic_and_draw();
    for (int i = 0; i < CREDITS_BOXES; i++) {
        SCOPED_TRACE(i);
        // Checked after one frame: every box must start at x 0 or beyond and end at W or before.
        EXPECT_GE(c->box(i)->getX(), 0);
        EXPECT_LE(c->box(i)->getX() + c->box(i)->getWidth(), W);
    }
    // Rolled up into view for the picture.
    for (int f = 0; f < 400; f++)
        gui()->logic_and_draw();
    // A white clear makes the boxes stand out in the saved picture.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gui()->logic_and_draw();
    gl_test_save_artefact("credits_800x600");
}

TEST_F(ScreensTest, CreditsRollAndEndOnTheMainMenu)
{
    set_screen(SCREEN_CREDITS);
    Credits* c = gui()->credits();
    ASSERT_TRUE(c->is_open());
    // Scrolling starts at H + 190, 790 here, and each frame takes off 1.5, giving 788.5 after one
    // frame.
    EXPECT_EQ(H + 190, c->scroll_y());
    gui()->logic_and_draw();
    EXPECT_DOUBLE_EQ(H + 190 - 1.5, c->scroll_y());
    // The page's logo rolls with the texts, 100 pixels above them.
    EXPECT_FLOAT_EQ((float)(H + 190 - 1.5), frame_credits_scroll_y());
    // Box 3 sits one pixel above box 1.
    EXPECT_EQ(c->box(1)->getY() - 1, c->box(3)->getY());
    EXPECT_EQ(W / 2 - c->box(0)->getWidth() / 2, c->box(0)->getX());
    int frames = 1;
    // Bounded so that a roll that never ends fails the test instead of hanging it.
    while (get_current_screen() == SCREEN_CREDITS && frames < 100000) {
        gui()->logic_and_draw();
        frames++;
    }
    EXPECT_EQ(SCREEN_MAIN_MENU, get_current_screen());
    EXPECT_EQ(1, gui()->is_display_open(16));
    EXPECT_FALSE(c->is_open());
    // When the roll ends, the last box lies wholly above the window, more than 9 pixels past its
    // top.
    EXPECT_LT(c->box(4)->getY() + c->box(4)->getHeight(), -9);
    // Reopening starts from the bottom again.
    gui()->toggle_display(SCREEN_CREDITS);
    EXPECT_EQ(H + 190, c->scroll_y());
}

TEST_F(ScreensTest, ChatLinksOpenThroughTheBrowserWithoutAShell)
{
    namespace fs = std::filesystem;
    // A per-process folder that will be the only one on PATH, holding a fake browser.
    const fs::path bin = fs::temp_directory_path() / ("screens_test_bin_" + std::to_string(getpid()));
    fs::create_directories(bin);
    const fs::path log = bin / "opened";
    {
        std::ofstream s(bin / "mozilla");
        // The script appends its first argument, one per line, to the log, so each opened link can
        // be read back.
        s << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log.string() << "'\n";
    }
    chmod((bin / "mozilla").c_str(), 0755);
    const std::string old_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);
    // This file would appear only if the third link were passed through a shell that runs $(...).
    const std::string probe = "/tmp/screens_test_probe_" + std::to_string(getpid());
    fs::remove(probe);

    struct Row {
        std::string line;
        int result;
        std::string opened;  // empty: nothing opened
    };
    // Each link is opened with its scheme added when it has none, and cut at the first space.
    const Row rows[] = {
        {"go www.x.org now", 0, "http://www.x.org"},
        {"see http://a.b/c d", 0, "http://a.b/c"},
        {"www.x.org/$(touch${IFS}" + probe + ")", 0, "http://www.x.org/$(touch${IFS}" + probe + ")"},
    };
    int expected_lines = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        chat_tabs_reset();
        chatlog_init();
        chatlog_compute_wrap();
        chatlog_print("plain", MSG_USER);
        chatlog_print(row.line.c_str(), MSG_USER);
        ScrollList* list = chatlog_get_widget();
        // Row 0 is "plain"; row 1 is the line holding the link, pointed at 10 pixels in.
        list->hover_row = 1;
        list->hover_x = 10;
        EXPECT_EQ(row.result, open_chat_link());
        if (!row.opened.empty())
            expected_lines++;
        std::string text;
        // Polls for about two seconds in 10 ms steps; the reaping loop advances the same counter,
        // so the two waits share that bound.
        for (int i = 0; i < 200; i++) {
            while (browser_reap_children() > 0 && i++ < 200)
                usleep(10000);
            std::ifstream in(log);
            text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // Each opened link adds one line, so the count tells when this row's link has landed.
            if (std::count(text.begin(), text.end(), '\n') >= expected_lines)
                break;
            usleep(10000);
        }
        if (!row.opened.empty()) {
            EXPECT_NE(std::string::npos, text.find(row.opened + "\n")) << text;
        }
    }
    // No line under the pointer: nothing opens.
    chatlog_get_widget()->hover_row = -1;
    // With no row under the pointer, open_chat_link returns 1 and starts nothing.
    EXPECT_EQ(1, open_chat_link());
    setenv("PATH", old_path.c_str(), 1);
    // The probe's absence shows the $(...) reached the browser as plain text.
    EXPECT_FALSE(fs::exists(probe));
    fs::remove_all(bin);
}

// What the window re-creation does: leave the screen, build a new hub for the new size, re-enter.
TEST_F(ScreensTest, RebuildReopensTheMenuAtTheNewSize)
{
    set_screen(SCREEN_MAIN_MENU);
    const int screen = get_current_screen();
    // The same order the window re-creation uses: leave the screen, replace the manager, then
    // re-enter.
    close_screen(screen);
    delete get_gui_manager();
    option_table[OPT_WIDTH].value = 1024;
    option_table[OPT_HEIGHT].value = 700;
    set_gui_manager(new GuiManager());
    set_screen(screen);
    MainMenu* m = gui()->menu(SCREEN_MAIN_MENU);
    EXPECT_TRUE(m->is_open());
    // The page is centred on the new size: x (1024 - 350) / 2 = 337, y (700 - 450) / 2 = 125.
    EXPECT_EQ((1024 - 350) / 2, m->page()->getX());
    EXPECT_EQ((700 - 450) / 2, m->page()->getY());
    EXPECT_EQ(1024, gui()->top()->getWidth());
    // Restored so later tests see the 800 by 600 options again.
    option_table[OPT_WIDTH].value = W;
    option_table[OPT_HEIGHT].value = H;
}

// Typing a name or a search in a window must not also move the fighters; Escape still leaves.
TEST_F(ScreensTest, AFocusedTextFieldKeepsKeysFromTheGame)
{
    gcn::TextField field("name");
    gcn::TextBox note("read only");
    note.setEditable(false);
    VKButton button;
    button.setCaption("b");
    button.setSize(40, 20);
    gui()->top()->add(&field, 10, 10);
    gui()->top()->add(&note, 10, 40);
    gui()->top()->add(&button, 10, 80);
    button.requestFocus();
    // A focused button, or a read-only text box, does not count as a text field.
    EXPECT_EQ(0, gui()->text_field_focused());
    note.requestFocus();
    EXPECT_EQ(0, gui()->text_field_focused());
    note.setEditable(true);
    // Making the focused box editable is enough for it to count.
    EXPECT_EQ(1, gui()->text_field_focused());
    field.requestFocus();
    EXPECT_EQ(1, gui()->text_field_focused());

    set_screen(SCREEN_PLAY);
    // With the field focused, the key must stay out of the game and not switch screens.
    handle_key(get_game_state(), SDLK_f, SDL_SCANCODE_F, 0, 0);
    EXPECT_EQ(SCREEN_PLAY, get_current_screen()) << "\"f\" typed into a field opened Save Replay";
    set_screen(SCREEN_MAIN_MENU);
    // Escape still leaves the menu for play while a field is focused.
    handle_key(get_game_state(), SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 0);
    EXPECT_EQ(SCREEN_PLAY, get_current_screen());

    // A hidden field no longer counts as focused.
    field.setVisible(false);
    EXPECT_EQ(0, gui()->text_field_focused());
    gui()->top()->remove(&field);
    gui()->top()->remove(&note);
    gui()->top()->remove(&button);
}

// Every typing key stays with a focused field: here each is made the chat toggle key, the first
// game key a release meets.
TEST_F(ScreensTest, TypingKeysStayWithTheFocusedFieldUpToZ)
{
    gcn::TextField field("name");
    gui()->top()->add(&field, 10, 10);
    field.requestFocus();
    set_screen(SCREEN_PLAY);
    const int saved_key = get_chat_toggle_key();
    struct Row {
        int key;
        SDL_Scancode scancode;
        // The last row hides the field, so the same key reaches the game and toggles the chat.
        bool focused;
    } rows[] = {{SDLK_a, SDL_SCANCODE_A, true},
                {SDLK_y, SDL_SCANCODE_Y, true},
                {SDLK_z, SDL_SCANCODE_Z, true},
                {SDLK_a, SDL_SCANCODE_A, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << SDL_GetKeyName(r.key) << (r.focused ? " in the field" : " in the game"));
        field.setVisible(r.focused);
        ASSERT_EQ(r.focused ? 1 : 0, gui()->text_field_focused());
        set_chat_toggle_key(r.key);
        chatlog_set_visible_lines(CHAT_ROWS_FOLDED);
        // Press then release; the chat toggle acts on the release.
        handle_key(get_game_state(), r.key, r.scancode, 0, 1);
        handle_key(get_game_state(), r.key, r.scancode, 0, 0);
        // The chat stays folded exactly when the field holds focus.
        EXPECT_EQ(r.focused, chatlog_get_visible_lines() == CHAT_ROWS_FOLDED);
    }
    set_chat_toggle_key(saved_key);
    gui()->top()->remove(&field);
}

TEST_F(ScreensTest, TextFocusFlag)
{
    set_text_focus(1);
    EXPECT_EQ(1, get_text_focus());
    set_text_focus(0);
    EXPECT_EQ(0, get_text_focus());
}

}  // namespace

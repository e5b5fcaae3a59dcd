// The in-game Hud layer in a real window (run under xvfb-run without a
// display): the options that keep it closed or hide its labels, the turn
// label, the speed label, the bet and opener boxes, and the pop-up of room
// commands driven with SDL mouse events through the toolkit.

#include "render/gl.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/label.hpp>
#include <guichan/widgets/textbox.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/chatlog.h"
#include "base/options.h"
#include "gui/bout_click_list_box.h"
#include "gui/hud.h"
#include "gui/list_models.h"
#include "gui/sdlinput.h"
#include "gui/text_gui.h"
#include "gui/truetypefont.h"
#include "gui/vk_pop_list_box.h"
#include "gui/vk_scroll_area.h"
#include "net/handlers.h"
#include "net/playback.h"
#include "simulation/multiplayer.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

const int W = 800;
const int H = 600;
// This is where the bout list's scroll area is expected to sit: 254 in from the right edge (546
// for W 800) and 240 short of the window's height (360 for H 600).
const int AREA_X = W - 254;
const int AREA_H = H - 240;

class HudWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // opened is set only after the window opens, so TearDown closes only what SetUp managed to
        // open.
        ASSERT_EQ(0, gl_test_window_open(W, H)) << "needs a display (run under xvfb-run)";
        opened = true;
        ASSERT_EQ(0, fonts.open(W, H));
        // The four options are saved in this order, and TearDown restores them in the same order.
        for (int o : {OPT_HUD, OPT_TIMER, OPT_INFO, OPT_REPLAYSPEED})
            saved_options.push_back(option_table[o].value);
        // These are whole copies of the shared client, game and rules state, written back by
        // TearDown so no test leaks its settings.
        saved_client = *get_client_state();
        saved_game = *get_game_state();
        saved_rules = *get_match_rules();
        // All four options start at 1, so the hud opens with its labels and boxes live. The tests
        // then zero them one at a time.
        for (int o : {OPT_HUD, OPT_TIMER, OPT_INFO, OPT_REPLAYSPEED})
            option_table[o].value = 1;
        net_fighters_clear();
        clear_bouts();
        chatlog_init();
        chatlog_compute_wrap();
        GameState* gs = get_game_state();
        gs->num_players = 2;
        gs->match_frame = 0;
        gs->match_over = 0;
        gs->match_turn = 0;
        gs->game_paused = 0;
        MatchRules* r = get_match_rules();
        r->matchframes = 500;
        // With a single turn length the turn label stays hidden, as the first timer case checks.
        // The several-lengths cases overwrite these fields.
        r->turnframes_count = 1;
        r->turnframes[0] = 10;
        get_client_state()->replay_mode = 0;
        get_client_state()->num_bouts = 0;
        get_client_state()->num_spectators = 0;
        // Cached playback starts off, so the speed label is empty unless a case turns it on.
        set_cache_playback(0);

        graphics = std::make_unique<gcn::OpenGLGraphics>(W, H);
        gui = std::make_unique<gcn::TextGui>();
        gui->setGraphics(graphics.get());
        gui->setInput(&input);
        top = std::make_unique<gcn::Container>();
        // The top covers the whole window and is left transparent so draw() shows the hud over the
        // clear colour.
        top->setDimension(gcn::Rectangle(0, 0, W, H));
        top->setOpaque(false);
        gui->setTop(top.get());
        font = std::make_unique<TrueTypeFont>(1);
        // The global font is set before the Hud is built, so the widgets it creates use it.
        // TearDown clears it before freeing the font.
        gcn::Widget::setGlobalFont(font.get());
        hud = std::make_unique<Hud>(top.get());
    }
    void TearDown() override
    {
        // Teardown runs in reverse dependency order: the hud goes while its top container still
        // exists, the top is detached from the gui before being freed, and the global font pointer
        // is cleared before its font dies.
        hud.reset();
        // An ASSERT in SetUp may return before gui is made, and TearDown still runs, so the null
        // check is needed.
        if (gui)
            gui->setTop(nullptr);
        top.reset();
        gui.reset();
        graphics.reset();
        gcn::Widget::setGlobalFont(nullptr);
        font.reset();
        set_cache_playback(0);
        clear_bouts();
        net_fighters_clear();
        *get_match_rules() = saved_rules;
        *get_game_state() = saved_game;
        *get_client_state() = saved_client;
        // k stops at the saved count in case SetUp failed before saving the options.
        int k = 0;
        for (int o : {OPT_HUD, OPT_TIMER, OPT_INFO, OPT_REPLAYSPEED})
            if (k < (int)saved_options.size())
                option_table[o].value = saved_options[k++];
        if (opened) {
            fonts.close();
            gl_test_window_close();
        }
    }

    // This fills bout slots from 0 with each nick (cut to the field by snprintf) and client ids
    // from 10, then sets num_bouts to the count given.
    void bouts(std::initializer_list<const char*> nicks)
    {
        int i = 0;
        for (const char* n : nicks) {
            snprintf(bout_get(i)->nick, sizeof bout_get(i)->nick, "%s", n);
            bout_get(i)->client_id = 10 + i;
            i++;
        }
        get_client_state()->num_bouts = i;
    }

    // The zeroed event is pushed into the SDL input, and logic() dispatches it at once, so each
    // event is handled before the next is built.
    void button(Uint32 type, int b, int x, int y)
    {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = type;
        e.button.button = (Uint8)b;
        e.button.x = x;
        e.button.y = y;
        input.pushInput(e);
        gui->logic();
    }
    void move(int x, int y)
    {
        SDL_Event e;
        memset(&e, 0, sizeof e);
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        input.pushInput(e);
        gui->logic();
    }
    void click(int b, int x, int y)
    {
        // The pointer is moved first, so the toolkit knows which widget lies under it before the
        // press arrives.
        move(x, y);
        button(SDL_MOUSEBUTTONDOWN, b, x, y);
        button(SDL_MOUSEBUTTONUP, b, x, y);
    }
    // The screen is cleared to a fixed colour, the gui is drawn, and the frame is saved under the
    // given name.
    void draw(const char* artefact)
    {
        glClearColor(0.85f, 0.85f, 0.8f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gui->draw();
        gl_test_save_artefact(artefact);
    }
    int row_h() { return (int)hud->bout_list()->getRowHeight(); }
    int pop_row_h() { return (int)hud->popup_list()->getRowHeight(); }
    // Screen y of the middle of bout row i (the hud container lies at y 10, the list at 130 in it).
    int bout_row_y(int i) { return 10 + 130 + i * row_h() + row_h() / 2; }

    // The newest line of tab 0, or the newest of message type `type` (-1: any).
    static std::string newest_chat_line(int type = -1)
    {
        const ChatTab* tab = chatlog_get_tab(0);
        // An absent tab or a negative head means the tab has no lines yet, so an empty string is
        // returned.
        if (!tab || tab->head < 0)
            return "";
        for (int k = 0; k < tab->count; k++) {
            // This walks back from head through the ring. Adding CHAT_LINES before the modulo
            // keeps the index positive, so head 0 with k 1 gives CHAT_LINES - 1.
            const ChatLine& line = chatlog_get_lines()[(tab->head - k + CHAT_LINES) % CHAT_LINES];
            if (type >= 0 && line.type != type)
                continue;
            // The buffer allows three bytes for every UTF-16 unit of the line.
            char text[CHAT_LINE_UNITS * 3];
            utf16_to_text(text, line.text, CHAT_LINE_UNITS, sizeof text);
            return text;
        }
        // This is also reached when none of the count lines has the asked type.
        return "";
    }

    bool opened = false;
    GuiFonts fonts;
    std::vector<int> saved_options;
    ClientState saved_client;
    GameState saved_game;
    MatchRules saved_rules;
    gcn::SDLInput input;
    std::unique_ptr<gcn::OpenGLGraphics> graphics;
    std::unique_ptr<gcn::TextGui> gui;
    std::unique_ptr<gcn::Container> top;
    std::unique_ptr<TrueTypeFont> font;
    std::unique_ptr<Hud> hud;
};

TEST_F(HudWindowTest, OptionHudZeroKeepsItClosed)
{
    option_table[OPT_HUD].value = 0;
    // With OPT_HUD at 0, open() leaves the container detached rather than failing.
    hud->open();
    EXPECT_FALSE(hud->is_open());
    EXPECT_EQ(nullptr, hud->container()->getParent());
    option_table[OPT_HUD].value = 1;
    hud->open();
    ASSERT_TRUE(hud->is_open());
    EXPECT_EQ(top.get(), hud->container()->getParent());
    EXPECT_EQ(0, hud->container()->getX());
    // The hud container sits 10 below the top's origin, which is why the screen coordinates
    // elsewhere add 10.
    EXPECT_EQ(10, hud->container()->getY());
    EXPECT_EQ(AREA_X, hud->bout_area()->getX());
    EXPECT_EQ(130, hud->bout_area()->getY());
    EXPECT_EQ(AREA_H, hud->bout_area()->getHeight());
    hud->close();
    EXPECT_FALSE(hud->is_open());
    EXPECT_EQ(nullptr, hud->container()->getParent());
}

TEST_F(HudWindowTest, TimerZeroHidesTheLabelsOnlyAndInfoZeroEmptiesTheBoxes)
{
    hud->open();
    get_game_state()->match_frame = 40;
    net_fighter_get(0)->bettors = 2;
    net_fighter_get(0)->bet_total = 75;
    snprintf(net_fighter_get(1)->opener.name, OPENER_NAME_SIZE, "rollover");
    net_fighter_get(1)->opener.wins = 4;
    hud->update();
    EXPECT_TRUE(hud->timer_label()->isVisible());
    EXPECT_EQ("Bet:75 by 2 players\n", hud->opener_box(0)->getText());
    EXPECT_EQ("rollover\nW:4 L:0 D:0", hud->opener_box(1)->getText());

    option_table[OPT_TIMER].value = 0;
    net_fighter_get(0)->bettors = 0;
    // With OPT_TIMER at 0, the update hides both labels and leaves the boxes alone, so fighter 0's
    // bettors dropping to 0 never reaches its text.
    hud->update();
    EXPECT_FALSE(hud->timer_label()->isVisible());
    EXPECT_FALSE(hud->turn_label()->isVisible());
    EXPECT_EQ("Bet:75 by 2 players\n", hud->opener_box(0)->getText()) << "the boxes keep their texts";

    option_table[OPT_TIMER].value = 1;
    option_table[OPT_INFO].value = 0;
    // The size is taken before the update, so the check proves that emptying a box does not shrink
    // it.
    const int w1 = hud->opener_box(1)->getWidth(), h1 = hud->opener_box(1)->getHeight();
    hud->update();
    EXPECT_TRUE(hud->timer_label()->isVisible());
    for (int i = 0; i < 2; i++)
        EXPECT_EQ("", hud->opener_box(i)->getText());
    EXPECT_EQ(w1, hud->opener_box(1)->getWidth()) << "an emptied box keeps its size";
    EXPECT_EQ(h1, hud->opener_box(1)->getHeight());
}

TEST_F(HudWindowTest, TimerAndTurnLabels)
{
    struct Case {
        int count;
        int turnframes[3];
        int replay_mode;
        int match_frame;
        int match_turn;
        int over;
        const char* timer;
        const char* turn;  // nullptr: hidden
    };
    // The timer is matchframes (500) less match_frame, or 0 once the match is over. The turn label
    // shows turnframes[match_turn % count]: turn 3 of 2 lengths gives index 1 (20), and turn 4 of
    // 3 lengths gives index 1 (6).
    const Case cases[] = {
        {1, {10}, 0, 120, 3, 0, "380", nullptr},     // one turn length: never shown
        {2, {10, 20}, 0, 0, 3, 0, "500", "20"},      // several, live: the current turn's
        {3, {5, 6, 7}, 0, 499, 4, 0, "1", "6"},      // the list is used cyclically
        {2, {10, 20}, 1, 60, 0, 0, "440", nullptr},  // replay playback hides it
        {2, {10, 20}, 0, 500, 0, 0, "0", "10"},      // no frames left
        {2, {10, 20}, 0, 200, 0, 1, "0", "10"},      // match over
    };
    hud->open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        MatchRules* r = get_match_rules();
        r->turnframes_count = c.count;
        // Only count entries are written. Entries left from an earlier case lie past count and are
        // not read.
        for (int i = 0; i < c.count; i++)
            r->turnframes[i] = c.turnframes[i];
        get_client_state()->replay_mode = c.replay_mode;
        get_game_state()->match_frame = c.match_frame;
        get_game_state()->match_turn = c.match_turn;
        get_game_state()->match_over = c.over;
        hud->update();
        gcn::Label* t = hud->timer_label();
        EXPECT_EQ(c.timer, t->getCaption());
        // Both labels are centred on the window. The timer's -10 puts it at screen y 0 inside the
        // container at 10.
        EXPECT_EQ(W / 2 - t->getWidth() / 2, t->getX());
        EXPECT_EQ(-10, t->getY());
        EXPECT_GT(t->getWidth(), 0);
        EXPECT_EQ(c.turn != nullptr, hud->turn_label()->isVisible());
        if (c.turn) {
            EXPECT_EQ(c.turn, hud->turn_label()->getCaption());
            EXPECT_EQ(W / 2 - hud->turn_label()->getWidth() / 2, hud->turn_label()->getX());
            EXPECT_EQ(40, hud->turn_label()->getY());
        }
    }
}

TEST_F(HudWindowTest, SpeedLabelOnlyInCachedPlayback)
{
    struct Case {
        int replay_mode, replayspeed, cache, paused;
        double speed;
        const char* text;
    };
    // A caption appears only with replay_mode 1, OPT_REPLAYSPEED exactly 1 (2 shows nothing) and
    // cached playback on. A pause replaces the speed with "Pause", and the speed is shown with two
    // decimals and an x.
    const Case cases[] = {
        {1, 1, 1, 0, 1.0, "1.00x"}, {1, 1, 1, 0, 0.25, "0.25x"}, {1, 1, 1, 1, 1.0, "Pause"}, {0, 1, 1, 0, 1.0, ""},
        {1, 0, 1, 0, 1.0, ""},      {1, 1, 0, 0, 1.0, ""},       {1, 2, 1, 0, 1.0, ""},
    };
    hud->open();
    // The playback speed is outside the fixture's saved state, so it is saved here and put back
    // after the loop.
    const double saved_speed = get_playback_speed();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.replay_mode << c.replayspeed << c.cache << c.paused << c.speed);
        get_client_state()->replay_mode = c.replay_mode;
        option_table[OPT_REPLAYSPEED].value = c.replayspeed;
        set_cache_playback(c.cache);
        get_game_state()->game_paused = c.paused;
        set_playback_speed(c.speed);
        hud->update();
        gcn::Label* s = hud->speed_label();
        EXPECT_EQ(c.text, s->getCaption());
        if (*c.text) {
            // A shown caption sits flush with the right edge, 40 above the window's bottom.
            EXPECT_EQ(W - s->getWidth(), s->getX());
            EXPECT_EQ(H - 40, s->getY());
        }
    }
    set_playback_speed(saved_speed);
}

TEST_F(HudWindowTest, OpenerBoxesFadeAndShowBetsAfterTheFirstTurn)
{
    hud->open();
    MatchRules* r = get_match_rules();
    r->turnframes[0] = 10;
    NetFighter* f0 = net_fighter_get(0);
    NetFighter* f1 = net_fighter_get(1);
    snprintf(f0->opener.name, OPENER_NAME_SIZE, "ffhhrrbb");
    f0->opener.wins = 1;
    f0->opener.losses = 2;
    f0->opener.draws = 3;
    snprintf(f1->opener.name, OPENER_NAME_SIZE, "x");  // too short: the second text stands in
    snprintf(f1->opener.text2, OPENER_TEXT_SIZE, "counter grab");
    f1->bettors = 3;
    f1->bet_total = 120;
    // Frame 0 falls before turnframes[0] (10), so box 0 has no opener text yet, while box 1
    // already shows its bet line.
    hud->update();  // frame 0: before the first turn's end, and fully visible
    EXPECT_EQ(255, hud->opener_alpha());
    EXPECT_EQ("", hud->opener_box(0)->getText());
    EXPECT_EQ("Bet:120 by 3 players\n", hud->opener_box(1)->getText());

    get_game_state()->match_frame = 10;
    hud->update();
    EXPECT_EQ("ffhhrrbb\nW:1 L:2 D:3", hud->opener_box(0)->getText());
    // Box 1 stacks the bet line, the second text standing in for the short name, and the win, loss
    // and draw counts.
    EXPECT_EQ("Bet:120 by 3 players\ncounter grab\nW:0 L:0 D:0", hud->opener_box(1)->getText());
    EXPECT_EQ(W / 2 + 100, hud->opener_box(0)->getX());
    EXPECT_EQ(W / 2 - 100 - hud->opener_box(0)->getWidth(), hud->opener_box(1)->getX())
        << "box 1 is placed with box 0's width";
    EXPECT_EQ(254, hud->opener_alpha());

    // Both names too short: the lines stay as they were.
    f0->opener.name[0] = '\0';
    hud->update();
    EXPECT_EQ("ffhhrrbb\nW:1 L:2 D:3", hud->opener_box(0)->getText());

    // The alpha fell from 255 to 254 on the first update past the first turn, and 260 more updates
    // take it down to 0.
    for (int i = 0; i < 260; i++)
        hud->update();
    EXPECT_EQ(0, hud->opener_alpha());
    // A press on a box brings it back.
    draw("hud_opener_boxes");
    gcn::TextBox* box = hud->opener_box(0);
    // The 10 is added because box coordinates are relative to the hud container at screen y 10.
    click(SDL_BUTTON_LEFT, box->getX() + 5, 10 + box->getY() + 5);
    EXPECT_EQ(255, hud->opener_alpha());
}

TEST_F(HudWindowTest, OnlyTheLeftCtrlKeyCounts)
{
    hud->open();
    struct Case {
        int key;
        bool held;
    };
    const Case cases[] = {{gcn::Key::LEFT_CONTROL, true}, {gcn::Key::RIGHT_CONTROL, false}, {'a', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Key events are built by hand and handed straight to the hud's listener methods, without
        // going through SDL.
        gcn::KeyEvent down(hud->bout_list(), false, true, false, false, gcn::KeyEvent::PRESSED, false, gcn::Key(c.key));
        hud->keyPressed(down);
        EXPECT_EQ(c.held, hud->ctrl_held());
        gcn::KeyEvent up(hud->bout_list(), false, false, false, false, gcn::KeyEvent::RELEASED, false, gcn::Key(c.key));
        // Every release clears the flag, whichever key it is.
        hud->keyReleased(up);
        EXPECT_FALSE(hud->ctrl_held());
    }
}

TEST_F(HudWindowTest, RightClickOpensThePopUpAndALeftClickOnKickRunsIt)
{
    bouts({"alice", "bruno"});
    hud->open();
    // One logic pass lets the freshly opened list settle before its selection is read.
    gui->logic();
    EXPECT_EQ(-1, hud->bout_list()->getSelected()) << "open gives the list its model afresh";
    // Without a selected bout the right button opens nothing.
    click(SDL_BUTTON_RIGHT, AREA_X + 60, bout_row_y(1));
    EXPECT_FALSE(hud->popup_list()->is_shown());
    EXPECT_EQ(nullptr, hud->popup_area()->getParent());

    // A left click selects bout 1 (bruno), which the right click needs before it opens the pop-up.
    click(SDL_BUTTON_LEFT, AREA_X + 60, bout_row_y(1));
    ASSERT_EQ(1, hud->bout_list()->getSelected());
    click(SDL_BUTTON_RIGHT, AREA_X + 60, bout_row_y(1));
    ASSERT_TRUE(hud->popup_list()->is_shown()) << "a right click without a drag leaves the pop-up open";
    EXPECT_EQ(hud->container(), hud->popup_area()->getParent());
    EXPECT_EQ(AREA_X + 60, hud->popup_area()->getX());
    // The pop-up's top-left lands on the press point, with y taken relative to the hud container
    // at 10. It is 110 wide and 15 rows tall.
    EXPECT_EQ(bout_row_y(1) - 10, hud->popup_area()->getY());
    EXPECT_EQ(110, hud->popup_list()->getWidth());
    EXPECT_EQ(15 * pop_row_h(), hud->popup_list()->getHeight());
    gui->logic();
    draw("hud_popup_open");

    // The pop-up's top is at the press y, so this is the middle of its row 1, the kick row. The
    // +30 keeps x inside the 110-wide list.
    const int kick_y = bout_row_y(1) + pop_row_h() + pop_row_h() / 2;
    click(SDL_BUTTON_LEFT, AREA_X + 60 + 30, kick_y);
    EXPECT_EQ("kick bruno", newest_chat_line());
    EXPECT_FALSE(hud->popup_list()->is_shown());
    EXPECT_EQ(nullptr, hud->popup_area()->getParent());

    // A later click elsewhere on the list opens nothing by itself.
    click(SDL_BUTTON_LEFT, AREA_X + 60, bout_row_y(0));
    EXPECT_FALSE(hud->popup_list()->is_shown());
}

TEST_F(HudWindowTest, APressAtTheBottomRightPlacesThePopUpInsideTheArea)
{
    // Enough rows to fill the bout list's area.
    static char nicks[32][16];
    for (int i = 0; i < 32; i++) {
        snprintf(nicks[i], sizeof nicks[i], "fighter%02i", i);
        snprintf(bout_get(i)->nick, sizeof bout_get(i)->nick, "%s", nicks[i]);
    }
    get_client_state()->num_bouts = 32;
    hud->open();
    gui->logic();
    // 32 rows make the list at least as tall as its area, so a press near the area's bottom still
    // lands on a row.
    ASSERT_GE(hud->bout_list()->getHeight(), AREA_H);
    click(SDL_BUTTON_LEFT, AREA_X + 60, bout_row_y(2));
    // This press is near the area's bottom-right: 248 in from its left and 2 above its bottom, at
    // screen y 10 + 130 + AREA_H.
    const int x = AREA_X + 248, y = 10 + 130 + AREA_H - 2;
    click(SDL_BUTTON_RIGHT, x, y);
    ASSERT_TRUE(hud->popup_list()->is_shown());
    const int h = 15 * pop_row_h();
    EXPECT_EQ(AREA_X + 100, hud->popup_area()->getX());
    EXPECT_EQ(140 + AREA_H, 10 + hud->popup_area()->getY() + h) << "the pop-up ends at the area's bottom";
    EXPECT_FLOAT_EQ((float)(AREA_X + 100), hud->popup_list()->popup_x());
    // popup_x and popup_y report the same placement in screen terms: the container's x is 0, and
    // its y of 10 is already added in.
    EXPECT_FLOAT_EQ((float)(140 + AREA_H - h), hud->popup_list()->popup_y());
    gui->logic();
    draw("hud_popup_bottom_right");
    // A left click well away from it closes it.
    click(SDL_BUTTON_LEFT, 100, 100);
    EXPECT_FALSE(hud->popup_list()->is_shown());
}

TEST_F(HudWindowTest, ADragReleasedRightOfTheDrawnListRunsTheHighlightedRow)
{
    bouts({"alice", "bruno"});
    hud->open();
    gui->logic();
    click(SDL_BUTTON_LEFT, AREA_X + 40, bout_row_y(0));
    ASSERT_EQ(0, hud->bout_list()->getSelected());
    // The press point is the pop-up's top-left, so ry is the middle of the wanted row. dx 112, 130
    // and 148 release past the 110-wide list's right edge, and 60 releases inside it.
    const struct {
        int dx;
        int row;
        const char* line;
    } cases[] = {
        {112, 2, "mute alice"},
        {130, 3, "unmute alice"},
        {148, 7, "nudge down alice"},
        {60, 12, "fknock alice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // The chat is cleared so the newest line can only come from this case's release.
        chatlog_clear_all();
        const int px = AREA_X + 40, py = bout_row_y(0);
        move(px, py);
        button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, px, py);
        ASSERT_TRUE(hud->popup_list()->is_shown());
        const int ry = py + c.row * pop_row_h() + pop_row_h() / 2;
        // Two moves, halfway and then to the target, give the toolkit a drag before the right
        // button is released.
        move(px + c.dx / 2, py + 3);
        move(px + c.dx, ry);
        EXPECT_EQ(c.row, hud->popup_list()->getSelected());
        button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, px + c.dx, ry);
        EXPECT_EQ(c.line, newest_chat_line());
        EXPECT_FALSE(hud->popup_list()->is_shown());
    }
}

TEST_F(HudWindowTest, PopUpCommandsPrintTheirLines)
{
    const struct {
        int row;
        const char* line;
    } cases[] = {
        {0, "whisper neo hi"},
        {1, "kick neo"},
        {2, "mute neo"},
        {3, "unmute neo"},
        {4, "fspec neo"},
        {5, "fenter neo"},
        {6, "nudge up neo"},
        {7, "nudge down neo"},
        {8, "scramble"},
        {9, "op neo"},
        {10, "de op neo"},
        {11, "sp"
             "ec all neo"},
        {12, "fknock neo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Rows 0 to 12 each print their line and return 0. Row 1 with "neo", for example, prints
        // "kick neo".
        EXPECT_EQ(0, popup_run_command(c.row, "neo"));
        // Offline, "op" and "de op" find no server and report the lost contact after their line.
        EXPECT_EQ(c.line, newest_chat_line(MSG_USER));
    }
    // A row past the commands, a negative row or a null name returns 1.
    EXPECT_EQ(1, popup_run_command(15, "neo"));
    EXPECT_EQ(1, popup_run_command(-1, "neo"));
    EXPECT_EQ(1, popup_run_command(1, nullptr));
}

TEST_F(HudWindowTest, ALongNameReachesTheCommandsCutTo255Characters)
{
    // The model hands the nick as the server sent it; the command sees a bounded copy.
    bouts({"alice"});
    std::string long_name(400, 'n');
    struct LongModel : gcn::ListModel {
        std::string name;
        int getNumberOfElements() override { return 1; }
        std::string getElementAt(int) override { return name; }
    } model;
    model.name = long_name;
    hud->open();
    // The bout list is pointed at the local model, whose single entry is 400 letters long.
    hud->bout_list()->setListModel(&model);
    hud->bout_list()->setSelected(0);
    // Popup row 1 is the kick command, run directly here without any mouse events.
    hud->popup_list()->setSelected(1);
    chatlog_clear_all();
    hud->popup_list()->run_command();
    // The chat may wrap the line: count the name's letters over every line it printed.
    const ChatTab* tab = chatlog_get_tab(0);
    std::string all;
    // The scan starts at first and wraps modulo CHAT_LINES, joining every line the command
    // printed.
    for (int k = 0; k < tab->count; k++) {
        char text[CHAT_LINE_UNITS * 3];
        utf16_to_text(text, chatlog_get_lines()[(tab->first + k) % CHAT_LINES].text, CHAT_LINE_UNITS, sizeof text);
        all += text;
    }
    EXPECT_EQ(0u, all.find("kick n"));
    // "kick" holds no n, so every n counted belongs to the name: 255 of the 400 survive.
    EXPECT_EQ(255, (int)std::count(all.begin(), all.end(), 'n'));
    // The list is detached before the local model goes out of scope, so it keeps no pointer to it.
    hud->bout_list()->setListModel(nullptr);
}

}  // namespace

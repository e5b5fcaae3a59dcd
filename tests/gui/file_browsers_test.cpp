// The file pickers and the flame browser on a real GL window (run under xvfb-run), over fixture
// folders in the fonts' temporary run folder, with the built-in world behind them.

#include "render/gl.h"

#include <gtest/gtest.h>
#include <guichan/actionevent.hpp>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>
#include <strings.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_flow.h"
#include "app/startup.h"
#include "base/filelist.h"
#include "base/options.h"
#include "base/sound.h"
#include "custom/custom_store.h"
#include "custom/customs.h"
#include "gui/file_browsers.h"
#include "gui/flame_browser.h"
#include "gui/list_models.h"
#include "gui/screens.h"
#include "gui/screens_local.h"
#include "gui/text_gui.h"
#include "gui/truetypefont.h"
#include "gui/vk_list_box.h"
#include "net/flow.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "script/console_ops.h"
#include "script/console_rule_spy.h"
#include "simulation/frame_step.h"
#include "simulation/rules.h"
#include "simulation/world.h"
#include "tests/app/gl_game.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/chat_lines.h"
#include "tests/support/gl_window.h"
#include "tests/support/refused_replays.h"

namespace fs = std::filesystem;

namespace {

const char* const mod_names[] = {"Alpha.vkm", "alpine.vkm", "beta.vkm", "Bravo.vkm", "cat.vkm"};

class BrowserTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, gl_test_window_open(800, 600));
        ASSERT_EQ(0, fonts.open(800, 600));
        ASSERT_EQ(0, gl_game_open());
        replaycache_alloc();
        // The GUI hub's default font.
        global_font = new TrueTypeFont(1);
        gcn::Widget::setGlobalFont(global_font);
    }
    static void TearDownTestSuite()
    {
        replaycache_free();
        gcn::Widget::setGlobalFont(nullptr);
        delete global_font;
        fonts.close();
        gl_test_window_close();
    }
    void SetUp() override
    {
        top = new gcn::Container();
        top->setSize(800, 600);
        gui.setTop(top);
        for (int i = 0; i < 3; i++) {
            ASSERT_EQ(0, filelist_create(&lists[i]));
            set_file_list(i, lists[i]);
        }
        for (const char* d : {"replay", "data/mod", "data/script"}) {
            fs::remove_all(d);
            fs::create_directories(d);
        }
        for (const char* m : mod_names)
            std::ofstream(std::string("data/mod/") + m) << "# mod\n";
        new_local_game();
        option_table[OPT_REPLAYCACHE].value = 1;
    }
    void TearDown() override
    {
        gui.setTop(nullptr);
        delete top;
        for (int i = 0; i < 3; i++) {
            set_file_list(i, nullptr);
            filelist_destroy(lists[i]);
        }
        console_rule_spy_set(nullptr);
        screens_set_current(SCREEN_PLAY);
    }
    static void key(gcn::KeyListener* l, gcn::Widget* source, int value, bool pressed = true)
    {
        gcn::KeyEvent ev(source, false, false, false, false, gcn::KeyEvent::PRESSED, false, gcn::Key(value));
        if (pressed)
            l->keyPressed(ev);
        else
            l->keyReleased(ev);
    }
    // Draws the GUI over a grey screen and keeps it as artefact `name`.
    void shoot(const char* name)
    {
        gcn::OpenGLGraphics graphics(800, 600);
        gui.setGraphics(&graphics);
        glClearColor(0.4f, 0.4f, 0.45f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gui.logic();
        gui.draw();
        gl_test_save_artefact(name);
        gui.setGraphics(nullptr);
    }
    static std::vector<std::string> names(FileListModel* m)
    {
        std::vector<std::string> out;
        for (int i = 0; i < m->getNumberOfElements(); i++)
            out.push_back(m->getElementAt(i));
        return out;
    }
    gcn::Container* top = nullptr;
    gcn::TextGui gui;
    FileList* lists[3] = {};
    static GuiFonts fonts;
    static TrueTypeFont* global_font;
};

GuiFonts BrowserTest::fonts;
TrueTypeFont* BrowserTest::global_font = nullptr;

TEST_F(BrowserTest, ModsSearchNarrowsAndReopenShowsAll)
{
    Mods mods(top);
    mods.open();
    ASSERT_EQ(5, mods.model()->getNumberOfElements());
    struct Row {
        const char* text;
        int count;
    };
    const Row rows[] = {{"al", 2}, {"AL", 2}, {"bR", 1}, {"c", 1}, {"zz", 5}, {"", 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        mods.search_field()->setText(r.text);
        key(&mods, mods.search_field(), 'x', false);
        EXPECT_EQ(r.count, mods.model()->getNumberOfElements());
        if (r.count < 5) {
            for (const std::string& n : names(mods.model()))
                EXPECT_EQ(0, strncasecmp(n.c_str(), r.text, strlen(r.text))) << n;
        }
    }
    mods.search_field()->setText("al");
    key(&mods, mods.search_field(), 'l', false);
    EXPECT_EQ(2, mods.model()->getNumberOfElements());
    shoot("mods_filtered");
    mods.close();
    mods.open();
    EXPECT_EQ("", mods.search_field()->getText());
    EXPECT_EQ(5, mods.model()->getNumberOfElements());
    EXPECT_EQ(0, mods.list()->getSelected());
}

TEST_F(BrowserTest, LetterKeysJumpToTheNextNameAndWrap)
{
    for (const char* s : {"a1.lua", "b1.lua", "a2.lua", "c1.lua"})
        std::ofstream(std::string("data/script/") + s) << "-- script\n";
    Scripts scripts(top);
    screens_set_current(7);
    scripts.open();
    const std::vector<std::string> n = names(scripts.model());
    ASSERT_EQ(4u, n.size());
    // The expected row: the next one after `from` starting with c, else the first from the top.
    auto next = [&](char c, int from) {
        for (int i = from + 1; i < 4; i++)
            if (n[i][0] == c)
                return i;
        for (int i = 0; i < 4; i++)
            if (n[i][0] == c)
                return i;
        return from;
    };
    int row = scripts.list()->getSelected();
    for (char c : {'a', 'a', 'a', 'b', 'c', 'z', 'a'}) {
        SCOPED_TRACE(std::string(1, c));
        const int want = next(c, row);
        key(&scripts, scripts.list(), c);
        EXPECT_EQ(want, scripts.list()->getSelected());
        row = scripts.list()->getSelected();
    }
    // A click on the scripts list only selects.
    scripts.action(gcn::ActionEvent(scripts.list(), "scripts"));
    EXPECT_TRUE(scripts.is_open());
    scripts.close();
    EXPECT_EQ(SCREEN_PLAY, get_current_screen());
}

TEST_F(BrowserTest, ModsLoadStartsANewGameOnlyWhenTicked)
{
    static int resets;
    resets = 0;
    console_rule_spy_set([](const char* op, const char*) { resets += strcmp(op, "reset") == 0; });
    Mods mods(top);
    for (bool ticked : {false, true}) {
        SCOPED_TRACE(ticked);
        screens_set_current(3);
        mods.open();
        mods.new_game_box()->setSelected(ticked);
        mods.list()->setSelected(2);
        const std::string name = mods.model()->getElementAt(2);
        resets = 0;
        mods.action(gcn::ActionEvent(mods.load_button(), "load"));
        EXPECT_EQ(name, get_local_rules()->mod);
        EXPECT_EQ(ticked ? 1 : 0, resets);
        EXPECT_EQ(SCREEN_PLAY, get_current_screen());
        mods.close();
    }
}

class ReplaysTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        // Two replays of the present fight, played a few turns, and one that cannot be read.
        for (int i = 0; i < 60; i++)
            step_frame(0);
        ASSERT_EQ(0, console_save_replay("first"));
        ASSERT_EQ(0, console_save_replay("second"));
        std::ofstream("replay/broken.rpl") << "not a replay\n";
        new_local_game();
        replaycache_clear();
    }
    static bool cached(int frame)
    {
        const ReplayCacheFrame* f = replaycache_frame_get(frame);
        return f && f->used;
    }
    int row_of(Replays& r, const char* name)
    {
        for (int i = 0; i < r.model()->getNumberOfElements(); i++)
            if (r.model()->getElementAt(i) == name)
                return i;
        return -1;
    }
};

TEST_F(ReplaysTest, WithoutTheCacheEveryLoadIsQuick)
{
    option_table[OPT_REPLAYCACHE].value = 0;
    Replays r(top);
    enum { LOAD, ENTER, DOUBLE_CLICK };
    for (int way : {LOAD, ENTER, DOUBLE_CLICK}) {
        SCOPED_TRACE(way);
        replaycache_clear();
        get_client_state()->replay_mode = 0;
        screens_set_current(2);
        r.open();
        EXPECT_FALSE(r.quick_load_button()->isVisible());
        const int row = row_of(r, "first.rpl");
        ASSERT_GE(row, 0);
        r.list()->setSelected(row);
        if (way == LOAD) {
            r.action(gcn::ActionEvent(r.load_button(), "load"));
        } else if (way == ENTER) {
            key(&r, r.list(), gcn::Key::ENTER);
        } else {
            // One click selects only; the second within the double-click time loads.
            r.list()->click_at(1000);
            r.action(gcn::ActionEvent(r.list(), "replays"));
            EXPECT_EQ(2, get_current_screen());
            r.list()->click_at(1100);
            r.action(gcn::ActionEvent(r.list(), "replays"));
        }
        EXPECT_EQ(SCREEN_PLAY, get_current_screen());
        r.close();
        EXPECT_EQ(1, get_client_state()->replay_mode);
        EXPECT_EQ(0, get_game_state()->match_frame);
        EXPECT_FALSE(cached(5)) << "the replay was played through";
    }
}

TEST_F(ReplaysTest, CachedLoadPlaysThroughKeepsTheVolumeAndShowsFrameZero)
{
    Replays r(top);
    screens_set_current(2);
    r.open();
    EXPECT_TRUE(r.quick_load_button()->isVisible());
    shoot("replays_window");
    set_sound_volume(77);
    r.list()->setSelected(row_of(r, "second.rpl"));
    r.action(gcn::ActionEvent(r.load_button(), "load"));
    EXPECT_EQ(SCREEN_PLAY, get_current_screen());
    EXPECT_EQ(77, get_sound_volume_setting());
    EXPECT_EQ(0, get_game_state()->match_frame);
    EXPECT_TRUE(cached(5));
}

TEST_F(ReplaysTest, AFailedLoadIsNotPlayedThroughAndTheStepsAreCapped)
{
    Replays r(top);
    r.open();
    set_sound_volume(50);
    // Listed at the scan, gone by the load: it cannot be read.
    fs::remove("replay/broken.rpl");
    r.list()->setSelected(row_of(r, "broken.rpl"));
    EXPECT_EQ(-1, r.load_and_cache());
    EXPECT_EQ(50, get_sound_volume_setting());
    r.list()->setSelected(row_of(r, "first.rpl"));
    const int steps = r.load_and_cache();
    EXPECT_GT(steps, 0);
    EXPECT_LE(steps, get_game_state()->num_recorded + REPLAY_CACHE_EXTRA_FRAMES);
    EXPECT_EQ(50, get_sound_volume_setting());
}

// What the player sees of the fight or replay on screen: its mode, frame, turn, freeze, pause and
// speed, every body's position and the scores.
struct OnScreen {
    int replay_mode, match_frame, match_turn, turn_frame, ghost_mode, game_paused;
    double speed, saved_speed;
    double pos[2][NUM_BODIES][3];
    float score[2];
};

OnScreen on_screen()
{
    const GameState* gs = get_game_state();
    OnScreen s{get_client_state()->replay_mode,
               gs->match_frame,
               gs->match_turn,
               gs->turn_frame,
               gs->ghost_mode,
               gs->game_paused,
               get_playback_speed(),
               get_saved_playback_speed(),
               {},
               {}};
    for (int p = 0; p < 2; p++) {
        for (int b = 0; b < NUM_BODIES; b++)
            memcpy(s.pos[p][b], dBodyGetPosition(player_get(p)->bodies[b]), sizeof s.pos[p][b]);
        s.score[p] = player_get(p)->score;
    }
    return s;
}

void expect_same_screen(const OnScreen& a, const OnScreen& b)
{
    EXPECT_EQ(a.replay_mode, b.replay_mode);
    EXPECT_EQ(a.match_frame, b.match_frame);
    EXPECT_EQ(a.match_turn, b.match_turn);
    EXPECT_EQ(a.turn_frame, b.turn_frame);
    EXPECT_EQ(a.ghost_mode, b.ghost_mode);
    EXPECT_EQ(a.game_paused, b.game_paused);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.saved_speed, b.saved_speed);
    EXPECT_EQ(0, memcmp(a.pos, b.pos, sizeof a.pos)) << "a body moved";
    EXPECT_EQ(a.score[0], b.score[0]);
    EXPECT_EQ(a.score[1], b.score[1]);
}

// Plays turn `turn` of a live fight: a few of zuli's joints moved, then the frames up to the
// next freeze.
void play_turn(int turn)
{
    for (int j : {4 + turn, 9 + turn, 15 + turn})
        joint_state_set(0, j, 1 + (turn + j) % 2);
    end_turn(0);
    const GameState* gs = get_game_state();
    for (int i = 0; i < 1000 && gs->turn_frame != 0; i++) {
        update_turn();
        step_frame(0);
    }
}

// A fight of three turns, its turn stepped after the window's load, and a replay being watched:
// a file that the game refuses, picked in the window in any way it loads, changes none of them.
// A replay that loads still plays as before.
TEST_F(ReplaysTest, ARefusedReplayLeavesTheFightOrReplayOnScreenAsItWas)
{
    const std::vector<std::string> refused = write_refused_replays("replay/first.rpl");
    ASSERT_EQ(4u, refused.size());
    enum Way { LOAD, QUICK_LOAD, ENTER, LOAD_WITHOUT_CACHE };
    const Way ways[] = {LOAD, QUICK_LOAD, ENTER, LOAD_WITHOUT_CACHE};
    Replays r(top);
    // The window as the player uses it: opened on its screen, the row picked, then one way to load.
    auto load = [&](Way way, const std::string& name) {
        option_table[OPT_REPLAYCACHE].value = way == LOAD_WITHOUT_CACHE ? 0 : 1;
        screens_set_current(2);
        r.open();
        const int row = row_of(r, name.c_str());
        ASSERT_GE(row, 0) << name << " is not listed";
        r.list()->setSelected(row);
        if (way == LOAD || way == LOAD_WITHOUT_CACHE)
            r.action(gcn::ActionEvent(r.load_button(), "load"));
        else if (way == QUICK_LOAD)
            r.action(gcn::ActionEvent(r.quick_load_button(), "quick load"));
        else
            key(&r, r.list(), gcn::Key::ENTER);
        EXPECT_EQ(SCREEN_PLAY, get_current_screen());
        r.close();
    };
    auto refuse_all = [&](const OnScreen& before) {
        for (Way way : ways)
            for (const std::string& name : refused) {
                SCOPED_TRACE(testing::Message() << "way " << way << ", " << name);
                load(way, name);
                const std::vector<std::string> chat = chat_tab_lines(chatlog_get_current_tab());
                ASSERT_FALSE(chat.empty());
                EXPECT_EQ("Unable to open replay/" + name, chat.back());
                expect_same_screen(before, on_screen());
            }
    };

    // The same fight played twice: once straight through, once with every refused load before its
    // fourth turn. A speed kept from an earlier pause stays kept.
    OnScreen played[2][2];
    for (int with_loads = 0; with_loads < 2; with_loads++) {
        SCOPED_TRACE(with_loads ? "with the refused loads" : "straight through");
        new_local_game();
        set_playback_speed(1.0);
        set_saved_playback_speed(0.5);
        for (int turn = 0; turn < 3; turn++)
            play_turn(turn);
        played[with_loads][0] = on_screen();
        ASSERT_EQ(0, played[with_loads][0].replay_mode);
        ASSERT_EQ(0, played[with_loads][0].turn_frame);
        if (with_loads)
            refuse_all(played[1][0]);
        play_turn(3);
        played[with_loads][1] = on_screen();
    }
    EXPECT_GT(played[1][1].match_frame, played[1][0].match_frame);
    for (int k = 0; k < 2; k++)
        expect_same_screen(played[0][k], played[1][k]);

    // A replay watched, paused at a freeze with its speed kept, goes on where it was.
    for (Way way : ways) {
        SCOPED_TRACE(testing::Message() << "the good replay, way " << way);
        get_game_state()->game_paused = 0;
        load(way, "first.rpl");
        EXPECT_EQ(1, get_client_state()->replay_mode);
        EXPECT_EQ(0, get_game_state()->match_frame);
        for (int i = 0; i < 30; i++)
            step_frame(0);
        EXPECT_EQ(30, get_game_state()->match_frame) << "the replay does not play";
    }
    get_game_state()->game_paused = 1;
    set_playback_speed(0.0);
    set_saved_playback_speed(2.0);
    refuse_all(on_screen());
    get_game_state()->game_paused = 0;
    step_frame(0);
    EXPECT_EQ(31, get_game_state()->match_frame);
}

TEST_F(BrowserTest, SaveReplayNeedsANameAndKeepsIt)
{
    SaveReplay s(top);
    screens_set_current(6);
    s.open();
    EXPECT_EQ(200, s.window()->getY());
    // The field takes the focus after the text queued with the opening key was handed out.
    EXPECT_FALSE(s.name_field()->isFocused());
    gui.logic();
    EXPECT_TRUE(s.name_field()->isFocused());
    EXPECT_EQ(2, s.save());
    EXPECT_EQ(6, get_current_screen());
    s.name_field()->setText("guicheck");
    s.action(gcn::ActionEvent(s.save_button(), "save"));
    EXPECT_EQ(SCREEN_PLAY, get_current_screen());
    s.close();
    EXPECT_TRUE(fs::exists("replay/guicheck.rpl"));
    EXPECT_FALSE(fs::exists("replay/guicheck.rpl.rpl"));
    s.open();
    EXPECT_EQ("guicheck", s.name_field()->getText());
    s.name_field()->setText("../x");
    EXPECT_EQ(1, s.save());
    EXPECT_FALSE(fs::exists("x.rpl"));
}

// With no cache file "+" still sends the line; the loader asks for the cache.
TEST_F(BrowserTest, FlameBrowserWithoutACacheSends)
{
    fs::remove("data/flames.dat");
    FlameBrowser f(top);
    f.open();
    f.action(gcn::ActionEvent(f.plus_button(0), "0"));
    EXPECT_EQ("0", f.field(0)->getText());
    f.action(gcn::ActionEvent(f.minus_button(0), "16"));
    EXPECT_EQ("0", f.field(0)->getText()) << "-1 becomes 0 at the apply";
}

TEST_F(BrowserTest, FlameBrowserStepsWrapAndTypedNumbersAreClamped)
{
    {
        std::ofstream c("data/flames.dat");
        for (int k = 1; k <= 10; k++)
            c << "FLAME0 0; " << k << " 1 1\n";
    }
    FlameBrowser f(top);
    f.open();
    shoot("flame_browser");
    // The title in the window's big face is wider than the controls: the window fits the title.
    gcn::Window* w = f.window();
    EXPECT_GE(w->getWidth(), w->getFont()->getWidth(w->getCaption()) + 2 * (int)w->getPadding());
    struct Row {
        int slot;
        const char* before;
        const char* id;  // a button's id, or "load"
        const char* after;
    };
    const Row rows[] = {
        {0, "9", "0", "0"},      {1, "0", "17", "9"},     {2, "3", "2", "4"},
        {3, "10", "load", "10"}, {4, "25", "load", "10"}, {4, "-3", "load", "0"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.before) + " " + r.id);
        for (int i = 0; i < FLAME_BROWSER_SLOTS; i++)
            f.field(i)->setText(i == r.slot ? r.before : std::to_string(i + 1));
        f.action(gcn::ActionEvent(f.load_button(), r.id));
        EXPECT_EQ(r.after, f.field(r.slot)->getText());
        EXPECT_EQ(10, flame_cache_count());
        // Every press sends all five numbers: each slot of fighter 0 shows its field's flame.
        const PlayerCustoms* c = &player_get(0)->customs;
        for (int i = 0; i < FLAME_BROWSER_SLOTS; i++)
            EXPECT_EQ(atoi(f.field(i)->getText().c_str()), c->flames[i].raw[0]) << i;
    }
    f.field(0)->requestFocus();
    EXPECT_EQ(1, get_text_focus());
    f.close();
}

// A field taken out of the tree is never told it lost the focus: closing or destroying the
// browser while typing must still give the keys back to the game.
TEST_F(BrowserTest, FlameBrowserClosedWhileTypingGivesTheKeysBack)
{
    set_text_focus(0);
    {
        FlameBrowser f(top);
        f.open();
        f.field(0)->requestFocus();
        ASSERT_EQ(1, get_text_focus());
        f.close();
        EXPECT_EQ(0, get_text_focus());
        f.open();
        f.field(2)->requestFocus();
        ASSERT_EQ(1, get_text_focus());
    }
    EXPECT_EQ(0, get_text_focus());
}

}  // namespace

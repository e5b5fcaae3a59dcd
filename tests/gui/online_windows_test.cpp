// The online windows on a real GL window (run under xvfb-run): login and sign-up, the buddy list, the
// create-room window and the room browser's layout, with the rules they apply as tables.

#include "render/gl.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <guichan/actionevent.hpp>
#include <guichan/font.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/button.hpp>
#include <guichan/widgets/container.hpp>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "gui/buddy_list.h"
#include "gui/create_room.h"
#include "gui/login_window.h"
#include "gui/multiplayer.h"
#include "gui/register_window.h"
#include "gui/screens.h"
#include "gui/screens_local.h"
#include "gui/sdlinput.h"
#include "gui/text_gui.h"
#include "gui/vk_multi_list_box.h"
#include "gui/vk_scroll_area.h"
#include "net/buddies.h"
#include "net/game_state.h"
#include "net/web_login.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

namespace {

// Runs without a world. Each test gets a fresh container, and SetUp removes the buddy file and
// LOGIN_FILE and resets the buddies, so file and list checks start from nothing. TearDown restores
// the bout counts and screen size options that the tests change.
class OnlineWindowTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, gl_test_window_open(1280, 720));
        ASSERT_EQ(0, fonts.open(1280, 720));
    }
    static void TearDownTestSuite()
    {
        fonts.close();
        gl_test_window_close();
    }
    void SetUp() override
    {
        top = new gcn::Container();
        top->setSize(1280, 720);
        gui.setTop(top);
        gui.setGraphics(&graphics);
        std::filesystem::create_directories("data");
        std::filesystem::remove("data/buddies.txt");
        std::filesystem::remove(LOGIN_FILE);
        clear_buddies();
        buddy_texts_reset();
        screens_set_current(SCREEN_PLAY);
        // Game type 0 is the default here. The remembered-login test sets 1 to take the
        // game-connection path.
        get_client_state()->game_type = 0;
    }
    void TearDown() override
    {
        gui.setTop(nullptr);
        delete top;
        clear_buddies();
        buddy_texts_reset();
        get_client_state()->num_bouts = 0;
        get_client_state()->num_spectators = 0;
        // Puts back the screen size options that the layout test changes, so later tests build
        // their windows at 1280x720.
        option_table[OPT_WIDTH].value = 1280;
        option_table[OPT_HEIGHT].value = 720;
        screens_set_current(SCREEN_PLAY);
    }
    static void press(gcn::ActionListener* w, const char* id) { w->action(gcn::ActionEvent(nullptr, id)); }
    // Clears to a fixed colour before drawing, so the saved artefact shows the windows against a
    // known background.
    void draw_and_save(const char* name)
    {
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        gui.logic();
        gui.draw();
        gl_test_save_artefact(name);
    }
    gcn::Container* top = nullptr;
    gcn::OpenGLGraphics graphics{1280, 720};
    gcn::TextGui gui;
    static GuiFonts fonts;
};

GuiFonts OnlineWindowTest::fonts;

// The SDL events a US keyboard gives for `text`, one character at a time: the key going down (with
// Shift held for a capital or a shifted symbol), the text the layout made of it, the key coming up.
// Shift is let go before the letter when `shift_first`, else after it.
std::vector<SDL_Event> typed_events(const char* text, bool shift_first)
{
    // A character's index here is the digit whose key gives it with Shift. For example, '!' sits
    // at index 1, so it is typed as '1' with Shift, and ')' is Shift+0.
    static const char shifted_digits[] = ")!@#$%^&*(";
    std::vector<SDL_Event> out;
    auto key = [&out](Uint32 type, SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        out.push_back(e);
    };
    for (const char* c = text; *c; c++) {
        // Lowercase letters, digits and symbols such as '-' keep their own character as the
        // keycode, as SDL's keycodes for printable keys are those characters.
        SDL_Keycode sym = (SDL_Keycode)*c;
        bool shift = false;
        if (*c >= 'A' && *c <= 'Z') {
            sym = *c - 'A' + 'a';
            shift = true;
        } else if (const char* d = strchr(shifted_digits, *c)) {
            sym = '0' + (int)(d - shifted_digits);
            shift = true;
        }
        if (shift)
            key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT);
        key(SDL_KEYDOWN, sym, shift ? KMOD_LSHIFT : KMOD_NONE);
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        // The text event holds just this one character. The zero-initialised event leaves the rest
        // of the text buffer empty, which terminates the string.
        t.text.text[0] = *c;
        out.push_back(t);
        // In the Shift-first order, Shift comes up before the letter, and the letter's key-up then
        // carries no modifier.
        if (shift && shift_first) {
            key(SDL_KEYUP, SDLK_LSHIFT, KMOD_NONE);
            key(SDL_KEYUP, sym, KMOD_NONE);
        } else {
            key(SDL_KEYUP, sym, shift ? KMOD_LSHIFT : KMOD_NONE);
            if (shift)
                key(SDL_KEYUP, SDLK_LSHIFT, KMOD_NONE);
        }
    }
    return out;
}

TEST(EmailRule, RefusesTheMalformedAddressesOnly)
{
    const struct {
        const char* email;
        int refused;
    } cases[] = {
        {"", 0},     {"a@b.c", 0}, {"a.b@c", 0}, {"first.last@host", 0}, {"a@bc", 1}, {"@b.c", 1},
        {"a@.b", 1}, {"ab.c", 1},  {".@bc", 1},  {"x.y.z@w", 0},         {"a@b", 1},  {"ab@c.d.e", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.email);
        EXPECT_EQ(c.refused, email_refused(c.email));
    }
}

TEST(LastSeen, BoundariesOfEachUnit)
{
    const int now = 1000000;
    // Each unit's last and first second. For example, 59 s still reads "seconds ago", 60 s gives
    // "1 minutes ago", 3599 s gives "59 minutes ago", and 86399 s gives "23 hours ago".
    const struct {
        int ago;
        const char* text;
    } cases[] = {
        {0, "seconds ago"},    {59, "seconds ago"},     {60, "1 minutes ago"}, {3599, "59 minutes ago"},
        {3600, "1 hours ago"}, {86399, "23 hours ago"}, {86400, "1 days ago"}, {-1, "never seen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ago);
        char out[BUDDY_TEXT_SIZE];
        format_last_seen(now - c.ago, now, out);
        EXPECT_STREQ(c.text, out);
    }
    char out[BUDDY_TEXT_SIZE];
    // A last-seen value of -1 itself gives "never seen" as well.
    format_last_seen(-1, now, out);
    EXPECT_STREQ("never seen", out);
}

TEST(BuddyClock, IsThePosixFormulaOfTheLocalTime)
{
    // These dates run from the epoch through a leap day to 2037. For each one, buddy_clock_of must
    // give the same count of seconds that timegm gives.
    for (const char* when :
         {"1970-01-01 00:00:00", "2000-02-29 12:34:56", "2026-12-31 23:59:59", "2037-03-01 01:00:00"}) {
        SCOPED_TRACE(when);
        struct tm t = {};
        ASSERT_NE(nullptr, strptime(when, "%Y-%m-%d %H:%M:%S", &t));
        t.tm_isdst = 0;
        struct tm copy = t;
        timegm(&copy);  // fills tm_yday
        EXPECT_EQ((long)timegm(&t), (long)buddy_clock_of(&copy));
    }
    // The clock reads local time, not time(NULL) in UTC.
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // Allows 2 s because buddy_clock reads the time separately from the `now` read above.
    EXPECT_NEAR((double)buddy_clock_of(&local), (double)buddy_clock(), 2.0);
}

TEST(RoomOptions, LinesInOrderWithTheBeltBounds)
{
    const struct {
        const char* name;
        RoomOptions o;
        const char* lines;
    } cases[] = {
        {"yellow to green", {"pw", "8", 2, 4, "fun"}, "passwd pw\nmaxclients 8\nminbelt 20\nmaxbelt 199\ndesc fun\n"},
        {"white minimum goes on", {"", "", 1, 4, "d"}, "maxbelt 199\ndesc d\n"},
        {"elite maximum has no bound", {"", "", 0, 21, "d"}, "desc d\n"},
        {"white maximum", {"", "", 0, 1, ""}, "maxbelt 19\n"},
        {"minimum alone", {"", "", 3, 0, "x"}, "minbelt 50\ndesc x\n"},
        {"players not a number", {"", "abc", 0, 0, ""}, "maxclients 0\n"},
        {"players with text after", {"", "12 max", 0, 0, ""}, "maxclients 12\n"},
        {"line breaks stay in their line", {"a\nkick bob", "", 0, 0, ""}, "passwd a kick bob\n"},
        {"nothing", {"", "", 0, 0, ""}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char lines[ROOM_OPTION_LINES][ROOM_OPTION_LINE_SIZE];
        const int n = room_option_lines(&c.o, lines);
        std::string all;
        for (int i = 0; i < n; i++)
            all += lines[i];
        EXPECT_EQ(c.lines, all);
    }
    // A long description is cut and keeps its line feed.
    const std::string desc(400, 'd');
    const RoomOptions o = {"", "", 0, 0, desc.c_str()};
    char lines[ROOM_OPTION_LINES][ROOM_OPTION_LINE_SIZE];
    ASSERT_EQ(1, room_option_lines(&o, lines));
    EXPECT_EQ(255u, strlen(lines[0]));
    EXPECT_EQ('\n', lines[0][254]);
}

TEST(PlayerQi, OnlyPlainNamesReachTheCustomFolder)
{
    // Names with dots in a row, slashes, backslashes, spaces or format signs, and the empty name,
    // all give 0.
    const char* refused[] = {"..", "../etc", "a/b", "a..b", "", "x y", "name\\x", "%s"};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_EQ(0, player_qi_for(name));
    }
    const std::string dir = testing::TempDir() + "qi_case";
    std::filesystem::create_directories(dir + "/custom/bob.b-1_");
    std::ofstream(dir + "/custom/bob.b-1_/item.dat") << "BELT 0; 777\n";
    const auto old = std::filesystem::current_path();
    // The custom folder is looked up relative to the working directory, so the test moves into the
    // temporary folder and moves back before deleting it.
    std::filesystem::current_path(dir);
    // The BELT line of item.dat in the player's folder gives 777. A player with no folder gives 0.
    EXPECT_EQ(777, player_qi_for("bob.b-1_"));
    EXPECT_EQ(0, player_qi_for("nobody"));
    std::filesystem::current_path(old);
    std::filesystem::remove_all(dir);
}

TEST(MultiplayerLayout, TheTwoCommonSizes)
{
    // At 1280x720 the 960-wide frame is centred, since (1280 - 960) / 2 = 160, and it is 20 pixels
    // shorter than the screen, with y at 10.
    const MultiplayerLayout a = multiplayer_layout(1280, 720);
    EXPECT_EQ(160, a.frame_x);
    EXPECT_EQ(10, a.frame_y);
    EXPECT_EQ(960, a.frame_w);
    EXPECT_EQ(700, a.frame_h);
    EXPECT_EQ(760, a.rooms_w);
    EXPECT_EQ(500, a.rooms_h);
    EXPECT_EQ(950, a.room_list_w);
    EXPECT_EQ(770, a.players_x);
    EXPECT_EQ(350, a.players_h);
    EXPECT_EQ(440, a.info_y);
    EXPECT_EQ(150, a.info_h);
    EXPECT_EQ(600, a.filters_y);
    EXPECT_EQ(679, a.action_x[0]);
    EXPECT_EQ(879, a.action_x[2]);
    EXPECT_EQ(600, a.action_y);

    // At 800x600 the frame fills the width from x 0, and the action buttons start at x 1.
    const MultiplayerLayout b = multiplayer_layout(800, 600);
    EXPECT_EQ(0, b.frame_x);
    EXPECT_EQ(800, b.frame_w);
    EXPECT_EQ(580, b.frame_h);
    EXPECT_EQ(720, b.rooms_w);
    EXPECT_EQ(380, b.rooms_h);
    EXPECT_EQ(730, b.players_x);
    EXPECT_EQ(230, b.players_h);
    EXPECT_EQ(320, b.info_y);
    EXPECT_EQ(150, b.info_h);
    EXPECT_EQ(480, b.filters_y);
    EXPECT_EQ(1, b.action_x[0]);
    EXPECT_EQ(201, b.action_x[2]);
    EXPECT_EQ(500, b.action_y);

    // At 480 high, the player list and info box both shrink to 130.
    const MultiplayerLayout m = multiplayer_layout(800, 480);
    EXPECT_EQ(130, m.players_h);
    EXPECT_EQ(130, m.info_h);

    // Below 800x600, the frame keeps a 720 width even on a 640-wide screen, and its height follows
    // the 300-pixel screen.
    const MultiplayerLayout c = multiplayer_layout(640, 300);
    EXPECT_EQ(720, c.frame_w);
    EXPECT_EQ(300, c.frame_h);
    EXPECT_EQ(100, c.rooms_h);
    EXPECT_EQ(50, c.players_h);
    EXPECT_EQ(50, c.info_h);
    EXPECT_EQ(200, c.filters_y);
    EXPECT_EQ(220, c.action_y);
}

TEST_F(OnlineWindowTest, TheBrowserTakesTheLayoutOfEachSize)
{
    const struct {
        int w, h;
    } sizes[] = {{1280, 720}, {800, 600}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.w);
        // The browser reads the screen size from these options when it opens. TearDown puts them
        // back to 1280x720.
        option_table[OPT_WIDTH].value = s.w;
        option_table[OPT_HEIGHT].value = s.h;
        Multiplayer m(top);
        m.open();
        const MultiplayerLayout l = multiplayer_layout(s.w, s.h);
        EXPECT_EQ(l.frame_x, m.frame()->getX());
        EXPECT_EQ(l.frame_w, m.frame()->getWidth());
        EXPECT_EQ(l.frame_h, m.frame()->getHeight());
        EXPECT_EQ(l.rooms_w, m.scroll_area(0)->getWidth());
        EXPECT_EQ(l.players_x, m.scroll_area(1)->getX());
        EXPECT_EQ(l.info_y, m.info_box()->getY());
        // Button 9 is the Connect button at the third action position.
        EXPECT_EQ(l.action_x[2], m.button(9)->getX());
        EXPECT_EQ("Connect", m.button(9)->getCaption());
        EXPECT_EQ(l.filters_y, m.filter(3)->getY());
        // A newly opened browser has filter 0 on and no room selected.
        EXPECT_TRUE(m.filter(0)->isSelected());
        EXPECT_EQ(-1, m.room_list()->getSelected());
        m.update();
        if (s.w == 1280)
            draw_and_save("multiplayer_empty_1280x720");
        m.close();
        EXPECT_FALSE(m.is_open());
    }
}

TEST_F(OnlineWindowTest, CreateRoomSteppers)
{
    CreateRoom c(top);
    c.open();
    press(&c, "option");
    EXPECT_TRUE(c.is_unfolded());
    // "-" at 0 stays at 0 with an empty field.
    press(&c, "min-");
    EXPECT_EQ(0, c.min_belt());
    EXPECT_EQ("", c.field(CREATE_ROW_MIN_BELT)->getText());
    // 25 "+" stop at Elite.
    for (int i = 0; i < 25; i++)
        press(&c, "max+");
    EXPECT_EQ(21, c.max_belt());
    EXPECT_EQ("Elite", c.field(CREATE_ROW_MAX_BELT)->getText());
    // The maximum down to Blue (5 steps); the minimum cannot pass it.
    for (int i = 0; i < 16; i++)
        press(&c, "max-");
    EXPECT_EQ("Blue", c.field(CREATE_ROW_MAX_BELT)->getText());
    for (int i = 0; i < 9; i++)
        press(&c, "min+");
    EXPECT_EQ(5, c.min_belt());
    EXPECT_EQ("Blue", c.field(CREATE_ROW_MIN_BELT)->getText());
    // Nor the maximum below the minimum.
    press(&c, "max-");
    EXPECT_EQ(5, c.max_belt());
    const struct {
        int steps;
        const char* name;
    } rows[] = {{1, "White"}, {2, "Yellow"}, {4, "Green"}, {7, "Black"}, {21, "Elite"}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Fresh windows that are neither opened nor unfolded still step. Each row counts its
        // presses up from 0.
        CreateRoom d(top);
        for (int i = 0; i < r.steps; i++)
            press(&d, "min+");
        EXPECT_EQ(r.name, d.field(CREATE_ROW_MIN_BELT)->getText());
    }
    draw_and_save("create_room_unfolded");
    // Cancel folds the window and forgets what was typed.
    c.field(CREATE_ROW_PASSWORD)->setText("secret");
    // Cancel closes the window, folds it back to its folded height, and clears the typed fields
    // and the belt steps.
    press(&c, "cancel");
    EXPECT_FALSE(c.is_open());
    EXPECT_FALSE(c.is_unfolded());
    EXPECT_EQ(CREATE_ROOM_FOLDED_HEIGHT, c.window()->getHeight());
    c.open();
    EXPECT_EQ("", c.field(CREATE_ROW_PASSWORD)->getText());
    EXPECT_EQ(0, c.min_belt());
    EXPECT_FALSE(c.options_pending());
}

// The folded window's three buttons lie whole inside its frame, "option" left of "cancel".
TEST_F(OnlineWindowTest, CreateRoomButtonsLieInsideTheFrame)
{
    CreateRoom c(top);
    c.open();
    draw_and_save("create_room_folded");
    gcn::Button* option = c.option_button();
    gcn::Button* cancel = c.cancel_button();
    gcn::Button* create = c.create_button();
    // Each button's caption must fit its width, and its right edge must stay within the window's
    // children area.
    EXPECT_GE(option->getX(), 0);
    EXPECT_LE(option->getX() + option->getWidth(), cancel->getX());
    EXPECT_LE(cancel->getX() + cancel->getWidth(), create->getX());
    for (gcn::Button* b : {option, cancel, create}) {
        SCOPED_TRACE(b->getCaption());
        EXPECT_LE(b->getFont()->getWidth(b->getCaption()), b->getWidth());
        EXPECT_LE(b->getX() + b->getWidth(), c.window()->getChildrenArea().width);
    }
}

TEST_F(OnlineWindowTest, CreateWithABlankNameDoesNothing)
{
    CreateRoom c(top);
    c.open();
    // Both an empty name and a lone space leave the window open and nothing pending.
    for (const char* name : {"", " "}) {
        c.field(CREATE_ROW_NAME)->setText(name);
        c.create_room();
        EXPECT_TRUE(c.is_open());
        EXPECT_FALSE(c.options_pending());
    }
}

TEST_F(OnlineWindowTest, LoginAsksForANameAndMasksThePassword)
{
    Login l(top);
    l.open();
    // The login frame is centred on the 1280x720 screen, at 640 - 175 and 360 - 225.
    EXPECT_EQ(1280 / 2 - 175, l.frame()->getX());
    EXPECT_EQ(720 / 2 - 225, l.frame()->getY());
    EXPECT_TRUE(l.user_field()->isFocused());
    EXPECT_TRUE(l.remember_box()->isSelected());
    l.password_field()->setText("hunter2");
    // With the user name empty, the submit stops at the status text, even though a password was
    // typed.
    l.submit();
    EXPECT_EQ("username is empty", l.status()->getCaption());
    EXPECT_TRUE(l.is_open());
    EXPECT_FALSE(is_logged_in());
    EXPECT_FALSE(l.password_shown());
    l.show_box()->setSelected(true);
    // The "show" action follows the check box's state; the box is changed first and then the
    // action is sent.
    press(&l, "show");
    EXPECT_TRUE(l.password_shown());
    draw_and_save("login_password_shown");
    l.show_box()->setSelected(false);
    press(&l, "show");
    EXPECT_FALSE(l.password_shown());
    // The refused submit wrote no login file, even though "remember" is on.
    EXPECT_FALSE(std::filesystem::exists(LOGIN_FILE));
    EXPECT_NE(std::string::npos, std::string(login_reminder_url()).find("/login.php?do=lostpw"));
    press(&l, "register");
    EXPECT_EQ(SCREEN_REGISTER, get_current_screen());
}

TEST_F(OnlineWindowTest, LoginFillsInTheRememberedName)
{
    // The login file is written with owner-only permissions, 0600.
    store_login_info("carol", "pw", 1);
    clear_logged_in();
    struct stat st;
    ASSERT_EQ(0, stat(LOGIN_FILE, &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    Login l(top);
    l.open();
    EXPECT_EQ("carol", l.user_field()->getText());
    // Only the digest is remembered: the field stays empty and stands for it.
    EXPECT_EQ("", l.password_field()->getText());
    // A server match sends the login on the game connection instead of the web.
    get_client_state()->game_type = 1;
    l.submit();
    EXPECT_TRUE(l.is_done());
    EXPECT_TRUE(is_logged_in());
    EXPECT_FALSE(l.is_open());
    EXPECT_STREQ("carol", get_login_user());
    clear_logged_in();
}

TEST_F(OnlineWindowTest, RegisterRefusesABadEmailAndCancelReturnsToLogin)
{
    Register r(top);
    r.open();
    r.user_field()->setText("newbie");
    r.password_field()->setText("pw");
    r.email_field()->setText("a@.b");
    r.submit();
    EXPECT_EQ("Please enter a valid email address", r.status()->getText());
    EXPECT_TRUE(r.is_open());
    EXPECT_FALSE(r.password_shown());
    r.show_box()->setSelected(true);
    press(&r, "show");
    EXPECT_TRUE(r.password_shown());
    draw_and_save("register_bad_email");
    // The current screen is set to register first, so that cancel moves from it back to login.
    screens_set_current(SCREEN_REGISTER);
    press(&r, "cancel");
    EXPECT_EQ(SCREEN_LOGIN, get_current_screen());
}

TEST_F(OnlineWindowTest, BuddyListAddsRemovesAndWritesItsFile)
{
    BuddyList b(top);
    b.open();
    EXPECT_EQ(100, b.frame()->getX());
    EXPECT_EQ("Buddy List (Ctrl+B)", b.frame()->getCaption());
    b.name_field()->setText("bo");
    // "bo" is not added and stays in the field. "Bob" is stored as "bob" and the field is cleared.
    press(&b, "Add");
    EXPECT_EQ(0, buddy_count());
    EXPECT_EQ("bo", b.name_field()->getText());
    b.name_field()->setText("Bob");
    press(&b, "Add");
    EXPECT_EQ(1, buddy_count());
    EXPECT_STREQ("bob", buddy_name(0));
    EXPECT_EQ("", b.name_field()->getText());
    // Adding the same name again keeps one entry, and removing a name not in the list changes
    // nothing.
    b.name_field()->setText("bob");
    press(&b, "Add");
    EXPECT_EQ(1, buddy_count());
    b.name_field()->setText("zed");
    press(&b, "Remove");
    EXPECT_EQ(1, buddy_count());
    // Join with no chosen buddy, or one not found in any room, does nothing.
    screens_set_current(SCREEN_BUDDY_LIST);
    press(&b, "Join");
    EXPECT_TRUE(b.is_open());
    b.list()->setSelected(0);
    // The "buddyList" action copies the selected buddy's name into the field.
    press(&b, "buddyList");
    EXPECT_EQ("bob", b.name_field()->getText());
    // Bob is in no room, so Join leaves the window open and his status reads "offline".
    press(&b, "Join");
    EXPECT_TRUE(b.is_open());
    EXPECT_STREQ("offline", buddy_texts(0)->status);
    draw_and_save("buddy_list");
    // Closing writes the file as the name, two -1 values and a CRLF.
    b.close();
    std::ifstream in("data/buddies.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ("bob -1 -1\r\n", text.str());
}

// What the keyboard layout made of the keys reaches every text field of the online windows: capitals
// and shifted symbols, whichever of Shift and the letter is let go first.
TEST_F(OnlineWindowTest, FieldsTakeCapitalsAndShiftedSymbols)
{
    // All four windows are open at once and share one SDL input. Each field in turn gets the focus
    // and receives the queued events on the next gui.logic().
    gcn::SDLInput input;
    gui.setInput(&input);
    Login login(top);
    login.open();
    Register reg(top);
    reg.open();
    CreateRoom room(top);
    room.open();
    press(&room, "option");
    BuddyList buddies(top);
    buddies.open();
    const struct {
        const char* name;
        gcn::TextField* field;
    } fields[] = {
        {"login user", login.user_field()},
        {"login password", login.password_field()},
        {"register user", reg.user_field()},
        {"register password", reg.password_field()},
        {"register email", reg.email_field()},
        {"room name", room.field(CREATE_ROW_NAME)},
        {"room password", room.field(CREATE_ROW_PASSWORD)},
        {"room description", room.field(CREATE_ROW_DESC)},
        {"buddy name", buddies.name_field()},
    };
    for (const auto& f : fields) {
        for (bool shift_first : {true, false}) {
            SCOPED_TRACE(std::string(f.name) + (shift_first ? ", Shift up first" : ", letter up first"));
            ASSERT_NE(nullptr, f.field);
            f.field->setText("");
            f.field->requestFocus();
            // The text mixes capitals, a shifted digit ('!') and an unshifted symbol ('-'), each
            // typed in both release orders.
            for (const SDL_Event& e : typed_events("S3cret-Pw!", shift_first))
                input.pushInput(e);
            gui.logic();
            EXPECT_EQ("S3cret-Pw!", f.field->getText());
        }
    }
    gui.setInput(nullptr);
}

TEST_F(OnlineWindowTest, OwnRoomScanSearchesAfterTheMatchesMade)
{
    // Alice starts with no qi and bert with 100; both have never been seen.
    ASSERT_EQ(0, add_buddy("alice", -1, -1, 0, 0));
    ASSERT_EQ(0, add_buddy("bert", 100, -1, 0, 0));
    ClientState* cs = get_client_state();
    clear_bouts();
    // The room's clients in the other order: B, then A.
    snprintf(bout_get(0)->nick, BOUT_TEXT_SIZE, "[clan]Bert");
    bout_get(0)->qi = 250;
    snprintf(bout_get(1)->nick, BOUT_TEXT_SIZE, "alice");
    bout_get(1)->qi = 30;
    cs->num_bouts = 2;
    cs->num_spectators = 0;
    scan_current_room();
    Buddy a, b;
    ASSERT_EQ(0, buddy_get(0, &a));
    ASSERT_EQ(0, buddy_get(1, &b));
    // After the scan only bert has changed: his qi becomes 250, his last sighting becomes now, and
    // his belt reads "Blue". Alice keeps -1 for both and has "unknown belt", even though she is in
    // the room.
    EXPECT_EQ(-1, a.qi);
    EXPECT_EQ(-1, a.last_seen);
    EXPECT_EQ(250, b.qi);
    EXPECT_NEAR((double)buddy_clock(), (double)b.last_seen, 2.0);
    EXPECT_STREQ("Blue", buddy_texts(1)->belt);
    EXPECT_STREQ("unknown belt", buddy_texts(0)->belt);
    // The text shown is computed from the time before this sighting.
    EXPECT_NE(std::string::npos, std::string(buddy_texts(1)->last_seen).find("days ago"));
    clear_bouts();
}

}  // namespace

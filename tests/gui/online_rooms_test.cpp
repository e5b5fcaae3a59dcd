// The room browser and the create-room window against scripted peers on 127.0.0.1 (the list, lobby and
// game hosts are pointed at them), on a real GL window (run under xvfb-run).

#include "render/gl.h"

#include <gtest/gtest.h>
#include <guichan/actionevent.hpp>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/startup.h"
#include "base/md5.h"
#include "base/options.h"
#include "gui/create_room.h"
#include "gui/gui_manager.h"
#include "gui/list_models.h"
#include "gui/multiplayer.h"
#include "gui/screens_local.h"
#include "gui/text_gui.h"
#include "gui/vk_multi_list_box.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/handlers.h"
#include "net/net_hooks.h"
#include "net/server_dirs.h"
#include "net/server_list.h"
#include "tests/app/offline_game_fixture.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

const char* const kNewGame =
    "NEWGAME 0;120 10 20 0 0 3 100 0 0 classic 0 0 100 0 0 0 1 0 2 0 0 0 0 0 0 0.000000 0.000000 -9.820000 0 0 0 0 8\n";

std::string room_lines(const char* name, int password)
{
    return std::string("VORLANIK 30\nSERVER 0; gs ") + name + "\nNEWGAME 0;500 10 0 0 0 0 100 0 0 mod_" + name +
           " 0\nINFO 2; 8 " + std::to_string(password) + " 0 0 0 0 0 0 0\nCLIENTS 0;alice\tbob\nDESC 0; about " + name +
           "\n";
}

std::string mlogin(const char* user, const char* password)
{
    char digest[MD5_HEX_SIZE];
    md5_hex(password, digest, sizeof digest);
    return std::string("mlogin ") + user + " " + digest + " 0\n";
}

void point_hosts(int list, int port)
{
    ServerDirHost rows[SERVER_DIR_ENTRIES];
    for (ServerDirHost& r : rows)
        r = {"127.0.0.1", "127.0.0.1", port};
    serverdir_set_hosts(list, rows);
}

class OnlineRoomsTest : public ShellWorldTest {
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
        // Sets up the shared world before the GUI and network pieces that follow are put in place.
        enter_world("online_rooms");
        top = new gcn::Container();
        top->setSize(1280, 720);
        gui.setTop(top);
        gui.setGraphics(&graphics);
        // The list must initialise before it is registered, because set_server_list hands out this
        // fixture's list to the code under test until TearDown clears it again.
        ASSERT_EQ(0, serverlist_init(&list));
        set_server_list(&list);
        net_init(&conn);
        set_game_conn(&conn);
        // These credentials are the ones the scripted game peers check, so mlogin("alice",
        // "secret") must match what the connection sends at login.
        set_login_user("alice");
        set_login_password("secret");
        option_get(OPT_BEGINNER)->value = 1;
        net_poll_reset();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse. The connection is closed before it is unregistered, and the
        // room-options hook is cleared because it points at a function that reaches the test's
        // CreateRoom through a global.
        net_close(&conn);
        set_game_conn(nullptr);
        set_server_list(nullptr);
        serverlist_destroy(&list);
        serverdir_set_hosts(SERVERDIR_GAME, nullptr);
        serverdir_set_hosts(SERVERDIR_LOBBY, nullptr);
        net_hooks()->send_room_options = nullptr;
        gui.setTop(nullptr);
        delete top;
        ShellWorldTest::TearDown();
    }
    /// Refreshes the room list from a list peer that sends `text` and closes.
    void refresh_from(const std::string& text)
    {
        ScriptedPeer peer;
        ASSERT_TRUE(peer.listening());
        // The peer's script is complete before it starts: it accepts one client, sends the whole
        // text, then closes its side.
        peer.accept().send(text).close();
        point_hosts(SERVERDIR_GAME, peer.port());
        // Rebuilding the list drops any rooms left from SetUp or an earlier refresh, so only the
        // rooms in `text` are shown.
        serverlist_destroy(&list);
        ASSERT_EQ(0, serverlist_init(&list));
        peer.start();
        // Returns only once the peer has closed. The stall test depends on this, running the same
        // call on its own thread while it draws.
        serverlist_refresh(&list);
        EXPECT_TRUE(peer.finish()) << peer.report();
    }
    // One frame: the browser first copies the current list entries into its model, then the GUI
    // runs its logic and draws, so assertions made after a frame see the latest entries.
    void frame(Multiplayer& m)
    {
        m.update();
        gui.logic();
        gui.draw();
    }
    // Returns the room names in the order the browser's model shows them, after any sort or
    // filter.
    std::vector<std::string> shown(Multiplayer& m)
    {
        std::vector<std::string> names;
        const int n = m.room_model()->getNumberOfElements();
        for (int i = 0; i < n; i++)
            names.push_back(m.room_model()->room_name_at(i));
        return names;
    }
    // Advances a fake frame clock from 1000 ms in 16 ms steps. It polls the game connection only
    // while it is connected, and gives up after 5 s of wall time. For example, after three rounds
    // the frame time is 1048.
    bool pump_until(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int now = 1000;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            now += 16;
            set_frame_time_ms(now);
            if (net_game_connected())
                net_poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Delivers an action with the given id straight to the window's listener, with no source
    // widget and no mouse or key input.
    static void press(gcn::ActionListener* w, const char* id) { w->action(gcn::ActionEvent(nullptr, id)); }

    // These members live as long as one test. The fonts are static because the GL window and fonts
    // are opened once for the whole suite.
    ServerList list;
    NetConnection conn;
    gcn::Container* top = nullptr;
    gcn::OpenGLGraphics graphics{1280, 720};
    gcn::TextGui gui;
    static GuiFonts fonts;
};

GuiFonts OnlineRoomsTest::fonts;

TEST_F(OnlineRoomsTest, RoomsAreListedSortedAndDescribed)
{
    // The rooms arrive as beta, alpha, gamma. Only alpha carries the password flag in its INFO
    // line, and each room lists the two clients alice and bob.
    refresh_from(room_lines("beta", 0) + room_lines("alpha", 1) + room_lines("gamma", 0));
    Multiplayer m(top);
    m.open();
    frame(m);
    // Before any sort, rooms are shown in the order they arrived, and the first one is selected on
    // its own.
    EXPECT_EQ((std::vector<std::string>{"beta", "alpha", "gamma"}), shown(m));
    EXPECT_EQ(0, m.room_list()->getSelected());
    EXPECT_EQ("beta\nmod_beta\n", m.info_box()->getText());
    m.room_list()->setSelected(1);
    frame(m);
    // Only the password room adds "Password Needed". The player list counts the two names from the
    // CLIENTS line.
    EXPECT_EQ("alpha\nmod_alpha\nPassword Needed\n", m.info_box()->getText());
    EXPECT_EQ(2, m.player_list()->getListModel()->getNumberOfElements());

    // Pressing "Room" twice must give exactly the reverse order. The first press may sort either
    // way, so both name orders are accepted.
    press(&m, "Room");
    frame(m);
    const std::vector<std::string> once = shown(m);
    press(&m, "Room");
    frame(m);
    std::vector<std::string> twice = shown(m);
    std::reverse(twice.begin(), twice.end());
    EXPECT_EQ(once, twice);
    EXPECT_TRUE(once == (std::vector<std::string>{"alpha", "beta", "gamma"}) ||
                once == (std::vector<std::string>{"gamma", "beta", "alpha"}));

    // With this filter on, "showAllPassword" leaves 2 of the 3 rooms; alpha is the only room with
    // the password flag.
    m.filter(1)->setSelected(true);
    press(&m, "showAllPassword");
    frame(m);
    EXPECT_EQ(2, m.room_model()->getNumberOfElements());
    gl_test_save_artefact("multiplayer_rooms");
}

TEST_F(OnlineRoomsTest, RepaintsGoOnWhileThePeerStallsMidList)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    // Half a room list, then silence until the test has drawn its frames; then the peer closes.
    std::atomic<bool> released{false};
    // The peer sends two whole rooms plus the first lines of a third, then holds the connection
    // open until `released` is set, so the refresh stays in progress.
    peer.accept()
        .send(room_lines("one", 0) + room_lines("two", 1) + "VORLANIK 30\nSERVER 0; gs three\n")
        .wait_for(&released)
        .close();
    point_hosts(SERVERDIR_GAME, peer.port());
    serverlist_destroy(&list);
    ASSERT_EQ(0, serverlist_init(&list));
    Multiplayer m(top);
    m.open();
    peer.start();
    std::atomic<bool> done{false};
    // The refresh runs on its own thread because it does not return until the peer closes.
    // Meanwhile this thread keeps drawing.
    std::thread refresher([&] {
        serverlist_refresh(&list);
        done = true;
    });
    int frames_while_stalled = 0;
    int most_rooms = 0;
    while (!done) {
        frame(m);
        // The peer is released only after more than 10 frames have been drawn while the refresh
        // was still running with at least two rooms received. Because of short-circuiting, the
        // counter grows only in that state.
        if (serverlist_is_refreshing(&list) && serverlist_num_entries(&list) >= 2 && ++frames_while_stalled > 10)
            released = true;
        // Records the most rooms the browser showed at any frame, to prove partial results reached
        // the screen before the refresh ended.
        most_rooms = std::max(most_rooms, m.room_model()->getNumberOfElements());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    refresher.join();
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_GT(frames_while_stalled, 10);
    EXPECT_GE(most_rooms, 2);
}

// The pending room's options go out at its first NEWGAME; a later room never gets them.
CreateRoom* create_window = nullptr;
void send_create_options() { create_window->send_options(); }

TEST_F(OnlineRoomsTest, CreateOptionsReachTheCreatedRoomOnly)
{
    ScriptedPeer lobby, game, quiet, later;
    ASSERT_TRUE(lobby.listening() && game.listening() && quiet.listening() && later.listening());
    point_hosts(SERVERDIR_LOBBY, lobby.port());
    lobby_servers_init(&conn);
    // The lobby answers each of the three joins with a FORWARD to a different game peer, then
    // expects the client to QUIT before the next join.
    lobby.accept()
        .expect("join fresh room\n")
        .send("FORWARD 0;" + game.address() + "\n")
        .expect("QUIT\n")
        .accept()
        .expect("join second\n")
        .send("FORWARD 0;" + quiet.address() + "\n")
        .expect("QUIT\n")
        .accept()
        .expect("join other\n")
        .send("FORWARD 0;" + later.address() + "\n")
        .expect("QUIT\n");
    const std::string greeting = "VORLANIK 30\n";
    // The first room receives the five option lines in this exact order after its first NEWGAME.
    // After the second NEWGAME it expects only QUIT, so the options must go out only once.
    game.accept()
        .send(greeting)
        .expect(mlogin("alice", "secret"))
        .expect("TUTORIAL 0;alice 1\n")
        .expect("VERSION 0;2 4.7\n")
        .send(kNewGame)
        .expect("passwd pw\n")
        .expect("maxclients 8\n")
        .expect("minbelt 20\n")
        .expect("maxbelt 199\n")
        .expect("desc fun\n")
        .send(kNewGame)
        .expect("QUIT\n");
    // The second created room never starts a game before the player moves on.
    quiet.accept()
        .send(greeting)
        .expect(mlogin("alice", "secret"))
        .expect("TUTORIAL 0;alice 1\n")
        .expect("VERSION 0;2 4.7\n")
        .expect("QUIT\n");
    // This room starts a game, but nothing but QUIT may follow. Options from the room created
    // earlier must not reach it.
    later.accept()
        .send(greeting)
        .expect(mlogin("alice", "secret"))
        .expect("TUTORIAL 0;alice 1\n")
        .expect("VERSION 0;2 4.7\n")
        .send(kNewGame)
        .expect("QUIT\n");
    // Each peer starts only after its whole script is written.
    lobby.start();
    game.start();
    quiet.start();
    later.start();

    CreateRoom c(top);
    create_window = &c;
    // Routes the connection's request for room options to this window's send_options.
    net_hooks()->send_room_options = send_create_options;
    c.open();
    // "option" unfolds the window so that the password, players, belt and description rows are in
    // use.
    press(&c, "option");
    c.field(CREATE_ROW_NAME)->setText("fresh room");
    c.field(CREATE_ROW_PASSWORD)->setText("pw");
    c.field(CREATE_ROW_MAX_PLAYERS)->setText("8");
    c.field(CREATE_ROW_DESC)->setText("fun");
    // Green (4 steps) first, then Yellow (2): a minimum set first would lift the first maximum step.
    for (int i = 0; i < 4; i++)
        press(&c, "max+");
    press(&c, "min+");
    press(&c, "min+");
    // Creating closes the window and joins the named room. The options stay pending until that
    // room's first NEWGAME.
    press(&c, "create");
    EXPECT_FALSE(c.is_open());
    EXPECT_TRUE(c.options_pending());
    EXPECT_STREQ("fresh room", get_joined_room_name());
    // "desc fun" is the last of the five option lines, so once it arrives every option has been
    // sent. At that point the pending flag and the password field are both cleared.
    ASSERT_TRUE(pump_until([&] { return game.transcript().find("desc fun\n") != std::string::npos; })) << game.report();
    EXPECT_FALSE(c.options_pending());
    EXPECT_EQ("", c.field(CREATE_ROW_PASSWORD)->getText());

    // A second room created and left before its first game: the next room's NEWGAME gets nothing.
    c.open();
    press(&c, "option");
    c.field(CREATE_ROW_PASSWORD)->setText("secret2");
    c.field(CREATE_ROW_NAME)->setText("second");
    press(&c, "create");
    EXPECT_TRUE(c.options_pending());
    // Waits until the second room's login has gone through, so that leaving happens after the room
    // is joined but before any game has started.
    ASSERT_TRUE(pump_until([&] { return quiet.transcript().find("VERSION 0;2 4.7\n") != std::string::npos; }));
    // The game count rises when the third room sends its NEWGAME. At that moment any options still
    // pending would have gone out, so the following checks are meaningful.
    const int games = net_server_game_count();
    ASSERT_EQ(0, join_room("other"));
    ASSERT_TRUE(pump_until([&] { return net_server_game_count() > games; })) << later.report();
    EXPECT_EQ(std::string::npos, later.transcript().find("passwd"));
    EXPECT_EQ(std::string::npos, quiet.transcript().find("passwd"));
    EXPECT_FALSE(c.options_pending());
    EXPECT_EQ("", c.field(CREATE_ROW_PASSWORD)->getText());
    // Disconnecting sends the third room's QUIT, which lets every peer's script reach its end
    // before finish() checks it.
    disconnect_and_reset();
    EXPECT_TRUE(lobby.finish()) << lobby.report();
    EXPECT_TRUE(game.finish()) << game.report();
    EXPECT_TRUE(quiet.finish()) << quiet.report();
    EXPECT_TRUE(later.finish()) << later.report();
    // `c` is destroyed at the end of the test. The hook itself is cleared in TearDown.
    create_window = nullptr;
}

}  // namespace

// Scripts and the rest of the program: the usage texts of the flow, camera
// and system functions, the chat input and log, options, folders,
// screenshots, menus, the room's lists, downloads, console commands sent to a
// scripted game server on 127.0.0.1, and web addresses that must never reach
// a shell.

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/options.h"
#include "base/sound.h"
#include "base/user_list.h"
#include "custom/downloads.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "script/browser.h"
#include "script/script_hooks.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"
#include "tests/script/script_fixture.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

// Records what the hooks installed in SetUp were called with. screen holds the last id given to
// set_screen, and screens counts those calls. The shot fields hold the path and format of the last
// write_screenshot call, and shots counts those calls.
struct SystemCalls {
    int screen;
    int screens;
    std::string shot_path;
    int shot_format;
    int shots;
};
// Kept at file scope so the capture-free hook lambdas can reach it.
SystemCalls calls;
TextLines chat_input{};

class LuaSystem : public ScriptTest {
protected:
    // The hook table as it was before SetUp replaced entries; TearDown copies it back.
    ScriptHooks saved{};
    // Handed to set_user_lists. The spectator test writes names straight into tabs[0].
    UserList room, tabs[NUM_TAB_USER_LISTS];

    void SetUp() override
    {
        ScriptTest::SetUp();
        saved = *script_hooks();
        // -1 marks "no screen or format seen yet", so a test can tell that a hook was never
        // called.
        calls = SystemCalls{-1, 0, "", -1, 0};
        // The chat input the hooked chat_input_lines returns; TearDown frees it.
        ASSERT_EQ(0, text_lines_init(&chat_input, 32));
        script_hooks()->set_screen = [](int id) {
            calls.screen = id;
            calls.screens++;
        };
        script_hooks()->chat_input_lines = [] { return &chat_input; };
        script_hooks()->write_screenshot = [](const char* path, int format) {
            calls.shot_path = path;
            calls.shot_format = format;
            calls.shots++;
            return 0;
        };
        // A fixed value, so get_shift_key_state must report 2.
        script_hooks()->shift_key_state = [] { return 2; };
        set_user_lists(&room, tabs);
        // The host starts only after every hook and list above is in place.
        start_host_with_own_startup();
    }

    // Undoes SetUp and the tests' changes: hooks back, chat input freed, user lists detached,
    // bouts and downloads cleared, then the base teardown.
    void TearDown() override
    {
        *script_hooks() = saved;
        text_lines_free(&chat_input);
        set_user_lists(nullptr, nullptr);
        get_client_state()->num_bouts = 0;
        clear_bouts();
        clear_downloads();
        ScriptTest::TearDown();
    }
};

// Every usage text of the flow, camera and system functions, raised as it stands and printed to the
// chat log once.
TEST_F(LuaSystem, EveryUsageTextIsRaisedExactly)
{
    const struct {
        const char* call;
        const char* message;
    } rows[] = {
        {"run_frames()", "Usage: run_frames(integer frames)"},
        {"export_mod()", "Usage: export_mod(string name)"},
        {"set_gameover_timelimit()", "Usage: set_gameover_timelimit(number gameover_timelimit)"},
        {"set_replay_speed()", "Usage: set_replay_speed(speed)"},
        {"run_tutorial()", "Usage: run_tutorial(integer index)"},
        {"set_camera_mode()", "Usage: set_camera_mode(integer mode)"},
        {"set_camera_pos(1, 2)", "Usage: set_camera_pos(number pos_x, number pos_y, number pos_z)"},
        {"set_camera_lookat(1, 2)", "Usage: set_camera_lookat(number pos_x, number pos_y, number pos_z)"},
        {"set_camera_range(1)", "Usage: set_camera_range(number min, number max, number optional_additional_speed)"},
        {"set_camera_angle(1, 2)", "Usage: set_camera_angle(number angle)"},
        {"reset_camera()", "Usage: reset_camera(number factor)"},
        {"set_fov()", "Usage: set_fov(integer deg)"},
        {"start_zulishop_camera()", "Usage: reset_camera(number angle)"},
        {"get_chat_type()", "Usage: get_chat_type(integer index)"},
        {"echo()", "Usage: echo(string message)"},
        {"get_volume(1)", "Usage: volume = get_volume()"},
        {"set_volume()", "Usage: set_volume(integer volume)"},
        {"enable_sound(1)", "Usage: enable_sound()"},
        {"disable_sound(1)", "Usage: disable_sound()"},
        {"get_option()", "Usage: value = get_option(string option_name)"},
        {"set_option('width')", "Usage: set_option(string option_name, integer value)"},
        {"get_files('.')", "Usage: files = get_files(directory, suffix)"},
        {"get_files('.', 'a', 'b')", "Usage: files = get_files(directory, suffix)"},
        {"screenshot()", "Usage: screenshot(string filename, [number filetype])"},
        {"vkdata()", "Usage: vkdata(string path)"},
        {"open_url()", "Usage: open_url(string URL)"},
        {"get_bout_info()", "Usage: get_bout_info(integer bout_index)"},
        {"get_spectator_info()", "Usage: get_spectator_info(integer spec_index)"},
        {"run_cmd()", "Usage: run_cmd(string command)"},
        {"run_cmd({})", "Usage: run_cmd(string command)"},
        {"open_menu()", "Usage: open_menu(int menu)"},
        {"get_chat_type(0)", "message index out of range"},
        {"get_bout_info(0)", "player index out of range"},
        {"get_spectator_info(32)", "player index out of range"},
        {"get_spectator_info(-1)", "player index out of range"},
        {"get_spectator_info(0)", "player not a spectator"},
        {"run_frames(-1)", "frames out of range"},
    };
    // The chat log is reset for each row, so chat_count sees only this row's message, which must
    // appear exactly once.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.call);
        chatlog_init();
        EXPECT_EQ(r.message, err_of(r.call));
        EXPECT_EQ(1, chat_count(r.message));
    }
}

TEST_F(LuaSystem, ChatInputAndChatLog)
{
    // Text typed before activation is cleared by chat_input_activate, as the empty first character
    // shows.
    text_lines_append_char(&chat_input, 'x');
    EXPECT_EQ("", run("chat_input_activate()"));
    EXPECT_EQ("true", eval("chat_input_is_active()"));
    EXPECT_EQ(0, chat_input.lines[0][0]);
    // Text typed while active survives deactivation.
    text_lines_append_char(&chat_input, 'y');
    EXPECT_EQ("", run("chat_input_deactivate()"));
    EXPECT_EQ("false", eval("chat_input_is_active()"));
    EXPECT_EQ('y', chat_input.lines[0][0]);
    // chat_input_clear also leaves the input inactive.
    EXPECT_EQ("", run("chat_input_activate() chat_input_clear()"));
    EXPECT_EQ("false", eval("chat_input_is_active()"));

    EXPECT_EQ("10", eval("get_full_mode_chat_lines()"));
    EXPECT_EQ("4", eval("get_compact_chat_lines()"));
    // Fresh log: one server line and one echo make two lines. Index 0 is the older one, in the
    // order they were printed.
    chatlog_init();
    chatlog_print("server says", MSG_SERVER);
    EXPECT_EQ("", run("echo('from the script')"));
    EXPECT_EQ("2", eval("get_total_chat_lines()"));
    EXPECT_EQ(std::to_string(chatlog_get_visible_lines()), eval("get_cur_chat_lines()"));
    EXPECT_EQ(std::to_string(MSG_SERVER), eval("get_chat_type(0)"));
    EXPECT_EQ(std::to_string(MSG_INGAME), eval("get_chat_type(1)"));
    EXPECT_EQ("message index out of range", err_of("get_chat_type(2)"));
    EXPECT_EQ(1, chat_count("from the script"));

    // Once the ring has wrapped, line 0 is the oldest still held, not the ring's first slot.
    chatlog_init();
    for (int i = 0; i < CHAT_LINES + 5; i++)
        chatlog_print(("line " + std::to_string(i)).c_str(), i == 5 ? MSG_SERVER : MSG_INGAME);
    EXPECT_EQ(std::to_string(CHAT_LINES), eval("get_total_chat_lines()"));
    EXPECT_EQ(std::to_string(MSG_SERVER), eval("get_chat_type(0)"));
    EXPECT_EQ(std::to_string(MSG_INGAME), eval("get_chat_type(1)"));
    EXPECT_EQ(std::to_string(MSG_INGAME), eval("get_chat_type(" + std::to_string(CHAT_LINES - 1) + ")"));
    // Valid indices run from 0 to CHAT_LINES − 1.
    EXPECT_EQ("message index out of range", err_of("get_chat_type(" + std::to_string(CHAT_LINES) + ")"));
}

TEST_F(LuaSystem, OptionsSoundShiftAndErrno)
{
    // Option names are matched exactly: a misspelling and a change of case both give nil.
    EXPECT_EQ(std::to_string(option_value(OPT_WIDTH)), eval("get_option('width')"));
    EXPECT_EQ("nil", eval("get_option('widht')"));
    EXPECT_EQ("nil", eval("get_option('Width')"));
    const int beginner = option_value(OPT_BEGINNER);
    // Flips beginner through set_option, while an unknown name is ignored without an error.
    EXPECT_EQ("", run("set_option('beginner', 1 - get_beginner())"));
    EXPECT_EQ(1 - beginner, option_value(OPT_BEGINNER));
    EXPECT_EQ("", run("set_option('no such option', 3)"));
    // The option is set back directly so later tests see its first value.
    option_get(OPT_BEGINNER)->value = beginner;

    EXPECT_EQ("", run("disable_sound()"));
    EXPECT_EQ("0", eval("get_volume()"));
    EXPECT_EQ("2", eval("get_shift_key_state()"));
    EXPECT_EQ("0", eval("get_errno()"));
    // A failed load of a missing script sets the errno that get_errno reports, 0 before and 1
    // after.
    host->load_script("no_such_script.lua");
    EXPECT_EQ("1", eval("get_errno()"));
    EXPECT_EQ("data/x.tga", eval("vkdata('data/x.tga')"));
    // Each of these takes any arguments and returns no values.
    for (const char* name : {"open_upmenu", "get_customs", "draw_chat_input", "set_decal"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ("0", eval(std::string("select('#', ") + name + "(1, 'two', {}))"));
    }
}

TEST_F(LuaSystem, GetFilesMatchesAnywhereInTheName)
{
    std::filesystem::create_directories("list");
    // The 58-character name plus ".lua" is listed, while the 59-character one is not. Names with
    // "lua" at the start, middle or end all match, and other.txt does not.
    for (const std::string& name :
         std::vector<std::string>{"ends.lua", "lua_first.txt", "middle_lua_.txt", "other.txt",
                                  std::string(58, 'a') + ".lua", std::string(59, 'b') + ".lua"})
        std::ofstream("list/" + name) << "x";
    EXPECT_EQ("", run("files = get_files('list', 'lua') table.sort(files) got = table.concat(files, ',')"));
    // Sorting fixes the order; the run of 'a's sorts before "ends".
    EXPECT_EQ(std::string(58, 'a') + ".lua,ends.lua,lua_first.txt,middle_lua_.txt", eval("got"));
    // A missing folder gives an empty table, not an error.
    EXPECT_EQ("0", eval("#get_files('no_such_folder', '')"));
}

TEST_F(LuaSystem, ScreenshotsStayInTheirFolder)
{
    // A bare file name is put under screenshots/, and the format defaults to 0.
    EXPECT_EQ("0", eval("screenshot('shot.bmp')"));
    EXPECT_EQ("screenshots/shot.bmp", calls.shot_path);
    EXPECT_EQ(0, calls.shot_format);
    EXPECT_EQ("0", eval("screenshot('shot.ppm', 1)"));
    EXPECT_EQ(1, calls.shot_format);
    calls.shots = 0;
    for (const char* call : {"screenshot('a.bmp', 2)", "screenshot('a.bmp', -1)", "screenshot('../a.bmp')",
                             "screenshot('sub/a.bmp')", "screenshot('/tmp/a.bmp')", "screenshot('')"}) {
        SCOPED_TRACE(call);
        EXPECT_EQ("-1", eval(call));
    }
    EXPECT_EQ(0, calls.shots);
}

TEST_F(LuaSystem, OpenMenuOpensTheTableScreensOnly)
{
    // Indexed by menu number, where -1 means no screen opens. For example, open_menu(2) opens
    // screen 1, while menus 0, 11, 13 and 15 open nothing.
    const int screens[] = {-1, 0, 1, 12, 15, 14, 2, 3, 7, 4, 6, -1, 10, -1, 11, -1};
    for (int menu = -1; menu <= 15; menu++) {
        SCOPED_TRACE(menu);
        calls.screen = -1;
        calls.screens = 0;
        EXPECT_EQ("", run("open_menu(" + std::to_string(menu) + ")"));
        const int expected = menu >= 0 ? screens[menu] : -1;
        EXPECT_EQ(expected, calls.screen);
        // A menu that opens a screen calls set_screen exactly once; the others never call it.
        EXPECT_EQ(expected >= 0 ? 1 : 0, calls.screens);
    }
}

TEST_F(LuaSystem, RoomClientsSpectatorsAndMaster)
{
    // get_bouts lists nicks from 1 (b[2] is "beta"), while get_bout_info counts from 0, so index 1
    // is also "beta". Index 2, equal to num_bouts, is out of range.
    get_client_state()->num_bouts = 2;
    strcpy(bout_get(0)->nick, "alpha");
    strcpy(bout_get(1)->nick, "beta");
    bout_get(1)->rank = 7;
    bout_get(1)->streak = 3;
    bout_get(1)->record.games_played = 120;
    EXPECT_EQ("", run("b = get_bouts() i = get_bout_info(1)"));
    EXPECT_EQ("2", eval("#b"));
    EXPECT_EQ("beta", eval("b[2]"));
    EXPECT_EQ("beta 120 7 3", eval("i.nick .. ' ' .. i.games_played .. ' ' .. i.rank .. ' ' .. i.streak"));
    // The belt name is a string even though the test never set one.
    EXPECT_EQ("string", eval("type(i.custombeltname)"));
    EXPECT_EQ("player index out of range", err_of("get_bout_info(2)"));

    // Slot 2 is left empty, so "after the gap" in slot 3 is not counted, and index 2 reports
    // "player not a spectator".
    strcpy(tabs[0].names[0], "watcher");
    strcpy(tabs[0].names[1], "second");
    strcpy(tabs[0].names[3], "after the gap");
    EXPECT_EQ("2", eval("#get_spectators()"));
    EXPECT_EQ("second", eval("get_spectator_info(1).nick"));
    EXPECT_EQ("player not a spectator", err_of("get_spectator_info(2)"));

    set_login_user("someone");
    chatlog_init();
    // The master's nick is the login user, and calling get_master leaves exactly one chat line
    // with that name.
    EXPECT_EQ("someone", eval("get_master().master.nick"));
    EXPECT_EQ(1, chat_count("someone"));
}

TEST_F(LuaSystem, DownloadsListTheQueue)
{
    EXPECT_EQ("0", eval("#get_downloads()"));
    // get_downloads returns each queued line exactly as queued, in order, with or without the
    // trailing field.
    ASSERT_EQ(0, queue_download("http://127.0.0.1:1/a.tga custom/someone/a.tga 0"));
    ASSERT_EQ(0, queue_download("http://127.0.0.1:1/b.dat custom/someone/item.dat"));
    EXPECT_EQ("", run("d = get_downloads()"));
    EXPECT_EQ("2", eval("#d"));
    EXPECT_EQ("http://127.0.0.1:1/a.tga custom/someone/a.tga 0", eval("d[1]"));
    EXPECT_EQ("http://127.0.0.1:1/b.dat custom/someone/item.dat", eval("d[2]"));
}

TEST_F(LuaSystem, ResetServerOfflineReportsTheLostContact)
{
    // With no game connection, reset_server reports the lost contact in chat.
    EXPECT_EQ("", run("reset_server()"));
    EXPECT_EQ(1, chat_count("Disconnected. Lost contact with server"));
}

// A command runs and is neither echoed nor sent; plain text is echoed and sent as it stands,
// without a line end of its own.
TEST_F(LuaSystem, RunCmdRunsCommandsAndSendsPlainText)
{
    ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    // The peer expects the two plain-text pieces joined into one line, then "reset\n", in that
    // order.
    peer.accept().expect("plain words and more\n").expect("reset\n");
    peer.start();
    NetConnection conn;
    net_init(&conn);
    ASSERT_EQ(0, net_connect_timeout(&conn, peer.address().c_str(), 5)) << conn.error;
    // From here on, run_cmd and reset_server send to the scripted peer.
    set_game_conn(&conn);

    const int beginner = option_value(OPT_BEGINNER);
    // A recognised command takes effect and is neither echoed to chat nor sent.
    EXPECT_EQ("", run("run_cmd('option beginner " + std::to_string(1 - beginner) + "')"));
    EXPECT_EQ(1 - beginner, option_value(OPT_BEGINNER));
    EXPECT_EQ(0, chat_count("option beginner " + std::to_string(1 - beginner)));
    // Plain text gets no line end of its own, so only the "\n" in the second piece ends the line
    // the peer expects.
    EXPECT_EQ("", run("run_cmd('plain words ')"));
    EXPECT_EQ("", run("run_cmd('and more\\n')"));
    EXPECT_EQ(1, chat_count("plain words "));
    EXPECT_EQ("", run("reset_server()"));
    // finish checks that every expected line arrived; report explains a mismatch.
    EXPECT_TRUE(peer.finish()) << peer.report();
    option_get(OPT_BEGINNER)->value = beginner;
    set_game_conn(nullptr);
    net_close(&conn);
}

TEST_F(LuaSystem, ConsoleHookRunningEchoStopsAtTheDepthCap)
{
    // The chat log offers its lines to the scripts as the game has it do.
    const ChatlogHooks saved_chatlog = *chatlog_hooks();
    // Every console line is offered to the current Lua host, if there is one.
    chatlog_hooks()->console_line = [](const uint16_t* text, int type) {
        return get_lua_host() ? get_lua_host()->hook_console(text, type) : 0;
    };
    // The hook's own run_cmd prints another console line, which fires the hook again. The
    // recursion only stops at the depth cap.
    EXPECT_EQ("", run("calls = 0 set_event_hook('console', function(s) calls = calls + 1 run_cmd('echo again') end)"));
    testing::internal::CaptureStderr();
    EXPECT_EQ("", run("run_cmd('echo start')"));
    const std::string err = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = err.find("nested more than 16 deep"); at != std::string::npos;
         at = err.find("nested more than 16 deep", at + 1))
        lines++;
    // The cap is reported once on stderr, after exactly 16 hook calls.
    EXPECT_EQ(1u, lines) << err;
    EXPECT_EQ("16", eval("calls"));
    *chatlog_hooks() = saved_chatlog;
}

// Fake browsers on a PATH of their own record their arguments; no real browser is reachable.
TEST_F(LuaSystem, OpenUrlStartsNoShellAndCreatesNoFile)
{
    const char* path = getenv("PATH");
    const std::string saved_path = path ? path : "";
    std::filesystem::create_directories("bin");
    for (const char* name : {"mozilla", "xdg-open"}) {
        const std::string fake = std::string("bin/") + name;
        // Each fake browser appends every argument it gets, in brackets on its own line, to a log
        // named after it in the test folder.
        std::ofstream(fake) << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >> '" << dir << "/" << name
                            << ".log'\n";
        ASSERT_EQ(0, chmod(fake.c_str(), 0755));
    }
    setenv("PATH", (dir + "/bin").c_str(), 1);
    const int fullscreen = option_value(OPT_FULLSCREEN);
    option_get(OPT_FULLSCREEN)->value = 0;

    // Shell substitutions, spaces, an empty or blank address, non-http schemes and an embedded
    // newline. The logs show that none of these started either browser.
    for (const char* url : {"$(touch pwned)", "`touch pwned`", "http://a b;touch pwned", " ", "",
                            "ftp://127.0.0.1/pwned", "file:///etc/passwd", "http://a\ntouch pwned"}) {
        SCOPED_TRACE(url);
        // Set through the C API, so the raw bytes, the newline included, reach open_url without
        // Lua string quoting.
        lua_pushstring(host->state, url);
        lua_setglobal(host->state, "URL");
        EXPECT_EQ("", run("open_url(URL)"));
    }
    // A ";" or "$(...)" inside an address that may be opened is one argument, never a command.
    EXPECT_EQ("", run("open_url('http://127.0.0.1/;touch${IFS}pwned$(touch${IFS}pwned)')"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for launched children until browser_reap_children reports none left, or for at most 10
    // seconds.
    while (browser_reap_children() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    setenv("PATH", saved_path.c_str(), 1);
    option_get(OPT_FULLSCREEN)->value = fullscreen;

    // No substitution anywhere ran touch.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    std::ifstream log("mozilla.log");
    const std::string logged((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The one permitted address reached the fake mozilla once, as a single argument with its ";",
    // "${IFS}" and "$(...)" untouched.
    EXPECT_EQ("[http://127.0.0.1/;touch${IFS}pwned$(touch${IFS}pwned)]\n", logged);
    EXPECT_FALSE(std::filesystem::exists("xdg-open.log"));
}

}  // namespace

// The console's commands that act on the local program, run as typed lines (console_run) on the
// built-in world in a scratch folder: every message they show, the rules list, chat tabs, toggles,
// exports, world shaders, replays, names that would leave their folder, a server's RUN lines, and
// the lines sent to a game server in a server match.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/chatlog.h"
#include "base/options.h"
#include "gui/chat_tabs.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "render/renderer.h"
#include "scene/message.h"
#include "script/console.h"
#include "script/history.h"
#include "script/lua_host.h"
#include "script/script_hooks.h"
#include "shader/stain_hook.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "tests/app/offline_game_fixture.h"
#include "tests/support/chat_lines.h"
#include "tests/support/gl_window.h"
#include "tests/support/scripted_peer.h"
#include "tests/support/test_fonts.h"

namespace {

namespace fs = std::filesystem;

// The lines of the current chat tab, oldest first.
std::vector<std::string> chat() { return chat_tab_lines(chatlog_get_current_tab()); }

// A path counts as present if anything is there, a dangling symlink included; the link is not
// followed and nothing is thrown.
bool exists(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

// Reads the whole file in binary; a missing file gives an empty string.
std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A row whose chat lines its check reads.
const std::vector<std::string> kCheckedBelow = {"(checked below)"};

// What the application hooks were asked.
struct HookLog {
    // Filled by the lambdas ConsoleLocal installs in the script hooks and zeroed again at every
    // SetUp.
    int width = 0, height = 0, quits = 0, shots = 0;
} hook_log;

// Counts the stains the renderer is asked to forget.
class StainRender : public Render {
public:
    // Counts the calls to discard_bloodstains.
    int discards = 0;
    void discard_bloodstains() override { discards++; }
};

// Each test starts a local game on the built-in world with empty chat, tabs, history and login. It
// replaces the resize, quit and screenshot hooks with recorders and saves the options the commands
// change; TearDown restores all of them.
class ConsoleLocal : public ShellWorldTest {
protected:
    void SetUp() override
    {
        enter_world("console_local");
        new_local_game();
        chat_tabs_reset();
        chatlog_init();
        history_clear();
        set_login_user("");
        hook_log = HookLog();
        ScriptHooks* h = script_hooks();
        saved_hooks = *h;
        // The lambdas capture nothing, so they record into the global hook_log.
        h->request_window_resize = [](int w, int hgt) {
            hook_log.width = w;
            hook_log.height = hgt;
        };
        h->quit_game = [] { hook_log.quits++; };
        h->save_screenshot = [] { hook_log.shots++; };
        // The ids here and in TearDown must stay in the same order: the saved values are restored
        // by position.
        for (int id : {OPT_ALTIMETER, OPT_SPEEDOMETER, OPT_DAMAGEMETER, OPT_SCORINGMETER, OPT_BENCHMARK, OPT_SMOOTHCAM,
                       OPT_SMARTCAM, OPT_SHADERS})
            saved_options.push_back(option_get(id)->value);
    }

    void TearDown() override
    {
        // Walks the same ids as SetUp, handing back saved_options one by one.
        int k = 0;
        for (int id : {OPT_ALTIMETER, OPT_SPEEDOMETER, OPT_DAMAGEMETER, OPT_SCORINGMETER, OPT_BENCHMARK, OPT_SMOOTHCAM,
                       OPT_SMARTCAM, OPT_SHADERS})
            option_get(id)->value = saved_options[k++];
        *script_hooks() = saved_hooks;
        chat_tabs_reset();
        set_login_user("");
        get_client_state()->game_type = 0;
        ShellWorldTest::TearDown();
    }

    // line is run as a local command; chat is the whole chat expected afterwards, or kCheckedBelow
    // to leave it to check; before runs ahead of the chat clear.
    struct Row {
        std::string line;
        std::vector<std::string> chat;
        std::function<void()> check = nullptr;
        std::function<void()> before = nullptr;
    };

    void run_rows(const std::vector<Row>& rows)
    {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.line);
            if (r.before)
                r.before();
            // Cleared after before(), so anything the set-up prints stays out of the comparison.
            chatlog_clear_all();
            // Every row expects 0, even those whose command refuses its arguments.
            EXPECT_EQ(0, console_run(r.line.c_str(), CONSOLE_LOCAL));
            // kCheckedBelow is compared by its contents, so a row must use that vector to skip the
            // compare.
            if (r.chat != kCheckedBelow) {
                EXPECT_EQ(r.chat, chat());
            }
            if (r.check)
                r.check();
        }
    }

    ScriptHooks saved_hooks{};
    std::vector<int> saved_options;
};

TEST_F(ConsoleLocal, EveryMessageOfTheLocalCommands)
{
    fs::create_directories("data/shader/sub");
    // Rows run in order and build on one another: the 600 match frames set here show up in the
    // rules list and in rules.txt, the replay s saved below is loaded by the last row, and tab
    // rows rely on the tabs left by earlier ones.
    const std::vector<Row> rows = {
        {"clear", {}, nullptr, [] { chatlog_print("old line", MSG_INGAME); }},
        {"chatlines", {"Usage: /chatlines <number>"}},
        {"chatlines 7", {}, [] { EXPECT_EQ(7, chatlog_get_visible_lines()); }},
        {"chatlines 40", {}, [] { EXPECT_EQ(18, chatlog_get_visible_lines()); }},
        {"set matchframes 600", {"600"}, [] { EXPECT_EQ(600, get_local_rules()->matchframes); }},
        {"set matchframes", {"600"}},
        {"set nosuchrule 5", {"none"}},
        {"set", kCheckedBelow,
         [] {
             // With no argument set prints every rule once; only the changed one carries the ^02
             // prefix and shows its old and new values, 500 -> 600.
             const std::vector<std::string> lines = chat();
             ASSERT_EQ((size_t)NUM_GAME_RULES, lines.size());
             int changed = 0;
             for (const std::string& l : lines)
                 changed += l.rfind("^02", 0) == 0;
             EXPECT_EQ(1, changed);
             EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "^02matchframes: 500 -> 600"));
             EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "turnframes: 10"));
         }},
        {"history",
         {"first line", "second line"},
         nullptr,
         [] {
             // Pushed in before(), ahead of the chat clear, so the two chat lines are history
             // printing its entries oldest first.
             history_push("first line");
             history_push("second line");
         }},
        {"closetab", {"main tab can't be closed"}},
        {"addtab friends",
         {},
         [] {
             // The new tab becomes index 1 and the current tab; the "stale" line printed to index
             // 1 beforehand is absent, since the row expects the tab empty.
             EXPECT_EQ(1, chatlog_get_current_tab());
             EXPECT_EQ(4, chatlog_get_tab_kind());
             EXPECT_STREQ("friends", chatlog_get_tab_name(1));
             EXPECT_STREQ("friends", chat_tab_caption(1));
             EXPECT_EQ(1, chat_tab_shown(1));
         },
         [] { chatlog_print_tab(1, "stale", MSG_INGAME); }},
        {"closetab",
         {},
         [] {
             // Closing from tab 1 returns to the main tab and hides tab 1, while the earlier
             // closetab on the main tab was refused.
             EXPECT_EQ(0, chatlog_get_current_tab());
             EXPECT_EQ(0, chat_tab_shown(1));
         }},
        {"addtab eighth",
         {"no more tabs available"},
         [] {
             // Resets tabs and chat so the rows after this one start on the main tab alone.
             chat_tabs_reset();
             chatlog_init();
         },
         [] {
             // Seven tabs beyond the main one are added first, so the eighth addtab is refused.
             for (int i = 1; i <= 7; i++)
                 console_run(("addtab t" + std::to_string(i)).c_str(), CONSOLE_LOCAL);
         }},
        {"resolution 320 240",
         {},
         [] {
             // These rows mark out the accepted sizes: 320 by 240 and 4096 by 4096 pass, 319, 239
             // and 4097 are refused, a width alone counts as too small, and every refusal leaves
             // the hook's last width, 320.
             EXPECT_EQ(320, hook_log.width);
             EXPECT_EQ(240, hook_log.height);
         }},
        {"resolution 319 240", {"Resolution is too small"}},
        {"resolution 320 239", {"Resolution is too small"}},
        {"resolution 800", {"Resolution is too small"}, [] { EXPECT_EQ(320, hook_log.width); }},
        {"resolution 100000 100000", {"Resolution is too large"}, [] { EXPECT_EQ(320, hook_log.width); }},
        {"resolution 800 4097", {"Resolution is too large"}, [] { EXPECT_EQ(320, hook_log.width); }},
        {"resolution 4096 4096", {}, [] { EXPECT_EQ(4096, hook_log.width); }},
        {"frameskip 1", {}},
        {"option nosuch 1", {"Invalid option"}},
        {"option shaders 1", {"This option must be set from the option menu"}},
        {"option altimeter 1", {}, [] { EXPECT_EQ(1, option_value(OPT_ALTIMETER)); }},
        {"smartcamera 1", {"smart camera toggled on."}, [] { EXPECT_EQ(1, option_value(OPT_SMARTCAM)); }},
        {"smartcamera 0", {"smart camera toggled off."}, [] { EXPECT_EQ(0, option_value(OPT_SMARTCAM)); }},
        {"zoomplayer 1", {}, [] { EXPECT_EQ(1, get_client_state()->selected_player); }},
        {"zoomplayer 5", {}, [] { EXPECT_EQ(1, get_client_state()->selected_player); }},
        {"exportworld w.vkm", {"World information exported to w.vkm"}, [] { EXPECT_TRUE(exists("w.vkm")); }},
        {"exportrules r.vkm",
         {"Game rules exported to r.vkm"},
         [] { EXPECT_EQ(0u, read_file("r.vkm").find("gamerule\r\n")); }},
        {"povshot t.pov",
         {"saved file to raytrace/t.pov"},
         [] {
             // povshot writes under raytrace/; the scene must open with the glossy include and the
             // view declaration and hold a Camera call.
             const std::string scene = read_file("raytrace/t.pov");
             EXPECT_EQ(0u, scene.find("#include \"glossy.inc\"\n#declare Window_View = <"));
             EXPECT_NE(std::string::npos, scene.find("\nCamera("));
         }},
        {"worldshader 0 0.5 0.25 1", {}},
        {"worldshader 0", {"0.50 0.25 1.00 1.00"}},
        {"worldshader x", {}},
        {"exportworldshader mine.inc", {}, [] { EXPECT_TRUE(exists("data/shader/mine.inc")); }},
        {"loadworldshader mine.inc", {}},
        {"loadworldshader sub/mine.inc",
         {},
         nullptr,
         [] { fs::copy_file("data/shader/mine.inc", "data/shader/sub/mine.inc"); }},
        {"loadworldshader missing.inc", {"unable to load data/shader/missing.inc"}},
        {"savereplay s",
         {"saved replay/s.rpl"},
         [] {
             // The argument becomes the fight name, and player 0 keeps the name zuli while no
             // login is set.
             EXPECT_STREQ("zuli", player_get(0)->name);
             EXPECT_STREQ("s", get_client_state()->fight_name);
             EXPECT_TRUE(exists("replay/s.rpl"));
         }},
        {"savereplay by_alice",
         {"saved replay/by_alice.rpl"},
         [] {
             // With the login alice set in before(), player 0 is renamed alice and alice is
             // recorded as the replay's author.
             EXPECT_STREQ("alice", player_get(0)->name);
             EXPECT_STREQ("alice", get_client_state()->replay_author);
         },
         [] { set_login_user("alice"); }},
        {"echo hello  world", {"hello  world"}},
        {"echo 8 typed", {"8 typed"}},
        {"centerprint hi there", {}, [] { EXPECT_STREQ("hi there", get_message_line(0)); }},
        {"quit", {}, [] { EXPECT_EQ(1, hook_log.quits); }},
        {"screenshot", {}, [] { EXPECT_EQ(1, hook_log.shots); }},
        {"invokecrash no", {}},
        {"set > rules.txt",
         {},
         [] {
             // Redirected, set writes its list to the file instead of the chat, one line per rule,
             // with the ^02 prefix kept.
             const std::string text = read_file("rules.txt");
             EXPECT_EQ(NUM_GAME_RULES, std::count(text.begin(), text.end(), '\n'));
             EXPECT_NE(std::string::npos, text.find("^02matchframes: 500 -> 600\n"));
         }},
        {"echo into a file > echo.txt", {}, [] { EXPECT_EQ("into a file\n", read_file("echo.txt")); }},
        {"loadreplay s.rpl", {}, [] { EXPECT_EQ(1, get_client_state()->replay_mode); }},
    };
    run_rows(rows);
}

// New local games the console asked for.
static int new_games = 0;
// Installed as the new_local_game hook, so every load that starts a fight is counted.
static void count_new_game() { new_games++; }

// /loadmod answers a refused name and a missing mod in the chat as on standard error, and neither
// starts a new fight; a mod that is there, or the built-in world, does.
TEST_F(ConsoleLocal, LoadmodSaysWhyItLoadsNothingAndKeepsTheFight)
{
    fs::create_directories("data/mod/arenas");
    fs::create_directories("data/mod/dir.vkm");
    // A FIFO named like a mod must be answered as missing; a blocking open for reading with no
    // writer would stall the test.
    ASSERT_EQ(0, mkfifo("data/mod/pipe.vkm", 0600));
    std::ofstream("data/mod/arenas/mine.vkm") << "# a mod of our own\n";
    // The same name with a space loads at the top of data/mod but is refused inside arenas, as the
    // rows below show.
    std::ofstream("data/mod/with space.vkm") << "# a mod of our own\n";
    script_hooks()->new_local_game = &count_new_game;
    // Appended to the answer for a refused name; a mod that is simply missing gets the path alone.
    const std::string refused =
        ": a mod's name starts with no '.' and holds no '\\' or control character; with folders "
        "inside data/mod, only letters, digits, '-', '_', '.' and '/', no part starting with '.'";
    struct Case {
        const char* name;
        std::string said;  // on standard error and in the chat; empty when the mod loads
    } cases[] = {
        {"../../player exported mods/myarena.vkm",
         "Unable to open mod data/mod/../../player exported mods/myarena.vkm" + refused},
        {"/etc/passwd", "Unable to open mod data/mod//etc/passwd" + refused},
        {".hidden.vkm", "Unable to open mod data/mod/.hidden.vkm" + refused},
        {"arenas/with space.vkm", "Unable to open mod data/mod/arenas/with space.vkm" + refused},
        {"missing.vkm", "Unable to open mod data/mod/missing.vkm"},
        {"a b", "Unable to open mod data/mod/a b"},
        // Named like a mod, but no mod file: answered as a missing one.
        {"dir.vkm", "Unable to open mod data/mod/dir.vkm"},
        {"pipe.vkm", "Unable to open mod data/mod/pipe.vkm"},
        {"with space.vkm", ""},
        {"arenas/gone.vkm", "Unable to open mod data/mod/arenas/gone.vkm"},
        {"arenas/mine.vkm", ""},
        {"classic", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a known mod, so a refusal is seen to leave it unchanged.
        n_strncpyz(get_local_rules()->mod, "before.vkm", RULE_TEXT_SIZE);
        new_games = 0;
        chatlog_clear_all();
        testing::internal::CaptureStderr();
        // loadmod returns 0 even when it loads nothing.
        EXPECT_EQ(0, console_run((std::string("loadmod ") + c.name).c_str(), CONSOLE_LOCAL));
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.said.empty()) {
            EXPECT_EQ(1, new_games);
            // On success the mod rule holds the name as typed, exactly one new fight starts, and
            // the chat stays empty.
            EXPECT_STREQ(c.name, get_local_rules()->mod);
            EXPECT_TRUE(chat().empty());
        } else {
            EXPECT_EQ(0, new_games);
            EXPECT_STREQ("before.vkm", get_local_rules()->mod);
            EXPECT_EQ(std::vector<std::string>{c.said}, chat());
            // The same sentence reaches standard error, ended by a newline.
            EXPECT_EQ(c.said + "\n", err);
        }
    }
}

// Resets of the shader renderer's stains, painted ones included, through the hook it installs.
static int stain_resets = 0;
// Installed through set_renderer_reset_stains, so each reset of the shader renderer's stains is
// counted.
static void count_stain_reset() { stain_resets++; }

// /clearblood wipes the stains already painted on the floor (the shader renderer's reset), not only
// those still waiting to be painted; without shaders it does nothing.
TEST_F(ConsoleLocal, ClearbloodWipesTheShaderRenderersPaintedStains)
{
    ASSERT_EQ(0, gl_test_window_open(64, 64));
    fs::create_directories("data/fonts");
    fs::create_directories("data/textures");
    copy_test_fonts(fs::current_path().string());
    StainRender* stains = new StainRender();
    // The counting renderer takes the global renderer's place and is given back to
    // destroy_renderer at the end.
    destroy_renderer();
    renderer = stains;
    stain_resets = 0;
    set_renderer_reset_stains(&count_stain_reset);
    // The first row runs with shaders off, the second with them on; only the second calls the
    // reset hook.
    run_rows({
        {"clearblood", {}, [] { EXPECT_EQ(0, stain_resets); }, [] { option_get(OPT_SHADERS)->value = 0; }},
        {"clearblood", {}, [] { EXPECT_EQ(1, stain_resets); }, [] { option_get(OPT_SHADERS)->value = 1; }},
    });
    // Clean-up undoes the set-up in reverse: the hook, then the renderer, then the window.
    set_renderer_reset_stains(nullptr);
    destroy_renderer();
    gl_test_window_close();
}

TEST_F(ConsoleLocal, ScriptsRunOrReportTheirError)
{
    fs::create_directories("data/script");
    // The startup script holds only a comment, so the host starts with no hooks set.
    std::ofstream("data/script/startup.lua") << "-- start-up\n";
    // hello.lua writes ARG1 into ran.txt, which shows that the word after the script name arrives
    // as ARG1.
    std::ofstream("data/script/hello.lua") << "local f = io.open('ran.txt', 'w') f:write(ARG1 or '') f:close()\n";
    std::unique_ptr<LuaHost> host(new LuaHost());
    set_lua_host(host.get());
    run_rows({
        {"loadscript hello.lua there", {}, [] { EXPECT_EQ("there", read_file("ran.txt")); }},
        {"loadscript missing.lua", kCheckedBelow,
         [] {
             const std::vector<std::string> lines = chat();
             ASSERT_FALSE(lines.empty());
             EXPECT_EQ("Error loading script: missing.lua", lines.back());
         }},
        {"removehooks all", {}},
    });
    // Detached here, before the unique_ptr destroys the host at the end of the scope.
    set_lua_host(nullptr);
}

TEST_F(ConsoleLocal, TogglesShowTheirStateOrSetItSilently)
{
    // Command and printed word differ for smoothcamera, which reports itself as smoothcam.
    const struct {
        const char* command;
        int option;
        const char* word;
    } toggles[] = {
        {"smoothcamera", OPT_SMOOTHCAM, "smoothcam"},       {"altimeter", OPT_ALTIMETER, "altimeter"},
        {"speedometer", OPT_SPEEDOMETER, "speedometer"},    {"damagemeter", OPT_DAMAGEMETER, "damagemeter"},
        {"scoringmeter", OPT_SCORINGMETER, "scoringmeter"}, {"benchmark", OPT_BENCHMARK, "benchmark"},
    };
    for (const auto& t : toggles) {
        const std::string cmd = t.command;
        const std::string word = t.word;
        const int option = t.option;
        // Four rows per toggle: set on, read, set off, read; each read must report the value just
        // set.
        run_rows({
            {cmd + " 1", {}, [option] { EXPECT_EQ(1, option_value(option)); }},
            {cmd, {word + " is on"}, [option] { EXPECT_EQ(1, option_value(option)); }},
            {cmd + " 0", {}, [option] { EXPECT_EQ(0, option_value(option)); }},
            {cmd, {word + " is off"}, [option] { EXPECT_EQ(0, option_value(option)); }},
        });
    }
}

TEST_F(ConsoleLocal, WritersKeepToOneNameAndReadersToTheirFolder)
{
    fs::create_directories("data/shader");
    // The process id keeps the escape name unique, so a file another run left in the parent folder
    // or /tmp cannot fail the checks.
    const std::string escape = "vk59-" + std::to_string(getpid());
    // Each name would leave its folder or hide its file: a parent step, an absolute path, a
    // subfolder, a leading dot, a backslash.
    const std::vector<std::string> names = {"../" + escape, "/tmp/" + escape, "a/b", ".hidden", "a\\b"};
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        run_rows({
            {"povshot " + n, {"unable to create file raytrace/" + n}},
            {"exportworld " + n, {"unable to export to " + n}},
            {"exportrules " + n, {"unable to export to " + n}},
            {"savereplay " + n, {"unable to save replay"}},
            {"exportworldshader " + n, {"unable to export to data/shader/" + n}},
        });
    }
    // Neither the plain names nor their .rpl forms may appear anywhere, in the run folder or in
    // any writer's folder.
    for (const std::string& path : std::vector<std::string>{
             "../" + escape, "../" + escape + ".rpl", "/tmp/" + escape, "/tmp/" + escape + ".rpl", "raytrace/a", "a",
             "replay/a", "data/shader/a", "raytrace/.hidden", ".hidden", "replay/.hidden.rpl", "data/shader/.hidden"})
        EXPECT_FALSE(exists(path)) << path;
    // Readers may go down into subfolders, never up or to an absolute path.
    run_rows({
        {"loadreplay ../" + escape + ".rpl", {"Unable to open replay/../" + escape + ".rpl"}},
        {"loadworldshader ../" + escape, {"unable to load data/shader/../" + escape}},
        {"loadworldshader /etc/passwd", {"unable to load data/shader//etc/passwd"}},
    });
}

TEST_F(ConsoleLocal, ServerRunLinesReachNoWriterNorTheCrash)
{
    // Each line is a writer, the crash, a window change or an option; coming from CONSOLE_PEER,
    // each must return 1.
    for (const char* line :
         {"povshot p.pov", "exportworld p.vkm", "exportrules p.vkm", "savereplay p", "exportworldshader p.inc",
          "screenshot", "quit", "invokecrash yes", "resolution 800 600", "option altimeter 1"}) {
        SCOPED_TRACE(line);
        testing::internal::CaptureStderr();
        EXPECT_EQ(1, console_run(line, CONSOLE_PEER));
        testing::internal::GetCapturedStderr();
    }
    // No hook was called: quits, shots and width are all still 0.
    EXPECT_EQ(0, hook_log.quits + hook_log.shots + hook_log.width);
    for (const char* path : {"raytrace/p.pov", "p.vkm", "replay/p.rpl", "data/shader/p.inc"})
        EXPECT_FALSE(exists(path)) << path;
}

TEST_F(ConsoleLocal, InvokecrashYesEndsTheProcess)
{
    // The threadsafe style re-runs the test binary in the child instead of forking the current
    // process.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // Any output is accepted; only the end of the process is checked.
    EXPECT_DEATH(console_run("invokecrash yes", CONSOLE_LOCAL), "");
}

TEST_F(ConsoleLocal, InAServerMatchRulesResetModAndCentreTextGoToTheServer)
{
    // The peer expects these lines in this order and then DONE, which the test sends itself once
    // the commands are through.
    vk_test_support::ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    peer.accept()
        .expect("set matchframes 600\n")
        .expect("reset\n")
        .expect("set mod other.vkm\n")
        .expect("centerprint look up\n")
        .expect("DONE\n");
    peer.start();
    NetConnection connection;
    NetConnection* conn = &connection;
    net_init(conn);
    set_game_conn(conn);
    ASSERT_EQ(0, net_connect_timeout(conn, peer.address().c_str(), 5)) << conn->error;
    // game_type 1 marks a server match, in which these commands send their lines to the server.
    get_client_state()->game_type = 1;
    chatlog_clear_all();
    for (const char* line : {"set matchframes 600", "reset", "loadmod other.vkm", "centerprint look up"})
        EXPECT_EQ(0, console_run(line, CONSOLE_LOCAL)) << line;
    net_send_buf(conn, "DONE\n");
    EXPECT_TRUE(peer.finish()) << peer.report();
    // Nothing is answered locally, and the local match rules keep 500 frames: the set was only
    // sent.
    EXPECT_TRUE(chat().empty()) << chat().front();
    EXPECT_EQ(500, get_match_rules()->matchframes);
    // The connection is closed before it is unset and game_type is reset, so the next test starts
    // offline.
    net_close(conn);
    set_game_conn(nullptr);
    get_client_state()->game_type = 0;
}

}  // namespace

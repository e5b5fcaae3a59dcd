/*
 * Tests for the Lua host's event hooks: the hook name table, how a hook's return value becomes an
 * int, how errors reach stderr, cut and with repeats counted, the arguments each dispatcher
 * passes, and set_event_hook's argument rules. They also cover the console hook's filtering and
 * byte limit, when the unload hook runs, hooks that replace themselves while running, and the time
 * budget that stops runaway calls. Each test gets a fresh host from the fixture; hooks are
 * installed through run(), fired through host->hook_* and read back with eval().
 */
#include "script/lua_host.h"

#include <algorithm>
#include <functional>
#include <string>

#include "script/lua_announce.h"
#include "simulation/text.h"
#include "tests/script/script_fixture.h"
#include "tests/support/layer_hooks.h"

namespace {

class LuaHooks : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // A one-line startup script, so each test begins with a running host and no hooks set.
        start_host("startup_done = true\n");
    }

    // The buffer starts all zeros and has one unit more than the UTF-8 has bytes, so trimming at
    // the first zero unit leaves only the converted text.
    std::u16string wide(const std::string& utf8)
    {
        std::u16string out(utf8.size() + 1, u'\0');
        utf8_to_utf16((uint16_t*)&out[0], utf8.c_str(), (int)utf8.size(), (int)out.size());
        out.resize(std::char_traits<char16_t>::length(out.c_str()));
        return out;
    }
};

TEST_F(LuaHooks, TableNamesAndNumbers)
{
    // Spot checks of the name/number table in both directions; 53 and -1 fall outside it, and a
    // lookup must match case and spacing exactly.
    struct Row {
        int hook;
        const char* name;
    } rows[] = {
        {0, "new_game"}, {2, "enter_frame"},      {7, "key_up"},
        {8, "key_down"}, {19, "camera"},          {20, "console"},
        {23, "unload"},  {24, "bout_mouse_down"}, {31, "spec_mouse_outside"},
        {32, "set_rpg"}, {52, "get_opener_info"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_STREQ(row.name, lua_hook_name(row.hook));
        EXPECT_EQ(row.hook, lua_hook_find(row.name));
    }
    EXPECT_EQ(nullptr, lua_hook_name(53));
    EXPECT_EQ(nullptr, lua_hook_name(-1));
    EXPECT_EQ(-1, lua_hook_find("Key_down"));
    EXPECT_EQ(-1, lua_hook_find("key_down "));
}

TEST_F(LuaHooks, ResultsReadAsIntegers)
{
    struct Row {
        const char* body;
        int result;
        int stderr_lines;
    } rows[] = {
        {"return true", 0, 0}, {"return 1", 1, 0},       {"return '2'", 2, 0},
        {"return nil", 0, 0},  {"return 'x'", 0, 0},     {"", 0, 0},
        {"return 3, 4", 3, 0}, {"return ' 7 '", 7, 0},   {"return {}", 0, 0},
        {"error('no')", 0, 1}, {"return k + nil", 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        ASSERT_EQ("", run(std::string("set_event_hook('key_down', function(k) ") + row.body + " end)"));
        testing::internal::CaptureStderr();
        // 65 with state 1 is a key press, so the key_down hook runs.
        EXPECT_EQ(row.result, host->hook_key(65, 1));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(row.stderr_lines, (int)std::count(err.begin(), err.end(), '\n')) << err;
        if (row.stderr_lines) {
            EXPECT_EQ(0u, err.rfind("Lua script error: ", 0)) << err;
        }
        // key_up is a hook of its own.
        EXPECT_EQ(0, host->hook_key(65, 0));
    }
}

// A hook that fails every frame with a huge message costs one cut line, not a copy a frame: each
// hook's repeats are counted and told once its message changes or the host closes.
TEST_F(LuaHooks, RepeatedErrorsAreCutAndCounted)
{
    // Three hooks fail every call: draw2d with a 1 MiB message, draw3d with a short one, and play
    // with 4096 two-byte characters.
    ASSERT_EQ("", run("message = string.rep('x', 1024 * 1024)\n"
                      "set_event_hook('draw2d', function() error(message, 0) end)\n"
                      "set_event_hook('draw3d', function() error('3d broke', 0) end)\n"
                      "set_event_hook('play', function() error(string.rep('\\195\\169', 4096), 0) end)\n"));
    testing::internal::CaptureStderr();
    // 100 frames: each hook prints its first failure, and the next 99 identical ones are only
    // counted.
    for (int frame = 0; frame < 100; frame++) {
        host->hook_draw2d();
        host->hook_draw3d();
    }
    host->hook_play();
    // The next draw2d error now differs, so draw2d's repeat count is printed before the new
    // message.
    run("message = 'small'");
    host->hook_draw2d();
    // Closing the host prints the count still pending for draw3d.
    set_lua_host(nullptr);
    host.reset();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_LT(err.size(), 4096u);
    std::vector<std::string> lines;
    for (size_t at = 0; at < err.size();) {
        const size_t end = err.find('\n', at);
        ASSERT_NE(std::string::npos, end) << "the last line has no line feed";
        lines.push_back(err.substr(at, end - at));
        at = end + 1;
    }
    // In order: draw2d cut, draw3d, play cut, draw2d's count, "small", and draw3d's count at
    // close.
    ASSERT_EQ(6u, lines.size()) << err;
    const std::string prefix = "Lua script error: ";
    for (int cut : {0, 2}) {
        SCOPED_TRACE(cut);
        const std::string& line = lines[cut];
        // A cut line ends in "..." and, with its line feed, fits in 1024 bytes, yet keeps at least
        // 512.
        EXPECT_LE(line.size() + 1, 1024u);
        EXPECT_GE(line.size(), 512u);
        ASSERT_EQ(0u, line.rfind(prefix, 0));
        ASSERT_EQ(line.size() - 3, line.rfind("..."));
    }
    EXPECT_EQ(prefix + std::string(lines[0].size() - prefix.size() - 3, 'x') + "...", lines[0]);
    // A message is cut between whole characters.
    const std::string eacute = lines[2].substr(prefix.size(), lines[2].size() - prefix.size() - 3);
    // An even length made of nothing but two-byte pairs shows the cut never split a character.
    EXPECT_EQ(0u, eacute.size() % 2);
    for (size_t i = 0; i < eacute.size(); i += 2)
        ASSERT_EQ("\xC3\xA9", eacute.substr(i, 2)) << i;
    EXPECT_EQ(prefix + "3d broke", lines[1]);
    EXPECT_EQ(prefix + "hook draw2d: last message repeated 99 times", lines[3]);
    EXPECT_EQ(prefix + "small", lines[4]);
    EXPECT_EQ(prefix + "hook draw3d: last message repeated 99 times", lines[5]);
}

TEST_F(LuaHooks, EveryDispatcherPassesItsArguments)
{
    // Set at 446, after the table is built; the lambdas capture h by reference, so they see the
    // host.
    LuaHost* h = nullptr;
    struct Row {
        const char* hook;
        std::function<void()> fire;
        const char* args;
    } rows[] = {
        {"new_game", [&] { h->hook_new_game(); }, ""},
        {"new_mp_game", [&] { h->hook_new_mp_game(); }, ""},
        {"enter_frame", [&] { h->hook_enter_frame(); }, ""},
        {"end_game", [&] { h->hook_end_game(2); }, "2"},
        {"leave_game", [&] { h->hook_leave_game(); }, ""},
        {"enter_freeze", [&] { h->hook_enter_freeze(); }, ""},
        {"exit_freeze", [&] { h->hook_exit_freeze(); }, ""},
        {"key_up", [&] { h->hook_key(282, 0); }, "282"},
        {"key_down", [&] { h->hook_key(32, 1); }, "32"},
        {"mouse_button_up", [&] { h->hook_mouse_button(3, 5, 6, 0); }, "3,5,6"},
        {"mouse_button_down", [&] { h->hook_mouse_button(4, 0, 1, 1); }, "4,0,1"},
        {"mouse_move", [&] { h->hook_mouse_move(7, 8); }, "7,8"},
        {"player_select", [&] { h->hook_player_select(1); }, "1"},
        {"joint_select", [&] { h->hook_joint_select(0, 5); }, "0,5"},
        {"body_select", [&] { h->hook_body_select(1, 20); }, "1,20"},
        {"spec_select_player", [&] { h->hook_spec_select_player(0, -1, 4); }, "0,-1,4"},
        {"draw2d", [&] { h->hook_draw2d(); }, ""},
        {"draw3d", [&] { h->hook_draw3d(); }, ""},
        {"play", [&] { h->hook_play(); }, ""},
        {"camera", [&] { h->hook_camera(); }, ""},
        {"console", [&] { h->hook_console((const uint16_t*)u"hi there", 8); }, "hi there,8"},
        {"command", [&] { h->hook_command("foo bar"); }, "foo bar"},
        {"match_begin", [&] { h->hook_match_begin(); }, ""},
        {"unload", [&] { h->hook_unload(); }, ""},
        {"bout_mouse_down", [&] { h->hook_bout_mouse_down(3); }, "3"},
        {"bout_mouse_up", [&] { h->hook_bout_mouse_up(4); }, "4"},
        {"bout_mouse_over", [&] { h->hook_bout_mouse_over(5); }, "5"},
        {"bout_mouse_outside", [&] { h->hook_bout_mouse_outside(6); }, "6"},
        {"spec_mouse_down", [&] { h->hook_spec_mouse_down(7); }, "7"},
        {"spec_mouse_up", [&] { h->hook_spec_mouse_up(8); }, "8"},
        {"spec_mouse_over", [&] { h->hook_spec_mouse_over(9); }, "9"},
        {"spec_mouse_outside", [&] { h->hook_spec_mouse_outside(10); }, "10"},
    };
    h = host.get();
    // The count pins the table at 32 rows, so adding or removing a dispatcher must change this
    // number too.
    ASSERT_EQ(32u, sizeof rows / sizeof rows[0]);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.hook);
        // Unset, nothing runs.
        run("got = nil");
        row.fire();
        EXPECT_EQ("nil", eval("got"));
        ASSERT_EQ("", run(std::string("set_event_hook('") + row.hook +
                          "', function(...) got = table.concat({...}, ',') end)"));
        row.fire();
        EXPECT_EQ(row.args, eval("got"));
        // nil clears the hook again.
        ASSERT_EQ("", run(std::string("set_event_hook('") + row.hook + "', nil)"));
        EXPECT_EQ(LUA_HOOK_UNSET, host->lua_hook_refs[lua_hook_find(row.hook)]);
        run("got = nil");
        row.fire();
        EXPECT_EQ("nil", eval("got"));
    }
}

TEST_F(LuaHooks, SettingHooksByName)
{
    // An unknown name does nothing and raises nothing; set_rpg is stored, no event calls it.
    ASSERT_EQ("", run("set_event_hook('no_such_hook', function() end)"));
    ASSERT_EQ("", run("set_event_hook(5, function() end)"));
    for (int h = 0; h < LUA_HOOKS; h++)
        EXPECT_EQ(LUA_HOOK_UNSET, host->lua_hook_refs[h]);
    ASSERT_EQ("", run("set_event_hook('set_rpg', function() rpg_called = true end)"));
    EXPECT_NE(LUA_HOOK_UNSET, host->lua_hook_refs[HOOK_SET_RPG]);
    // Neither draw2d nor enter_frame fires set_rpg.
    host->hook_draw2d();
    host->hook_enter_frame();
    EXPECT_EQ("nil", eval("rpg_called"));
    // A value that is not a function clears the hook like nil.
    ASSERT_EQ("", run("set_event_hook('set_rpg', 42)"));
    EXPECT_EQ(LUA_HOOK_UNSET, host->lua_hook_refs[HOOK_SET_RPG]);

    const std::string usage = "Usage: set_event_hook(string hook_name, function callback)\n";
    struct Row {
        const char* code;
        std::string error;
        int in_chat;
    } rows[] = {
        {"set_event_hook('draw2d')", usage, 1},
        {"set_event_hook('draw2d', print, 3)", usage, 1},
        {"set_event_hook()", usage, 1},
        {"set_event_hook({}, print)", "bad argument #1 to 'set_event_hook' (string expected, got table)", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        chatlog_init();
        // pcall catches the error and error(e, 0) raises it again without new position data, so
        // run returns the message; without_position strips the original location.
        const std::string err = run(std::string("local ok, e = pcall(function() ") + row.code + " end) error(e, 0)");
        EXPECT_EQ(row.error, without_position(err));
        EXPECT_EQ(row.in_chat, chat_count(usage));
        EXPECT_EQ(LUA_HOOK_UNSET, host->lua_hook_refs[HOOK_DRAW2D]);
    }
}

TEST_F(LuaHooks, ConsoleHookSeesTheLineAndMayKeepItOut)
{
    // The hook records every line; returning 1 keeps a line out of the log, while a hook error
    // still lets it in and is reported.
    ASSERT_EQ("", run("seen = {}\n"
                      "set_event_hook('console', function(text, kind)\n"
                      "  seen[#seen + 1] = text\n"
                      "  if text == 'keep out' then return 1 end\n"
                      "  if text == 'fail' then error('hook broke') end\n"
                      "end)"));
    chatlog_print("shown", MSG_INGAME);
    chatlog_print("keep out", MSG_INGAME);
    testing::internal::CaptureStderr();
    chatlog_print("fail", MSG_INGAME);
    const std::string err = testing::internal::GetCapturedStderr();
    // With a last argument of 1 the line goes to the log without reaching the hook: seen stays at
    // three entries.
    chatlog_print_ex("skipped", MSG_INGAME, 1);
    EXPECT_EQ((std::vector<std::string>{"shown", "fail", "skipped"}), chat_lines());
    EXPECT_EQ("3", eval("#seen"));
    EXPECT_EQ("keep out", eval("seen[2]"));
    EXPECT_EQ(0u, err.rfind("Lua script error: ", 0)) << err;
    EXPECT_NE(std::string::npos, err.find("hook broke"));
}

TEST_F(LuaHooks, ConsoleHookGetsAtMost299BytesOfWholeCharacters)
{
    // The hook is handed at most 299 bytes of UTF-8: 400 bytes of a are cut to 299.
    ASSERT_EQ("", run("set_event_hook('console', function(text) got = text end)"));
    struct Row {
        std::string text;
        size_t bytes;
    } rows[] = {
        {std::string(298, 'a'), 298},
        {std::string(299, 'a'), 299},
        {std::string(400, 'a'), 299},
        {"\xC3\xA9" + std::string(), 2},
    };
    std::string two, three;
    for (int i = 0; i < 200; i++)
        two += "\xC3\xA9";  // 2 bytes each: 149 whole characters fit
    for (int i = 0; i < 150; i++)
        three += "\xE2\x82\xAC";  // 3 bytes each: 99 fit
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.size());
        const std::u16string w = wide(row.text);
        host->hook_console((const uint16_t*)w.c_str(), MSG_INGAME);
        EXPECT_EQ(std::to_string(row.bytes), eval("#got"));
    }
    // 149 two-byte characters make 298 bytes, since a 150th would need 300; 99 three-byte
    // characters make 297.
    const std::u16string w2 = wide(two), w3 = wide(three);
    host->hook_console((const uint16_t*)w2.c_str(), 0);
    EXPECT_EQ("298", eval("#got"));
    EXPECT_EQ(two.substr(0, 298), eval("got"));
    host->hook_console((const uint16_t*)w3.c_str(), 0);
    EXPECT_EQ("297", eval("#got"));
    // Null text gives 0.
    EXPECT_EQ(0, host->hook_console(nullptr, 0));
}

TEST_F(LuaHooks, UnloadRunsOnceBeforeTheHooksGo)
{
    // Loading second.lua runs first.lua's unload hook once and then clears it, so loading
    // second.lua again calls nothing.
    write_script("first.lua", "unloads = 0\nset_event_hook('unload', function() unloads = unloads + 1 end)\n");
    write_script("second.lua", "second = true\n");
    ASSERT_EQ(0, host->load_script("first.lua"));
    ASSERT_EQ(0, host->load_script("second.lua"));
    EXPECT_EQ("1", eval("unloads"));
    EXPECT_EQ(LUA_HOOK_UNSET, host->lua_hook_refs[HOOK_UNLOAD]);
    ASSERT_EQ(0, host->load_script("second.lua"));
    EXPECT_EQ("1", eval("unloads"));
}

TEST_F(LuaHooks, HooksMayReplaceThemselvesWhileRunning)
{
    // The hook clears itself and forces a collection while still running; the second draw2d finds
    // no hook, so n stays 1.
    ASSERT_EQ("", run("n = 0\n"
                      "set_event_hook('draw2d', function()\n"
                      "  n = n + 1\n"
                      "  set_event_hook('draw2d', nil)\n"
                      "  collectgarbage()\n"
                      "end)"));
    host->hook_draw2d();
    host->hook_draw2d();
    EXPECT_EQ("1", eval("n"));
}

// A hook, the console's remove_hooks or a server announcement that never ends is stopped after its
// budget: the error goes to the chat log, every hook is released and the next event runs nothing.
TEST_F(LuaHooks, CallsThatNeverEndAreStoppedAndTheHooksReleased)
{
    // Converted once and captured by reference by the console row.
    const std::u16string line = wide("a chat line");
    struct Row {
        const char* what;
        const char* setup;
        std::function<void(LuaHost*)> call;
    } rows[] = {
        {"hook enter_frame", "set_event_hook('enter_frame', function() while true do end end)",
         [](LuaHost* h) { h->hook_enter_frame(); }},
        {"hook key_down", "set_event_hook('key_down', function() while true do end end)",
         [](LuaHost* h) { EXPECT_EQ(0, h->hook_key(65, 1)); }},
        {"hook console", "set_event_hook('console', function() while true do end return 1 end)",
         [&line](LuaHost* h) { EXPECT_EQ(0, h->hook_console((const uint16_t*)line.c_str(), 0)); }},
        {"hook draw2d",
         "set_event_hook('draw2d', function() while true do pcall(function() while true do end end) end end)",
         [](LuaHost* h) { h->hook_draw2d(); }},
        {"remove_hooks", "function remove_hooks() while true do end end", [](LuaHost* h) { h->remove_hooks("a"); }},
        {"announce_callback", "function announce_callback() while true do end end",
         [](LuaHost*) { EXPECT_EQ(2, lua_announce(1, "hello")); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        chatlog_clear_all();
        // A camera hook is added each row, so the camera check below shows that hooks other than
        // the runaway one are released too.
        ASSERT_EQ("", run(std::string(row.setup) + "\nset_event_hook('camera', function() return 1 end)"));
        testing::internal::CaptureStderr();
        row.call(host.get());
        // Captured only to keep the error output quiet.
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(1, chat_count(std::string("Error script ") + row.what + " took too long"));
        for (int i = 0; i < LUA_HOOKS; i++)
            EXPECT_EQ(LUA_HOOK_UNSET, host->lua_hook_refs[i]) << lua_hook_name(i);
        EXPECT_EQ(0, host->hook_camera());
        // Clears the global functions so a later row's remove_hooks and announce calls do not
        // loop.
        EXPECT_EQ("", run("remove_hooks = nil announce_callback = nil"));
    }
}

}  // namespace

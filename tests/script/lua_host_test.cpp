#include "script/lua_host.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tests/script/script_fixture.h"

namespace {

// Counts its runs and remembers the ARG1 it saw; sets one hook that user scripts must not lose.
const char* counting_startup = "startup_runs = (startup_runs or 0) + 1\n"
                               "startup_arg = ARG1\n"
                               "set_event_hook('new_game', function() end)\n";

using ScriptHost = ScriptTest;

TEST_F(ScriptHost, OpeningRunsStartupWithEmptyArg1)
{
    start_host(counting_startup);
    EXPECT_EQ(0, host->script_error);
    EXPECT_EQ("1", eval("startup_runs"));
    EXPECT_EQ("", eval("startup_arg"));
    EXPECT_NE(LUA_HOOK_UNSET, host->lua_hook_refs[HOOK_NEW_GAME]);
}

TEST_F(ScriptHost, Arg1ComesFromTheCommand)
{
    const std::string long_name = std::string(60, 'n') + ".lua";  // 64 characters
    const std::string recorder = "seen_arg = ARG1\nseen_startup_arg = startup_arg\n";
    write_script("args.lua", recorder);
    write_script(long_name, recorder);
    start_host(counting_startup);
    struct Row {
        std::string command;
        std::string arg;
    } rows[] = {
        {"args.lua bar", "bar"},
        {"args.lua", ""},
        {"  args.lua   bar  baz", "bar"},
        {"args.lua " + std::string(40, 'x'), std::string(32, 'x')},
        // The name is cut at 64 characters; the rest of the word is the argument.
        {long_name + "tail", "tail"},
    };
    int runs = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        run("seen_arg = nil; seen_startup_arg = nil");
        EXPECT_EQ(0, host->load_script(row.command.c_str()));
        EXPECT_EQ(0, host->script_error);
        EXPECT_EQ(row.arg, eval("seen_arg"));
        EXPECT_EQ(row.arg, eval("ARG1"));
        // startup.lua ran again before the script, without the argument.
        EXPECT_EQ(std::to_string(++runs), eval("startup_runs"));
        EXPECT_EQ("", eval("seen_startup_arg"));
    }
}

TEST_F(ScriptHost, FailedLoadReportsReleasesAndRerunsStartup)
{
    write_script("hooks.lua", "unloads = 0\n"
                              "set_event_hook('unload', function() unloads = unloads + 1 end)\n"
                              "set_event_hook('draw2d', function() end)\n");
    write_script("broken.lua", "this is not lua\n");
    write_script("fails.lua", "error('boom')\n");
    std::ofstream("data/escape.lua") << "escaped = true\n";
    // Files of the refused names exist: only the name refuses them.
    for (const char* odd : {"a\\b.lua", "bad\x01.lua", "del\x7f.lua", "unit\x1f.lua"})
        write_script(odd, "escaped = true\n");
    start_host(counting_startup);
    struct Row {
        const char* command;
        const char* chat;  // the chat line the failure leaves
    } rows[] = {
        {"missing.lua", "Error cannot open data/script/missing.lua"},
        {"fails.lua", "Error data/script/fails.lua:1: boom"},
        {"broken.lua", "Error data/script/broken.lua:1: '=' expected near 'is'"},
        // Names that would leave the script folder fail as a missing file does.
        {"../escape.lua", "Error cannot open data/script/../escape.lua"},
        {"tutorial/../../escape.lua", "Error cannot open data/script/tutorial/../../escape.lua"},
        {"..", "Error cannot open data/script/.."},
        {"a\\b.lua", "Error cannot open data/script/a\\b.lua"},
        {"bad\x01.lua", "Error cannot open data/script/bad\x01.lua"},
        {"del\x7f.lua", "Error cannot open data/script/del\x7f.lua"},
        {"unit\x1f.lua", "Error cannot open data/script/unit\x1f.lua"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        ASSERT_EQ(0, host->load_script("hooks.lua"));
        const std::string runs = eval("startup_runs");
        chatlog_init();
        EXPECT_EQ(1, host->load_script(row.command));
        EXPECT_EQ(1, host->script_error);
        ASSERT_EQ(1u, chat_lines().size());
        EXPECT_EQ(0u, chat_lines()[0].rfind(row.chat, 0)) << chat_lines()[0];
        EXPECT_EQ("1", eval("unloads"));
        EXPECT_EQ(std::to_string(std::stoi(runs) + 1), eval("startup_runs"));
        // The user script's hooks are gone, the start-up script's are back.
        for (int h = 0; h < LUA_HOOKS; h++)
            EXPECT_EQ(h == HOOK_NEW_GAME, host->lua_hook_refs[h] != LUA_HOOK_UNSET) << lua_hook_name(h);
        EXPECT_EQ("nil", eval("escaped"));
    }
    // The next load that works clears the flag.
    EXPECT_EQ(0, host->load_script("hooks.lua"));
    EXPECT_EQ(0, host->script_error);
}

TEST_F(ScriptHost, ScriptsMayLiveInSubfolders)
{
    write_script("tutorial/lesson.lua", "lesson = ARG1\n");
    start_host(counting_startup);
    for (const char* command : {"tutorial/lesson.lua one", "/tutorial/lesson.lua one", "//tutorial/lesson.lua one"}) {
        SCOPED_TRACE(command);
        run("lesson = nil");
        EXPECT_EQ(0, host->load_script(command));
        EXPECT_EQ("one", eval("lesson"));
    }
}

TEST_F(ScriptHost, LoadingStartupKeepsTheHooks)
{
    write_script("user.lua", "unloads = 0\n"
                             "set_event_hook('unload', function() unloads = unloads + 1 end)\n"
                             "set_event_hook('draw2d', function() end)\n");
    start_host(counting_startup);
    ASSERT_EQ(0, host->load_script("user.lua"));
    EXPECT_EQ(0, host->load_script("startup.lua"));
    EXPECT_NE(LUA_HOOK_UNSET, host->lua_hook_refs[HOOK_DRAW2D]);
    EXPECT_EQ("1", eval("unloads"));
    EXPECT_EQ("3", eval("startup_runs"));
}

TEST_F(ScriptHost, MissingStartupIsReportedAndTheHostStillWorks)
{
    start_host("");
    EXPECT_EQ(1, host->script_error);
    EXPECT_EQ(1, chat_count("Error cannot open data/script/startup.lua: No such file or directory"));
    write_script("ok.lua", "ok = true\n");
    EXPECT_EQ(0, host->load_script("ok.lua"));
    EXPECT_EQ("true", eval("ok"));
}

TEST_F(ScriptHost, LibrariesAndGlobals)
{
    start_host(counting_startup);
    // Scripts keep files, the system and modules; never the debug library.
    EXPECT_EQ("nil", eval("debug"));
    for (const char* name : {"io", "os", "package", "string", "math", "table", "coroutine"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ("table", eval(name));
    }
    EXPECT_EQ("function", eval("require"));
    EXPECT_EQ("function", eval("io.open"));
    EXPECT_EQ("function", eval("os.time"));
    EXPECT_EQ("4.7", eval("VORLANIK_VERSION"));
    struct Row {
        const char* expr;
        const char* value;
    } rows[] = {
        {"JOINTS.NECK", "0"},         {"JOINTS.CHEST", "1"},     {"JOINTS.R_PECS", "4"},
        {"JOINTS.L_ANKLE", "19"},     {"BODYPARTS.HEAD", "0"},   {"BODYPARTS.GROIN", "4"},
        {"BODYPARTS.L_LEG", "17"},    {"BODYPARTS.R_LEG", "18"}, {"BODYPARTS.L_FOOT", "20"},
        {"JOINT_STATE.FORWARD", "1"}, {"JOINT_STATE.BACK", "2"}, {"JOINT_STATE.HOLD", "3"},
        {"JOINT_STATE.RELAX", "4"},   {"FONTS.BIG", "0"},        {"FONTS.MEDIUM", "2"},
        {"FONTS.SMALL", "1"},         {"MSGTYPE.NONE", "0"},     {"MSGTYPE.SERVER", "1"},
        {"MSGTYPE.URL", "2"},         {"MSGTYPE.INGAME", "4"},   {"MSGTYPE.USER", "8"},
        {"MSGTYPE.PLAYER", "16"},     {"JOINTS.SPLEX", "nil"},   {"BODYPARTS.THORAX", "nil"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expr);
        EXPECT_EQ(row.value, eval(row.expr));
    }
    run("function count(t) local n = 0 for _ in pairs(t) do n = n + 1 end return n end");
    EXPECT_EQ("20", eval("count(JOINTS)"));
    EXPECT_EQ("21", eval("count(BODYPARTS)"));
    EXPECT_EQ("4", eval("count(JOINT_STATE)"));
}

TEST_F(ScriptHost, RemoveHooksOfTheOwnStartupScript)
{
    start_host_with_own_startup();
    ASSERT_EQ(0, host->script_error);
    run("calls = ''\n"
        "add_hook('draw2d', 'a', function() calls = calls .. 'a' end)\n"
        "add_hook('draw2d', 'b', function() calls = calls .. 'b' end)\n"
        "add_hook('key_down', 'a', function(k) return k end)\n");
    host->hook_draw2d();
    EXPECT_EQ("ab", eval("calls"));
    EXPECT_EQ(65, host->hook_key(65, 1));
    host->remove_hooks("a");
    host->hook_draw2d();
    EXPECT_EQ("abb", eval("calls"));
    EXPECT_EQ(0, host->hook_key(65, 1));
    EXPECT_EQ(LUA_HOOK_UNSET, host->lua_hook_refs[HOOK_KEY_DOWN]);
    host->remove_hooks("b");
    EXPECT_EQ(LUA_HOOK_UNSET, host->lua_hook_refs[HOOK_DRAW2D]);
}

TEST_F(ScriptHost, RemoveHooksWithoutTheFunctionOnlyComplains)
{
    start_host(counting_startup);
    testing::internal::CaptureStderr();
    host->remove_hooks("a");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, err.rfind("Lua script error: attempt to call a nil value", 0)) << err;
    EXPECT_EQ(1, (int)std::count(err.begin(), err.end(), '\n'));
}

// Scripts that never end: each load gives up after its budget with the error in the chat log,
// releases the hooks and leaves the interpreter working.
TEST_F(ScriptHost, ScriptsThatNeverEndAreStopped)
{
    struct Row {
        const char* name;
        const char* text;
    } rows[] = {
        {"startup.lua", "while true do end\n"},
        {"loop.lua", "set_event_hook('draw2d', function() end)\nwhile true do end\n"},
        {"catches.lua", "while true do pcall(function() while true do end end) end\n"},
        {"coroutine.lua", "coroutine.wrap(function() while true do end end)()\n"},
        {"handler.lua", "xpcall(function() error('x') end, function() while true do end end)\nwhile true do end\n"},
        {"handled.lua", "while true do xpcall(function() while true do end end, function(m) return m end) end\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chatlog_clear_all();
        write_script(row.name, row.text);
        if (!strcmp(row.name, "startup.lua")) {
            start_host("");
        } else {
            start_host(counting_startup);
            EXPECT_EQ(1, host->load_script(row.name));
            EXPECT_EQ(LUA_HOOK_UNSET, host->lua_hook_refs[HOOK_DRAW2D]);
        }
        EXPECT_EQ(1, host->script_error);
        // A coroutine's error comes back with the position of the resume in front.
        const std::string message = std::string("script ") + row.name + " took too long";
        const std::vector<std::string> lines = chat_lines();
        EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [&message](const std::string& l) {
                      return l.rfind("Error ", 0) == 0 && l.size() >= message.size() &&
                             l.compare(l.size() - message.size(), message.size(), message) == 0;
                  }));
        EXPECT_EQ("", run("after = 1 + 1"));
        EXPECT_EQ("2", eval("after"));
        set_lua_host(nullptr);
        host.reset();
    }
    // xpcall's handler still runs on the error, before the stack unwinds.
    start_host(counting_startup);
    EXPECT_EQ("handled boom",
              eval("select(2, xpcall(function() error('boom', 0) end, function(m) return 'handled ' .. m end))"));
    EXPECT_EQ("5", eval("select(2, xpcall(function() return 5 end, print))"));
    EXPECT_EQ("false", eval("xpcall(function() error('x') end, nil)"));
}

// Lua runs finalisers with hooks off, so a __gc that never ended would hang the game past any
// budget: scripts can put no function of their own into one, and every way they tried fails at
// once with an ordinary error.
TEST_F(ScriptHost, ScriptsCannotSetFinalisers)
{
    start_host(counting_startup);
    ASSERT_EQ("nil", eval("newproxy"));
    ASSERT_EQ("false", eval("getmetatable(io.stdout)"));
    // A file looks its methods up in a table of their own: indexing a file reaches no metamethod
    // and never the metatable.
    ASSERT_EQ("nil", eval("io.stdout.__index"));
    ASSERT_EQ("nil", eval("io.stdout.__gc"));
    ASSERT_EQ("file", eval("io.type(io.stdout)"));
    ASSERT_EQ("function", eval("io.stdout.write"));
    ASSERT_EQ("file (", eval("tostring(io.stdout):sub(1, 6)"));
    struct Row {
        const char* name;
        const char* text;
    } rows[] = {
        {"proxy.lua", "local p = newproxy(true)\n"
                      "getmetatable(p).__gc = function() while true do end end\n"
                      "p = nil collectgarbage('collect')\n"},
        {"stdout.lua", "getmetatable(io.stdout).__gc = function() while true do end end\n"},
        {"tmpfile.lua", "local f = io.tmpfile()\n"
                        "getmetatable(f).__gc = function() while true do end end\n"
                        "f = nil collectgarbage('collect')\n"},
        {"rawset.lua", "rawset(getmetatable(io.stdout), '__gc', function() while true do end end)\n"},
        {"index.lua", "local mt = io.stdout.__index\n"
                      "mt.__gc = function() while true do end end\n"
                      "local f = io.open('data/script/startup.lua') f = nil\n"
                      "collectgarbage('collect')\n"},
        {"index_only.lua", "io.stdout.__index.__gc = function() while true do end end\n"},
        {"method.lua", "local f = io.tmpfile() local mt = f.__index f:close()\n"
                       "mt.__gc = function() while true do end end\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        chatlog_clear_all();
        write_script(row.name, row.text);
        EXPECT_EQ(1, host->load_script(row.name));
        const std::vector<std::string> lines = chat_lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(std::string::npos, lines[0].find("took too long")) << lines[0];
        EXPECT_EQ("", run("collectgarbage('collect')"));
    }
    // A dropped file is still flushed and closed by the io library's own finaliser.
    EXPECT_EQ("", run("local f = assert(io.open('dropped.txt', 'w')) f:write('kept') f = nil"));
    EXPECT_EQ("", run("collectgarbage('collect')"));
    std::ifstream in("dropped.txt");
    EXPECT_EQ("kept", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// require finds native modules only in the system's folders: a library a download put in the
// game's folders is never loaded.
TEST_F(ScriptHost, RequireLoadsNoLibraryFromTheGameFolders)
{
    start_host(counting_startup);
    const std::string cpath = eval("package.cpath");
    SCOPED_TRACE(cpath);
    for (size_t at = 0; at <= cpath.size();) {
        const size_t end = std::min(cpath.find(';', at), cpath.size());
        EXPECT_EQ('/', cpath[at]) << cpath.substr(at, end - at);
        at = end + 1;
    }
    EXPECT_NE(std::string::npos, cpath.find("/?.so"));
    std::filesystem::create_directories("custom/bob");
    for (const char* path : {"native.so", "custom/bob/native.so"})
        std::ofstream(path) << "\x7f"
                               "ELF not really\n";
    for (const char* module : {"native", "custom.bob.native"}) {
        SCOPED_TRACE(module);
        const std::string err = eval(std::string("select(2, pcall(require, '") + module + "'))");
        EXPECT_EQ(0u, err.find(std::string("module '") + module + "' not found")) << err;
        EXPECT_EQ(std::string::npos, err.find("error loading module")) << err;
    }
}

// Lua 5.1 checks precompiled code only in part: a patched chunk would run with the interpreter's
// memory at its mercy. Every loader a script has refuses such chunks with an error the script
// sees, however the chunk reaches it, and loads source text as before.
TEST_F(ScriptHost, PrecompiledChunksAreRefused)
{
    start_host(counting_startup);
    ASSERT_EQ("", run("dumped = string.dump(function() return 42 end)\n"
                      "local function put(name, text)\n"
                      "  local f = assert(io.open(name, 'wb')) f:write(text) f:close()\n"
                      "end\n"
                      "put('binary.luac', dumped)\n"
                      "put('shebang.luac', '#!/usr/bin/lua\\n' .. dumped)\n"
                      "put('binmod.lua', dumped)\n"
                      "put('data/script/binary.lua', dumped)\n"
                      "put('textmod.lua', '#!/usr/bin/lua\\nreturn 42')\n"
                      "package.path = './?.lua'\n"
                      "function once(s) local done = false\n"
                      "  return function() if done then return nil end done = true return s end\n"
                      "end\n"
                      "function bytes(s) local at = 0\n"
                      "  return function() at = at + 1 if at > #s then return nil end return s:sub(at, at) end\n"
                      "end\n"));
    struct Row {
        const char* expr;
        const char* value;
    } rows[] = {
        {"select(2, loadstring(dumped))", "binary string: precompiled chunks are not loaded"},
        {"select(2, loadstring(dumped, 'named'))", "named: precompiled chunks are not loaded"},
        {"select(2, load(once(dumped)))", "(load): precompiled chunks are not loaded"},
        {"select(2, load(bytes(dumped), '=bytes'))", "bytes: precompiled chunks are not loaded"},
        {"select(2, loadfile('binary.luac'))", "binary.luac: precompiled chunks are not loaded"},
        {"select(2, loadfile('shebang.luac'))", "shebang.luac: precompiled chunks are not loaded"},
        {"select(2, pcall(dofile, 'binary.luac'))", "binary.luac: precompiled chunks are not loaded"},
        {"select(2, pcall(require, 'binmod'))",
         "error loading module 'binmod' from file './binmod.lua':\n\t./binmod.lua: precompiled chunks are not loaded"},
        // Source text loads as it always did.
        {"loadstring('return 42')()", "42"},
        {"loadstring('return 42', '=named')()", "42"},
        {"load(bytes('return 42'))()", "42"},
        {"loadfile('textmod.lua')()", "42"},
        {"dofile('textmod.lua')", "42"},
        {"require('textmod')", "42"},
        {"select(2, loadstring('x x'))", "[string \"x x\"]:1: '=' expected near 'x'"},
        {"select(2, loadfile('missing.lua'))", "cannot open missing.lua: No such file or directory"},
        {"(select(2, load(function() return {} end)):gsub('^.-:%d+: ', ''))", "reader function must return a string"},
        {"select(2, pcall(require, 'nothing'))",
         "module 'nothing' not found:\n\tno field package.preload['nothing']\n\tno file './nothing.lua'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expr);
        EXPECT_EQ(row.value, eval(row.expr).substr(0, strlen(row.value)));
    }
    // The game's own script loads refuse them too.
    chatlog_clear_all();
    EXPECT_EQ(1, host->load_script("binary.lua"));
    EXPECT_EQ((std::vector<std::string>{"Error data/script/binary.lua: precompiled chunks are not loaded"}),
              chat_lines());
}

// The interpreter's memory is capped: a script that asks for more gets Lua's own error and the
// game goes on with the memory given back.
TEST_F(ScriptHost, ScriptMemoryIsCapped)
{
    const char* rows[] = {
        "big = 'x' while true do big = big .. big end",
        "local s = ('x'):rep(65536) big = {} for i = 1, 2^14 do big[i] = s .. i end",
        "big = {} for i = 1, 2^30 do big[i] = i end",
    };
    start_host(counting_startup);
    for (const char* code : rows) {
        SCOPED_TRACE(code);
        EXPECT_EQ("not enough memory", run(code));
        EXPECT_EQ("", run("big = nil collectgarbage()"));
        EXPECT_LT(number("collectgarbage('count')"), 64.0 * 1024);
        EXPECT_EQ("", run("small = ('y'):rep(1000)"));
    }
    // A script load that runs out: the error in the chat log, the next script runs.
    write_script("greedy.lua", std::string(rows[0]) + "\n");
    write_script("modest.lua", "modest = #('z'):rep(10)\n");
    EXPECT_EQ(1, host->load_script("greedy.lua"));
    EXPECT_EQ(1, chat_count("Error not enough memory")) << testing::PrintToString(chat_lines());
    EXPECT_EQ(0, host->load_script("modest.lua"));
    EXPECT_EQ("10", eval("modest"));
}

}  // namespace

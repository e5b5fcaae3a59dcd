#ifndef TESTS_SCRIPT_SCRIPT_FIXTURE_H
#define TESTS_SCRIPT_SCRIPT_FIXTURE_H

// A script host in a folder of its own: each test runs in a fresh temporary
// working directory with a data/script/ folder, an empty chat log and no
// host installed; everything is removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "base/chatlog.h"
#include "gui/chat_tabs.h"
#include "script/lua_host.h"
#include "tests/script/run_folder_fixture.h"

// The game's own start-up script.
#define SOURCE_STARTUP_LUA VK_TEST_DATA_DIR "/../../data/script/startup.lua"

class ScriptTest : public RunFolderTest {
protected:
    std::unique_ptr<LuaHost> host;

    void TearDown() override
    {
        set_lua_host(nullptr);
        host.reset();
        RunFolderTest::TearDown();
    }

    static void write_script(const std::string& name, const std::string& text)
    {
        const std::string path = "data/script/" + name;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path) << text;
    }

    // Opens the host with this start-up script (none when empty).
    void start_host(const std::string& startup)
    {
        if (!startup.empty())
            write_script("startup.lua", startup);
        host.reset(new LuaHost());
        set_lua_host(host.get());
    }

    void start_host_with_own_startup()
    {
        std::ifstream in(SOURCE_STARTUP_LUA);
        ASSERT_TRUE(in.good()) << SOURCE_STARTUP_LUA;
        start_host(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }

    // Runs a chunk; "" when it ran, else its error message.
    std::string run(const std::string& code)
    {
        lua_State* L = host->state;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
            lua_pop(L, 1);
            return msg;
        }
        return "";
    }

    // The value of a Lua expression as text ("nil" for nil, "true"/"false" for booleans).
    std::string eval(const std::string& expr)
    {
        lua_State* L = host->state;
        const std::string code = "return " + expr;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            std::string msg = std::string("error: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
            lua_pop(L, 1);
            return msg;
        }
        std::string out;
        if (lua_isnil(L, -1))
            out = "nil";
        else if (lua_isboolean(L, -1))
            out = lua_toboolean(L, -1) ? "true" : "false";
        else if (lua_isstring(L, -1))
            out = lua_tostring(L, -1);
        else
            out = lua_typename(L, lua_type(L, -1));
        lua_pop(L, 1);
        return out;
    }

    // An API error as raised, without the position of the calling script line that Lua puts in
    // front ("[string \"...\"]:1: "); "no position: " and the text when it has none.
    static std::string without_position(const std::string& err)
    {
        const size_t close = err.find("\"]:");
        if (err.rfind("[string \"", 0) != 0 || close == std::string::npos)
            return "no position: " + err;
        size_t at = close + 3;
        while (at < err.size() && err[at] >= '0' && err[at] <= '9')
            at++;
        if (err.compare(at, 2, ": ") != 0)
            return "no position: " + err;
        return err.substr(at + 2);
    }

    // The error `call` raises, without its position ("no position: nil" when it raises none).
    std::string err_of(const std::string& call)
    {
        return without_position(eval("select(2, pcall(function() return " + call + " end))"));
    }

    double number(const std::string& expr)
    {
        lua_State* L = host->state;
        const std::string code = "return " + expr;
        double v = -12345.0;
        if (luaL_loadstring(L, code.c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0 && lua_isnumber(L, -1))
            v = lua_tonumber(L, -1);
        else
            ADD_FAILURE() << expr << " is not a number";
        lua_pop(L, 1);
        return v;
    }

    static int chat_count(const std::string& line)
    {
        int n = 0;
        for (const std::string& l : chat_lines())
            n += l == line;
        return n;
    }
};

#endif

// The script host's costs on the frame's road.
//
// UnsetHook: a dispatcher whose hook no script set (the common case, many per
// frame). EmptyHook: a hook set to a function that does nothing. ConsoleHook:
// a 299-character chat line offered to a console hook that ignores it.
// GetJointInfo: the Lua call get_joint_info(0, 3) on a built fight, made 100
// times from a Lua loop per iteration; "per_call" is the time of one call.
//
// The host runs without a start-up script: its failure to load is reported
// once into the chat log at start.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "bench/fight_driver.h"
#include "gui/chat_tabs.h"
#include "script/lua_host.h"
#include "base/chatlog.h"

namespace {

LuaHost* bench_host()
{
    static LuaHost* host = nullptr;
    if (!host) {
        chat_tabs_reset();
        chatlog_init();
        host = new LuaHost();
        set_lua_host(host);
    }
    return host;
}

void run_lua(LuaHost* host, const char* code)
{
    if (luaL_loadstring(host->state, code) != 0 || lua_pcall(host->state, 0, 0, 0) != 0)
        abort();
}

void UnsetHook(benchmark::State& state)
{
    LuaHost* host = bench_host();
    run_lua(host, "set_event_hook('draw2d', nil)");
    for (auto _ : state)
        host->hook_draw2d();
}

void EmptyHook(benchmark::State& state)
{
    LuaHost* host = bench_host();
    run_lua(host, "set_event_hook('draw2d', function() end)");
    for (auto _ : state)
        host->hook_draw2d();
    run_lua(host, "set_event_hook('draw2d', nil)");
}

void ConsoleHook(benchmark::State& state)
{
    LuaHost* host = bench_host();
    run_lua(host, "set_event_hook('console', function(text, kind) end)");
    uint16_t line[CHAT_LINE_UNITS];
    for (int i = 0; i < CHAT_LINE_UNITS - 1; i++)
        line[i] = (uint16_t)('a' + i % 26);
    line[CHAT_LINE_UNITS - 1] = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(host->hook_console(line, MSG_INGAME));
    run_lua(host, "set_event_hook('console', nil)");
}

#define CALLS_PER_ITERATION 100

void GetJointInfo(benchmark::State& state)
{
    LuaHost* host = bench_host();
    // A short fight builds the world the query reads.
    FightSetup setup = {};
    setup.matchframes = 20;
    if (play_fight(&setup, nullptr) != 0) {
        state.SkipWithError("the fight did not end");
        return;
    }
    run_lua(host, "function bench_joint_info(n) for i = 1, n do get_joint_info(0, 3) end end");
    lua_State* L = host->state;
    for (auto _ : state) {
        lua_getglobal(L, "bench_joint_info");
        lua_pushinteger(L, CALLS_PER_ITERATION);
        if (lua_pcall(L, 1, 0, 0) != 0)
            abort();
    }
    state.counters["per_call"] = benchmark::Counter((double)state.iterations() * CALLS_PER_ITERATION,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(UnsetHook);
BENCHMARK(EmptyHook);
BENCHMARK(ConsoleHook);
BENCHMARK(GetJointInfo);

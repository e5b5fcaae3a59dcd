// The script host's costs on the frame's road.
//
// UnsetHook: a dispatcher whose hook no script set (the common case, many per
// frame). EmptyHook: a hook set to a function that does nothing. ConsoleHook:
// a 299-character chat line offered to a console hook that ignores it.
// GetJointInfo: the Lua call get_joint_info(0, 3) on a built fight, made 100
// times from a Lua loop per iteration; "per_call" is the time of one call.
//
// GetJointPos, SetJointState: 100,000 calls of get_joint_pos(0, j) and
// set_joint_state(0, j, s) from one Lua loop per iteration, over all joints
// and states (goal: under a second each). GetActiveBloods: one call of
// get_active_bloods() with all 256 drops live (goal: under 50 us).
//
// RunCmdToggle: 100,000 run_cmd('smoothcamera ...') from one Lua loop per
// iteration, a console toggle switched on and off (goal: under 0.5 s).
// GetCameraInfo: one get_camera_info() call from C (goal: under 5 us).
//
// ScriptDraw2d, ScriptDraw3d: what a drawing script adds to a frame at 1280 x 720 on the
// fixed-function renderer, rasterised before the next (glFinish): a draw2d hook of 200 draw_text
// and 200 draw_quad, a draw3d hook of 100 draw_box (goal: under 5 ms a frame together on Mesa's
// software GL, LP_NUM_THREADS=2), with the game's fonts loaded. "cut_short" counts the frames
// whose hook overran its time budget (and was set again). Run under xvfb-run without a display.
//
// The host runs without a start-up script: its failure to load is reported
// once into the chat log at start.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include "base/camera.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "bench/fight_driver.h"
#include "gui/chat_tabs.h"
#include "render/renderer.h"
#include "scene/draw_2d.h"
#include "scene/text.h"
#include "script/lua_host.h"
#include "simulation/blood_pool.h"
#include "tests/support/test_fonts.h"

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

// A short fight builds the world the queries read; 0 when it did.
int build_fight_world(benchmark::State& state)
{
    FightSetup setup = {};
    setup.matchframes = 20;
    if (play_fight(&setup, nullptr) != 0) {
        state.SkipWithError("the fight did not end");
        return 1;
    }
    return 0;
}

#define CALLS_PER_ITERATION 100

void GetJointInfo(benchmark::State& state)
{
    LuaHost* host = bench_host();
    if (build_fight_world(state) != 0)
        return;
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

#define LOOP_CALLS 100000

// Runs the Lua function `name` with LOOP_CALLS as its argument once per iteration.
void run_lua_loop(benchmark::State& state, LuaHost* host, const char* name)
{
    lua_State* L = host->state;
    for (auto _ : state) {
        lua_getglobal(L, name);
        lua_pushinteger(L, LOOP_CALLS);
        if (lua_pcall(L, 1, 0, 0) != 0)
            abort();
    }
}

void GetJointPos(benchmark::State& state)
{
    LuaHost* host = bench_host();
    if (build_fight_world(state) != 0)
        return;
    run_lua(host, "function bench_joint_pos(n) local x for i = 1, n do x = get_joint_pos(0, i % 20) end end");
    run_lua_loop(state, host, "bench_joint_pos");
}

void SetJointState(benchmark::State& state)
{
    LuaHost* host = bench_host();
    if (build_fight_world(state) != 0)
        return;
    run_lua(host, "function bench_joint_state(n) for i = 1, n do set_joint_state(0, i % 20, i % 4 + 1) end end");
    run_lua_loop(state, host, "bench_joint_state");
}

void GetActiveBloods(benchmark::State& state)
{
    LuaHost* host = bench_host();
    if (build_fight_world(state) != 0)
        return;
    for (int i = 0; i < MAX_BLOOD_DROPS; i++)
        blood_drop_get(i)->life = 50;
    lua_State* L = host->state;
    for (auto _ : state) {
        lua_getglobal(L, "get_active_bloods");
        if (lua_pcall(L, 0, 1, 0) != 0 || lua_objlen(L, -1) != MAX_BLOOD_DROPS - 1)
            abort();
        lua_pop(L, 1);
    }
    for (int i = 0; i < MAX_BLOOD_DROPS; i++)
        blood_drop_get(i)->life = 0;
}

void RunCmdToggle(benchmark::State& state)
{
    LuaHost* host = bench_host();
    const int smoothcam = option_value(OPT_SMOOTHCAM);
    run_lua(host, "function run_cmd_loop() for i = 1, 100000 do run_cmd(i % 2 == 0 and 'smoothcamera 1' or "
                  "'smoothcamera 0') end end");
    lua_State* L = host->state;
    for (auto _ : state) {
        lua_getglobal(L, "run_cmd_loop");
        if (lua_pcall(L, 0, 0, 0) != 0)
            abort();
    }
    option_get(OPT_SMOOTHCAM)->value = smoothcam;
    state.SetLabel("goal: under 500 ms");
}

void GetCameraInfo(benchmark::State& state)
{
    LuaHost* host = bench_host();
    camera_reset_state();
    lua_State* L = host->state;
    for (auto _ : state) {
        lua_getglobal(L, "get_camera_info");
        if (lua_pcall(L, 0, 1, 0) != 0 || !lua_istable(L, -1))
            abort();
        lua_pop(L, 1);
    }
    state.SetLabel("goal: under 5 us");
}

const int DRAW_WIDTH = 1280;
const int DRAW_HEIGHT = 720;

// The drawing benchmarks' run folder of fonts.
std::string& font_dir()
{
    static std::string dir = "/tmp/lua_bench_XXXXXX";
    return dir;
}

// The hidden window and a fixed-function renderer for the drawing benchmarks; 1 skips them.
int draw_env(benchmark::State& state)
{
    const char* why = nullptr;
    if (bench_gl_env_open("lua_bench", DRAW_WIDTH, DRAW_HEIGHT, &why) != 0) {
        state.SkipWithError(why);
        return 1;
    }
    if (!renderer) {
        option_get(OPT_WIDTH)->value = DRAW_WIDTH;
        option_get(OPT_HEIGHT)->value = DRAW_HEIGHT;
        option_get(OPT_SHADERS)->value = 0;
        create_renderer();
        render_init_gl_state();
    }
    // The game's fonts, from a run folder of their own, kept until the process exits (the faces
    // read their files as glyphs are first drawn); without them draw_text draws nothing.
    static int fonts = -1;
    if (fonts < 0) {
        fonts = 1;
        if (mkdtemp(&font_dir()[0])) {
            std::atexit([] {
                std::error_code ec;
                std::filesystem::remove_all(font_dir(), ec);
            });
            if (copy_test_fonts(font_dir()) == 0) {
                const std::filesystem::path old_dir = std::filesystem::current_path();
                std::filesystem::current_path(font_dir());
                fonts = load_fonts() == 0 ? 0 : 1;
                std::filesystem::current_path(old_dir);
            }
        }
    }
    if (fonts != 0) {
        state.SkipWithError("the fonts did not load");
        return 1;
    }
    return 0;
}

// The calls the benchmark's hook counted in the Lua global hook_calls.
double hook_calls(LuaHost* host)
{
    lua_getglobal(host->state, "hook_calls");
    const double calls = lua_tonumber(host->state, -1);
    lua_pop(host->state, 1);
    return calls;
}

// A hook that overran its time budget (a loaded machine can stall one frame past it) was removed
// with all the others: it is set again, untimed, and the times it happened are counted in
// "cut_short". Any cut short makes a run's figure doubtful; a run with none is the one to read.
void rearm_hook(benchmark::State& state, LuaHost* host, const char* set_hook, double* expected, int* cut_short)
{
    *expected += 1.0;
    if (hook_calls(host) >= *expected)
        return;
    state.PauseTiming();
    run_lua(host, set_hook);
    *expected = hook_calls(host);
    ++*cut_short;
    state.ResumeTiming();
}

void ScriptDraw2d(benchmark::State& state)
{
    LuaHost* host = bench_host();
    if (draw_env(state) != 0)
        return;
    run_lua(host, "hook_calls = 0 function bench_draw2d()"
                  " hook_calls = hook_calls + 1"
                  " for i = 1, 200 do"
                  "  set_color(0.2, 0.4, 0.8, 0.6)"
                  "  draw_quad(i * 6 % 1200, i * 3 % 700, 40, 16)"
                  "  set_color(1, 1, 1, 1)"
                  "  draw_text('score ' .. i, i * 6 % 1200, i * 3 % 700, FONTS.SMALL)"
                  " end end");
    renderer->begin_frame();
    // Once outside the hook first: the glyphs' first drawing renders them, a cost of the first
    // frame only.
    begin_2d();
    const char* set_hook = "set_event_hook('draw2d', bench_draw2d)";
    run_lua(host, "bench_draw2d() hook_calls = 0");
    run_lua(host, set_hook);
    end_2d();
    double expected = 0.0;
    int cut_short = 0;
    for (auto _ : state) {
        begin_2d();
        host->hook_draw2d();
        end_2d();
        glFinish();
        rearm_hook(state, host, set_hook, &expected, &cut_short);
    }
    renderer->end_frame();
    state.counters["cut_short"] = cut_short;
    run_lua(host, "set_event_hook('draw2d', nil)");
    state.SetLabel("200 draw_text and 200 draw_quad; goal with ScriptDraw3d: under 5 ms");
}

void ScriptDraw3d(benchmark::State& state)
{
    LuaHost* host = bench_host();
    if (draw_env(state) != 0)
        return;
    run_lua(host, "hook_calls = 0 function bench_draw3d()"
                  " hook_calls = hook_calls + 1"
                  " for i = 1, 100 do"
                  "  set_color(i / 100, 0.5, 0.2, 1)"
                  "  draw_box(i % 10 * 0.4 - 2, math.floor(i / 10) * 0.4 - 2, 0.5, 0.2, 0.2, 0.2, i * 3, 0, i)"
                  " end end");
    const char* set_hook = "set_event_hook('draw3d', bench_draw3d)";
    run_lua(host, set_hook);
    renderer->begin_frame();
    double expected = 0.0;
    int cut_short = 0;
    for (auto _ : state) {
        host->hook_draw3d();
        glFinish();
        rearm_hook(state, host, set_hook, &expected, &cut_short);
    }
    renderer->end_frame();
    state.counters["cut_short"] = cut_short;
    run_lua(host, "set_event_hook('draw3d', nil)");
    state.SetLabel("100 draw_box; goal with ScriptDraw2d: under 5 ms");
}

}  // namespace

BENCHMARK(ScriptDraw2d)->Unit(benchmark::kMillisecond);
BENCHMARK(ScriptDraw3d)->Unit(benchmark::kMillisecond);
BENCHMARK(UnsetHook);
BENCHMARK(EmptyHook);
BENCHMARK(ConsoleHook);
BENCHMARK(GetJointInfo);
BENCHMARK(GetJointPos)->Unit(benchmark::kMillisecond);
BENCHMARK(SetJointState)->Unit(benchmark::kMillisecond);
BENCHMARK(GetActiveBloods)->Unit(benchmark::kMicrosecond);
BENCHMARK(RunCmdToggle)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(GetCameraInfo)->Unit(benchmark::kMicrosecond);

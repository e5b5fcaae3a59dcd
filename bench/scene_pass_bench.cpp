// What a whole shader-renderer frame of a fight costs: the first 300 frames of
// the standard fight (tests/support/standard_fight.moves), played once into the
// replay cache and shown from it frame by frame as a replay shows them, at
// 1280 x 720 with the start-up world shader, once without and once with sharp
// shadows. Each frame is the renderer's begin, scene pass, finish pass and end,
// as the game draws one, finished on the GPU before the next; the camera looks
// across the fighters. The counter ms_per_frame is the mean real time of a
// frame, main_ms_per_frame the main thread's processor time in it (the frame's
// restore from the cache included), uniform_lookups_per_frame the program
// uniforms looked up by name and allocations_per_frame the operator new calls
// of the process (the driver's C++ included), both counted over the frames
// after the first.
// Mesa's software GL with the rasteriser threads LP_NUM_THREADS says (two
// when unset). Goals: 35 ms per frame on eight threads, 70 ms on two
// (LP_NUM_THREADS=2 taskset -c 0,1). Runs in a hidden window (xvfb-run) in a
// scratch folder.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <new>

#include "render/gl.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "bench/fight_driver.h"
#include "bench/gl_call_count.h"
#include "net/replay_cache.h"
#include "shader/render_shader.h"
#include "shader/world_shader.h"
#include "tests/app/gl_game.h"
#include "tests/support/fight_camera.h"
#include "tests/support/layer_hooks.h"

// Every operator new of the process, counted for the frames' allocations; the replacement pair
// below goes to malloc and free, which the compiler cannot see match.
std::atomic<long> allocations{0};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

long uniform_lookups = 0;
GLint (*driver_uniform_location)(GLuint, const GLchar*) = nullptr;

GLint counted_uniform_location(GLuint program, const GLchar* name)
{
    uniform_lookups++;
    return driver_uniform_location(program, name);
}

const int kWidth = 1280;
const int kHeight = 720;
const int kFrames = 300;

// The shader renderer on the game's GL set-up with the standard fight in the replay cache (played
// once). Returns true, or false with the benchmark skipped.
bool standard_fight_ready(benchmark::State& state)
{
    static bool played = false;
    if (!bench_shader_renderer(state, "scene_pass_bench", kWidth, kHeight, nullptr))
        return false;
    if (!dynamic_cast<RenderShader*>(renderer) && (gl_game_open() != 0 || !dynamic_cast<RenderShader*>(renderer))) {
        state.SkipWithError("the shader renderer did not start");
        return false;
    }
    if (played)
        return true;
    static FightScript script;
    FightSetup setup = {};
    setup.matchframes = 500;
    setup.script = &script;
    FightOutcome outcome;
    if (replaycache_alloc() != 0 || fight_script_load(VK_SUPPORT_DIR "/standard_fight.moves", &script) != 0 ||
        play_fight(&setup, &outcome) != 0 || outcome.frames < kFrames) {
        state.SkipWithError("the standard fight did not play");
        return false;
    }
    played = true;
    return true;
}

// Frame `frame` of the fight as the game draws it, finished on the GPU.
void draw_fight_frame(int frame)
{
    replaycache_restore_frame(frame);
    vk_test_support::look_across_fighters(0.8f, 4.0f, 2.3f);
    bench_draw_finished_frame();
}

double thread_seconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1e-9 * (double)t.tv_nsec;
}

void BM_ShaderFightFrames(benchmark::State& state)
{
    const bool sharp = state.range(0) != 0;
    setenv("LP_NUM_THREADS", "2", 0);
    if (!standard_fight_ready(state))
        return;
    apply_worldshader_preset();
    set_worldshader_setting(6, sharp ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
    // The first frame resolves the driver's entry point and compiles its program variants.
    draw_fight_frame(0);
    gl_count::dump_frames("bench", [](int i) { draw_fight_frame(100 + i); });
    driver_uniform_location = epoxy_glGetUniformLocation;
    epoxy_glGetUniformLocation = counted_uniform_location;
    uniform_lookups = 0;
    const long allocations_before = allocations.load();
    double seconds = 0.0, main_seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const double main_start = thread_seconds();
        for (int i = 0; i < kFrames; i++)
            draw_fight_frame(i);
        main_seconds += thread_seconds() - main_start;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    epoxy_glGetUniformLocation = driver_uniform_location;
    const double frames = (double)kFrames * (double)state.iterations();
    state.counters["uniform_lookups_per_frame"] = (double)uniform_lookups / frames;
    state.counters["allocations_per_frame"] = (double)(allocations.load() - allocations_before) / frames;
    state.counters["ms_per_frame"] = 1000.0 * seconds / frames;
    state.counters["main_ms_per_frame"] = 1000.0 * main_seconds / frames;
    state.SetLabel(sharp ? "sharp shadows" : "no sharp shadows");
}
BENCHMARK(BM_ShaderFightFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

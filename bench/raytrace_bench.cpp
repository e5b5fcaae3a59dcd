// What a ray-traced frame of the standard fight costs: 300 frames of the
// scripted fight, each simulated and then drawn by the ray tracer (begin,
// scene pass, finish pass, end, finished on the GPU; only the drawing is
// timed), at 1280 x 720 and 640 x 360 with the start-up world shader and no
// antialiasing. Goals at 1280 x 720: 100 ms per frame with Mesa's software GL
// on eight threads, 250 ms on two (LP_NUM_THREADS=2 taskset -c 0,1). Reports
// the draw calls and the C++ heap allocations per frame. Runs in a hidden
// window (xvfb-run) in a scratch folder.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include "render/gl.h"
#include "app/game_flow.h"
#include "base/camera.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "bench/fight_driver.h"
#include "shader/render_shader.h"
#include "shader/world_shader.h"
#include "simulation/simulation.h"
#include "tests/app/gl_game.h"
#include "tests/support/layer_hooks.h"

namespace {
std::atomic<long> heap_allocations{0};
}  // namespace

// The replacement pair goes to malloc and free, which the compiler cannot see match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size)
{
    heap_allocations++;
    if (void* p = malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
#pragma GCC diagnostic pop

namespace {

const int kFrames = 300;

// Draw calls of the frame, counted through epoxy's entry points.
long draw_calls = 0;
decltype(epoxy_glDrawElements) real_draw_elements = nullptr;
decltype(epoxy_glDrawArrays) real_draw_arrays = nullptr;
void GLAPIENTRY count_draw_elements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    draw_calls++;
    real_draw_elements(mode, count, type, indices);
}
void GLAPIENTRY count_draw_arrays(GLenum mode, GLint first, GLsizei count)
{
    draw_calls++;
    real_draw_arrays(mode, first, count);
}

FightScript script;

void BM_RaytracedStandardFight(benchmark::State& state)
{
    const int width = (int)state.range(0), height = (int)state.range(1);
    const char* why = nullptr;
    if (bench_gl_env_open("raytrace_bench", 1280, 720, &why) != 0) {
        state.SkipWithError(why);
        return;
    }
    if (fight_script_load(VK_SUPPORT_DIR "/standard_fight.moves", &script) != 0) {
        state.SkipWithError("cannot read the standard fight's moves");
        return;
    }
    destroy_renderer();
    option_get(OPT_WIDTH)->value = width;
    option_get(OPT_HEIGHT)->value = height;
    option_get(OPT_SHADERS)->value = 1;
    option_get(OPT_RAYTRACING)->value = 1;
    option_get(OPT_ANTIALIASING)->value = 0;
    if (gl_game_open() != 0 || !dynamic_cast<RenderShaderRaytrace*>(renderer)) {
        state.SkipWithError("the ray tracer did not start");
        return;
    }
    apply_worldshader_preset();
    renderer->apply_world_shader();
    // One frame first: the driver compiles its program variants, and epoxy resolves the draw
    // entry points in place of its stubs, which the counters below then call.
    bench_draw_finished_frame();
    real_draw_elements = epoxy_glDrawElements;
    real_draw_arrays = epoxy_glDrawArrays;
    double seconds = 0.0;
    long draws = 0, allocations = 0, frames = 0, late_allocations = 0, late_frames = 0;
    for (auto _ : state) {
        FightSetup setup = {};
        setup.script = &script;
        FightStepper stepper;
        if (fight_begin(&setup, &stepper) != 0) {
            state.SkipWithError("the standard fight did not start");
            return;
        }
        for (int i = 0; i < kFrames && fight_next_frame(&stepper); i++) {
            camera_target[0] = 1.0f;
            camera_target[1] = 1.45f;
            camera_target[2] = 0.8f;
            camera_pos[0] = 5.0f;
            camera_pos[1] = 1.45f;
            camera_pos[2] = 2.3f;
            epoxy_glDrawElements = count_draw_elements;
            epoxy_glDrawArrays = count_draw_arrays;
            draw_calls = 0;
            const long allocated = heap_allocations;
            const auto start = std::chrono::steady_clock::now();
            bench_draw_finished_frame();
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            allocations += heap_allocations - allocated;
            // The driver compiles each program variant on its first draw: the last third of the
            // fight shows what a frame allocates once everything has been drawn once.
            if (i >= 2 * kFrames / 3) {
                late_allocations += heap_allocations - allocated;
                late_frames++;
            }
            epoxy_glDrawElements = real_draw_elements;
            epoxy_glDrawArrays = real_draw_arrays;
            draws += draw_calls;
            frames++;
        }
    }
    if (frames == 0) {
        state.SkipWithError("no frame was drawn");
        return;
    }
    state.counters["ms_per_frame"] = 1000.0 * seconds / (double)frames;
    state.counters["draws_per_frame"] = (double)draws / (double)frames;
    state.counters["allocs_per_frame"] = (double)allocations / (double)frames;
    if (late_frames > 0)
        state.counters["allocs_per_late_frame"] = (double)late_allocations / (double)late_frames;
    state.counters["frames"] = (double)frames;
    state.SetLabel(width == 1280 ? "goal: 100 ms on 8 threads, 250 ms on 2" : "reported");
}
BENCHMARK(BM_RaytracedStandardFight)
    ->Args({1280, 720})
    ->Args({640, 360})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

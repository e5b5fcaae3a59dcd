// What a whole shader-renderer frame of a fight costs: 300 frames of a fresh
// local fight (frame 0, both fighters in the camera's view) at 1280 x 720 with
// the start-up world shader, once without and once with sharp shadows. Each
// frame is the renderer's begin, scene pass, finish pass and end, finished on
// the GPU before the next. Mesa's software GL with two rasteriser threads
// (LP_NUM_THREADS=2 unless the environment says otherwise); goal: 70 ms per
// frame on two threads. Runs in a hidden window (xvfb-run) in a scratch folder.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

#include "app/game_flow.h"
#include "base/camera.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "render/gl.h"
#include "shader/render_shader.h"
#include "shader/world_shader.h"
#include "tests/app/gl_game.h"
#include "tests/support/layer_hooks.h"

namespace {

const int kWidth = 1280;
const int kHeight = 720;
const int kFrames = 300;

void BM_ShaderFightFrames(benchmark::State& state)
{
    const bool sharp = state.range(0) != 0;
    setenv("LP_NUM_THREADS", "2", 0);
    if (!bench_shader_renderer(state, "scene_pass_bench", kWidth, kHeight, nullptr))
        return;
    if (!dynamic_cast<RenderShader*>(renderer)) {
        if (gl_game_open() != 0 || !dynamic_cast<RenderShader*>(renderer)) {
            state.SkipWithError("the shader renderer did not start");
            return;
        }
    }
    apply_worldshader_preset();
    set_worldshader_setting(6, sharp ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
    new_local_game();
    camera_target[0] = 1.0f;
    camera_target[1] = 1.45f;
    camera_target[2] = 0.8f;
    camera_pos[0] = 5.0f;
    camera_pos[1] = 1.45f;
    camera_pos[2] = 2.3f;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kFrames; i++) {
            renderer->begin_frame();
            renderer->draw_scene();
            renderer->finish_scene();
            renderer->end_frame();
            glFinish();
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["ms_per_frame"] = 1000.0 * seconds / ((double)kFrames * (double)state.iterations());
    state.SetLabel(sharp ? "sharp shadows" : "no sharp shadows");
}
BENCHMARK(BM_ShaderFightFrames)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace


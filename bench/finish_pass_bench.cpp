// What the finish pass's post-processing adds to a frame at 1280 x 720 on
// Mesa's software GL: depth of field (both window copies, the depth filter and
// the two gaussian passes; goal 25 ms on 8 threads), and 256 fluid blood drops
// (buffered into chains, their vertices built, drawn mirrored and upright;
// goal 3 ms). Run with LP_NUM_THREADS=8 and 2 in a hidden window (xvfb-run).

#include <benchmark/benchmark.h>

#include <cmath>

#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "render/screen_copy.h"
#include "shader/render_shader.h"
#include "shader/scene_pass.h"
#include "tests/support/layer_hooks.h"

namespace {

const int kWidth = 1280;
const int kHeight = 720;

// The shader renderer with depth of field and fluid blood on, looking at the origin from 3 units.
RenderShader* finish_renderer(benchmark::State& state)
{
    option_get(OPT_DEPTHOFFIELD)->value = 1;
    option_get(OPT_FLUID)->value = 1;
    option_get(OPT_REFLECTION)->value = 1;
    RenderShader* r = nullptr;
    if (!bench_shader_renderer(state, "finish_pass_bench", kWidth, kHeight, &r))
        return nullptr;
    set_screen_copy_size(kWidth, kHeight);
    bind_render_target(r, -1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, (double)kWidth / kHeight, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0.0, -3.0, 1.0, 0.0, 0.0, 0.8, 0.0, 0.0, 1.0);
    return r;
}

void BM_DepthOfFieldPerFrame(benchmark::State& state)
{
    RenderShader* r = finish_renderer(state);
    if (!r)
        return;
    if (!option_value(OPT_DEPTHOFFIELD)) {
        state.SkipWithError("depth of field is not supported here");
        return;
    }
    // The first frame makes the copy textures and lets the driver compile its program variants.
    copy_depth_for_dof(r);
    apply_depth_of_field(r);
    glFinish();
    for (auto _ : state) {
        copy_depth_for_dof(r);
        apply_depth_of_field(r);
        glFinish();
    }
    state.SetLabel("copies, depth filter, two gaussian passes (goal 25 ms on 8 threads)");
}
BENCHMARK(BM_DepthOfFieldPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DepthCopy(benchmark::State& state)
{
    RenderShader* r = finish_renderer(state);
    if (!r)
        return;
    copy_depth_for_dof(r);
    glFinish();
    for (auto _ : state) {
        copy_depth_for_dof(r);
        glFinish();
    }
    state.SetLabel("the depth copy alone (reported)");
}
BENCHMARK(BM_DepthCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

// 256 drops in a few falling streams round the origin, as a bleeding fighter sheds them.
void pour_drops(RenderShader* r)
{
    r->set_color(0.6f, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < FLUID_DROPS_MAX; i++) {
        const int stream = i % 5;
        const double p[3] = {-0.8 + 0.4 * stream + 0.01 * sin(i * 0.7), 0.0, 1.6 - 0.006 * (i / 5)};
        const double v[3] = {0.3 * (stream - 2), 0.0, -2.0 - 0.05 * (i / 5)};
        r->add_blood_drop(p, v, 0.02f, 0);
    }
}

void BM_FluidDrops256(benchmark::State& state)
{
    RenderShader* r = finish_renderer(state);
    if (!r)
        return;
    if (!option_value(OPT_FLUID)) {
        state.SkipWithError("fluid blood is not supported here");
        return;
    }
    glEnable(GL_DEPTH_TEST);
    for (auto _ : state) {
        r->fluid_drop_end = r->fluid_drops;
        for (FluidChain& g : r->fluid_groups)
            g.newest = g.second = nullptr;
        pour_drops(r);
        draw_fluid_mirror(r);
        r->draw_fluid_blood(0.0f);
        glFinish();
    }
    state.SetLabel("256 drops chained, built, mirrored and drawn (goal 3 ms)");
}
BENCHMARK(BM_FluidDrops256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

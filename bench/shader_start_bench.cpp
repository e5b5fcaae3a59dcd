// What starting the shader renderer costs at 1280 x 720 on Mesa's software GL: construction and
// init, programs, meshes and render targets included (goal: under 1 s, also with
// LP_NUM_THREADS=2 under taskset -c 0,1), and what one landed drop costs when 2,000 stained
// floor patches exist already (goal: under 0.5 ms of CPU). Runs in a hidden window (xvfb-run)
// inside a scratch folder with the fonts.

#include <benchmark/benchmark.h>

#include <map>

#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "shader/render_shader.h"
#include "tests/support/layer_hooks.h"

namespace {

const int kWidth = 1280;
const int kHeight = 720;

// The window and options; each benchmark starts its own renderers.
bool open_env(benchmark::State& state)
{
    if (!bench_shader_renderer(state, "shader_start_bench", kWidth, kHeight, nullptr))
        return false;
    option_get(OPT_BLOODSTAINS)->value = 1;
    return true;
}

void BM_ShaderRendererStart(benchmark::State& state)
{
    if (!open_env(state))
        return;
    bool failed = false;
    for (auto _ : state) {
        RenderShader* r = new RenderShader();
        failed |= !r->init();
        state.PauseTiming();
        r->release();
        delete r;
        option_get(OPT_SHADERS)->value = 1;
        state.ResumeTiming();
    }
    if (failed)
        state.SkipWithError("the shader renderer did not start");
}
BENCHMARK(BM_ShaderRendererStart)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One splash of nine stains at a fresh spot, onto 2,000 stained patches: the mesh of every
// patch is rebuilt once when the splash hands out slots.
void BM_SplatOntoTwoThousandPatches(benchmark::State& state)
{
    if (!open_env(state))
        return;
    RenderShader* r = new RenderShader();
    init_floor_patches(r);
    const float colour[3] = {0.5f, 0.0f, 0.0f}, still[3] = {0, 0, 0};
    float shape[16];
    for (int i = 0; i < 16; i++)
        shape[i] = (float)((i * 7) % 16) / 16.0f;
    // Patches 0.24 apart on a 50 x 40 grid, one slot each.
    for (int iy = 0; iy < 40 && r->floor_patch_map.size() < 2000; iy++)
        for (int ix = 0; ix < 50; ix++) {
            const float at[2] = {0.24f * (float)ix + 0.12f, 0.24f * (float)iy + 0.12f};
            paint_stain(r, at, still, 0.02f, colour);
        }
    const std::map<uint64_t, int> base_map = r->floor_patch_map;
    const int base_count = r->floor_patch_count;
    int n = 0;
    for (auto _ : state) {
        const float pos[3] = {-20.0f - 0.5f * (float)(n % 20), -20.0f, 0.0f}, vel[3] = {3, 1, -2};
        splat_bloodstain(r, pos, vel, 0.03f, colour, shape);
        state.PauseTiming();
        r->floor_patch_map = base_map;
        r->floor_patch_count = base_count;
        r->stain_queue.clear();
        n++;
        state.ResumeTiming();
    }
    state.counters["patches"] = (double)base_map.size();
    delete r;
}
BENCHMARK(BM_SplatOntoTwoThousandPatches)->Unit(benchmark::kMicrosecond);

}  // namespace

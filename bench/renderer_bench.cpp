// What every window re-creation pays for the renderer (goal: under 100 ms on
// Mesa's software GL, fonts excluded): the texture objects, the generated
// textures, the interface textures, the twelve display lists and the chat
// caches; and, for comparison, the whole create_renderer with the fonts.
// Runs in a hidden window (xvfb-run) inside a scratch folder with the fonts.

#include <benchmark/benchmark.h>

#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "render/renderer.h"
#include "scene/chat_caches.h"

namespace {

const int W = 1280;
const int H = 720;

bool open_env(benchmark::State& state)
{
    const char* why = nullptr;
    if (bench_gl_env_open("renderer_bench", W, H, &why) != 0) {
        state.SkipWithError(why);
        return false;
    }
    option_get(OPT_WIDTH)->value = W;
    option_get(OPT_HEIGHT)->value = H;
    return true;
}

void BM_RendererResources(benchmark::State& state)
{
    if (!open_env(state))
        return;
    create_renderer();
    Render* r = renderer;
    release_render_resources(r);
    for (auto _ : state) {
        alloc_render_textures(r);
        build_display_lists(r);
        text_layer_init();
        chat_fbo_init();
        screen_copies_init();
        glFinish();
        state.PauseTiming();
        release_render_resources(r);
        state.ResumeTiming();
    }
    destroy_renderer();
    state.SetLabel("goal: under 100 ms");
}
BENCHMARK(BM_RendererResources)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_CreateRendererWithFonts(benchmark::State& state)
{
    if (!open_env(state))
        return;
    for (auto _ : state) {
        create_renderer();
        glFinish();
        state.PauseTiming();
        destroy_renderer();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateRendererWithFonts)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

}  // namespace

// What every window re-creation pays for the renderer (goal: under 100 ms on
// Mesa's software GL, fonts excluded): the texture objects, the generated
// textures, the interface textures, the twelve display lists and the chat
// caches; and, for comparison, the whole create_renderer with the fonts.
// Runs in a hidden window (xvfb-run) inside a scratch folder with the fonts.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "bench/bench_gl_window.h"
#include "render/renderer.h"
#include "scene/chat_caches.h"
#include "shell/options.h"
#include "tests/support/test_fonts.h"

namespace {

const int W = 1280;
const int H = 720;

SDL_Window* window;
SDL_GLContext context;
std::string folder;
std::string saved_cwd;

void remove_folder()
{
    if (chdir(saved_cwd.c_str()) != 0)
        return;
    std::string cmd = "rm -rf '" + folder + "'";
    (void)system(cmd.c_str());
}

bool open_env(benchmark::State& state)
{
    if (!window && bench_gl_window_open(W, H, &window, &context) != 0) {
        state.SkipWithError("no display or GL (run under xvfb-run)");
        return false;
    }
    if (folder.empty()) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return false;
        saved_cwd = cwd;
        folder = saved_cwd + "/renderer_bench-" + std::to_string(getpid()) + ".tmp";
        atexit(remove_folder);
        if (copy_test_fonts(folder) != 0 || chdir(folder.c_str()) != 0) {
            state.SkipWithError("cannot prepare the font folder");
            return false;
        }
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

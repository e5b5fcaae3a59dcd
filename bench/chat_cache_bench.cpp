// One refresh of the text-layer chat cache: ten chat lines composed into the
// 1024 x 1024 surface and the 4 MiB upload, finished by the GL (goal: under
// 10 ms on Mesa's software GL). A hidden 1280 x 720 window (xvfb-run) with
// Debian's DejaVu faces under the game's font names.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "render/gl.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "bench/bench_font_window.h"
#include "scene/chat_caches.h"
#include "scene/chat_layer.h"

namespace {

const int WIDTH = 1280;
const int HEIGHT = 720;

BenchFontWindow* win;

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void BM_TextLayerRefresh10Lines(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    text_layer_init();
    chatlog_init();
    chatlog_set_visible_lines(10);
    for (int i = 0; i < 10; i++) {
        std::string line = "<player" + std::to_string(i) +
                           "> that was a clean ^12dismember!033 rematch in room 7? 0123456789 abcdefgh";
        chatlog_add_line(0, (const uint16_t*)wide(line).c_str(), i % 2 ? MSG_USER : MSG_PLAYER);
    }
    option_get(OPT_CHATCACHE)->value = 2;
    option_get(OPT_CHAT)->value = 1;
    chat_dirty = 1;
    update_chat_layer();  // warms the glyph cache
    glFinish();
    // Rows with ink, so a refresh that drew nothing is not timed as a fast one.
    SDL_Surface* layer = text_layer_get_surface();
    int inked_rows = 0;
    for (int y = 0; layer && y < layer->h; y++) {
        for (int x = 0; x < layer->w; x++) {
            if (surface_get_pixel(layer, x, y) & layer->format->Amask) {
                inked_rows++;
                break;
            }
        }
    }
    if (inked_rows < 10 * 8) {
        state.SkipWithError("the chat lines did not reach the text layer");
        text_layer_free();
        return;
    }
    state.counters["inked_rows"] = inked_rows;
    for (auto _ : state) {
        chat_dirty = 1;
        update_chat_layer();
        glFinish();
    }
    text_layer_free();
    state.SetLabel("goal: under 10 ms");
}
BENCHMARK(BM_TextLayerRefresh10Lines)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    BenchFontWindow w(WIDTH, HEIGHT, "/tmp/chat_cache_bench-XXXXXX", bench_gl_set_rgba, bench_gl_set_rgb);
    win = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

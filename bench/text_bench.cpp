// Measuring and drawing an 80-character line with a warm glyph cache in a
// 1280 x 720 window (goal: under 0.2 ms on Mesa's software GL). Fonts are
// Debian's DejaVu faces under the game's file names in a temporary run folder.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/options.h"
#include "bench/bench_font_window.h"
#include "scene/draw_2d.h"
#include "scene/fonts.h"
#include "scene/text.h"

namespace {

const int WIDTH = 1280;
const int HEIGHT = 720;

const char LINE[] = "vav: that was a clean dismember ^12!065nd a fracture, rematch in room 7? 1234567";  // 80 bytes

BenchFontWindow* win;

std::u16string wide_line()
{
    std::u16string s;
    for (const char* p = LINE; *p; p++)
        s += (char16_t)*p;
    return s;
}

void BM_MeasureLine80(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    std::u16string line = wide_line();
    const uint16_t* text = (const uint16_t*)line.c_str();
    font_text_width_w(1, text);
    for (auto _ : state)
        benchmark::DoNotOptimize(text_width_w(1, text));
}
BENCHMARK(BM_MeasureLine80)->Unit(benchmark::kMicrosecond);

// Measure, then draw right-aligned, as the HUD does. With `finish` every
// iteration waits for Mesa to rasterise (its per-flush cost included, see
// BM_EmptyFrameFinish); without, it times what the frame loop spends issuing
// the line.
void BM_MeasureAndDrawLine80(benchmark::State& state, bool wide, bool finish)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    std::u16string line = wide_line();
    const uint16_t* text = (const uint16_t*)line.c_str();
    glClear(GL_COLOR_BUFFER_BIT);
    begin_2d();
    text_draw_w(1, 0, 0, text);  // warms the cache
    text_draw(1, 0, 0, LINE);
    end_2d();
    glFinish();
    for (auto _ : state) {
        begin_2d();
        glColor4f(1, 1, 1, 1);
        if (wide)
            text_draw_right_w(1, 10, 300, text);
        else
            text_draw_right(1, 10, 300, LINE);
        end_2d();
        if (finish)
            glFinish();
    }
    glFinish();
}
BENCHMARK_CAPTURE(BM_MeasureAndDrawLine80, utf16, true, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MeasureAndDrawLine80, bytes, false, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MeasureAndDrawLine80, utf16_finished, true, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_MeasureAndDrawLine80, bytes_finished, false, true)->Unit(benchmark::kMicrosecond);

// What one glFinish of a frame with one quad costs on its own.
void BM_EmptyFrameFinish(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    for (auto _ : state) {
        begin_2d();
        glDisable(GL_LIGHTING);
        glBegin(GL_QUADS);
        glVertex2f(0, 0);
        glVertex2f(0, 1);
        glVertex2f(1, 1);
        glVertex2f(1, 0);
        glEnd();
        end_2d();
        glFinish();
    }
}
BENCHMARK(BM_EmptyFrameFinish)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchFontWindow w(WIDTH, HEIGHT, "/tmp/text_bench-XXXXXX");
    win = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

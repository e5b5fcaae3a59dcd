// A text-heavy window: 200 strings of 40 characters drawn by the GUI font in
// one toolkit drawing pass, as a busy list or the command list draws them
// (goal: under 2 ms a frame on Mesa's software GL, glyph cache warm). The
// argument picks the graphics: 0 the toolkit's own OpenGL graphics, 1 the
// game's (GuiGraphics, what the interface draws with). Fonts
// are Debian's DejaVu faces under the game's file names in a temporary run
// folder; run under xvfb-run without a display.

#include <benchmark/benchmark.h>
#include <guichan/opengl/openglgraphics.hpp>

#include <cstdio>
#include <string>

#include "base/colors.h"
#include "base/options.h"
#include "bench/bench_font_window.h"
#include "gui/gui_graphics.h"
#include "gui/truetypefont.h"
#include "scene/fonts.h"
#include "scene/text.h"

namespace {

const int WIDTH = 1280;
const int HEIGHT = 720;
const int STRINGS = 200;

const char LINE40[] = "room 12: vav vs. zed  ^12belt 3^00 dan 4";  // 40 bytes, two colour codes
const char LINE40_PLAIN[] = "room 12: vav vs. zed  belt 3 dan 4 today";

BenchFontWindow* win;

// One frame of 200 lines in face 1, rasterised before the next (glFinish).
void BM_GuiFont200Lines(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    gcn::OpenGLGraphics toolkit(WIDTH, HEIGHT);
    GuiGraphics game(WIDTH, HEIGHT);
    gcn::OpenGLGraphics& graphics = state.range(0) ? game : toolkit;
    TrueTypeFont font(1);
    font.setColor(24, 24, 24, 255);
    std::string line = LINE40;
    // Warm: the glyph cache, and Mesa's first frame of this state, which compiles its shaders.
    for (int frame = 0; frame < 3; frame++) {
        glClear(GL_COLOR_BUFFER_BIT);
        graphics._beginDraw();
        for (int i = 0; i < STRINGS; i++)
            font.drawString(&graphics, line, (i % 4) * 320, (i / 4) * 14);
        graphics._endDraw();
        glFinish();
    }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        graphics._beginDraw();
        for (int i = 0; i < STRINGS; i++)
            font.drawString(&graphics, line, (i % 4) * 320, (i / 4) * 14);
        graphics._endDraw();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * STRINGS);
}
BENCHMARK(BM_GuiFont200Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same 200 lines through the face routine alone, without the toolkit's
// font class and its state saving: what the glyphs cost by themselves; with
// argument 0 the line has no colour codes.
void BM_FaceRoutine200Lines(benchmark::State& state)
{
    const char* line = state.range(0) ? LINE40 : LINE40_PLAIN;
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    gcn::OpenGLGraphics graphics(WIDTH, HEIGHT);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        graphics._beginDraw();
        glColor4f(24 / 255.0f, 24 / 255.0f, 24 / 255.0f, 1.0f);
        for (int i = 0; i < STRINGS; i++)
            font_draw_text_utf8(1, (float)((i % 4) * 320), (float)((i / 4) * 14), line, 0);
        graphics._endDraw();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * STRINGS);
}
BENCHMARK(BM_FaceRoutine200Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same frame without text: what clearing and the toolkit's pass cost alone.
void BM_GuiEmptyFrame(benchmark::State& state)
{
    if (!win->ok) {
        state.SkipWithError("no display or fonts (run under xvfb-run)");
        return;
    }
    gcn::OpenGLGraphics graphics(WIDTH, HEIGHT);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT);
        graphics._beginDraw();
        graphics._endDraw();
        glFinish();
    }
}
BENCHMARK(BM_GuiEmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    BenchFontWindow w(WIDTH, HEIGHT, "/tmp/gui_text_bench-XXXXXX", bench_gl_set_rgba, bench_gl_set_rgb);
    win = &w;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

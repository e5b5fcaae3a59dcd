#ifndef BENCH_BENCH_FONT_WINDOW_H
#define BENCH_BENCH_FONT_WINDOW_H

// The set-up of the text benchmarks: a hidden GL window of the game's size and
// the game's fonts open from a temporary run folder made current meanwhile.
// Run them under xvfb-run without a display.

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "base/colors.h"
#include "base/heap.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "scene/text.h"
#include "tests/support/test_fonts.h"

// The colour routes of the renderer, straight to GL: the colour with alpha,
// and the colour keeping the current alpha. Like the renderer, the alpha is
// remembered rather than read back: reading GL_CURRENT_COLOR makes Mesa flush
// every queued quad, a cost the game never pays.
inline float& bench_gl_alpha()
{
    static float alpha = 1.0f;
    return alpha;
}

inline void bench_gl_set_rgba(float r, float g, float b, float a)
{
    bench_gl_alpha() = a;
    glColor4f(r, g, b, a);
}

inline void bench_gl_set_rgb(float r, float g, float b) { glColor4f(r, g, b, bench_gl_alpha()); }

struct BenchFontWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string dir;
    std::filesystem::path old_dir;
    bool routes_colour = false;
    bool ok = false;

    /// Opens a w x h window and the fonts in a folder made from `pattern` (a mkdtemp pattern);
    /// with set_rgba given, the drawing colour goes to GL through it as the renderer routes it.
    /// `ok` tells whether all of it opened.
    BenchFontWindow(int w, int h, const char* pattern, ColorSetRgbaFn set_rgba = nullptr,
                    ColorSetKeepAlphaFn set_keep_alpha = nullptr)
    {
        heap_keep_freed_memory();  // as the game's main does first
        option_table[OPT_WIDTH].value = w;
        option_table[OPT_HEIGHT].value = h;
        if (bench_gl_window_open(w, h, &window, &context) != 0)
            return;
        std::string tmp = pattern;
        if (!mkdtemp(&tmp[0]))
            return;
        dir = tmp;
        if (copy_test_fonts(dir) != 0)
            return;
        old_dir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        if (set_rgba) {
            set_color_output(set_rgba, set_keep_alpha);
            routes_colour = true;
        }
        ok = load_fonts() == 0;
    }

    ~BenchFontWindow()
    {
        if (!window)
            return;
        free_fonts();
        if (routes_colour)
            set_color_output(nullptr, nullptr);
        if (!old_dir.empty())
            std::filesystem::current_path(old_dir);
        if (!dir.empty())
            std::filesystem::remove_all(dir);
        bench_gl_window_close(window, context);
    }
};

#endif

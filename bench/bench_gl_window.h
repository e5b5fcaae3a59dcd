#ifndef BENCH_BENCH_GL_WINDOW_H
#define BENCH_BENCH_GL_WINDOW_H

// A hidden SDL window with a compatibility-profile GL context for the drawing
// benchmarks (run them under xvfb-run without a display), the run folder
// with the game's fonts that every renderer's construction needs, and the
// shader renderer's start in them.

#include "render/gl.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/options.h"
#include "render/renderer.h"
#include "shader/render_shader.h"
#include "tests/support/test_fonts.h"

/// Opens the window (with `samples` samples per pixel when above 0) and makes its context current;
/// returns 0, or 1 without a display, GL or such a multisampled visual.
inline int bench_gl_window_open(int w, int h, SDL_Window** window, SDL_GLContext* context, int samples = 0)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "Unable to initialize SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
    *window = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!*window) {
        fprintf(stderr, "Unable to create window: %s\n", SDL_GetError());
        return 1;
    }
    *context = SDL_GL_CreateContext(*window);
    if (!*context) {
        fprintf(stderr, "Unable to create GL context: %s\n", SDL_GetError());
        SDL_DestroyWindow(*window);
        return 1;
    }
    SDL_GL_MakeCurrent(*window, *context);
    glViewport(0, 0, w, h);
    return 0;
}

/// Closes what bench_gl_window_open opened.
inline void bench_gl_window_close(SDL_Window* window, SDL_GLContext context)
{
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

namespace bench_detail {
inline std::string& run_folder()
{
    static std::string folder;
    return folder;
}
inline std::string& start_folder()
{
    static std::string folder;
    return folder;
}
inline void remove_run_folder()
{
    if (chdir(start_folder().c_str()) != 0)
        return;
    std::string cmd = "rm -rf '" + run_folder() + "'";
    (void)system(cmd.c_str());
}
}  // namespace bench_detail

/// Makes <current folder>/<name>-<pid>.tmp holding data/fonts, moves into it and removes it when
/// the program exits. Returns 0 (at once when a run folder was entered before), 1 when it cannot be
/// made or entered.
inline int bench_run_folder_enter(const char* name)
{
    if (!bench_detail::run_folder().empty())
        return 0;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return 1;
    bench_detail::start_folder() = cwd;
    const std::string folder = bench_detail::start_folder() + "/" + name + "-" + std::to_string(getpid()) + ".tmp";
    if (copy_test_fonts(folder) != 0 || chdir(folder.c_str()) != 0) {
        fprintf(stderr, "Unable to prepare %s\n", folder.c_str());
        return 1;
    }
    bench_detail::run_folder() = folder;
    atexit(bench_detail::remove_run_folder);
    return 0;
}

/// The hidden w x h window (opened once, kept for the run) and the run folder `name`. Returns 0, or 1
/// with `why` set to the reason to skip the benchmark.
inline int bench_gl_env_open(const char* name, int w, int h, const char** why)
{
    static SDL_Window* window = nullptr;
    static SDL_GLContext context = nullptr;
    if (!window && bench_gl_window_open(w, h, &window, &context) != 0) {
        window = nullptr;
        *why = "no display or GL (run under xvfb-run)";
        return 1;
    }
    if (bench_run_folder_enter(name) != 0) {
        *why = "cannot prepare the run folder with the fonts";
        return 1;
    }
    return 0;
}

/// The hidden w x h window and the run folder `name` for the shader renderer. With `active` null,
/// sets the options a shader renderer starts with (window w x h, shaders on, ray tracing off) for
/// the caller to start its own; otherwise, unless the active renderer is a shader renderer already,
/// sets them and starts it, and stores it in *active. Returns true, or false with the benchmark
/// skipped.
inline bool bench_shader_renderer(benchmark::State& state, const char* name, int w, int h, RenderShader** active)
{
    const char* why = nullptr;
    if (bench_gl_env_open(name, w, h, &why) != 0) {
        state.SkipWithError(why);
        return false;
    }
    if (!active || !dynamic_cast<RenderShader*>(renderer)) {
        option_get(OPT_WIDTH)->value = w;
        option_get(OPT_HEIGHT)->value = h;
        option_get(OPT_SHADERS)->value = 1;
        option_get(OPT_RAYTRACING)->value = 0;
    }
    if (!active)
        return true;
    if (!dynamic_cast<RenderShader*>(renderer))
        create_renderer();
    *active = dynamic_cast<RenderShader*>(renderer);
    if (!*active) {
        state.SkipWithError("the shader renderer did not start");
        return false;
    }
    return true;
}

/// The renderer's frame as the game draws its scene: begin, scene, finish, end.
inline void bench_draw_renderer_scene()
{
    renderer->begin_frame();
    renderer->draw_scene();
    renderer->finish_scene();
    renderer->end_frame();
}

/// One frame of the renderer in use as the game draws its scene, then the swap.
inline void bench_draw_renderer_frame(SDL_Window* window)
{
    bench_draw_renderer_scene();
    SDL_GL_SwapWindow(window);
}

/// One frame of the renderer in use, finished on the GPU and not presented.
inline void bench_draw_finished_frame()
{
    bench_draw_renderer_scene();
    glFinish();
}

#endif

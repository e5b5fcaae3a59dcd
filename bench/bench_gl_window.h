#ifndef BENCH_BENCH_GL_WINDOW_H
#define BENCH_BENCH_GL_WINDOW_H

// A hidden SDL window with a compatibility-profile GL context for the drawing
// benchmarks (run them under xvfb-run without a display).

#include "render/gl.h"

#include <SDL.h>

#include <cstdio>

/// Opens the window and makes its context current; returns 0, or 1 without a display or GL.
inline int bench_gl_window_open(int w, int h, SDL_Window** window, SDL_GLContext* context)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "Unable to initialize SDL: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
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

#endif

/*
 * Writes the window's back buffer to an image file. A request only raises a flag; the pass later
 * reads the finished frame into a buffer taken from the memory category, flips its rows out of
 * GL's bottom-first order and saves it as BMP or PPM. take_pending_screenshot must run after the
 * drawing and before the swap, names the file from the local day and time, and reports the outcome
 * in the chat.
 */
#include "app/sdl.h"
#include "app/sdl_local.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/chatlog.h"
#include "render/renderer.h"
#include "simulation/memory.h"

// Memory category of the pixel buffer a screenshot reads into.
#define SCREENSHOT_MEM_CATEGORY 7
#define SCREENSHOT_PATH_SIZE 256

// The window's drawable size; 0 x 0 without a window.
static void window_size(int* w, int* h)
{
    *w = 0;
    *h = 0;
    SdlState* s = sdl_state();
    if (s->window)
        SDL_GL_GetDrawableSize(s->window, w, h);
}

// Returns -1 when no pixel buffer could be taken, 1 when the file cannot be opened, and 0 once
// written.
static int write_ppm(const char* path, int w, int h)
{
    // The rows are packed at 3 bytes a pixel: a 1280x720 window gives 3840-byte rows, 2,764,800
    // bytes in all.
    size_t row = (size_t)w * 3;
    unsigned char* pixels = (unsigned char*)mem_alloc(row * (size_t)h, SCREENSHOT_MEM_CATEGORY);
    if (!pixels)
        return -1;
    gl_read_back_buffer(w, h, pixels);
    FILE* f = fopen(path, "wb");
    if (!f) {
        fprintf(stderr, "cannot open %s for writing\n", path);
        mem_free_sized(pixels, SCREENSHOT_MEM_CATEGORY, row * (size_t)h);
        return 1;
    }
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    // GL hands the rows bottom first; the file wants the top row first.
    for (int y = h - 1; y >= 0; y--)
        fwrite(pixels + (size_t)y * row, 1, row, f);
    fclose(f);
    mem_free_sized(pixels, SCREENSHOT_MEM_CATEGORY, row * (size_t)h);
    return 0;
}

static int write_bmp(const char* path, int w, int h)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface)
        return -1;
    size_t row = (size_t)w * 3;
    unsigned char* pixels = (unsigned char*)mem_alloc(row * (size_t)h, SCREENSHOT_MEM_CATEGORY);
    if (!pixels) {
        SDL_FreeSurface(surface);
        return -1;
    }
    gl_read_back_buffer(w, h, pixels);
    unsigned char* dst = (unsigned char*)surface->pixels;
    // The surface's pitch may be wider than w*3, so each row is copied on its own: surface row y
    // takes buffer row h-1-y.
    for (int y = 0; y < h; y++)
        memcpy(dst + (size_t)y * surface->pitch, pixels + (size_t)(h - 1 - y) * row, row);
    mem_free_sized(pixels, SCREENSHOT_MEM_CATEGORY, row * (size_t)h);
    int result = SDL_SaveBMP(surface, path) == 0 ? 0 : -1;
    SDL_FreeSurface(surface);
    return result;
}

int write_screenshot(const char* path, int format)
{
    if (!path)
        return -1;
    int w, h;
    window_size(&w, &h);
    // Without a window the size stays 0 x 0, and nothing is read.
    if (w < 1 || h < 1)
        return -1;
    if (format == SCREENSHOT_BMP)
        return write_bmp(path, w, h);
    if (format == SCREENSHOT_PPM)
        return write_ppm(path, w, h);
    return -1;
}

void save_screenshot()
{
    // Taken at the end of the pass: the back buffer then holds the finished
    // frame, which it does not between a swap and the next drawing.
    sdl_state()->screenshot_pending = 1;
}

void take_pending_screenshot()
{
    SdlState* s = sdl_state();
    if (!s->screenshot_pending)
        return;
    // The flag is cleared before the write, so a failed write is not tried again on every pass.
    s->screenshot_pending = 0;
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char stamp[32];
    // The stamp has no month, and two shots in the same second get the same path.
    snprintf(stamp, sizeof stamp, "%02i-%02i-%02i-%02i", local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    char path[SCREENSHOT_PATH_SIZE];
    snprintf(path, sizeof path, "screenshots/screenshot-%s.bmp", stamp);
    char message[SCREENSHOT_PATH_SIZE + 32];
    if (write_screenshot(path, SCREENSHOT_BMP) == -1)
        snprintf(message, sizeof message, "Failed saving to %s", path);
    else
        snprintf(message, sizeof message, "Saved screenshot to %s", path);
    chatlog_print(message, MSG_INGAME);
}

/*
 * Opens a hidden SDL window with an OpenGL compatibility context for drawing tests, reads its back
 * buffer back as RGB bytes, and writes such pictures to BMP files. The window, context and size
 * live in file-wide globals that open sets and close clears. The read and save functions size
 * their buffers from that stored size, so they belong between a successful open and the close.
 * Right after the context exists, open keeps the loaded software GL driver mapped for the rest of
 * the process.
 */
#include "tests/support/gl_window.h"
#include "render/gl.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

// Mesa's software driver keeps its draw caches in its own globals; once
// closing the window unloads it, the leak checker sees them as lost (from an
// unknown module no suppression can name). Kept loaded, they stay reachable.
static int pin_gl_driver(struct dl_phdr_info* info, size_t, void*)
{
    // dl_iterate_phdr calls this once per loaded object. For a name containing "_dri.so",
    // RTLD_NOLOAD re-opens only what is already mapped, and RTLD_NODELETE keeps it mapped after
    // its last close; the handle is not kept.
    if (info->dlpi_name && strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    // A nonzero return would end the walk early, so 0 lets every loaded object be seen.
    return 0;
}

static SDL_Window* window;
static SDL_GLContext context;
// The size from the last successful open; reads, pixel flips and the size check in
// gl_test_save_pixels all use it.
static int window_w, window_h;

int gl_test_window_open(int w, int h)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "Unable to initialize SDL: %s\n", SDL_GetError());
        return 1;
    }
    // These attributes only take effect if set before the window and context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window = SDL_CreateWindow("test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                              SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        fprintf(stderr, "Unable to create window: %s\n", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        fprintf(stderr, "Unable to create GL context: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return 1;
    }
    SDL_GL_MakeCurrent(window, context);
    // The driver is loaded by context creation, so the pin only finds it from here on.
    dl_iterate_phdr(pin_gl_driver, nullptr);
    window_w = w;
    window_h = h;
    glViewport(0, 0, w, h);
    return 0;
}

void gl_test_window_close()
{
    if (context)
        SDL_GL_DeleteContext(context);
    if (window)
        SDL_DestroyWindow(window);
    context = nullptr;
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

const char* gl_test_artefact_dir()
{
    // The directory comes from the build-time macro; mkdir runs on each call and its failure when
    // the folder already exists is ignored.
    static const char* dir = VK_ARTEFACT_DIR;
    mkdir(dir, 0755);
    return dir;
}

std::vector<unsigned char> gl_test_read_window()
{
    // Three bytes per pixel with no row padding, e.g. a 4 x 2 window gives 24 bytes.
    std::vector<unsigned char> rgb(size_t(window_w) * window_h * 3);
    // With the default alignment of 4, a row of width 5 (15 bytes) would be padded to 16 and
    // overrun the vector; 1 keeps rows packed.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, window_w, window_h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

void gl_test_read_pixel(int x, int y, unsigned char rgb[3])
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    // GL row 0 is the bottom, so y from the top is flipped: with window_h 100, y 0 reads GL row
    // 99.
    glReadPixels(x, window_h - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

int gl_test_save_artefact(const char* name)
{
    if (!window)
        return 1;
    return gl_test_save_pixels(name, gl_test_read_window());
}

int gl_test_save_pixels(const char* name, const std::vector<unsigned char>& rgb)
{
    // The vector must match the current window exactly, e.g. 640 x 480 needs 921600 bytes.
    if (!window || rgb.size() != size_t(window_w) * window_h * 3)
        return 1;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, window_w, window_h, 24, SDL_PIXELFORMAT_RGB24);
    if (!s)
        return 1;
    // GL rows run bottom to top; a BMP viewer expects the top row first.
    for (int y = 0; y < window_h; y++)
        memcpy((unsigned char*)s->pixels + size_t(y) * s->pitch, rgb.data() + size_t(window_h - 1 - y) * window_w * 3,
               size_t(window_w) * 3);
    // snprintf truncates a path longer than 1023 characters instead of overflowing.
    char path[1024];
    snprintf(path, sizeof path, "%s/%s.bmp", gl_test_artefact_dir(), name);
    // SDL_SaveBMP returns 0 on success and a negative value on error; this maps that to 0 or 1.
    int rc = SDL_SaveBMP(s, path) == 0 ? 0 : 1;
    SDL_FreeSurface(s);
    if (rc)
        fprintf(stderr, "Failed saving to %s\n", path);
    return rc;
}

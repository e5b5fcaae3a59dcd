/*
 * Small OpenGL helpers for keeping the loaded DRI driver resident, clearing the window, and
 * reading the back buffer into a tightly packed RGB array.
 */
#include "render/gl.h"
#include "render/renderer.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

// RTLD_NOLOAD opens only an object that is already loaded, and RTLD_NODELETE keeps it from ever
// being unloaded. Returning 0 continues the iteration.
static int pin_driver(struct dl_phdr_info* info, size_t, void*)
{
    if (info->dlpi_name && strstr(info->dlpi_name, "_dri.so"))
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

void gl_pin_driver() { dl_iterate_phdr(pin_driver, nullptr); }

void gl_clear_window(float r, float g, float b)
{
    glClearColor(r, g, b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

int gl_error_state() { return (int)glGetError(); }

int gl_context_version() { return epoxy_gl_version(); }

void gl_read_back_buffer(int w, int h, unsigned char* rgb)
{
    // Alignment 1 packs rows at exactly 3 * w bytes, so rgb must hold 3 * w * h bytes.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb);
}

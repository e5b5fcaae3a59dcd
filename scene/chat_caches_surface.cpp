/*
 * Reads single pixels of SDL surfaces, uploads 3- or 4-byte surfaces into GL textures, and
 * recolours or fades 32-bit surfaces in place. The four functions share no state and can be called
 * in any order, but they return early on a null surface or null pixels.
 */
#include "render/gl.h"
#include "scene/chat_caches.h"

#include <SDL.h>

#include <cstdio>

// The surface pixel functions of the text layer and the glyph images.

uint32_t surface_get_pixel(SDL_Surface* surface, int x, int y)
{
    // A position off the surface gives 0, the same as a stored pixel of 0.
    if (!surface || !surface->pixels || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
        return 0;
    int bpp = surface->format->BytesPerPixel;
    const uint8_t* p = (const uint8_t*)surface->pixels + (size_t)y * (size_t)surface->pitch + (size_t)x * bpp;
    switch (bpp) {
    case 1:
        return *p;
    case 2:
        return *(const uint16_t*)p;
    case 3:
        // Three-byte pixels are put together byte by byte: bytes 0x11, 0x22, 0x33 give 0x112233 on
        // big-endian machines and 0x332211 on little-endian ones.
        if (SDL_BYTEORDER == SDL_BIG_ENDIAN)
            return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
        return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
    case 4:
        return *(const uint32_t*)p;
    default:
        return 0;
    }
}

int surface_to_texture(SDL_Surface* surface, unsigned int texture)
{
    if (!surface || !surface->pixels)
        return 1;
    int bpp = surface->format->BytesPerPixel;
    if (bpp != 3 && bpp != 4) {
        fprintf(stderr, "Unable to upload a surface of %d bytes per pixel\n", bpp);
        return 1;
    }
    GLenum format;
    // A red mask of 0xff is read as red first in memory; any other red mask is read as blue first.
    if (surface->format->Rmask == 0xff)
        format = bpp == 4 ? GL_RGBA : GL_RGB;
    else
        format = bpp == 4 ? GL_BGRA : GL_BGR;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // SDL pads rows to its pitch; GL is told the row length so any pitch reads right.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The row length is counted in pixels: a 1024-wide RGBA surface with a pitch of 4096 gives
    // 1024.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->pitch / bpp);
    glTexImage2D(GL_TEXTURE_2D, 0, bpp, surface->w, surface->h, 0, format, GL_UNSIGNED_BYTE, surface->pixels);
    // Both unpack settings go back to their earlier values, so later uploads of tightly packed
    // data read right.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    return 0;
}

void surface_tint(SDL_Surface* surface, uint8_t r, uint8_t g, uint8_t b)
{
    if (!surface || !surface->pixels || surface->format->BytesPerPixel != 4)
        return;
    uint32_t amask = surface->format->Amask;
    // The colour has its alpha bits cleared, so OR-ing it with a pixel's own alpha keeps that
    // alpha.
    uint32_t colour = SDL_MapRGBA(surface->format, r, g, b, 0) & ~amask;
    for (int y = 0; y < surface->h; y++) {
        uint32_t* p = (uint32_t*)((uint8_t*)surface->pixels + (size_t)y * (size_t)surface->pitch);
        for (int x = 0; x < surface->w; x++) {
            // Pixels stored exactly as 0x00ffffff, such as those of a cleared layer, keep their
            // value.
            if (p[x] != 0x00ffffffu)
                p[x] = (p[x] & amask) | colour;
        }
    }
}

void surface_fade_alpha(SDL_Surface* surface, float factor)
{
    if (!surface || !surface->pixels || surface->format->BytesPerPixel != 4 || surface->h <= 0)
        return;
    uint32_t amask = surface->format->Amask;
    int shift = surface->format->Ashift;
    for (int y = 0; y < surface->h; y++) {
        // Row 0 is left as it is. With factor 0.5 and a height of 100, row 50 keeps 0.75 of its
        // alpha; a factor above 1 brings the lowest rows down to 0.
        float k = 1.0f - factor * (float)y / (float)surface->h;
        if (k < 0.0f)
            k = 0.0f;
        uint32_t* p = (uint32_t*)((uint8_t*)surface->pixels + (size_t)y * (size_t)surface->pitch);
        for (int x = 0; x < surface->w; x++) {
            uint32_t a = (p[x] & amask) >> shift;
            // The product is truncated and never exceeds a, so it still fits in the alpha mask.
            uint32_t faded = (uint32_t)(int)((float)a * k);
            p[x] = (p[x] & ~amask) | ((faded << shift) & amask);
        }
    }
}

#ifndef RENDER_TGA_H
#define RENDER_TGA_H

#include <cstdint>
#include <cstdio>

// A TGA file decoded into plain pixels, rows in file order (the first row of
// the file first). Allocated under MEM_TGA; load_tga_texture frees it, other
// callers free it with tga_free_image.
struct TgaImage {
    int width;
    int height;
    int format;       // GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB or GL_RGBA; 0 for types nothing decodes
    int components;   // bytes per decoded pixel: 1, 2, 3 or 4
    uint8_t* pixels;  // width x height x components bytes; null when the file holds no pixel data we decode
};

// Widest image read (pixels a side): 64 MiB of pixels at most, and a few bytes of run-length
// packets cannot make the reader allocate gigabytes.
#define TGA_MAX_SIDE 4096

/// Reads the TGA file at `path`. Only square images whose side is a power of two and at most
/// max_side (and TGA_MAX_SIDE) are accepted; the side is checked before anything is allocated.
/// Sets *width and *height from the header (also for a refused image) when the header could be read.
/// Returns the image, or nullptr when the file cannot be opened (no message), is refused, is cut short or
/// memory runs out (one line on standard error for the last three).
TgaImage* tga_read_image(const char* path, int* width, int* height, int max_side = TGA_MAX_SIDE);
/// As tga_read_image from an open stream; `name` only names the file in messages. The stream is not closed.
TgaImage* tga_read_stream(FILE* f, const char* name, int* width, int* height, int max_side = TGA_MAX_SIDE);
/// Frees an image and its pixels (MEM_TGA); null does nothing.
void tga_free_image(TgaImage* image);

/// Reads `path` and uploads it into GL texture `texture` (level 0, linear filters); with `flatten` set an
/// image with alpha is composited onto white. Images wider than max_side (when above 0) or the GL's
/// largest texture are refused with a line on standard error. Sets *width and *height as tga_read_image does.
/// Returns 0 on success, 1 when there is no image or no pixel data (the texture keeps its old image).
int load_tga_texture(uint32_t texture, const char* path, int* width, int* height, int flatten, int max_side = 0);

#endif

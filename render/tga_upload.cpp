#include "render/gl.h"
#include "render/tga.h"

// Composites every pixel onto white: c' = (a(c - 255) + 65025) >> 8, alpha
// 255. The formula is kept as it stands so ground textures look the same as
// they always did (a transparent pixel comes out 254, not 255).
static void flatten_onto_white(uint8_t* pixels, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        uint8_t* p = pixels + i * 4;
        int a = p[3];
        for (int c = 0; c < 3; c++)
            p[c] = (uint8_t)((a * (p[c] - 255) + 65025) >> 8);
        p[3] = 255;
    }
}

int load_tga_texture(uint32_t texture, const char* path, int* width, int* height, int flatten, int max_side)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    int side = largest > 0 ? (int)largest : TGA_MAX_SIDE;
    if (max_side > 0 && max_side < side)
        side = max_side;
    TgaImage* image = tga_read_image(path, width, height, side);
    if (!image || !image->pixels) {
        tga_free_image(image);
        return 1;
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (flatten && image->components == 4)
        flatten_onto_white(image->pixels, (size_t)image->width * (size_t)image->height);
    // Rows of 1- to 3-byte pixels in images 1 or 2 pixels wide are not
    // 4-byte aligned; with GL's default alignment the upload would read past
    // the end of the pixels.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, image->components, image->width, image->height, 0, (GLenum)image->format,
                 GL_UNSIGNED_BYTE, image->pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    tga_free_image(image);
    return 0;
}

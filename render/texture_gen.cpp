/*
 * Builds 128 x 128 RGBA images from two colours and uploads them into a Texture's GL name. Each
 * maker clamps both colours from above and allocates through begin_image. It then fills the texels
 * by layout, and finish_image uploads, frees the buffer and marks the texture loaded. When
 * allocation fails, nothing is uploaded and the loaded flag keeps its old value.
 */
#include "render/gl.h"
#include "render/texture.h"

#include <cstring>

#include "simulation/memory.h"

namespace {

const int SIZE = TEXTURE_GEN_SIZE;

struct Rgb {
    float c[3];
};

Rgb clamp_top(const float in[3])
{
    Rgb out;
    for (int i = 0; i < 3; i++)
        out.c[i] = in[i] > 1.0f ? 1.0f : in[i];
    return out;
}

// trunc(v * 255) kept in its low 8 bits; colours are not clamped from below,
// and a value no int can hold gives 0 rather than an undefined conversion.
uint8_t to_byte(float v)
{
    float x = v * 255.0f;
    // The negated test also sends NaN to 0, since every comparison with NaN is false.
    if (!(x > -2.0e9f && x < 2.0e9f))
        return 0;
    // A negative component wraps: -0.1 gives -25.5, truncates to -25 and keeps byte 231.
    return (uint8_t)(unsigned)(int)x;
}

void put(uint8_t* pixels, int x, int y, const Rgb& c)
{
    uint8_t* p = pixels + (x + SIZE * y) * 4;
    p[0] = to_byte(c.c[0]);
    p[1] = to_byte(c.c[1]);
    p[2] = to_byte(c.c[2]);
    p[3] = 255;
}

// Step k of n from `from` towards `to`: from - k (from - to) / n.
Rgb ramp_down(const Rgb& from, const Rgb& to, int k, int n)
{
    Rgb out;
    for (int i = 0; i < 3; i++)
        out.c[i] = from.c[i] - (float)k * (from.c[i] - to.c[i]) / (float)n;
    return out;
}

// Step k of n from c2 up towards c1: c2 + k (c1 - c2) / n.
Rgb ramp_up(const Rgb& c1, const Rgb& c2, int k, int n)
{
    Rgb out;
    for (int i = 0; i < 3; i++)
        out.c[i] = c2.c[i] + (float)k * (c1.c[i] - c2.c[i]) / (float)n;
    return out;
}

// Allocates the pixels of a generated image; the texels no layout writes
// stay opaque black.
bool begin_image(Texture* t)
{
    t->width = SIZE;
    t->height = SIZE;
    t->pixels = (uint8_t*)mem_alloc((size_t)SIZE * SIZE * 4, MEM_GRADIENT);
    if (!t->pixels)
        return false;
    memset(t->pixels, 0, (size_t)SIZE * SIZE * 4);
    for (int i = 0; i < SIZE * SIZE; i++)
        t->pixels[i * 4 + 3] = 255;
    return true;
}

void finish_image(Texture* t)
{
    glBindTexture(GL_TEXTURE_2D, t->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels);
    mem_free(t->pixels, MEM_GRADIENT);
    t->pixels = nullptr;
    t->loaded = true;
}

// Columns 0 to 101 ramp from c1 towards c2. In columns 102 to 127, rows 0 to 25 are c2, rows 26 to
// 51 are c1, and lower rows stay black.
void box_layout(uint8_t* px, const Rgb& c1, const Rgb& c2)
{
    for (int y = 0; y < SIZE; y++) {
        for (int x = 0; x < 102; x++)
            put(px, x, y, ramp_down(c1, c2, x, 102));
    }
    for (int y = 0; y < 52; y++) {
        for (int x = 102; x < SIZE; x++)
            put(px, x, y, y < 26 ? c2 : c1);
    }
}

void foot_layout(uint8_t* px, const Rgb& c1, const Rgb& c2)
{
    for (int y = 0; y < SIZE; y++) {
        // Rows 0 to 31 ramp up from c2 to c1, rows 32 to 63 are c1, rows 64 to 95 ramp down
        // towards c2, and later rows are c2.
        Rgb c = y < 32 ? ramp_up(c1, c2, y, 32) : y < 64 ? c1 : y < 96 ? ramp_down(c1, c2, y - 64, 32) : c2;
        for (int x = 0; x < 102; x++)
            put(px, x, y, c);
    }
    for (int y = 0; y < 52; y++) {
        // The side strip repeats one 26-step ramp twice, with rows 0 and 26 both starting at c1.
        Rgb c = ramp_down(c1, c2, y < 26 ? y : y - 26, 26);
        for (int x = 102; x < SIZE; x++)
            put(px, x, y, c);
    }
}

}  // namespace

void Texture::make_gradient(const float col1[3], const float col2[3], int shape, bool foot)
{
    Rgb c1 = clamp_top(col1);
    Rgb c2 = clamp_top(col2);
    if (!begin_image(this))
        return;
    if (shape == GRADIENT_SPHERE) {
        for (int y = 0; y < SIZE; y++) {
            // k stops at 127 of 128, so the last row is just short of c2.
            Rgb c = ramp_down(c1, c2, y, SIZE);
            for (int x = 0; x < SIZE; x++)
                put(pixels, x, y, c);
        }
    } else if (shape == GRADIENT_CYLINDER) {
        for (int x = 0; x < SIZE; x++) {
            Rgb c = ramp_down(c1, c2, x, SIZE);
            for (int y = 0; y < SIZE; y++)
                put(pixels, x, y, c);
        }
    } else if (shape == GRADIENT_BOX) {
        if (foot)
            foot_layout(pixels, c1, c2);
        else
            box_layout(pixels, c1, c2);
    }
    // Any shape other than the three leaves the image opaque black, and it is still uploaded.
    finish_image(this);
}

void Texture::make_two_tone(const float col1[3], const float col2[3])
{
    Rgb c1 = clamp_top(col1);
    Rgb c2 = clamp_top(col2);
    if (!begin_image(this))
        return;
    for (int y = 0; y < SIZE; y++) {
        for (int x = 0; x < SIZE; x++)
            put(pixels, x, y, x < 64 ? c1 : c2);
    }
    finish_image(this);
}

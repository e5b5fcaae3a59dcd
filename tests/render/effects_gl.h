#ifndef TESTS_RENDER_EFFECTS_GL_H
#define TESTS_RENDER_EFFECTS_GL_H

// What the trail and flame drawing tests share: a camera looking at a point,
// a TGA writer for their textures and the window read back.
#include "render/gl.h"

#include <cstdio>
#include <string>
#include <vector>

#include "render/renderer.h"

namespace effects_test {

const int kW = 320;
const int kH = 240;

// Clears to `bg` and looks at `at` from `distance` in front of it (along -y), z up.
inline void look_at(const double at[3], const float bg[3], double distance = 2.5)
{
    glViewport(0, 0, kW, kH);
    glClearColor(bg[0], bg[1], bg[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(50.0, (double)kW / kH, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(at[0], at[1] - distance, at[2], at[0], at[1], at[2], 0.0, 0.0, 1.0);
}

// Where a world point lands in the window, y counted from the top.
inline void project(const double p[3], double out[2])
{
    double mv[16], pr[16], z;
    GLint vp[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    gluProject(p[0], p[1], p[2], mv, pr, vp, &out[0], &out[1], &z);
    out[1] = kH - 1 - out[1];
}

inline std::vector<unsigned char> read_window()
{
    glFinish();
    std::vector<unsigned char> rgb(kW * kH * 3);
    gl_read_back_buffer(kW, kH, rgb.data());
    return rgb;
}

// Pixel (x, y), y from the top, of a read-back window.
inline const unsigned char* pixel(const std::vector<unsigned char>& rgb, int x, int y)
{
    return &rgb[((kH - 1 - y) * kW + x) * 3];
}

// A 16 x 16 uncompressed 32-bit TGA: white, its alpha falling from the centre to the edge.
inline bool write_blob_tga(const std::string& path)
{
    unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16, 0, 16, 0, 32, 8};
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    fwrite(header, 1, sizeof header, f);
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            const float dx = (x - 7.5f) / 8.0f, dy = (y - 7.5f) / 8.0f;
            const float a = 1.0f - (dx * dx + dy * dy);
            const unsigned char bgra[4] = {255, 255, 255, (unsigned char)(a > 0 ? a * 255 : 0)};
            fwrite(bgra, 1, 4, f);
        }
    fclose(f);
    return true;
}

}  // namespace effects_test

#endif

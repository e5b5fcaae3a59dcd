#ifndef TESTS_SUPPORT_TGA_FILE_H
#define TESTS_SUPPORT_TGA_FILE_H

// Small images for tests that load textures: the game ships none they could use.

#include <cstdio>
#include <string>
#include <vector>

/// Writes an uncompressed 32-bit TGA of w x h pixels, all of colour rgba, top row first.
/// Returns 0, or 1 when the file cannot be written.
inline int write_test_tga(const std::string& path, int w, int h, const unsigned char rgba[4])
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return 1;
    unsigned char header[18] = {};
    header[2] = 2;
    header[12] = (unsigned char)(w & 255);
    header[13] = (unsigned char)(w >> 8);
    header[14] = (unsigned char)(h & 255);
    header[15] = (unsigned char)(h >> 8);
    header[16] = 32;
    header[17] = 8 | 0x20;
    std::vector<unsigned char> pixels(4 * (size_t)w * (size_t)h);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = rgba[2];
        pixels[i + 1] = rgba[1];
        pixels[i + 2] = rgba[0];
        pixels[i + 3] = rgba[3];
    }
    const bool ok = fwrite(header, 1, sizeof header, f) == sizeof header &&
                    fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    return fclose(f) == 0 && ok ? 0 : 1;
}

#endif

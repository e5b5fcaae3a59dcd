// The generated menu and HUD textures load through the game's TGA reader,
// are square powers of two, and hold the paint and see-through parts the
// menu relies on.

#include <gtest/gtest.h>

#include <string>

#include "render/tga.h"
#include "simulation/text.h"

namespace {

struct Case {
    const char* name;
    int side;
    bool transparent;  // some pixels must let the scene behind show
};

const Case kCases[] = {
    {"splatt1", 256, true}, {"logo", 512, true},     {"background", 512, true},
    {"header", 256, true},  {"indicator", 64, true}, {"av_shadow", 64, true},
    {"flag0", 64, false},   {"flag1", 64, false},    {"flag2", 64, false},
};

TEST(UiTextureFiles, EachLoadsWithPaintAndTransparency)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(VK_TEXTURE_DIR) + "/" + c.name + ".tga";
        int w = 0, h = 0;
        TgaImage* im = tga_read_image(path.c_str(), &w, &h);
        ASSERT_NE(im, nullptr) << path;
        EXPECT_EQ(w, c.side);
        EXPECT_EQ(h, c.side);
        EXPECT_EQ(is_single_bit(w), 1);
        ASSERT_EQ(im->components, 4);
        ASSERT_NE(im->pixels, nullptr);
        int opaque = 0, clear = 0;
        for (int i = 0; i < w * h; i++) {
            const uint8_t a = im->pixels[4 * i + 3];
            opaque += a >= 128;
            clear += a == 0;
        }
        EXPECT_GT(opaque, 0);
        if (c.transparent)
            EXPECT_GT(clear, 0);
        else
            EXPECT_EQ(clear, 0);
        tga_free_image(im);
    }
}

// The panel is drawn from its top left corner and the 2D quads put the
// file's first row at the bottom: the top left of the picture is the last
// row's start, which must be painted, and the far corner clear.
TEST(UiTextureFiles, BackgroundPanelSitsTopLeft)
{
    const std::string path = std::string(VK_TEXTURE_DIR) + "/background.tga";
    TgaImage* im = tga_read_image(path.c_str(), nullptr, nullptr);
    ASSERT_NE(im, nullptr);
    const int s = im->width;
    auto alpha = [&](int x, int top_y) { return im->pixels[4 * ((s - 1 - top_y) * s + x) + 3]; };
    EXPECT_GT(alpha(172, 225), 100);  // middle of the page
    EXPECT_EQ(alpha(500, 500), 0);
    EXPECT_EQ(alpha(400, 100), 0);  // right of the page
    EXPECT_EQ(alpha(100, 500), 0);  // below the page
    tga_free_image(im);
}

}  // namespace

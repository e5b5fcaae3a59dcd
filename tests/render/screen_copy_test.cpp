/*
 * Tests the screen-copy helpers: which GL vendor strings ask for power-of-two copy textures, and
 * how set_screen_copy_size turns a window size into copy dimensions depending on the pow2 flag.
 */
#include "render/screen_copy.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScreenCopy, VendorsNamingAtiOrRadeonGetPowerOfTwoCopies)
{
    struct Case {
        const char* vendor;
        bool pow2;
    } cases[] = {
        {"ATI Technologies Inc.", true},
        {"NVIDIA Corporation", true},  // the letters inside a word count too
        {"X.Org AMD Radeon", true},
        {"RADEON", true},
        {"Mesa", false},
        {"Intel", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vendor ? c.vendor : "(null)");
        EXPECT_EQ(c.pow2, vendor_wants_pow2_copies(c.vendor));
    }
    // Only the first 511 characters are read.
    EXPECT_FALSE(vendor_wants_pow2_copies((std::string(511, 'x') + "ati").c_str()));
    EXPECT_TRUE(vendor_wants_pow2_copies((std::string(508, 'x') + "ati").c_str()));
}

TEST(ScreenCopy, SizesFollowTheWindowOrItsPowersOfTwo)
{
    // The copy size is global state, so it is saved and put back at the end.
    const ScreenCopySize saved = *get_screen_copy();
    get_screen_copy()->pow2 = false;
    set_screen_copy_size(1280, 720);
    EXPECT_EQ(1280, get_screen_copy()->width);
    EXPECT_EQ(720, get_screen_copy()->height);
    get_screen_copy()->pow2 = true;
    set_screen_copy_size(1280, 720);
    // Each side is rounded up to the next power of two: 1280 becomes 2048 and 720 becomes 1024.
    EXPECT_EQ(2048, get_screen_copy()->width);
    EXPECT_EQ(1024, get_screen_copy()->height);
    // Sides that are already powers of two stay as they are.
    set_screen_copy_size(1024, 512);
    EXPECT_EQ(1024, get_screen_copy()->width);
    EXPECT_EQ(512, get_screen_copy()->height);
    *get_screen_copy() = saved;
}

}  // namespace

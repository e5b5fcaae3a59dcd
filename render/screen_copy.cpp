/*
 * Keeps one process-wide ScreenCopySize record, reached through get_screen_copy.
 * set_screen_copy_size reads its pow2 flag, so set that flag before sizes are computed. With pow2
 * set, an 800 x 600 window gets a 1024 x 1024 copy.
 */
#include "render/screen_copy.h"

#include <cctype>
#include <cstring>

#include "base/filelist.h"

static ScreenCopySize screen_copy = {0, 0, false};

ScreenCopySize* get_screen_copy() { return &screen_copy; }

void set_screen_copy_size(int width, int height)
{
    if (screen_copy.pow2) {
        screen_copy.width = next_power_of_two(width);
        screen_copy.height = next_power_of_two(height);
    } else {
        screen_copy.width = width;
        screen_copy.height = height;
    }
}

bool vendor_wants_pow2_copies(const char* vendor)
{
    if (!vendor)
        return false;
    char lower[512];
    size_t n = 0;
    for (; n < sizeof lower - 1 && vendor[n]; n++)
        lower[n] = (char)tolower((unsigned char)vendor[n]);
    lower[n] = '\0';
    return strstr(lower, "ati") != nullptr || strstr(lower, "radeon") != nullptr;
}

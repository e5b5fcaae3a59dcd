#ifndef TESTS_SUPPORT_TEST_FONTS_H
#define TESTS_SUPPORT_TEST_FONTS_H

// The game's three font files made from Debian's DejaVu faces, for tests and
// benchmarks that load fonts from a run folder of their own.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

/// Copies the DejaVu faces into <folder>/data/fonts under the game's file names, making the
/// folders as needed. Returns 0, or 1 when a face cannot be copied (the message is on standard error).
inline int copy_test_fonts(const std::string& folder)
{
    static const char* const files[][2] = {
        {"vorlanik.ttf", "DejaVuSansCondensed-Bold.ttf"},
        {"ascii.ttf", "DejaVuSans.ttf"},
        {"misc.ttf", "DejaVuSansMono.ttf"},
    };
    const std::string fonts = folder + "/data/fonts/";
    std::error_code ec;
    std::filesystem::create_directories(fonts, ec);
    for (auto& f : files) {
        const std::string from = std::string("/usr/share/fonts/truetype/dejavu/") + f[1];
        std::filesystem::copy_file(from, fonts + f[0], std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            fprintf(stderr, "Unable to copy %s: %s\n", from.c_str(), ec.message().c_str());
            return 1;
        }
    }
    return 0;
}

#endif

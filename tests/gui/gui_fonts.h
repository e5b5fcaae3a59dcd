#ifndef TESTS_GUI_GUI_FONTS_H
#define TESTS_GUI_GUI_FONTS_H

// A temporary run folder holding the game's font files (Debian's DejaVu faces
// under the game's names), made current while the faces are open, and the
// drawing colour routed to GL as the renderer routes it. For GL tests of the
// GUI; needs a current GL context.

#include "render/gl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "base/colors.h"
#include "base/options.h"
#include "scene/text.h"
#include "tests/support/gl_window.h"
#include "tests/support/test_fonts.h"

inline void gui_fonts_set_rgba(float r, float g, float b, float a) { glColor4f(r, g, b, a); }

inline void gui_fonts_set_rgb(float r, float g, float b)
{
    float c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    glColor4f(r, g, b, c[3]);
}

struct GuiFonts {
    std::string dir;
    std::filesystem::path old_dir;
    int saved_w = 0, saved_h = 0;

    /// Opens the faces for a w x h window; returns 0, or 1 when they cannot be opened.
    int open(int w, int h)
    {
        char tmp[] = "/tmp/gui_fonts-XXXXXX";
        if (!mkdtemp(tmp))
            return 1;
        dir = tmp;
        if (copy_test_fonts(dir) != 0) {
            std::filesystem::remove_all(dir);
            dir.clear();
            return 1;
        }
        old_dir = std::filesystem::current_path();
        std::filesystem::current_path(dir);
        saved_w = option_table[OPT_WIDTH].value;
        saved_h = option_table[OPT_HEIGHT].value;
        option_table[OPT_WIDTH].value = w;
        option_table[OPT_HEIGHT].value = h;
        set_color_output(gui_fonts_set_rgba, gui_fonts_set_rgb);
        return load_fonts();
    }

    void close()
    {
        if (dir.empty())
            return;
        free_fonts();
        set_color_output(nullptr, nullptr);
        option_table[OPT_WIDTH].value = saved_w;
        option_table[OPT_HEIGHT].value = saved_h;
        std::filesystem::current_path(old_dir);
        std::filesystem::remove_all(dir);
        dir.clear();
    }
};

/// A suite of GL tests of the GUI: one w x h window and the faces open for all its tests; a test
/// fails at once without a display or the faces.
template <int kWindowW, int kWindowH>
class GuiFontsSuite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        window_result = gl_test_window_open(kWindowW, kWindowH);
        if (window_result == 0)
            fonts_result = fonts.open(kWindowW, kWindowH);
    }

    static void TearDownTestSuite()
    {
        if (window_result == 0) {
            fonts.close();
            gl_test_window_close();
        }
    }

    void SetUp() override
    {
        ASSERT_EQ(0, window_result) << "needs a display (run under xvfb-run)";
        ASSERT_EQ(0, fonts_result);
    }

    static inline int window_result = 1;
    static inline int fonts_result = 1;
    static inline GuiFonts fonts;
};

#endif

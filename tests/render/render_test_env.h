#ifndef TESTS_RENDER_RENDER_TEST_ENV_H
#define TESTS_RENDER_RENDER_TEST_ENV_H

// A GL window and a working folder with the game's three font files, which
// every renderer's construction needs. Shared by the renderer tests.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "base/options.h"
#include "render/renderer.h"
#include "tests/support/gl_window.h"
#include "tests/support/test_fonts.h"

namespace render_test {

const int kWidth = 320;
const int kHeight = 240;

// A fresh folder <name>-<pid>.tmp under the current one; with fonts, data/fonts holds the faces.
inline std::string make_work_folder(const char* name, bool with_fonts)
{
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return "";
    std::string folder = std::string(cwd) + "/" + name + "-" + std::to_string(getpid()) + ".tmp";
    mkdir(folder.c_str(), 0755);
    mkdir((folder + "/data").c_str(), 0755);
    mkdir((folder + "/data/fonts").c_str(), 0755);
    mkdir((folder + "/data/textures").c_str(), 0755);
    if (with_fonts)
        copy_test_fonts(folder);
    return folder;
}

inline void remove_folder(const std::string& folder)
{
    if (folder.empty())
        return;
    std::string cmd = "rm -rf '" + folder + "'";
    (void)system(cmd.c_str());
}

// Opens the window, sizes the options to it and moves into a folder with fonts.
// Returns 0, or 1 without a display.
inline int open_render_env(const char* name, std::string* saved_cwd, std::string* folder)
{
    if (gl_test_window_open(kWidth, kHeight) != 0)
        return 1;
    option_get(OPT_WIDTH)->value = kWidth;
    option_get(OPT_HEIGHT)->value = kHeight;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        return 1;
    *saved_cwd = cwd;
    *folder = make_work_folder(name, true);
    return chdir(folder->c_str()) == 0 ? 0 : 1;
}

inline void close_render_env(const std::string& saved_cwd, const std::string& folder)
{
    if (!saved_cwd.empty() && chdir(saved_cwd.c_str()) != 0)
        return;
    remove_folder(folder);
    gl_test_window_close();
}

// The whole program's one window of width x height, with the options sized to it, and a folder
// holding the fonts that its suites make their own renderers in; `ok` says whether both are there.
class WindowFolderEnv : public testing::Environment {
public:
    WindowFolderEnv(const char* name, int width, int height) : name_(name), width_(width), height_(height) {}
    void SetUp() override
    {
        if (gl_test_window_open(width_, height_) != 0)
            return;
        option_get(OPT_WIDTH)->value = width_;
        option_get(OPT_HEIGHT)->value = height_;
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            return;
        saved_cwd_ = cwd;
        folder_ = make_work_folder(name_, true);
        ok = chdir(folder_.c_str()) == 0;
    }
    void TearDown() override
    {
        if (!saved_cwd_.empty() && chdir(saved_cwd_.c_str()) == 0)
            remove_folder(folder_);
        gl_test_window_close();
    }
    static inline bool ok = false;

private:
    const char* name_;
    int width_;
    int height_;
    std::string saved_cwd_;
    std::string folder_;
};

// A suite drawing through the real renderer: one window, folder and renderer
// for all its tests, named after the suite.
class RendererSuite : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        env_result =
            open_render_env(testing::UnitTest::GetInstance()->current_test_suite()->name(), &saved_cwd, &folder);
        if (env_result == 0)
            create_renderer();
    }

    static void TearDownTestSuite()
    {
        destroy_renderer();
        if (env_result == 0)
            close_render_env(saved_cwd, folder);
    }

    void SetUp() override
    {
        ASSERT_EQ(0, env_result) << "needs a display (run under xvfb-run)";
        ASSERT_NE(nullptr, renderer);
    }

    static inline int env_result = 1;
    static inline std::string saved_cwd;
    static inline std::string folder;
};

}  // namespace render_test

#endif

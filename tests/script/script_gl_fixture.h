#ifndef TESTS_SCRIPT_SCRIPT_GL_FIXTURE_H
#define TESTS_SCRIPT_SCRIPT_GL_FIXTURE_H

// Scripts with a real window: one window per suite, and per test a run folder
// holding the game's fonts, the script texture table, the fixed-function
// renderer made with the shell's hooks installed (the draw hooks reach the
// scripts), the built-in world and a host with the game's own start-up script.

#include <cstring>

#include "render/gl.h"
#include "base/options.h"
#include "render/renderer.h"
#include "script/script_textures.h"
#include "tests/app/gl_game.h"
#include "tests/script/script_fixture.h"
#include "tests/support/gl_window.h"
#include "tests/support/test_fonts.h"

class ScriptGlTest : public ScriptTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    static void SetUpTestSuite() { window_ok = gl_test_window_open(kWidth, kHeight) == 0; }
    static void TearDownTestSuite()
    {
        if (window_ok)
            gl_test_window_close();
    }

    void SetUp() override
    {
        ASSERT_TRUE(window_ok) << "needs a display (run under xvfb-run)";
        ScriptTest::SetUp();
        memcpy(saved_options, option_table, sizeof saved_options);
        option_get(OPT_WIDTH)->value = kWidth;
        option_get(OPT_HEIGHT)->value = kHeight;
        option_get(OPT_SHADERS)->value = 0;
        // The chat lines drawn straight: the screen-copy cache, made from this window's first
        // passes, covers the scene in white.
        option_get(OPT_CHATCACHE)->value = 0;
        ASSERT_EQ(0, copy_test_fonts(dir));
        set_script_textures(&textures);
        ASSERT_EQ(0, gl_game_open());
        start_host_with_own_startup();
        ASSERT_EQ(0, host->script_error);
    }

    void TearDown() override
    {
        set_lua_host(nullptr);
        host.reset();
        destroy_renderer();
        destroy_world();
        set_fight_hooks(nullptr);
        textures.unload_all();
        set_script_textures(nullptr);
        memcpy(option_table, saved_options, sizeof saved_options);
        ScriptTest::TearDown();
    }

    // The renderer made again, as the settings do when "shaders" is switched.
    static void remake_renderer(int shaders)
    {
        destroy_renderer();
        option_get(OPT_SHADERS)->value = shaders;
        create_renderer();
        render_init_gl_state();
    }

    ScriptTextures textures;
    OptionEntry saved_options[NUM_OPTIONS + 1];
    static inline bool window_ok = false;
};

#endif

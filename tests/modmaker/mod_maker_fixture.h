#ifndef TESTS_MODMAKER_MOD_MAKER_FIXTURE_H
#define TESTS_MODMAKER_MOD_MAKER_FIXTURE_H

// The mod editor as the game makes it: a real GL window (Xvfb in CI), the
// game's fonts, the GUI hub with every hook table filled, the built-in world
// and an offline fight, all in a scratch folder of the test's own. Keys and
// text reach the widgets as SDL events through the toolkit's input.

#include "render/gl.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <guichan/focushandler.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/mouseinput.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/tabbedarea.hpp>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/fight_hooks_install.h"
#include "app/game_flow.h"
#include "app/input.h"
#include "app/sdl.h"
#include "base/camera.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "gui/text_gui.h"
#include "modmaker/mod_maker.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "simulation/fight_start.h"
#include "simulation/mod.h"
#include "simulation/simulation.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/classic_world.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"
#include "tests/support/mouse_event.h"

class ModMakerTest : public GuiFontsSuite<1280, 720> {
protected:
    static constexpr int W = 1280;
    static constexpr int H = 720;

    void SetUp() override
    {
        GuiFontsSuite::SetUp();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        saved_cwd = cwd;
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        folder = saved_cwd + "/" + t->test_suite_name() + "." + t->name() + "-" + std::to_string(getpid()) + ".tmp";
        ASSERT_EQ(0, system(("mkdir -p '" + folder + "/data/mod'").c_str()));
        ASSERT_EQ(chdir(folder.c_str()), 0);
        destroy_world();
        vk_test_support::reset_world_globals();
        memset(get_match_rules(), 0, sizeof(MatchRules));
        fill_default_rules(0, get_local_rules());
        clear_loaded_mod_name();
        rule_locks_remembered_clear();
        chatlog_init();
        install_fight_hooks();
        game_init();
        set_screen(SCREEN_PLAY);
        set_playback_speed(0.0);
        camera_reset_state();
        set_camera_keys(0);
        mod_warnings_reset();
        new_local_game();
        set_gui_manager(new GuiManager());
        editor = gui()->mod_maker();
        ASSERT_NE(nullptr, editor);
    }
    void TearDown() override
    {
        delete get_gui_manager();
        set_gui_manager(nullptr);
        set_text_focus(0);
        destroy_world();
        set_fight_hooks(nullptr);
        replaycache_free();
        ASSERT_EQ(chdir(saved_cwd.c_str()), 0);
        (void)system(("rm -rf '" + folder + "'").c_str());
    }

    GuiManager* gui() { return get_gui_manager(); }
    /// Alt+M's way: display 35 toggled.
    void open_editor()
    {
        set_screen(SCREEN_MOD_MAKER);
        ASSERT_TRUE(editor->is_open());
    }
    /// One key pressed and released with modifiers `mod`, handled by the toolkit at once.
    void press(SDL_Keycode key, Uint16 mod = 0)
    {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = key;
            e.key.keysym.mod = mod;
            gui()->push_input(e);
        }
        gui()->gui()->logic();
    }
    void key_event(Uint32 type, SDL_Keycode key, Uint16 mod = 0)
    {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        gui()->push_input(e);
        gui()->gui()->logic();
    }
    /// Text typed as the window's text events bring it.
    void type(const char* text)
    {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        snprintf(e.text.text, sizeof e.text.text, "%s", text);
        gui()->push_input(e);
        gui()->gui()->logic();
    }
    /// A left click at the centre of `w`.
    void click(gcn::Widget* w)
    {
        int x = 0, y = 0;
        w->getAbsolutePosition(x, y);
        x += w->getWidth() / 2;
        y += w->getHeight() / 2;
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP})
            gui()->push_input(vk_test_support::left_mouse_event(type, x, y));
        gui()->gui()->logic();
    }
    /// One wheel notch over the focused field `w` (+1 up, -1 down), as the toolkit hands it on.
    void wheel(gcn::Widget* w, int direction)
    {
        gcn::MouseEvent e(w, false, false, false, false,
                          direction > 0 ? gcn::MouseEvent::WHEEL_MOVED_UP : gcn::MouseEvent::WHEEL_MOVED_DOWN, 0, 1, 1,
                          0);
        if (direction > 0)
            editor->mouseWheelMovedUp(e);
        else
            editor->mouseWheelMovedDown(e);
    }
    gcn::Widget* focused() { return gui()->top()->_getFocusHandler()->getFocused(); }
    /// Selects tab `tab` of area 0 (the Objects .. Adv pages).
    void show_tab(int tab) { editor->area(0)->setSelectedTab((unsigned int)tab); }
    static std::string file_text(const char* path)
    {
        std::ifstream f(path);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    /// The written mod read back with the mod reader.
    static WorldDef* read_back()
    {
        EXPECT_EQ(0, load_mod(MM_MOD_NAME));
        return mod_world_finish();
    }
    /// `text` typed into a field that was clicked, and Enter.
    void commit(gcn::EditField* f, const char* text)
    {
        // A field that still has the focus (Enter keeps it) is left first, so the click empties it.
        if (focused() == f)
            press(SDLK_ESCAPE);
        click(f);
        type(text);
        press(SDLK_RETURN);
    }
    /// `text` typed into a field that was clicked, committed by leaving the field with Escape.
    void commit_param(gcn::EditField* f, const char* text)
    {
        click(f);
        type(text);
        press(SDLK_ESCAPE);
    }
    /// Objects 1..n defined (the rest as they are), written and loaded back; a `trigger_id` of 0 or
    /// more is given to each of them (an id of 1 is what the trigger sound needs to be written at all).
    void define_objects(int n, int trigger_id = -1)
    {
        // As "Enable" does: an undefined object holds the defaults once it is defined.
        ModMaker::set_object_defaults();
        for (int i = 0; i < n; i++) {
            get_world_def()->objects[i].defined = 1;
            if (trigger_id >= 0)
                get_world_def()->objects[i].trigger.id = trigger_id;
        }
        editor->apply();
    }
    static bool has_line(const char* path, const std::string& line)
    {
        std::istringstream s(file_text(path));
        std::string l;
        while (std::getline(s, l))
            if (l == line)
                return true;
        return false;
    }

    ModMaker* editor = nullptr;
    std::string saved_cwd;
    std::string folder;
};

#define EDITED_MOD "data/mod/modmaker.vkm"

#endif

// Every window of the GUI at the smallest and the default window size, on a
// real GL window (run under xvfb-run): each lies across the screen without
// leaving it sideways and shows its whole title. The pictures are saved as
// artefacts ("window_<screen>_<w>x<h>") for a person to look over.

#include "render/gl.h"

#include <gtest/gtest.h>
#include <guichan/font.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/window.hpp>

#include <list>
#include <string>
#include <vector>

#include "app/sdl.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "gui/screens_local.h"
#include "scene/current_screen.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

namespace {

struct Size {
    int w, h;
};

// The toolkit keeps a container's children to itself; a pointer to the member, taken through a
// class of our own, reads them without touching the toolkit.
struct ChildrenOf : gcn::Container {
    static std::list<gcn::Widget*> of(gcn::Container* c) { return c->*(&ChildrenOf::mWidgets); }
};

// Every shown window at any depth under `w` (some windows sit in a frame of their own).
void shown_windows(gcn::Widget* w, std::vector<gcn::Window*>* out)
{
    if (!w->isVisible())
        return;
    if (auto* win = dynamic_cast<gcn::Window*>(w))
        out->push_back(win);
    if (auto* c = dynamic_cast<gcn::Container*>(w))
        for (gcn::Widget* child : ChildrenOf::of(c))
            shown_windows(child, out);
}

class WindowSizes : public testing::TestWithParam<Size> {};

// The screens that open a window of their own over the fight.
const int window_screens[] = {
    SCREEN_MULTIPLAYER, SCREEN_REPLAYS,      SCREEN_MODS,        SCREEN_SHADERS,     SCREEN_FLAME_BROWSER,
    SCREEN_SAVE_REPLAY, SCREEN_SCRIPTS,      SCREEN_SOUNDS,      SCREEN_OPTIONS,     SCREEN_GAME_RULES,
    SCREEN_LOGIN,       SCREEN_REGISTER,     SCREEN_CREATE_ROOM, SCREEN_FLAME_FORGE, SCREEN_HAIR_MAKER,
    SCREEN_BUDDY_LIST,  SCREEN_COMMAND_LIST,
};

TEST_P(WindowSizes, EveryWindowStaysOnScreenWithItsWholeTitle)
{
    const Size s = GetParam();
    ASSERT_EQ(0, gl_test_window_open(s.w, s.h));
    GuiFonts fonts;
    ASSERT_EQ(0, fonts.open(s.w, s.h));
    for (int id : window_screens) {
        SCOPED_TRACE(testing::Message() << "screen " << id << " at " << s.w << "x" << s.h);
        // A fresh GUI for each window: opening a screen whose window is open would close it.
        GuiManager* gui = new GuiManager();
        set_gui_manager(gui);
        screens_set_current(SCREEN_PLAY);
        enable_game_input();
        set_screen(id);
        glViewport(0, 0, s.w, s.h);
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gui->logic_and_draw();
        const std::string name = "window_" + std::to_string(id) + "_" + std::to_string(s.w) + "x" + std::to_string(s.h);
        gl_test_save_artefact(name.c_str());
        int shown = 0;
        for (gcn::Widget* w : ChildrenOf::of(gui->top())) {
            if (!w->isVisible())
                continue;
            shown++;
            EXPECT_GE(w->getX(), 0) << w->getId();
            EXPECT_LE(w->getX() + w->getWidth(), s.w) << w->getId();
            EXPECT_GE(w->getY(), 0) << w->getId();
        }
        EXPECT_GT(shown, 0);
        std::vector<gcn::Window*> windows;
        shown_windows(gui->top(), &windows);
        for (gcn::Window* win : windows)
            EXPECT_LE(win->getFont()->getWidth(win->getCaption()), win->getWidth()) << win->getCaption();
        screens_set_current(SCREEN_PLAY);
        set_gui_manager(nullptr);
        delete gui;
    }
    fonts.close();
    gl_test_window_close();
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizes, testing::Values(Size{800, 600}, Size{1280, 720}),
                         [](const testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace

// A person types "abc" into a GUI text field: a shown SDL window under X
// (Xvfb in CI) with the GUI and one field, typed into by xdotool through the
// X server's test extension, events pumped into the GUI as the game does.
// The field must hold "abc" once, not "aabbcc". Bounded: it gives up after
// ten seconds. The window is saved as an artefact.

#include "render/gl.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <guichan/opengl/openglgraphics.hpp>
#include <guichan/widgets/container.hpp>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "gui/edit_field.h"
#include "gui/sdlinput.h"
#include "gui/text_gui.h"
#include "gui/truetypefont.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/gl_window.h"

extern char** environ;

namespace {

const int W = 320;
const int H = 120;
const Uint32 GIVE_UP_MS = 10000;

// Starts a program with its arguments; returns its process id, or -1.
pid_t start(const char* const* argv)
{
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, (char* const*)argv, environ) != 0)
        return -1;
    return pid;
}

// Returns true once the process has ended (its status in *status).
bool ended(pid_t pid, int* status) { return waitpid(pid, status, WNOHANG) == pid; }

struct TypingWindow {
    SDL_Window* window = nullptr;
    GuiFonts fonts;
    gcn::OpenGLGraphics graphics{W, H};
    gcn::SDLInput input;
    gcn::TextGui gui;
    gcn::Container top;
    TrueTypeFont font{1};
    gcn::EditField field;

    // Hands every waiting SDL event to the GUI, runs its step and draws it.
    void frame()
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            input.pushInput(e);
        gui.logic();
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gui.draw();
    }
};

TEST(Typing, XdotoolTypesEachLetterOnce)
{
    ASSERT_EQ(0, gl_test_window_open(W, H)) << "needs a display (run under xvfb-run)";
    TypingWindow* t = new TypingWindow();
    t->window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(nullptr, t->window);
    ASSERT_EQ(0, t->fonts.open(W, H));
    // A title no other window has, for xdotool to find it by.
    std::string title = "vorlanik typing test " + std::to_string((long)getpid());
    SDL_SetWindowTitle(t->window, title.c_str());
    SDL_ShowWindow(t->window);
    SDL_RaiseWindow(t->window);
    SDL_StartTextInput();

    gcn::Widget::setGlobalFont(&t->font);
    t->top.setDimension(gcn::Rectangle(0, 0, W, H));
    t->field.setDimension(gcn::Rectangle(20, 40, 200, t->font.getHeight() + 4));
    t->top.add(&t->field);
    t->gui.setGraphics(&t->graphics);
    t->gui.setInput(&t->input);
    t->gui.setTop(&t->top);
    t->field.requestFocus();

    // Let the window be mapped before it takes the focus and the keys.
    for (int i = 0; i < 10; i++) {
        t->frame();
        SDL_Delay(20);
    }
    const char* focus[] = {"xdotool", "search", "--sync", "--name", title.c_str(), "windowfocus", "--sync", nullptr};
    pid_t pid = start(focus);
    ASSERT_GT(pid, 0) << "cannot start xdotool";
    int status = 0;
    Uint32 give_up = SDL_GetTicks() + GIVE_UP_MS;
    while (!ended(pid, &status) && SDL_GetTicks() < give_up) {
        t->frame();
        SDL_Delay(10);
    }
    const char* type[] = {"xdotool", "type", "--delay", "30", "abc", nullptr};
    pid_t typer = start(type);
    ASSERT_GT(typer, 0) << "cannot start xdotool";
    bool typed = false;
    while (SDL_GetTicks() < give_up) {
        t->frame();
        if (!typed && ended(typer, &status))
            typed = true;
        if (typed && t->field.getText().size() >= 3)
            break;
        SDL_Delay(10);
    }
    if (!typed && !ended(typer, &status)) {
        kill(typer, SIGKILL);
        waitpid(typer, &status, 0);
    }
    // A few more frames: a letter typed twice would show up now.
    for (int i = 0; i < 10; i++) {
        t->frame();
        SDL_Delay(10);
    }
    EXPECT_TRUE(typed) << "xdotool did not finish in time";
    EXPECT_EQ("abc", t->field.getText());
    EXPECT_EQ(3u, t->field.getCaretPosition());
    EXPECT_EQ(0, gl_test_save_artefact("gui_field_typed_abc"));

    SDL_StopTextInput();
    t->gui.setTop(nullptr);
    t->gui.setInput(nullptr);
    gcn::Widget::setGlobalFont(nullptr);
    t->fonts.close();
    delete t;
    gl_test_window_close();
}

}  // namespace

// The chat strip and the command list inside a real GUI hub on a GL window
// (run under xvfb-run without a display).

#include "render/gl.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <guichan/actionevent.hpp>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/widgets/container.hpp>

#include <string>
#include <vector>

#include "app/input.h"
#include "app/sdl.h"
#include "base/chatlog.h"
#include "gui/chat_input.h"
#include "gui/chat_tabs.h"
#include "gui/command_list.h"
#include "gui/edit_field.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "gui/screens_local.h"
#include "gui/text_event.h"
#include "gui/utf8_text_field.h"
#include "script/history.h"
#include "simulation/world.h"
#include "tests/gui/gui_fonts.h"
#include "tests/support/chat_lines.h"
#include "tests/support/gl_window.h"
#include "tests/support/layer_hooks.h"

namespace {

// The strip's expected place follows from these: y at H - 80 = 520 and width W - 200 = 600.
const int W = 800;
const int H = 600;
// Chat sends made while offline log this line, so the tests count sends by counting it.
const char* const offline_line = "You are not connected to a server. Use /help for help.";

// SetUp installs a fresh GuiManager through set_gui_manager after resetting the chat log, history
// and game type, then selects the play screen with game input on. TearDown deletes that manager,
// clears the global pointer and resets screen, history, tabs and log, so no test sees another's
// chat lines or tabs.
class ChatWindows : public GuiFontsSuite<W, H> {
protected:
    void SetUp() override
    {
        GuiFontsSuite::SetUp();
        chatlog_init();
        history_clear();
        get_client_state()->game_type = 0;
        set_gui_manager(new GuiManager());
        screens_set_current(SCREEN_PLAY);
        enable_game_input();
    }
    void TearDown() override
    {
        // The manager is fetched through the global getter for deletion, and the pointer is
        // cleared at once so nothing reaches the deleted object.
        delete get_gui_manager();
        set_gui_manager(nullptr);
        screens_set_current(SCREEN_PLAY);
        history_clear();
        chat_tabs_reset();
        chatlog_init();
    }
    GuiManager* gui() { return get_gui_manager(); }
    // The chat input, found through the widget tree: its strip holds the field.
    ChatInput* chat()
    {
        // Each call toggles the chat display, so a test calls this once and keeps the returned
        // pointer.
        gui()->toggle_display(SCREEN_CHAT_INPUT);
        return chat_input_of_gui();
    }
    ChatInput* chat_input_of_gui() { return gui()->chat_input(); }
    void frame()
    {
        // Clearing first means a saved artefact shows only what this frame drew.
        glClearColor(0.2f, 0.3f, 0.4f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gui()->logic_and_draw();
    }
    // The PRESSED event goes straight to the listener with only Ctrl optionally set, without
    // passing through GUI focus.
    static void press(gcn::Widget* source, gcn::KeyListener* to, int key, bool ctrl = false)
    {
        gcn::KeyEvent e(source, false, ctrl, false, false, gcn::KeyEvent::PRESSED, false, gcn::Key(key));
        to->keyPressed(e);
    }
    static std::vector<std::string> chat_lines() { return chat_tab_lines(chatlog_get_current_tab()); }
};

TEST_F(ChatWindows, OpeningShowsTheStripWithTabGameAndFocusesTheLine)
{
    // The strip sits at x 5 with a 500-wide field, and only tab 0, "game", is shown.
    ChatInput* c = chat();
    ASSERT_NE(nullptr, c);
    ASSERT_TRUE(c->is_open());
    EXPECT_EQ(5, c->strip()->getX());
    EXPECT_EQ(H - 80, c->strip()->getY());
    EXPECT_EQ(W - 200, c->strip()->getWidth());
    EXPECT_EQ(1, gui()->chat_input_focused());
    EXPECT_EQ(500, c->field()->getWidth());
    EXPECT_TRUE(c->tab_button(0)->isVisible());
    EXPECT_EQ("game", c->tab_button(0)->getCaption());
    for (int i = 1; i < NUM_CHAT_TAB_BUTTONS; i++) {
        EXPECT_FALSE(c->tab_button(i)->isVisible());
        EXPECT_FALSE(c->close_button(i)->isVisible());
    }
    EXPECT_EQ(1, gui()->count_tabs());
    c->field()->setText("hello");
    frame();
    EXPECT_EQ(0, gl_test_save_artefact("chat_strip_open"));

    // Toggled again: the hidden line comes back with its caret at 1.
    c->set_text("/abc");
    c->hide_field();
    EXPECT_EQ(0, gui()->chat_input_focused());
    gui()->toggle_display(SCREEN_CHAT_INPUT);
    EXPECT_TRUE(c->field()->isVisible());
    EXPECT_EQ(1, gui()->chat_input_focused());
    EXPECT_EQ(1u, c->field()->getCaretPosition());
    // close_display knows no display 28; the main menu closes the strip.
    gui()->close_display(SCREEN_CHAT_INPUT);
    EXPECT_TRUE(c->is_open());
    gui()->toggle_display(SCREEN_MAIN_MENU);
    EXPECT_FALSE(c->is_open());
}

TEST_F(ChatWindows, TabsOpenMarkSelectAndClose)
{
    ChatInput* c = chat();
    // Opening a tab for id 42 uses button 1, whose caption is padded with four blanks. Tabs sit 2
    // pixels apart, and each close button fills its tab's right end.
    ASSERT_EQ(1, chatlog_open_tab(42, "bob"));
    EXPECT_TRUE(c->tab_button(1)->isVisible());
    EXPECT_TRUE(c->close_button(1)->isVisible());
    EXPECT_EQ("bob    ", c->tab_button(1)->getCaption());
    gcn::Button* t0 = c->tab_button(0);
    gcn::Button* t1 = c->tab_button(1);
    EXPECT_EQ(t0->getX() + t0->getWidth() + 2, t1->getX());
    EXPECT_EQ(t1->getX() + t1->getWidth() - CHAT_CLOSE_WIDTH, c->close_button(1)->getX());
    // A 40-character caption is cut to 32 characters before the padding.
    set_chat_tab_caption(1, std::string(40, 'n').c_str());
    EXPECT_EQ(std::string(32, 'n') + "    ", t1->getCaption());

    // An unread line marks tab 1 by giving it another font. Selecting the tab clears the mark and
    // that font, and the selected and other tabs get the two base colours checked below.
    chatlog_print_tab(1, "unread", MSG_USER);
    EXPECT_EQ(1, chat_tab_marked(1));
    gcn::Font* marker = t1->getFont();
    EXPECT_NE(t0->getFont(), marker);
    c->action(gcn::ActionEvent(t1, "tab1"));
    EXPECT_EQ(1, chatlog_get_current_tab());
    EXPECT_EQ(0, chat_tab_marked(1));
    EXPECT_NE(marker, t1->getFont());
    EXPECT_EQ(gcn::Color(150, 150, 150, 150), t1->getBaseColor());
    EXPECT_EQ(gcn::Color(255, 255, 255, 50), t0->getBaseColor());
    frame();
    EXPECT_EQ(0, gl_test_save_artefact("chat_strip_tabs"));

    // Room tabs stay; whisper tabs close and tab 0 is selected.
    chatlog_set_tab_kind(1, CHAT_TAB_ROOM);
    c->action(gcn::ActionEvent(c->close_button(1), "close1"));
    EXPECT_TRUE(t1->isVisible());
    chatlog_set_tab_kind(1, CHAT_TAB_WHISPER);
    c->action(gcn::ActionEvent(c->close_button(1), "close1"));
    EXPECT_FALSE(t1->isVisible());
    EXPECT_FALSE(c->close_button(1)->isVisible());
    EXPECT_EQ(-1, chatlog_find_tab(42));
    EXPECT_EQ(0, chatlog_get_current_tab());
    EXPECT_EQ(1, gui()->count_tabs());

    // Buttons 1 onward are taken in order until none is left, and then adding returns -1. Hiding
    // tab 0 frees it for the next add.
    for (int i = 1; i < NUM_CHAT_TAB_BUTTONS; i++)
        EXPECT_EQ(i, chat_tab_add("x"));
    EXPECT_EQ(-1, chat_tab_add("full"));
    EXPECT_EQ(8, chat_tab_count());
    chat_tab_hide(0);
    EXPECT_EQ(0, chat_tab_add("again"));
    EXPECT_EQ("again    ", t0->getCaption());
    c->action(gcn::ActionEvent(t0, "tab9"));  // no such tab: nothing
}

TEST_F(ChatWindows, SubmitSendsKeepsHistoryAndHidesTheLine)
{
    ChatInput* c = chat();
    // Offline, sending logs one line, empties and hides the field and resets the history index to
    // 0.
    c->set_text("hello");
    c->submit();
    EXPECT_EQ(std::vector<std::string>{offline_line}, chat_lines());
    EXPECT_EQ("", c->field()->getText());
    EXPECT_FALSE(c->field()->isVisible());
    EXPECT_EQ(0, c->history_index());
    // The /login line is sent, but stepping up shows "hello" because that line is not kept for
    // recall.
    c->set_text("/login a b");
    c->submit();
    gui()->toggle_display(SCREEN_CHAT_INPUT);
    press(c->field(), c, gcn::Key::UP);
    EXPECT_EQ("hello", c->field()->getText());
    EXPECT_EQ(1, c->history_index());
    press(c->field(), c, gcn::Key::DOWN);
    EXPECT_EQ("hello", c->field()->getText());
    EXPECT_EQ(0, c->history_index());

    // Enter through chat_input_submit returns to play with input on.
    screens_set_current(SCREEN_CHAT_INPUT);
    chatlog_init();
    c->set_text("again");
    chat_input_submit();
    EXPECT_EQ(SCREEN_PLAY, get_current_screen());
    EXPECT_EQ(std::vector<std::string>{offline_line}, chat_lines());
}

TEST_F(ChatWindows, EnterOnTheFocusedLineSendsOnReleaseOnce)
{
    // Both Enter keys send on release only. The press leaves the text, and the release logs
    // exactly one offline line and empties the field.
    for (int key : {SDLK_RETURN, SDLK_KP_ENTER}) {
        SCOPED_TRACE(SDL_GetKeyName(key));
        chatlog_init();
        ChatInput* c = chat();
        ASSERT_EQ(1, gui()->chat_input_focused());
        c->set_text("hello");
        const SDL_Scancode scancode = SDL_GetScancodeFromKey(key);
        handle_key(get_game_state(), key, scancode, 0, 1);
        EXPECT_TRUE(chat_lines().empty()) << "sent on the press";
        EXPECT_EQ("hello", c->field()->getText());
        handle_key(get_game_state(), key, scancode, 0, 0);
        EXPECT_EQ(std::vector<std::string>{offline_line}, chat_lines());
        EXPECT_EQ("", c->field()->getText());
    }
}

TEST_F(ChatWindows, TabCompletesAndPasteSendsEachLineOnce)
{
    ChatInput* c = chat();
    c->set_text("/set mat");
    // A single match replaces the line and puts the caret after the completion's trailing blank.
    press(c->field(), c, gcn::Key::TAB);
    EXPECT_EQ("/set matchframes ", c->field()->getText());
    EXPECT_EQ(17u, c->field()->getCaretPosition());
    // Several matches leave the line as it is and log one chat line starting with the count.
    c->set_text("/lo");
    press(c->field(), c, gcn::Key::TAB);
    EXPECT_EQ("/lo", c->field()->getText());
    ASSERT_EQ(1u, chat_lines().size());
    EXPECT_EQ(0u, chat_lines()[0].rfind("10 ", 0));
    // An empty line completes to nothing and logs nothing.
    c->set_text("");
    press(c->field(), c, gcn::Key::TAB);
    EXPECT_EQ(1u, chat_lines().size());

    // One line: inserted at the caret, nothing removed.
    c->set_text("ab");
    c->field()->setCaretPosition(1);
    c->insert_text("XY");
    EXPECT_EQ("aXYb", c->field()->getText());
    EXPECT_EQ(3u, c->field()->getCaretPosition());
    // Ctrl+V takes the clipboard.
    ASSERT_EQ(0, SDL_SetClipboardText("Z"));
    c->field()->setCaretPosition(0);
    press(c->field(), c, 'v', true);
    EXPECT_EQ("ZaXYb", c->field()->getText());

    // Two lines: each sent once, no character lost, the old line not sent again.
    chatlog_init();
    // With the chat screen current, a two-line paste at caret 1 sends "aone" and then "twob". Each
    // line goes to history once, the field is emptied and hidden, and play resumes.
    c->set_text("ab");
    c->field()->setCaretPosition(1);
    screens_set_current(SCREEN_CHAT_INPUT);
    c->insert_text("one\ntwo");
    EXPECT_EQ(std::vector<std::string>({offline_line, offline_line}), chat_lines());
    char line[256];
    history_newest(line, sizeof line, 0);
    EXPECT_STREQ("twob", line);
    history_newest(line, sizeof line, 1);
    EXPECT_STREQ("aone", line);
    history_newest(line, sizeof line, 2);
    EXPECT_STREQ("", line);
    EXPECT_EQ("", c->field()->getText());
    EXPECT_FALSE(c->field()->isVisible());
    EXPECT_EQ(SCREEN_PLAY, get_current_screen());
    // The call with a null paste comes last and nothing is checked after it, so it only has to
    // return.
    c->insert_text(nullptr);
}

TEST_F(ChatWindows, CommandListFiltersRunsAndCloses)
{
    set_screen(SCREEN_COMMAND_LIST);
    ASSERT_EQ(1, gui()->is_display_open(SCREEN_COMMAND_LIST));
    CommandList* l = gui()->command_list();
    ASSERT_NE(nullptr, l);
    // The window opens at 100,50 showing all 125 commands, with no row selected and the
    // placeholder in the parameter field.
    EXPECT_EQ(100, l->frame()->getX());
    EXPECT_EQ(50, l->frame()->getY());
    EXPECT_EQ("Command List (Ctrl+Q)", l->frame()->getCaption());
    EXPECT_EQ(125, l->model()->getNumberOfElements());
    EXPECT_EQ(-1, l->list()->getSelected());
    EXPECT_EQ(COMMAND_PARAM_PLACEHOLDER, l->param_field()->getText());

    l->command_field()->setText("lo");
    // Both a key release and a text event refilter from the field's current text: "lo" gives 10
    // rows and "r" gives 11.
    gcn::KeyEvent released(l->command_field(), false, false, false, false, gcn::KeyEvent::RELEASED, false,
                           gcn::Key('o'));
    l->keyReleased(released);
    EXPECT_EQ(10, l->model()->getNumberOfElements());
    frame();
    EXPECT_EQ(0, gl_test_save_artefact("command_list_lo"));
    // A key released before its text arrived: the text event filters as well.
    l->command_field()->setText("r");
    gcn::TextEvent typed(l->command_field(), false, false, false, false, gcn::TextEvent::TYPED, "r", 0);
    l->textInput(typed);
    EXPECT_EQ(11, l->model()->getNumberOfElements());
    l->command_field()->setText("lo");
    l->keyReleased(released);
    EXPECT_EQ(10, l->model()->getNumberOfElements());

    // An empty command runs nothing and the window stays.
    l->command_field()->setText("");
    l->execute();
    EXPECT_EQ(1, gui()->is_display_open(SCREEN_COMMAND_LIST));

    // A row click fills the command; the same row keeps typed parameters, another brings the placeholder.
    l->list()->setSelected(9);
    l->action(gcn::ActionEvent(l->list(), "commandList"));
    EXPECT_EQ("login", l->command_field()->getText());
    l->focusGained(gcn::Event(l->param_field()));
    EXPECT_EQ("", l->param_field()->getText());
    l->param_field()->setText("u p");
    l->focusGained(gcn::Event(l->param_field()));
    EXPECT_EQ("u p", l->param_field()->getText());
    l->action(gcn::ActionEvent(l->list(), "commandList"));
    EXPECT_EQ("u p", l->param_field()->getText());
    l->list()->setSelected(8);
    l->action(gcn::ActionEvent(l->list(), "commandList"));
    EXPECT_EQ("lockdown", l->command_field()->getText());
    EXPECT_EQ(COMMAND_PARAM_PLACEHOLDER, l->param_field()->getText());
    // The wheel copies the selected row, the parameters stay.
    l->param_field()->setText("x");
    l->list()->setSelected(0);
    // Wheel-up copies row 0, loadflame, into the command field and leaves the parameters
    // untouched.
    gcn::MouseEvent wheel(l->list(), false, false, false, false, gcn::MouseEvent::WHEEL_MOVED_UP, 0, 0, 0, 0);
    l->mouseWheelMovedUp(wheel);
    EXPECT_EQ("loadflame", l->command_field()->getText());
    EXPECT_EQ("x", l->param_field()->getText());
    // Reset empties the command; the list stays filtered.
    l->action(gcn::ActionEvent(l->frame(), "Reset"));
    EXPECT_EQ("", l->command_field()->getText());
    EXPECT_EQ(COMMAND_PARAM_PLACEHOLDER, l->param_field()->getText());
    EXPECT_EQ(10, l->model()->getNumberOfElements());

    // A room command goes out as the chat sends it: offline, the chat's answer to an unknown slash line.
    chatlog_init();
    // Executing passwd offline logs the chat's unknown-command answer, closes the window and
    // returns to play.
    l->command_field()->setText("passwd");
    l->action(gcn::ActionEvent(l->execute_button(), "Execute"));
    EXPECT_EQ(std::vector<std::string>{"Unknown command. Use /help for help."}, chat_lines());
    EXPECT_EQ(0, gui()->is_display_open(SCREEN_COMMAND_LIST));
    EXPECT_EQ(SCREEN_PLAY, get_current_screen());

    // Opened again: the filter stays, no row is selected.
    set_screen(SCREEN_COMMAND_LIST);
    EXPECT_EQ(-1, l->list()->getSelected());
    EXPECT_EQ(10, l->model()->getNumberOfElements());
    l->action(gcn::ActionEvent(l->frame(), "Close"));
    EXPECT_EQ(0, gui()->is_display_open(SCREEN_COMMAND_LIST));
}

}  // namespace

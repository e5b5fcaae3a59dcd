/*
 * Keeps the record of the eight chat tab buttons, whether each is shown, marked unread and its
 * caption, in a file-wide array, and passes each change to the registered ChatInput, if any, so
 * the record runs without a window. chat_tab_close also clears the tab's chatlog entry before
 * hiding it.
 */
#include "gui/chat_tabs.h"

#include <string.h>

#include "base/chatlog.h"
#include "gui/chat_input.h"

struct ChatTabButton {
    int shown;
    int marked;
    char caption[CHAT_TAB_CAPTION_SIZE];
};

// Only tab 0 is given; the other entries start zeroed: hidden, unmarked and without a caption.
static ChatTabButton buttons[NUM_CHAT_TAB_BUTTONS] = {{1, 0, "game"}};
static ChatInput* view = nullptr;

static ChatTabButton* button_get(int tab)
{
    if (tab < 0 || tab >= NUM_CHAT_TAB_BUTTONS)
        return nullptr;
    return &buttons[tab];
}

static void record_caption(int tab, const char* text)
{
    ChatTabButton* b = button_get(tab);
    if (!b || !text)
        return;
    // A caption longer than CHAT_TAB_CAPTION_SIZE - 1 characters is cut, and the terminator is
    // always set.
    strncpy(b->caption, text, CHAT_TAB_CAPTION_SIZE - 1);
    b->caption[CHAT_TAB_CAPTION_SIZE - 1] = '\0';
}

static void show_tab(int tab, const char* name)
{
    buttons[tab].shown = 1;
    buttons[tab].marked = 0;
    record_caption(tab, name ? name : "");
}

static int record_add(const char* name)
{
    // A hidden tab 0 is taken first, then the lowest hidden tab from 1: with 0, 1 and 3 shown, the
    // new tab is 2; with all eight shown, -1.
    if (!buttons[0].shown) {
        show_tab(0, name);
        return 0;
    }
    for (int tab = 1; tab < NUM_CHAT_TAB_BUTTONS; tab++) {
        if (!buttons[tab].shown) {
            show_tab(tab, name);
            return tab;
        }
    }
    return -1;
}

int chat_tab_add(const char* name)
{
    const int tab = record_add(name);
    // The view is told only when a tab was found.
    if (tab >= 0 && view)
        view->show_tab_button(tab);
    return tab;
}

void chat_tab_mark(int tab)
{
    ChatTabButton* b = button_get(tab);
    if (!b)
        return;
    b->marked = 1;
    if (view)
        view->mark_tab_button(tab);
}

void set_chat_tab_caption(int tab, const char* text)
{
    if (!button_get(tab) || !text)
        return;
    record_caption(tab, text);
    if (view)
        view->caption_tab_button(tab);
}

void chat_tab_hide(int tab)
{
    ChatTabButton* b = button_get(tab);
    if (!b)
        return;
    b->shown = 0;
    b->marked = 0;
    if (view)
        view->hide_tab_button(tab);
}

int chat_tab_count()
{
    int shown = 0;
    for (int t = 0; t < NUM_CHAT_TAB_BUTTONS; t++)
        shown += buttons[t].shown;
    return shown;
}

int chat_tab_shown(int tab)
{
    ChatTabButton* b = button_get(tab);
    return b ? b->shown : 0;
}

int chat_tab_marked(int tab)
{
    ChatTabButton* b = button_get(tab);
    return b ? b->marked : 0;
}

const char* chat_tab_caption(int tab)
{
    ChatTabButton* b = button_get(tab);
    return b ? b->caption : nullptr;
}

void chat_tabs_reset()
{
    for (int tab = 0; tab < NUM_CHAT_TAB_BUTTONS; tab++) {
        buttons[tab].shown = tab == 0;
        buttons[tab].marked = 0;
        // Captions are cleared before tab 0 gets "game" back.
        buttons[tab].caption[0] = '\0';
    }
    record_caption(0, "game");
}

void chat_tab_close(int tab)
{
    if (!button_get(tab))
        return;
    chatlog_set_tab_id(tab, -1);
    chatlog_set_tab_kind(tab, 0);
    chatlog_set_tab_name(tab, "");
    chat_tab_hide(tab);
    // Whenever a tab is still shown, tab 0 becomes current and selected.
    if (chat_tab_count() >= 1) {
        chatlog_set_current_tab(0);
        chat_tab_select(0);
    }
}

void chat_tab_select(int tab)
{
    ChatTabButton* b = button_get(tab);
    if (!b)
        return;
    b->marked = 0;
    if (view)
        view->select_tab_button(tab);
}

void chat_input_set_text(const char* text)
{
    if (view)
        view->set_text(text);
}

void chat_tabs_set_view(ChatInput* strip) { view = strip; }

#include "gui/chat_tabs.h"

#include <string.h>

#include "gui/gui_manager.h"
#include "shell/chatlog.h"

struct ChatTabButton {
    int shown;
    int marked;
    char caption[CHAT_TAB_CAPTION_SIZE];
};

static ChatTabButton buttons[NUM_CHAT_TAB_BUTTONS] = {{1, 0, ""}};

static ChatTabButton* button_get(int tab)
{
    if (tab < 0 || tab >= NUM_CHAT_TAB_BUTTONS)
        return nullptr;
    return &buttons[tab];
}

void set_chat_tab_caption(int tab, const char* text)
{
    ChatTabButton* b = button_get(tab);
    if (!b || !text)
        return;
    strncpy(b->caption, text, CHAT_TAB_CAPTION_SIZE - 1);
    b->caption[CHAT_TAB_CAPTION_SIZE - 1] = '\0';
}

int chat_tab_add(const char* name)
{
    for (int tab = 1; tab < NUM_CHAT_TAB_BUTTONS; tab++) {
        if (buttons[tab].shown)
            continue;
        buttons[tab].shown = 1;
        buttons[tab].marked = 0;
        set_chat_tab_caption(tab, name ? name : "");
        return tab;
    }
    return -1;
}

void chat_tab_mark(int tab)
{
    ChatTabButton* b = button_get(tab);
    if (b)
        b->marked = 1;
}

void chat_tab_hide(int tab)
{
    ChatTabButton* b = button_get(tab);
    if (!b || tab == 0)
        return;
    b->shown = 0;
    b->marked = 0;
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
        buttons[tab].caption[0] = '\0';
    }
}

// The chat input's display id: its tab calls act only for it.
#define CHAT_INPUT_DISPLAY 28

void chat_tab_close(int tab)
{
    if (!button_get(tab))
        return;
    chatlog_set_tab_id(tab, -1);
    chatlog_set_tab_kind(tab, 0);
    chatlog_set_tab_name(tab, "");
    chat_tab_hide(tab);
    GuiManager* gui = get_gui_manager();
    if (gui)
        gui->hide_tab(tab);
    int shown = 0;
    for (int t = 0; t < NUM_CHAT_TAB_BUTTONS; t++)
        shown += buttons[t].shown;
    if (shown >= 1) {
        chatlog_set_current_tab(0);
        chat_tab_select(0);
    }
}

void chat_tab_select(int tab)
{
    GuiManager* gui = get_gui_manager();
    if (gui)
        gui->select_tab(tab);
}

void chat_input_set_text(const char* text)
{
    GuiManager* gui = get_gui_manager();
    if (gui)
        gui->set_chat_text(CHAT_INPUT_DISPLAY, text);
}

#ifndef GUI_CHAT_TABS_H
#define GUI_CHAT_TABS_H

// The chat tab buttons above the chat log: tab 0 is always shown, tabs 1 to 7
// are shown when the chat log opens them and hidden when the player closes them.
#define NUM_CHAT_TAB_BUTTONS 8
// Captions are cut to 32 characters.
#define CHAT_TAB_CAPTION_SIZE 33

/// Shows the first hidden button among tabs 1..7 with caption `name`. Returns its index, or -1 when all are shown.
int chat_tab_add(const char* name);
/// Gives tab `tab`'s button the unread marker; ignored out of range.
void chat_tab_mark(int tab);
/// Sets tab `tab`'s caption, cut to 32 characters; ignored out of range or for a null text.
void set_chat_tab_caption(int tab, const char* text);
/// Hides tab `tab`'s button (tab 0 is never hidden) and clears its marker.
void chat_tab_hide(int tab);
/// Returns 1 when tab `tab`'s button is shown, else 0 (also out of range).
int chat_tab_shown(int tab);
/// Returns 1 when tab `tab`'s button carries the unread marker, else 0.
int chat_tab_marked(int tab);
/// Returns tab `tab`'s caption, or nullptr out of range.
const char* chat_tab_caption(int tab);
/// Closes chat tab `tab`: the chat log forgets it and its button hides; with a tab left, tab 0
/// becomes the current one.
void chat_tab_close(int tab);
/// Selects tab `tab` in the chat input.
void chat_tab_select(int tab);
/// Puts `text` in the chat line.
void chat_input_set_text(const char* text);
/// Back to start-up: only tab 0 shown, no captions, no markers.
void chat_tabs_reset();

#endif

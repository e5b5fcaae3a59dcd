#ifndef GUI_CHAT_TABS_H
#define GUI_CHAT_TABS_H

// The chat tab buttons above the chat log: this module owns their record of
// shown, marked and captioned tabs, and every change goes through the calls
// below. The chat input (display 28), while it exists, is the record's view:
// each change is handed on to it to draw. Without one (tests, tools) the
// record alone works the same. At start only tab 0 ("game") is shown.

class ChatInput;

#define NUM_CHAT_TAB_BUTTONS 8
// Captions are cut to 32 characters.
#define CHAT_TAB_CAPTION_SIZE 33

/// Shows tab 0 when it is hidden (returns 0), else the first hidden tab among 1..7, with caption
/// `name`. Returns its index, or -1 when tabs 1..7 are all shown.
int chat_tab_add(const char* name);
/// Gives tab `tab`'s button the unread marker until the tab is selected; ignored out of range.
void chat_tab_mark(int tab);
/// Sets tab `tab`'s caption, cut to 32 characters; ignored out of range or for a null text.
void set_chat_tab_caption(int tab, const char* text);
/// Hides tab `tab`'s button and clears its marker; ignored out of range.
void chat_tab_hide(int tab);
/// The number of shown tabs, 0..8.
int chat_tab_count();
/// Returns 1 when tab `tab`'s button is shown, else 0 (also out of range).
int chat_tab_shown(int tab);
/// Returns 1 when tab `tab`'s button carries the unread marker, else 0.
int chat_tab_marked(int tab);
/// Returns tab `tab`'s caption, or nullptr out of range.
const char* chat_tab_caption(int tab);
/// Closes chat tab `tab`: the chat log forgets it and its button hides; with a tab left, tab 0
/// becomes the current one and is selected.
void chat_tab_close(int tab);
/// Selects tab `tab` in the chat input (its marker goes).
void chat_tab_select(int tab);
/// Puts `text` in the chat line; nothing without a chat input.
void chat_input_set_text(const char* text);
/// Back to start-up: only tab 0 shown, captioned "game", no markers.
void chat_tabs_reset();
/// Makes `view` (nullptr: none) the strip the record's changes are drawn on; the chat input sets
/// itself as it is built and clears itself as it goes.
void chat_tabs_set_view(ChatInput* view);

#endif

#ifndef GUI_CHAT_TABS_H
#define GUI_CHAT_TABS_H

// The chat tab buttons above the chat log. The chat input (display 28) owns
// them: the public calls below go to it through the GUI manager when one
// exists; without one (tests, tools) they keep the same record of shown,
// marked and captioned tabs, so the chat log works the same either way.
// At start only tab 0 ("game") is shown.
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
/// Puts `text` in the chat line.
void chat_input_set_text(const char* text);
/// Back to start-up: only tab 0 shown, captioned "game", no markers.
void chat_tabs_reset();

// The record itself, kept by the chat input (and by the calls above without one). Same contracts.
int chat_tab_record_add(const char* name);
void chat_tab_record_mark(int tab);
void chat_tab_record_caption(int tab, const char* text);
void chat_tab_record_hide(int tab);
/// Clears tab `tab`'s marker.
void chat_tab_record_select(int tab);
int chat_tab_record_count();

#endif

#ifndef BASE_CHATLOG_H
#define BASE_CHATLOG_H

#include <cstdint>

struct ScrollList;

// The chat log: the one sink for every text shown to the player. Eight tabs,
// each a ring of the newest 128 lines. Main thread only.

// What the chat log asks of the layers above it: the fonts that measure a line
// for wrapping, the GUI's tab bar, the chat layer's redraw and the scripts'
// console hook. The application fills the table at start-up; a null entry does
// nothing (null measures give 0, so nothing wraps; without tab_add no tab opens).
struct ChatlogHooks {
    /// Width in pixels of a UTF-16 text in face `face`.
    int (*text_width)(int face, const uint16_t* text);
    /// Line height in pixels of face `face`.
    float (*line_height)(int face);
    /// Adds a GUI tab named `name`; its index, or -1 when none is free.
    int (*tab_add)(const char* name);
    /// Marks tab `tab` as holding unread lines.
    void (*tab_mark)(int tab);
    /// The chat layer is laid out anew.
    void (*layer_changed)();
    /// Offers a line to the scripts first: non-zero when a script took it.
    int (*console_line)(const uint16_t* text, int type);
};

/// The chat log's hook table (never null).
ChatlogHooks* chatlog_hooks();

#define CHAT_TABS 8
#define CHAT_LINES 128
// UTF-16 units of a line, terminator included: 299 characters.
#define CHAT_LINE_UNITS 300
#define CHAT_TAB_NAME_SIZE 256
// The chat input's text lines: 256 UTF-16 characters and a terminator.
#define TEXT_LINE_UNITS 257

// Message type bits. URL is added by the log itself.
#define MSG_NONE 0
#define MSG_SERVER 1
#define MSG_URL 2
#define MSG_INGAME 4
#define MSG_USER 8
#define MSG_PLAYER 16
#define MSG_WHISPER 32

// Tab kinds.
#define CHAT_TAB_PLAIN 0
#define CHAT_TAB_GAME 1
#define CHAT_TAB_WHISPER 2
#define CHAT_TAB_ROOM 3
#define CHAT_TAB_ADDED 4

struct ChatLine {
    uint16_t text[CHAT_LINE_UNITS];
    uint8_t length;
    uint8_t type;
    int colour;  // named colour id
};

struct ChatTab {
    int id;
    int kind;
    char name[CHAT_TAB_NAME_SIZE];
    int head;   // slot of the newest line, -1 while empty
    int first;  // slot of the oldest line
    int count;
    int visible_lines;
    ScrollList* widget;
};

// The chat input's line buffer.
struct TextLines {
    uint16_t** lines;
    int count;
    int allocated;
    int current;
    int active;
    int width;
};

// Raised by every change of the log and every scroll; the chat drawing
// redraws its cached layer when it is set and clears it.
extern int chat_dirty;

/// Prints UTF-8 text of a message type to the current tab (chosen before the script hook runs).
void chatlog_print(const char* text, int type);
/// Prints UTF-8 text to tab `tab`.
void chatlog_print_tab(int tab, const char* text, int type);
/// Prints UTF-8 text to the current tab; with skip_hook non-zero the script console hook is not offered the text.
void chatlog_print_ex(const char* text, int type, int skip_hook);
/// Converts (cut to 299 characters), offers to the script hook unless skip_hook, then wraps and stores. Null text does
/// nothing.
void chatlog_print_tab_ex(int tab, const char* text, int type, int skip_hook);
/// The UTF-16 twins of the four printers above.
void chatlog_print_w(const uint16_t* text, int type);
void chatlog_print_tab_w(int tab, const uint16_t* text, int type);
void chatlog_print_ex_w(const uint16_t* text, int type, int skip_hook);
void chatlog_print_tab_ex_w(int tab, const uint16_t* text, int type, int skip_hook);
/// Wraps a text at chat_wrap_width and stores the lines in tab `tab`; marks a tab other than the current one unread.
void chatlog_wrap_and_add(int tab, const uint16_t* text, int type);
/// Stores one line in tab `tab` (web-address bit, colour, list follow-up); ignored for a bad tab.
void chatlog_add_line(int tab, const uint16_t* text, int type);

/// Returns the tab with this id, or opens a free GUI tab for it named `name`; -1 when no tab is free.
int chatlog_open_tab(int id, const char* name);
/// Returns the first tab (0..7) with this id, or -1.
int chatlog_find_tab(int id);
/// Returns the first tab whose name equals `name` exactly, or -1.
int chatlog_find_tab_by_name(const char* name);
/// Setters and getters of one tab; a bad tab is ignored (getters: nullptr or -1).
void chatlog_set_tab_id(int tab, int id);
void chatlog_set_tab_name(int tab, const char* name);
const char* chatlog_get_tab_name(int tab);
void chatlog_set_tab_kind(int tab, int kind);
/// Returns the kind of the current tab.
int chatlog_get_tab_kind();
/// Makes `tab` the current tab (ignored out of range) and raises chat_dirty.
void chatlog_set_current_tab(int tab);
int chatlog_get_current_tab();
/// Makes `tab` the server tab and gives it kind 1.
void chatlog_set_server_tab(int tab);
int chatlog_get_server_tab();

/// Readers of the current tab: its 128 ring slots, oldest slot, line count, visible rows and list.
ChatLine* chatlog_get_lines();
int chatlog_get_first_line();
int chatlog_get_line_count();
int chatlog_get_visible_lines();
ScrollList* chatlog_get_widget();
/// Returns the type of ring slot `slot` of the current tab, or -1 outside 0..127.
int chatlog_get_line_type(int slot);
/// Returns tab `tab`'s list, or nullptr.
ScrollList* chatlog_get_tab_widget(int tab);

/// Shows n lines (0 to 18) in every tab and moves each to its newest line.
void chatlog_set_visible_lines(int n);
/// Stores n (0 to 18) as the current tab's visible lines without re-laying it out.
void chatlog_store_visible_lines(int n);
/// Empties every tab's ring (names, ids and kinds stay).
void chatlog_clear_all();
/// Blanks the text of tab `tab`'s lines; the ring position stays.
void chatlog_clear_tab(int tab);

/// Returns 1 and remembers the slot when the mouse is over the text of a line with a web address, else 0.
int chatlog_hover_url();
/// Returns the current tab's line under the mouse that holds an address, or nullptr.
ChatLine* chatlog_get_url_line();
void chatlog_set_url_line(int slot);

/// Start-up state of all eight tabs.
void chatlog_init();
/// Wrapping values from the small font's line height.
void chatlog_compute_wrap();
/// After the GUI was rebuilt: wrapping, 5 visible lines, GUI tabs shown again, chat layer redrawn.
void chatlog_relayout();
/// Shows the GUI tab of every tab 1..7 in use again.
void chatlog_restore_gui_tabs();
/// The wrapping values: width in pixels and guard.
int chatlog_get_wrap_width();
int chatlog_get_wrap_guard();
/// Returns 4 and 10, the compact and full line counts offered to scripts.
int chatlog_compact_lines();
int chatlog_full_lines();
/// Returns tab `tab`'s record, or nullptr.
ChatTab* chatlog_get_tab(int tab);
/// Returns tab `tab`'s ring slot `slot`, or nullptr.
ChatLine* chatlog_get_tab_line(int tab, int slot);

/// n lines of 256 characters, all empty; width 80. Returns 0, or 1 when memory ran out (the buffer is then empty).
int text_lines_init(TextLines* buffer, int n);
/// Frees the lines and the array.
void text_lines_free(TextLines* buffer);
/// Closes the input and empties every line.
void text_lines_clear(TextLines* buffer);
/// Opens the input on an empty line 0.
void text_lines_reset(TextLines* buffer);
/// Returns the active flag.
int text_lines_flag(TextLines* buffer);
/// Closes the input.
void text_lines_clear_flag(TextLines* buffer);
/// Makes line n current; a negative n or one past the lines is ignored.
void text_lines_set_current(TextLines* buffer, int n);
/// Removes the last character of the current line.
void text_lines_backspace(TextLines* buffer);
/// Copies text (up to its terminator, at most 256 characters) into line n; the rest of the line is zeroed.
/// A line outside the buffer or a null text is ignored.
void text_lines_set_line(TextLines* buffer, int n, const uint16_t* text);
/// Copies len bytes of line n to dst, at most the line's 514 bytes. Returns the bytes copied, -1 for a line outside the
/// buffer.
int text_lines_get_line(TextLines* buffer, int n, int len, void* dst);
/// Appends ch and a terminator to the current line unless it already holds 256 characters.
void text_lines_append_char(TextLines* buffer, uint16_t ch);
/// Returns how many leading characters of line n to skip so that its end shows in `width` characters
/// (length - width when longer, else 0; 0 for a line outside the buffer).
int text_lines_tail_offset(TextLines* buffer, int n);
/// Returns the display width in characters.
int text_lines_get_width(TextLines* buffer);
/// Sets the display width in characters; a negative width is ignored.
void text_lines_set_width(TextLines* buffer, int value);
/// Sets the display width back to 80 characters.
void text_lines_reset_width(TextLines* buffer);

#endif

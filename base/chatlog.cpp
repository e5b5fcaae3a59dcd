/*
 * Keeps the chat log: eight tabs, each a 128-line ring of UTF-16 lines with a scroll list showing
 * its newest rows. Every printer funnels into chatlog_print_tab_ex_w, which cuts the text to 299
 * units and offers it to the script hook. chatlog_wrap_and_add then splits the text by pixel
 * width, and chatlog_add_line stores each piece, tags web addresses, picks a colour and moves the
 * list. Measuring, tab creation and redraw notices go through the hooks table the application
 * fills. chatlog_init must set up the rings and lists first; until chatlog_compute_wrap runs, the
 * guard stays 0 and nothing wraps.
 */
#include "base/chatlog.h"

#include <math.h>
#include <string.h>

#include "base/options.h"
#include "base/scroll_list.h"
#include "simulation/text.h"

// Rows are 18 pixels; the block of lines grows upward from 80 pixels above
// the window's bottom edge, 8 pixels from its left edge.
#define CHAT_ROW_HEIGHT 18
// chatlog_hover_url tests the pointer against this same 8-pixel start, using literals.
#define CHAT_LEFT 8
#define CHAT_BOTTOM_MARGIN 80
#define CHAT_DEFAULT_VISIBLE 5
#define CHAT_MAX_VISIBLE 18
// A word is cut inside only after this many characters since the last blank that fitted.
#define CHAT_WORD_CUT 20
// Characters of a message; the 300th unit is the terminator.
#define CHAT_MAX_CHARS (CHAT_LINE_UNITS - 1)

// Named colours of the message types.
#define COLOUR_MSG_NOTYPE 85
#define COLOUR_MSG_WHISPER 86
#define COLOUR_MSG_SERVER 87
#define COLOUR_MSG_URLSERVER 88
#define COLOUR_MSG_INGAME 89
#define COLOUR_MSG_GAMURL 90
#define COLOUR_MSG_USER 91
#define COLOUR_MSG_PLAYER 92
#define COLOUR_MSG_URL 93

// Set by every change to what a tab shows; the chat drawing clears it.
int chat_dirty = 0;

static ChatTab chat_tabs[CHAT_TABS];
static ChatlogHooks hooks;

ChatlogHooks* chatlog_hooks() { return &hooks; }

// With no text_width hook every width is 0, so no text ever counts as too wide.
static int chat_text_width(const uint16_t* text) { return hooks.text_width ? hooks.text_width(1, text) : 0; }
static ChatLine chat_lines[CHAT_TABS][CHAT_LINES];
static ScrollList chat_lists[CHAT_TABS];
static int chat_current_tab = 0;
static int chat_server_tab = 0;
// Ring slot, in the current tab, of the hovered line with an address; -1 for none.
static int chat_url_line = -1;
static int chat_wrap_width = 0;
// Wrapping happens only while this is above 0; chatlog_compute_wrap sets it from the font's line
// height.
static int chat_wrap_guard = 0;

static int valid_tab(int tab) { return tab >= 0 && tab < CHAT_TABS; }

ChatTab* chatlog_get_tab(int tab) { return valid_tab(tab) ? &chat_tabs[tab] : nullptr; }

ChatLine* chatlog_get_tab_line(int tab, int slot)
{
    if (!valid_tab(tab) || slot < 0 || slot >= CHAT_LINES)
        return nullptr;
    return &chat_lines[tab][slot];
}

static int window_height() { return option_value(OPT_HEIGHT); }

static int min_int(int a, int b) { return a < b ? a : b; }

static void blank_lines(int tab) { memset(chat_lines[tab], 0, sizeof chat_lines[tab]); }

static void empty_ring(ChatTab* t)
{
    t->head = -1;
    t->first = 0;
    t->count = 0;
    t->visible_lines = CHAT_DEFAULT_VISIBLE;
}

// Copies at most 299 units and terminates, never ending on the first half of
// a surrogate pair.
static void copy_line_text(uint16_t* dst, const uint16_t* src)
{
    int n = 0;
    while (n < CHAT_MAX_CHARS && src[n])
        n++;
    // Only a text that really continues past 299 units is trimmed further. When unit 298 is a high
    // surrogate, its low half would be cut off, so the copy ends after 298 units.
    if (n == CHAT_MAX_CHARS && src[n] && src[n - 1] >= 0xD800 && src[n - 1] <= 0xDBFF)
        n--;
    memcpy(dst, src, (size_t)n * sizeof *dst);
    // The rest of the line is zeroed, so text left from an earlier line in the same slot never
    // shows.
    memset(dst + n, 0, (size_t)(CHAT_LINE_UNITS - n) * sizeof *dst);
}

// The byte length of the first 299 characters of UTF-8 text, counted by lead
// bytes exactly as the decoder steps through them, so the cut never falls
// inside a character.
static int utf8_prefix_bytes(const char* text)
{
    const unsigned char* s = (const unsigned char*)text;
    int pos = 0;
    for (int chars = 0; chars < CHAT_MAX_CHARS && s[pos]; chars++) {
        unsigned char b = s[pos];
        // Continuation bytes (0x80 to 0xBF) count as one character each, like ASCII. The inner
        // loop stops at the terminator, so a sequence cut short at the end never reads past it.
        int size = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        for (int k = 0; k < size && s[pos]; k++)
            pos++;
    }
    return pos;
}

static int has_web_address(const uint16_t* text, const char* prefix)
{
    const uint16_t* at = utf16_find_text(text, prefix);
    if (!at)
        return 0;
    const uint16_t* after = at + strlen(prefix);
    if (!*after || !utf16_is_alnum(*after))
        return 0;
    for (const uint16_t* p = after + 1; *p; p++) {
        if (*p == '.')
            return 1;
    }
    return 0;
}

static int colour_of_type(int type)
{
    // Only the exact combinations listed get their own colour. A type with any other mix of bits,
    // such as MSG_SERVER | MSG_INGAME, gets the no-type colour.
    switch (type) {
    case MSG_SERVER:
        return COLOUR_MSG_SERVER;
    case MSG_SERVER | MSG_URL:
        return COLOUR_MSG_URLSERVER;
    case MSG_INGAME:
        return COLOUR_MSG_INGAME;
    case MSG_INGAME | MSG_URL:
        return COLOUR_MSG_GAMURL;
    case MSG_USER:
        return COLOUR_MSG_USER;
    case MSG_USER | MSG_URL:
    case MSG_PLAYER | MSG_URL:
        return COLOUR_MSG_URL;
    case MSG_PLAYER:
        return COLOUR_MSG_PLAYER;
    case MSG_WHISPER:
        return COLOUR_MSG_WHISPER;
    default:
        return COLOUR_MSG_NOTYPE;
    }
}

void chatlog_add_line(int tab, const uint16_t* text, int type)
{
    if (!valid_tab(tab) || !text)
        return;
    ChatTab* t = &chat_tabs[tab];
    ScrollList* list = &chat_lists[tab];
    chat_dirty = 1;
    // Read before set_count changes the list, so the follow test below compares against where the
    // reader was.
    int selected_before = list->selected();

    // head starts at -1, so the first line lands in slot 0. Example: the 128th line goes to slot
    // 127 with first at 0; the 129th finds the ring full, overwrites slot 0 and moves first to 1.
    int dropped_oldest = t->count == CHAT_LINES;
    if (t->count < CHAT_LINES)
        t->count++;
    t->head = (t->head + 1) % CHAT_LINES;
    if (t->count == CHAT_LINES)
        t->first = (t->head + 1) % CHAT_LINES;

    // Only the low byte of the caller's type is kept, since the line stores it in a uint8_t;
    // MSG_URL is then added by the log itself.
    int stored = type & 0xFF;
    if (has_web_address(text, "http://") || has_web_address(text, "www."))
        stored |= MSG_URL;

    ChatLine* line = &chat_lines[tab][t->head];
    copy_line_text(line->text, text);
    line->length = (uint8_t)utf16_len(line->text);
    line->type = (uint8_t)stored;
    line->colour = colour_of_type(stored);

    list->set_count(t->count, t->visible_lines);
    // While every line fits, the block's top moves up one 18-pixel row per line. With a window
    // height of 600 and 3 lines, it starts at 600 - 80 - 54 = 466.
    if (t->count <= t->visible_lines) {
        list->set_area(CHAT_LEFT, window_height() - CHAT_BOTTOM_MARGIN - CHAT_ROW_HEIGHT * t->count, CHAT_ROW_HEIGHT);
        list->to_last();
    } else if (t->visible_lines >= t->count - selected_before || (stored & MSG_PLAYER)) {
        list->to_last();
    } else if (dropped_oldest) {
        // Keep a reader who scrolled up on the same text. Only a full ring
        // drops a line: the line that fills it moves nothing.
        list->up(0);
    }
}

// Width of text[start, end) in the chat font.
static int span_width(uint16_t* text, int start, int end)
{
    // The buffer is cut at end only for the measurement and then restored, because the caller
    // keeps scanning past that point.
    uint16_t saved = text[end];
    text[end] = 0;
    int w = chat_text_width(text + start);
    text[end] = saved;
    return w;
}

static int rest_too_wide(uint16_t* text, int start)
{
    return chat_wrap_guard > 0 && chat_text_width(text + start) > chat_wrap_width;
}

void chatlog_wrap_and_add(int tab, const uint16_t* text, int type)
{
    if (!valid_tab(tab) || !text)
        return;
    // Working copy: the wrapping loop writes terminators into it to cut lines.
    uint16_t buf[CHAT_LINE_UNITS];
    copy_line_text(buf, text);
    int added = 0;
    int rest = 0;

    // Each pass cuts one line off rest, for as long as what remains is wider than the wrap width.
    while (buf[rest] && rest_too_wide(buf, rest)) {
        int line_start = rest;
        int p = line_start;  // just after the last blank that fitted
        for (int i = line_start;; i++) {
            uint16_t c = buf[i];
            // Reaching the end means no blank or long word forced a cut, so the whole remainder
            // goes out as one line.
            if (c == 0) {
                chatlog_add_line(tab, buf + line_start, type);
                added = 1;
                rest = i;
                break;
            }
            if (c == ' ') {
                // The span up to this blank still fits, so the line may end here; p marks where
                // the next line would start.
                if (span_width(buf, line_start, i) < chat_wrap_width) {
                    p = i + 1;
                    continue;
                }
                // A first word that is already too wide ends at this blank.
                int cut = p > line_start ? p - 1 : i;
                // Example: a fitting blank at unit 10 sets p to 11. When the blank at 17
                // overflows, unit 10 becomes the terminator, the line holds units 0 to 9, and rest
                // resumes at 11, skipping the blank.
                buf[cut] = 0;
                chatlog_add_line(tab, buf + line_start, type);
                added = 1;
                rest = cut + 1;
                break;
            }
            // A word running more than 20 units past the last fitting blank is split hard once the
            // span is too wide. Unit i starts the next line and is put back after the add.
            if (i - p > CHAT_WORD_CUT && span_width(buf, line_start, i) > chat_wrap_width) {
                uint16_t saved = buf[i];
                buf[i] = 0;
                chatlog_add_line(tab, buf + line_start, type);
                buf[i] = saved;
                added = 1;
                rest = i;
                break;
            }
        }
    }
    // Whatever the loop left, or the whole text when the loop never ran, becomes the last line; an
    // empty text stores nothing.
    if (buf[rest]) {
        chatlog_add_line(tab, buf + rest, type);
        added = 1;
    }
    // A tab is marked unread only when it is not the current tab and something was stored.
    if (added && tab != chat_current_tab)
        if (hooks.tab_mark)
            hooks.tab_mark(tab);
}

void chatlog_print_tab_ex_w(int tab, const uint16_t* text, int type, int skip_hook)
{
    if (!text)
        return;
    uint16_t buf[CHAT_LINE_UNITS];
    // The text is cut to 299 units before the hook sees it, so the hook and the stored lines get
    // the same text.
    copy_line_text(buf, text);
    if (!skip_hook) {
        // A non-zero answer means a script consumed the line, and the log stores nothing.
        if (hooks.console_line && hooks.console_line(buf, type) != 0)
            return;
    }
    chatlog_wrap_and_add(tab, buf, type);
}

void chatlog_print_tab_ex(int tab, const char* text, int type, int skip_hook)
{
    if (!text)
        return;
    // Room for one unit per byte: the 299 characters always fit whole, and
    // copying them into the line never splits a surrogate pair.
    int bytes = utf8_prefix_bytes(text);
    uint16_t wide[4 * CHAT_MAX_CHARS + 1];
    memset(wide, 0, sizeof wide);
    // Only the bytes of the first 299 characters are converted; the rest of wide stays zero and so
    // terminates the text.
    utf8_to_utf16(wide, text, bytes, (int)(sizeof wide / sizeof wide[0]));
    chatlog_print_tab_ex_w(tab, wide, type, skip_hook);
}

// The current tab is read here, before the script hook runs, so a hook that switches tabs does not
// redirect this line.
void chatlog_print(const char* text, int type) { chatlog_print_tab_ex(chat_current_tab, text, type, 0); }

void chatlog_print_tab(int tab, const char* text, int type) { chatlog_print_tab_ex(tab, text, type, 0); }

void chatlog_print_ex(const char* text, int type, int skip_hook)
{
    chatlog_print_tab_ex(chat_current_tab, text, type, skip_hook);
}

void chatlog_print_w(const uint16_t* text, int type) { chatlog_print_tab_ex_w(chat_current_tab, text, type, 0); }

void chatlog_print_tab_w(int tab, const uint16_t* text, int type) { chatlog_print_tab_ex_w(tab, text, type, 0); }

void chatlog_print_ex_w(const uint16_t* text, int type, int skip_hook)
{
    chatlog_print_tab_ex_w(chat_current_tab, text, type, skip_hook);
}

int chatlog_open_tab(int id, const char* name)
{
    // Tabs never given an id hold 0 after chatlog_init, so id 0 finds tab 0 here.
    int found = chatlog_find_tab(id);
    if (found >= 0)
        return found;
    // Tab 0 is never handed out here: a hook answer below 1 or past the last tab counts as none
    // free. A newly opened tab starts with blank lines and an empty ring.
    int tab = hooks.tab_add ? hooks.tab_add(name) : -1;
    if (tab < 1 || tab >= CHAT_TABS)
        return -1;
    chatlog_set_tab_name(tab, name);
    chat_tabs[tab].id = id;
    blank_lines(tab);
    empty_ring(&chat_tabs[tab]);
    return tab;
}

int chatlog_find_tab(int id)
{
    for (int tab = 0; tab < CHAT_TABS; tab++) {
        if (chat_tabs[tab].id == id)
            return tab;
    }
    return -1;
}

int chatlog_find_tab_by_name(const char* name)
{
    if (!name)
        return -1;
    for (int tab = 0; tab < CHAT_TABS; tab++) {
        // Exact byte comparison; the first matching tab wins.
        if (strcmp(chat_tabs[tab].name, name) == 0)
            return tab;
    }
    return -1;
}

void chatlog_set_tab_id(int tab, int id)
{
    if (valid_tab(tab))
        chat_tabs[tab].id = id;
}

void chatlog_set_tab_name(int tab, const char* name)
{
    if (!valid_tab(tab))
        return;
    // A null name is stored as an empty one.
    n_strncpyz(chat_tabs[tab].name, name ? name : "", CHAT_TAB_NAME_SIZE);
}

const char* chatlog_get_tab_name(int tab) { return valid_tab(tab) ? chat_tabs[tab].name : nullptr; }

void chatlog_set_tab_kind(int tab, int kind)
{
    if (valid_tab(tab))
        chat_tabs[tab].kind = kind;
}

int chatlog_get_tab_kind() { return chat_tabs[chat_current_tab].kind; }

void chatlog_set_current_tab(int tab)
{
    if (!valid_tab(tab))
        return;
    chat_current_tab = tab;
    chat_dirty = 1;
}

int chatlog_get_current_tab() { return chat_current_tab; }

void chatlog_set_server_tab(int tab)
{
    if (!valid_tab(tab))
        return;
    chat_server_tab = tab;
    // The server tab always takes the game kind, whatever kind it had before.
    chat_tabs[tab].kind = CHAT_TAB_GAME;
}

int chatlog_get_server_tab() { return chat_server_tab; }

ChatLine* chatlog_get_lines() { return chat_lines[chat_current_tab]; }

int chatlog_get_first_line() { return chat_tabs[chat_current_tab].first; }

int chatlog_get_line_count() { return chat_tabs[chat_current_tab].count; }

int chatlog_get_visible_lines() { return chat_tabs[chat_current_tab].visible_lines; }

ScrollList* chatlog_get_widget() { return &chat_lists[chat_current_tab]; }

int chatlog_get_line_type(int slot)
{
    if (slot < 0 || slot >= CHAT_LINES)
        return -1;
    return chat_lines[chat_current_tab][slot].type;
}

ScrollList* chatlog_get_tab_widget(int tab) { return valid_tab(tab) ? &chat_lists[tab] : nullptr; }

// The console passes any number; a negative row count has no meaning.
static int clamp_visible(int n)
{
    if (n < 0)
        return 0;
    // Values above 18 are cut to 18.
    return min_int(n, CHAT_MAX_VISIBLE);
}

static void show_newest(int tab, int visible)
{
    ChatTab* t = &chat_tabs[tab];
    t->visible_lines = visible;
    ScrollList* list = &chat_lists[tab];
    list->set_count(t->count, visible);
    // The area's top sits one row above the bottom margin per shown line, counting at most visible
    // rows.
    int rows = min_int(t->count, visible);
    list->set_area(CHAT_LEFT, window_height() - CHAT_BOTTOM_MARGIN - CHAT_ROW_HEIGHT * rows, CHAT_ROW_HEIGHT);
    list->to_last();
}

void chatlog_set_visible_lines(int n)
{
    chat_dirty = 1;
    n = clamp_visible(n);
    for (int tab = 0; tab < CHAT_TABS; tab++)
        show_newest(tab, n);
}

// Unlike chatlog_set_visible_lines, this changes only the current tab's number; its list keeps its
// layout until it is laid out again.
void chatlog_store_visible_lines(int n) { chat_tabs[chat_current_tab].visible_lines = clamp_visible(n); }

void chatlog_clear_all()
{
    chat_dirty = 1;
    // Only the ring counters are reset. Slot text stays until overwritten, and only the current
    // tab's list is emptied.
    for (int tab = 0; tab < CHAT_TABS; tab++)
        empty_ring(&chat_tabs[tab]);
    chat_lists[chat_current_tab].set_count(0, 0);
}

void chatlog_clear_tab(int tab)
{
    // head, first and count stay, so the tab still reports its lines, now with empty text.
    if (valid_tab(tab))
        blank_lines(tab);
}

int chatlog_hover_url()
{
    ChatTab* t = &chat_tabs[chat_current_tab];
    ScrollList* list = &chat_lists[chat_current_tab];
    if (list->hover_row != -1) {
        // The row under the pointer plus the scroll offset, counted from the oldest slot and
        // wrapped into 0..127; the second modulo brings a negative sum back into range. Example:
        // first 5, offset 120 and row 10 give slot 7.
        int slot = ((list->hover_row + list->offset + t->first) % CHAT_LINES + CHAT_LINES) % CHAT_LINES;
        ChatLine* line = &chat_lines[chat_current_tab][slot];
        // The pointer must lie over the drawn text, which starts at x 8: above 7 and up to the
        // line's width plus 8.
        if ((line->type & MSG_URL) && list->hover_x > 7 && list->hover_x <= chat_text_width(line->text) + 8) {
            chat_url_line = slot;
            return 1;
        }
    }
    chat_url_line = -1;
    return 0;
}

ChatLine* chatlog_get_url_line()
{
    if (chat_url_line < 0 || chat_url_line >= CHAT_LINES)
        return nullptr;
    return &chat_lines[chat_current_tab][chat_url_line];
}

// Any slot outside the ring is stored as -1, meaning no line.
void chatlog_set_url_line(int slot) { chat_url_line = (slot >= 0 && slot < CHAT_LINES) ? slot : -1; }

void chatlog_init()
{
    for (int tab = 0; tab < CHAT_TABS; tab++) {
        ChatTab* t = &chat_tabs[tab];
        empty_ring(t);
        t->id = 0;
        t->kind = CHAT_TAB_PLAIN;
        t->name[0] = '\0';
        chat_lists[tab] = ScrollList();
        chat_lists[tab].mode = 1;
        // An empty list's top sits right at the bottom margin.
        chat_lists[tab].set_area(CHAT_LEFT, window_height() - CHAT_BOTTOM_MARGIN, CHAT_ROW_HEIGHT);
        chat_lists[tab].set_count(0, CHAT_DEFAULT_VISIBLE);
        t->widget = &chat_lists[tab];
        blank_lines(tab);
    }
    chat_current_tab = 0;
    chat_server_tab = 0;
    chat_url_line = -1;
}

void chatlog_compute_wrap()
{
    // Example: a line height of 16 gives a guard of 584/16 - 32 = 4 and a width of 560 - 256 = 304
    // pixels. A height of 18 gives 32 - 32 = 0, which leaves wrapping off.
    float h = (chatlog_hooks()->line_height ? chatlog_hooks()->line_height(1) : 0.0f);
    int whole = (int)floorf(h);
    // A face without a line height would divide by zero: no wrapping then.
    chat_wrap_guard = whole > 0 ? 584 / whole - 32 : 0;
    chat_wrap_width = 560 - (int)floorf(16.0f * h);
}

void chatlog_restore_gui_tabs()
{
    // Tab 0 is not added again, and the index that tab_add returns is not used here.
    for (int tab = 1; tab < CHAT_TABS; tab++) {
        if (chat_tabs[tab].kind != CHAT_TAB_PLAIN)
            if (hooks.tab_add)
                hooks.tab_add(chat_tabs[tab].name);
    }
}

void chatlog_relayout()
{
    // Wrap values are set before the tabs are laid out again, and the GUI tabs are restored before
    // the layer is told to redraw.
    chatlog_compute_wrap();
    chat_dirty = 1;
    for (int tab = 0; tab < CHAT_TABS; tab++)
        show_newest(tab, CHAT_DEFAULT_VISIBLE);
    chatlog_restore_gui_tabs();
    if (hooks.layer_changed)
        hooks.layer_changed();
}

int chatlog_get_wrap_width() { return chat_wrap_width; }

int chatlog_get_wrap_guard() { return chat_wrap_guard; }

int chatlog_compact_lines() { return 4; }

int chatlog_full_lines() { return 10; }

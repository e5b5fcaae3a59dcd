/*
 * Tests the chat log: one ring of CHAT_LINES lines shared by numbered tabs, word wrapping measured
 * with the glyph widths of font face 1, the stored type and colour of each message, the scrolling
 * list widget that shows tab 0, the tab table, and the TextLines input buffer. The fixture sets a
 * 720 px screen height and the glyph widths before chatlog_init and chatlog_compute_wrap, so every
 * wrap and layout number below depends on that order. Lines are read back through the tab's first
 * and count fields and turned into ASCII so that they can be compared with plain literals.
 */
#include "base/chatlog.h"

#include <string.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/colors.h"
#include "base/options.h"
#include "base/scroll_list.h"
#include "gui/chat_tabs.h"
#include "scene/fonts.h"
#include "tests/support/layer_hooks.h"

namespace {

// Glyph widths of the chat font for the tests: proportional, like a real face.
int glyph_width_of(int c)
{
    // These widths drive every wrap expectation: "mmmm" is 4 * 13 = 52 px, and a run of 68 'a'
    // glyphs is 544 px.
    switch (c) {
    case ' ':
        return 5;
    case 'i':
        return 3;
    case 'm':
        return 13;
    default:
        return 8;
    }
}

// Any unit of 128 or above becomes '#', so non-ASCII text still compares as a string; the input
// must end with a 0 unit.
std::string ascii(const uint16_t* text)
{
    std::string out;
    for (; *text; text++)
        out += *text < 128 ? (char)*text : '#';
    return out;
}

// Lines are read from slot first onward, modulo CHAT_LINES, so a wrapped ring still reads oldest
// to newest; with first 1 and count 128, the slots read are 1 to 127 and then 0.
std::vector<std::string> tab_lines(int tab)
{
    ChatTab* t = chatlog_get_tab(tab);
    std::vector<std::string> out;
    for (int i = 0; i < t->count; i++)
        out.push_back(ascii(chatlog_get_tab_line(tab, (t->first + i) % CHAT_LINES)->text));
    return out;
}

std::string repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; i++)
        out += s;
    return out;
}

class ChatLogTest : public ::testing::Test {
protected:
    // option_table is global, so the height is saved here and put back in TearDown.
    int saved_height = 0;

    void SetUp() override
    {
        saved_height = option_table[OPT_HEIGHT].value;
        // The list layout counts up from this height: its top starts at 720 - 80 = 640.
        option_table[OPT_HEIGHT].value = 720;
        // Only printable ASCII gets a width; other characters, such as 0xE9, keep width 0, which
        // the long-message tests use to avoid wrapping.
        for (int c = 32; c < 127; c++) {
            GlyphTexture* g = glyph_entry(1, c);
            g->code = c;
            g->glyph_width = glyph_width_of(c);
        }
        chat_tabs_reset();
        chatlog_init();
        // This runs after the widths and height are set, giving the 544 px wrap width checked in
        // StartUpWrappingValues.
        chatlog_compute_wrap();
        // This is cleared so that a test which checks chat_dirty sees only what it caused.
        chat_dirty = 0;
    }

    void TearDown() override
    {
        // The glyphs of face 1 are shared with other suites, so their codes and widths go back to
        // zero.
        for (int c = 32; c < 127; c++) {
            GlyphTexture* g = &font_face_get(1)->glyphs[c];
            g->code = 0;
            g->glyph_width = 0;
        }
        option_table[OPT_HEIGHT].value = saved_height;
    }

    // The ring slot of the line in the top row of tab 0's view.
    std::string top_row_text()
    {
        ScrollList* list = chatlog_get_widget();
        // The list offset counts from the ring's first line, so adding first and offset, modulo
        // the ring size, gives the slot in the view's top row.
        int slot = (chatlog_get_first_line() + list->offset) % CHAT_LINES;
        return ascii(chatlog_get_lines()[slot].text);
    }
};

TEST_F(ChatLogTest, StartUpWrappingValues)
{
    // 544 is 68 glyphs of 8 px; the guard of 552 is one more such glyph.
    EXPECT_EQ(544, chatlog_get_wrap_width());
    EXPECT_EQ(552, chatlog_get_wrap_guard());
}

TEST_F(ChatLogTest, HundredTwentyNinthLineReplacesTheOldest)
{
    for (int i = 0; i < 129; i++)
        chatlog_print(("line " + std::to_string(i)).c_str(), MSG_INGAME);
    ChatTab* t = chatlog_get_tab(0);
    EXPECT_EQ(128, t->count);
    EXPECT_EQ(0, t->head);
    EXPECT_EQ(1, t->first);
    std::vector<std::string> lines = tab_lines(0);
    EXPECT_EQ("line 1", lines.front());
    EXPECT_EQ("line 128", lines.back());
    EXPECT_EQ("line 128", ascii(chatlog_get_lines()[0].text));
}

// In every row the ring is full once "news" and "mine" are added, so a forced jump to the bottom
// puts the offset at 128 - 5 and the cursor on the last of the 5 rows.
TEST_F(ChatLogTest, ScrolledUpReaderStaysOnTheSameText)
{
    // Rows: lines printed before scrolling up; the next line fills the ring
    // (127) or makes it drop its oldest line (128).
    for (int before : {127, 128, 140}) {
        // SCOPED_TRACE names the failing row, and chatlog_init empties the ring so that the rows
        // do not add up.
        SCOPED_TRACE(before);
        chatlog_init();
        for (int i = 0; i < before; i++)
            chatlog_print(("line " + std::to_string(i)).c_str(), MSG_USER);
        chatlog_get_widget()->up(0);
        chatlog_get_widget()->up(0);
        std::string shown = top_row_text();
        chatlog_print("news", MSG_USER);
        // A reader who has scrolled up must keep the same text in the top row, even when the new
        // line pushes the oldest one out of the ring.
        EXPECT_EQ(shown, top_row_text());
        // The player's own line always brings the view to the newest line.
        chatlog_print("mine", MSG_PLAYER);
        ScrollList* list = chatlog_get_widget();
        EXPECT_EQ(CHAT_LINES - 5, list->offset);
        EXPECT_EQ(4, list->cursor);
    }
}

TEST_F(ChatLogTest, ViewFollowsNewLinesWhileAtTheBottom)
{
    for (int i = 0; i < 12; i++)
        chatlog_print("x", MSG_USER);
    ScrollList* list = chatlog_get_widget();
    // With 12 lines and 5 visible rows, the view follows the newest line: offset 12 - 5 = 7, with
    // the cursor on row 4.
    EXPECT_EQ(7, list->offset);
    EXPECT_EQ(4, list->cursor);
    EXPECT_EQ(5, list->visible);
}

TEST_F(ChatLogTest, ListAreaGrowsUpwardUntilTheVisibleLinesAreFull)
{
    ScrollList* list = chatlog_get_widget();
    EXPECT_EQ(720 - 80, list->top);
    for (int n = 1; n <= 7; n++) {
        SCOPED_TRACE(n);
        chatlog_print("x", MSG_USER);
        int rows = n < 5 ? n : 5;
        // The top edge rises by one row of 18 px for each line until the 5 rows are full: after 7
        // lines it is 640 - 90 = 550.
        EXPECT_EQ(720 - 80 - 18 * rows, list->top);
        EXPECT_EQ(8, list->left);
        EXPECT_EQ(18, list->row_height);
    }
}

TEST_F(ChatLogTest, WebAddressBitAndColourByType)
{
    struct Row {
        const char* text;
        int type;
        int stored;
        int colour;
        const char* colour_name;
    };
    const Row rows[] = {
        {"see http://a.b now", MSG_USER, 10, 93, "msg_url"},
        {"http:// x.y", MSG_USER, 8, 91, "msg_user"},
        {"http://.x.y", MSG_USER, 8, 91, "msg_user"},
        {"www.abc", MSG_USER, 8, 91, "msg_user"},
        {"a.b www.abc", MSG_USER, 8, 91, "msg_user"},
        {"HTTP://a.b", MSG_USER, 8, 91, "msg_user"},
        {"www.abc.de", MSG_SERVER, 3, 88, "msg_urlserver"},
        {"hello", MSG_SERVER, 1, 87, "msg_server"},
        {"go www.x.y", MSG_INGAME, 6, 90, "msg_gamurl"},
        {"you won", MSG_INGAME, 4, 89, "msg_ingame"},
        {"http://x.y", MSG_NONE, 2, 85, "msg_notype"},
        {"hello", MSG_NONE, 0, 85, "msg_notype"},
        {"me", MSG_PLAYER, 16, 92, "msg_player"},
        {"me http://x.y", MSG_PLAYER, 18, 93, "msg_url"},
        {"psst", MSG_WHISPER, 32, 86, "msg_whisper"},
        {"psst www.x.y", MSG_WHISPER, 34, 85, "msg_notype"},
        {"both", MSG_USER | MSG_SERVER, 9, 85, "msg_notype"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        chatlog_print(row.text, row.type);
        // head is the ring slot of tab 0's newest line, so each row checks the line that it has
        // just printed.
        ChatLine* line = &chatlog_get_lines()[chatlog_get_tab(0)->head];
        EXPECT_EQ(row.text, ascii(line->text));
        EXPECT_EQ(row.stored, line->type);
        EXPECT_EQ(row.colour, line->colour);
        ASSERT_NE(nullptr, color_table[line->colour].name);
        EXPECT_STREQ(row.colour_name, color_table[line->colour].name);
        EXPECT_EQ(row.stored, chatlog_get_line_type(chatlog_get_tab(0)->head));
    }
}

TEST_F(ChatLogTest, WrapsAtBlanksAndCutsLongWordsAtTheStartUpWidth)
{
    std::string word9 = repeat("mmmm ", 8) + "mmmm";  // 9 words: 9*52 + 8*5 = 508 px
    struct Row {
        std::string text;
        std::vector<std::string> expected;
    };
    // For the third cut row, the 182nd 'i' starts at 181 * 3 = 543 px, inside 544, while the 183rd
    // starts at 546 px, past it, so the first piece holds 182 glyphs.
    const Row rows[] = {
        // Ten words are 565 px: the tenth moves to the next line, its blank dropped.
        {repeat("mmmm ", 19) + "mmmm", {word9, word9, "mmmm mmmm"}},
        // 544 px exactly is not wider than the wrap width.
        {repeat("a", 68), {repeat("a", 68)}},
        // A line is cut before the first glyph that starts past the width...
        {repeat("a", 70), {repeat("a", 69), "a"}},
        {repeat("i", 250), {repeat("i", 182), repeat("i", 68)}},
        {"hi " + repeat("m", 60), {"hi " + repeat("m", 41), repeat("m", 19)}},
        // ...so the end of the text may stay on a line one glyph too wide.
        {repeat("a", 69), {repeat("a", 69)}},
        // A last word of at most 21 letters is never cut: the rest stays one line.
        {repeat("m", 25) + " " + repeat("m", 21), {repeat("m", 25) + " " + repeat("m", 21)}},
        // A first word that is too wide at its blank ends there.
        {repeat("a", 69) + " b", {repeat("a", 69), "b"}},
        // A blank fits only while the text before it is narrower than the width.
        {repeat("a", 68) + " b", {repeat("a", 68), "b"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Each row starts from an empty log, so tab_lines returns only the pieces of this one
        // text.
        chatlog_init();
        chatlog_print(row.text.c_str(), MSG_USER);
        EXPECT_EQ(row.expected, tab_lines(0));
    }
}

TEST_F(ChatLogTest, WithoutGlyphWidthsNothingWraps)
{
    // With every width at zero, no text is ever wider than the wrap width, so 250 characters, with
    // their trailing blank, stay one line.
    for (int c = 32; c < 127; c++)
        font_face_get(1)->glyphs[c].glyph_width = 0;
    std::string text = repeat("mmmm ", 50);
    chatlog_print(text.c_str(), MSG_USER);
    EXPECT_EQ(std::vector<std::string>{text}, tab_lines(0));
}

TEST_F(ChatLogTest, LongMessagesAreCutAtACharacterBoundary)
{
    // 0xE9 has no glyph width here, so these texts are not wrapped.
    struct Row {
        std::string text;
        int units;
        uint16_t last;
    };
    // A line keeps at most 299 UTF-16 units. The emoji takes units 298 and 299 when it follows 297
    // é, which ends the line on its low surrogate; after 298 é it would need unit 300, so the
    // whole pair is dropped. The euro sign would be unit 300 and is dropped too.
    const Row rows[] = {
        {repeat("\xC3\xA9", 400), 299, 0xE9},
        {repeat("\xC3\xA9", 299), 299, 0xE9},
        // A character beyond the first plane takes a surrogate pair, never split.
        {repeat("\xC3\xA9", 297) + "\xF0\x9F\x98\x80" + "?", 299, 0xDE00},
        {repeat("\xC3\xA9", 298) + "\xF0\x9F\x98\x80" + "?", 298, 0xE9},
        {repeat("\xC3\xA9", 299) + "\xE2\x82\xAC", 299, 0xE9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.size());
        chatlog_init();
        chatlog_print(row.text.c_str(), MSG_USER);
        ASSERT_EQ(1, chatlog_get_line_count());
        ChatLine* line = &chatlog_get_lines()[0];
        int n = 0;
        while (line->text[n])
            n++;
        EXPECT_EQ(row.units, n);
        EXPECT_EQ(row.last, line->text[n - 1]);
        // length is compared after a cast to 8 bits, so 299 units are expected there as 43.
        EXPECT_EQ((uint8_t)row.units, line->length);
    }
}

TEST_F(ChatLogTest, LongUtf16MessagesKeepSurrogatePairsWhole)
{
    // Unlike the other messages, this text is already UTF-16 and bypasses the UTF-8 path, so the
    // same 299-unit limit and pair rule are checked on their own.
    std::vector<uint16_t> text(400, 0xE9);
    text.push_back(0);
    chatlog_print_w(text.data(), MSG_USER);
    text[298] = 0xD83D;  // a pair that would be split by the 299-unit cut
    text[299] = 0xDE00;
    chatlog_print_w(text.data(), MSG_USER);
    std::vector<int> lengths;
    for (int slot = 0; slot < 2; slot++) {
        int n = 0;
        while (chatlog_get_lines()[slot].text[n])
            n++;
        lengths.push_back(n);
    }
    // The first text is cut at 299 units; the second has a pair at units 298 and 299, which the
    // cut would split, so it ends one unit earlier.
    EXPECT_EQ((std::vector<int>{299, 298}), lengths);
}

TEST_F(ChatLogTest, EmptyAndNullMessagesAddNoLine)
{
    chatlog_print("", MSG_USER);
    chatlog_print(nullptr, MSG_USER);
    chatlog_print_w(nullptr, MSG_USER);
    EXPECT_EQ(0, chatlog_get_line_count());
}

TEST_F(ChatLogTest, PrintingToAnotherTabMarksItUnread)
{
    // This opens tab 1 under id 42 before the loop; each row then rebuilds only the GUI tabs, with
    // "bob" as caption 1.
    int tab = chatlog_open_tab(42, "bob");
    ASSERT_EQ(1, tab);
    struct Row {
        int tab;
        std::string text;
        int marked;
    };
    const Row rows[] = {
        {0, "to the current tab", 0},
        {1, "to tab one", 1},
        // Wrapped in one piece that is still wider than the wrap width.
        {1, repeat("m", 25) + " " + repeat("m", 21), 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        chat_tabs_reset();
        chat_tab_add("bob");
        chatlog_print_tab(row.tab, row.text.c_str(), MSG_USER);
        // Printing to tab 0, the current tab, never marks it, while a line printed to tab 1 marks
        // that tab once, even when the text wraps into more than one piece.
        EXPECT_EQ(row.marked, chat_tab_marked(row.tab));
        EXPECT_EQ(0, chat_tab_marked(0));
    }
}

TEST_F(ChatLogTest, OpenTabReusesAnIdAndFailsWhenTheGuiIsFull)
{
    int tab = chatlog_open_tab(42, "bob");
    ASSERT_EQ(1, tab);
    EXPECT_STREQ("bob", chatlog_get_tab_name(1));
    EXPECT_STREQ("bob", chat_tab_caption(1));
    chatlog_print_tab(1, "hello", MSG_WHISPER);
    // Opening an id that is already open returns its tab and keeps that tab's name and lines.
    EXPECT_EQ(1, chatlog_open_tab(42, "someone else"));
    EXPECT_EQ(1, chatlog_get_tab(1)->count);
    EXPECT_STREQ("bob", chatlog_get_tab_name(1));

    // Ids 43 to 48 take tabs 2 to 7; a further id then gets -1 and is stored nowhere.
    for (int id = 43; id < 49; id++)
        EXPECT_EQ(id - 41, chatlog_open_tab(id, "x"));
    EXPECT_EQ(-1, chatlog_open_tab(99, "full"));
    EXPECT_EQ(-1, chatlog_find_tab(99));
    EXPECT_EQ(-1, chatlog_find_tab_by_name("full"));
    EXPECT_EQ(7, chatlog_find_tab(48));

    // A closed tab is given again, emptied, under the new id.
    chat_tab_hide(1);
    // A tab with id -1, whose GUI tab is hidden, is free again: it is reused with its lines
    // cleared, its name cut to 255 characters and its caption cut to 32.
    chatlog_set_tab_id(1, -1);
    EXPECT_EQ(1, chatlog_open_tab(99, std::string(300, 'n').c_str()));
    EXPECT_EQ(0, chatlog_get_tab(1)->count);
    EXPECT_EQ(255u, strlen(chatlog_get_tab_name(1)));
    EXPECT_EQ(32u, strlen(chat_tab_caption(1)));
}

TEST_F(ChatLogTest, VisibleLinesAreLimited)
{
    for (int i = 0; i < 30; i++)
        chatlog_print("x", MSG_USER);
    struct Row {
        int asked;
        int shown;
    };
    // Requests are clamped into 0 to 18: 22 gives 18, and -4 gives 0.
    const Row rows[] = {{22, 18}, {18, 18}, {5, 5}, {0, 0}, {-4, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.asked);
        chatlog_set_visible_lines(row.asked);
        // Every tab stores the count, but only tab 0's widget shows rows; the others keep 0
        // visible.
        for (int tab = 0; tab < CHAT_TABS; tab++) {
            EXPECT_EQ(row.shown, chatlog_get_tab(tab)->visible_lines);
            EXPECT_EQ(tab == 0 ? row.shown : 0, chatlog_get_tab_widget(tab)->visible);
        }
        EXPECT_EQ(720 - 80 - 18 * row.shown, chatlog_get_widget()->top);
        // The selection is the newest of the 30 lines (index 29), or -1 when no row is shown.
        EXPECT_EQ(row.shown > 0 ? 30 - 1 : -1, chatlog_get_widget()->selected());
    }
}

TEST_F(ChatLogTest, HoverFindsAddressLinesUnderThePointer)
{
    chatlog_print("plain", MSG_USER);
    chatlog_print("see http://x.y", MSG_USER);  // 13 glyphs of 8 px and a blank of 5
    // 13 glyphs of 8 px plus one blank of 5 px make 109 px, so with the list's left edge at 8, x
    // from 8 to 117 is over the text.
    int width = 13 * 8 + 5;
    struct Row {
        int row;
        int x;
        int hit;
    };
    // Row 1 is the address line. Row 0 is "plain", which has no address, and row -1 is no row at
    // all.
    const Row rows[] = {
        {1, 8, 1}, {1, width + 8, 1}, {1, 7, 0}, {1, width + 9, 0}, {0, 20, 0}, {-1, 20, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.row << " " << row.x);
        ScrollList* list = chatlog_get_widget();
        list->hover_row = row.row;
        list->hover_x = row.x;
        EXPECT_EQ(row.hit, chatlog_hover_url());
        // The address line is returned only while the pointer is on it; otherwise the result is
        // null.
        ChatLine* line = chatlog_get_url_line();
        if (row.hit) {
            ASSERT_NE(nullptr, line);
            EXPECT_EQ("see http://x.y", ascii(line->text));
        } else {
            EXPECT_EQ(nullptr, line);
        }
    }
}

TEST_F(ChatLogTest, ClearAllEmptiesEveryTabButKeepsNames)
{
    ASSERT_EQ(1, chatlog_open_tab(7, "pal"));
    chatlog_set_tab_kind(1, CHAT_TAB_WHISPER);
    chatlog_print_tab(0, "a", MSG_USER);
    chatlog_print_tab(1, "b", MSG_USER);
    chatlog_clear_all();
    for (int tab = 0; tab < 2; tab++) {
        EXPECT_EQ(0, chatlog_get_tab(tab)->count);
        // A head of -1 marks a tab that holds no lines.
        EXPECT_EQ(-1, chatlog_get_tab(tab)->head);
    }
    EXPECT_EQ(0, chatlog_get_widget()->count);
    EXPECT_STREQ("pal", chatlog_get_tab_name(1));
    EXPECT_EQ(CHAT_TAB_WHISPER, chatlog_get_tab(1)->kind);
    EXPECT_EQ(7, chatlog_get_tab(1)->id);
}

TEST_F(ChatLogTest, RelayoutShowsTheTabsInUseAgain)
{
    ASSERT_EQ(1, chatlog_open_tab(7, "pal"));
    chatlog_set_tab_kind(1, CHAT_TAB_WHISPER);
    // A tab whose kind stays 0 counts as not in use, so relayout gives it no GUI tab.
    ASSERT_EQ(2, chatlog_open_tab(8, "gone"));  // kind 0: not in use
    chatlog_set_visible_lines(18);
    chat_tabs_reset();  // the GUI was rebuilt
    chatlog_relayout();
    EXPECT_EQ(1, chat_tab_shown(1));
    EXPECT_STREQ("pal", chat_tab_caption(1));
    EXPECT_EQ(0, chat_tab_shown(2));
    // The test expects relayout to bring the visible lines back to 5 even though 18 were set, and
    // to mark the chat as changed.
    EXPECT_EQ(5, chatlog_get_visible_lines());
    EXPECT_EQ(1, chat_dirty);
}

TEST(TextLines, EditingTheInputLine)
{
    TextLines buffer;
    // The buffer starts with 32 lines and a default width of 80.
    ASSERT_EQ(0, text_lines_init(&buffer, 32));
    EXPECT_EQ(32, buffer.count);
    EXPECT_EQ(80, buffer.width);
    text_lines_reset(&buffer);
    EXPECT_EQ(1, text_lines_flag(&buffer));
    buffer.lines[0][0] = 'a';
    buffer.lines[0][1] = 'b';
    text_lines_backspace(&buffer);
    text_lines_backspace(&buffer);
    // The third backspace meets an empty line and leaves its terminator in place.
    text_lines_backspace(&buffer);  // an empty line stays empty
    EXPECT_EQ(0, buffer.lines[0][0]);
    struct Row {
        int n;
        int current;
    };
    // An index outside 0 to 31, such as -1 or 32, is ignored and keeps the current line; 31 and 0
    // are taken.
    const Row rows[] = {{3, 3}, {-1, 3}, {32, 3}, {31, 31}, {0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        text_lines_set_current(&buffer, row.n);
        EXPECT_EQ(row.current, buffer.current);
    }
    text_lines_clear_flag(&buffer);
    EXPECT_EQ(0, text_lines_flag(&buffer));
    text_lines_free(&buffer);
    // After the free call, the count is 0 and the line pointer is null.
    EXPECT_EQ(0, buffer.count);
    EXPECT_EQ(nullptr, buffer.lines);
}

TEST(TextLines, LineCopiesAppendAndTailOffset)
{
    TextLines buffer;
    ASSERT_EQ(0, text_lines_init(&buffer, 4));
    std::vector<uint16_t> longer(300, 'x');
    longer.push_back(0);
    const uint16_t hello[] = {'h', 'e', 'l', 'l', 'o', 0};
    struct Row {
        const uint16_t* text;
        int length;
    };
    // A line holds at most 256 characters and always keeps its terminator.
    const Row rows[] = {{hello, 5}, {longer.data(), 256}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        text_lines_set_line(&buffer, 2, row.text);
        uint16_t copy[TEXT_LINE_UNITS + 4];
        memset(copy, 0xFF, sizeof copy);
        EXPECT_EQ((int)(sizeof(uint16_t) * TEXT_LINE_UNITS), text_lines_get_line(&buffer, 2, (int)sizeof copy, copy));
        EXPECT_EQ(0xFFFF, copy[TEXT_LINE_UNITS]);  // nothing copied past the line
        int n = 0;
        while (copy[n])
            n++;
        EXPECT_EQ(row.length, n);
    }
    text_lines_set_line(&buffer, 2, hello);
    uint16_t two[2] = {0, 0};
    EXPECT_EQ(2, text_lines_get_line(&buffer, 2, 2, two));
    EXPECT_EQ('h', two[0]);
    EXPECT_EQ(0, two[1]);
    EXPECT_EQ(-1, text_lines_get_line(&buffer, 4, 2, two));
    text_lines_set_line(&buffer, -1, hello);  // ignored

    text_lines_set_current(&buffer, 1);
    for (int i = 0; i < 300; i++)
        text_lines_append_char(&buffer, (uint16_t)('a' + i % 26));
    // Only the first 256 of the 300 appended characters are kept: index 255 holds 'a' + 255 % 26,
    // which is 'a' + 21, and index 256 holds the terminator.
    EXPECT_EQ('a' + 255 % 26, buffer.lines[1][255]);
    EXPECT_EQ(0, buffer.lines[1][256]);

    struct WidthRow {
        int width;
        int line;
        int offset;
    };
    const WidthRow widths[] = {
        {80, 1, 176}, {80, 2, 0}, {5, 2, 0}, {4, 2, 1}, {0, 2, 5}, {-3, 2, 5}, {80, 9, 0},
    };
    for (const WidthRow& row : widths) {
        SCOPED_TRACE(testing::Message() << row.width << " " << row.line);
        text_lines_set_width(&buffer, row.width);
        EXPECT_EQ(row.offset, text_lines_tail_offset(&buffer, row.line));
    }
    text_lines_set_width(&buffer, 7);
    EXPECT_EQ(7, text_lines_get_width(&buffer));
    text_lines_reset_width(&buffer);
    EXPECT_EQ(80, text_lines_get_width(&buffer));
    text_lines_free(&buffer);
}

}  // namespace

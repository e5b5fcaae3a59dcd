// The shared widgets and list models without a window: the double click on
// the frame tick, the UTF-8 field's keys, the file filter and first-letter
// search, the room players, the bout list's rows, the room belt rule and the
// pop-up rows.

#include <gtest/gtest.h>
#include <guichan/actionevent.hpp>
#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <guichan/listmodel.hpp>
#include <guichan/mouseevent.hpp>
#include <guichan/widgets/container.hpp>
#include <guichan/widgets/listbox.hpp>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/startup.h"
#include "base/filelist.h"
#include "base/user_list.h"
#include "custom/belts.h"
#include "gui/bout_click_list_box.h"
#include "gui/list_models.h"
#include "gui/text_event.h"
#include "gui/text_gui.h"
#include "gui/utf8_text_field.h"
#include "gui/vk_button.h"
#include "gui/vk_list_box.h"
#include "gui/vk_multi_list_box.h"
#include "net/protocol.h"
#include "net/server_list.h"
#include "simulation/memory.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"
#include "tests/net/server_list_fixture.h"

namespace {

// A model of n empty rows, enough for the list box to select them.
struct RowsModel : gcn::ListModel {
    // Ten rows by default, so any row a test selects exists; the room-player test sets it to 3 to
    // match its three rooms.
    int n = 10;
    int getNumberOfElements() override { return n; }
    std::string getElementAt(int) override { return ""; }
};

// Each case gives a sequence of (row, tick) clicks. A double click needs the same row as the click
// before it, less than 400 ticks later: 1399 counts, 1400 does not. In the late-click case, 500 is
// 500 after 0, so it starts a new window, and 800 is only 300 after 500, so it is a double click
// again. A click on another row in between breaks the pair.
TEST(VKClickListBox, DoubleClickIsTheSameRowWithin400msOfFrameTick)
{
    struct Click {
        int row;
        int tick;
    };
    struct Case {
        const char* name;
        std::vector<Click> clicks;
        bool double_click;
    } cases[] = {
        {"same row 1 ms later", {{2, 1000}, {2, 1001}}, true},
        {"same row 399 ms later", {{2, 1000}, {2, 1399}}, true},
        {"same row at the deadline", {{2, 1000}, {2, 1400}}, false},
        {"same row 401 ms later", {{2, 1000}, {2, 1401}}, false},
        {"another row between", {{2, 1000}, {3, 1100}, {2, 1200}}, false},
        {"two rows, second clicked twice", {{2, 1000}, {3, 1100}, {3, 1200}}, true},
        {"a third quick click keeps it", {{1, 0}, {1, 100}, {1, 200}}, true},
        {"late click restarts the window", {{1, 0}, {1, 500}, {1, 800}}, true},
        {"one click", {{4, 50}}, false},
    };
    // A fresh model and box per case, so no click from an earlier case can pair with this one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RowsModel model;
        VKClickListBox box;
        box.setListModel(&model);
        for (const Click& k : c.clicks) {
            // The selection is set before the click, because the box compares the row selected at
            // each click, not a row passed to click_at.
            box.setSelected(k.row);
            box.click_at(k.tick);
        }
        EXPECT_EQ(c.double_click, box.isDoubleClick());
    }
}

// The list box's row helpers, reachable from the test.
struct RowProbe : VKListBox {
    using VKListBox::first_visible_row;
};

// first_visible_row comes from the box's own y offset. A positive or zero y means row 0. A
// negative y counts whole rows scrolled off and rounds down to the row partly shown: with a row of
// 16, y = -56 is 3.5 rows, giving 3, and y = -1 still gives 0.
TEST(VKListBox, AScrolledListStartsAtItsFirstVisibleRow)
{
    RowsModel model;
    RowProbe box;
    box.setListModel(&model);
    const int row = (int)box.getRowHeight();
    ASSERT_GT(row, 0);
    struct Case {
        int y, first;
    } cases[] = {{0, 0}, {5, 0}, {-row, 1}, {-3 * row - row / 2, 3}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        box.setY(c.y);
        EXPECT_EQ(c.first, box.first_visible_row());
    }
}

// action() takes its tick from the client state's frame_tick, not from an argument. 5000 and 5300
// are 300 apart, so they make a double click; 9000 is far past the window. The tick is saved and
// put back so later tests see the value they started with.
TEST(VKClickListBox, ActionReadsTheClientStateFrameTick)
{
    RowsModel model;
    VKClickListBox box;
    box.setListModel(&model);
    box.setSelected(1);
    ClientState* cs = get_client_state();
    const int saved = cs->frame_tick;
    cs->frame_tick = 5000;
    box.action(gcn::ActionEvent(&box, ""));
    cs->frame_tick = 5300;
    box.action(gcn::ActionEvent(&box, ""));
    EXPECT_TRUE(box.isDoubleClick());
    cs->frame_tick = 9000;
    box.action(gcn::ActionEvent(&box, ""));
    EXPECT_FALSE(box.isDoubleClick());
    // The EXPECTs above do not abort the test, so this restore always runs.
    cs->frame_tick = saved;
}

// Presses one key on the field; returns whether the field consumed it.
bool press(gcn::UTF8TextField& field, int key)
{
    // No modifiers held and not on the numeric pad. isConsumed then reports whether keyPressed
    // accepted the key.
    gcn::KeyEvent e(&field, false, false, false, false, gcn::KeyEvent::PRESSED, false, gcn::Key(key));
    field.keyPressed(e);
    return e.isConsumed();
}

void type(gcn::UTF8TextField& field, const char* text)
{
    // Typed text arrives as one text event carrying a UTF-8 string, separate from key presses.
    // This is how letters reach the field.
    gcn::TextEvent e(&field, false, false, false, false, gcn::TextEvent::TYPED, text, 0);
    field.textInput(e);
}

// The caret counts bytes, not characters: "a" followed by a two-byte é puts the end at 3, and one
// backspace removes both bytes of the é. Bytes that do not start a valid sequence, such as a
// Latin-1 byte, a lone continuation byte, a cut sequence or an overlong lead, are stepped over or
// deleted one byte at a time.
TEST(UTF8TextField, KeysStepOverWholeCharacters)
{
    const std::string e_acute = "\xc3\xa9";
    struct Case {
        const char* name;
        std::string text;
        int caret;
        std::vector<int> keys;
        std::string want_text;
        int want_caret;
    } cases[] = {
        {"backspace after a two-byte letter", "a" + e_acute, 3, {gcn::Key::BACKSPACE}, "a", 1},
        {"two backspaces empty it", "a" + e_acute, 3, {gcn::Key::BACKSPACE, gcn::Key::BACKSPACE}, "", 0},
        {"left over a two-byte letter", e_acute, 2, {gcn::Key::LEFT}, e_acute, 0},
        {"right over a two-byte letter", e_acute, 0, {gcn::Key::RIGHT}, e_acute, 2},
        {"delete a three-byte letter",
         "\xe2\x82\xac"
         "b",
         0,
         {gcn::Key::DELETE},
         "b",
         0},
        {"backspace a four-byte letter", "x\xf0\x9f\x98\x80", 5, {gcn::Key::BACKSPACE}, "x", 1},
        {"escape empties from the middle", "ab" + e_acute + "cd", 2, {gcn::Key::ESCAPE}, "", 0},
        {"home and end", "ab" + e_acute, 1, {gcn::Key::END}, "ab" + e_acute, 4},
        {"left at 0 stays", "ab", 0, {gcn::Key::LEFT}, "ab", 0},
        {"right at the end stays", "ab", 2, {gcn::Key::RIGHT}, "ab", 2},
        {"backspace at 0 does nothing", "ab", 0, {gcn::Key::BACKSPACE}, "ab", 0},
        // Not UTF-8: a Latin-1 "é" and a cut three-byte sequence are single bytes to the keys.
        {"Latin-1 byte backspaced", "a\xe9", 2, {gcn::Key::BACKSPACE}, "a", 1},
        {"lone continuation byte",
         "a\xa9"
         "b",
         3,
         {gcn::Key::LEFT, gcn::Key::LEFT},
         "a\xa9"
         "b",
         1},
        {"cut sequence at the end", "a\xe2\x82", 3, {gcn::Key::BACKSPACE}, "a\xe2", 2},
        {"cut sequence stepped right", "\xe2\x82z", 0, {gcn::Key::RIGHT, gcn::Key::RIGHT}, "\xe2\x82z", 2},
        {"overlong lead deleted", "\xc0\xafz", 0, {gcn::Key::DELETE}, "\xafz", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gcn::UTF8TextField field(c.text);
        // The starting caret is a byte offset and must lie on a character boundary of the case's
        // text.
        field.setCaretPosition((unsigned)c.caret);
        for (int key : c.keys)
            EXPECT_NO_THROW(press(field, key));
        EXPECT_EQ(c.want_text, field.getText());
        EXPECT_EQ((unsigned)c.want_caret, field.getCaretPosition());
    }
}

// Escape empties the field and puts the caret at 0, so the next typed text starts a new string
// instead of being inserted where the old caret was.
TEST(UTF8TextField, TypedTextAfterEscapeStartsAtZero)
{
    gcn::UTF8TextField field("");
    type(field, "a");
    type(field, "\xc3\xa9");
    EXPECT_EQ("a\xc3\xa9", field.getText());
    EXPECT_EQ(3u, field.getCaretPosition());
    EXPECT_TRUE(press(field, gcn::Key::ESCAPE));
    type(field, "z");
    EXPECT_EQ("z", field.getText());
    EXPECT_EQ(1u, field.getCaretPosition());
}

// Tab is left unconsumed so the widget's owner can act on it. Every other key is consumed, and a
// printable key such as 'q' still adds no text, because text only comes through textInput.
TEST(UTF8TextField, TabIsLeftToTheOwnerOtherKeysAreConsumed)
{
    gcn::UTF8TextField field("ab");
    EXPECT_FALSE(press(field, gcn::Key::TAB));
    EXPECT_TRUE(press(field, gcn::Key::LEFT));
    EXPECT_TRUE(press(field, 'q'));
    EXPECT_EQ("ab", field.getText());
}

// Enter fires the action listeners exactly once per press.
TEST(UTF8TextField, EnterSendsAnAction)
{
    struct Listener : gcn::ActionListener {
        int actions = 0;
        void action(const gcn::ActionEvent&) override { actions++; }
    } listener;
    gcn::UTF8TextField field("hi");
    field.addActionListener(&listener);
    press(field, gcn::Key::ENTER);
    EXPECT_EQ(1, listener.actions);
}

// File list 0 made of the given names for the test's length.
class FileModelTest : public testing::Test {
protected:
    // The current replay list is saved and a fresh one installed. TearDown restores the saved list
    // before destroying this one, so the global slot never points at a destroyed list.
    void SetUp() override
    {
        saved = get_file_list(FILE_LIST_REPLAYS);
        ASSERT_EQ(0, filelist_create(&list));
        set_file_list(FILE_LIST_REPLAYS, list);
    }
    void TearDown() override
    {
        set_file_list(FILE_LIST_REPLAYS, saved);
        filelist_destroy(list);
    }
    // Replaces the list's contents. Each name is copied into its own block from mem_alloc, of
    // FILELIST_NAME_SIZE bytes, so a longer name is cut. A failed ASSERT here returns only from
    // this helper.
    void names(const std::vector<const char*>& all)
    {
        filelist_clear(list);
        for (const char* n : all) {
            char* block = (char*)mem_alloc(FILELIST_NAME_SIZE, MEM_FILE_LIST_NAMES);
            snprintf(block, FILELIST_NAME_SIZE, "%s", n);
            ASSERT_EQ(0, filelist_add(list, block));
        }
    }
    // Reads the rows through the list-model interface only, as a list box would.
    static std::vector<std::string> shown(FileListModel& m)
    {
        std::vector<std::string> out;
        for (int i = 0; i < m.getNumberOfElements(); i++)
            out.push_back(m.getElementAt(i));
        return out;
    }
    FileList* saved = nullptr;
    FileList* list = nullptr;
};

// The filter keeps names that start with it, ignoring case: "ro" keeps Rock and ROLL. A filter
// that matches nothing, an empty filter, or one longer than any name shows every name, not an
// empty list.
TEST_F(FileModelTest, FilterKeepsCaseInsensitivePrefixesElseShowsAll)
{
    names({"Rock.rpl", "paper.rpl", "ROLL.rpl", "scissors.rpl"});
    const std::vector<std::string> all = {"Rock.rpl", "paper.rpl", "ROLL.rpl", "scissors.rpl"};
    struct Case {
        const char* filter;
        std::vector<std::string> want;
    } cases[] = {
        {"ro", {"Rock.rpl", "ROLL.rpl"}}, {"RoC", {"Rock.rpl"}}, {"zzz", all}, {"", all}, {"paper.rpl-longer", all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        FileListModel m(FILE_LIST_REPLAYS);
        m.set_filter(c.filter);
        EXPECT_EQ(c.want, shown(m));
    }
}

// The list shrinks from four names to one while the model still holds the three filtered rows. Any
// row index that no longer exists, or a negative one, must give an empty string rather than read
// past the list.
TEST_F(FileModelTest, FilteredRowsSurviveARescanThatShortensTheList)
{
    names({"a1", "b", "a2", "a3"});
    FileListModel m(FILE_LIST_REPLAYS);
    m.set_filter("a");
    ASSERT_EQ(3, m.getNumberOfElements());
    names({"a1"});  // the window rescanned without setting the filter again
    EXPECT_EQ("a1", m.getElementAt(0));
    EXPECT_EQ("", m.getElementAt(2));
    EXPECT_EQ("", m.getElementAt(-1));
}

// The search is case-sensitive and starts at the row after the current one. It wraps to the top
// only when the start was past row 0: 'a' from 0 finds nothing in rows 1 to 5 and returns -1,
// while 'a' from 3 wraps and finds row 0. No selection (-1) searches from the top.
TEST_F(FileModelTest, FirstLetterSearchesOnFromTheCurrentRowAndWrapsOnce)
{
    names({"alpha", "rock", "beta", "Rock2", "roll", "omega"});
    struct Case {
        char c;
        int current;
        int want;
    } cases[] = {
        {'r', -1, 1},  // nothing selected: from the top
        {'r', 1, 4},   // from the row after the current one
        {'r', 5, 1},   // last row selected: wraps to the top
        {'R', 0, 3},   // case-sensitive
        {'a', 0, -1},  // k = 0 does not wrap
        {'a', 3, 0},  {'z', 2, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << " from " << c.current);
        FileListModel m(FILE_LIST_REPLAYS);
        // The filter "o" would show only omega, yet the expected rows index the full list, so the
        // search ignores the filter.
        m.set_filter("o");  // the filter does not change what the search sees
        EXPECT_EQ(c.want, m.find_first_letter(c.c, c.current));
    }
}

TEST_F(FileModelTest, RowsPastTheFilteredOnesAreEmpty)
{
    names({"a1", "b", "a2"});
    FileListModel m(FILE_LIST_REPLAYS);
    m.set_filter("a");
    ASSERT_EQ(2, m.getNumberOfElements());
    EXPECT_EQ("a2", m.getElementAt(1));
    EXPECT_EQ("", m.getElementAt(2));
}

// A key from 0x80 to 0xff is treated as one byte and selects the name starting with that byte.
// 0x100, 0 and DOWN leave the selection at row 0. key_loads returns false for every one of these
// keys.
TEST_F(FileModelTest, EveryByteKeySelectsTheNameItBegins)
{
    names({"alpha", "\x80one", "\xc8tude",
           "\xff"
           "end"});
    struct Case {
        int key;
        int want;  // the selection after the key, from row 0
    } cases[] = {{'a', 0}, {0x80, 1}, {0xc8, 2}, {0xff, 3}, {0x100, 0}, {0, 0}, {gcn::Key::DOWN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        FileListModel m(FILE_LIST_REPLAYS);
        gcn::ListBox list(&m);
        list.setSelected(0);
        EXPECT_FALSE(m.key_loads(c.key, &list));
        EXPECT_EQ(c.want, list.getSelected());
    }
}

// Enter loads whenever the list holds names, even when the filter matches none, since an unmatched
// filter shows every name. It does not load from an empty list.
TEST_F(FileModelTest, EnterLoadsOnlyFromAListWithNames)
{
    struct Case {
        std::vector<const char*> names;
        const char* filter;
        bool loads;
    } cases[] = {{{}, "", false}, {{"one"}, "", true}, {{"one"}, "zz", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        names(c.names);
        FileListModel m(FILE_LIST_REPLAYS);
        m.set_filter(c.filter);
        gcn::ListBox list(&m);
        EXPECT_EQ(c.loads, m.key_loads(gcn::Key::ENTER, &list));
    }
}

// Slot 3 is set to null to check that a model over no list gives no rows, an empty text and no
// search hit. The slot is then restored.
TEST(FileModel, MissingListShowsNothing)
{
    FileList* saved = get_file_list(3);
    set_file_list(3, nullptr);
    FileListModel m(3);
    m.set_filter("a");
    EXPECT_EQ(0, m.getNumberOfElements());
    EXPECT_EQ("", m.getElementAt(0));
    EXPECT_EQ(-1, m.find_first_letter('a', -1));
    set_file_list(3, saved);
}

// The room's bouts and spectator list for the test's length.
class BoutModelTest : public testing::Test {
protected:
    // Saves the whole client state and installs the fixture's room and tab lists. TearDown undoes
    // this in reverse order, so later tests see the original state.
    void SetUp() override
    {
        saved = *get_client_state();
        clear_bouts();
        set_user_lists(&room, tabs);
    }
    void TearDown() override
    {
        set_user_lists(nullptr, nullptr);
        clear_bouts();
        *get_client_state() = saved;
    }
    // The bouts get client ids 100, 101 and so on. A country index of -1 gives them no flag.
    // Spectator names go into tab list 0, and the two counts are set to match what was written.
    void bouts(std::vector<const char*> nicks, std::vector<const char*> specs)
    {
        for (size_t i = 0; i < nicks.size(); i++) {
            Bout* b = bout_get((int)i);
            snprintf(b->nick, sizeof b->nick, "%s", nicks[i]);
            b->client_id = 100 + (int)i;
            b->record.country_index = -1;
        }
        for (size_t i = 0; i < specs.size(); i++)
            snprintf(tabs[0].names[i], USER_NAME_SIZE, "%s", specs[i]);
        get_client_state()->num_bouts = (int)nicks.size();
        get_client_state()->num_spectators = (int)specs.size();
    }
    ClientState saved;
    UserList room;
    UserList tabs[NUM_TAB_USER_LISTS];
};

// Bouts come first, then spectators. Any index outside the rows, past the end or negative, reads
// "---".
TEST_F(BoutModelTest, BoutsThenSpectatorsElseDashes)
{
    bouts({"ann", "bob", "cid"}, {"dee", "eve"});
    BoutListModel m;
    ASSERT_EQ(5, m.getNumberOfElements());
    const char* want[] = {"ann", "bob", "cid", "dee", "eve"};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(want[i], m.getElementAt(i));
    }
    EXPECT_EQ("---", m.getElementAt(70));
    EXPECT_EQ("---", m.getElementAt(5));
    EXPECT_EQ("---", m.getElementAt(-1));
}

// Each count is clamped to 0..32 before being added. 1000+1000 gives 32+32 = 64; -5+2 gives 0+2 =
// 2; 40 and -1 give 32+0; 3+40 gives 3+32 = 35. The per-part getters must add up to the same row
// count.
TEST_F(BoutModelTest, ServerCountsAreCutTo32Each)
{
    bouts({"ann"}, {"dee"});
    struct Case {
        int bouts, specs, rows;
    } cases[] = {{1000, 1000, 64}, {-5, 2, 2}, {40, -1, 32}, {3, 40, 35}};
    BoutListModel m;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bouts << "+" << c.specs);
        get_client_state()->num_bouts = c.bouts;
        get_client_state()->num_spectators = c.specs;
        EXPECT_EQ(c.rows, m.getNumberOfElements());
        // Reads one row before and one past the end of each clamped range, so out-of-range reads
        // must not fail fatally.
        for (int i = -1; i <= c.rows + 1; i++)
            EXPECT_NO_FATAL_FAILURE(m.getElementAt(i));
        EXPECT_EQ(c.rows, (int)bout_model_bouts() + bout_model_spectators());
    }
}

// Bout rows start with a one-character marker taken from the flags; spectator rows have no marker
// column. Client 102 is the third bout, whose tag also adds "(MC)". In tab list 0, flag1 adds MC
// and flag2 adds afk to a spectator, and flag4 changes gus's colour from 8 to 16. An unselected
// row has alpha 0.7 for bouts and 0.56 for spectators; a selected row has 1.0.
TEST_F(BoutModelTest, RowTextsAndColours)
{
    bouts({"ann", "bob", "cid", "dan"}, {"dee", "eve", "fay", "gus"});
    bout_get(0)->record.flags = 0x41;  // "$" marker
    bout_get(1)->record.flags = 0x81;  // blank marker, colour 16
    bout_get(2)->record.tag = 1;
    get_client_state()->own_client_id = 102;
    tabs[0].flag1[0] = 1;
    tabs[0].flag2[0] = 1;
    tabs[0].flag1[1] = 1;
    tabs[0].flag2[2] = 1;
    tabs[0].flag4[3] = 1;
    struct Case {
        int row;
        const char* text;
        int colour;
        float alpha;  // not selected
    } cases[] = {
        {0, "$ann", 3, 0.7f},         {1, " bob", 16, 0.7f},    {2, " cid(MC)", 10, 0.7f}, {3, " dan", 77, 0.7f},
        {4, "dee(MC,afk)", 8, 0.56f}, {5, "eve(MC)", 8, 0.56f}, {6, "fay(afk)", 8, 0.56f}, {7, "gus", 16, 0.56f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(c.text, bout_row_text(c.row));
        float alpha = 0;
        EXPECT_EQ(c.colour, bout_row_colour(c.row, false, &alpha));
        EXPECT_FLOAT_EQ(c.alpha, alpha);
    }
    float alpha = 0;
    bout_row_colour(0, true, &alpha);
    EXPECT_FLOAT_EQ(1.0f, alpha);
    EXPECT_EQ("---", bout_row_text(70));
}

// The cases show a higher set bit deciding over bit 0: 1 gives "+", but 3 gives "*". 0x81 and
// 0x100, like 0, give a blank.
TEST(FlagMarker, HighestBitDecides)
{
    struct Case {
        int flags;
        const char* want;
    } cases[] = {{0x41, "$"}, {0x81, " "}, {0x100, " "}, {0, " "}, {1, "+"}, {0x3, "*"}, {0x28, "%"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // The buffer is prefilled with 'x' so STREQ proves that the one-character marker was
        // followed by a written terminator.
        char out[2] = {'x', 'x'};
        EXPECT_EQ(0, get_flag_marker(c.flags, 2, out));
        EXPECT_STREQ(c.want, out);
    }
}

// A room admits the qi when its minimum is at most the qi and its maximum is either 0 or above the
// qi. Any negative limit is never admitted. For example, 0..500 with qi 500 is restricted, but
// 500..0 is admitted.
TEST(RoomBelts, RestrictedFontUnlessTheRangeAdmitsTheQi)
{
    struct Case {
        int min, max, qi;
        int admits;
    } cases[] = {
        {0, 0, 500, 1},                      // no limits: normal font
        {0, 500, 500, 0},                    // maximum belt equal to the qi: restricted
        {0, 501, 500, 1}, {500, 0, 500, 1},  // minimum equal to the qi admits
        {501, 0, 500, 0}, {-1, 0, 500, 0},   // negative limits are never admitted
        {0, -1, 500, 0},  {100, 1000, 500, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " qi " << c.qi);
        EXPECT_EQ(c.admits, room_admits_qi(c.min, c.max, c.qi));
    }
}

// The index is shown one-based with "#", so 4 gives "#5". The description is cut to 30 characters,
// the name to 16 and the mod to 18. The players column pads to " 3/12". With both belt limits 0
// both columns read "All", and a maximum below the minimum also shows "All" as the maximum.
TEST(RoomColumns, SevenTextsCutToTheirColumns)
{
    ServerListEntry room{};
    room.index = 4;
    snprintf(room.description, sizeof room.description, "%s", "a description longer than thirty characters");
    snprintf(room.room_name, sizeof room.room_name, "%s", "roomnamelongerthan16");
    snprintf(room.rules.mod, sizeof room.rules.mod, "%s", "modnamelongerthan18chars");
    room.num_players = 3;
    room.max_players = 12;
    char cols[ROOM_COLUMNS][ROOM_TEXT_SIZE];
    room_column_texts(&room, cols);
    EXPECT_STREQ("#5", cols[0]);
    EXPECT_STREQ("a description longer than thir", cols[1]);
    EXPECT_STREQ("roomnamelongerth", cols[2]);
    EXPECT_STREQ("modnamelongerthan1", cols[3]);
    EXPECT_STREQ(" 3/12", cols[4]);
    EXPECT_STREQ("All", cols[5]);
    EXPECT_STREQ("All", cols[6]);
    room.min_belt = 1000;
    room.max_belt = 20;  // below the minimum: no maximum shown
    room_column_texts(&room, cols);
    EXPECT_STREQ("Black", cols[5]);
    EXPECT_STREQ("All", cols[6]);
    room.min_belt = 0;
    // With a nonzero maximum, a minimum of 0 is shown as a belt name instead of "All".
    room.max_belt = 20;
    room_column_texts(&room, cols);
    EXPECT_STREQ("White", cols[5]);
    EXPECT_STREQ("Yellow", cols[6]);
}

class ServerModelTest : public ServerListTest {
protected:
    // A room with the given TAB-separated players, as the list servers announce it.
    void room(const char* name, const char* players)
    {
        const std::string lines[] = {
            "VORLANIK 30\n",
            std::string("SERVER 0; gs ") + name + "\n",
            std::string("CLIENTS 0; ") + players + "\n",
            "INFO 2; 8 0 0 0 0 0 0 0 0\n",
            std::string("DESC 0; desc of ") + name + "\n",
        };
        for (const std::string& line : lines)
            parse_cmd(CMD_LOBBY, line.c_str(), nullptr);
    }
};

// The model lists the players of the room selected in the box, in the copied display order. With
// no selection it has no rows. Twenty players are cut to 16, and a room with an empty CLIENTS line
// has none.
TEST_F(ServerModelTest, PlayersOfTheSelectedRoomAtMost16)
{
    std::string many;
    for (int i = 0; i < 20; i++)
        many += "p" + std::to_string(i) + "\t";
    room("one", "ann\tbob");
    room("many", many.c_str());
    room("none", "");
    parse_cmd(CMD_LOBBY, "VORLANIK 30\n", nullptr);
    ASSERT_EQ(3, serverlist_visible_count(list.get()));
    int order[SERVER_LIST_SLOTS];
    ASSERT_EQ(0, serverlist_try_copy_order(list.get(), order));
    RowsModel rows;
    rows.n = 3;
    VKClickListBox box;
    box.setListModel(&rows);
    // The model keeps the box and the order array and reads the current selection on each call, so
    // changing the box's selection changes the rows without rebuilding the model.
    ServerListModel m(&box, order);
    box.setSelected(-1);
    EXPECT_EQ(0, m.getNumberOfElements());
    EXPECT_EQ("", m.getElementAt(0));
    struct Case {
        int row, count;
        const char* first;
    } cases[] = {{0, 2, "ann"}, {1, 16, "p0"}, {2, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        box.setSelected(c.row);
        EXPECT_EQ(c.count, m.getNumberOfElements());
        EXPECT_EQ(c.first, m.getElementAt(0));
    }
    // A -1 place in the order means no room, so selecting it gives no players.
    order[0] = -1;  // an empty place in the order
    box.setSelected(0);
    EXPECT_EQ(0, m.getNumberOfElements());
}

// The button has no frame and can take the focus. Moving the pointer into it takes the focus,
// leaving keeps it, and only entering another button moves the focus away.
TEST(VKButton, PointerEntryTakesTheFocusWhichOutlastsTheExit)
{
    gcn::TextGui gui;
    gcn::Container top;
    top.setDimension(gcn::Rectangle(0, 0, 200, 100));
    gui.setTop(&top);
    VKButton a, b;
    top.add(&a);
    top.add(&b);
    EXPECT_EQ(0, a.getFrameSize());
    EXPECT_TRUE(a.isFocusable());
    gcn::MouseEvent enter(&a, false, false, false, false, gcn::MouseEvent::ENTERED, 0, 1, 1, 0);
    a.mouseEntered(enter);
    EXPECT_TRUE(a.isFocused());
    gcn::MouseEvent exit(&a, false, false, false, false, gcn::MouseEvent::EXITED, 0, 1, 1, 0);
    a.mouseExited(exit);
    EXPECT_TRUE(a.isFocused());
    gcn::MouseEvent enter_b(&b, false, false, false, false, gcn::MouseEvent::ENTERED, 0, 1, 1, 0);
    b.mouseEntered(enter_b);
    EXPECT_FALSE(a.isFocused());
    EXPECT_TRUE(b.isFocused());
    // The top is detached while the container and buttons still exist, since the GUI holds a
    // pointer to them.
    gui.setTop(nullptr);
}

// There are 15 named rows. Index 15 gives an empty string, while 16 and -1 give "-".
TEST(PopUpMenuModel, FifteenRowsThenDash)
{
    PopUpMenuModel m;
    EXPECT_EQ(15, m.getNumberOfElements());
    EXPECT_EQ("Whisper", m.getElementAt(0));
    EXPECT_EQ("Kick", m.getElementAt(1));
    EXPECT_EQ("Information", m.getElementAt(14));
    EXPECT_EQ("", m.getElementAt(15));
    EXPECT_EQ("-", m.getElementAt(16));
    EXPECT_EQ("-", m.getElementAt(-1));
}

}  // namespace

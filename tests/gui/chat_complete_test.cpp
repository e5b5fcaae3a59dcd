/*
 * Checks chat tab completion, chat history stepping, multi-line paste splitting, and the command
 * list model's filtering and line building. The completion fixture builds a run folder with a
 * data/mod directory of sample files, installs room and tab user lists, and empties the bouts and
 * spectator count, then restores them on teardown, so each test sees only the names it adds. Table
 * cases go through run_cases, which compares the result kind and then, depending on it, either the
 * new line and caret or the listed message. The history tests clear the global history before and
 * after use.
 */
#include "gui/chat_complete.h"

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <string>
#include <vector>

#include "base/user_list.h"
#include "gui/chat_edit.h"
#include "gui/command_list_model.h"
#include "script/history.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"
#include "tests/script/run_folder_fixture.h"

namespace {

// The fixture's user lists belong to the fixture. set_user_lists points completion at them, and
// TearDown points it back at null before they are destroyed.
class ChatComplete : public RunFolderTest {
protected:
    UserList room;
    UserList tabs[NUM_TAB_USER_LISTS];

    void SetUp() override
    {
        // This runs first because dir, used below for the mod files, comes from the base fixture.
        RunFolderTest::SetUp();
        set_user_lists(&room, tabs);
        clear_bouts();
        get_client_state()->num_bouts = 0;
        get_client_state()->num_spectators = 0;
        std::filesystem::create_directories(dir + "/data/mod");
        // The fixture writes three .vkm mods, a 2-character name and a .tmp file; per the cases,
        // the last two are never offered as mods.
        for (const char* name : {"anvils.vkm", "abc.vkm", "zz", "jump.vkm", "kendo.vkm.tmp"})
            std::ofstream(dir + "/data/mod/" + name) << "x\n";
    }

    void TearDown() override
    {
        clear_bouts();
        get_client_state()->num_bouts = 0;
        get_client_state()->num_spectators = 0;
        set_user_lists(nullptr, nullptr);
        RunFolderTest::TearDown();
    }

    // The nick goes into the next free bout slot, cut to BOUT_TEXT_SIZE by snprintf, and the count
    // is raised after it. Slots therefore fill from 0 upward.
    void add_bout(const char* nick)
    {
        ClientState* cs = get_client_state();
        snprintf(bout_get(cs->num_bouts)->nick, BOUT_TEXT_SIZE, "%s", nick);
        cs->num_bouts++;
    }
};

// The line is compared only for LINE and LIST results, and new_caret only for LINE.
struct Case {
    const char* text;
    int caret;  // -1: at the end
    int result;
    const char* line;  // the new line, or what the message holds (LIST)
    int new_caret;
};

void run_cases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ChatCompletion out;
        // A caret of -1 stands for the text's length, so "/set mat" completes at 8.
        const int caret = c.caret < 0 ? (int)strlen(c.text) : c.caret;
        ASSERT_EQ(c.result, chat_complete(c.text, caret, &out));
        if (c.result == CHAT_COMPLETE_LINE) {
            EXPECT_STREQ(c.line, out.text);
            EXPECT_EQ(c.new_caret, out.caret);
        } else if (c.result == CHAT_COMPLETE_LIST) {
            EXPECT_STREQ(c.line, out.message);
        }
    }
}

TEST_F(ChatComplete, CommandsAndArgumentsTable)
{
    // With the caret inside a line, the completion is put in at the caret and the tail stays:
    // "/set mat 300" at 8 becomes "/set matchframes  300" with two blanks and the caret at 17. A
    // list result starts with its count, as in "2 ".
    run_cases({
        {"/set mat", -1, CHAT_COMPLETE_LINE, "/set matchframes ", 17},
        {"/set MAT", -1, CHAT_COMPLETE_LINE, "/set matchframes ", 17},
        {"/settings mat", -1, CHAT_COMPLETE_LINE, "/settings matchframes ", 22},
        {"/opt wid", -1, CHAT_COMPLETE_LINE, "/opt width ", 11},
        {"/set mat 300", 8, CHAT_COMPLETE_LINE, "/set matchframes  300", 17},
        {"/lm an", -1, CHAT_COMPLETE_LINE, "/lm anvils.vkm ", 15},
        {"/loadmod ju", -1, CHAT_COMPLETE_LINE, "/loadmod jump.vkm ", 18},
        {"/set mod ab", -1, CHAT_COMPLETE_LINE, "/set mod abc.vkm ", 17},
        {"/lm zz", -1, CHAT_COMPLETE_NONE, "", 0},  // names of 2 characters are not mods
        {"/lm ke", -1, CHAT_COMPLETE_NONE, "", 0},  // nor is a mod still being saved
        {"/lockd", -1, CHAT_COMPLETE_LINE, "/lockdown ", 10},
        {"/nameop x", 7, CHAT_COMPLETE_LINE, "/nameopener  x", 12},
        {"/set dism", -1, CHAT_COMPLETE_LIST, "2 dismemberment dismemberthreshold ", 0},
        {"", 0, CHAT_COMPLETE_NONE, "", 0},
        {"/", -1, CHAT_COMPLETE_NONE, "", 0},
        {"/qqq", -1, CHAT_COMPLETE_NONE, "", 0},
        {"hello", -1, CHAT_COMPLETE_NONE, "", 0},  // nobody in the room
    });
    ChatCompletion out;
    // The mods are checked by count prefix and by separate finds, so the order in which the
    // directory yields them does not matter.
    ASSERT_EQ(CHAT_COMPLETE_LIST, chat_complete("/lm a", 5, &out));
    const std::string m = out.message;
    EXPECT_EQ(0u, m.rfind("2 ", 0));
    EXPECT_NE(std::string::npos, m.find("anvils.vkm "));
    EXPECT_NE(std::string::npos, m.find("abc.vkm "));
    // A line whose completion would pass 255 characters stays as it was.
    const std::string longer = "/set mat " + std::string(240, 'x');
    EXPECT_EQ(CHAT_COMPLETE_NONE, chat_complete(longer.c_str(), 8, &out));
    const std::string too_long = "/set mat" + std::string(243, ' ');
    EXPECT_EQ(CHAT_COMPLETE_NONE, chat_complete(too_long.c_str(), 8, &out));
}

// Names and lines one character either side of their buffers' ends.
TEST_F(ChatComplete, BufferEdgesTable)
{
    // Filling the candidate buffer minus one leaves room for the terminator, and the name one
    // character longer must be refused.
    const std::string fits = std::string(CHAT_CANDIDATE_SIZE - 5, 'r') + ".vkm";      // 32 characters
    const std::string too_long = std::string(CHAT_CANDIDATE_SIZE - 4, 'q') + ".vkm";  // 33
    for (const std::string& name : {fits, too_long})
        std::ofstream(dir + "/data/mod/" + name) << "x\n";
    const std::string fits_line = "/lm " + fits + " ";
    // "/set matchframes " and the tail: 255 characters, then 256 with no room for the terminator.
    const std::string tail_255 = std::string(CHAT_SCRATCH_SIZE - 18, 'x');
    const std::string tail_256 = tail_255 + "x";
    // Completing at 8 turns the 8-character head into the 17-character one. The result is 17 plus
    // the tail's length, so line_256 ends one character past done_255.
    const std::string line_255 = "/set mat" + tail_255;
    const std::string line_256 = "/set mat" + tail_256;
    const std::string done_255 = "/set matchframes " + tail_255;
    run_cases({
        {"/lm r", -1, CHAT_COMPLETE_LINE, fits_line.c_str(), (int)fits_line.size()},
        {"/lm q", -1, CHAT_COMPLETE_NONE, "", 0},
        {line_255.c_str(), 8, CHAT_COMPLETE_LINE, done_255.c_str(), 17},
        {line_256.c_str(), 8, CHAT_COMPLETE_NONE, "", 0},
    });
    ChatCompletion out;
    // Prefilling with 'z' shows that a refused completion still empties the text and message and
    // zeroes the caret.
    memset(&out, 'z', sizeof out);
    ASSERT_EQ(CHAT_COMPLETE_NONE, chat_complete(line_256.c_str(), 8, &out));
    EXPECT_STREQ("", out.text);
    EXPECT_EQ(0, out.caret);
    EXPECT_STREQ("", out.message);
}

// Each hidden word is searched both blank-delimited and after a slash, so a longer name that only
// contains one, such as chatlines, does not count. The result r is unused because only the output
// strings matter.
TEST_F(ChatComplete, SeveralCommandsAreListedAndTheHiddenWordsNever)
{
    ChatCompletion out;
    ASSERT_EQ(CHAT_COMPLETE_LIST, chat_complete("/lo", 3, &out));
    std::string m = out.message;
    EXPECT_EQ(0u, m.rfind("10 ", 0)) << m;
    EXPECT_NE(std::string::npos, m.find(" lockdown "));
    EXPECT_LE(strlen(out.message), 255u);
    // Every prefix of the hidden words: they are never offered whole.
    for (const char* word : {"invokecrash", "chat", "GET", "POST"}) {
        for (size_t n = 1; n <= strlen(word); n++) {
            std::string line = "/" + std::string(word, n);
            SCOPED_TRACE(line);
            int r = chat_complete(line.c_str(), (int)line.size(), &out);
            std::string all = " " + std::string(out.message) + " " + out.text + " ";
            for (const char* hidden : {"invokecrash", "chat", "GET", "POST", "get", "post"}) {
                EXPECT_EQ(std::string::npos, all.find(std::string(" ") + hidden + " ")) << all;
                EXPECT_EQ(std::string::npos, all.find(std::string("/") + hidden + " ")) << all;
            }
            (void)r;
        }
    }
    // A long list stops once the message passes 200 characters; at most 200 mods are collected.
    for (int i = 0; i < 250; i++)
        std::ofstream(dir + "/data/mod/m" + std::to_string(1000 + i) + ".vkm") << "x\n";
    // The message starts with "200 " and ends past 200 characters but within one candidate more.
    // The list therefore stops just after the name that crossed 200.
    ASSERT_EQ(CHAT_COMPLETE_LIST, chat_complete("/lm m", 5, &out));
    EXPECT_EQ(0u, std::string(out.message).rfind("200 ", 0)) << out.message;
    EXPECT_GT(strlen(out.message), 200u);
    EXPECT_LE(strlen(out.message), 200u + CHAT_CANDIDATE_SIZE);
}

TEST_F(ChatComplete, PlayerNamesTable)
{
    // The bracketed prefix "[ab]" is dropped. A name at the line's start gets ": " after it, while
    // one later in the line replaces only its word.
    add_bout("[ab]bob");
    run_cases({
        {"bo", -1, CHAT_COMPLETE_LINE, "bob: ", 5},
        {"BO", -1, CHAT_COMPLETE_LINE, "bob: ", 5},
        {"bo and", 2, CHAT_COMPLETE_LINE, "bob: ", 5},  // the tail goes
        {"hi bo", -1, CHAT_COMPLETE_LINE, "hi bob", 6},
        {"hi bo there", 5, CHAT_COMPLETE_LINE, "hi bob there", 6},
        {"hi ", -1, CHAT_COMPLETE_LINE, "hi bob", 6},  // after a blank: every player
        {"/w bo", -1, CHAT_COMPLETE_LINE, "/w bob", 6},
        {"/bo", -1, CHAT_COMPLETE_LINE, "bob: ", 5},  // no command: the name, slash and all replaced
        {"ann", -1, CHAT_COMPLETE_NONE, "", 0},
    });
    UserList* specs = get_spectator_list();
    snprintf(specs->names[0], USER_NAME_SIZE, "%s", "(x)ann");
    snprintf(specs->names[1], USER_NAME_SIZE, "%s", "{c}boris");
    // With spectators added, their "(x)" and "{c}" prefixes are dropped as well. Here the count in
    // the message has no blank after it, as in "3bob ".
    run_cases({
        {"hi ", -1, CHAT_COMPLETE_LIST, "3bob ann boris ", 0},
        {"bo", -1, CHAT_COMPLETE_LIST, "2bob boris ", 0},
        {"an", -1, CHAT_COMPLETE_LINE, "ann: ", 5},
    });
}

TEST_F(ChatComplete, SixtyFourLongNamesStayInTheirBuffers)
{
    // Every bout and spectator name starts with "n" and is long. Each line below ends in a prefix
    // that matches them all, so the message must list them without reaching CHAT_MESSAGE_SIZE.
    for (int i = 0; i < MAX_BOUTS; i++) {
        char nick[BOUT_TEXT_SIZE];
        snprintf(nick, sizeof nick, "[t]n%s%03d", std::string(240, 'a').c_str(), i);
        add_bout(nick);
    }
    UserList* specs = get_spectator_list();
    for (int i = 0; i < USER_LIST_ROWS; i++)
        snprintf(specs->names[i], USER_NAME_SIZE, "n%s%02d", std::string(28, 'b').c_str(), i);
    get_client_state()->num_spectators = USER_LIST_ROWS;
    const std::string longest = std::string(247, 'x') + " n";
    const char* lines[] = {"n", "hi n", "/w n", "hi ", longest.c_str()};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        ChatCompletion out;
        ASSERT_EQ(CHAT_COMPLETE_LIST, chat_complete(line, (int)strlen(line), &out));
        EXPECT_LT(strlen(out.message), (size_t)CHAT_MESSAGE_SIZE);
        EXPECT_EQ(0u, std::string(out.message).rfind("64", 0));
    }
}

TEST(ChatHistory, UpAndDownTable)
{
    history_clear();
    // Seven lines are pushed, but stepping up shows only the four plain ones. The lines starting
    // /login, /PASS and /lo are never recalled.
    for (const char* line : {"one", "two", "three", "four", "/login a b", "/PASS x", "/lo u p"})
        history_push(line);
    int index = 0;
    char buf[256];
    const char* ups[] = {"four", "three", "two", "one"};
    for (const char* want : ups) {
        chat_history_up(&index, buf, sizeof buf);
        EXPECT_STREQ(want, buf);
    }
    EXPECT_EQ(4, index);
    chat_history_down(&index, buf, sizeof buf);
    EXPECT_STREQ("one", buf);  // the fourth newest again, not the third
    chat_history_down(&index, buf, sizeof buf);
    EXPECT_STREQ("two", buf);
    // From index 0, stepping down stays at 0 and shows the newest line.
    index = 0;
    chat_history_down(&index, buf, sizeof buf);
    EXPECT_EQ(0, index);
    EXPECT_STREQ("four", buf);
    // At CHAT_HISTORY_LAST, stepping up does not move past it.
    index = CHAT_HISTORY_LAST;
    chat_history_up(&index, buf, sizeof buf);
    EXPECT_EQ(CHAT_HISTORY_LAST, index);
    history_clear();
}

// An index from outside the history is taken to its nearest end.
TEST(ChatHistory, IndicesOutOfRangeTable)
{
    // An index past the oldest line shows "l0" and is set to CHAT_HISTORY_LAST. A negative index
    // with two lines shows the newest, "l1", and leaves index 1.
    struct Row {
        int lines;  // "l0" (oldest) .. pushed
        int index;
        const char* shown;
        int next;
    } rows[] = {
        {CHAT_HISTORY_LAST + 1, 5000, "l0", CHAT_HISTORY_LAST},
        {CHAT_HISTORY_LAST + 1, CHAT_HISTORY_LAST + 1, "l0", CHAT_HISTORY_LAST},
        {2, -1, "l1", 1},
        {2, -5000, "l1", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.lines << " lines, index " << r.index);
        history_clear();
        for (int i = 0; i < r.lines; i++)
            history_push(("l" + std::to_string(i)).c_str());
        int index = r.index;
        char buf[256];
        chat_history_up(&index, buf, sizeof buf);
        EXPECT_STREQ(r.shown, buf);
        EXPECT_EQ(r.next, index);
    }
    history_clear();
}

TEST(ChatPaste, LinesTable)
{
    // The new caret is the caret, capped at the text's end, plus the paste's length. For example,
    // caret 1 plus "X\nY" gives 4, and caret 99 on "ab" plus "\nc" gives 2 + 2 = 4. The first line
    // keeps the text before the caret and the last line gets the text after it.
    struct Row {
        const char* text;
        int caret;
        const char* paste;
        std::vector<std::string> lines;
        int new_caret;
    } rows[] = {
        {"ab", 1, "XY", {"aXYb"}, 3},       {"ab", 2, "XY", {"abXY"}, 4},      {"", 0, "one\ntwo", {"one", "two"}, 7},
        {"ab", 1, "X\nY", {"aX", "Yb"}, 4}, {"ab", 99, "\nc", {"ab", "c"}, 4}, {"x", 0, "", {"x"}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.paste);
        char lines[CHAT_PASTE_LINES][TEXT_LINE_SIZE];
        int caret = -1;
        int n = chat_paste_lines(r.text, r.caret, r.paste, lines, &caret);
        ASSERT_EQ((int)r.lines.size(), n);
        for (int i = 0; i < n; i++)
            EXPECT_EQ(r.lines[i], lines[i]);
        EXPECT_EQ(r.new_caret, caret);
    }
    char lines[CHAT_PASTE_LINES][TEXT_LINE_SIZE];
    int caret = 0;
    // A null paste yields no lines.
    EXPECT_EQ(0, chat_paste_lines("ab", 0, nullptr, lines, &caret));
}

std::vector<std::string> model_names(CommandListModel& m)
{
    std::vector<std::string> out;
    for (int i = 0; i < m.getNumberOfElements(); i++)
        out.push_back(m.getElementAt(i));
    return out;
}

TEST(CommandListModelTest, FiltersTable)
{
    // The full list has 125 names, 57 room and 68 console commands, sorted without regard to case.
    // An index past either end gives an empty string.
    CommandListModel m;
    std::vector<std::string> all = model_names(m);
    ASSERT_EQ(125u, all.size());
    EXPECT_EQ(57, m.room_count());
    EXPECT_EQ(68, m.console_count());
    for (size_t i = 1; i < all.size(); i++)
        EXPECT_LE(strcasecmp(all[i - 1].c_str(), all[i].c_str()), 0) << all[i - 1] << " " << all[i];
    for (const std::string& name : all)
        EXPECT_FALSE(name == "invokecrash" || name == "chat" || name == "GET" || name == "POST");
    EXPECT_EQ("", m.getElementAt(125));
    EXPECT_EQ("", m.getElementAt(-1));
    // The filter is a case-insensitive prefix. "ch" gives only chatlines because the hidden "chat"
    // is never listed.
    struct Row {
        const char* filter;
        std::vector<std::string> names;
    } rows[] = {
        {"lo",
         {"loadflame", "loadgui", "loadmod", "loadplayer", "loadreplay", "loadscript", "loadworldshader", "lobby",
          "lockdown", "login"}},
        {"LO",
         {"loadflame", "loadgui", "loadmod", "loadplayer", "loadreplay", "loadscript", "loadworldshader", "lobby",
          "lockdown", "login"}},
        {"r",
         {"ranking", "realtimeghost", "reconnect", "refresh", "rememberme", "removebuddy", "removehooks", "reset",
          "resolution", "rules", "runopener"}},
        {"ch", {"chatlines"}},
        {"zzz", {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.filter);
        m.set_filter(r.filter);
        EXPECT_EQ(r.names, model_names(m));
    }
    // A 300-character filter matches nothing, and an empty one brings back the whole list and an
    // empty filter() string.
    m.set_filter(std::string(300, 'l').c_str());
    EXPECT_EQ(0, m.getNumberOfElements());
    m.set_filter("");
    EXPECT_EQ(all, model_names(m));
    EXPECT_STREQ("", m.filter());
}

TEST(CommandListModelTest, ExecuteLinesTable)
{
    // The placeholder and empty parameters both give the bare command plus a newline. An empty or
    // null command returns 1 and leaves the line empty.
    struct Row {
        const char* command;
        const char* params;
        int result;
        std::string line;
    } rows[] = {
        {"passwd", COMMAND_PARAM_PLACEHOLDER, 0, "passwd\n"},
        {"passwd", "x", 0, "passwd x\n"},
        {"passwd", "", 0, "passwd\n"},
        {"", "x", 1, ""},
        {nullptr, "x", 1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        char line[COMMAND_LINE_SIZE];
        EXPECT_EQ(r.result, command_list_line(r.command, r.params, line, sizeof line));
        EXPECT_EQ(r.line, line);
    }
    // Oversized parameters are cut so the line fills COMMAND_LINE_SIZE minus the terminator, and
    // the call still returns 0.
    std::string huge(5000, 'p');
    char line[COMMAND_LINE_SIZE];
    EXPECT_EQ(0, command_list_line("passwd", huge.c_str(), line, sizeof line));
    EXPECT_EQ(COMMAND_LINE_SIZE - 1u, strlen(line));
}

}  // namespace

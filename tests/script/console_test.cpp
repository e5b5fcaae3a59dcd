/*
 * Checks the console's command table, word lookup and line dispatch through console_run, reading
 * results from its return value, the chat log, captured standard error and the files left in the
 * working directory. Each case resets shared state first: chatlog_init empties the chat log, and
 * the client state's game_type and the local rules are set per case, since console_run reads them
 * to decide what runs. The Console fixture's run helper passes a line with an origin, local by
 * default. Tests treat 0 as a line the console dealt with, length refusals included, and 1 as one
 * that matched no row or whose row was refused for the game type.
 */
#include "script/console.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "scene/message.h"
#include "simulation/rules.h"
#include "tests/script/console_fixture.h"

namespace {

// Joins with "|" and puts nothing before the first line, so an empty log gives "" and {"a", "b"}
// gives "a|b"; comparing the whole chat log against one string relies on this.
std::string join(const std::vector<std::string>& lines)
{
    std::string out;
    for (size_t i = 0; i < lines.size(); i++)
        out += (i ? "|" : "") + lines[i];
    return out;
}

// Names of the working directory's entries; as a set, two snapshots compare equal regardless of
// listing order, which shows that a command made no file.
std::set<std::string> files_here()
{
    std::set<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator("."))
        out.insert(e.path().filename().string());
    return out;
}

class Console : public ConsoleTest {
protected:
    // Returns console_run's result unchanged; the long-line test passes CONSOLE_PEER here to check
    // that peer lines follow the same length rules as typed ones.
    int run(const std::string& line, int origin = CONSOLE_LOCAL) { return console_run(line.c_str(), origin); }
};

TEST(ConsoleTable, HoldsTheSeventyTwoRowsInOrderThenTheEndRow)
{
    // Each Row mirrors one ConsoleCommand plus its index, so any change to the table's order,
    // words, usage text or flags fails here under the command's name.
    struct Row {
        int row;
        const char* name;
        const char* alias;
        const char* usage;
        int arg_mode;
        int context;
        int in_short_help;
    } rows[] = {
        {0, "clear", "cl", "- Clears the chat", 0, 3, 0},
        {1, "chatlines", "chl", "<number>", 1, 3, 0},
        {2, "set", "se", "<name> [value]", 2, 3, 0},
        {3, "emote", "em", "<message>", 2, 3, 1},
        {4, "shout", "sh", "<message>", 2, 3, 1},
        {5, "spec", "sp", "- Spectate", 0, 1, 1},
        {6, "enter", "en", "- Re-join", 0, 1, 1},
        {7, "addbuddy", "ab", "<playername", 1, 3, 1},
        {8, "removebuddy", "rb", "<playername", 1, 3, 1},
        {9, "listbuddy", "lb", "- Lists your buddies", 0, 3, 1},
        {10, "list", "li", "- Lists all servers", 0, 3, 1},
        {11, "dir", "di", "<username> [*|ogg|tga|wav|dat]", 2, 3, 1},
        {12, "refresh", "rf", "- Refresh servers list", 0, 3, 1},
        {13, "search", "sa", "<playername>", 2, 3, 1},
        {14, "download", "dl", "<playername>", 1, 3, 1},
        {15, "join", "jo", "<room>", 2, 3, 1},
        {16, "reset", "rt", "", 0, 3, 1},
        {17, "pass", "pa", "<password>", 2, 1, 0},
        {18, "login", "lo", "<user> <pwd>", 2, 1, 0},
        {19, "rememberme", "rm", "", 0, 3, 0},
        {20, "forgetme", "fm", "", 0, 3, 0},
        {21, "history", "hi", "", 0, 3, 0},
        {22, "closetab", "ct", "", 0, 3, 0},
        {23, "addtab", "at", "<name>", 1, 3, 0},
        {24, "whisper", "whisper", "<playername> <msg>", 2, 1, 0},
        {25, "loadmod", "lm", "<modname.vkm>", 1, 2, 1},
        {26, "loadscript", "ls", "<filename.lua>", 1, 3, 0},
        {27, "removehooks", "rh", "<hookname>", 1, 3, 0},
        {28, "resolution", "re", "<width> <height>", 1, 3, 1},
        {29, "frameskip", "fs", "<0|1>", 2, 3, 0},
        {30, "option", "opt", "<key> <#>", 1, 3, 0},
        {31, "zoomplayer", "zp", "<0|1>", 1, 3, 0},
        {32, "smoothcamera", "smc", "<0|1>", 2, 3, 0},
        {33, "smartcamera", "sc", "<0|1>", 1, 3, 0},
        {34, "exportworld", "ew", "<filename.vkm>", 1, 3, 0},
        {35, "exportrules", "er", "<filename.vkm>", 1, 3, 0},
        {36, "connect", "co", "<url port>", 1, 3, 0},
        {37, "disconnect", "di", "", 0, 3, 0},
        {38, "reconnect", "rec", "", 0, 3, 0},
        {39, "povshot", "ps", "<filename.pov>", 1, 3, 0},
        {40, "quit", "qu", "", 0, 3, 0},
        {41, "loadplayer", "lp", "<0|1> <player name>", 1, 2, 0},
        {42, "loadgui", "lg", "<player name>", 1, 3, 0},
        {43, "altimeter", "am", "<0|1>", 2, 3, 1},
        {44, "speedometer", "sm", "<0|1>", 2, 3, 1},
        {45, "damagemeter", "dm", "<0|1>", 2, 3, 1},
        {46, "scoringmeter", "scm", "<0|1>", 2, 3, 1},
        {47, "benchmark", "bm", "<0|1>", 2, 3, 0},
        {48, "invokecrash", "invokecrash", "", 1, 3, 0},
        {49, "clearblood", "cb", "", 0, 3, 0},
        {50, "worldshader", "ws", "<id x y z w>", 1, 3, 0},
        {51, "loadworldshader", "lws", "<shader.inc>", 1, 3, 0},
        {52, "exportworldshader", "ews", "<shader.inc>", 1, 3, 0},
        {53, "loadreplay", "lr", "<filename.rpl>", 1, 3, 0},
        {54, "savereplay", "sr", "<filename.rpl>", 1, 3, 0},
        {55, "loadflame", "lf", "<0|1> <id id id id id>", 1, 3, 0},
        {56, "cacheflames", "cf", "", 0, 3, 0},
        {57, "echo", "ec", "[type] <message>", 1, 3, 0},
        {58, "centerprint", "cp", "<message>", 2, 3, 0},
        {59, "screenshot", "ss", "", 0, 3, 0},
        {60, "exec", "ex", "<filename.vks>", 1, 3, 0},
        {61, "music", "ms", "[help]", 2, 3, 0},
        {62, "opener", "ope", "<0|1>", 2, 3, 0},
        {63, "lobby", "lob", "list", 2, 3, 0},
        {64, "help", "he", "", 2, 3, 0},
        {65, "fullhelp", "fh", "", 2, 3, 1},
        {66, "GET", "get", "", 0, 2, 0},
        {67, "POST", "post", "", 0, 2, 0},
        {68, "chat", "ch", "", 1, 3, 0},
        {69, "runopener", "runopener", "<opener> [0|1]", 1, 3, 0},
        {70, "obj", "obj", "", 2, 2, 0},
        {71, "realtimeghost", "realtimeghost", "", 1, 3, 1},
    };
    // The table must hold exactly CONSOLE_COMMANDS rows; adding or removing a command means
    // updating this list to match.
    ASSERT_EQ(CONSOLE_COMMANDS, (int)(sizeof rows / sizeof rows[0]));
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ConsoleCommand* c = console_command_get(r.row);
        ASSERT_NE(nullptr, c);
        EXPECT_STREQ(r.name, c->name);
        EXPECT_STREQ(r.alias, c->alias);
        EXPECT_STREQ(r.usage, c->usage);
        EXPECT_EQ(r.arg_mode, c->arg_mode);
        EXPECT_EQ(r.context, c->context);
        EXPECT_EQ(r.in_short_help, c->in_short_help);
    }
    // Past the last command the table keeps an end row whose name is null, and console_command_get
    // returns null for that index and for a negative one.
    EXPECT_EQ(nullptr, console_command_table[CONSOLE_COMMANDS].name);
    EXPECT_EQ(nullptr, console_command_get(CONSOLE_COMMANDS));
    EXPECT_EQ(nullptr, console_command_get(-1));

    // The console's own rows work; "GET", "POST", "chat" and "realtimeghost" only say they are unknown.
    EXPECT_EQ(&cmd_exec, console_command_get(60)->handler);
    EXPECT_EQ(&cmd_help, console_command_get(64)->handler);
    EXPECT_EQ(&cmd_fullhelp, console_command_get(65)->handler);
    for (int row : {66, 67, 68, 71}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(&cmd_unknown, console_command_get(row)->handler);
    }
}

TEST(ConsoleTable, TheFirstRowWithTheWordWinsNameBeforeAlias)
{
    struct Case {
        const char* word;
        int row;
    } cases[] = {
        {"di", 11},  {"dir", 11}, {"disconnect", 37}, {"whisper", 24}, {"get", 66},
        {"GET", 66}, {"Get", -1}, {"d", -1},          {"dirx", -1},    {"", -1},
    };
    // Lookup is exact and case sensitive: "di" is the alias of both dir and disconnect and
    // resolves to the earlier row 11, "get" finds GET by its alias, while "Get", the prefix "d",
    // the longer "dirx" and the empty word all give -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        // The word goes in as 16-bit units with an explicit length; widening each char this way
        // works only because every test word is plain ASCII.
        std::u16string w(c.word, c.word + strlen(c.word));
        EXPECT_EQ(c.row, console_find_command((const uint16_t*)w.c_str(), (int)w.size()));
    }
}

TEST_F(Console, DispatchTable)
{
    const std::string unknown = "Unknown command. Use /help for help.";
    const std::string mp_only = "command is only available during multiplayer";
    // Each case gives the line, the game_type to set, the expected return, the whole chat log
    // joined with "|", and the exact standard error text.
    struct Case {
        const char* line;
        int game_type;
        int result;
        std::string chat;
        std::string err;
    } cases[] = {
        {"GET", 0, 0, unknown, ""},
        {"get", 0, 0, unknown, ""},
        {"post", 0, 0, unknown, ""},
        {"GET", 1, 0, unknown, ""},  // single-player rows still run in a server match
        {"chat", 0, 0, "chat ", ""},
        {"chat x", 0, 0, unknown, ""},
        {"chatlines", 0, 0, "Usage: /chatlines <number>", ""},
        {"chl", 0, 0, "Usage: /chatlines <number>", ""},
        {"echo", 0, 0, "echo [type] <message>", ""},
        {"ec   ", 0, 0, "echo [type] <message>", ""},
        {" \t realtimeghost x \r\n", 0, 0, unknown, ""},
        {"chatlines   >x", 0, 0, "", "load is empty for key chatlines\n"},
        {"chl >", 0, 0, "", ""},  // a lone ">" is the argument
        {"#help", 0, 1, "", ""},
        {"  # fullhelp", 0, 1, "", ""},
        {"", 0, 1, "", ""},
        {" \t \r\n", 0, 1, "", ""},
        {"nosuch", 0, 1, "", ""},
        {"Help", 0, 1, "", ""},
        {"a>b", 0, 1, "", ""},
        {"/help", 0, 1, "", ""},
        {"spec", 0, 1, mp_only, ""},
        {"spectate", 0, 1, "", ""},  // the long word is no command
        {"sp now", 0, 1, mp_only, ""},
        {"spec", 1, 0, "Disconnected. Lost contact with server", ""},  // not connected
        // Not refused in a server match: it asks the (here absent) server for the mod.
        {"loadmod x.vkm", 1, 0, "Disconnected. Lost contact with server", ""},
    };
    // Leading blanks, trailing CR and LF and extra spaces still find the row, and a row whose
    // argument is missing prints its usage; lines starting with "#" or "/", blank lines, wrong
    // case, unknown words and "a>b" return 1 and print nothing, while spec under game type 0
    // returns 1 with the multiplayer-only message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        chatlog_init();
        // spec is refused under game type 0 but runs under 1, where, with no server present, it
        // reports the lost connection.
        get_client_state()->game_type = c.game_type;
        // Capturing per case lets each err be compared exactly; only the "chatlines   >x" case
        // expects any standard error text.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.result, run(c.line));
        EXPECT_EQ(c.err, testing::internal::GetCapturedStderr());
        EXPECT_EQ(c.chat, join(chat_lines()));
    }
    // Neither the "x" after ">" in the chatlines case nor the "b" in "a>b" became a file.
    EXPECT_FALSE(exists("x"));
    EXPECT_FALSE(exists("b"));
}

// A line beyond 255 characters runs cut where only text is lost; where the cut would name another
// file or set another value (a redirected line included) it is refused whole. Typed, from a command
// file and from a server's RUN line alike.
TEST_F(Console, ALineLongerThan255CharactersRunsCutUnlessItWouldNameAFileOrLoseAValue)
{
    // A refusal names the command after a slash and is then the only line in the chat log.
    const std::string refused_set = "/set refused: a command line holds at most 255 characters";
    const std::string refused_echo = "/echo refused: a command line holds at most 255 characters";
    chatlog_init();
    run("help");
    // The plain help output, taken first, is what the case whose "set" lies past the cut must
    // print.
    const std::string short_help = join(chat_lines());
    struct Case {
        std::string line;
        int origin;
        std::string chat;  // the chat log afterwards
        std::function<void()> check;
    } cases[] = {
        {"echo " + std::string(250, 'e') + std::string(50, 'x'), CONSOLE_LOCAL, std::string(250, 'e'), nullptr},
        {"echo " + std::string(300, 'p'), CONSOLE_PEER, std::string(250, 'p'), nullptr},
        {"emote " + std::string(300, 'w'), CONSOLE_LOCAL, "",
         [] { EXPECT_EQ(std::string(31, 'w'), player_get(0)->emote.text); }},
        {"centerprint " + std::string(100, 'c') + std::string(200, 'd'), CONSOLE_PEER, "",
         [] { EXPECT_EQ(std::string(100, 'c'), std::string(get_message_line(0)).substr(0, 100)); }},
        // "set" from character 255 on is cut away: the short help.
        {"help" + std::string(251, ' ') + "set", CONSOLE_LOCAL, short_help, nullptr},
        {"clear " + std::string(300, 'x'), CONSOLE_LOCAL, "", nullptr},
        // The value would lose its last digits.
        {"set matchframes 1" + std::string(300, '0'), CONSOLE_LOCAL, refused_set,
         [] { EXPECT_EQ(500, get_local_rules()->matchframes); }},
        {"set matchframes 1" + std::string(300, '0'), CONSOLE_PEER, refused_set,
         [] { EXPECT_EQ(500, get_local_rules()->matchframes); }},
        // The output file's name would be cut, or lost with the rest of the line.
        {"echo hi >" + std::string(300, 'o'), CONSOLE_LOCAL, refused_echo, nullptr},
        {"echo " + std::string(260, 'a') + " > out.txt", CONSOLE_LOCAL, refused_echo, nullptr},
    };
    // The cut keeps 255 characters: "echo " takes 5, leaving 250 of the message for the "e" and
    // "p" cases, and "help" plus 251 spaces already fill 255, so "set" is dropped; emote text
    // keeps 31 characters, as its check shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 20) + (c.origin == CONSOLE_PEER ? " (peer)" : ""));
        chatlog_init();
        // Rules go back to defaults each case, so the refused set cases can show matchframes still
        // at its default of 500.
        fill_default_rules(0, get_local_rules());
        // Emptying the emote text lets the emote check see only this case's text.
        player_get(0)->emote.text[0] = '\0';
        // Every case returns 0: a refused line, like a cut one, is still dealt with by the
        // console.
        EXPECT_EQ(0, run(c.line, c.origin));
        EXPECT_EQ(c.chat, join(chat_lines()));
        if (c.check)
            c.check();
    }
    // Neither refused echo left its output file, under the full name or a cut one.
    EXPECT_FALSE(exists("out.txt"));
    EXPECT_FALSE(exists(std::string(250, 'o')));
    // A command file's line is cut as a typed one.
    write_file("long.vks", "echo " + std::string(300, 'v') + "\n");
    chatlog_init();
    run("exec long.vks");
    const std::vector<std::string> lines = chat_lines();
    // exec yields two chat lines, and the echoed text is the second, cut to the same 250
    // characters as a typed line.
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(std::string(250, 'v'), lines[1]);
    // 300 characters of one word match no row.
    EXPECT_EQ(1, run(std::string(300, 'h')));
}

// A file name cut at character 255 would write a file the player never named: the commands that
// write files refuse an over-long line and write nothing.
TEST_F(Console, FileWritersRefuseNamesCutShort)
{
    const std::set<std::string> before = files_here();
    // Each writer is tried with argument lengths well past the limit, up to 100000 characters, and
    // must answer only with its own refusal line.
    for (const char* command : {"exportworld", "povshot", "savereplay", "exportworldshader", "exportrules"}) {
        for (const size_t length : {300u, 1000u, 100000u}) {
            SCOPED_TRACE(std::string(command) + " " + std::to_string(length));
            chatlog_init();
            EXPECT_EQ(0, run(std::string(command) + " " + std::string(length, 'n')));
            EXPECT_EQ(std::string("/") + command + " refused: a command line holds at most 255 characters",
                      join(chat_lines()));
        }
    }
    // No file appeared in the working directory, and the folders checked next, skipped when
    // absent, hold no name with a run of "n".
    EXPECT_EQ(before, files_here());
    for (const char* folder : {"replay", "raytrace", "data/shader"}) {
        SCOPED_TRACE(folder);
        if (!std::filesystem::is_directory(folder))
            continue;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            EXPECT_EQ(std::string::npos, e.path().filename().string().find("nnnnnnnnnn")) << e.path();
        }
    }
}

TEST_F(Console, RedirectionOpensTheFileForTheCommandOnly)
{
    // Counting open descriptors before and after shows the redirect file is closed once the
    // command ends.
    const int fds = open_fds();
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, run("fullhelp  >  out.txt  "));
    // The spaces around ">" and after the name are dropped: the open names plain out.txt.
    EXPECT_EQ("console_open out.txt\n", testing::internal::GetCapturedStderr());
    EXPECT_TRUE(exists("out.txt"));
    // Help is not listing output: it stays in the chat.
    EXPECT_EQ("", read_file("out.txt"));
    // fullhelp still writes its 61 lines to chat under game type 0, and console_redirect_file is
    // null again after the command.
    EXPECT_EQ(61u, chat_lines().size());
    EXPECT_EQ(nullptr, console_redirect_file());
    EXPECT_EQ(fds, open_fds());

    // Any argument may redirect; the argument ends at the ">".
    write_file("b", "old");
    // "emote a>b" opens b for writing, which empties its old content, even though emote writes
    // nothing to it.
    EXPECT_EQ(0, run("emote a>b"));
    EXPECT_EQ("", read_file("b"));

    // A ">" at the very end is part of the argument: no file.
    const std::set<std::string> before = files_here();
    chatlog_init();
    // With nothing after it, the ">" is taken as the argument, so fullhelp runs plainly and no
    // file is created.
    EXPECT_EQ(0, run("fullhelp >"));
    EXPECT_EQ(61u, chat_lines().size());
    EXPECT_EQ(before, files_here());
}

// A redirection alone is no argument: the command runs as it does plain.
TEST_F(Console, ARedirectionAloneLeavesTheOptionalArgumentOut)
{
    // For both help commands a trailing ">out.txt" yields the same chat as the plain command, so
    // the redirection is not passed on as the optional argument.
    for (const char* command : {"help", "fullhelp"}) {
        SCOPED_TRACE(command);
        chatlog_init();
        run(command);
        const std::vector<std::string> plain = chat_lines();
        ASSERT_FALSE(plain.empty());
        chatlog_init();
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, run(std::string(command) + " >out.txt"));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(plain, chat_lines());
        // Help is not listing output: the file is made, and stays empty.
        EXPECT_TRUE(exists("out.txt"));
        EXPECT_EQ("", read_file("out.txt"));
    }
}

TEST_F(Console, ARefusedContextLeavesNoFileOpen)
{
    const int fds = open_fds();
    testing::internal::CaptureStderr();
    // spec under game type 0 is refused for its context and returns 1, and the checks below show
    // no redirect file stays open after the refusal.
    EXPECT_EQ(1, run("spec > watch.txt"));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ("command is only available during multiplayer", join(chat_lines()));
    EXPECT_EQ(nullptr, console_redirect_file());
    EXPECT_EQ(fds, open_fds());
}

TEST_F(Console, RedirectionOnlyWritesAPlainFileInTheWorkingDirectory)
{
    std::filesystem::create_directories("sub");
    write_file("victim.txt", "keep me");
    std::filesystem::create_symlink("victim.txt", "link.txt");
    std::filesystem::create_symlink("nowhere.txt", "dangling.txt");
    ASSERT_EQ(0, mkfifo("pipe", 0600));
    // Each name is a path below or above the working directory, a directory, a link to a file or
    // to nothing, a FIFO or a name holding a backslash; every one must be refused.
    const char* names[] = {"sub/x.txt", "../up.txt", "..", ".", "sub", "link.txt", "dangling.txt", "pipe", "a\\b"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        chatlog_init();
        testing::internal::CaptureStderr();
        // The command exists: the line is dealt with, and the reason is its one answer.
        EXPECT_EQ(0, run(std::string("fullhelp > ") + name));
        // Each open is attempted, as the stderr line shows, and the only chat line is the "Unable
        // to open" reply; the FIFO case also returns instead of waiting for a writer.
        EXPECT_EQ(std::string("console_open ") + name + "\n", testing::internal::GetCapturedStderr());
        EXPECT_EQ(std::vector<std::string>{std::string("Unable to open ") + name}, chat_lines());
    }
    // The link's target keeps its text, and neither the subfolder, the parent folder nor the
    // dangling link's target gained a file.
    EXPECT_EQ("keep me", read_file("victim.txt"));
    EXPECT_FALSE(exists("sub/x.txt"));
    EXPECT_FALSE(exists("../up.txt"));
    EXPECT_FALSE(exists("nowhere.txt"));
}

// Expected outcome of one help line: the number of chat lines, and the first and last lines, where
// null skips that check.
struct HelpCase {
    const char* line;
    int game_type;
    size_t lines;
    const char* first;
    const char* last;
};

TEST_F(Console, HelpListsTheRowsOfTheGameType)
{
    // Counts depend on game type: help lists 20 lines under 0 and 21 under 1, fullhelp 61 and 64;
    // "help full" equals fullhelp, "help set" lists NUM_GAME_RULES rules under either type, and
    // the topic "nothing" or game type 2 lists nothing.
    const HelpCase cases[] = {
        {"help", 0, 20, "/emote[/em]  <message>", "/realtimeghost[/realtimeghost]  "},
        {"he", 1, 21, "/emote[/em]  <message>", "/realtimeghost[/realtimeghost]  "},
        {"fullhelp", 0, 61, "/clear[/cl]  - Clears the chat", "/fullhelp[/fh]  "},
        {"fh whatever", 1, 64, "/clear[/cl]  - Clears the chat", "/fullhelp[/fh]  "},
        {"help full", 0, 61, "/clear[/cl]  - Clears the chat", "/fullhelp[/fh]  "},
        {"help set", 0, NUM_GAME_RULES, "mod[mo]", nullptr},
        {"help set", 1, NUM_GAME_RULES, "mod[mo]", nullptr},
        {"help nothing", 0, 0, nullptr, nullptr},
        {"help", 2, 0, nullptr, nullptr},
    };
    for (const HelpCase& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " in game type " + std::to_string(c.game_type));
        chatlog_init();
        // Visible lines start at 3 so the check below shows help raising them to 18 only when it
        // listed something.
        chatlog_set_visible_lines(3);
        get_client_state()->game_type = c.game_type;
        EXPECT_EQ(0, run(c.line));
        const std::vector<std::string> lines = chat_lines();
        ASSERT_EQ(c.lines, lines.size());
        if (c.first) {
            EXPECT_EQ(c.first, lines.front());
        }
        if (c.last) {
            EXPECT_EQ(c.last, lines.back());
        }
        EXPECT_EQ(c.lines ? 18 : 3, chatlog_get_visible_lines());
        // Framing the joined lines in "|" lets a search for "|/spec[" match only a line that
        // begins with that command.
        const std::string all = "|" + join(lines) + "|";
        // These rows are left out by every help form tested here.
        for (const char* hidden : {"/runopener[", "/obj[", "/GET[", "/POST[", "/chat["})
            EXPECT_EQ(std::string::npos, all.find(std::string("|") + hidden)) << hidden;
        // The hidden rows depend on game type: spec and enter are left out under 0, loadmod under
        // 1.
        if (c.game_type == 0) {
            EXPECT_EQ(std::string::npos, all.find("|/spec[")) << "spec offline";
            EXPECT_EQ(std::string::npos, all.find("|/enter[")) << "enter offline";
        } else {
            EXPECT_EQ(std::string::npos, all.find("|/loadmod[")) << "loadmod online";
        }
    }
}

TEST_F(Console, HelpSetListsTheRuleNamesAndAliases)
{
    chatlog_set_visible_lines(3);
    // console_help can be called directly with the topic "set"; its first line is the first rule's
    // name with its alias in brackets.
    console_help("set");
    EXPECT_EQ(18, chatlog_get_visible_lines());
    const RuleDef* first = rule_def_get(0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(std::string(first->name) + "[" + first->alias + "]", chat_lines().front());
}

}  // namespace

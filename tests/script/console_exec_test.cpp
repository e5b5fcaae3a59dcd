/*
 * Runs command files through the console's exec command, and through console_exec_file, and checks
 * each line's echo, where it goes, and the answers of the commands it runs. A redirected exec
 * writes the trimmed echo into its file, masks the words of a login line, and closes each file it
 * opened, which open_fds checks before and after. A file that runs itself stops after
 * CONSOLE_EXEC_DEPTH levels.
 */
#include "script/console.h"

#include <string>
#include <vector>

#include "tests/script/console_fixture.h"

namespace {

class ConsoleExec : public ConsoleTest {};

TEST_F(ConsoleExec, ARedirectedExecWritesItsTrimmedEchoCommentsAndEmptyLinesToo)
{
    // Leading and trailing spaces, tabs and the CR are trimmed in the echo; the last line has no
    // line end, yet it is echoed with one.
    write_file("cmds.vks", "  # a comment  \r\n"
                           "\n"
                           "\t help nothing \n"
                           "/fullhelp\n"
                           "login bob hunter2\n"
                           "GET\n"
                           "last without a line end");
    testing::internal::CaptureStderr();
    EXPECT_EQ(0, console_run("exec cmds.vks > out.txt", CONSOLE_LOCAL));
    const std::string err = testing::internal::GetCapturedStderr();
    // Each word of the login line is echoed as stars of its own length: "bob" becomes three,
    // "hunter2" seven.
    EXPECT_EQ("# a comment\n"
              "\n"
              "help nothing\n"
              "/fullhelp\n"
              "login *** *******\n"
              "GET\n"
              "last without a line end\n",
              read_file("out.txt"));
    // Lines run as commands: a "/" line matches nothing, /login is refused offline, GET answers.
    const std::vector<std::string> expected = {"command is only available during multiplayer",
                                               "Unknown command. Use /help for help."};
    EXPECT_EQ(expected, chat_lines());
    // The password reaches standard error no more than it reaches the file.
    EXPECT_EQ(std::string::npos, err.find("hunter2"));
}

TEST_F(ConsoleExec, WithoutRedirectionTheEchoGoesToTheChat)
{
    write_file("a.vks", "# hi\nget\n");
    // The short form "ex" runs the file just as exec does.
    EXPECT_EQ(0, console_run("ex a.vks", CONSOLE_LOCAL));
    const std::vector<std::string> expected = {"# hi", "get", "Unknown command. Use /help for help."};
    EXPECT_EQ(expected, chat_lines());
}

TEST_F(ConsoleExec, AMissingFileIsReported)
{
    EXPECT_EQ(0, console_run("exec missing.vks", CONSOLE_LOCAL));
    EXPECT_EQ(std::vector<std::string>{"Unable to open missing.vks"}, chat_lines());
}

TEST_F(ConsoleExec, ALongLineRunsInPieces)
{
    // 2,047 bytes of padding, then "get" as the second piece.
    write_file("long.vks", "#" + std::string(2046, 'x') + "get\n");
    // The file is run directly rather than through console_run; the chat ends with the
    // unknown-command answer only if the trailing "get" ran as a command of its own.
    console_exec_file("long.vks");
    const std::vector<std::string> lines = chat_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("Unknown command. Use /help for help.", lines.back());
}

TEST_F(ConsoleExec, NestedRedirectionsEachCloseTheirOwnFileOnce)
{
    write_file("outer.vks", "# before\nexec inner.vks > inner.txt\n# after\n");
    write_file("inner.vks", "# inside\n");
    // The descriptor count taken before must match the one after; a redirection file left open
    // would raise it.
    const int fds = open_fds();
    testing::internal::CaptureStderr();
    console_run("exec outer.vks > outer.txt", CONSOLE_LOCAL);
    testing::internal::GetCapturedStderr();
    // The outer file holds only its own echo; the inner exec's echo goes to inner.txt alone.
    EXPECT_EQ("# before\nexec inner.vks > inner.txt\n# after\n", read_file("outer.txt"));
    EXPECT_EQ("# inside\n", read_file("inner.txt"));
    EXPECT_EQ(fds, open_fds());
}

TEST_F(ConsoleExec, AFileThatRunsItselfStopsAtTheCap)
{
    write_file("self.vks", "exec self.vks\n");
    const int fds = open_fds();
    testing::internal::CaptureStderr();
    console_run("exec self.vks > out.txt", CONSOLE_LOCAL);
    const std::string err = testing::internal::GetCapturedStderr();
    // The refusal is printed once, while out.txt holds one echo of the line for each level that
    // ran.
    EXPECT_EQ(1, count_lines(err, "nested more than 8 deep"));
    EXPECT_EQ(CONSOLE_EXEC_DEPTH, count_lines(read_file("out.txt"), "exec self.vks"));
    EXPECT_EQ(fds, open_fds());
}

}  // namespace

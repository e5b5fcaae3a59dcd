/*
 * Tests the command history kept in a ring of LINE_RING_SLOTS lines: history_push adds a line,
 * history_oldest and history_newest copy one back by its distance from either end, and
 * history_save and history_load write and read HISTORY_FILE oldest line first. The history is
 * global, so the fixture clears it before and after each test. Password command lines are kept
 * neither in memory nor on disk, and save refuses to write through a link.
 */
#include "script/history.h"
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/script/console_fixture.h"

namespace {

class History : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        history_clear();
    }

    void TearDown() override
    {
        history_clear();
        ConsoleTest::TearDown();
    }

    // Reads forward from the oldest until an empty line, which marks the end, giving the held
    // lines in order.
    static std::vector<std::string> held()
    {
        std::vector<std::string> out;
        char buf[LINE_RING_LINE_SIZE];
        for (int n = 0; n < LINE_RING_SLOTS; n++) {
            history_oldest(buf, sizeof buf, n);
            if (!buf[0])
                break;
            out.push_back(buf);
        }
        return out;
    }
};

TEST_F(History, KeepsTheLast1024LinesAndBrowsesBackFromTheNewest)
{
    history_push("");
    history_push(nullptr);
    for (int i = 1; i <= 1025; i++)
        history_push(("line " + std::to_string(i)).c_str());
    char buf[LINE_RING_LINE_SIZE];
    history_oldest(buf, sizeof buf, 0);
    EXPECT_STREQ("line 2", buf);
    for (int n = 0; n < 3; n++) {
        SCOPED_TRACE(n);
        history_newest(buf, sizeof buf, n);
        EXPECT_EQ("line " + std::to_string(1025 - n), std::string(buf));
    }
}

TEST_F(History, SavesOldestFirstAndLoadsBackUnchanged)
{
    // 255 characters is the longest line a slot holds, so that line must come back unchanged.
    const std::vector<std::string> lines = {"/help", "hello there", "/echo a>b", std::string(255, 'z')};
    for (const std::string& l : lines)
        history_push(l.c_str());
    ASSERT_EQ(0, history_save());
    EXPECT_EQ("/help\nhello there\n/echo a>b\n" + std::string(255, 'z') + "\n", read_file(HISTORY_FILE));
    struct stat st;
    ASSERT_EQ(0, stat(HISTORY_FILE, &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    history_clear();
    ASSERT_EQ(0, history_load());
    EXPECT_EQ(lines, held());
}

TEST_F(History, LoadTrimsAndSkipsBlankLines)
{
    // Loading trims blanks and CR, skips blank lines, splits the 300-character line into 255 and
    // 45, and still reads a last line with no newline.
    write_file(HISTORY_FILE, "  first \r\n\n   \n\t\n second\t\n" + std::string(300, 'q') + "\nlast");
    ASSERT_EQ(0, history_load());
    const std::vector<std::string> expected = {"first", "second", std::string(255, 'q'), std::string(45, 'q'), "last"};
    EXPECT_EQ(expected, held());
}

TEST_F(History, AnEmptyHistoryWritesAnEmptyFileAndAMissingFileIsReported)
{
    ASSERT_EQ(0, history_save());
    EXPECT_EQ("", read_file(HISTORY_FILE));
    std::filesystem::remove(HISTORY_FILE);
    testing::internal::CaptureStderr();
    // A missing file returns 1 and names the file on standard error.
    EXPECT_EQ(1, history_load());
    EXPECT_EQ("failed to open history.log\n", testing::internal::GetCapturedStderr());
}

TEST_F(History, PasswordLinesAreStoredNowhere)
{
    const char* secrets[] = {"/login bob hunter2", "/lo bob hunter2",    "/pass hunter2",       "/pa hunter2",
                             "/passwd hunter2",    "/LOGIN bob hunter2", "  /login bob hunter2"};
    for (const char* s : secrets) {
        SCOPED_TRACE(s);
        history_push(s);
    }
    // The secret lines vary in alias, case and leading blanks; "/logins", a longer word, and chat
    // without a slash are kept, so two lines remain.
    history_push("/logins are not secret");
    history_push("pass the ball, plain chat is kept");
    EXPECT_EQ(2u, held().size());
    ASSERT_EQ(0, history_save());
    EXPECT_EQ(0, count_lines(read_file(HISTORY_FILE), "hunter2"));

    // A log from before still holding one does not bring it back.
    write_file(HISTORY_FILE, "/login bob hunter2\n/help\n");
    history_clear();
    ASSERT_EQ(0, history_load());
    EXPECT_EQ(std::vector<std::string>{"/help"}, held());
}

TEST_F(History, SaveDoesNotFollowALinkAndTightensAnOldFile)
{
    write_file("elsewhere.txt", "keep me");
    std::filesystem::create_symlink("elsewhere.txt", HISTORY_FILE);
    history_push("/help");
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, history_save());
    EXPECT_EQ("failed to open history.log\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ("keep me", read_file("elsewhere.txt"));

    // Nor one placed under the name the new log is written to before it replaces the old one.
    std::filesystem::remove(HISTORY_FILE);
    std::filesystem::create_symlink("elsewhere.txt", HISTORY_FILE ".tmp");
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, history_save());
    EXPECT_EQ("failed to open history.log\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ("keep me", read_file("elsewhere.txt"));
    // A link at the temporary name also fails the save, and no log is created.
    EXPECT_FALSE(exists(HISTORY_FILE));
    std::filesystem::remove(HISTORY_FILE ".tmp");

    std::filesystem::remove(HISTORY_FILE);
    write_file(HISTORY_FILE, "old\n");
    chmod(HISTORY_FILE, 0644);
    // Saving over an existing 0644 log leaves it at 0600.
    ASSERT_EQ(0, history_save());
    struct stat st;
    ASSERT_EQ(0, stat(HISTORY_FILE, &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
}

}  // namespace

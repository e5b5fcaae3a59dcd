/*
 * Unit tests that drive the buddy list, shout ring, move-string encoder and opener parser through
 * their public calls and compare exact results. The buddy calls all share one global list, so its
 * fixture clears it before and after each test; the shout fixture clears only before. File tests
 * write raw bytes to a temporary path, call load or save, and read the bytes back, so the CRLF
 * line format is checked byte for byte.
 */
#include "net/buddies.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "net/move_string.h"
#include "net/openers.h"
#include "net/shouts.h"

namespace {

std::string temp_path(const char* test)
{
    // The process id keeps concurrent runs apart, giving names such as buddies.empty-1234.tmp.
    return std::string("buddies.") + test + "-" + std::to_string(getpid()) + ".tmp";
}

std::string read_file(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    // A marker rather than an empty string, so a deleted file is not mistaken for one saved empty.
    if (!f)
        return "<missing>";
    std::string s;
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        s.append(buf, n);
    fclose(f);
    return s;
}

void write_file(const std::string& path, const char* text)
{
    FILE* f = fopen(path.c_str(), "wb");
    // ASSERT_NE in a void helper returns only from the helper; the calling test goes on.
    ASSERT_NE(nullptr, f);
    fputs(text, f);
    fclose(f);
}

class BuddiesTest : public testing::Test {
protected:
    void SetUp() override { clear_buddies(); }
    void TearDown() override { clear_buddies(); }
};

TEST_F(BuddiesTest, ClanTagAndCapitalsAreStrippedAndTheBareNameIsThenRefused)
{
    EXPECT_EQ(0, add_buddy("[Clan]Bob", -1, -1, 0, 0));
    EXPECT_STREQ("bob", buddy_name(0));
    // BOB lowers to the stored bob, so the add is refused with 2 and the count stays at 1.
    EXPECT_EQ(2, add_buddy("BOB", -1, -1, 0, 0));
    EXPECT_EQ(1, buddy_count());
    EXPECT_EQ(1, is_buddy("[Other]bOb", 0));
    EXPECT_EQ(0, is_buddy("Bob", 1));            // raw: compared as it stands
    EXPECT_EQ(0, add_buddy("bob", 5, 6, 0, 1));  // forced: listed twice
    EXPECT_EQ(2, buddy_count());
}

TEST_F(BuddiesTest, RemovingTheFirstOfThreeKeepsTheOrder)
{
    for (const char* name : {"ann", "ben", "cid"})
        ASSERT_EQ(0, add_buddy(name, -1, -1, 0, 0));
    // Removal ignores case, so ANN finds ann; the second attempt returns 1 because nothing
    // matches.
    EXPECT_EQ(0, remove_buddy("ANN", 0));
    EXPECT_EQ(1, remove_buddy("ann", 0));
    ASSERT_EQ(2, buddy_count());
    EXPECT_STREQ("ben", buddy_name(0));
    EXPECT_STREQ("cid", buddy_name(1));
    // Indexes past either end give the placeholder instead of failing.
    EXPECT_STREQ("---", buddy_name(2));
    EXPECT_STREQ("---", buddy_name(-1));
    EXPECT_STREQ("ben", first_buddy());
    EXPECT_STREQ("cid", next_buddy());
    EXPECT_EQ(nullptr, next_buddy());
}

TEST_F(BuddiesTest, GrowsPastTwentyRowsInOrder)
{
    for (int i = 0; i < 45; i++)
        ASSERT_EQ(0, add_buddy(("p" + std::to_string(i)).c_str(), i, i, 0, 0));
    ASSERT_EQ(45, buddy_count());
    for (int i = 0; i < 45; i++) {
        SCOPED_TRACE(i);
        Buddy b;
        ASSERT_EQ(0, buddy_get(i, &b));
        EXPECT_EQ("p" + std::to_string(i), b.name);
        EXPECT_EQ(i, b.qi);
    }
}

// A list that is empty because nothing was loaded leaves the file alone; one the player emptied is
// saved empty, and stays empty after a restart.
TEST_F(BuddiesTest, AnEmptyListKeepsTheFileUnlessThePlayerEmptiedIt)
{
    std::string path = temp_path("empty");
    write_file(path, "old 1 2\r\n");
    // Nothing was loaded and nothing removed, so the save returns 0 yet leaves the old line in
    // place.
    EXPECT_EQ(0, save_buddies_to(path.c_str()));
    EXPECT_EQ("old 1 2\r\n", read_file(path));

    ASSERT_EQ(0, load_buddies_from(path.c_str()));
    ASSERT_EQ(0, add_buddy("new", -1, -1, 0, 0));
    ASSERT_EQ(0, remove_buddy("old", 0));
    // Not yet empty: what is left is saved.
    ASSERT_EQ(0, save_buddies_to(path.c_str()));
    EXPECT_EQ("new -1 -1\r\n", read_file(path));
    ASSERT_EQ(0, remove_buddy("new", 0));
    ASSERT_EQ(0, save_buddies_to(path.c_str()));
    // Removing the last entry counts as emptying the list, so the save truncates the file.
    EXPECT_EQ("", read_file(path));

    // The next run reads no buddy, and its empty list again leaves a file alone.
    clear_buddies();
    ASSERT_EQ(0, load_buddies_from(path.c_str()));
    EXPECT_EQ(0, buddy_count());
    write_file(path, "back 1 2\r\n");
    EXPECT_EQ(0, save_buddies_to(path.c_str()));
    EXPECT_EQ("back 1 2\r\n", read_file(path));
    // A remove that finds no one does not count as emptying, so the next save still keeps the
    // file.
    EXPECT_EQ(1, remove_buddy("nobody", 0));
    EXPECT_EQ(0, save_buddies_to(path.c_str()));
    EXPECT_EQ("back 1 2\r\n", read_file(path));
    remove(path.c_str());
}

TEST_F(BuddiesTest, SavesAndLoadsTheFileFormat)
{
    std::string path = temp_path("roundtrip");
    ASSERT_EQ(0, add_buddy("Ann", -1, -1, 0, 0));
    ASSERT_EQ(0, add_buddy("ben", 1700, 250, 0, 0));
    ASSERT_EQ(0, save_buddies_to(path.c_str()));
    EXPECT_EQ("ann -1 -1\r\nben 1700 250\r\n", read_file(path));
    clear_buddies();
    // A name without numbers, a duplicate, a tagged capitalised name and an overlong line.
    std::string text = read_file(path) + "cid\nBEN 1 1\n[x]Dee 3 4\n" + std::string(300, 'z') + " 5 5\n";
    write_file(path, text.c_str());
    ASSERT_EQ(0, load_buddies_from(path.c_str()));
    ASSERT_EQ(5, buddy_count());
    Buddy b;
    ASSERT_EQ(0, buddy_get(1, &b));
    EXPECT_EQ(1700, b.last_seen);
    ASSERT_EQ(0, buddy_get(2, &b));
    EXPECT_STREQ("cid", b.name);
    EXPECT_EQ(-1, b.last_seen);
    EXPECT_EQ(-1, b.qi);
    EXPECT_STREQ("dee", buddy_name(3));
    // Names are cut to 63 characters.
    EXPECT_EQ(std::string(63, 'z'), buddy_name(4));
    // An unreadable path makes load return 1.
    EXPECT_EQ(1, load_buddies_from("no-such-dir/buddies.txt"));
    remove(path.c_str());
}

class ShoutsTest : public testing::Test {
protected:
    void SetUp() override { clear_shouts(); }
};

TEST_F(ShoutsTest, FormatsTheLineWithTheSixthNumberRounded)
{
    const float from[3] = {1, 2, 3};
    const float to[3] = {0.5f, -0.5f, 0};
    add_shout("hi", from, to, 7);
    // from is printed with one decimal, to[0] and to[1] with one decimal, to[2] rounded to 0, then
    // three zero fields and the text; the time 7 is not sent.
    EXPECT_STREQ("SHOUT 0;1.0 2.0 3.0 0.5 -0.5 0 0 0 0 hi\n", format_shout("hi", shout_get(0)));
}

TEST_F(ShoutsTest, ALongTextIsStoredAndSentWithItsFirst31Characters)
{
    std::string text(40, 'x');
    // Placing Y at index 30 shows that exactly 31 characters survive.
    text[30] = 'Y';
    add_shout(text.c_str(), nullptr, nullptr, 1);
    EXPECT_EQ(text.substr(0, 31), shout_get(0)->text);
    std::string line = format_shout(text.c_str(), shout_get(0));
    EXPECT_EQ("SHOUT 0;0.0 0.0 0.0 0.0 0.0 0 0 0 0 " + text.substr(0, 31) + "\n", line);

    Shout s;
    // Six numbers, three skipped words and the text; the time comes from the third argument.
    ASSERT_EQ(0, parse_shout(("1 2 3 4 5 6 a b c " + text + "\n").c_str(), &s, 99));
    EXPECT_EQ(text.substr(0, 31), s.text);
    EXPECT_FLOAT_EQ(6.0f, s.to[2]);
    EXPECT_EQ(99, s.time);
}

TEST_F(ShoutsTest, ParsesReceivedTextsAndRefusesShortOnes)
{
    // nan reads as 0.0; six numbers with no text still parse, while five or none fail with 1,
    // leaving the text empty and from[0] at zero.
    struct Case {
        const char* text;
        int rc;
        const char* said;
        float from0;
    } cases[] = {
        {"1.5 2 3 4 5 6 0 0 0 hello there", 0, "hello there", 1.5f},
        {"nan 2 3 4 5 6 0 0 0 x", 0, "x", 0.0f},
        {"1 2 3 4 5 6", 0, "", 1.0f},
        {"1 2 3 4 5", 1, "", 0.0f},
        {"", 1, "", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Shout s;
        EXPECT_EQ(c.rc, parse_shout(c.text, &s, 5));
        EXPECT_STREQ(c.said, s.text);
        EXPECT_FLOAT_EQ(c.from0, s.from[0]);
    }
}

TEST_F(ShoutsTest, TheFifthShoutReplacesTheFirst)
{
    for (int i = 0; i < 5; i++)
        add_shout(("s" + std::to_string(i)).c_str(), nullptr, nullptr, i);
    // With four slots, the fifth shout lands in slot 0, the next slot becomes 1, and index 4 is
    // out of range.
    EXPECT_STREQ("s4", shout_get(0)->text);
    EXPECT_STREQ("s1", shout_get(1)->text);
    EXPECT_STREQ("s3", shout_get(3)->text);
    EXPECT_EQ(1, shout_next_slot());
    EXPECT_EQ(nullptr, shout_get(4));
}

TEST(MoveStringTest, WritesJointLettersThenGripSigns)
{
    int32_t states[20] = {1, 2, 3, 4, 0, 7, -1};
    char buf[MOVE_STRING_SIZE];
    // Twenty joint letters plus two grip signs make 22; swapping the grip arguments swaps the
    // signs.
    EXPECT_EQ(22, encode_move_string(states, 1, 0, buf, sizeof buf));
    EXPECT_STREQ("fbhrrrrrrrrrrrrrrrrr+-", buf);
    EXPECT_EQ(22, encode_move_string(states, 2, 1, buf, sizeof buf));
    EXPECT_STREQ("-+", buf + 20);
    char small[4];
    // A 4-byte buffer holds three letters and the NUL, and the call returns 3.
    EXPECT_EQ(3, encode_move_string(states, 1, 1, small, sizeof small));
    EXPECT_STREQ("fbh", small);
    EXPECT_EQ(-1, encode_move_string(nullptr, 0, 0, buf, sizeof buf));
    EXPECT_EQ(-1, encode_move_string(states, 0, 0, buf, 0));
}

TEST(OpenerTest, ParsesAndShowsTheThreeForms)
{
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"", "Opener only available after first turn"},
        {"kick 0 1 2 3 0 0 0 0 ann", "kick"},
        {"kick 1 4 5 6 0 0 0 0 ann", "kick win: 4 lose: 5 draw: 6"},
        {"kick 1 4 5 6 1 0 0 0 ann big kick", "kick (big kick by ann) win: 4 lose: 5 draw: 6"},
    };
    // Empty input gives the fallback sentence, a second field of 0 shows only the name, 1 adds the
    // counts, and a fifth field of 1 adds the text and its author.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Opener o;
        parse_opener(c.text, &o);
        char view[OPENER_VIEW_SIZE];
        opener_text(&o, view, sizeof view);
        EXPECT_STREQ(c.shown, view);
    }
    Opener o;
    std::string longname(50, 'n');
    std::string longtext(80, 't');
    // The 50-character name keeps 31 characters and the 80-character text keeps 63.
    EXPECT_EQ(11, parse_opener((longname + " 1 1 1 1 1 0 0 0 " + longname + " " + longtext).c_str(), &o));
    EXPECT_EQ(31u, strlen(o.name));
    EXPECT_EQ(63u, strlen(o.text2));
}

}  // namespace

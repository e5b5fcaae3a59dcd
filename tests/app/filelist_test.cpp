/*
 * Tests the scan of a folder into a FileList: filelist_scan keeps the entries whose names hold a
 * pattern anywhere, case-sensitively, replaces what the list held, and returns the count, or -1
 * when the folder cannot be opened. Each test gets a fresh list and its own folder, named from the
 * suite, the test and the process id. TearDown destroys the list, unlinks every file and removes
 * the folder. names() sorts the kept names because readdir gives no set order. next_power_of_two
 * is checked by table.
 */
#include "base/filelist.h"

#include <algorithm>
#include <dirent.h>
#include <stdio.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

class FileListTest : public ::testing::Test {
protected:
    std::string dir;
    FileList* list = nullptr;

    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps the folders of runs side by side apart.
        dir = std::string(info->test_suite_name()) + "." + info->name() + "-" + std::to_string(getpid()) + ".tmp";
        ASSERT_EQ(0, mkdir(dir.c_str(), 0777));
        ASSERT_EQ(0, filelist_create(&list));
    }

    void TearDown() override
    {
        filelist_destroy(list);
        // Files are unlinked first because rmdir removes only an empty folder.
        DIR* d = opendir(dir.c_str());
        if (d) {
            for (dirent* e = readdir(d); e; e = readdir(d)) {
                std::string name = e->d_name;
                if (name != "." && name != "..")
                    unlink((dir + "/" + name).c_str());
            }
            closedir(d);
        }
        rmdir(dir.c_str());
    }

    void touch(const std::string& name)
    {
        FILE* f = fopen((dir + "/" + name).c_str(), "w");
        ASSERT_NE(nullptr, f);
        fclose(f);
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->count; i++)
            out.push_back(list->items[i]);
        std::sort(out.begin(), out.end());
        return out;
    }
};

TEST_F(FileListTest, KeepsNamesHoldingThePatternAnywhereCaseSensitive)
{
    for (const char* name : {"fight.rpl", "rplay.txt", "a.RPL", "notes.txt", "xrplx"})
        touch(name);
    struct Row {
        const char* pattern;
        std::vector<std::string> expected;
    };
    // The pattern "." keeps ".", ".." and every dotted name; "xrplx" has no dot, so it drops out.
    const Row rows[] = {
        {"rpl", {"fight.rpl", "rplay.txt", "xrplx"}},
        {"RPL", {"a.RPL"}},
        {".txt", {"notes.txt", "rplay.txt"}},
        // "." and ".." are directory entries like any other.
        {".", {".", "..", "a.RPL", "fight.rpl", "notes.txt", "rplay.txt"}},
        {"zzz", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ((int)row.expected.size(), filelist_scan(list, dir.c_str(), row.pattern));
        EXPECT_EQ(row.expected, names());
    }
}

// The list starts with 20 slots and grows by its step of 20, so 25 matches give 40 slots;
// other.vkm does not match.
TEST_F(FileListTest, TwentyFiveNamesGrowTheListToFortySlots)
{
    std::vector<std::string> expected;
    for (int i = 0; i < 25; i++) {
        char name[32];
        snprintf(name, sizeof name, "r%02d.rpl", i);
        touch(name);
        expected.push_back(name);
    }
    touch("other.vkm");
    EXPECT_EQ(20, list->capacity);
    EXPECT_EQ(25, filelist_scan(list, dir.c_str(), "rpl"));
    EXPECT_EQ(40, list->capacity);
    EXPECT_EQ(expected, names());
}

TEST_F(FileListTest, NamesLongerThanSixtyTwoCharactersAreSkipped)
{
    // ".rpl" plus padding to the exact lengths.
    std::string len61 = std::string(57, 'a') + ".rpl";
    // 57 + 4 = 61 and 58 + 4 = 62 characters are kept; 59 + 4 = 63 is skipped.
    std::string len62 = std::string(58, 'b') + ".rpl";
    std::string len63 = std::string(59, 'c') + ".rpl";
    for (const std::string& name : {len61, len62, len63})
        touch(name);
    EXPECT_EQ(2, filelist_scan(list, dir.c_str(), "rpl"));
    EXPECT_EQ((std::vector<std::string>{len61, len62}), names());
}

TEST_F(FileListTest, SavesBeingWrittenOrCutOffAreLeftOut)
{
    // A save writes "<name>.tmp" first; a kill while it is written leaves that behind.
    for (const char* name : {"fight.rpl", "fight.rpl.tmp", "cut.rpl.tmp", "b.vkm", "a.vkm.tmp", "s.lua", "s.lua.tmp",
                             "look.inc.tmp", "tmp.rpl", "rpl.tmpl"})
        touch(name);
    struct Row {
        const char* pattern;
        std::vector<std::string> expected;
    };
    // Names ending in ".tmp" are dropped whatever the pattern. "rpl.tmpl" and "tmp.rpl" stay
    // because they do not end that way, and "inc" matches only look.inc.tmp, so it finds nothing.
    const Row rows[] = {
        {"rpl", {"fight.rpl", "rpl.tmpl", "tmp.rpl"}},
        {"vkm", {"b.vkm"}},
        {"lua", {"s.lua"}},
        {"inc", {}},
        {"tmp", {"rpl.tmpl", "tmp.rpl"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ((int)row.expected.size(), filelist_scan(list, dir.c_str(), row.pattern));
        EXPECT_EQ(row.expected, names());
    }
}

TEST_F(FileListTest, MissingFolderGivesMinusOneAndAnEmptyList)
{
    touch("a.rpl");
    ASSERT_EQ(1, filelist_scan(list, dir.c_str(), "rpl"));
    std::string missing = dir + "/nothing-here";
    ::testing::internal::CaptureStderr();
    // The failed scan also empties the list that held a.rpl and prints the folder's path on
    // stderr.
    EXPECT_EQ(-1, filelist_scan(list, missing.c_str(), "rpl"));
    EXPECT_EQ("cant open the directory " + missing + "\n", ::testing::internal::GetCapturedStderr());
    EXPECT_EQ(0, list->count);
}

TEST_F(FileListTest, ScanReplacesTheWholeContent)
{
    touch("a.rpl");
    touch("b.lua");
    EXPECT_EQ(1, filelist_scan(list, dir.c_str(), "rpl"));
    // The lua scan drops the earlier rpl match; filelist_clear then empties the list outright.
    EXPECT_EQ(1, filelist_scan(list, dir.c_str(), "lua"));
    EXPECT_EQ((std::vector<std::string>{"b.lua"}), names());
    filelist_clear(list);
    EXPECT_EQ(0, list->count);
}

TEST(FileListHandle, GetReturnsTheListBehindAHandle)
{
    FileList* list = nullptr;
    ASSERT_EQ(0, filelist_create(&list));
    // filelist_get takes the handle's address and gives back the list, or null for a null handle.
    EXPECT_EQ(list, filelist_get(&list));
    EXPECT_EQ(nullptr, filelist_get(nullptr));
    EXPECT_EQ(0, list->count);
    EXPECT_EQ(20, list->step);
    filelist_destroy(list);
}

TEST(NextPowerOfTwo, Table)
{
    struct Row {
        int n;
        int expected;
    };
    const Row rows[] = {
        {-5, 1}, {0, 1}, {1, 1}, {2, 2}, {3, 4}, {1024, 1024}, {1025, 2048}, {1 << 30, 1 << 30}, {(1 << 30) + 1, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        EXPECT_EQ(row.expected, next_power_of_two(row.n));
    }
}

}  // namespace

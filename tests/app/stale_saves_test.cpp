// At start the game removes what saves cut off by a kill left in its save folders, and nothing else.

#include "app/stale_saves.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class StaleSaves : public testing::Test {
protected:
    fs::path saved_cwd, dir;

    void SetUp() override
    {
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        saved_cwd = fs::current_path();
        dir =
            saved_cwd / (std::string(t->test_suite_name()) + "." + t->name() + "-" + std::to_string(getpid()) + ".tmp");
        fs::create_directories(dir);
        fs::current_path(dir);
    }

    void TearDown() override
    {
        fs::current_path(saved_cwd);
        fs::remove_all(dir);
    }

    static void make_file(const fs::path& path)
    {
        fs::create_directories(path.parent_path().empty() ? "." : path.parent_path());
        std::ofstream(path) << "x\n";
    }
};

TEST_F(StaleSaves, OnlyTheTemporaryFilesOfTheSaveFoldersGo)
{
    struct Row {
        const char* path;
        bool removed;
    };
    const Row rows[] = {
        {"replay/cut.rpl.tmp", true},
        {"autosave/zuli_vs_vav-1235_10.rpl.tmp", true},
        {"data/mod/edited.vkm.tmp", true},
        {"player exported mods/mine.vkm.tmp", true},
        {"data/shader/look.inc.tmp", true},
        {"default.cfg.tmp", true},
        {"history.log.tmp", true},
        {"data/buddies.txt.tmp", true},
        {"vk_login.dat.tmp", true},
        // The saves themselves, and names no writer of the game gives its temporary files.
        {"replay/cut.rpl", false},
        {"replay/notes.tmp", false},
        {"replay/.rpl.tmp", false},
        {"data/mod/script.lua.tmp", false},
        {"data/shader/look.tmp", false},
        {"custom.tmp", false},
        {"data/flames.dat.tmp", false},
        {"other.cfg.tmp", false},
        {"olddefault.cfg.tmp", false},
    };
    for (const Row& row : rows)
        make_file(row.path);
    // Only regular files: no folder, link or FIFO of such a name, nor what a link points at.
    fs::create_directories("replay/folder.rpl.tmp/inner.rpl");
    make_file("elsewhere.rpl");
    fs::create_symlink("../elsewhere.rpl", "replay/link.rpl.tmp");
    ASSERT_EQ(0, mkfifo("replay/pipe.rpl.tmp", 0600));

    testing::internal::CaptureStderr();
    EXPECT_EQ(9, remove_stale_saves());
    const std::string err = testing::internal::GetCapturedStderr();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(!row.removed, fs::exists(row.path));
        EXPECT_EQ(row.removed, err.find(std::string("Removed ") + row.path + ",") != std::string::npos) << err;
    }
    EXPECT_TRUE(fs::is_directory("replay/folder.rpl.tmp/inner.rpl"));
    EXPECT_TRUE(fs::is_symlink("replay/link.rpl.tmp"));
    EXPECT_TRUE(fs::exists("elsewhere.rpl"));
    EXPECT_TRUE(fs::is_fifo("replay/pipe.rpl.tmp"));

    // Nothing left to remove, and missing folders are no failure.
    fs::remove_all("replay");
    EXPECT_EQ(0, remove_stale_saves());
}

}  // namespace

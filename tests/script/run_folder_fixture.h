#ifndef TESTS_SCRIPT_RUN_FOLDER_FIXTURE_H
#define TESTS_SCRIPT_RUN_FOLDER_FIXTURE_H

// The base of the script tests' fixtures: each test runs in a fresh temporary
// working folder (data/script made) with an empty chat log; the folder is
// removed afterwards.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/chatlog.h"
#include "gui/chat_tabs.h"
#include "tests/support/chat_lines.h"

class RunFolderTest : public ::testing::Test {
protected:
    std::string saved_dir;
    std::string dir;

    void SetUp() override
    {
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        saved_dir = std::filesystem::current_path().string();
        dir = saved_dir + "/" + t->test_suite_name() + "." + t->name() + "-" + std::to_string(getpid()) + ".tmp";
        std::filesystem::create_directories(dir + "/data/script");
        ASSERT_EQ(0, chdir(dir.c_str()));
        chat_tabs_reset();
        chatlog_init();
    }

    void TearDown() override
    {
        EXPECT_EQ(0, chdir(saved_dir.c_str()));
        std::filesystem::remove_all(dir);
    }

    // The lines of chat tab 0, oldest first (characters above 127 as '#').
    static std::vector<std::string> chat_lines() { return chat_tab_lines(0); }
};

#endif

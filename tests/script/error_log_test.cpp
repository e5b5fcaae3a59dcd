/*
 * Checks redirect_stderr: it returns 0 and points standard error at ERROR_LOG_FILE, replacing any
 * earlier content, or returns 1 and leaves standard error alone when a folder holds that name. The
 * fixture runs each test in a folder named by suite, test and process id, and restores the
 * original standard error descriptor afterwards.
 */
#include "script/error_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read_file(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs in a folder of its own and puts the test's standard error back afterwards.
class ErrorLog : public ::testing::Test {
protected:
    std::string saved_dir;
    std::string dir;
    int saved_stderr = -1;

    void SetUp() override
    {
        const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
        saved_dir = std::filesystem::current_path().string();
        dir = saved_dir + "/" + t->test_suite_name() + "." + t->name() + "-" + std::to_string(getpid()) + ".tmp";
        std::filesystem::create_directories(dir);
        ASSERT_EQ(0, chdir(dir.c_str()));
        // Flushing before duplicating here, and again before restoring, keeps buffered text on the
        // descriptor it was written for.
        fflush(stderr);
        saved_stderr = dup(STDERR_FILENO);
        ASSERT_GE(saved_stderr, 0);
    }

    void TearDown() override
    {
        fflush(stderr);
        dup2(saved_stderr, STDERR_FILENO);
        close(saved_stderr);
        EXPECT_EQ(0, chdir(saved_dir.c_str()));
        std::filesystem::remove_all(dir);
    }
};

TEST_F(ErrorLog, StandardErrorGoesToAFreshStderrTxt)
{
    // The stale line must vanish: the log starts empty on each redirect.
    std::ofstream(ERROR_LOG_FILE) << "the last run's lines\n";
    ASSERT_EQ(0, redirect_stderr());
    fprintf(stderr, "Unable to open %s\n", "x.rpl");
    fflush(stderr);
    EXPECT_EQ("Unable to open x.rpl\n", read_file(ERROR_LOG_FILE));
}

TEST_F(ErrorLog, AFolderThatCannotBeWrittenLeavesStandardErrorAlone)
{
    std::filesystem::create_directory(ERROR_LOG_FILE);
    EXPECT_EQ(1, redirect_stderr());
    EXPECT_TRUE(std::filesystem::is_directory(ERROR_LOG_FILE));
}

}  // namespace

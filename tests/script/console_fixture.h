/*
 * Gives console tests a run folder with no Lua host and an offline client state, plus helpers to
 * write, read and test files, count open descriptors and count matching lines. SetUp resets the
 * state after the folder is made; TearDown expects no redirect file left open, so a test that
 * leaves one fails there.
 */
#ifndef TESTS_SCRIPT_CONSOLE_FIXTURE_H
#define TESTS_SCRIPT_CONSOLE_FIXTURE_H

// The console in a folder of its own (see RunFolderTest), offline and with
// no script host.

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/chatlog.h"
#include "gui/chat_tabs.h"
#include "script/console.h"
#include "script/lua_host.h"
#include "simulation/world.h"
#include "tests/script/run_folder_fixture.h"

class ConsoleTest : public RunFolderTest {
protected:
    void SetUp() override
    {
        RunFolderTest::SetUp();
        // A fatal failure in the folder set-up stops here, before the console state is touched.
        if (HasFatalFailure())
            return;
        set_lua_host(nullptr);
        get_client_state()->game_type = 0;
    }

    void TearDown() override
    {
        get_client_state()->game_type = 0;
        EXPECT_EQ(nullptr, console_redirect_file());
        RunFolderTest::TearDown();
    }

    static void write_file(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string read_file(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    static bool exists(const std::string& path)
    {
        // symlink_status does not follow links, so a dangling link counts as present; with the
        // error code it never throws, and a missing path gives not_found.
        std::error_code ec;
        return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
    }

    // Open descriptors of this process.
    static int open_fds()
    {
        int n = 0;
        // The count includes the "." and ".." entries and the descriptor opendir itself holds, so
        // only the difference between two calls means anything; -1 where /proc is absent.
        DIR* d = opendir("/proc/self/fd");
        if (!d)
            return -1;
        while (readdir(d))
            n++;
        closedir(d);
        return n;
    }

    // How many lines of text contain needle.
    static int count_lines(const std::string& text, const std::string& needle)
    {
        int n = 0;
        std::istringstream in(text);
        // Lines are split on '\n' only, so each line is counted at most once however often the
        // needle appears in it.
        for (std::string line; std::getline(in, line);)
            if (line.find(needle) != std::string::npos)
                n++;
        return n;
    }
};

#endif

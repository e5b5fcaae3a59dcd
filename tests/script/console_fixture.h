#ifndef TESTS_SCRIPT_CONSOLE_FIXTURE_H
#define TESTS_SCRIPT_CONSOLE_FIXTURE_H

// The console in a folder of its own: each test runs in a fresh temporary
// working directory with an empty chat log, offline, and no script host;
// everything is removed afterwards.

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui/chat_tabs.h"
#include "script/console.h"
#include "script/lua_host.h"
#include "shell/chatlog.h"
#include "simulation/world.h"

class ConsoleTest : public ::testing::Test {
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
        set_lua_host(nullptr);
        get_client_state()->game_type = 0;
    }

    void TearDown() override
    {
        get_client_state()->game_type = 0;
        EXPECT_EQ(nullptr, console_redirect_file());
        EXPECT_EQ(0, chdir(saved_dir.c_str()));
        std::filesystem::remove_all(dir);
    }

    // The lines of chat tab 0, oldest first (characters above 127 as '#').
    static std::vector<std::string> chat()
    {
        ChatTab* t = chatlog_get_tab(0);
        std::vector<std::string> out;
        for (int i = 0; i < t->count; i++) {
            std::string line;
            for (const uint16_t* u = chatlog_get_tab_line(0, (t->first + i) % CHAT_LINES)->text; *u; u++)
                line += *u < 128 ? (char)*u : '#';
            out.push_back(line);
        }
        return out;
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
        std::error_code ec;
        return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
    }

    // Open descriptors of this process.
    static int open_fds()
    {
        int n = 0;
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
        for (std::string line; std::getline(in, line);)
            if (line.find(needle) != std::string::npos)
                n++;
        return n;
    }
};

#endif

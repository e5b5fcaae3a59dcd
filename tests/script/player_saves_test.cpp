// The files the player's actions save in place of older ones (the chat history, the buddy list, an
// exported world shader, the settings) keep their older text whole when the game is killed while
// writing them or the disk is full, and a save that failed is told. Each save runs in a child process under a file
// size limit: with the limit's signal left alone the child dies at the write that passes it, as a
// kill there would end the game; with the signal ignored the write fails as on a full disk.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "base/config.h"
#include "net/buddies.h"
#include "script/history.h"
#include "shader/world_shader.h"
#include "tests/script/console_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Row {
    const char* what;
    const char* file;      // the file saved
    std::string old_text;  // what it held from the save before
    const char* newest;    // in the file once the save went through
    const char* told;      // what the player reads when the save failed
    const char* refused;   // what the player reads when the file could not even be opened
    std::function<void()> prepare;
    std::function<void()> save;
};

// Each save but the world shader's (a fixed, short list of values) is several times the size of the
// standard library's buffer, so a full disk can meet it part-way, between two of the buffer's writes.
std::vector<Row> rows()
{
    std::string history, buddies, shader = "# the look saved before\n";
    for (int i = 0; i < 300; i++)
        history += "old line " + std::to_string(i) + " " + std::string(150, 'h') + "\n";
    for (int i = 0; i < 3000; i++)
        buddies += "friend" + std::to_string(i) + " -1 -1\r\n";
    for (int i = 0; i < 20; i++)
        shader += "fog_distance 12.00\n";
    std::string settings = "#Automatically generated from Setup. Don't edit\n";
    for (int i = 0; i < 3000; i++)
        settings += "old" + std::to_string(i) + " \"" + std::to_string(i) + "\"\n";
    return {
        {"history", HISTORY_FILE, history, "\nnewest line\n", "Unable to write history.log",
         "failed to open history.log",
         [] {
             history_clear();
             history_load();
             history_push("newest line");
         },
         [] { history_save(); }},
        {"buddies", BUDDIES_FILE, buddies, "\nzed -1 -1\r\n", "unable to save your buddies list to data/buddies.txt",
         "unable to save your buddies list to data/buddies.txt",
         [] {
             clear_buddies();
             load_buddies();
         },
         [] { console_run("addbuddy zed", CONSOLE_LOCAL); }},
        {"world shader", "data/shader/look.inc", shader, "background_color ",
         "unable to export to data/shader/look.inc", "unable to export to data/shader/look.inc",
         [] { apply_worldshader_preset(); }, [] { console_run("exportworldshader look.inc", CONSOLE_LOCAL); }},
        {"settings", "default.cfg", settings, "\nnewest \"1\"\n", "Unable to write default.cfg",
         "Unable to open default.cfg",
         [] {
             config_free(get_config());
             config_init(get_config());
             config_read(get_config(), "default.cfg");
             config_set(get_config(), "newest", "1");
         },
         [] { config_write(get_config()); }},
    };
}

// How the child's save meets the file size limit.
enum Limit { NO_LIMIT, KILLED, DISK_FULL };

struct Outcome {
    int status;
    std::string said;  // the child's standard error, then its chat lines
};

class PlayerSaves : public ConsoleTest {
protected:
    void SetUp() override
    {
        ConsoleTest::SetUp();
        std::filesystem::create_directories("data/shader");
    }

    void TearDown() override
    {
        clear_buddies();
        history_clear();
        config_free(get_config());
        ConsoleTest::TearDown();
    }

    // Runs the row's save in a child that may write at most `bytes` bytes into any file.
    static Outcome run_save(const Row& row, Limit limit, rlim_t bytes)
    {
        int out[2];
        if (pipe(out) != 0)
            return {-1, "no pipe"};
        fflush(stderr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(out[0]);
            dup2(out[1], 2);
            row.prepare();
            rlimit none = {0, 0};
            setrlimit(RLIMIT_CORE, &none);
            if (limit != NO_LIMIT) {
                signal(SIGXFSZ, limit == KILLED ? SIG_DFL : SIG_IGN);
                rlimit size = {bytes, bytes};
                setrlimit(RLIMIT_FSIZE, &size);
            }
            row.save();
            for (const std::string& line : chat_lines())
                fprintf(stderr, "%s\n", line.c_str());
            fflush(stderr);
            _exit(0);
        }
        close(out[1]);
        Outcome o{-1, ""};
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
            o.said.append(buf, (size_t)n);
        close(out[0]);
        if (pid < 0 || waitpid(pid, &o.status, 0) != pid)
            o.status = -1;
        return o;
    }
};

TEST_F(PlayerSaves, AKillWhileWritingKeepsTheOldFileWhole)
{
    // 0 bytes: killed at the first write, right after the file was opened; 64: halfway through.
    for (const Row& row : rows()) {
        for (rlim_t bytes : {(rlim_t)0, (rlim_t)64}) {
            SCOPED_TRACE(std::string(row.what) + ", killed after " + std::to_string(bytes) + " bytes");
            write_file(row.file, row.old_text);
            const Outcome o = run_save(row, KILLED, bytes);
            ASSERT_TRUE(WIFSIGNALED(o.status)) << o.said;
            EXPECT_EQ(SIGXFSZ, WTERMSIG(o.status));
            EXPECT_EQ(row.old_text, read_file(row.file));
        }
    }
}

TEST_F(PlayerSaves, AFullDiskKeepsTheOldFileWholeAndIsTold)
{
    for (const Row& row : rows()) {
        // With room on the disk the save goes through, and nothing is said of a failure.
        {
            SCOPED_TRACE(std::string(row.what) + ", room enough");
            write_file(row.file, row.old_text);
            const Outcome o = run_save(row, NO_LIMIT, 0);
            ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.said;
            EXPECT_NE(std::string::npos, read_file(row.file).find(row.newest));
            EXPECT_EQ(std::string::npos, o.said.find(row.told)) << o.said;
        }
        // Full at once, within the first buffer (the write fails only at the close) and, for a save
        // of several buffers, after two of them: a write in the middle fails while the text goes on.
        const rlim_t whole = (rlim_t)read_file(row.file).size();
        std::vector<rlim_t> limits = {0, 64};
        if (whole > 4 * BUFSIZ)
            limits.push_back(2 * BUFSIZ + 100);
        for (rlim_t bytes : limits) {
            SCOPED_TRACE(std::string(row.what) + ", full after " + std::to_string(bytes) + " of " +
                         std::to_string(whole) + " bytes");
            write_file(row.file, row.old_text);
            const Outcome o = run_save(row, DISK_FULL, bytes);
            ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.said;
            EXPECT_EQ(row.old_text, read_file(row.file));
            EXPECT_NE(std::string::npos, o.said.find(row.told)) << o.said;
            EXPECT_FALSE(exists(std::string(row.file) + ".tmp"));
        }
        EXPECT_EQ(std::string(row.what) == "world shader", whole <= 4 * BUFSIZ) << whole << " bytes";
    }
}

// Whatever stands at a save's temporary name (left there by someone else, or a FIFO made to freeze
// the game) is neither waited on nor written through: the save fails at once with its usual message,
// the old file stays whole and the node stays as it was.
TEST_F(PlayerSaves, WhatStandsAtTheTemporaryNameIsNeitherWaitedOnNorWrittenThrough)
{
    struct Node {
        const char* what;
        std::function<int(const std::string&)> make;
        fs::file_type type;
    } nodes[] = {
        {"fifo", [](const std::string& p) { return mkfifo(p.c_str(), 0600); }, fs::file_type::fifo},
        {"folder", [](const std::string& p) { return mkdir(p.c_str(), 0700); }, fs::file_type::directory},
        {"link", [](const std::string& p) { return symlink("target.txt", p.c_str()); }, fs::file_type::symlink},
    };
    for (const Row& row : rows()) {
        for (const Node& node : nodes) {
            SCOPED_TRACE(std::string(row.what) + ", a " + node.what + " at the temporary name");
            const std::string tmp = std::string(row.file) + ".tmp";
            write_file(row.file, row.old_text);
            write_file("target.txt", "not the game's\n");
            ASSERT_EQ(0, node.make(tmp));
            row.prepare();
            chatlog_clear_all();
            ::testing::internal::CaptureStderr();
            std::future<void> save = std::async(std::launch::async, row.save);
            const bool ended = save.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
            if (!ended) {
                // Let the waiting save go: a reader on the FIFO ends its open.
                const int fd = open(tmp.c_str(), O_RDONLY | O_NONBLOCK);
                save.wait();
                if (fd >= 0)
                    close(fd);
            }
            std::string said = ::testing::internal::GetCapturedStderr();
            for (const std::string& line : chat_lines())
                said += line + "\n";
            EXPECT_TRUE(ended) << "the save waited on the " << node.what;
            EXPECT_EQ(row.old_text, read_file(row.file));
            EXPECT_NE(std::string::npos, said.find(row.refused)) << said;
            EXPECT_EQ(node.type, fs::symlink_status(tmp).type());
            EXPECT_EQ("not the game's\n", read_file("target.txt"));
            fs::remove_all(tmp);
        }
    }
}

}  // namespace

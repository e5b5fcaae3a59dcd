// The files the player's actions save in place of older ones (the chat history, the buddy list, an
// exported world shader) keep their older text whole when the game is killed while writing them or
// the disk is full, and a save that failed is told. Each save runs in a child process under a file
// size limit: with the limit's signal left alone the child dies at the write that passes it, as a
// kill there would end the game; with the signal ignored the write fails as on a full disk.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "net/buddies.h"
#include "script/history.h"
#include "shader/world_shader.h"
#include "tests/script/console_fixture.h"

namespace {

struct Row {
    const char* what;
    const char* file;      // the file saved
    std::string old_text;  // what it held from the save before
    const char* newest;    // in the file once the save went through
    const char* told;      // what the player reads when the save failed
    std::function<void()> prepare;
    std::function<void()> save;
};

std::vector<Row> rows()
{
    std::string history, buddies, shader = "# the look saved before\n";
    for (int i = 0; i < 50; i++)
        history += "old line " + std::to_string(i) + "\n";
    for (int i = 0; i < 30; i++)
        buddies += "friend" + std::to_string(i) + " -1 -1\r\n";
    for (int i = 0; i < 20; i++)
        shader += "fog_distance 12.00\n";
    return {
        {"history", HISTORY_FILE, history, "\nnewest line\n", "Unable to write history.log",
         [] {
             history_clear();
             history_load();
             history_push("newest line");
         },
         [] { history_save(); }},
        {"buddies", BUDDIES_FILE, buddies, "\nzed -1 -1\r\n", "unable to save your buddies list to data/buddies.txt",
         [] {
             clear_buddies();
             load_buddies();
         },
         [] { console_run("addbuddy zed", CONSOLE_LOCAL); }},
        {"world shader", "data/shader/look.inc", shader, "background_color ",
         "unable to export to data/shader/look.inc", [] { apply_worldshader_preset(); },
         [] { console_run("exportworldshader look.inc", CONSOLE_LOCAL); }},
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
        for (rlim_t bytes : {(rlim_t)0, (rlim_t)64}) {
            SCOPED_TRACE(std::string(row.what) + ", full after " + std::to_string(bytes) + " bytes");
            write_file(row.file, row.old_text);
            const Outcome o = run_save(row, DISK_FULL, bytes);
            ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.said;
            EXPECT_EQ(row.old_text, read_file(row.file));
            EXPECT_NE(std::string::npos, o.said.find(row.told)) << o.said;
            EXPECT_FALSE(exists(std::string(row.file) + ".tmp"));
        }
        // With room on the disk the same save goes through, and nothing is said of a failure.
        SCOPED_TRACE(std::string(row.what) + ", room enough");
        write_file(row.file, row.old_text);
        const Outcome o = run_save(row, NO_LIMIT, 0);
        ASSERT_TRUE(WIFEXITED(o.status) && WEXITSTATUS(o.status) == 0) << o.said;
        EXPECT_NE(std::string::npos, read_file(row.file).find(row.newest));
        EXPECT_EQ(std::string::npos, o.said.find(row.told)) << o.said;
    }
}

}  // namespace

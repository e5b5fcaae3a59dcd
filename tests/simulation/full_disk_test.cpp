// A full disk while saving: the replay (autosave) and the mod writers must
// report the failure and leave the old file of the same name as it was. The
// disk is a 64 KB tmpfs, so the test needs root; elsewhere it is skipped.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/fight_driver.h"
#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "simulation/simulation.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> messages;
void capture_message(const char* text, int) { messages.push_back(text ? text : ""); }

// The window side of the fight's record this test watches.
void watch_events(const FightEvent* ev)
{
    if (ev->kind == FIGHT_EVENT_CHAT_MESSAGE)
        capture_message(fight_event_text(ev, 0), ev->arg[0]);
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        if (geteuid() != 0)
            GTEST_SKIP() << "mounting a 64 KB tmpfs needs root; the full-disk test is skipped";
        old_cwd_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("vk_full_disk_" + std::to_string(getpid()));
        fs::create_directories(dir_);
        if (mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=64k") != 0) {
            const int err = errno;
            fs::remove(dir_);
            GTEST_SKIP() << "cannot mount a tmpfs (" << strerror(err) << "); the full-disk test is skipped";
        }
        mounted_ = true;
        fs::current_path(dir_);
        fs::create_directories("autosave");
    }
    void TearDown() override
    {
        if (!mounted_)
            return;
        fs::current_path(old_cwd_);
        set_fight_hooks(nullptr);
        EXPECT_EQ(0, umount(dir_.c_str())) << strerror(errno);
        fs::remove(dir_);
    }
    // Fills what is left of the disk, so that the next write fails.
    static void fill_disk()
    {
        FILE* f = fopen("filler", "wb");
        ASSERT_NE(nullptr, f);
        static const char block[512] = {};
        while (fwrite(block, 1, sizeof block, f) == sizeof block) {}
        fclose(f);
        // The last partial block too: byte by byte until nothing more fits.
        f = fopen("filler2", "wb");
        if (f) {
            while (fputc('x', f) != EOF && fflush(f) == 0) {}
            fclose(f);
        }
    }
    fs::path old_cwd_, dir_;
    bool mounted_ = false;
};

TEST_F(FullDisk, AutosaveKeepsTheOldReplayAndReportsTheFailure)
{
    // A fight of a few hundred recorded frames: its replay is far larger than what is left.
    FightSetup setup = {};
    setup.matchframes = 200;
    ASSERT_EQ(0, play_fight(&setup, nullptr));
    FightHooks h{};
    fill_headless_fight_hooks(&h);
    set_fight_hooks(&h);
    set_window_fight_events(&watch_events);
    messages.clear();
    get_client_state()->autosave_allowed = 1;
    char path[AUTOSAVE_PATH_MAX + 1];
    ASSERT_EQ(0, autosave_replay_path(path, (int)sizeof path));
    const std::string old_replay = "#!/usr/bin/vorlanik\n# the replay saved before\n";
    std::ofstream(path, std::ios::binary) << old_replay;
    fill_disk();

    testing::internal::CaptureStderr();
    EXPECT_EQ(1, autosave_replay());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find(std::string("Unable to write ") + path)) << err;
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(0u, messages.back().rfind("Failed to save replay to ", 0)) << messages.back();
    EXPECT_EQ(old_replay, read_file(path));
    EXPECT_FALSE(fs::exists(std::string(path) + ".tmp"));

    // With room again the same call writes the whole replay over the old one.
    fs::remove("filler");
    fs::remove("filler2");
    EXPECT_EQ(0, autosave_replay());
    EXPECT_NE(old_replay, read_file(path));
}

TEST_F(FullDisk, ModWritersKeepTheOldModAndReportTheFailure)
{
    WorldDef* def = get_world_def();
    const std::string old_mod = "# the mod saved before\n";
    std::ofstream("saved.vkm", std::ios::binary) << old_mod;
    std::ofstream("rules.txt", std::ios::binary) << old_mod;
    fill_disk();
    mod_warnings_reset();
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, write_mod(def, "saved"));
    EXPECT_EQ(1, mod_export_file(def, "saved.vkm"));
    EXPECT_EQ(1, write_rules_file(def, "rules.txt"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("Unable to write saved.vkm")) << err;
    EXPECT_EQ(std::string::npos, err.find("Exported mod")) << err;
    EXPECT_EQ(old_mod, read_file("saved.vkm"));
    EXPECT_EQ(old_mod, read_file("rules.txt"));
    EXPECT_FALSE(fs::exists("saved.vkm.tmp"));
}

}  // namespace

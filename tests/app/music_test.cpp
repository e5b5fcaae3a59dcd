/*
 * Checks the music player's playlist, modes and loader against a scratch folder in which each
 * user's tracks sit under custom/<user>. The mixer is opened once for the suite; each test then
 * enters a fresh scratch folder, gives "alice" three tracks and one non-track file, turns sound on
 * and sets normal mode, and the player is shut down after it. Track changes are driven by raising
 * the end-of-track flag and then polling, or by music_next and music_prev, and each step is
 * checked through the track index, the file path and Mix_PlayingMusic. Fallback between users,
 * names, load failures and refused paths are covered as well.
 */
#include "base/music.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "base/sound.h"
#include "tests/support/audio_test.h"

using namespace vk_test_support;

namespace {

class MusicTest : public ::testing::Test {
protected:
    // Entered in SetUp and left in TearDown, so every test finds the same files and leaves none
    // behind.
    ScratchDir scratch;

    // Opened once for all tests; an ASSERT here only returns from this function, so a failed open
    // shows as that failure.
    static void SetUpTestSuite() { ASSERT_EQ(0, audio_test_open()); }

    static void TearDownTestSuite()
    {
        // The player is shut down before the audio is closed.
        music_shutdown();
        audio_test_close();
    }

    void SetUp() override
    {
        scratch.enter();
        give_tracks("alice");
        // Not a track: the playlist keeps only names holding "ogg".
        FILE* f = fopen("custom/alice/notes.txt", "w");
        ASSERT_NE(nullptr, f);
        fclose(f);
        // Sound is turned back on for every test, because one test turns it off.
        sound_enable();
        // Tests switch to repeat or random mode; each one starts again from normal.
        music_set_mode(MUSIC_NORMAL);
    }

    void TearDown() override
    {
        // Stops the player so the next test's music_start begins with no user, track or pending
        // flag.
        music_shutdown();
        scratch.leave();
    }

    // std::filesystem::copy_file throws when the target already exists, so each user is given
    // tracks only once per scratch folder; create_directories does nothing if the folder is there.
    static void give_tracks(const std::string& user)
    {
        std::filesystem::create_directories("custom/" + user);
        for (int n = 1; n <= 3; n++) {
            const std::string name = "track" + std::to_string(n) + ".ogg";
            std::filesystem::copy_file(std::string(VK_TRACK_DIR) + "/" + name, "custom/" + user + "/" + name);
        }
    }

    // What the mixer does when the playing track ends, then the main loop's next pass.
    static void track_ends()
    {
        music_finished();
        music_poll();
    }

    static std::string playing_path()
    {
        // The path the current user and index should resolve to; an index outside the list gives
        // the name "none".
        return "custom/" + std::string(music_get_user()) + "/" + music_track_name(music_get_track_index());
    }
};

TEST_F(MusicTest, NormalModePlaysInOrderAndWrapsAfterTheLast)
{
    ASSERT_EQ(0, music_start("alice"));
    EXPECT_EQ(3, music_track_count());
    // Start plays index 0, then each end moves one on and wraps after index 2: 0, 1, 2, 0, 1.
    const int expected[] = {0, 1, 2, 0, 1};
    for (int i = 0; i < 5; i++) {
        SCOPED_TRACE(i);
        // Pass 0 checks what music_start itself chose, with no end before it.
        if (i > 0)
            track_ends();
        EXPECT_EQ(expected[i], music_get_track_index());
        EXPECT_EQ(playing_path(), music_get_file());
        EXPECT_EQ(1, Mix_PlayingMusic());
    }
}

TEST_F(MusicTest, RepeatModePlaysTheTrackAtThePositionAgain)
{
    ASSERT_EQ(0, music_start("alice"));
    music_set_mode(MUSIC_REPEAT);
    // Three ends in a row each leave index 1.
    for (int i = 0; i < 3; i++) {
        track_ends();
        EXPECT_EQ(1, music_get_track_index());
    }
}

TEST_F(MusicTest, RandomModeNeverPlaysATrackTwiceInARow)
{
    srand(7);
    ASSERT_EQ(0, music_start("alice"));
    music_set_mode(MUSIC_RANDOM);
    std::set<int> seen;
    // This first end is outside the loop, so every checked step is taken in random mode from a
    // track that random mode chose.
    track_ends();
    // Sixty steps, each in [0, 3) and unlike the one before; over that many, all three tracks must
    // come up.
    for (int i = 0; i < 60; i++) {
        const int before = music_get_track_index();
        track_ends();
        ASSERT_NE(before, music_get_track_index());
        ASSERT_GE(music_get_track_index(), 0);
        ASSERT_LT(music_get_track_index(), 3);
        seen.insert(music_get_track_index());
    }
    EXPECT_EQ(3u, seen.size());
}

TEST_F(MusicTest, BackFromTheFirstTrackWrapsToTheLast)
{
    ASSERT_EQ(0, music_start("alice"));
    ASSERT_EQ(0, music_get_track_index());
    const struct {
        bool back;
        int track;
    } steps[] = {{true, 2}, {true, 1}, {false, 2}, {false, 0}, {true, 2}};
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << (step.back ? "back to " : "on to ") << step.track);
        step.back ? music_prev() : music_next();
        EXPECT_EQ(step.track, music_get_track_index());
        EXPECT_EQ(playing_path(), music_get_file());
    }
}

TEST_F(MusicTest, FinishedHookOnlyRaisesTheFlag)
{
    ASSERT_EQ(0, music_start("alice"));
    const std::string first = music_get_file();
    // The hook changes neither the index nor the file, and the track keeps playing until the poll.
    music_finished();
    EXPECT_EQ(0, music_get_track_index());
    EXPECT_EQ(first, music_get_file());
    EXPECT_EQ(1, Mix_PlayingMusic());
    music_poll();
    EXPECT_EQ(1, music_get_track_index());
    // The flag was taken: a second pass starts nothing.
    music_poll();
    EXPECT_EQ(1, music_get_track_index());
}

TEST_F(MusicTest, StartingAnotherTrackIsNotATrackThatEnded)
{
    ASSERT_EQ(0, music_start("alice"));
    music_next();
    music_next();
    ASSERT_EQ(2, music_get_track_index());
    // Two manual skips raise no end flag, so the poll leaves index 2.
    music_poll();
    EXPECT_EQ(2, music_get_track_index());
}

TEST_F(MusicTest, UserWithoutTracksFallsBackToTheDefaultFighters)
{
    // zuli's folder exists but holds nothing, so the fallback passes it over for varoro.
    std::filesystem::create_directories("custom/zuli");
    give_tracks("varoro");
    // An unknown user, a path that leaves custom, an absolute path and an empty name all end on
    // varoro.
    const char* users[] = {"bob", "../custom/alice", "/tmp", ""};
    for (const char* user : users) {
        SCOPED_TRACE(user);
        // The fallback's messages are swallowed; only the chosen user and file are checked.
        testing::internal::CaptureStderr();
        EXPECT_EQ(0, music_start(user));
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ("varoro", music_get_user());
        EXPECT_EQ("custom/varoro/" + std::string(music_track_name(0)), music_get_file());
        music_shutdown();
    }
    std::filesystem::remove_all("custom/varoro");
    testing::internal::CaptureStderr();
    // With varoro's tracks gone, alice's are still there but are not used: the start fails with -1
    // and no file.
    EXPECT_EQ(-1, music_start("bob"));
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ("", music_get_file());
}

TEST_F(MusicTest, TrackNamesAndModeNames)
{
    // Returns the count of tracks found; nothing plays yet, so the index stays -1.
    ASSERT_EQ(3, music_set_user("alice"));
    EXPECT_STREQ("none", music_track_name(3));
    EXPECT_STREQ("none", music_track_name(-1));
    for (int i = 0; i < 3; i++)
        EXPECT_NE(nullptr, strstr(music_track_name(i), "ogg"));
    EXPECT_EQ(-1, music_get_track_index());
    const struct {
        int mode;
        const char* name;
    } rows[] = {{0, "normal"}, {1, "random"}, {2, "repeat"}, {3, "unknown"}, {-1, "unknown"}};
    for (const auto& row : rows) {
        music_set_mode(row.mode);
        EXPECT_STREQ(row.name, music_mode_name());
    }
}

TEST_F(MusicTest, NoAudioOrABrokenFilePlaysNothing)
{
    ASSERT_EQ(0, music_start("alice"));
    FILE* f = fopen("custom/alice/broken.ogg", "w");
    ASSERT_NE(nullptr, f);
    fputs("not a sound", f);
    fclose(f);
    testing::internal::CaptureStderr();
    // A file the mixer cannot read gives 3 and this message, clears the file and stops playback.
    EXPECT_EQ(3, music_load_file("custom/alice/broken.ogg"));
    EXPECT_EQ("Unable to load music file custom/alice/broken.ogg\n", testing::internal::GetCapturedStderr());
    EXPECT_STREQ("", music_get_file());
    EXPECT_EQ(0, Mix_PlayingMusic());
    // With sound off, loading and playing both give 2 and leave no file; SetUp turns sound back on
    // for the next test.
    sound_disable();
    EXPECT_EQ(2, music_load_file("custom/alice/track1.ogg"));
    EXPECT_EQ(2, music_play_current());
    EXPECT_STREQ("", music_get_file());
}

// The loader itself keeps to the users' folders, whatever name a caller hands it: a real track
// outside them is never played.
TEST_F(MusicTest, TracksOutsideTheCustomFoldersAreRefused)
{
    std::filesystem::create_directories("outside");
    std::filesystem::copy_file(std::string(VK_TRACK_DIR) + "/track1.ogg", "x.ogg");
    std::filesystem::copy_file(std::string(VK_TRACK_DIR) + "/track1.ogg", "outside/x.ogg");
    const std::string absolute = std::filesystem::absolute("custom/alice/track2.ogg").string();
    // Rows cover ".." escapes in several spellings, files outside custom, an absolute path even
    // into alice's folder, and "./" spellings of a real track: all are refused.
    const std::string rows[] = {
        "custom/../x.ogg",
        "custom/alice/../../x.ogg",
        "custom/./../outside/x.ogg",
        "custom//../x.ogg",
        "x.ogg",
        "outside/x.ogg",
        "custom/..",
        absolute,
        "./custom/alice/track1.ogg",
        "custom/alice/./track1.ogg",
    };
    for (const std::string& path : rows) {
        SCOPED_TRACE(path);
        // Each row first plays a real track, so the refusal is seen to clear the file and stop
        // playback.
        ASSERT_EQ(0, music_load_file("custom/alice/track1.ogg"));
        testing::internal::CaptureStderr();
        EXPECT_EQ(3, music_load_file(path.c_str()));
        EXPECT_EQ("Refused music file " + path + "\n", testing::internal::GetCapturedStderr());
        EXPECT_STREQ("", music_get_file());
        EXPECT_EQ(0, Mix_PlayingMusic());
    }
    EXPECT_EQ(0, music_load_file("custom/alice/track3.ogg"));
    EXPECT_STREQ("custom/alice/track3.ogg", music_get_file());
}

TEST_F(MusicTest, EmptyFolderChangesNothing)
{
    std::filesystem::create_directories("custom/empty");
    ASSERT_EQ(0, music_start("alice"));
    const std::string playing = music_get_file();
    // An empty user folder gives 0 and keeps the old list, so play_current returns 1 and the same
    // track goes on.
    EXPECT_EQ(0, music_play_user("empty"));
    EXPECT_EQ(1, music_play_current());
    EXPECT_EQ(playing, music_get_file());
    EXPECT_EQ(1, Mix_PlayingMusic());
}

}  // namespace

// The replay cache's page thread under ThreadSanitizer: it empties frames of the block the fight
// writes, a stretch ahead of the newest one, and hands each over through an atomic state. Fights
// that store every frame while the thread runs ahead, and a fight start that hands the frames back
// while it still works, must keep every write the fight made and leave the thread no frame a fight
// holds. The cache's files are compiled with the race checker for this test; the fight is not.

#include "net/replay_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/fight_driver.h"
#include "net/fight_hooks_fill.h"
#include "simulation/simulation.h"

namespace {

const char* const standard_moves = VK_TEST_DATA_DIR "/../support/standard_fight.moves";

// Long enough that the fight's writes pass the thread's first stretch and wake it several times.
const int kMatchFrames = 1000;

FightScript script;

void install_hooks()
{
    FightHooks h{};
    h.option_get = [](const char* name) { return std::string(name) == "replaycache" ? 1 : 0; };
    h.get_cache_playback = &replaycache_get_playback;
    fill_headless_fight_hooks(&h);
    set_fight_hooks(&h);
}

// The fighters' stored poses of every frame the fight stored, in frame order.
std::vector<ReplayPose> stored_poses(int last)
{
    std::vector<ReplayPose> poses;
    for (int f = 0; f <= last; f++) {
        const ReplayCacheFrame* c = replaycache_frame_get(f);
        for (int p = 0; p < 2; p++)
            poses.insert(poses.end(), c->bodies[p], c->bodies[p] + NUM_BODIES);
    }
    return poses;
}

// Plays the standard fight `fights` times in a row into the cache and returns the last fight's
// stored poses; the cache's newest frame goes to `last`.
std::vector<ReplayPose> play_stored(int page_thread, int fights, int* last)
{
    replaycache_set_page_thread(page_thread);
    EXPECT_EQ(0, replaycache_alloc());
    install_hooks();
    FightSetup setup = {};
    setup.matchframes = kMatchFrames;
    setup.script = &script;
    for (int i = 0; i < fights; i++) {
        SCOPED_TRACE(i);
        // Each fight's start clears the cache: the frames the last one wrote go back to the thread
        // while it may still be emptying the stretch ahead of them.
        EXPECT_EQ(0, play_fight(&setup, nullptr));
    }
    *last = replaycache_last_frame();
    std::vector<ReplayPose> poses = stored_poses(*last);
    set_fight_hooks(nullptr);
    replaycache_free();
    replaycache_set_page_thread(1);
    return poses;
}

TEST(ReplayCacheThread, FightsStoreEveryFrameWhileThePageThreadRunsAhead)
{
    ASSERT_EQ(0, fight_script_load(standard_moves, &script));
    int plain_last = 0, threaded_last = 0;
    const std::vector<ReplayPose> plain = play_stored(0, 1, &plain_last);
    const std::vector<ReplayPose> threaded = play_stored(1, 2, &threaded_last);
    ASSERT_GE(plain_last, kMatchFrames - 2);
    ASSERT_EQ(plain_last, threaded_last);
    ASSERT_EQ(plain.size(), threaded.size());
    for (size_t i = 0; i < plain.size(); i++) {
        SCOPED_TRACE(testing::Message() << "frame " << i / (2 * NUM_BODIES) << " body " << i % (2 * NUM_BODIES));
        ASSERT_EQ(0, memcmp(plain[i].rot, threaded[i].rot, sizeof plain[i].rot));
        ASSERT_EQ(0, memcmp(plain[i].pos, threaded[i].pos, sizeof plain[i].pos));
    }
}

}  // namespace

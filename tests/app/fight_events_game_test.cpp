#include "app/fight_hooks_install.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/md5.h"
#include "bench/fight_driver.h"
#include "net/fight_events_apply.h"
#include "net/replay_cache.h"
#include "simulation/simulation.h"

namespace {

const std::string standard_moves = std::string(VK_TEST_DATA_DIR) + "/../support/standard_fight.moves";
FightScript script;

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the fight kept of itself: the replay written and, per cached frame, a digest of what the
// fight decides there (fighters' poses, hands, injuries, hits, breaks, the result); the markers,
// drop colours and hair come from the game's own answers, and the blood's spills carry over from
// the fight played before (headless too), so they are left out.
struct Kept {
    std::string replay;
    std::vector<std::string> frames;
};

Kept play_standard_fight(const std::string& path)
{
    Kept kept;
    FightSetup setup = {};
    setup.matchframes = 500;
    setup.script = &script;
    setup.replay_path = path.c_str();
    EXPECT_EQ(0, play_fight(&setup, nullptr));
    kept.replay = read_file(path);
    remove(path.c_str());
    for (int f = 0; f < REPLAY_CACHE_FRAMES; f++) {
        const ReplayCacheFrame* frame = replaycache_frame_get(f);
        if (!frame || !frame->used)
            continue;
        MD5Context ctx;
        md5_init(&ctx);
        md5_update(&ctx, frame->bodies, sizeof frame->bodies);
        md5_update(&ctx, frame->joint_poses, sizeof frame->joint_poses);
        md5_update(&ctx, frame->grips, sizeof frame->grips);
        md5_update(&ctx, frame->injury, sizeof frame->injury);
        md5_update(&ctx, frame->words, sizeof frame->words);
        md5_update(&ctx, frame->damage, sizeof frame->damage);
        md5_update(&ctx, &frame->impacts, sizeof frame->impacts);
        md5_update(&ctx, frame->breaks, sizeof frame->breaks);
        md5_update(&ctx, frame->joints, sizeof frame->joints);
        md5_update(&ctx, &frame->result, sizeof frame->result);
        md5_update(&ctx, &frame->replay_index, sizeof frame->replay_index);
        unsigned char digest[16];
        md5_final(digest, &ctx);
        kept.frames.push_back(std::to_string(f) + ":" + std::string((const char*)digest, sizeof digest));
    }
    return kept;
}

// The game's fight keeps the same replay and the same cached frames as the headless driver's: the
// one driver applies the kept events the same way, and what the
// window side does with the rest (sounds, messages, markers, the match end) does not reach back
// into the fight.
TEST(FightEventsGame, TheGameKeepsWhatTheHeadlessDriverKeeps)
{
    ASSERT_EQ(0, fight_script_load(standard_moves.c_str(), &script));
    ASSERT_EQ(0, replaycache_alloc());
    const std::string path = "FightEventsGame-" + std::to_string(getpid()) + ".rpl";

    set_fight_hooks(nullptr);
    set_window_fight_events(nullptr);
    const Kept headless = play_standard_fight(path);

    install_fight_hooks();
    const Kept game = play_standard_fight(path);
    set_window_fight_events(nullptr);
    set_fight_hooks(nullptr);
    replaycache_free();

    ASSERT_FALSE(headless.replay.empty());
    EXPECT_EQ(headless.replay, game.replay);
    // Every frame of the fight was kept, by both.
    EXPECT_GE(headless.frames.size(), 500u);
    ASSERT_EQ(headless.frames.size(), game.frames.size());
    for (size_t i = 0; i < headless.frames.size(); i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(headless.frames[i], game.frames[i]);
    }
}

}  // namespace

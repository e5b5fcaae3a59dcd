#include "app/game_flow.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <map>

#include "app/input.h"
#include "base/options.h"
#include "net/flow.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "simulation/simulation.h"
#include "tests/app/offline_game_fixture.h"

// A fight run again from its recorded frames, as space at the result, `r` in a fight and the
// automatic loop without the cache do it, must be the fight that was played: every body where it
// was at every frame, and the same scores.

namespace {

struct FramePose {
    double pos[2][NUM_BODIES][3];
    float score[2];
};

// Every shown frame's pose by its match frame; the last seen of a frame is kept.
using Poses = std::map<int, FramePose>;

FramePose take_pose()
{
    FramePose f;
    for (int p = 0; p < 2; p++) {
        const Player* pl = player_get(p);
        for (int b = 0; b < NUM_BODIES; b++)
            memcpy(f.pos[p][b], dBodyGetPosition(pl->bodies[b]), sizeof f.pos[p][b]);
        f.score[p] = pl->score;
    }
    return f;
}

// The moves of a turn: zuli's joints clicked about, vav holding on the first and grabbing later.
void make_moves(int turn)
{
    static const int zuli[][3] = {{4, 7, 13}, {1, 9, 15}, {2, 10, 16}, {5, 11, 17}, {8, 12, 18}};
    if (turn < 5) {
        for (int j : zuli[turn])
            joint_state_set(0, j, 1 + (turn + j) % 2);
    }
    if (turn == 0)
        joint_state_set_all(1, MOTOR_HOLD);
    if (turn == 3)
        joint_state_set(1, 14, MOTOR_FWD);
}

class ReplayRerunTest : public ShellWorldTest {
protected:
    void SetUp() override
    {
        enter_world("replay_rerun");
        SDL_SetModState(KMOD_NONE);
        ASSERT_EQ(replaycache_alloc(), 0);
        option_get(OPT_REPLAYCACHE)->value = 1;
        option_get(OPT_REPLAYSPEED)->value = 1;
        set_playback_speed(1.0);
    }
    void TearDown() override
    {
        option_get(OPT_REPLAYCACHE)->value = 1;
        ShellWorldTest::TearDown();
    }

    // Plays a new local fight with the moves above to its end, or to the first turn's freeze at
    // `until` frames or later.
    Poses play_live(int until)
    {
        Poses live;
        new_local_game();
        GameState* gs = get_game_state();
        int turn = 0;
        for (int i = 0; i < 20000 && !gs->match_over; i++) {
            if (gs->turn_frame == 0) {
                if (gs->match_frame >= until)
                    break;
                make_moves(turn++);
                end_turn(0);
            }
            app_frame_callback(0);
            live[gs->match_frame] = take_pose();
        }
        return live;
    }

    // Runs the frame callback until frame `last` is shown again (or the replay ends). The cache's
    // playback shows a frame and then counts it (`counted_ahead` 1); the fight step counts first.
    static Poses run_again(int last, int counted_ahead = 0)
    {
        Poses shown;
        const GameState* gs = get_game_state();
        for (int i = 0; i < 20000; i++) {
            app_frame_callback(0);
            shown[gs->match_frame - counted_ahead] = take_pose();
            if (gs->match_frame - counted_ahead >= last)
                break;
        }
        return shown;
    }

    // A key pressed and let go, as the player does.
    static void press(int key, int scancode)
    {
        app_key_callback(key, scancode, 0, 1);
        app_key_callback(key, scancode, 0, 0);
    }
};

// The frames first..last shown again are the live ones: every body's position and both scores.
// Positions are exact unless a tolerance is given (the cache keeps them in single precision).
void expect_same_fight(const Poses& live, const Poses& again, int first, int last, double tolerance = 0.0)
{
    int compared = 0;
    for (int frame = first; frame <= last; frame++) {
        const auto l = live.find(frame);
        const auto a = again.find(frame);
        if (l == live.end())
            continue;
        ASSERT_NE(a, again.end()) << "frame " << frame << " never shown again";
        for (int p = 0; p < 2; p++) {
            for (int b = 0; b < NUM_BODIES; b++)
                for (int k = 0; k < 3; k++)
                    ASSERT_NEAR(l->second.pos[p][b][k], a->second.pos[p][b][k], tolerance)
                        << "frame " << frame << " fighter " << p << " body " << b;
            ASSERT_EQ(l->second.score[p], a->second.score[p]) << "frame " << frame << " fighter " << p;
        }
        compared++;
    }
    EXPECT_GE(compared, last - first);
}

struct Result {
    int kind, winners[2];
};

Result take_result()
{
    const GameState* gs = get_game_state();
    return {gs->result_kind, {gs->winners[0], gs->winners[1]}};
}

void expect_same_result(const Result& a, const Result& b)
{
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.winners[0], b.winners[0]);
    EXPECT_EQ(a.winners[1], b.winners[1]);
}

enum Road { SPACE_AT_RESULT, LOOP_WITHOUT_CACHE, RESTART_KEY };

// Each road that runs the recorded frames again from frame 0: space at the result (the cache
// then keeps that run and loops it), the loop after the result with "Cache Replay" off, and `r`
// at a turn's freeze in the middle of the fight.
TEST_F(ReplayRerunTest, EveryRunFromTheRecordedFramesIsTheFightPlayed)
{
    const struct Case {
        const char* name;
        Road road;
    } cases[] = {{"space at the result", SPACE_AT_RESULT},
                 {"the loop without the cache", LOOP_WITHOUT_CACHE},
                 {"r in a fight", RESTART_KEY}};
    const GameState* gs = get_game_state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        option_get(OPT_REPLAYCACHE)->value = c.road != LOOP_WITHOUT_CACHE;
        const Poses live = play_live(c.road == RESTART_KEY ? 120 : 1 << 30);
        const int end = gs->match_frame;
        ASSERT_EQ(c.road != RESTART_KEY, gs->match_over);
        const Result played = take_result();
        if (c.road == LOOP_WITHOUT_CACHE) {
            // Nobody presses a key: after the result the fight starts over by itself.
            for (int i = 0; i < 1000 && gs->match_frame >= end; i++)
                app_frame_callback(0);
        } else {
            press(c.road == SPACE_AT_RESULT ? SDLK_SPACE : SDLK_r,
                  c.road == SPACE_AT_RESULT ? SDL_SCANCODE_SPACE : SDL_SCANCODE_R);
        }
        ASSERT_LT(gs->match_frame, end);
        ASSERT_EQ(1, get_client_state()->replay_mode);
        ASSERT_FALSE(is_cache_playback());
        expect_same_fight(live, run_again(end), 1, end);
        if (c.road == RESTART_KEY)
            continue;
        ASSERT_TRUE(gs->match_over);
        expect_same_result(played, take_result());
        if (c.road != SPACE_AT_RESULT)
            continue;
        // The run just shown is what the cache keeps: its loop shows the same fight.
        for (int i = 0; i < 1000 && !is_cache_playback(); i++)
            app_frame_callback(0);
        ASSERT_TRUE(is_cache_playback());
        for (int i = 0; i < 1000 && gs->match_frame >= end; i++)
            app_frame_callback(0);
        expect_same_fight(live, run_again(end - 1, 1), 1, end - 1, 1e-5);
    }
}

// `e` while the cache loops the fight takes it over where it stands, as it stood in the fight.
TEST_F(ReplayRerunTest, TakingOverTheCachedFightStartsWhereTheFightWas)
{
    const Poses live = play_live(1 << 30);
    const GameState* gs = get_game_state();
    ASSERT_TRUE(gs->match_over);
    for (int i = 0; i < 1000 && !is_cache_playback(); i++)
        app_frame_callback(0);
    ASSERT_TRUE(is_cache_playback());
    for (int i = 0; i < 1000 && !(gs->match_frame > 150 && gs->match_frame < 300); i++)
        app_frame_callback(0);
    const int frame = gs->match_frame;
    ASSERT_GT(frame, 150);
    press(SDLK_e, SDL_SCANCODE_E);
    ASSERT_EQ(0, get_client_state()->replay_mode);
    ASSERT_EQ(frame, gs->match_frame);
    Poses taken;
    taken[frame] = take_pose();
    expect_same_fight(live, taken, frame, frame);
}

}  // namespace

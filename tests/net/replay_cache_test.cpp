// The replay snapshot cache on a stored standard fight: exact restores,
// blends, the newest-frame rule, blood stains through the drawing hooks,
// trigger sounds, the match result, the damage sums and cache playback with
// its logged sounds; and the frame sound and speech logs on their own.

#include "net/replay_cache.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "bench/fight_driver.h"
#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "net/frame_events.h"
#include "simulation/simulation.h"

namespace {

const char* const standard_moves = VK_TEST_DATA_DIR "/../support/standard_fight.moves";

// What the window side would see, in call order: 'R' a reset of the stains, 'S' a stain.
std::string stain_log;
int trigger_sounds;
int rewinds;
int leave_games;
int stain_remove_option;
std::vector<int> played_effects;

// Stands in for the shell's frame sounds: every third frame logs one sound named after the frame.
void log_frame_sound()
{
    const int frame = get_match_frame();
    if (frame % 3 == 0)
        frame_sounds_add(frame, 0, frame % 8, frame, 0, 1.0f);
}

void play_logged(int, int, int effect, int, float) { played_effects.push_back(effect); }

// The window side of the fight's record: stains, trigger sounds, the frame's sounds logged, and
// the cache playback switched and restarted.
void spy_events(const FightEvent* ev)
{
    switch (ev->kind) {
    case FIGHT_EVENT_BLOODSTAIN_ADD:
        stain_log += 'S';
        break;
    case FIGHT_EVENT_BLOODSTAINS_RESET:
        stain_log += 'R';
        break;
    case FIGHT_EVENT_TRIGGER_SOUND:
        trigger_sounds++;
        break;
    case FIGHT_EVENT_FRAME_SOUNDS:
        log_frame_sound();
        break;
    case FIGHT_EVENT_SET_CACHE_PLAYBACK:
        replaycache_set_playback(ev->arg[0]);
        break;
    case FIGHT_EVENT_RESTART_REPLAY:
        rewinds++;
        break;
    default:
        break;
    }
}

void install_spy_hooks()
{
    FightHooks h{};
    h.option_get = [](const char* name) {
        if (std::string(name) == "replaycache")
            return 1;
        if (std::string(name) == "bloodstainremove")
            return stain_remove_option;
        return 0;
    };
    h.get_cache_playback = &replaycache_get_playback;
    h.script_leave_game = [] { leave_games++; };
    fill_headless_fight_hooks(&h);
    set_fight_hooks(&h);
    set_window_fight_events(&spy_events);
}

std::string temp_path(const char* tag)
{
    return std::string("ReplayCache-") + tag + "-" + std::to_string(getpid()) + ".tmp";
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

FightScript script;

// Plays the standard fight and returns its replay file's text ("" on failure).
std::string play_standard_fight(int matchframes, FightOutcome* outcome)
{
    if (fight_script_load(standard_moves, &script) != 0)
        return "";
    const std::string path = temp_path("fight");
    FightSetup setup = {};
    setup.matchframes = matchframes;
    setup.script = &script;
    setup.replay_path = path.c_str();
    const int r = play_fight(&setup, outcome);
    std::string text = read_file(path);
    remove(path.c_str());
    return r == 0 ? text : "";
}

void alloc_stores()
{
    replaycache_alloc();
    frame_sounds_alloc();
    frame_speech_alloc();
}

void free_stores()
{
    set_fight_hooks(nullptr);
    frame_sounds_set_player(nullptr);
    frame_speech_free();
    frame_sounds_free();
    replaycache_free();
}

const ReplayPose& body_pose(int frame, int p, int b) { return replaycache_frame_get(frame)->bodies[p][b]; }

// The quaternion the engine makes of a rotation matrix, as dBodySetRotation does.
void engine_quat(const double rot[12], dQuaternion q)
{
    dMatrix3 r;
    for (int k = 0; k < 12; k++)
        r[k] = rot[k];
    dRtoQ(r, q);
    dNormalize4(q);
}

// Every fighter body stands at the pose `w` of the way from frame a to frame b.
void expect_bodies_between(int a, int b, double w)
{
    for (int p = 0; p < 2; p++) {
        for (int i = 0; i < NUM_BODIES; i++) {
            SCOPED_TRACE(testing::Message()
                         << "frames " << a << ".." << b << " w " << w << " fighter " << p << " body " << i);
            const ReplayPose& pa = body_pose(a, p, i);
            const ReplayPose& pb = body_pose(b, p, i);
            dBodyID body = player_get(p)->bodies[i];
            const dReal* pos = dBodyGetPosition(body);
            for (int k = 0; k < 3; k++)
                EXPECT_EQ(pa.pos[k] + (pb.pos[k] - pa.pos[k]) * (float)w, (float)pos[k]);
            double rot[12];
            for (int k = 0; k < 12; k++)
                rot[k] = pa.rot[k] + (pb.rot[k] - pa.rot[k]) * w;
            // The engine keeps rotations orthonormal: the body holds exactly the engine's rotation of
            // the averaged matrix, which stays well within the step between the two frames.
            dQuaternion want;
            engine_quat(rot, want);
            const dReal* got = dBodyGetQuaternion(body);
            const double sign =
                want[0] * got[0] + want[1] * got[1] + want[2] * got[2] + want[3] * got[3] < 0 ? -1.0 : 1.0;
            for (int k = 0; k < 4; k++)
                EXPECT_NEAR(want[k], sign * got[k], 1e-9);
            const dReal* r = dBodyGetRotation(body);
            double step = 0.0;
            for (int k = 0; k < 12; k++)
                step = std::fmax(step, std::fabs(pb.rot[k] - pa.rot[k]));
            for (int k = 0; k < 12; k++) {
                if (k % 4 == 3)
                    continue;  // the engine's padding column
                EXPECT_NEAR(rot[k], r[k], 0.5 * step + 1e-9);
            }
        }
    }
}

class StoredFight : public testing::Test {
protected:
    static std::string plain_replay, cached_replay;
    static FightOutcome plain, cached;
    static GameState end_state;
    static int newest;

    static void SetUpTestSuite()
    {
        plain_replay = play_standard_fight(500, &plain);
        alloc_stores();
        install_spy_hooks();
        // Landings count until the splash sounds take them; headless, those of the first fight still would.
        set_impact_total(0.0);
        cached_replay = play_standard_fight(500, &cached);
        newest = replaycache_last_frame();
        end_state = *get_game_state();
    }

    static void TearDownTestSuite() { free_stores(); }

    void SetUp() override
    {
        stain_log.clear();
        trigger_sounds = rewinds = leave_games = 0;
        stain_remove_option = 0;
        played_effects.clear();
        frame_sounds_set_player(&play_logged);
        replaycache_set_speed(1.0);
    }

    // Blood events stored in frames from..to-1.
    static int events_in(int from, int to)
    {
        int n = 0;
        for (int f = from; f < to; f++)
            n += replaycache_frame_get(f)->event_count;
        return n;
    }

    // Restores frames from..to one by one at `speed`.
    static void restore_run(int from, int to, double speed)
    {
        replaycache_set_speed(speed);
        const int step = from <= to ? 1 : -1;
        for (int f = from;; f += step) {
            replaycache_restore_frame(f);
            if (f == to)
                break;
        }
    }

    // Frames with blood events, oldest first.
    static std::vector<int> event_frames(int below)
    {
        std::vector<int> frames;
        for (int f = 0; f < below; f++) {
            if (replaycache_frame_get(f)->blood_flags[BLOOD_HAS_EVENTS])
                frames.push_back(f);
        }
        return frames;
    }
};

std::string StoredFight::plain_replay, StoredFight::cached_replay;
FightOutcome StoredFight::plain, StoredFight::cached;
GameState StoredFight::end_state;
int StoredFight::newest;

// THE GATE: keeping the cache and the logs changes nothing in the fight.
TEST_F(StoredFight, CachingLeavesTheFightUnchanged)
{
    ASSERT_FALSE(plain_replay.empty());
    EXPECT_TRUE(plain_replay == cached_replay) << "the cached fight's replay differs";
    EXPECT_EQ(plain.frames, cached.frames);
    EXPECT_EQ(plain.score[0], cached.score[0]);
    EXPECT_EQ(plain.score[1], cached.score[1]);
    EXPECT_EQ(plain.result_kind, cached.result_kind);
    // Every simulated frame was stored; the newest holds only the hits of the last step.
    for (int f = 0; f < cached.frames; f++)
        ASSERT_TRUE(replaycache_has_frame(f)) << f;
    EXPECT_GE(newest, cached.frames - 1);
    EXPECT_LE(newest, cached.frames);
    EXPECT_EQ(1, replaycache_ready());
}

TEST_F(StoredFight, ZeroFractionRestoresExactly)
{
    for (int frame : {10, 137, 300}) {
        for (int backward = 0; backward < 2; backward++) {
            SCOPED_TRACE(testing::Message() << "frame " << frame << (backward ? " backward" : " forward"));
            if (backward)
                replaycache_blend_back(frame, 0.0);
            else
                replaycache_blend_forward(frame, 0.0);
            expect_bodies_between(frame, frame, 0.0);
            const ReplayCacheFrame* f = replaycache_frame_get(frame);
            for (int p = 0; p < 2; p++) {
                EXPECT_EQ(f->injury[p], player_get(p)->injury);
                for (int k = 0; k < NUM_PARTS; k++)
                    EXPECT_EQ(f->damage[p][k], player_get(p)->bruise[k]);
                for (int j = 0; j < NUM_JOINTS; j++)
                    EXPECT_EQ(f->breaks[p][j], player_get(p)->joint_records[j].state);
            }
            EXPECT_EQ(f->replay_index, get_game_state()->replay_index);
        }
    }
}

TEST_F(StoredFight, BlendForwardPutsEveryBodyHalfway)
{
    replaycache_blend_forward(10, 0.5);
    expect_bodies_between(10, 11, 0.5);
    const ReplayCacheFrame* a = replaycache_frame_get(10);
    const ReplayCacheFrame* b = replaycache_frame_get(11);
    for (int p = 0; p < 2; p++)
        EXPECT_EQ(a->injury[p] + (b->injury[p] - a->injury[p]) * 0.5f, player_get(p)->injury);
    // Beyond one frame the weight spreads over the frames reached: 2 stands on frame 12.
    replaycache_blend_forward(10, 2.0);
    expect_bodies_between(10, 12, 1.0);
    replaycache_blend_forward(10, 1.5);
    expect_bodies_between(10, 12, 0.75);
}

TEST_F(StoredFight, BlendBackGoesTowardsTheEarlierFrame)
{
    replaycache_blend_back(10, -0.25);
    expect_bodies_between(10, 9, 0.25);
    replaycache_blend_back(10, -1.5);
    expect_bodies_between(10, 8, 0.75);
    // At or before the start frame 0 is shown.
    replaycache_blend_back(1, -0.5);
    expect_bodies_between(0, 0, 0.0);
}

TEST_F(StoredFight, TheNewestFrameIsNeverShown)
{
    const int last = newest - 1;
    struct Row {
        int frame;
        double fraction;
    } rows[] = {{last, 0.5}, {last - 1, 1.5}, {newest, 0.0}, {newest, 0.3}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "frame " << r.frame << " fraction " << r.fraction);
        replaycache_blend_forward(r.frame, r.fraction);
        expect_bodies_between(last, last, 0.0);
    }
    // A pause after playing backwards shows the earlier side.
    replaycache_blend_forward(10, -0.5);
    expect_bodies_between(10, 9, 0.5);
}

TEST_F(StoredFight, FrameZeroClearsTheStainsFirst)
{
    restore_run(0, 60, 1.0);
    set_impact_total(123.0);
    stain_log.clear();
    replaycache_restore_frame(0);
    ASSERT_FALSE(stain_log.empty());
    EXPECT_EQ('R', stain_log[0]);
    EXPECT_EQ(std::string(replaycache_frame_get(0)->event_count, 'S'), stain_log.substr(1));
    if (replaycache_frame_get(0)->event_count == 0) {
        EXPECT_EQ(0.0, get_impact_total());
    }
}

TEST_F(StoredFight, PlayingForwardLaysEachFramesStainsOnce)
{
    const int end = newest - 1;
    restore_run(0, end, 1.0);
    const int events = events_in(0, end + 1);
    ASSERT_GT(events, 0) << "the standard fight spills no blood";
    EXPECT_EQ("R" + std::string(events, 'S'), stain_log);
    // Back and forth again without the option: nothing is taken away or laid twice.
    stain_log.clear();
    restore_run(end, 1, -1.0);
    restore_run(1, end, 1.0);
    EXPECT_EQ("", stain_log);
}

TEST_F(StoredFight, RewindingRebuildsTheEarlierStainsOnce)
{
    stain_remove_option = 1;
    const int end = newest - 1;
    const std::vector<int> spills = event_frames(end + 1);
    ASSERT_GE(spills.size(), 2u);
    restore_run(0, end, 1.0);
    // Back to the second spill frame: each spill frame passed rebuilds the floor from the frames
    // before it.
    const int stop = spills[1];
    stain_log.clear();
    restore_run(end, stop, -1.0);
    std::string expected;
    for (size_t i = spills.size(); i-- > 1;)
        expected += "R" + std::string(events_in(0, spills[i]), 'S');
    EXPECT_EQ(expected, stain_log);
    // Once only: going back through it again takes nothing more away.
    stain_log.clear();
    replaycache_restore_frame(stop);
    EXPECT_EQ("", stain_log);
    // Forward through the passed frames lays their stains once more.
    restore_run(stop, end, 1.0);
    EXPECT_EQ(std::string(events_in(stop, end + 1), 'S'), stain_log);
}

TEST_F(StoredFight, WithoutTheOptionNothingIsTakenAway)
{
    restore_run(0, newest - 1, 1.0);
    stain_log.clear();
    restore_run(newest - 1, 1, -1.0);
    replaycache_blend_back(200, -0.5);
    EXPECT_EQ("", stain_log);
}

TEST_F(StoredFight, TheEndFrameHoldsTheResult)
{
    GameState state = end_state;
    const int end = state.end_frame;
    ASSERT_TRUE(state.match_over);
    state.match_frame = end;
    state.match_over = 0;
    replaycache_load_state(&state);
    EXPECT_EQ(1, state.match_over);
    EXPECT_EQ(end_state.result_kind, state.result_kind);
    EXPECT_EQ(end_state.winners[0], state.winners[0]);
    EXPECT_EQ(end_state.winners[1], state.winners[1]);
    state.match_frame = 10;
    replaycache_load_state(&state);
    EXPECT_EQ(0, state.match_over);
    EXPECT_EQ(-1, state.winners[0]);
    EXPECT_EQ(-1, state.end_frame);
}

TEST_F(StoredFight, DamageSumsTheHitsOfTheFramesAsked)
{
    for (int p = 0; p < 2; p++) {
        for (int part : {0, 11, 20, 21, 40}) {
            double sum = 0.0, recent = 0.0;
            for (int f = 0; f < REPLAY_CACHE_FRAMES; f++) {
                sum += replaycache_frame_get(f)->impacts.sum[p][part];
                if (f >= 290 && f < 300)
                    recent += replaycache_frame_get(f)->impacts.sum[p][part];
            }
            SCOPED_TRACE(testing::Message() << "fighter " << p << " part " << part);
            EXPECT_FLOAT_EQ((float)sum, replaycache_damage_sum(p, part, 0, REPLAY_CACHE_FRAMES));
            EXPECT_FLOAT_EQ((float)recent, replaycache_damage_sum(p, part, 290, 300));
        }
    }
    double all = 0.0;
    for (int p = 0; p < 2; p++) {
        for (int part = 0; part < NUM_PARTS; part++)
            all += replaycache_damage_sum(p, part, -5, 99999);
    }
    EXPECT_GT(all, 0.0) << "the standard fight scores no hits";
    for (int bad : {-1, 2})
        EXPECT_EQ(0.0f, replaycache_damage_sum(bad, 0, 0, 500));
    for (int bad : {-1, NUM_PARTS})
        EXPECT_EQ(0.0f, replaycache_damage_sum(0, bad, 0, 500));
}

// Cache playback of the finished fight: the bodies stand between the stored neighbours the
// timeline names, and every frame passed plays its logged sounds again.
TEST_F(StoredFight, PlaysBackSlowlyBothWays)
{
    struct Row {
        double speed;
        int start, stop;  // the frame playback starts at and runs to
    } rows[] = {{0.5, 100, 140}, {-0.25, 140, 120}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "speed " << r.speed);
        GameState* gs = get_game_state();
        gs->match_frame = r.start;
        double fraction = 0.0;
        std::vector<int> expected;
        played_effects.clear();
        while (gs->match_frame != r.stop) {
            const int frame = gs->match_frame;
            const double at = fraction;
            ASSERT_EQ(0, replaycache_step_playback(r.speed, &fraction));
            if (r.speed > 0)
                expect_bodies_between(frame, frame + 1, at);
            else
                expect_bodies_between(frame, at < 0 ? frame - 1 : frame, -at);
            if (gs->match_frame != frame && frame % 3 == 0)
                expected.push_back(frame);
            if (HasFailure())
                return;
        }
        EXPECT_EQ(expected, played_effects);
        EXPECT_FALSE(expected.empty());
    }
}

TEST_F(StoredFight, PlaybackEndsAtTheLastFrame)
{
    GameState* gs = get_game_state();
    const int saved_over = gs->match_over;
    gs->match_frame = replaycache_last_frame() - 1;
    double fraction = 0.0;
    int result = 0;
    for (int i = 0; i < 8 && result != 1; i++)
        result = replaycache_step_playback(1.0, &fraction);
    EXPECT_EQ(1, result);
    EXPECT_EQ(1, rewinds);
    EXPECT_EQ(1, leave_games);
    // A paused step only shows the frame.
    gs->match_frame = 50;
    EXPECT_EQ(0, replaycache_step_playback(0.0, &fraction));
    EXPECT_EQ(50, gs->match_frame);
    gs->match_over = saved_over;
}

// The timeline at its edges: a slow speed is no pause, a rewind wraps only below frame 0, the end
// is reached without another step, and no speed carries the frame out of the cache.
TEST_F(StoredFight, TimelineEdgesTable)
{
    const int last = replaycache_last_frame();
    // The frame the end stops at plays its sounds once, when playback leaves it: never at the end.
    frame_sounds_add(last, 0, 0, 9999, 0, 1.0f);
    struct Row {
        const char* what;
        double speed;
        int start;
        int calls;
        int result;  // of the last call
        int frame;
        double fraction;
    } rows[] = {
        {"slow, not paused", 0.005, 100, 1, 0, 100, 0.005},
        {"half speed fills the fraction", 0.5, 100, 2, 0, 100, 1.0},
        {"half speed moves on after that", 0.5, 100, 3, 0, 101, 0.5},
        {"rewind reaches frame 0", -1.0, 1, 1, 0, 0, 0.0},
        // The end frame holds the finished match.
        {"rewind below frame 0 wraps", -1.0, 0, 1, 2, last, 0.0},
        {"the last frame is the end", 1.0, last, 1, 1, last, 0.0},
        {"far forward ends on the last frame", 1e12, 10, 1, 1, last, 0.0},
        {"far back wraps to the last frame", -1e12, 10, 1, 2, last, 0.0},
    };
    GameState* gs = get_game_state();
    const GameState saved = *gs;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        gs->match_frame = r.start;
        double fraction = 0.0;
        played_effects.clear();
        int result = -1;
        for (int i = 0; i < r.calls; i++)
            result = replaycache_step_playback(r.speed, &fraction);
        EXPECT_EQ(r.result, result);
        EXPECT_EQ(r.frame, gs->match_frame);
        EXPECT_EQ(r.fraction, fraction);
        EXPECT_EQ(0, std::count(played_effects.begin(), played_effects.end(), 9999)) << "the end frame's sound";
    }
    *gs = saved;
}

// A short fight of its own, since these tests write into its frames.
class CacheTriggers : public testing::Test {
protected:
    void SetUp() override
    {
        alloc_stores();
        install_spy_hooks();
        trigger_sounds = 0;
        FightOutcome outcome;
        ASSERT_FALSE(play_standard_fight(30, &outcome).empty());
    }
    void TearDown() override { free_stores(); }
};

TEST_F(CacheTriggers, AFiringIsStoredOnceAndSoundsOnlyWhenRestored)
{
    Trigger* t = &get_world_def()->bodies[0][BODY_R_HAND].trigger;
    t->sound = 3;
    t->sound_played = 1;
    t->color_on = 2;
    replaycache_store_frame(5);
    replaycache_store_frame(6);
    EXPECT_EQ(1, replaycache_frame_get(5)->fighter_triggers.bodies[0][BODY_R_HAND].fired);
    EXPECT_EQ(0, replaycache_frame_get(6)->fighter_triggers.bodies[0][BODY_R_HAND].fired);
    EXPECT_EQ(2, replaycache_frame_get(6)->fighter_triggers.bodies[0][BODY_R_HAND].state);
    t->color_on = 0;
    replaycache_restore_frame(6);
    EXPECT_EQ(0, trigger_sounds);
    EXPECT_EQ(2, t->color_on);
    replaycache_blend_forward(5, 0.5);
    replaycache_blend_back(6, -0.5);
    EXPECT_EQ(0, trigger_sounds);
    replaycache_restore_frame(5);
    EXPECT_EQ(1, trigger_sounds);
}

TEST_F(CacheTriggers, StoresRefuseIndicesOutOfRange)
{
    const ReplayCacheFrame before = *replaycache_frame_get(10);
    const float stain[STAIN_SHAPE_FLOATS] = {1.0f};
    HairParticle hair[HAIR_PARTICLES] = {};
    struct Row {
        int player, part;
    } hits[] = {{-1, 0}, {2, 0}, {0, -1}, {0, NUM_PARTS}};
    for (const Row& r : hits) {
        SCOPED_TRACE(testing::Message() << "fighter " << r.player << " part " << r.part);
        replaycache_add_hit(10, r.player, r.part, 5.0f, 9.0f);
        replaycache_store_hair(10, r.player, hair);
    }
    for (int drop : {-1, MAX_BLOOD_DROPS}) {
        replaycache_add_event(10, drop);
        replaycache_store_blood(10, stain, drop);
    }
    replaycache_store_blood(10, nullptr, 0);
    replaycache_store_hair(10, 0, nullptr);
    EXPECT_EQ(0, memcmp(&before, replaycache_frame_get(10), sizeof before));
    const int last = replaycache_last_frame();
    for (int frame : {-1, REPLAY_CACHE_FRAMES}) {
        replaycache_add_hit(frame, 0, 0, 5.0f, 9.0f);
        replaycache_add_event(frame, 0);
        replaycache_store_blood(frame, stain, 0);
        replaycache_store_hair(frame, 0, hair);
        replaycache_store_frame(frame);
        replaycache_store_joints(frame);
        EXPECT_EQ(nullptr, replaycache_frame_get(frame));
    }
    EXPECT_EQ(last, replaycache_last_frame());
    // A huge impact saturates its mark instead of overflowing.
    replaycache_add_hit(10, 1, 40, 1.0f, 1e30f);
    EXPECT_EQ(INT32_MAX, replaycache_frame_get(10)->impacts.mark[1][40]);
}

TEST_F(CacheTriggers, SpillsPastTheFightsFirst256AreNotRecorded)
{
    const int frame = 100;  // past the fight: its events are these alone
    set_impact_total(0.0);
    for (int i = 0; i < MAX_BLOOD_DROPS + 10; i++) {
        blood_drop_landed(3, 1.0);
        replaycache_add_event(frame, 3);
    }
    const ReplayCacheFrame* f = replaycache_frame_get(frame);
    EXPECT_EQ(MAX_BLOOD_DROPS, f->event_count);
    EXPECT_EQ(1, f->blood_flags[BLOOD_HAS_EVENTS]);
    EXPECT_EQ(0, f->used);
    // A full frame takes no more, whatever the count.
    set_impact_total(0.0);
    replaycache_add_event(frame, 3);
    EXPECT_EQ(MAX_BLOOD_DROPS, f->event_count);
}

TEST(ReplayCacheEmpty, QueriesAnswerZero)
{
    EXPECT_EQ(0, replaycache_ready());
    EXPECT_EQ(0, replaycache_last_frame());
    EXPECT_EQ(nullptr, replaycache_frame_get(0));
    replaycache_store_frame(0);  // no cache: nothing happens
    ASSERT_EQ(0, replaycache_alloc());
    replaycache_clear();
    replaycache_store_joints(0);
    replaycache_store_joints(1);
    EXPECT_EQ(0, replaycache_last_frame());
    EXPECT_EQ(1, replaycache_has_frame(1));
    struct Row {
        int frame, has;
    } rows[] = {{-1, 0}, {2, 0}, {REPLAY_CACHE_FRAMES - 1, 0}, {REPLAY_CACHE_FRAMES, 0}};
    for (const Row& r : rows)
        EXPECT_EQ(r.has, replaycache_has_frame(r.frame)) << r.frame;
    // Without the option the cache is not ready.
    EXPECT_EQ(0, replaycache_ready());
    // A frame never written reads empty: no marker, no result.
    const ReplayCacheFrame* f = replaycache_frame_get(300);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0, f->used);
    EXPECT_EQ(-1, f->ring[1].frame);
    EXPECT_EQ(-1.0f, f->ring[1].size);
    replaycache_store_joints(REPLAY_CACHE_FRAMES - 1);
    EXPECT_EQ(REPLAY_CACHE_FRAMES - 1, replaycache_last_frame());
    replaycache_clear();
    EXPECT_EQ(0, replaycache_has_frame(0));
    EXPECT_EQ(0, replaycache_last_frame());
    replaycache_free();
}

class FrameLogs : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(0, frame_sounds_alloc());
        ASSERT_EQ(0, frame_speech_alloc());
        frame_sounds_set_player(&play_logged);
        played_effects.clear();
    }
    void TearDown() override
    {
        frame_sounds_set_player(nullptr);
        frame_speech_free();
        frame_sounds_free();
        clear_all_emotes();
    }
};

TEST_F(FrameLogs, SixtyFourSoundsAFramePlayedAsOftenAsAsked)
{
    for (int i = 0; i < 70; i++)
        frame_sounds_add(7, 2, -1, i, 1, 0.5f);
    frame_sounds_play(7);
    ASSERT_EQ(64u, played_effects.size());
    for (int i = 0; i < 64; i++)
        EXPECT_EQ(i, played_effects[i]);
    frame_sounds_play(7);
    EXPECT_EQ(128u, played_effects.size());
    frame_sounds_clear();
    played_effects.clear();
    frame_sounds_play(7);
    EXPECT_TRUE(played_effects.empty());
    // After a clear the frame takes sounds again.
    frame_sounds_add(7, 0, 1, 12, 0, 1.0f);
    frame_sounds_play(7);
    EXPECT_EQ(std::vector<int>{12}, played_effects);
}

TEST_F(FrameLogs, SpeechIsLoggedOnlyInTheFrameItWasSet)
{
    GameState* gs = get_game_state();
    gs->match_frame = 120;
    ASSERT_EQ(0, player_set_emote(1, "well met, friend", 5));
    frame_speech_store(120);
    gs->match_frame = 121;
    frame_speech_store(121);
    EXPECT_STREQ("well met, friend", frame_speech_get(120, 1));
    EXPECT_STREQ("", frame_speech_get(120, 0));
    EXPECT_STREQ("", frame_speech_get(121, 1));
    for (int bad : {-1, REPLAY_CACHE_FRAMES})
        EXPECT_EQ(nullptr, frame_speech_get(bad, 0));
    EXPECT_EQ(nullptr, frame_speech_get(120, 2));

    // Playback shows it again for five seconds.
    player_clear_emote(1);
    frame_speech_play(121);
    EXPECT_STREQ("", player_get(1)->emote.text);
    frame_speech_play(120);
    EXPECT_STREQ("well met, friend", player_get(1)->emote.text);
    EXPECT_EQ(FRAME_SPEECH_SECONDS * 1000, player_get(1)->emote.duration_ms);

    frame_speech_clear();
    EXPECT_STREQ("", frame_speech_get(120, 1));
}

TEST(FrameLogsAbsent, NothingIsKeptWithoutTheLogs)
{
    frame_sounds_set_player(&play_logged);
    played_effects.clear();
    frame_sounds_add(3, 0, 0, 1, 0, 1.0f);
    frame_sounds_play(3);
    frame_speech_store(3);
    frame_speech_play(3);
    EXPECT_TRUE(played_effects.empty());
    EXPECT_EQ(nullptr, frame_speech_get(3, 0));
    frame_sounds_set_player(nullptr);
}

}  // namespace

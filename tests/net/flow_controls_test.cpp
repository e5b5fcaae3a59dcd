/*
 * Tests the flow controls on an offline fight of the built-in world. They cover the single-frame
 * step while paused, when pause acts, continuing a replay as a game, the refusals of
 * can_edit_joints, keyframe stepping on rewind, and the shop scene. The fixture plays turns by
 * setting joint states, calling begin_turn, then stepping frames with update_turn followed by
 * step_frame, in the same order as the frame callback. Tests change client state, the game
 * connection and the shop, and TearDown puts these back so each test starts offline.
 */
#include "net/flow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/game_flow.h"
#include "app/startup.h"
#include "base/camera_keyframes.h"
#include "base/chatlog.h"
#include "base/options.h"
#include "base/sound.h"
#include "custom/trails.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "net/playback.h"
#include "net/replay_cache.h"
#include "simulation/replay_writer.h"
#include "simulation/simulation.h"
#include "tests/app/offline_game_fixture.h"
#include "tests/support/scripted_peer.h"

// The flow controls on an offline fight of the built-in world without a
// window: the real fight step, no renderer, no script host.

namespace {

// Reads the newest line of the current tab, stored at head. Each character below 128 is copied and
// any other becomes '#', so comparisons with ASCII text work. An empty tab or missing tab gives
// "".
std::string last_chat_line()
{
    ChatTab* t = chatlog_get_tab(chatlog_get_current_tab());
    if (!t || t->count == 0)
        return "";
    std::string out;
    for (const uint16_t* c = chatlog_get_tab_line(chatlog_get_current_tab(), t->head)->text; *c; c++)
        out += *c < 128 ? (char)*c : '#';
    return out;
}

class FlowControlsTest : public OfflineGameTest {
protected:
    // Closes the shop first, then drops the connection and resets the game type, own fighter and
    // bout count, which several tests change, before the base teardown.
    void TearDown() override
    {
        close_zulishop();
        set_game_conn(nullptr);
        ClientState* cs = get_client_state();
        cs->game_type = GAME_OFFLINE;
        cs->own_player = -1;
        cs->num_bouts = 0;
        OfflineGameTest::TearDown();
    }
    /// Plays `turns` turns of 9 frames, each starting with a change of moves (so recorded).
    static void play_turns(int turns)
    {
        // Each turn changes moves so the turn is recorded. Player 0's joint index walks through
        // the joints and its motor cycles through four values from MOTOR_FWD; for example turn 5
        // sets joint 5 to MOTOR_FWD + 1.
        for (int t = 0; t < turns; t++) {
            joint_state_set(0, t % NUM_JOINTS, MOTOR_FWD + t % 4);
            joint_state_set(1, t % NUM_JOINTS, MOTOR_BACK);
            begin_turn(9);
            // Steps until the turn freezes at turn_frame 0. The cap of 20 frames stops a turn that
            // never freezes from hanging the test.
            for (int i = 0; i < 20 && get_game_state()->turn_frame > 0; i++)
                next_frame();
        }
    }
    /// One frame as the frame callback runs it: the turn countdown, then the step.
    static void next_frame()
    {
        update_turn();
        step_frame(0);
    }
};

TEST_F(FlowControlsTest, ShiftPOnPausedOfflineFightStepsOneFrame)
{
    GameState* gs = get_game_state();
    ASSERT_FALSE(fight_is_live());
    // Set so the test can see the single step clear it.
    player_get(0)->turn_sent = 1;
    const int frame = gs->match_frame;
    // A paused offline fight moves exactly one frame per call with argument 1 and stays paused;
    // the second call moves one more.
    toggle_pause(1);
    EXPECT_EQ(gs->match_frame, frame + 1);
    EXPECT_FALSE(fight_is_live());
    EXPECT_EQ(player_get(0)->turn_sent, 0);
    toggle_pause(1);
    EXPECT_EQ(gs->match_frame, frame + 2);
    EXPECT_FALSE(fight_is_live());
}

TEST_F(FlowControlsTest, PauseInServerMatchOnlyWithReplayShown)
{
    struct Case {
        const char* name;
        int game_type, replay_mode, live_before;
        bool acts;
    } cases[] = {
        {"server match, live", GAME_SERVER, 0, 1, false},        {"server match, frozen", GAME_SERVER, 0, 0, false},
        {"server match, replay shown", GAME_SERVER, 1, 1, true}, {"offline, live", GAME_OFFLINE, 0, 1, true},
        {"offline, frozen", GAME_OFFLINE, 0, 0, true},
    };
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cs->game_type = c.game_type;
        cs->replay_mode = c.replay_mode;
        ghost_off();
        gs->game_paused = c.live_before ? 0 : 1;
        const int frame = gs->match_frame;
        toggle_pause(0);
        // Pause counts as acting if the paused flag flipped or ghost mode came on. ghost_off above
        // makes ghost_mode 0 before every case. In a server match only the replay-shown case acts.
        const bool changed = gs->game_paused != (c.live_before ? 0 : 1) || gs->ghost_mode != 0;
        EXPECT_EQ(changed, c.acts);
        // With argument 0 pause never advances the match frame.
        EXPECT_EQ(gs->match_frame, frame);
    }
}

TEST_F(FlowControlsTest, EditReplayNearCacheEndDoesNothing)
{
    ASSERT_EQ(replaycache_alloc(), 0);
    option_get(OPT_REPLAYCACHE)->value = 1;
    new_local_game();
    // 25 turns of 9 frames give about 225 frames, enough for the 200 the next check needs.
    play_turns(25);
    const int last = replaycache_last_frame();
    ASSERT_GE(last, 200);
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    ghost_off();
    ASSERT_EQ(gs->match_over, 0);
    set_cache_playback(1);
    cs->replay_mode = 1;
    // Fifty frames before the cache's end is too near, so edit_replay must change nothing at all.
    gs->match_frame = last - 50;
    const int recorded = gs->num_recorded;
    edit_replay();
    EXPECT_EQ(cs->replay_mode, 1);
    EXPECT_EQ(get_cache_playback(), 1);
    EXPECT_EQ(gs->match_frame, last - 50);
    EXPECT_EQ(gs->num_recorded, recorded);
    EXPECT_EQ(replaycache_last_frame(), last);

    // Far enough from the end the replay is simulated again up to the frame and becomes a game.
    gs->match_frame = last - 150;
    // A distinct volume shows that edit_replay leaves the user's volume setting alone while it
    // simulates up to the frame.
    set_sound_volume(40);
    edit_replay();
    EXPECT_EQ(get_sound_volume_setting(), 40);
    EXPECT_EQ(cs->replay_mode, 0);
    EXPECT_EQ(get_cache_playback(), 0);
    EXPECT_EQ(gs->match_frame, last - 150);
    EXPECT_FALSE(fight_is_live());
    EXPECT_LT(gs->num_recorded, recorded);
    // The cache is emptied, and both the current and the saved playback speed return to 1.
    EXPECT_EQ(replaycache_last_frame(), 0);
    EXPECT_EQ(get_playback_speed(), 1.0);
    EXPECT_EQ(get_saved_playback_speed(), 1.0);
}

TEST_F(FlowControlsTest, EditReplayEndsRecordedFramesAtCurrentFrame)
{
    struct Case {
        const char* name;
        // With moves at every 9 frames, frame 31 keeps 0, 9, 18 and 27, which is 4. Frame 27 keeps
        // only 3, because a move recorded at the current frame is dropped.
        int frame;  // where the replay is continued; moves were recorded at 0, 9, 18, 27, 36, 45
        int kept;
    } cases[] = {
        {"between recorded frames", 31, 4},
        {"on a recorded frame", 27, 3},
    };
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        new_local_game();
        play_turns(6);
        ASSERT_EQ(gs->num_recorded, 6);
        restart_replay();
        ASSERT_EQ(cs->replay_mode, 1);
        for (int i = 0; i < 100 && gs->match_frame < c.frame; i++)
            next_frame();
        ASSERT_EQ(gs->match_frame, c.frame);
        // Set to server so the test can see edit_replay turn the game offline.
        cs->game_type = GAME_SERVER;
        edit_replay();
        EXPECT_EQ(cs->replay_mode, 0);
        EXPECT_EQ(cs->game_type, GAME_OFFLINE);
        EXPECT_FALSE(fight_is_live());
        EXPECT_EQ(gs->match_frame, c.frame);
        EXPECT_EQ(gs->num_recorded, c.kept);
        EXPECT_LT(recorded_frame_get(gs->num_recorded - 1)->frame, c.frame);

        // The new moves follow the replay's beginning.
        joint_state_set(0, 5, MOTOR_RELAX);
        // A move changed and sent at the continued frame is recorded next, at index kept, with the
        // current frame as its frame.
        end_turn(0);
        for (int i = 0; i < 5; i++)
            next_frame();
        ASSERT_EQ(gs->num_recorded, c.kept + 1);
        EXPECT_EQ(recorded_frame_get(c.kept)->frame, c.frame);
    }
}

TEST_F(FlowControlsTest, CanEditJointsRefusals)
{
    GameState* gs = get_game_state();
    ClientState* cs = get_client_state();
    Player* p = player_get(0);
    ASSERT_NE(p, nullptr);
    const int joint = 4;
    // base sets every condition that allows editing; each refusal below changes exactly one of
    // them.
    auto base = [&] {
        cs->replay_mode = 0;
        cs->selected_player = 0;
        cs->selected_joint = joint;
        cs->game_type = GAME_OFFLINE;
        cs->own_player = -1;
        cs->num_bouts = 0;
        ghost_off();
        gs->match_over = 0;
        p->joint_records[joint].state = BREAK_INTACT;
        p->turn_sent = 0;
        p->dq = 0;
    };
    // A server match allows editing only with an own fighter and a bout list of at least two, per
    // the cases below.
    auto server = [&] {
        cs->game_type = GAME_SERVER;
        cs->own_player = 0;
        cs->num_bouts = 2;
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    } refusals[] = {
        {"replay shown", [&] { cs->replay_mode = 1; }},
        {"no joint selected", [&] { cs->selected_joint = -1; }},
        {"no player selected", [&] { cs->selected_player = -1; }},
        {"server match without own fighter",
         [&] {
             server();
             cs->own_player = -1;
         }},
        {"fight running live", [&] { gs->game_paused = 0; }},
        {"match over", [&] { gs->match_over = 1; }},
        {"joint broken", [&] { p->joint_records[joint].state = BREAK_DISMEMBERED; }},
        {"moves sent", [&] { p->turn_sent = 1; }},
        {"bout list short",
         [&] {
             server();
             cs->num_bouts = 1;
         }},
        {"disqualified", [&] { p->dq = 1; }},
    };
    base();
    ASSERT_EQ(can_edit_joints(0, 0), 1);
    server();
    ASSERT_EQ(can_edit_joints(0, 0), 1);
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        base();
        c.change();
        EXPECT_EQ(can_edit_joints(0, 0), 0);
    }
    base();
    cs->selected_joint = -1;
    // With the first argument 1 a missing joint selection is no refusal; with the second argument
    // 1 a dismembered joint is no refusal.
    EXPECT_EQ(can_edit_joints(1, 0), 1);
    base();
    p->joint_records[joint].state = BREAK_DISMEMBERED;
    EXPECT_EQ(can_edit_joints(0, 1), 1);
    // Leaves player 0 and the client state in the allowed setup for TearDown.
    base();
}

TEST_F(FlowControlsTest, RewindStepsKeyframesWithMessages)
{
    // Two turns give a fight with frames to rewind from.
    play_turns(2);
    const float target[3] = {0, 0, 1};
    const float pos[3] = {0, -3, 1};
    struct Case {
        const char* name;
        int state_before;
        int keyframes;
        int state_after;
        const char* message;
    } cases[] = {
        {"armed", KEYFRAMES_ARMED, 0, KEYFRAMES_RECORDING, "recording has started"},
        {"recording", KEYFRAMES_RECORDING, 1, KEYFRAMES_PLAYING, "recording is complete"},
        {"idle with keyframes", KEYFRAMES_OFF, 1, KEYFRAMES_PLAYING, "viewing with keyframes"},
        {"idle without keyframes", KEYFRAMES_PLAYING, 0, KEYFRAMES_OFF, nullptr},
    };
    ClientState* cs = get_client_state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_camera_keyframes();
        if (c.keyframes) {
            camera_keyframe_set(0, target, pos);
            camera_keyframe_set(10, target, pos);
        }
        set_keyframe_state(c.state_before);
        // A marker line, so a case that prints nothing leaves "-" as the newest line.
        chatlog_print("-", MSG_INGAME);
        cs->replay_mode = 0;
        cs->selected_player = 1;
        // Rewind steps the keyframe state once. It also always shows the replay, clears the
        // selection and returns to frame 0 unpaused, whatever the state was.
        replay_rewind(0);
        EXPECT_EQ(get_keyframe_state(), c.state_after);
        EXPECT_EQ(last_chat_line(), c.message ? c.message : "-");
        EXPECT_EQ(cs->replay_mode, 1);
        EXPECT_EQ(cs->selected_player, -1);
        EXPECT_EQ(get_game_state()->match_frame, 0);
        EXPECT_EQ(get_game_state()->game_paused, 0);
    }
    clear_camera_keyframes();
    set_keyframe_state(KEYFRAMES_OFF);
}

TEST_F(FlowControlsTest, OpenShopWhileConnectedDisconnects)
{
    vk_test_support::ScriptedPeer peer;
    ASSERT_TRUE(peer.listening());
    peer.accept().expect("QUIT\n");
    peer.start();
    NetConnection conn;
    net_init(&conn);
    ASSERT_EQ(net_connect_timeout(&conn, peer.address().c_str(), 5), 0);
    set_game_conn(&conn);
    ClientState* cs = get_client_state();
    // Nonzero counts show that opening the shop resets them on disconnect.
    cs->num_bouts = 2;
    cs->num_spectators = 3;

    // No shop replay in this folder: told, and the scene opens over the present fight.
    EXPECT_EQ(open_zulishop(nullptr), 1);
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_FALSE(net_is_connected(&conn));
    EXPECT_EQ(cs->num_bouts, 0);
    EXPECT_EQ(cs->num_spectators, 0);
    bool told_disconnected = false;
    ChatTab* t = chatlog_get_tab(chatlog_get_current_tab());
    // "disconnected" is not the newest line, so every line is scanned from first, wrapping at
    // CHAT_LINES.
    for (int i = 0; i < t->count; i++) {
        std::string line;
        for (const uint16_t* c = chatlog_get_tab_line(chatlog_get_current_tab(), (t->first + i) % CHAT_LINES)->text; *c;
             c++)
            line += (char)*c;
        if (line == "disconnected")
            told_disconnected = true;
    }
    EXPECT_TRUE(told_disconnected);
    EXPECT_EQ(last_chat_line(), "Unable to open replay/system/zulishop.rpl");

    // Closed already: the second opening prints no "disconnected".
    chatlog_print("-", MSG_INGAME);
    // Even with a replay folder the shop replay is missing, so the same message is printed again,
    // with no "disconnected" before it.
    mkdir("replay", 0755);
    open_zulishop(nullptr);
    EXPECT_EQ(last_chat_line(), "Unable to open replay/system/zulishop.rpl");
    set_game_conn(nullptr);
}

// The shop scene continues the shipped shop replay as a game: its turns run and freeze, and the
// scene never ends as a fight would, with a result over the shop and an autosaved replay.
TEST_F(FlowControlsTest, TheShippedShopReplayIsNoFinishedFight)
{
    mkdir("replay", 0755);
    mkdir("replay/system", 0755);
    mkdir("autosave", 0755);
    {
        std::ifstream in(VK_SHOP_REPLAY, std::ios::binary);
        ASSERT_TRUE(in.good()) << VK_SHOP_REPLAY;
        // Copies the shipped shop replay to the path open_zulishop reads.
        std::ofstream("replay/" ZULISHOP_REPLAY, std::ios::binary) << in.rdbuf();
    }
    // Autosave is on and allowed, so an empty autosave folder shows that no finished fight was
    // saved.
    option_get(OPT_AUTOSAVE)->value = 1;
    get_client_state()->autosave_allowed = 1;
    new_local_game();
    ASSERT_EQ(open_zulishop(nullptr), 0);
    const GameState* gs = get_game_state();
    // Runs at most three shop turns' worth of frames, stopping once the turn freezes.
    for (int i = 0; i < 3 * ZULISHOP_TURN_FRAMES && gs->turn_frame > 0; i++)
        next_frame();
    EXPECT_EQ(gs->turn_frame, 0) << "the shop's turn froze";
    EXPECT_EQ(gs->match_over, 0);
    EXPECT_TRUE(std::filesystem::is_empty("autosave"));
}

TEST_F(FlowControlsTest, ShopSceneFromItsReplay)
{
    play_turns(2);
    mkdir("replay", 0755);
    mkdir("replay/system", 0755);
    // The two played turns become the shop replay opened below.
    ASSERT_EQ(write_replay("replay/" ZULISHOP_REPLAY), 0);
    new_local_game();
    EXPECT_EQ(open_zulishop(nullptr), 0);
    const GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    EXPECT_EQ(cs->replay_mode, 0);
    EXPECT_EQ(cs->game_type, GAME_OFFLINE);
    EXPECT_EQ(cs->selected_player, 0);
    EXPECT_EQ(gs->game_paused, 0);
    // The scene starts a fresh turn of ZULISHOP_TURN_FRAMES + 1 frames, running and with fighter 0
    // selected.
    EXPECT_EQ(gs->turn_frame, ZULISHOP_TURN_FRAMES + 1);
    for (int j = 0; j < NUM_JOINTS; j++) {
        SCOPED_TRACE(j);
        // In the shop scene fighter 0's first three joints are dismembered and all others intact.
        EXPECT_EQ(player_get(0)->joint_records[j].state, j < 3 ? BREAK_DISMEMBERED : BREAK_INTACT);
    }
    for (int i = 0; i < TRAILS_PER_FIGHTER; i++) {
        ASSERT_NE(trail_emitter(i), nullptr);
        EXPECT_EQ(trail_emitter(i)->created, 1);
        EXPECT_EQ(trail_emitter(i)->life, ZULISHOP_TRAIL_LIFE);
    }
    // Opening it again keeps the first lifetimes to give back.
    EXPECT_EQ(open_zulishop(nullptr), 0);
    // Closing gives every fighter trail back TRAIL_LIFE, not the shop's lifetime; the trail past
    // the fighter's set keeps 0.
    close_zulishop();
    for (int i = 0; i < TRAILS_PER_FIGHTER; i++)
        EXPECT_EQ(trail_emitter(i)->life, TRAIL_LIFE);
    EXPECT_EQ(trail_emitter(TRAILS_PER_FIGHTER)->life, 0);
    // A second close leaves the restored lifetimes unchanged.
    close_zulishop();
    EXPECT_EQ(trail_emitter(0)->life, TRAIL_LIFE);
}

}  // namespace

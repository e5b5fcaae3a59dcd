/*
 * Tests how the fighters' state is recorded into frames of the recorded-frame store and applied
 * back to the fighters, the environment objects and the replay. The fixture resets the global
 * client, game and rule state and builds a world with two fighters and three box objects. It
 * installs headless fight hooks and a window event callback that counts shout sounds, and sets
 * match frame 11 and frame tick 70000. Each test fills a frame with record_frame_into or
 * record_next_frame, or writes one by hand. It then applies that frame with apply_recorded_frame,
 * replay_apply_joints, replay_next_frame or apply_kept_frame and checks the change counts, the
 * flags, the fighters, the bodies and the objects.
 */
#include "simulation/recorded_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include <ode/ode.h>

#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "simulation/contact_ops.h"
#include "simulation/envobj.h"
#include "simulation/fight_hooks.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/world.h"

namespace {

// Number of shout-sound events seen since SetUp, which resets it. Tests expect 0 unless a frame
// carrying an emote flag was applied.
int shouts = 0;
void count_shout() { shouts++; }

// The window side of the fight's record this test watches.
void watch_events(const FightEvent* ev)
{
    // Every other event kind is ignored, so shouts counts only shouts.
    if (ev->kind == FIGHT_EVENT_SHOUT_SOUND)
        count_shout();
}

// Returns slot i of the store and adds a non-fatal failure when the store has no such slot.
RecordedFrame* frame(int i)
{
    RecordedFrame* f = recorded_frame_get(i);
    EXPECT_NE(nullptr, f);
    return f;
}

// Compares n components with EXPECT_DOUBLE_EQ, which allows a few units of last-place error, and
// names the failing index.
void expect_vec(const double* expected, const dReal* actual, int n)
{
    for (int i = 0; i < n; i++)
        EXPECT_DOUBLE_EQ(expected[i], actual[i]) << "component " << i;
}

// Two fighters at rest and three objects: row 0 static, rows 1 and 3 moving.
class RecordedFramesTest : public testing::Test {
protected:
    // Rules are zeroed before defaults are filled. The store must allocate (returning 0) before it
    // is cleared, and the kept frame is zeroed separately from the store.
    void SetUp() override
    {
        memset(get_client_state(), 0, sizeof(ClientState));
        game_state_defaults();
        rule_locks_remembered_clear();
        memset(get_match_rules(), 0, sizeof(MatchRules));
        fill_default_rules(0, get_match_rules());
        ASSERT_EQ(0, recorded_frames_alloc());
        clear_recorded_frames();
        memset(get_kept_frame(), 0, sizeof(RecordedFrame));
        reset_live_templates();
        // Static, so the definition outlives SetUp while the world built from it exists.
        static WorldDef def;
        memset(&def, 0, sizeof def);
        // Row 0 is static and is never kept as a moving object. Rows 1 and 3 are not static and
        // land in env slots 0 and 1. Row 2 stays undefined, which tests the compact ordering.
        add_object(&def, 0, OBJ_FLAG_STATIC, 0, 3, 0.25);
        add_object(&def, 1, 0, 2, 0, 1);
        add_object(&def, 3, PART_FLAG_NO_GRIP, -1, 2, 0.5);
        ASSERT_EQ(0, build_world(&def));
        reset_env_objects();
        shouts = 0;
        FightHooks h{};
        fill_headless_fight_hooks(&h);
        set_fight_hooks(&h);
        set_window_fight_events(&watch_events);
        // Frame 11 is the number that frames written by hand carry so that
        // apply_recorded_frame(11, ...) accepts them. The tick 70000 is the base of the emote end
        // tick checked later.
        get_game_state()->match_frame = 11;
        get_client_state()->frame_tick = 70000;
    }

    void TearDown() override
    {
        // Hooks are unset before the world is destroyed.
        set_fight_hooks(nullptr);
        destroy_world();
    }

    // Every object is a box with all sides 0.5 and mass 1. Only the flag and the position differ.
    static void add_object(WorldDef* def, int row, int flag, double x, double y, double z)
    {
        EnvObjDef* o = &def->objects[row];
        o->defined = 1;
        o->flag = flag;
        o->shape = SHAPE_BOX;
        for (int i = 0; i < 3; i++)
            o->sides[i] = 0.5;
        o->mass = 1;
        o->pos[0] = x;
        o->pos[1] = y;
        o->pos[2] = z;
    }

    // Returns nullptr, with a non-fatal failure, when the row has no object.
    static dBodyID object_body(int row)
    {
        EnvObj* o = env_obj_get(row);
        EXPECT_NE(nullptr, o);
        return o ? o->body : nullptr;
    }

    // Checks position, quaternion, angular and linear velocity of each of fighter p's bodies
    // against the frame. The trace names the body index.
    static void expect_bodies_recorded(const RecordedFrame* f, int p)
    {
        const Player* pl = player_get(p);
        for (int b = 0; b < NUM_BODIES; b++) {
            SCOPED_TRACE(b);
            expect_vec(f->pos[p][b], dBodyGetPosition(pl->bodies[b]), 3);
            expect_vec(f->quat[p][b], dBodyGetQuaternion(pl->bodies[b]), 4);
            expect_vec(f->angvel[p][b], dBodyGetAngularVel(pl->bodies[b]), 3);
            expect_vec(f->linvel[p][b], dBodyGetLinearVel(pl->bodies[b]), 3);
        }
    }
};

// With no moves, record_frame_into returns 0, zeroes both change counts, replaces the flags with
// BODY_STATE alone and clears has_env. It writes only the body states, so the stale frame number,
// injury and object position survive.
TEST_F(RecordedFramesTest, UnchangedFrameKeepsOnlyTheBodyStates)
{
    player_get(0)->injury = 3;
    // A non-zero velocity shows that body states are recorded even when nothing counts as a
    // change.
    dBodySetLinearVel(player_get(1)->bodies[7], 0.5, -1, 2);
    RecordedFrame* f = frame(0);
    f->frame = -7;
    f->injury[0] = 99;
    f->changes[0] = f->changes[1] = 5;
    f->flags[0] = f->flags[1] = FRAME_FLAG_EMOTE;
    f->has_env = 1;
    f->env_pos[0][0] = 42;

    EXPECT_EQ(0, record_frame_into(0, f));
    EXPECT_EQ(0, f->changes[0]);
    EXPECT_EQ(0, f->changes[1]);
    EXPECT_EQ(FRAME_FLAG_BODY_STATE, f->flags[0]);
    EXPECT_EQ(FRAME_FLAG_BODY_STATE, f->flags[1]);
    EXPECT_EQ(0, f->has_env);
    EXPECT_EQ(-7, f->frame);
    EXPECT_EQ(99, f->injury[0]);
    EXPECT_EQ(42, f->env_pos[0][0]);
    expect_bodies_recorded(f, 0);
    expect_bodies_recorded(f, 1);
}

// A first argument of 1 counts one change per fighter with no moves at all. The frame also takes
// the match frame, the scores and the object states.
TEST_F(RecordedFramesTest, TurnStartGivesEveryFighterAChange)
{
    player_get(1)->score = -250;
    RecordedFrame* f = frame(0);
    f->flags[0] = FRAME_FLAG_EMOTE;  // a line already stored in this frame stays
    EXPECT_EQ(1, record_frame_into(1, f));
    EXPECT_EQ(1, f->changes[0]);
    EXPECT_EQ(1, f->changes[1]);
    // On a frame with changes, BODY_STATE is ORed into the stored EMOTE flag, unlike the unchanged
    // case above, where the flags are replaced.
    EXPECT_EQ(FRAME_FLAG_EMOTE | FRAME_FLAG_BODY_STATE, f->flags[0]);
    EXPECT_EQ(FRAME_FLAG_BODY_STATE, f->flags[1]);
    EXPECT_EQ(11, f->frame);
    EXPECT_EQ(-250, f->score[1]);
    EXPECT_EQ(1, f->has_env);
}

// One table case: the fighter slot, a lambda making one move, the flags expected on top of
// BODY_STATE, and a lambda checking the frame and the player afterwards.
struct MoveRow {
    const char* name;
    int slot;
    std::function<void(Player*)> make;
    int flags;
    std::function<void(const RecordedFrame*, const Player*)> check;
};

TEST_F(RecordedFramesTest, EachMoveCountsOneChange)
{
    const MoveRow rows[] = {
        {"left grip", 1, [](Player* p) { p->grip_request_l = GRIP_CLOSED; }, 0,
         [](const RecordedFrame* f, const Player*) {
             EXPECT_EQ(GRIP_CLOSED, f->grip_l[1]);
             EXPECT_EQ(GRIP_NONE, f->grip_r[1]);
         }},
        {"right grip", 0, [](Player* p) { p->grip_request_r = GRIP_OPEN; }, 0,
         [](const RecordedFrame* f, const Player*) {
             EXPECT_EQ(GRIP_OPEN, f->grip_r[0]);
             EXPECT_EQ(GRIP_NONE, f->grip_l[0]);
         }},
        {"joint state", 0, [](Player* p) { p->joint_request[5] = MOTOR_HOLD; }, 0,
         [](const RecordedFrame* f, const Player* p) {
             EXPECT_EQ(MOTOR_HOLD, f->joint_state[0][5]);
             // Joint and grip requests are read, not consumed. That is why the loop resets them
             // after each row.
             EXPECT_EQ(MOTOR_HOLD, p->joint_request[5]);  // the request itself stays for the motors
         }},
        {"dismemberment", 1, [](Player* p) { p->joint_records[2].pending_record = BREAK_DISMEMBERED; },
         FRAME_FLAG_CRUSH,
         [](const RecordedFrame* f, const Player* p) {
             EXPECT_EQ(BREAK_DISMEMBERED, f->joint_break[1][2]);
             // Pending breaks are consumed when recorded. A dismemberment also adds
             // FRAME_FLAG_CRUSH.
             EXPECT_EQ(0, p->joint_records[2].pending_record);
         }},
        {"fracture", 0, [](Player* p) { p->joint_records[19].pending_record = BREAK_FRACTURED; }, FRAME_FLAG_FRACT,
         [](const RecordedFrame* f, const Player* p) {
             EXPECT_EQ(BREAK_FRACTURED, f->joint_break[0][19]);
             EXPECT_EQ(0, p->joint_records[19].pending_record);
         }},
        {"emote filling its whole text", 1,
         [](Player* p) {
             // The frame's copy must still come out terminated and holding the whole text.
             memset(p->emote.text, 'x', sizeof p->emote.text);  // no terminator
             p->emote.pending = 1;
         },
         FRAME_FLAG_EMOTE,
         [](const RecordedFrame* f, const Player* p) {
             EXPECT_STREQ("xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", f->emote[1]);
             EXPECT_EQ(0, p->emote.pending);
         }},
        {"body event 1", 0, [](Player* p) { p->body_events[4] = 1; }, FRAME_FLAG_BODY_EVENT,
         [](const RecordedFrame* f, const Player* p) {
             EXPECT_EQ(1, f->body_event[0][4]);
             EXPECT_EQ(0, p->body_events[4]);
         }},
        {"body event 3", 1, [](Player* p) { p->body_events[20] = 3; }, 0,
         [](const RecordedFrame* f, const Player* p) {
             EXPECT_EQ(3, f->body_event[1][20]);
             EXPECT_EQ(0, p->body_events[20]);
         }},
    };
    for (const MoveRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an empty store at frame 23. Both injuries are set so the test can
        // show that each fighter's injury is copied whichever fighter moved.
        clear_recorded_frames();
        get_game_state()->match_frame = 23;
        player_get(0)->injury = 4.5f;
        player_get(1)->injury = 8;
        Player* pl = player_get(row.slot);
        row.make(pl);
        RecordedFrame* f = frame(0);
        EXPECT_EQ(1, record_frame_into(0, f));
        EXPECT_EQ(1, f->changes[row.slot]);
        // Only the moving fighter gets a change. The other still gets its body state flag.
        EXPECT_EQ(0, f->changes[1 - row.slot]);
        EXPECT_EQ(FRAME_FLAG_BODY_STATE | row.flags, f->flags[row.slot]);
        EXPECT_EQ(FRAME_FLAG_BODY_STATE, f->flags[1 - row.slot]);
        EXPECT_EQ(23, f->frame);
        EXPECT_EQ(4.5f, f->injury[0]);
        EXPECT_EQ(8, f->injury[1]);
        row.check(f, pl);
        // Requests persist after recording, so they would count as changes again in the next row.
        // Pending fields were already consumed.
        memset(pl->joint_request, 0, sizeof pl->joint_request);
        pl->grip_request_l = pl->grip_request_r = 0;
    }
}

// Slot 2 is a ghost copy. Its requests, emote and pending break are neither written into any
// fighter's arrays nor consumed, and the frame counts no change.
TEST_F(RecordedFramesTest, GhostCopiesAreNotRecorded)
{
    Player* ghost = player_get(2);
    ASSERT_EQ(1, ghost->is_ghost);
    ghost->joint_request[0] = MOTOR_FWD;
    ghost->grip_request_l = GRIP_CLOSED;
    ghost->emote.pending = 1;
    ghost->joint_records[3].pending_record = BREAK_FRACTURED;
    RecordedFrame* f = frame(0);
    EXPECT_EQ(0, record_frame_into(0, f));
    EXPECT_EQ(0, f->joint_state[0][0]);
    EXPECT_EQ(0, f->grip_l[0]);
    EXPECT_EQ(1, ghost->emote.pending);
    EXPECT_EQ(BREAK_FRACTURED, ghost->joint_records[3].pending_record);
}

// Giving the objects velocities does not matter to has_env. The joint request on fighter 0
// supplies the change that makes the frame keep objects.
TEST_F(RecordedFramesTest, MovingObjectsAreKeptInDefinitionOrder)
{
    dBodySetLinearVel(object_body(1), 1, 2, 3);
    dBodySetAngularVel(object_body(3), 4, 5, 6);
    RecordedFrame* f = frame(0);
    f->env_pos[2][0] = 42;
    player_get(0)->joint_request[0] = MOTOR_FWD;
    ASSERT_EQ(1, record_frame_into(0, f));
    EXPECT_EQ(1, f->has_env);
    // Env slot k holds object row rows[k]: static row 0 and undefined row 2 are skipped. Slot 2 is
    // never written, so its 42 remains.
    const int rows[] = {1, 3};
    for (int k = 0; k < 2; k++) {
        SCOPED_TRACE(rows[k]);
        dBodyID body = object_body(rows[k]);
        expect_vec(f->env_pos[k], dBodyGetPosition(body), 3);
        expect_vec(f->env_quat[k], dBodyGetQuaternion(body), 4);
        expect_vec(f->env_angvel[k], dBodyGetAngularVel(body), 3);
        expect_vec(f->env_linvel[k], dBodyGetLinearVel(body), 3);
    }
    EXPECT_EQ(42, f->env_pos[2][0]);

    SCOPED_TRACE("static objects only");
    // With only the static row still defined, a frame with a change keeps no objects.
    get_world_def()->objects[1].defined = 0;
    get_world_def()->objects[3].defined = 0;
    ASSERT_EQ(1, record_frame_into(0, f));
    EXPECT_EQ(0, f->has_env);
}

// Each row gives the count before the call, whether fighter 1 moves, the expected result and the
// count after. A change stores the frame at num_recorded and increments the count. At
// MAX_RECORDED_FRAMES nothing is stored and the count stays, yet the result is still 1.
TEST_F(RecordedFramesTest, NextFrameIsCountedOnlyWithChangesAndNotPastTheStore)
{
    const struct {
        int num_recorded;
        int change;
        int result;
        int counted;
    } rows[] = {
        {0, 0, 0, 0},
        {0, 1, 1, 1},
        {MAX_RECORDED_FRAMES - 1, 1, 1, MAX_RECORDED_FRAMES},
        {MAX_RECORDED_FRAMES, 1, 1, MAX_RECORDED_FRAMES},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.num_recorded);
        clear_recorded_frames();
        get_game_state()->match_frame = 31;
        get_game_state()->num_recorded = row.num_recorded;
        player_get(1)->joint_request[9] = row.change ? MOTOR_BACK : MOTOR_NONE;
        EXPECT_EQ(row.result, record_next_frame(0));
        EXPECT_EQ(row.counted, get_game_state()->num_recorded);
        const RecordedFrame* last = recorded_frame_get(MAX_RECORDED_FRAMES - 1);
        // -1 means nothing was stored. For example, row MAX_RECORDED_FRAMES - 1 stores in the last
        // slot and makes the count MAX_RECORDED_FRAMES.
        int stored_at = row.num_recorded < MAX_RECORDED_FRAMES && row.change ? row.num_recorded : -1;
        // The last slot carries frame 31 only in the row that stored there; after the clear it is
        // otherwise 0.
        EXPECT_EQ(stored_at == MAX_RECORDED_FRAMES - 1 ? 31 : 0, last->frame);
        if (stored_at >= 0) {
            EXPECT_EQ(MOTOR_BACK, recorded_frame_get(stored_at)->joint_state[1][9]);
        }
    }
}

// Compares the whole slot byte for byte with a value-initialised frame. A missing slot counts as
// not zero.
bool frame_is_zero(int i)
{
    static const RecordedFrame zero = {};
    const RecordedFrame* f = recorded_frame_get(i);
    return f && memcmp(f, &zero, sizeof zero) == 0;
}

// Fills every byte with a non-zero pattern so that any byte the clear misses is seen.
void scribble_frames(int count)
{
    for (int i = 0; i < count; i++)
        memset(recorded_frame_get(i), 0x5a, sizeof(RecordedFrame));
}

// However much of the store the last recording used, none of it is readable after a clear,
// whichever frame is reached first.
TEST_F(RecordedFramesTest, ClearedStoreReadsAsZeroAfterAnyUse)
{
    const struct {
        int used;
        int first_read;
    } rows[] = {{1, 0},
                {10, 0},
                {10, 9},
                {MAX_RECORDED_FRAMES, 0},
                {MAX_RECORDED_FRAMES, MAX_RECORDED_FRAMES - 1},
                {MAX_RECORDED_FRAMES, 100}};
    for (const auto& row : rows) {
        // Reading a chosen frame first, such as frame 100 after full use, checks that the clear
        // holds wherever reading starts.
        SCOPED_TRACE(testing::Message() << row.used << " used, frame " << row.first_read << " read first");
        scribble_frames(row.used);
        clear_recorded_frames();
        EXPECT_EQ(0, get_game_state()->num_recorded);
        EXPECT_TRUE(frame_is_zero(row.first_read));
        // ASSERT stops the row at the first slot that is not zero.
        for (int i = 0; i < MAX_RECORDED_FRAMES; i++)
            ASSERT_TRUE(frame_is_zero(i)) << i;
    }
}

// Forgetting from a frame keeps what lies before it.
TEST_F(RecordedFramesTest, ForgottenFramesReadAsZeroAndEarlierOnesStay)
{
    // Slots 0 to 29 get frame numbers 1 to 30. After forgetting from k, only slots below both k
    // and 30 keep theirs. For example, k = 5 keeps 1 to 5 in slots 0 to 4 and reads 0 in slots 5
    // to 39.
    const int from[] = {0, 5, 30, MAX_RECORDED_FRAMES};
    for (int k : from) {
        SCOPED_TRACE(k);
        clear_recorded_frames();
        for (int i = 0; i < 30; i++)
            frame(i)->frame = i + 1;
        forget_recorded_frames_from(k);
        for (int i = 0; i < 40; i++)
            EXPECT_EQ(i < k && i < 30 ? i + 1 : 0, frame(i)->frame) << i;
    }
}

// Fighter 0's joint request and fighter 1's grip give two changes, so the result is 2. The frame
// is copied into saved before the state is disturbed.
TEST_F(RecordedFramesTest, AppliedFrameRestoresMovesBodiesAndObjects)
{
    Player* p0 = player_get(0);
    Player* p1 = player_get(1);
    p0->joint_request[6] = MOTOR_FWD;
    p1->grip_request_r = GRIP_CLOSED;
    dBodySetLinearVel(p1->bodies[12], 0, 0.5, 0);
    dBodySetAngularVel(object_body(3), 0, 0, 2);
    RecordedFrame* f = frame(4);
    ASSERT_EQ(2, record_frame_into(0, f));
    const RecordedFrame saved = *f;

    // Move everything away from the recorded state.
    memset(p0->joint_request, 0, sizeof p0->joint_request);
    p1->grip_request_r = GRIP_NONE;
    p1->grip_request_l = GRIP_OPEN;
    for (int p = 0; p < 2; p++) {
        for (int b = 0; b < NUM_BODIES; b++) {
            dBodyID body = player_get(p)->bodies[b];
            dBodySetPosition(body, 9, 9, 9);
            dQuaternion q = {0, 1, 0, 0};
            dBodySetQuaternion(body, q);
            dBodySetLinearVel(body, 1, 1, 1);
            dBodySetAngularVel(body, 1, 1, 1);
        }
    }
    dBodySetPosition(object_body(1), 5, 5, 5);
    dBodySetAngularVel(object_body(3), 0, 0, 0);

    // A frame number different from the recorded 11 returns 1 and applies nothing, so body 0 stays
    // at x = 9. Slot 5 was never recorded and is likewise refused at frame 11.
    EXPECT_EQ(1, apply_recorded_frame(12, 4));
    EXPECT_DOUBLE_EQ(9, dBodyGetPosition(p0->bodies[0])[0]);
    EXPECT_EQ(1, apply_recorded_frame(11, 5));

    // A matching frame returns 0 and sets the requests back, including clearing the left grip that
    // was opened afterwards. No shout is made without an emote flag.
    EXPECT_EQ(0, apply_recorded_frame(11, 4));
    EXPECT_EQ(MOTOR_FWD, p0->joint_request[6]);
    EXPECT_EQ(GRIP_CLOSED, p1->grip_request_r);
    EXPECT_EQ(GRIP_NONE, p1->grip_request_l);
    expect_bodies_recorded(&saved, 0);
    expect_bodies_recorded(&saved, 1);
    expect_vec(saved.env_pos[0], dBodyGetPosition(object_body(1)), 3);
    expect_vec(saved.env_angvel[1], dBodyGetAngularVel(object_body(3)), 3);
    EXPECT_EQ(0, shouts);
}

// A frame recorded from the bodies as they stand changes nothing when applied: not a bit of a
// rotation, whose quaternion the engine would normalise again if it were set anew.
TEST_F(RecordedFramesTest, FrameOfTheStandingBodiesLeavesThemBitForBit)
{
    // Distinct angular velocities per body, followed by 12 world steps, give every body a rotation
    // that is not trivial.
    for (int p = 0; p < 2; p++)
        for (int b = 0; b < NUM_BODIES; b++)
            dBodySetAngularVel(player_get(p)->bodies[b], 0.3 * b, 1.7 - 0.1 * b, 2.9 * p + 0.7);
    for (int i = 0; i < 12; i++)
        dWorldStep(get_ode_world(), 0.006);
    RecordedFrame* f = frame(2);
    // Any result of 0 or more is accepted; only the recorded body states matter here.
    ASSERT_LE(0, record_frame_into(1, f));
    dQuaternion q[2][NUM_BODIES];
    dMatrix3 r[2][NUM_BODIES];
    for (int p = 0; p < 2; p++)
        for (int b = 0; b < NUM_BODIES; b++) {
            memcpy(q[p][b], dBodyGetQuaternion(player_get(p)->bodies[b]), sizeof(dQuaternion));
            memcpy(r[p][b], dBodyGetRotation(player_get(p)->bodies[b]), sizeof(dMatrix3));
        }
    // memcmp demands bit-exact equality of both the quaternion and the rotation matrix, not merely
    // closeness.
    ASSERT_EQ(0, apply_recorded_frame(11, 2));
    for (int p = 0; p < 2; p++)
        for (int b = 0; b < NUM_BODIES; b++) {
            SCOPED_TRACE(testing::Message() << "fighter " << p << " body " << b);
            EXPECT_EQ(0, memcmp(q[p][b], dBodyGetQuaternion(player_get(p)->bodies[b]), sizeof(dQuaternion)));
            EXPECT_EQ(0, memcmp(r[p][b], dBodyGetRotation(player_get(p)->bodies[b]), sizeof(dMatrix3)));
        }
}

TEST_F(RecordedFramesTest, BodyStatesFollowTheFlagsAndRefuseUnusableValues)
{
    // Each row applies to fighter 0 one frame with the given flags, position x and quaternion,
    // then checks which of the two reached body 3.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The body stands turned by (0.6, 0, 0, 0.8) before each row.
    const struct {
        const char* name;
        int flags;
        double pos_x;
        double quat_w, quat_last;  // the middle two components 0
        int pos_applied, quat_applied;
    } rows[] = {
        {"position only", FRAME_FLAG_POS, 4, 0.5, 0, 1, 0},
        {"rotation only", FRAME_FLAG_QAT, 4, 0.5, 0, 0, 1},
        {"zero quaternion", FRAME_FLAG_POS | FRAME_FLAG_QAT, 4, 0, 0, 1, 0},
        {"position not a number", FRAME_FLAG_POS | FRAME_FLAG_QAT, nan, 0.5, 0, 0, 1},
        {"a rotation differing only in its last component", FRAME_FLAG_QAT, 4, 0.6, -0.8, 0, 1},
    };
    dBodyID body = player_get(0)->bodies[3];
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        dBodySetPosition(body, 1, 1, 1);
        dQuaternion turned = {0.6, 0, 0, 0.8};
        dBodySetQuaternion(body, turned);
        RecordedFrame* f = frame(0);
        // Zeroing the whole frame leaves only the row's flags set, with frame number 11 restored
        // below.
        memset(f, 0, sizeof *f);
        f->frame = 11;
        f->flags[0] = row.flags;
        // All bodies get the row's values, though only body 3 is checked.
        for (int b = 0; b < NUM_BODIES; b++) {
            f->pos[0][b][0] = row.pos_x;
            f->quat[0][b][0] = row.quat_w;
            f->quat[0][b][3] = row.quat_last;
        }
        EXPECT_EQ(0, apply_recorded_frame(11, 0));
        EXPECT_DOUBLE_EQ(row.pos_applied ? 4 : 1, dBodyGetPosition(body)[0]);
        // Set, the rotation is the row's normalised; else the body keeps its own.
        const double norm = std::sqrt(row.quat_w * row.quat_w + row.quat_last * row.quat_last);
        EXPECT_DOUBLE_EQ(row.quat_applied ? row.quat_w / norm : 0.6, dBodyGetQuaternion(body)[0]);
        EXPECT_DOUBLE_EQ(row.quat_applied ? row.quat_last / norm : 0.8, dBodyGetQuaternion(body)[3]);
    }
}

// Without FRAME_FLAG_EMOTE the frame's text is ignored. With it, the shout is counted once and
// fighter 1 gets the text, a 5000 ms duration ending at tick 70000 + 5000 = 75000, its color_id,
// the frame number and a pending flag.
TEST_F(RecordedFramesTest, EmoteOfAFrameIsShownWithTheShout)
{
    Player* p1 = player_get(1);
    p1->color_id = 5;
    RecordedFrame* f = frame(0);
    f->frame = 11;
    snprintf(f->emote[1], sizeof f->emote[1], "hello there");
    EXPECT_EQ(0, apply_recorded_frame(11, 0));
    EXPECT_EQ(0, shouts);
    EXPECT_EQ(0, p1->emote.pending);

    f->flags[1] = FRAME_FLAG_EMOTE;
    EXPECT_EQ(0, apply_recorded_frame(11, 0));
    EXPECT_EQ(1, shouts);
    EXPECT_STREQ("hello there", p1->emote.text);
    EXPECT_EQ(5000, p1->emote.duration_ms);
    EXPECT_EQ(75000, p1->emote.end_tick);
    EXPECT_EQ(5, p1->emote.color);
    EXPECT_EQ(11, p1->emote.frame);
    EXPECT_EQ(1, p1->emote.pending);
    EXPECT_EQ(0, player_get(0)->emote.pending);
}

// Each row breaks a different joint of fighter 1 in one fixture, so earlier rows leave no trace on
// later ones. Only a break of an intact joint changes its state and scores injury. A second apply
// adds nothing, and fighter 0's same joint stays intact.
TEST_F(RecordedFramesTest, RecordedBreaksBreakIntactJointsOnce)
{
    const struct {
        const char* name;
        int joint, kind;
        bool fractured_before;
        int state;
        bool points;
    } rows[] = {
        {"fracture", 6, BREAK_FRACTURED, false, BREAK_FRACTURED, true},
        {"dismemberment", 14, BREAK_DISMEMBERED, false, BREAK_DISMEMBERED, true},
        {"dismemberment of a fractured joint", 9, BREAK_DISMEMBERED, true, BREAK_FRACTURED, false},
        {"unknown kind", 8, 7, false, BREAK_INTACT, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Player* p1 = player_get(1);
        if (row.fractured_before)
            p1->joint_records[row.joint].state = BREAK_FRACTURED;
        p1->injury = 0;
        RecordedFrame* f = frame(0);
        memset(f, 0, sizeof *f);
        f->frame = 11;
        f->joint_break[1][row.joint] = row.kind;
        EXPECT_EQ(0, apply_recorded_frame(11, 0));
        EXPECT_EQ(row.state, p1->joint_records[row.joint].state);
        float once = p1->injury;
        EXPECT_EQ(row.points, once > 0);
        EXPECT_EQ(0, apply_recorded_frame(11, 0));
        EXPECT_EQ(once, p1->injury);
        EXPECT_EQ(BREAK_INTACT, player_get(0)->joint_records[row.joint].state);
    }
}

// replay_apply_joints reads the slot at replay_index, here 2. With a non-matching frame it changes
// nothing. With a matching frame it applies the motor and grip states and the breaks, but scores
// no injury or broken count.
TEST_F(RecordedFramesTest, ReplayJointsBreakWithoutPointsOrBlood)
{
    Player* p1 = player_get(1);
    RecordedFrame* f = frame(2);
    f->frame = 11;
    f->joint_state[1][4] = MOTOR_RELAX;
    f->grip_l[1] = GRIP_CLOSED;
    f->joint_break[1][3] = BREAK_DISMEMBERED;
    f->joint_break[1][5] = BREAK_FRACTURED;
    get_game_state()->replay_index = 2;

    replay_apply_joints(12);
    EXPECT_EQ(MOTOR_NONE, p1->joint_request[4]);
    EXPECT_EQ(BREAK_INTACT, p1->joint_records[3].state);

    replay_apply_joints(11);
    EXPECT_EQ(MOTOR_RELAX, p1->joint_request[4]);
    EXPECT_EQ(GRIP_CLOSED, p1->grip_request_l);
    EXPECT_EQ(BREAK_DISMEMBERED, p1->joint_records[3].state);
    EXPECT_EQ(BREAK_DISMEMBERED, p1->joint_records[3].pending_record);
    EXPECT_EQ(BREAK_FRACTURED, p1->joint_records[5].state);
    EXPECT_EQ(0, p1->injury);
    EXPECT_EQ(0, p1->broken_count);
    // A dismembered joint is detached from both of its bodies.
    EXPECT_EQ(nullptr, dJointGetBody(p1->hinges[3], 0));
    EXPECT_EQ(nullptr, dJointGetBody(p1->hinges[3], 1));
    for (int j = 0; j < NUM_JOINTS; j++)
        EXPECT_EQ(0, dJointGetHingeParam(p1->hinges[j], dParamFMax)) << j;
    // The fractured hinge takes the joint's broken_lo as its low stop. replay_index does not move.
    EXPECT_DOUBLE_EQ(p1->joint_records[5].broken_lo, dJointGetHingeParam(p1->hinges[5], dParamLoStop));
    EXPECT_EQ(2, get_game_state()->replay_index);
}

// Slots 0 and 1 carry frames 0 and 2. A call returns 0 and advances the index only when the slot
// at the index carries the match frame. Traced: 0 matches and moves to 1; 1 does not match 2; 2
// matches and moves to 2; 3 does not match slot 2's cleared 0.
TEST_F(RecordedFramesTest, ReplayIndexAdvancesOnlyWhenTheFrameMatches)
{
    frame(0)->frame = 0;
    frame(1)->frame = 2;
    const struct {
        int match_frame, result, index_after;
    } rows[] = {{0, 0, 1}, {1, 1, 1}, {2, 0, 2}, {3, 1, 2}};
    get_game_state()->replay_index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.match_frame);
        EXPECT_EQ(row.result, replay_next_frame(row.match_frame));
        EXPECT_EQ(row.index_after, get_game_state()->replay_index);
    }
}

// Fighter 0's recorded motor is applied, while the ghost keeps its own request and intact joint.
TEST_F(RecordedFramesTest, GhostCopiesAreNotReplayed)
{
    Player* ghost = player_get(2);
    ghost->joint_request[1] = MOTOR_HOLD;
    RecordedFrame* f = frame(0);
    f->frame = 11;
    f->joint_state[0][1] = MOTOR_FWD;
    f->joint_break[0][1] = BREAK_FRACTURED;
    EXPECT_EQ(0, apply_recorded_frame(11, 0));
    EXPECT_EQ(MOTOR_FWD, player_get(0)->joint_request[1]);
    EXPECT_EQ(MOTOR_HOLD, ghost->joint_request[1]);
    EXPECT_EQ(BREAK_INTACT, ghost->joint_records[1].state);
}

TEST_F(RecordedFramesTest, KeptFrameRestoresTheFightersAtItsFrame)
{
    Player* p0 = player_get(0);
    ASSERT_EQ(0, grip_try(0, 1, BODY_R_HAND, BODY_HEAD));
    ASSERT_NE(nullptr, p0->grip_joints[BODY_R_HAND]);
    RecordedFrame* kept = get_kept_frame();
    get_game_state()->match_frame = 40;
    p0->joint_request[2] = MOTOR_BACK;
    ASSERT_GT(record_frame_into(1, kept), 0);
    kept->flags[0] |= FRAME_FLAG_MOTOR_VEL | FRAME_FLAG_MOTOR_FMAX;
    for (int j = 0; j < NUM_JOINTS; j++) {
        kept->motor_vel[0][j] = 0.25 * j;
        kept->motor_fmax[0][j] = 10 + j;
    }
    // Saved so the row can move body 0 by 3 and check whether it comes back.
    const double kept_x = kept->pos[0][0][0];

    const struct {
        int frame;
        bool restored;
    } rows[] = {{41, false}, {40, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frame);
        p0->joint_request[2] = MOTOR_NONE;
        dBodySetPosition(p0->bodies[0], kept_x + 3, 0, 0);
        apply_kept_frame(row.frame);
        EXPECT_EQ(row.frame, get_game_state()->match_frame);
        EXPECT_EQ(row.frame, get_game_state()->replay_index);
        EXPECT_EQ(row.restored, p0->grip_joints[BODY_R_HAND] == nullptr);
        EXPECT_EQ(row.restored ? MOTOR_BACK : MOTOR_NONE, p0->joint_request[2]);
        EXPECT_DOUBLE_EQ(row.restored ? kept_x : kept_x + 3, dBodyGetPosition(p0->bodies[0])[0]);
        EXPECT_EQ(row.restored ? 0.25 * 7 : 0.0, dJointGetHingeParam(p0->hinges[7], dParamVel));
        if (row.restored) {
            EXPECT_EQ(17, dJointGetHingeParam(p0->hinges[7], dParamFMax));
        }
    }
    // Fighter index 2 and a null frame each make apply_frame_record return 1.
    EXPECT_EQ(1, apply_frame_record(2, kept));
    EXPECT_EQ(1, apply_frame_record(0, nullptr));
}

}  // namespace

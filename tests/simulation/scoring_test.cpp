/*
 * Checks how fight contacts turn into damage, bruises, points, disqualification and blood.
 * score_contact is driven directly for single contacts, while collide_callback and
 * process_contacts carry real geom collisions through the contact records into the same scoring.
 * The fixture builds the classic world with headless fight hooks and routes window fight events to
 * watch_events, which pushes the player of every ground-impact marker onto impacts. Player fields
 * persist from row to row, so each table-driven test resets the fields it checks before every row.
 */
#include "simulation/scoring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "simulation/blood.h"
#include "simulation/collide.h"
#include "simulation/fighter.h"
#include "simulation/motors.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "tests/support/classic_world_fixture.h"

namespace {

using vk_test_support::geom_center;
using vk_test_support::physics_frame;
using vk_test_support::place_geom;

// Only watch_events adds to it, so each test clears it before scoring and then checks its size or
// emptiness.
std::vector<int> impacts;  // players whose ground-impact marker was set

// Declared ahead because watch_events, defined first, calls it.
void record_impact(int player, const double pos[3]);

// The window side of the fight's record this test watches.
void watch_events(const FightEvent* ev)
{
    // Other event kinds are ignored; arg[0] is passed on as the player index.
    if (ev->kind == FIGHT_EVENT_GROUND_IMPACT_SET)
        record_impact(ev->arg[0], ev->pos);
}

// The position is dropped: the tests count markers and never look at where they were set.
void record_impact(int player, const double pos[3])
{
    (void)pos;
    impacts.push_back(player);
}

// The collision geom of body part b of fighter p, read from the player's body_geoms.
dGeomID body_geom(int p, int b) { return player_get(p)->body_geoms[b]; }

class ScoringTest : public vk_test_support::ContactWorldTest {
protected:
    // Gives every test the same start: fight hooks and the event watcher installed, the world
    // built, blood cleared and the rules narrowed to disqualification alone.
    void SetUp() override
    {
        ContactWorldTest::SetUp();
        impacts.clear();
        // Value-initialised first so any hook the headless filler leaves alone stays null, then
        // installed.
        FightHooks h{};
        fill_headless_fight_hooks(&h);
        set_fight_hooks(&h);
        set_window_fight_events(&watch_events);
        // The world version is set before build_world; an ASSERT failure here ends the test before
        // its body runs.
        set_world_version(0);
        ASSERT_EQ(build_world(&def), 0);
        // Blood is reset after the build so blood_next_index starts from 0 in every test.
        reset_blood_drops();
        MatchRules* r = get_match_rules();
        // Only disqualification is on; a point threshold of 0 means contacts score impact times
        // the part's points, as DamageFollowsThePointThreshold shows.
        r->flags = RULE_FLAG_DQ;
        r->dojosize = 0;
        r->sumo = 0;
        r->pointthreshold = 0;
        r->dqflag = 0;
        // Game type 0 is the non-server match; rows that test the server rules set 1.
        get_client_state()->game_type = 0;
    }
    // One ground contact of fighter 0 at match frame `frame`.
    void touch_ground(int part, int frame, double x = 1.0, double y = -0.1)
    {
        get_game_state()->match_frame = frame;
        const double pos[3] = {x, y, 0.0};
        // Impact and speed 0 deal no damage, so any change to score or injury comes from the
        // disqualification rules; other fighter -1 means no fighter receives points.
        score_contact(0, -1, part, 1, 0.0f, 0.0, pos);
    }
};

TEST_F(ScoringTest, DisqualificationRunsAgainstDqtimeout)
{
    // dq_start is the frame a run of ground touches began and dq_time its length so far;
    // disqualification clears both. With timeout 10, touches at 100 and 109 give a run of 9, a
    // third at 110 reaches 10 and disqualifies, and a touch at 112 after 100 is too late and
    // starts a new run there, which 122 then completes. Timeout 0 disqualifies on the first touch.
    struct Row {
        const char* name;
        int dqtimeout;
        std::vector<int> frames;
        int dq, dq_start, dq_time;
    } rows[] = {
        {"timeout 0 disqualifies at the first touch", 0, {5}, 1, 0, 0},
        {"frames 100 and 110 with timeout 10", 10, {100, 110}, 1, 0, 0},
        {"frames 100 and 112 restart the run", 10, {100, 112}, 0, 112, 0},
        {"frames 100 and 109 stay within the run", 10, {100, 109}, 0, 100, 9},
        {"frames 100, 109 and 110", 10, {100, 109, 110}, 1, 0, 0},
        {"frames 100, 112 and 122", 10, {100, 112, 122}, 1, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Player* p = player_get(0);
        // All four disqualification fields are cleared because the previous row's state would
        // otherwise carry over.
        p->dq = p->dq_start = p->dq_time = p->dq_last = 0;
        p->injury = p->score = 0.0f;
        impacts.clear();
        get_match_rules()->dqtimeout = row.dqtimeout;
        for (int f : row.frames)
            touch_ground(BODY_CHEST, f, 1.2, 0.3);
        EXPECT_EQ(p->dq, row.dq);
        EXPECT_EQ(p->dq_start, row.dq_start);
        EXPECT_EQ(p->dq_time, row.dq_time);
        // dq_last follows the latest touch whether or not it disqualified.
        EXPECT_EQ(p->dq_last, row.frames.back());
        // Each touch sets one marker, disqualifying or not.
        EXPECT_EQ(impacts.size(), row.frames.size());
        // Disqualification adds 3000 to injury and takes 3000 from the score; a run that has not
        // ended changes neither.
        EXPECT_EQ(p->injury, row.dq ? 3000.0f : 0.0f);
        EXPECT_EQ(p->score, row.dq ? -3000.0f : 0.0f);
        if (row.dq) {
            // dq_pos holds the x and y passed to the disqualifying touch.
            EXPECT_DOUBLE_EQ(get_game_state()->dq_pos[0][0], 1.2);
            EXPECT_DOUBLE_EQ(get_game_state()->dq_pos[0][1], 0.3);
        }
    }
}

TEST_F(ScoringTest, WhichGroundContactsCountTowardsDisqualification)
{
    // Each row isolates one rule. Touches that set no marker leave the fighter alone: a hand
    // inside the dojo, rules without RULE_FLAG_DQ, a chest whose table flag is 0x20, a finished
    // match and ghost mode. A hand outside the dojo with dqflag disqualifies at once even without
    // RULE_FLAG_DQ, and so does a server match after result_applied; before it, even timeout 0
    // only starts a run. An already disqualified fighter loses nothing more, and a nonzero point
    // threshold disqualifies without the 3000 penalty.
    struct Row {
        const char* name;
        int part;
        int rule_flags, dojosize, dqflag, dqtimeout, pointthreshold;
        int game_type, result_applied, match_over, ghost_mode, already_dq, part_flag;
        double x;
        bool marker;
        int dq, dq_start;
        float score;
    } rows[] = {
        {"hand inside the dojo", BODY_L_HAND, RULE_FLAG_DQ, 200, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1.0, false, 0, 0, 0},
        {"chest with disqualification on starts a run", BODY_CHEST, RULE_FLAG_DQ, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0, 1.0,
         true, 0, 100, 0},
        {"chest with disqualification off", BODY_CHEST, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0, false, 0, 0, 0},
        {"chest flagged 0x20", BODY_CHEST, RULE_FLAG_DQ, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 1.0, false, 0, 0, 0},
        {"hand outside the dojo with dqflag", BODY_L_HAND, RULE_FLAG_DQ, 200, 1, 50, 0, 0, 0, 0, 0, 0, 0, 3.0, true, 1,
         0, -3000},
        {"hand outside the dojo without dqflag", BODY_L_HAND, RULE_FLAG_DQ, 200, 0, 50, 0, 0, 0, 0, 0, 0, 0, 3.0, true,
         0, 100, 0},
        {"hand outside the dojo, rules without disqualification", BODY_L_HAND, 0, 200, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3.0,
         true, 1, 0, -3000},
        {"server match before the result is applied", BODY_CHEST, RULE_FLAG_DQ, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1.0, true,
         0, 100, 0},
        {"server match after a result was applied", BODY_CHEST, RULE_FLAG_DQ, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 1.0, true,
         1, 0, -3000},
        {"match over", BODY_CHEST, RULE_FLAG_DQ, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1.0, false, 0, 0, 0},
        {"ghost preview", BODY_CHEST, RULE_FLAG_DQ, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1.0, false, 0, 0, 0},
        {"already disqualified", BODY_CHEST, RULE_FLAG_DQ, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1.0, true, 1, 0, 0},
        {"points by threshold lose nothing", BODY_CHEST, RULE_FLAG_DQ, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 1.0, true, 1, 0,
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MatchRules* r = get_match_rules();
        r->flags = row.rule_flags;
        r->dojotype = 0;
        r->dojosize = row.dojosize;
        r->dqflag = row.dqflag;
        r->dqtimeout = row.dqtimeout;
        r->pointthreshold = row.pointthreshold;
        get_client_state()->game_type = row.game_type;
        get_client_state()->result_applied = row.result_applied;
        get_game_state()->match_over = row.match_over;
        get_game_state()->ghost_mode = row.ghost_mode;
        // Only the chest's table entry is written; hand rows are unaffected by it.
        tables.bodies[0][BODY_CHEST].flag = row.part_flag;
        Player* p = player_get(0);
        p->dq = row.already_dq;
        p->dq_start = p->dq_time = 0;
        p->injury = p->score = 0.0f;
        impacts.clear();
        // x 3.0 lies outside the size-200 dojo of type 0 and x 1.0 inside it; y stays -0.1 in
        // every row.
        touch_ground(row.part, 100, row.x, -0.1);
        EXPECT_EQ(!impacts.empty(), row.marker);
        EXPECT_EQ(p->dq, row.dq);
        EXPECT_EQ(p->dq_start, row.dq_start);
        EXPECT_EQ(p->score, row.score);
        // Injury rises by exactly what the score loses, so the two fields mirror each other in
        // every row.
        EXPECT_EQ(p->injury, -row.score);
    }
}

TEST_F(ScoringTest, DamageFollowsThePointThreshold)
{
    // With threshold 0 damage is impact times the part's point_hit, truncated: 2.7 gives 2, and
    // 2.5 times 100 gives 250. With a threshold, an impact below it only bruises, by impact over
    // threshold (20/50 = 0.4) capped at 0.75, so 9/10 gives 0.75; an impact above it scores just
    // the part's points and bruises fully. Impact 0.9 or speed 0.9 does nothing at all.
    struct Row {
        int pointthreshold, point_hit;
        float impact;
        double speed;
        float damage, bruise;
    } rows[] = {
        {0, 1, 20.0f, 2.0, 20.0f, 1.0f},    // damage is impact times the part's points
        {50, 1, 20.0f, 2.0, 0.0f, 0.4f},    // below the threshold: only a bruise
        {10, 1, 20.0f, 2.0, 1.0f, 1.0f},    // above it: the part's points
        {10, 1, 9.0f, 2.0, 0.0f, 0.75f},    // the bruise stays at or below 0.75
        {0, 1, 2.7f, 2.0, 2.0f, 1.0f},      // truncated
        {0, 100, 2.5f, 1.0, 250.0f, 1.0f},  // speed 1 is enough
        {0, 100, 0.9f, 2.0, 0.0f, 0.0f},    // too soft to hurt or bruise
        {0, 100, 20.0f, 0.9, 0.0f, 0.0f},   // too slow
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "threshold " << row.pointthreshold << " impact " << row.impact << " speed "
                                        << row.speed);
        get_match_rules()->pointthreshold = row.pointthreshold;
        tables.bodies[0][BODY_HEAD].point_hit = row.point_hit;
        Player* p = player_get(0);
        p->bruise[BODY_HEAD] = 0.0f;
        p->injury = p->score = p->head_force = 0.0f;
        player_get(1)->score = 0.0f;
        const double pos[3] = {1, 1, 2};
        // Fighter 1 is the hitter; the returned damage is added to the victim's injury and to the
        // hitter's score.
        const float damage = score_contact(0, 1, BODY_HEAD, 0, row.impact, row.speed, pos);
        EXPECT_FLOAT_EQ(damage, row.damage);
        EXPECT_FLOAT_EQ(p->bruise[BODY_HEAD], row.bruise);
        EXPECT_FLOAT_EQ(p->injury, row.damage);
        EXPECT_FLOAT_EQ(player_get(1)->score, row.damage);
        // head_force records the impact only when the head took a bruise.
        EXPECT_FLOAT_EQ(p->head_force, row.bruise > 0.0f ? row.impact : 0.0f);
    }
}

TEST_F(ScoringTest, PointsGoToTheHitterOrAreLostOnSelfAndObjectHits)
{
    // The victim's injury grows by the damage in every row; only the receiver of the points
    // differs: the other fighter gains them, while a self hit or an object hit (-1) takes them
    // from the victim.
    struct Row {
        const char* name;
        int other;
        float score0, score1;
    } rows[] = {
        {"hit by the other fighter", 1, 0.0f, 140.0f},
        {"hit by itself", 0, -140.0f, 0.0f},
        {"hit by an object", -1, -140.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        player_get(0)->score = player_get(0)->injury = player_get(1)->score = 0.0f;
        const double pos[3] = {1, 1, 2};
        // The breast is worth 70 points: an impact of 2 makes 140.
        EXPECT_FLOAT_EQ(score_contact(0, row.other, BODY_BREAST, 0, 2.0f, 3.0, pos), 140.0f);
        EXPECT_FLOAT_EQ(player_get(0)->injury, 140.0f);
        EXPECT_FLOAT_EQ(player_get(0)->score, row.score0);
        EXPECT_FLOAT_EQ(player_get(1)->score, row.score1);
        // A breast hit leaves head_force at 0.
        EXPECT_EQ(player_get(0)->head_force, 0.0f);
    }
}

TEST_F(ScoringTest, JointSpheresScoreByTheirOwnPointsAndBruise)
{
    const double pos[3] = {1, 1, 2};
    // Part numbers from NUM_BODIES on address the joint spheres, here the left knee.
    const int part = NUM_BODIES + JOINT_L_KNEE;
    tables.joints[0][JOINT_L_KNEE].point_hit = 30;
    // Points come from the joint table: 30 times impact 2 gives 60.
    EXPECT_FLOAT_EQ(score_contact(0, 1, part, 0, 2.0f, 3.0, pos), 60.0f);
    // bruise is indexed by the same combined part number as the contact.
    EXPECT_FLOAT_EQ(player_get(0)->bruise[part], 1.0f);
}

TEST_F(ScoringTest, NoPointsInAServerMatchBeforeFixedTurnUntilOrAfterTheEnd)
{
    // With fixed_turn_until 50, a server match (game type 1) scores nothing before frame 50 and
    // from frame 50 on scores impact 2 on the head as 200; a finished match scores nothing in
    // either game type. Game type 0 ignores fixed_turn_until.
    struct Row {
        int game_type, match_frame, match_over;
        float damage;
    } rows[] = {{1, 40, 0, 0.0f}, {1, 50, 0, 200.0f}, {1, 60, 1, 0.0f}, {0, 40, 0, 200.0f}, {0, 40, 1, 0.0f}};
    get_match_rules()->fixed_turn_until = 50;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "game type " << row.game_type << " frame " << row.match_frame << " over "
                                        << row.match_over);
        get_client_state()->game_type = row.game_type;
        get_game_state()->match_frame = row.match_frame;
        get_game_state()->match_over = row.match_over;
        player_get(0)->bruise[BODY_HEAD] = 0.0f;
        player_get(0)->injury = 0.0f;
        const double pos[3] = {1, 1, 2};
        EXPECT_FLOAT_EQ(score_contact(0, 1, BODY_HEAD, 0, 2.0f, 3.0, pos), row.damage);
        EXPECT_FLOAT_EQ(player_get(0)->injury, row.damage);
        // The bruise is set even in rows that score no damage.
        EXPECT_FLOAT_EQ(player_get(0)->bruise[BODY_HEAD], 1.0f);
    }
}

TEST_F(ScoringTest, ContactsOfNoFighterScoreNothing)
{
    const double pos[3] = {1, 1, 2};
    // Player -1 or 4 and part -1 or NUM_PARTS name no fighter or part; each call returns 0 and
    // leaves player 1's score and the markers untouched.
    struct Row {
        int player, part;
    } rows[] = {{-1, BODY_HEAD}, {4, BODY_HEAD}, {0, -1}, {0, NUM_PARTS}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.player << " " << row.part);
        EXPECT_EQ(score_contact(row.player, 1, row.part, 1, 50.0f, 9.0, pos), 0.0f);
    }
    EXPECT_EQ(player_get(1)->score, 0.0f);
    EXPECT_TRUE(impacts.empty());
}

TEST_F(ScoringTest, HardHitsBetweenFightersSpillTheHitSidesBlood)
{
    // Rows vary the impact around the spill limit and which side of the contact holds the head;
    // the drop belongs to fighter 1 and the head whichever order collide_callback got the geoms
    // in.
    struct Row {
        const char* name;
        bool head_first;  // the head is side A of the contact
        double force;     // force on side A along x: impact is its square
        bool spills;
        int owner;
    } rows[] = {
        {"soft hit", false, std::sqrt(0.05), false, -1},
        // Single-precision 0.1 lies just above the double limit 0.1.
        {"hit of exactly 0.1f", false, std::sqrt((double)0.1f), true, 1},
        {"hard hit, head as side B", false, 1.0, true, 1},
        {"hard hit, head as side A", true, 1.0, true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset_blood_drops();
        clear_contact_records();
        // Fighter 0's right hand is moved onto the centre of fighter 1's head so collide_callback
        // finds contacts.
        dGeomID head = body_geom(1, BODY_HEAD);
        dGeomID hand = body_geom(0, BODY_R_HAND);
        dReal c[3];
        geom_center(head, c);
        place_geom(hand, c[0], c[1], c[2]);
        memset(get_client_state()->collision_stats, 0, sizeof get_client_state()->collision_stats);
        if (row.head_first)
            collide_callback(nullptr, head, hand);
        else
            collide_callback(nullptr, hand, head);
        ASSERT_GT(contact_record_count(), 0);
        const int n = contact_record_count();
        for (int i = 0; i < n; i++) {
            ContactRecord* r = contact_record_get(i);
            // Feedback is zeroed first so only the x force, whose square is the impact, decides
            // the row; every record of the collision gets the same values.
            memset(&r->feedback, 0, sizeof r->feedback);
            r->feedback.f1[0] = row.force;
            r->speed = 6.0;
        }
        // The first record's position is copied before process_contacts empties the records.
        const double pos[3] = {contact_record_get(0)->pos[0], contact_record_get(0)->pos[1],
                               contact_record_get(0)->pos[2]};
        process_contacts(get_game_state()->match_frame);
        EXPECT_EQ(contact_record_count(), 0);
        const BloodDrop* first = blood_drop_get(0);
        if (!row.spills) {
            EXPECT_EQ(blood_next_index(), 0);
            EXPECT_EQ(first->life, 0);
            continue;
        }
        // One drop per contact record, so the next free index equals the record count.
        EXPECT_EQ(blood_next_index(), n);
        // A new drop starts with life 50.
        EXPECT_EQ(first->life, 50);
        EXPECT_EQ(first->owner, row.owner);
        EXPECT_EQ(first->part, BODY_HEAD);
        // The drop's body sits at the first contact's position.
        const dReal* at = dBodyGetPosition(first->body);
        for (int k = 0; k < 3; k++)
            EXPECT_DOUBLE_EQ(at[k], pos[k]);
    }
}

TEST_F(ScoringTest, GroundContactsNeverSpillBlood)
{
    // The rules flag is cleared so no ground disqualification rule applies to this contact.
    get_match_rules()->flags = 0;
    dGeomID chest = body_geom(0, BODY_CHEST);
    place_geom(chest, 1.0, -0.1, 0.0);
    collide_callback(nullptr, get_ground_geom(0), chest);
    ASSERT_GT(contact_record_count(), 0);
    ContactRecord* r = contact_record_get(0);
    // A z force of 100 squares to an impact of 10000.
    r->feedback.f1[2] = 100.0;
    r->speed = 10.0;
    process_contacts(0);
    // No drop is made even for this hard a contact.
    EXPECT_EQ(blood_next_index(), 0);
    // The ground is no fighter: the chest takes the damage and loses the points itself.
    EXPECT_FLOAT_EQ(player_get(0)->injury, 10000.0f * 50.0f);
    EXPECT_FLOAT_EQ(player_get(0)->score, -10000.0f * 50.0f);
}

TEST_F(ScoringTest, FighterDroppedOnTheFloorIsDisqualified)
{
    // The world must run unpaused, and timeout 0 makes the first counting ground touch disqualify.
    get_game_state()->game_paused = 0;
    get_match_rules()->dqtimeout = 0;
    // apply_world_rules runs after the rule change and before the fighters are moved.
    apply_world_rules();
    // Fighter 1 is moved far away so only fighter 0 reaches the floor; both moves must succeed.
    ASSERT_EQ(player_move_to(1, 20.0, 20.0, 2.7), 0);
    ASSERT_EQ(player_move_to(0, 1.0, 0.85, 3.5), 0);
    // With every joint relaxed, fighter 0 falls limp from height 3.5.
    ASSERT_EQ(player_relax_all(0), 0);
    int frame = 0;
    // The loop stops at the disqualifying frame or after 600 frames; frame reports how many ran.
    for (; frame < 600 && !player_get(0)->dq; frame++)
        physics_frame(true);
    ASSERT_EQ(player_get(0)->dq, 1) << "after " << frame << " frames";
    EXPECT_GT(player_get(0)->ground_speed, 0.0f);
    // The disqualifying touch happened at floor level, within 0.05 of z 0.
    EXPECT_NEAR(get_game_state()->dq_pos[0][2], 0.0, 0.05);
    EXPECT_FLOAT_EQ(player_get(0)->score, -3000.0f);
    // No contact records are left over after the last frame.
    EXPECT_EQ(contact_record_count(), 0);
}

}  // namespace

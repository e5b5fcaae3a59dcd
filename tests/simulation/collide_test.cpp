/*
 * Tests the fight's collision callback and the contact rules it applies. These cover which pairs
 * are skipped, how many contacts the engine is asked for, and which contacts become records under
 * ground, dojo, sumo, damage and team rules. They also cover relative speed in records, grips,
 * dismemberment marks and triggers. Helpers move one geom onto another and run collide_callback on
 * that one pair after zeroing the collision statistics, so each row reads counts for that pair
 * alone. Rows that change object definitions destroy the world and restore the contact world
 * definition before the next row.
 */
#include "simulation/collide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "simulation/contact_ops.h"
#include "simulation/envobj.h"
#include "simulation/fighter.h"
#include "simulation/match_end.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "tests/support/classic_world_fixture.h"

namespace {

using vk_test_support::contact_world_def;
using vk_test_support::count_contact_joints;
using vk_test_support::define_box;
using vk_test_support::fighter_contact_joints;
using vk_test_support::geom_center;
using vk_test_support::place_geom;

// Sound numbers in the order their trigger events arrived.
std::vector<int> sounds_played;

void record_sound(int n) { sounds_played.push_back(n); }

// The window side of the fight's record this test watches.
void watch_events(const FightEvent* ev)
{
    // Only sound-trigger events are logged; arg[0] carries the sound number.
    if (ev->kind == FIGHT_EVENT_TRIGGER_SOUND)
        record_sound(ev->arg[0]);
}

dGeomID body_geom(int p, int b) { return player_get(p)->body_geoms[b]; }
dGeomID joint_geom(int p, int j) { return player_get(p)->joint_geoms[j]; }
// Each geom's user data points to the GeomOwner that names its fighter, part or object.
const GeomOwner* owner_of(dGeomID g) { return static_cast<const GeomOwner*>(dGeomGetData(g)); }
int* stats() { return get_client_state()->collision_stats; }

// Puts geom b's centre onto geom a's centre so the two overlap.
void overlap(dGeomID a, dGeomID b)
{
    dReal c[3];
    geom_center(a, c);
    place_geom(b, c[0], c[1], c[2]);
}

void collide_pair(dGeomID a, dGeomID b)
{
    // Zeroing the statistics first makes every counter read below describe this single callback.
    memset(stats(), 0, sizeof get_client_state()->collision_stats);
    collide_callback(nullptr, a, b);
}

// SetUp clears pending trigger actions and logged sounds before installing headless hooks and the
// event watcher. TearDown clears trigger actions again after the base teardown, so none reach the
// next test.
class CollideTest : public vk_test_support::ContactWorldTest {
protected:
    void SetUp() override
    {
        ContactWorldTest::SetUp();
        clear_trigger_actions();
        sounds_played.clear();
        FightHooks h{};
        fill_headless_fight_hooks(&h);
        set_fight_hooks(&h);
        set_window_fight_events(&watch_events);
    }
    void TearDown() override
    {
        ContactWorldTest::TearDown();
        clear_trigger_actions();
    }
    // Fighter 1 starts a metre behind fighter 0 (old placement), so the two do not overlap.
    void build()
    {
        set_world_version(0);
        ASSERT_EQ(build_world(&def), 0);
        reset_env_objects();
    }
};

// A pair that is joined by a hinge, a grip or an object joint, or a hand holding a static object,
// is counted as one call and one skip, and gets no contact joints. The unjoined head and hand of
// one fighter do collide.
TEST_F(CollideTest, JoinedAndHeldPairsNeverTouch)
{
    enum Join { NONE, HINGE, GRIP, OBJECT_JOINT, HELD_STATIC };
    struct Row {
        const char* name;
        Join join;
    } rows[] = {
        {"unjoined parts of one fighter", NONE},
        {"hinge between head and breast", HINGE},
        {"grip of a hand on the other fighter", GRIP},
        {"hinge between two objects", OBJECT_JOINT},
        {"hand holding the static object it touches", HELD_STATIC},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const double p0[3] = {5, 5, 2}, p1[3] = {5.5, 5, 2}, box[3] = {1, 1, 1};
        // Two unit boxes half a metre apart on x, hinged at their midpoint 5.25 about the x axis
        // with limits of -1 to 1.
        if (row.join == OBJECT_JOINT) {
            define_box(&def, 0, p0, box, 0);
            define_box(&def, 1, p1, box, 0);
            EnvJointDef* j = &def.env_joints[0];
            j->defined = 1;
            j->obj1 = 0;
            j->obj2 = 1;
            j->pos[0] = 5.25f;
            j->pos[1] = 5.0f;
            j->pos[2] = 2.0f;
            j->axis[0] = 1.0f;
            j->range_hi = 1.0f;
            j->range_lo = -1.0f;
        }
        if (row.join == HELD_STATIC)
            define_box(&def, 0, p0, box, OBJ_FLAG_STATIC);
        build();
        dGeomID a = nullptr, b = nullptr;
        switch (row.join) {
        case NONE:
            a = body_geom(0, BODY_HEAD);
            b = body_geom(0, BODY_L_HAND);
            break;
        case HINGE:
            a = body_geom(0, BODY_HEAD);
            b = body_geom(0, BODY_BREAST);
            break;
        case GRIP:
            // The test expects 0 from grip_try for a grip on the other fighter and 1 for a grip on
            // the static object, whose target is -1.
            ASSERT_EQ(grip_try(0, 1, BODY_L_HAND, BODY_CHEST), 0);
            ASSERT_NE(player_get(0)->grip_joints[BODY_L_HAND], nullptr);
            a = body_geom(1, BODY_CHEST);
            b = body_geom(0, BODY_L_HAND);
            break;
        case OBJECT_JOINT:
            ASSERT_NE(env_obj_get(0), nullptr);
            a = env_obj_get(0)->geom;
            b = env_obj_get(1)->geom;
            break;
        case HELD_STATIC:
            ASSERT_EQ(grip_try(0, -1, BODY_L_HAND, 0), 1);
            a = env_obj_get(0)->geom;
            b = body_geom(0, BODY_L_HAND);
            break;
        }
        overlap(a, b);
        // The body of b is taken before colliding, so contact joints are counted on the body of
        // the geom that was moved.
        dBodyID moved = dGeomGetBody(b);
        collide_pair(a, b);
        const bool skipped = row.join != NONE;
        EXPECT_EQ(stats()[STAT_CALLS], 1);
        EXPECT_EQ(stats()[STAT_SKIPPED], skipped ? 1 : 0);
        EXPECT_EQ(stats()[STAT_COLLIDED], skipped ? 0 : 1);
        if (skipped)
            EXPECT_EQ(count_contact_joints(moved), 0);
        else
            EXPECT_GT(count_contact_joints(moved), 0);
        // The object definitions differ per row, so the world is torn down and its definition
        // restored each time.
        destroy_world();
        clear_contact_records();
        contact_world_def(&def, &tables);
    }
}

TEST_F(CollideTest, MaxContactsRuleIsClampedTo8Through128)
{
    struct Row {
        int rule, expected;
    } rows[] = {{-1, 8}, {3, 8}, {7, 8}, {8, 8}, {100, 100}, {128, 128}, {129, 128}, {500, 128}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rule);
        get_match_rules()->maxcontacts = row.rule;
        EXPECT_EQ(collide_max_contacts(), row.expected);
    }
}

TEST_F(CollideTest, SmallMaxContactsStillAsksTheEngineForEight)
{
    // Two boxes face on face, one turned by 45 degrees: their overlap has more than three corners.
    const double p0[3] = {5, 5, 0.5}, p1[3] = {5, 5, 1.45}, box[3] = {1, 1, 1};
    define_box(&def, 0, p0, box, 0);
    define_box(&def, 1, p1, box, 0);
    def.objects[1].rot[2] = M_PI / 4.0;
    build();
    // With the rule at 3, the tilted boxes still get more than 3 contact joints but never more
    // than 8.
    get_match_rules()->maxcontacts = 3;
    collide_pair(env_obj_get(0)->geom, env_obj_get(1)->geom);
    const int n = count_contact_joints(env_obj_get(0)->body);
    EXPECT_GT(n, 3);
    EXPECT_LE(n, 8);
}

TEST_F(CollideTest, SeventeenthRecordIsDroppedButItsContactStillPushes)
{
    // A static block around fighter 0: every one of its 41 geoms touches an object, which is always recorded.
    const double centre[3] = {1.0, 0.9, 1.5}, sides[3] = {3.5, 1.5, 3.5};
    define_box(&def, 0, centre, sides, OBJ_FLAG_STATIC);
    build();
    // Fighter 1 is moved far away so that only fighter 0 meets the block.
    ASSERT_EQ(player_move_to(1, 20.0, 20.0, 3.0), 0);
    memset(stats(), 0, sizeof get_client_state()->collision_stats);
    // The whole space is collided here, not a single pair, so every overlapping geom of fighter 0
    // is processed.
    dSpaceCollide(get_ode_space(), nullptr, collide_callback);
    // More contact joints exist than records: records stop at MAX_CONTACT_RECORDS, and asking for
    // the next index gives nullptr.
    ASSERT_EQ(contact_record_count(), MAX_CONTACT_RECORDS);
    EXPECT_EQ(contact_record_get(MAX_CONTACT_RECORDS), nullptr);
    EXPECT_GT(fighter_contact_joints(0), MAX_CONTACT_RECORDS);
    for (int i = 0; i < MAX_CONTACT_RECORDS; i++) {
        SCOPED_TRACE(i);
        const ContactRecord* r = contact_record_get(i);
        // Each record pairs fighter 0 with side -1, the object, whichever side it was stored on.
        const bool a_is_fighter = r->player_a == 0;
        EXPECT_EQ(a_is_fighter ? r->player_b : r->player_a, -1);
        EXPECT_EQ(r->touched_kind, OWNER_ENV_OBJ);
    }
}

// Rows show that a square dojo of 200 records a foot at x 2.5 but not at 1.0, while a round one
// records 3.5 but not 2.5. Inside the dojo, a foot is recorded only without disqualification.
// Without a dojo, hands and feet are not recorded but the chest is. Sumo 1 drops ankle and wrist
// spheres, and sumo 2 records a foot.
TEST_F(CollideTest, GroundContactsAreRecordedByDojoAndSumoRules)
{
    struct Row {
        const char* name;
        int sumo, dojotype, dojosize, dq;
        bool joint;
        int id;
        double x;
        bool recorded;
    } rows[] = {
        {"foot outside a square dojo of 200", 0, 0, 200, 1, false, BODY_R_FOOT, 2.5, true},
        {"foot inside the dojo with disqualification", 0, 0, 200, 1, false, BODY_R_FOOT, 1.0, false},
        {"foot inside the dojo without disqualification", 0, 0, 200, 0, false, BODY_R_FOOT, 1.0, true},
        {"foot inside a round dojo of 200", 0, 1, 200, 1, false, BODY_R_FOOT, 2.5, false},
        {"foot outside a round dojo of 200", 0, 1, 200, 1, false, BODY_R_FOOT, 3.5, true},
        {"foot without dojo", 0, 0, 0, 1, false, BODY_R_FOOT, 1.0, false},
        {"foot without dojo or disqualification", 0, 0, 0, 0, false, BODY_R_FOOT, 1.0, false},
        {"hand without dojo", 0, 0, 0, 1, false, BODY_L_HAND, 1.0, false},
        {"chest without dojo", 0, 0, 0, 1, false, BODY_CHEST, 1.0, true},
        {"ankle sphere under sumo 0", 0, 0, 0, 1, true, JOINT_R_ANCHOR, 1.0, true},
        {"ankle sphere under sumo 1", 1, 0, 0, 1, true, JOINT_R_ANCHOR, 1.0, false},
        {"wrist sphere under sumo 1", 1, 0, 0, 1, true, JOINT_L_WRIST, 1.0, false},
        {"foot under sumo 2", 2, 0, 0, 1, false, BODY_R_FOOT, 1.0, true},
    };
    build();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MatchRules* rules = get_match_rules();
        rules->sumo = row.sumo;
        rules->dojotype = row.dojotype;
        rules->dojosize = row.dojosize;
        rules->flags = row.dq ? RULE_FLAG_DQ : 0;
        clear_contact_records();
        dGeomID g = row.joint ? joint_geom(0, row.id) : body_geom(0, row.id);
        // Each part is put at x = row.x, y = -0.1, z = 0, where it meets the ground geom and
        // yields exactly one contact.
        place_geom(g, row.x, -0.1, 0.0);
        collide_pair(get_ground_geom(0), g);
        ASSERT_EQ(stats()[STAT_PRODUCED], 1);
        ASSERT_EQ(contact_record_count() > 0, row.recorded);
        if (!row.recorded)
            continue;
        const ContactRecord* r = contact_record_get(0);
        EXPECT_EQ(r->player_a, -1);
        EXPECT_EQ(r->player_b, 0);
        // Joint parts are numbered after the bodies, as NUM_BODIES plus the joint id.
        EXPECT_EQ(r->part_b, row.joint ? NUM_BODIES + row.id : row.id);
        EXPECT_EQ(r->touched_kind, OWNER_GROUND);
        EXPECT_NEAR(r->pos[0], row.x, 0.3);
    }
}

TEST_F(CollideTest, GroundContactsAddTheFightersSpeed)
{
    build();
    dGeomID foot = body_geom(0, BODY_R_FOOT);
    place_geom(foot, 1.0, -0.1, 0.0);
    dBodySetLinearVel(dGeomGetBody(foot), 3.0, 4.0, 0.0);
    collide_pair(get_ground_geom(0), foot);
    const int contacts = count_contact_joints(dGeomGetBody(foot));
    ASSERT_GT(contacts, 0);
    // Each contact adds the fighter's speed: |(3, 4, 0)| = 5, times the number of contacts.
    EXPECT_FLOAT_EQ(player_get(0)->ground_speed, 5.0f * (float)contacts);

    // The ghost preview neither records nor hears its contacts.
    player_get(0)->ground_speed = 0.0f;
    // A foot at x 3.0 in a square dojo of 200 would be recorded. With ghost mode on, no record is
    // made and no ground speed is added.
    get_game_state()->ghost_mode = 1;
    get_match_rules()->flags = 0;
    get_match_rules()->dojosize = 200;
    place_geom(foot, 3.0, -0.1, 0.0);
    collide_pair(get_ground_geom(0), foot);
    EXPECT_EQ(player_get(0)->ground_speed, 0.0f);
    EXPECT_EQ(contact_record_count(), 0);
}

// Damage 0 records hits on the other fighter but not on oneself; 1 records both; 2 records only
// one's own. Team mates are treated like oneself and opposing teams like the other fighter.
TEST_F(CollideTest, DamageRuleAndTeamsDecideWhichHitsAreRecorded)
{
    struct Row {
        const char* name;
        int num_teams, team0, team1, damage;
        bool self;
        bool recorded;
    } rows[] = {
        {"own hand on own head, damage 0", 0, 0, 0, 0, true, false},
        {"own hand on own head, damage 1", 0, 0, 0, 1, true, true},
        {"own hand on own head, damage 2", 0, 0, 0, 2, true, true},
        {"hand on the other's head, damage 0", 0, 0, 0, 0, false, true},
        {"hand on the other's head, damage 1", 0, 0, 0, 1, false, true},
        {"hand on the other's head, damage 2", 0, 0, 0, 2, false, false},
        {"team mates, damage 0", 2, 0, 0, 0, false, false},
        {"team mates, damage 1", 2, 0, 0, 1, false, true},
        {"opposing teams, damage 2", 2, 0, 1, 2, false, false},
        {"opposing teams, damage 0", 2, 0, 1, 0, false, true},
    };
    build();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        get_game_state()->num_teams = row.num_teams;
        player_get(0)->team = row.team0;
        player_get(1)->team = row.team1;
        get_match_rules()->damage = row.damage;
        clear_contact_records();
        dGeomID head = body_geom(row.self ? 0 : 1, BODY_HEAD);
        dGeomID hand = body_geom(0, BODY_R_HAND);
        overlap(head, hand);
        collide_pair(hand, head);
        ASSERT_EQ(stats()[STAT_PRODUCED], 1);
        // Hits on oneself and hits on the other fighter have separate counters, and FIGHTER_SETS
        // counts only the two-fighter case.
        EXPECT_EQ(stats()[row.self ? STAT_SELF_CONTACTS : STAT_FIGHTER_CONTACTS], 1);
        EXPECT_EQ(stats()[STAT_FIGHTER_SETS], row.self ? 0 : 1);
        ASSERT_EQ(contact_record_count() > 0, row.recorded);
        if (!row.recorded)
            continue;
        const ContactRecord* r = contact_record_get(0);
        EXPECT_EQ(r->player_a, 0);
        EXPECT_EQ(r->part_a, BODY_R_HAND);
        EXPECT_EQ(r->player_b, row.self ? 0 : 1);
        EXPECT_EQ(r->part_b, BODY_HEAD);
    }
}

TEST_F(CollideTest, RecordsCarryTheRelativeSpeedOfTheTwoSides)
{
    build();
    dGeomID head = body_geom(1, BODY_HEAD);
    dGeomID hand = body_geom(0, BODY_R_HAND);
    overlap(head, hand);
    struct Row {
        double va[3], vb[3];
        double speed;
        double cross[3];
    } rows[] = {
        {{4, 0, 0}, {0, 0, 0}, 0.0, {0, 0, 0}},  // below 5 counts as no speed
        {{6, 0, 0}, {0, 0, 0}, 6.0, {0, 0, 0}},
        {{3, 0, 0}, {0, -4, 0}, 5.0, {0, 0, -12}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        clear_contact_records();
        dBodySetLinearVel(dGeomGetBody(hand), row.va[0], row.va[1], row.va[2]);
        dBodySetLinearVel(dGeomGetBody(head), row.vb[0], row.vb[1], row.vb[2]);
        collide_pair(hand, head);
        ASSERT_GT(contact_record_count(), 0);
        const ContactRecord* r = contact_record_get(0);
        EXPECT_DOUBLE_EQ(r->speed, row.speed);
        for (int k = 0; k < 3; k++)
            EXPECT_DOUBLE_EQ(r->vel_cross[k], row.cross[k]);
    }
}

// A closed left hand touching the box grips it and records nothing. The same pair again in the
// frame still records nothing, while an open hand is recorded both times.
TEST_F(CollideTest, ClosedHandGripOnAnObjectIsNotRecordedNorAreTheRestOfThePair)
{
    struct Row {
        int grip;
        bool grips;
    } rows[] = {{GRIP_OPEN, false}, {GRIP_CLOSED, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.grip);
        const double pos[3] = {5, 5, 2}, box[3] = {1, 1, 1};
        define_box(&def, 0, pos, box, 0);
        build();
        get_game_state()->game_paused = 0;
        player_get(0)->grip_l = row.grip;
        dGeomID hand = body_geom(0, BODY_L_HAND);
        place_geom(hand, 5.55, 5.0, 2.0);
        collide_pair(env_obj_get(0)->geom, hand);
        EXPECT_EQ(player_get(0)->grip_joints[BODY_L_HAND] != nullptr, row.grips);
        EXPECT_EQ(contact_record_count() == 0, row.grips);
        // The pair again in the same frame: the hand holds the object now, so still nothing is recorded.
        collide_pair(env_obj_get(0)->geom, hand);
        EXPECT_EQ(contact_record_count() == 0, row.grips);
        destroy_world();
        clear_contact_records();
        contact_world_def(&def, &tables);
    }
}

TEST_F(CollideTest, DismemberingPartsMarkTheJointTheyHit)
{
    // Flag 0x02 both dismembers and protects, so a head flagged 0x02 hitting a plain
    // dismembering hand takes the hand's wrist instead.
    struct Row {
        const char* name;
        int rule_flags, paused, attacker_flag, defender_flag;
        int neck_mark, wrist_mark;
    } rows[] = {
        {"dismembering hand", RULE_FLAG_DISMEMBER, 0, 0x04, 0, 1, 0},
        {"hand flagged 0x02", RULE_FLAG_DISMEMBER, 0, 0x02, 0, 1, 0},
        {"head flagged 0x02 against a hand flagged 0x04", RULE_FLAG_DISMEMBER, 0, 0x04, 0x02, 0, 1},
        {"both flagged 0x02", RULE_FLAG_DISMEMBER, 0, 0x02, 0x02, 0, 0},
        {"rules without dismemberment", 0, 0, 0x04, 0, 0, 0},
        {"game frozen between turns", RULE_FLAG_DISMEMBER, 1, 0x04, 0, 0, 0},
        {"plain hand", RULE_FLAG_DISMEMBER, 0, 0, 0, 0, 0},
    };
    build();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        get_match_rules()->flags = row.rule_flags;
        get_game_state()->game_paused = row.paused;
        tables.bodies[0][BODY_R_HAND].flag = row.attacker_flag;
        tables.bodies[1][BODY_HEAD].flag = row.defender_flag;
        // Marks are cleared before each row, since they stay set on the joint records.
        player_get(1)->joint_records[JOINT_NECK].hit_mark = 0;
        player_get(0)->joint_records[JOINT_R_WRIST].hit_mark = 0;
        dGeomID head = body_geom(1, BODY_HEAD);
        dGeomID hand = body_geom(0, BODY_R_HAND);
        overlap(head, hand);
        collide_pair(head, hand);
        ASSERT_EQ(stats()[STAT_PRODUCED], 1);
        EXPECT_EQ(player_get(1)->joint_records[JOINT_NECK].hit_mark, row.neck_mark);
        EXPECT_EQ(player_get(0)->joint_records[JOINT_R_WRIST].hit_mark, row.wrist_mark);
    }
}

// Object flag 0x04 marks the neck of the head it hits, and 0x40 stops the contact being recorded;
// 0x44 does both.
TEST_F(CollideTest, DismemberingObjectsMarkJointsAndFlag0x40KeepsThemUnscored)
{
    struct Row {
        int obj_flag;
        int mark;
        bool recorded;
    } rows[] = {{0x04, 1, true}, {0x44, 1, false}, {0x00, 0, true}, {0x40, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.obj_flag);
        const double pos[3] = {5, 5, 2}, box[3] = {1, 1, 1};
        define_box(&def, 0, pos, box, row.obj_flag);
        build();
        get_game_state()->game_paused = 0;
        get_match_rules()->flags = RULE_FLAG_DISMEMBER;
        dGeomID head = body_geom(1, BODY_HEAD);
        place_geom(head, 5.6, 5.0, 2.0);
        collide_pair(env_obj_get(0)->geom, head);
        ASSERT_EQ(stats()[STAT_PRODUCED], 1);
        EXPECT_EQ(player_get(1)->joint_records[JOINT_NECK].hit_mark, row.mark);
        EXPECT_EQ(contact_record_count() > 0, row.recorded);
        destroy_world();
        clear_contact_records();
        contact_world_def(&def, &tables);
    }
}

// A pair fires only when each id shares a bit with the other's mask. For example, id 3 / mask 3
// against id 1 / mask 2 fires, while id 2 against mask 4 does not. When it fires, actions 1|2 give
// 3, both colours switch to their armed values, and each sound flag is set once even though the
// pair is reported in both orders. Only sound 3 is heard.
TEST_F(CollideTest, TriggersFireWhenEachArmsTheOther)
{
    struct Row {
        int id_a, mask_a, id_b, mask_b;
        bool fires;
    } rows[] = {{1, 2, 2, 1, true}, {1, 2, 4, 1, false}, {1, 4, 2, 1, false}, {3, 3, 1, 2, true}, {0, 0, 0, 0, false}};
    const double pos[3] = {5, 5, 2}, box[3] = {1, 1, 1};
    define_box(&def, 0, pos, box, 0);
    build();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.id_a << "/" << row.mask_a << " " << row.id_b << "/" << row.mask_b);
        clear_trigger_actions();
        sounds_played.clear();
        Trigger* ta = &tables.bodies[0][BODY_HEAD].trigger;
        Trigger* tb = &get_world_def()->objects[0].trigger;
        *ta = Trigger();
        *tb = Trigger();
        ta->id = row.id_a;
        ta->mask = row.mask_a;
        ta->action = 1;
        ta->sound = 3;
        ta->color_armed = 7;
        tb->id = row.id_b;
        tb->mask = row.mask_b;
        tb->action = 2;
        tb->sound = 8;  // past the sound table: never played
        tb->color_armed = 9;
        const GeomOwner* head = owner_of(body_geom(0, BODY_HEAD));
        const GeomOwner* obj = owner_of(env_obj_get(0)->geom);
        trigger_contact(head, obj);
        trigger_contact(obj, head);
        EXPECT_EQ(get_trigger_actions(), row.fires ? 3 : 0);
        EXPECT_EQ(ta->color_on, row.fires ? 7 : 0);
        EXPECT_EQ(tb->color_on, row.fires ? 9 : 0);
        EXPECT_EQ(ta->sound_played, row.fires ? 1 : 0);
        EXPECT_EQ(tb->sound_played, row.fires ? 1 : 0);
        EXPECT_EQ(sounds_played, row.fires ? std::vector<int>{3} : std::vector<int>{});
    }
}

TEST_F(CollideTest, TriggerOfNamesTheOwnersDefinitionRow)
{
    const double pos[3] = {5, 5, 2}, box[3] = {1, 1, 1};
    define_box(&def, 0, pos, box, 0);
    build();
    // trigger_of maps a body, joint or object owner to its trigger in the definition tables;
    // ground and nullptr have none.
    EXPECT_EQ(trigger_of(owner_of(body_geom(1, BODY_CHEST))), &tables.bodies[1][BODY_CHEST].trigger);
    EXPECT_EQ(trigger_of(owner_of(joint_geom(0, JOINT_L_KNEE))), &tables.joints[0][JOINT_L_KNEE].trigger);
    EXPECT_EQ(trigger_of(owner_of(env_obj_get(0)->geom)), &get_world_def()->objects[0].trigger);
    EXPECT_EQ(trigger_of(owner_of(get_ground_geom(0))), nullptr);
    EXPECT_EQ(trigger_of(nullptr), nullptr);
}

// Action 1 makes fighter 0 the winner and relaxes fighter 1; action 2 is the reverse. 3 ends the
// match as kind 1 with no winner. 4 prints a message and leaves the match alone, and 0 does
// nothing. Losers are -1 whenever the match ends.
TEST_F(CollideTest, TriggerActionsEndTheMatch)
{
    struct Row {
        int actions;
        int result;
        int kind;
        bool lists;
        int winner;
        int relaxed;  // fighter whose hinges go limp, -1 none
        const char* printed;
    } rows[] = {
        {0, 0, 0, false, -9, -1, ""},
        {1, 1, 3, true, 0, 1, ""},
        {2, 1, 3, true, 1, 0, ""},
        {3, 1, 1, false, -9, -1, ""},
        {4, 0, 0, false, -9, -1, "unknown trigger 4\n"},
    };
    build();
    const GeomOwner* a = owner_of(body_geom(0, BODY_HEAD));
    const GeomOwner* b = owner_of(body_geom(1, BODY_HEAD));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.actions);
        GameState* gs = get_game_state();
        gs->match_over = 0;
        gs->result_kind = -1;
        for (int i = 0; i < 2; i++)
            gs->winners[i] = gs->losers[i] = -9;
        for (int p = 0; p < 2; p++)
            for (int j = 0; j < NUM_JOINTS; j++)
                dJointSetHingeParam(player_get(p)->hinges[j], dParamFMax, 5.0);
        clear_trigger_actions();
        Trigger* ta = &tables.bodies[0][BODY_HEAD].trigger;
        Trigger* tb = &tables.bodies[1][BODY_HEAD].trigger;
        *ta = Trigger();
        *tb = Trigger();
        // Matching id and mask of 1 on both heads make the contact fire.
        ta->id = tb->id = ta->mask = tb->mask = 1;
        ta->action = row.actions;
        trigger_contact(a, b);
        // Captures stdout so the message printed for the unknown action can be compared.
        testing::internal::CaptureStdout();
        const int result = apply_trigger_actions();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), row.printed);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(gs->match_over, row.result);
        if (row.result) {
            EXPECT_EQ(gs->result_kind, row.kind);
            EXPECT_EQ(gs->winners[0], row.winner == 0 ? 0 : -1);
            EXPECT_EQ(gs->winners[1], row.winner == 1 ? 1 : -1);
            EXPECT_EQ(gs->losers[0], -1);
            EXPECT_EQ(gs->losers[1], -1);
        } else {
            EXPECT_EQ(gs->winners[0], -9) << "the match state is left alone";
        }
        for (int p = 0; p < 2; p++) {
            const double fmax = dJointGetHingeParam(player_get(p)->hinges[JOINT_NECK], dParamFMax);
            EXPECT_EQ(fmax, p == row.relaxed ? 0.0 : 5.0) << "fighter " << p;
        }
    }
}

TEST_F(CollideTest, GroundPartAllowedFollowsSumo)
{
    // The last two entries, -1 and 41, are part numbers that the rows expect to be never allowed.
    const int parts[] = {BODY_HEAD,
                         BODY_R_HAND,
                         BODY_L_HAND,
                         BODY_R_FOOT,
                         BODY_L_FOOT,
                         BODY_CHEST,
                         NUM_BODIES + JOINT_R_WRIST,
                         NUM_BODIES + JOINT_L_WRIST,
                         NUM_BODIES + JOINT_R_ANCHOR,
                         NUM_BODIES + JOINT_L_ANCHOR,
                         NUM_BODIES + JOINT_NECK,
                         -1,
                         41};
    struct Row {
        int sumo;
        int allowed[13];
    } rows[] = {
        {0, {0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {1, {0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 0}},
        {2, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        get_match_rules()->sumo = row.sumo;
        for (int i = 0; i < 13; i++) {
            SCOPED_TRACE(testing::Message() << "sumo " << row.sumo << " part " << parts[i]);
            EXPECT_EQ(ground_part_allowed(parts[i]), row.allowed[i]);
        }
    }
}

TEST_F(CollideTest, DojoTestIfDojoIsOffWithoutDojo)
{
    get_match_rules()->dojotype = 0;
    get_match_rules()->dojosize = 0;
    // A dojo size of 0 makes the test answer 0 everywhere. With size 100, (50, 50) answers 1 and
    // (1, -0.1) answers 0.
    EXPECT_EQ(dojo_test_if_dojo(50.0, 50.0), 0);
    get_match_rules()->dojosize = 100;
    EXPECT_EQ(dojo_test_if_dojo(50.0, 50.0), 1);
    EXPECT_EQ(dojo_test_if_dojo(1.0, -0.1), 0);
}

}  // namespace

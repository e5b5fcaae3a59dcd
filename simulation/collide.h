#ifndef SIMULATION_COLLIDE_H
#define SIMULATION_COLLIDE_H

// The collision pass: the near callback that decides whether two geoms may
// touch, picks the contact surface from their owners, makes the contact
// joints, lets closed hands grip, marks joints that dismembering parts hit,
// fires triggers and keeps the contacts of one step for scoring. Also the
// trigger logic. Nothing here allocates; main thread only.

#include <cstdint>

#include <ode/ode.h>

#include "simulation/limits.h"
#include "simulation/world.h"

// Bounds of the rule "maxcontacts": contacts asked of the engine per pair.
#define MIN_PAIR_CONTACTS 8
#define MAX_PAIR_CONTACTS 128

// One contact of the step, kept for scoring after the world step.
struct ContactRecord {
    dJointFeedback feedback;  // filled by the world step: force and torque on side A, then B
    int32_t part_a;           // body 0-20, joint 21-40, -1 other
    int32_t part_b;
    int32_t player_a;  // -1 for a non-fighter
    int32_t player_b;
    double vel_cross[3];   // side A's linear velocity cross side B's
    double pos[3];         // contact position
    double speed;          // distance between the two velocities, 0 below 5
    uint8_t touched_kind;  // GeomOwnerKind of the non-fighter side
};

// Slots of ClientState::collision_stats.
enum CollisionStat {
    STAT_FIGHTER_CONTACTS = 0,  // calls between two different fighters' parts
    STAT_FIGHTER_SETS = 1,      // contact sets between two different fighters
    STAT_SELF_CONTACTS = 2,     // calls within one fighter
    STAT_STATIC_PAIRS = 3,      // pairs with a static geom or an object
    STAT_CALLS = 4,             // callback calls
    STAT_COLLIDED = 5,          // calls that reached the engine's collide
    STAT_PRODUCED = 6,          // calls that produced contacts
    STAT_SKIPPED = 7            // pairs skipped as joined or held
};

/// Near callback for dSpaceCollide over the fight or ghost space; `data` is unused.
void collide_callback(void* data, dGeomID a, dGeomID b);
/// Contacts asked per pair: the rule "maxcontacts" clamped to 8..128.
int collide_max_contacts();
/// Position of the contact being processed by the collision pass; nullptr outside it.
/// A hand's object grip is anchored there.
const dReal* collide_contact_pos();

/// Contact record i below the present count; nullptr otherwise.
ContactRecord* contact_record_get(int i);
/// Number of contact records of the step (0..MAX_CONTACT_RECORDS).
int contact_record_count();
/// Zeroes every record and the count.
void clear_contact_records();
/// Forgets the step's records without clearing them (after scoring).
void contact_records_done();

/// 1 when `part` (0..40) may touch the ground under the rule "sumo" (0: hands and feet;
/// 1: also wrists and ankles), else 0; any other "sumo" value allows none.
int ground_part_allowed(int part);
/// 0 when the rule "dojosize" is 0, else dojo_test(x, y).
int dojo_test_if_dojo(double x, double y);

/// The trigger of a body part, joint sphere or object owner; nullptr for any other owner.
Trigger* trigger_of(const GeomOwner* owner);
/// The trigger test of one contact: when the two triggers arm each other, their actions join
/// the step's trigger actions, their colours switch on and each plays its sound once.
void trigger_contact(const GeomOwner* a, const GeomOwner* b);
/// Clears the step's trigger actions (before each collision pass).
void clear_trigger_actions();
/// The step's trigger actions (bit set).
int get_trigger_actions();
/// Carries out the step's trigger actions: 1 when they ended the match, else 0.
/// Values other than 0..3 print "unknown trigger %i" on stdout and end nothing.
int apply_trigger_actions();

#endif

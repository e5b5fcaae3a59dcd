/*
 * Decides when a fighter's hinges break and carries out each break. A threshold starts from a base
 * for each kind of joint, rises as an elbow or knee bends, drops with bruising and is scaled by a
 * percentage taken from the world rows or the match rules; load_break_kind compares per-axis
 * feedback loads against it. check_joint_breaks, apply_scheduled_breaks and the public wrappers
 * all lead into break_joint, which records the kind, bleeds, detaches or fractures, takes points
 * and queues a sound. update_spills then runs over the dismembered joints and squirts blood
 * according to how sharply the limb's body changed speed.
 */
#include "simulation/joint_break.h"

#include <algorithm>
#include <cmath>

#include "simulation/blood.h"
#include "simulation/contact_ops.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

// Unscaled thresholds: the neck gives way first, the ankles last.
#define NECK_THRESHOLD 100.0
#define JOINT_THRESHOLD 220.0
#define ANKLE_THRESHOLD 350.0
// What a fully bent elbow or knee adds to its thresholds.
#define BEND_THRESHOLD 200.0
// Share of a threshold that a full bruise takes away.
#define BRUISE_WEAKENING 0.75
// A speed change of the body a dismembered joint rides on from which blood
// squirts at full size, and from which a second, faster drop follows.
#define SPILL_FULL_SPEED 20.0
#define SPILL_SECOND_SPEED 10.0

static Player* fighter_joint(int player, int joint)
{
    Player* p = built_player(player);
    // A joint without a hinge is refused like a bad index, so callers can use hinges[joint]
    // freely.
    if (!p || joint < 0 || joint >= NUM_JOINTS || !p->hinges[joint])
        return nullptr;
    return p;
}

static bool bends_to_stop(int joint)
{
    return joint == JOINT_R_ELBOW || joint == JOINT_L_ELBOW || joint == JOINT_R_KNEE || joint == JOINT_L_KNEE;
}

static bool is_ankle(int joint) { return joint == JOINT_R_ANCHOR || joint == JOINT_L_ANCHOR; }

static double bend_fraction(const JointRecord* jr, double angle)
{
    // Example: stops -1 and 2 with angle 0.5 give (0.5 + 1) / 3 = 0.5; an angle past hi_stop
    // counts as hi_stop, which caps the result at 1, while an angle below lo_stop goes negative.
    const double span = jr->hi_stop - jr->lo_stop;
    // Equal stops would divide by zero, so such a joint counts as unbent.
    if (span == 0.0)
        return 0.0;
    return (std::min(angle, jr->hi_stop) - jr->lo_stop) / span;
}

// The threshold before the rules' percentage: bent elbows and knees hold
// more, bruised joints less, ankles always the same.
static double unscaled_threshold(const Player* p, int joint, double angle)
{
    if (is_ankle(joint))
        return ANKLE_THRESHOLD;
    // Every joint other than the neck and the ankles starts from JOINT_THRESHOLD.
    double base = joint == JOINT_NECK ? NECK_THRESHOLD : JOINT_THRESHOLD;
    if (bends_to_stop(joint)) {
        // The same fraction as joint_bend_fraction, scaled before the division.
        const JointRecord* jr = &p->joint_records[joint];
        const double span = jr->hi_stop - jr->lo_stop;
        if (span != 0.0)
            base += BEND_THRESHOLD * (std::min(angle, jr->hi_stop) - jr->lo_stop) / span;
    }
    // Joint bruises follow the NUM_BODIES body entries. Example: base 220 with bruise 0.5 gives
    // 220 - 220 * 0.5 * 0.75 = 137.5.
    return base - base * p->bruise[NUM_BODIES + joint] * BRUISE_WEAKENING;
}

// 0 and 100 both leave the threshold as it is.
static double scaled(double threshold, int pct)
{
    if (pct == 0 || pct == 100)
        return threshold;
    // Example: pct 50 halves a threshold of 220 to 110.
    return pct * threshold * 0.01;
}

float joint_dismember_threshold(int player, int joint, double angle)
{
    const Player* p = fighter_joint(player, joint);
    if (!p)
        return -1.0f;
    const JointDef* rows = get_world_def()->joints[player];
    // A row value of -1, or no row table at all, falls back to the rules' dismemberthreshold;
    // fracture thresholds always come from the rules.
    int pct = rows ? rows[joint].dm_threshold : -1;
    if (pct == -1)
        pct = get_match_rules()->dismemberthreshold;
    return (float)scaled(unscaled_threshold(p, joint, angle), pct);
}

float joint_fracture_threshold(int player, int joint, double angle)
{
    const Player* p = fighter_joint(player, joint);
    if (!p)
        return -1.0f;
    return (float)scaled(unscaled_threshold(p, joint, angle), get_match_rules()->fracturethreshold);
}

float joint_bend_fraction(int player, int joint, double angle)
{
    const Player* p = fighter_joint(player, joint);
    if (!p)
        return -1.0f;
    return (float)bend_fraction(&p->joint_records[joint], angle);
}

// The kind of break the load on one joint asks for, 0 none.
static int load_break_kind(int player, int joint)
{
    // Called only from check_joint_breaks, which has already checked the player and the hinge.
    const Player* p = player_get(player);
    const JointRecord* jr = &p->joint_records[joint];
    const double angle = dJointGetHingeAngle(p->hinges[joint]);
    const dJointFeedback* fb = &p->hinge_feedback[joint];
    const double d = joint_dismember_threshold(player, joint, angle);
    const double f = joint_fracture_threshold(player, joint, angle);
    const int flags = get_match_rules()->flags;
    // Along the turning axis the load only counts while the joint presses against a stop.
    const bool at_stop = angle <= jr->lo_stop || angle >= jr->hi_stop;
    // Axis components come from the built-in template; a non-zero entry marks component k as lying
    // along the turning axis.
    const float* axis = default_joints[joint].axis;
    for (int k = 0; k < 3; k++) {
        if (axis[k] != 0.0f && !at_stop)
            continue;
        // Load is force squared plus torque squared on the first body, for example f1 = 10 and t1
        // = 5 give 125, compared directly with the thresholds.
        const double load = fb->f1[k] * fb->f1[k] + fb->t1[k] * fb->t1[k];
        // Dismemberment is tested before fracture on each axis, and the first axis past a
        // threshold the rules allow decides the kind.
        if (load > d && (flags & RULE_FLAG_DISMEMBER))
            return BREAK_DISMEMBERED;
        if (load > f && (flags & RULE_FLAG_FRACTURE))
            return BREAK_FRACTURED;
    }
    return 0;
}

int check_joint_breaks(int player)
{
    Player* p = built_player(player);
    if (!p)
        return 1;
    for (int j = 0; j < NUM_JOINTS; j++) {
        JointRecord* jr = &p->joint_records[j];
        // Broken joints and joints without a hinge are skipped, so this path breaks each joint at
        // most once.
        if (jr->state != BREAK_INTACT || !p->hinges[j])
            continue;
        // A pending hit mark takes precedence over this frame's load check.
        if (jr->hit_mark != 0) {
            // A mark of no known kind is dropped rather than kept forever.
            if (break_joint(player, j, jr->hit_mark) != 0)
                jr->hit_mark = 0;
            continue;
        }
        const int kind = load_break_kind(player, j);
        if (kind != 0)
            break_joint(player, j, kind);
    }
    return 0;
}

int joint_detach(int player, int joint)
{
    Player* p = fighter_joint(player, joint);
    if (!p)
        return 1;
    const JointDef* row = &default_joints[joint];
    dGeomSetCollideBits(p->body_geoms[row->body1], (unsigned long)collision_all_bodies);
    dGeomSetCollideBits(p->body_geoms[row->body2], (unsigned long)collision_all_bodies);
    // Detaching to two null bodies leaves the hinge object in place, so hinges[joint] stays
    // non-null and later calls still pass fighter_joint.
    dJointAttach(p->hinges[joint], nullptr, nullptr);
    if (p->joint_geoms[joint])
        dGeomSetCollideBits(p->joint_geoms[joint], (unsigned long)collision_all_bodies);
    return 0;
}

static void spill_at_hinge(int player, Player* p, int joint)
{
    dJointID h = p->hinges[joint];
    // A hinge that holds no body gives no blood.
    if (!dJointGetBody(h, 0) && !dJointGetBody(h, 1))
        return;
    dVector3 anchor;
    dJointGetHingeAnchor(h, anchor);
    // Blood is given part number NUM_BODIES + joint, the shared numbering of bodies and joints.
    spill_blood_at_contact(player, NUM_BODIES + joint, anchor[0], anchor[1], anchor[2]);
}

static void take_break_points(int player, Player* p, int joint)
{
    // Once the match is over, breaks cost no points.
    if (get_game_state()->match_over != 0)
        return;
    const int points = joint_point_dm(player, joint);
    // The same points raise injury and lower score.
    p->injury += (float)points;
    p->score -= (float)points;
}

int break_joint(int player, int joint, int kind)
{
    Player* p = fighter_joint(player, joint);
    if (!p)
        return 1;
    JointRecord* jr = &p->joint_records[joint];
    // A joint breaks once per kind: breaking it again would take its points
    // twice and bleed from a hinge that holds nothing any more.
    if (kind == BREAK_DISMEMBERED) {
        if (jr->state == BREAK_DISMEMBERED)
            return 2;
    } else if (kind == BREAK_FRACTURED) {
        if (jr->state != BREAK_INTACT)
            return 2;
    } else {
        return 2;
    }
    // hit_mark is cleared so check_joint_breaks does not break the joint again from the old mark.
    jr->state = kind;
    jr->pending_record = kind;
    jr->hit_mark = 0;
    p->broken_count++;
    if (kind == BREAK_DISMEMBERED) {
        // Bleeding comes before detaching so that spill_at_hinge still finds the hinge's bodies.
        spill_at_hinge(player, p, joint);
        joint_detach(player, joint);
        take_break_points(player, p, joint);
        // Losing a limb takes the fighter's strength: every motor lets go.
        for (int j = 0; j < NUM_JOINTS; j++) {
            if (!p->hinges[j])
                continue;
            // Zero velocity and zero maximum force leave each hinge with no motor drive.
            dJointSetHingeParam(p->hinges[j], dParamVel, 0.0);
            dJointSetHingeParam(p->hinges[j], dParamFMax, 0.0);
        }
        p->sound_pending = BREAK_SOUND_DISMEMBER;
    } else {
        joint_fracture(player, joint);
        take_break_points(player, p, joint);
        // Only a neck fracture has its own sound; other fractures share the dismemberment sound.
        p->sound_pending = joint == JOINT_NECK ? BREAK_SOUND_NECK_FRACTURE : BREAK_SOUND_DISMEMBER;
    }
    return 0;
}

int joint_dismember(int player, int joint) { return break_joint(player, joint, BREAK_DISMEMBERED); }

int joint_fracture_safe(int player, int joint)
{
    // Only -1 is refused here; other out-of-range values are left to joint_fracture.
    if (player == -1 || joint == -1)
        return 1;
    return joint_fracture(player, joint);
}

void apply_scheduled_breaks(int frame)
{
    int n = get_game_state()->num_players;
    if (n > fighters_built())
        n = fighters_built();
    for (int i = 0; i < n; i++) {
        Player* p = built_player(i);
        if (!p)
            continue;
        for (int j = 0; j < NUM_JOINTS; j++) {
            const ScheduledBreak* s = &p->scheduled_breaks[j];
            // A break due at or before `frame` fires even if its frame passed earlier; once
            // broken, the joint is no longer intact and is skipped.
            if (p->joint_records[j].state != BREAK_INTACT || s->kind == 0 || s->frame > frame)
                continue;
            break_joint(i, j, s->kind);
        }
    }
}

int joint_spill_update(int player, int joint)
{
    Player* p = fighter_joint(player, joint);
    if (!p)
        return 1;
    JointRecord* jr = &p->joint_records[joint];
    if (jr->state != BREAK_DISMEMBERED)
        return 2;
    dGeomID t = p->joint_geoms[joint];
    // The joint's sphere, still riding on a body after the detach, marks the wound; without one
    // nothing spills.
    dBodyID body = t ? dGeomGetBody(t) : nullptr;
    if (!body)
        return 0;
    dVector3 pos;
    dMatrix3 rot;
    geom_transform_pose(t, pos, rot);
    const dReal* centre = dBodyGetPosition(body);
    // Direction from the body's centre to the wound, with a zero fourth component for the ODE
    // vector padding.
    dVector3 dir = {pos[0] - centre[0], pos[1] - centre[1], pos[2] - centre[2], 0.0};
    vec3_normalize(dir);
    const double speed = vec3_len(dBodyGetLinearVel(body));
    // The speed is compared with the one stored on the previous call, and the new speed is stored
    // right away.
    double change = std::fabs(speed - jr->last_speed);
    jr->last_speed = speed;
    double grow;
    // Example: a change of 8 gives grow 0.4; a change of 25 is capped to 20 with grow 1, and then
    // also brings a second drop of base size plus (20 - 10) * 0.05 = 0.5.
    if (change >= SPILL_FULL_SPEED) {
        change = SPILL_FULL_SPEED;
        grow = 1.0;
    } else if (change > 0.0) {
        grow = change * 0.05;
    } else {
        return 0;
    }
    // A wound pointing down (dir[2] = -1) gives a base of 2, while one pointing straight up gives
    // 0 plus grow.
    const double size = (1.0 - dir[2]) + grow;
    if (size < 0.0)
        return 0;
    spill_blood_from_joint(player, NUM_BODIES + joint, pos, dir, 4.0, size);
    if (change > SPILL_SECOND_SPEED) {
        const double size2 = (1.0 - dir[2]) + (change - SPILL_SECOND_SPEED) * 0.05;
        if (size2 >= 0.0)
            spill_blood_from_joint(player, NUM_BODIES + joint, pos, dir, 5.0, size2);
    }
    return 0;
}

int update_spills(int player)
{
    Player* p = built_player(player);
    if (!p)
        return 1;
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (p->joint_records[j].state == BREAK_DISMEMBERED)
            joint_spill_update(player, j);
    }
    return 0;
}

int joint_stress(int player, int joint, float out[3])
{
    const Player* p = fighter_joint(player, joint);
    if (!p || !out)
        return 1;
    const dJointFeedback* fb = &p->hinge_feedback[joint];
    for (int k = 0; k < 3; k++)
        out[k] = (float)(fb->f1[k] * fb->f1[k] + fb->t1[k] * fb->t1[k]);
    return 0;
}

float joint_stress_total(int player, int joint)
{
    float s[3];
    if (joint_stress(player, joint, s) != 0)
        return -1.0f;
    return s[0] + s[1] + s[2];
}

/*
 * Decides, for each pair of geoms the space hands it, whether the pair may touch, and makes the
 * contact joints for it. Pairs joined by a non-contact joint and hands holding the static object
 * they touch are skipped. Otherwise a surface is picked from the two owners and the engine is
 * asked for up to collide_max_contacts() contacts, within the pass's contact budget. Each contact
 * becomes a joint. A blood drop's first contact lands it and ends the call; any other contact may
 * dismember, grip, fire triggers and be kept as a record for scoring. Records and the budget last
 * until clear_contact_records or contact_records_done starts the next pass.
 */
#include "simulation/collide.h"

#include <cstring>

#include "simulation/blood.h"
#include "simulation/contact_ops.h"
#include "simulation/fight_events.h"
#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/sane_values.h"
#include "simulation/vecmath.h"

// Scratch for the engine's contacts of one pair; only the first n it returns are used.
static dContact contacts[MAX_PAIR_CONTACTS];
// Filled in order by record_contact, which writes at num_contact_records and then increments it;
// the callback stops recording at MAX_CONTACT_RECORDS, so the index stays in range.
static ContactRecord contact_records[MAX_CONTACT_RECORDS];
static int num_contact_records;
// The contact being processed, so that a hand's object grip can anchor on it.
static const dReal* current_contact_pos;

// The clamp keeps dCollide inside the contacts scratch array: maxcontacts 4 asks for 8 contacts,
// and 500 asks for 128.
int collide_max_contacts()
{
    const int n = get_match_rules()->maxcontacts;
    if (n < MIN_PAIR_CONTACTS)
        return MIN_PAIR_CONTACTS;
    if (n > MAX_PAIR_CONTACTS)
        return MAX_PAIR_CONTACTS;
    return n;
}

const dReal* collide_contact_pos() { return current_contact_pos; }

ContactRecord* contact_record_get(int i)
{
    if (i < 0 || i >= num_contact_records)
        return nullptr;
    return &contact_records[i];
}

int contact_record_count() { return num_contact_records; }

// Whoever ends a step's contacts also starts the next pass's contact budget.
void clear_contact_records()
{
    // Zeroing also clears each record's feedback and touched_kind, which contact_records_done
    // leaves as they were; both restart the contact budget.
    memset(contact_records, 0, sizeof contact_records);
    num_contact_records = 0;
    sane_contacts_begin();
}

void contact_records_done()
{
    num_contact_records = 0;
    sane_contacts_begin();
}

int ground_part_allowed(int part)
{
    const int sumo = get_match_rules()->sumo;
    // Any sumo value other than 0 or 1 allows no part, so every ground contact counts against the
    // fighter.
    if (sumo != 0 && sumo != 1)
        return 0;
    switch (part) {
    case BODY_R_HAND:
    case BODY_L_HAND:
    case BODY_R_FOOT:
    case BODY_L_FOOT:
        return 1;
    case NUM_BODIES + JOINT_R_WRIST:
    case NUM_BODIES + JOINT_L_WRIST:
    case NUM_BODIES + JOINT_R_ANCHOR:
    case NUM_BODIES + JOINT_L_ANCHOR:
        // Joint slots are NUM_BODIES + joint, so wrists and ankles pass only under sumo 1.
        return sumo == 1;
    default:
        return 0;
    }
}

int dojo_test_if_dojo(double x, double y)
{
    if (get_match_rules()->dojosize == 0)
        return 0;
    return dojo_test(x, y);
}

// The definition row of a fighter owner's body (a joint sphere's is the body it rides on).
static const BodyDef* owner_body_row(const GeomOwner* w)
{
    // A joint sphere's owner carries the index of the body it rides on, so the same range check on
    // index covers both kinds of owner.
    if (!w->player || w->player_index < 0 || w->player_index >= MAX_PLAYERS)
        return nullptr;
    if (w->index < 0 || w->index >= NUM_BODIES)
        return nullptr;
    const BodyDef* table = get_world_def()->bodies[w->player_index];
    return table ? &table[w->index] : nullptr;
}

static int body_row_flag(const GeomOwner* w)
{
    const BodyDef* row = owner_body_row(w);
    return row ? row->flag : 0;
}

static void mark_joint_hit(const GeomOwner* w)
{
    if (!w->player || w->joint < 0 || w->joint >= NUM_JOINTS)
        return;
    // Only marks the joint as hit; the joint is broken elsewhere, from this mark.
    w->player->joint_records[w->joint].hit_mark = BREAK_DISMEMBERED;
}

static int object_flag(const GeomOwner* w)
{
    if (w->index < 0 || w->index >= MAX_ENV_OBJS)
        return 0;
    return get_world_def()->objects[w->index].flag;
}

// A closed hand already holding the static object it touches pushes nothing.
static int holds_static(dBodyID ba, dBodyID bb, const GeomOwner* wa, const GeomOwner* wb)
{
    // Only a pair where exactly one side has a body qualifies; that side is taken as the hand and
    // the body-less side as the static object.
    if ((ba != nullptr) == (bb != nullptr))
        return 0;
    const GeomOwner* hand = ba ? wa : wb;
    const GeomOwner* other = ba ? wb : wa;
    if (!hand->player || other->kind != OWNER_ENV_OBJ)
        return 0;
    if (hand->index != BODY_R_HAND && hand->index != BODY_L_HAND)
        return 0;
    // Skipped only when this hand already has a grip joint and its grip_object is this very
    // object's index.
    return hand->player->grip_joints[hand->index] && hand->player->grip_object[hand->index] == other->index;
}

struct Surface {
    double mu, bounce, bounce_vel, soft_cfm;
};

static Surface pick_surface(dBodyID ba, dBodyID bb, const GeomOwner* wa, const GeomOwner* wb, int32_t* stats)
{
    const PhysicsConstants* pc = get_physics_constants();
    const WorldDef* wd = get_world_def();
    const bool object = wa->kind == OWNER_ENV_OBJ || wb->kind == OWNER_ENV_OBJ;
    Surface s;
    // Static when either side has no body or either is an environment object, even a moving one.
    if (!ba || !bb || object) {
        stats[STAT_STATIC_PAIRS]++;
        s.mu = (double)wd->ground_friction;
        if (wa->kind == OWNER_BLOOD || wb->kind == OWNER_BLOOD) {
            s.bounce = (double)pc->blood_bounce;
            s.bounce_vel = (double)pc->blood_bounce_vel;
            s.soft_cfm = object ? (double)pc->soft_cfm_env : (double)pc->soft_cfm;
        } else if (object) {
            if (wd->friction_set) {
                // With friction set, both owners' values combine: mu 0.4 and 0.8 give 0.6, and
                // bounce 0.5 and 0.2 give 0.1.
                s.bounce = wa->bounce * wb->bounce;
                s.mu = (wa->mu + wb->mu) / 2.0;
            } else {
                s.bounce = (double)pc->ground_bounce;
            }
            s.bounce_vel = (double)pc->ground_bounce_vel;
            s.soft_cfm = (double)pc->soft_cfm_env;
        } else {
            s.bounce = (double)pc->ground_bounce;
            s.bounce_vel = (double)pc->ground_bounce_vel;
            s.soft_cfm = (double)pc->soft_cfm;
        }
    } else {
        s.mu = (double)pc->player_mu;
        s.bounce = (double)pc->player_bounce;
        s.bounce_vel = (double)pc->player_bounce_vel;
        s.soft_cfm = (double)pc->soft_cfm;
        if (wa->player == wb->player)
            stats[STAT_SELF_CONTACTS]++;
        else
            stats[STAT_FIGHTER_CONTACTS]++;
    }
    return s;
}

// Marks the joint that a dismembering object or body part hits.
static void dismember_hits(const GeomOwner* wa, const GeomOwner* wb, int* skip)
{
    const GeomOwner* side[2] = {wa, wb};
    for (int k = 0; k < 2; k++) {
        const GeomOwner* obj = side[k];
        const GeomOwner* hit = side[1 - k];
        if (obj->kind != OWNER_ENV_OBJ)
            continue;
        const int flag = object_flag(obj);
        // An object that dismembers marks the fighter part it touches unless that part's row
        // forbids dismembering; a not-scored object sets skip for the rest of the pair's contacts.
        if ((flag & PART_FLAG_DISMEMBERS) && hit->player && !(body_row_flag(hit) & PART_FLAG_NO_DISMEMBER))
            mark_joint_hit(hit);
        if (flag & OBJ_FLAG_NOT_SCORED)
            *skip = 1;
    }
    if (!wa->player || !wb->player)
        return;
    // Between two fighters at most one joint is marked per contact: side A's dismembering body
    // part is tried first, and only if it fails is B's tried.
    if (wa->part >= 0 && wa->part < NUM_BODIES && (body_row_flag(wa) & PART_FLAG_DISMEMBERS) &&
        !(body_row_flag(wb) & PART_FLAG_NO_DISMEMBER)) {
        mark_joint_hit(wb);
    } else if (wb->part >= 0 && wb->part < NUM_BODIES && (body_row_flag(wb) & PART_FLAG_DISMEMBERS) &&
               !(body_row_flag(wa) & PART_FLAG_NO_DISMEMBER)) {
        mark_joint_hit(wa);
    }
}

// A closed hand grips what it touches; the first hand that matches wins.
static int try_grips(const GeomOwner* wa, const GeomOwner* wb, int skip)
{
    // The order is left hand of A, left of B, right of A, right of B, and the grip_try result
    // replaces skip: an object grip returns 1, so that contact is neither triggered nor recorded.
    if (wa->player && wa->index == BODY_L_HAND && wa->player->grip_l == GRIP_CLOSED)
        return grip_try(wa->player_index, wb->player_index, BODY_L_HAND, wb->index);
    if (wb->player && wb->index == BODY_L_HAND && wb->player->grip_l == GRIP_CLOSED)
        return grip_try(wb->player_index, wa->player_index, BODY_L_HAND, wa->index);
    if (wa->player && wa->index == BODY_R_HAND && wa->player->grip_r == GRIP_CLOSED)
        return grip_try(wa->player_index, wb->player_index, BODY_R_HAND, wb->index);
    if (wb->player && wb->index == BODY_R_HAND && wb->player->grip_r == GRIP_CLOSED)
        return grip_try(wb->player_index, wa->player_index, BODY_R_HAND, wa->index);
    return skip;
}

static int owner_team(const GeomOwner* w) { return w->player ? w->player->team : -1; }

// Whether a contact goes into the records for scoring (ghost mode was ruled out before).
static int contact_is_recorded(const GeomOwner* wa, const GeomOwner* wb, dBodyID ba, dBodyID bb, const dReal* pos)
{
    const GameState* gs = get_game_state();
    const MatchRules* rules = get_match_rules();
    // With several teams the sides are compared by team, and a non-fighter counts as team -1;
    // otherwise they are compared by player index.
    const bool same_side = gs->num_teams > 1 ? owner_team(wa) == owner_team(wb) : wa->player_index == wb->player_index;
    if (same_side)
        return rules->damage != 0;
    // A fighter-vs-fighter pair on opposite sides is recorded unless the damage rule is 2; on the
    // same side it is recorded only when damage is nonzero.
    if (wa->player && wb->player)
        return rules->damage != 2;
    if (wa->kind == OWNER_ENV_OBJ || wb->kind == OWNER_ENV_OBJ)
        return 1;
    // The ground: the fighter side's speed feeds the impact sounds.
    Player* fighter = wa->player ? wa->player : wb->player;
    dBodyID body = wa->player ? ba : bb;
    if (fighter && body)
        fighter->ground_speed += (float)vec3_len(dBodyGetLinearVel(body));
    const bool allowed = ground_part_allowed(wa->part) || ground_part_allowed(wb->part);
    // dojo_test returns 1 outside the dojo, so an outside contact is always recorded. Inside, it
    // is dropped only when the DQ flag is set and a part allowed on the ground touches.
    if (rules->dojosize != 0) {
        if (dojo_test(pos[0], pos[1]))
            return 1;
        return !((rules->flags & RULE_FLAG_DQ) && allowed);
    }
    // Without a dojo, a ground contact counts only when neither part is one the sumo rule allows
    // there.
    return !allowed;
}

static void record_contact(dJointID cj, const GeomOwner* wa, const GeomOwner* wb, dBodyID ba, dBodyID bb,
                           const dContactGeom* g)
{
    // The feedback points into this record, so the world step fills it in place; the record must
    // stay where it is until scoring has read it.
    ContactRecord* r = &contact_records[num_contact_records];
    dJointSetFeedback(cj, &r->feedback);
    r->part_a = wa->part;
    r->part_b = wb->part;
    r->player_a = wa->player_index;
    r->player_b = wb->player_index;
    if (ba && bb && !get_game_state()->ghost_mode) {
        const dReal* va = dBodyGetLinearVel(ba);
        const dReal* vb = dBodyGetLinearVel(bb);
        const Vec3d c = vec3_cross_xyz(va[0], va[1], va[2], vb[0], vb[1], vb[2]);
        r->vel_cross[0] = c.x;
        r->vel_cross[1] = c.y;
        r->vel_cross[2] = c.z;
        r->speed = vec3_dist_min5(va, vb);
    } else {
        r->vel_cross[0] = r->vel_cross[1] = r->vel_cross[2] = 0.0;
        r->speed = 0.0;
    }
    r->pos[0] = g->pos[0];
    r->pos[1] = g->pos[1];
    r->pos[2] = g->pos[2];
    // When both sides are fighters, touched_kind keeps whatever value the slot already held.
    if (wa->player_index == -1)
        r->touched_kind = (uint8_t)wa->kind;
    else if (wb->player_index == -1)
        r->touched_kind = (uint8_t)wb->kind;
    num_contact_records++;
}

void collide_callback(void* data, dGeomID a, dGeomID b)
{
    (void)data;
    int32_t* stats = get_client_state()->collision_stats;
    stats[STAT_CALLS]++;
    dBodyID ba = dGeomGetBody(a);
    dBodyID bb = dGeomGetBody(b);
    // Excluding contact joints means an earlier contact between the two bodies does not stop new
    // ones.
    if (ba && bb && dAreConnectedExcluding(ba, bb, dJointTypeContact)) {
        stats[STAT_SKIPPED]++;
        return;
    }
    const GeomOwner* wa = static_cast<const GeomOwner*>(dGeomGetData(a));
    const GeomOwner* wb = static_cast<const GeomOwner*>(dGeomGetData(b));
    // Only the pick ray has no owner, and it collides with nothing.
    if (!wa || !wb)
        return;
    if (holds_static(ba, bb, wa, wb)) {
        stats[STAT_SKIPPED]++;
        return;
    }

    const Surface s = pick_surface(ba, bb, wa, wb, stats);
    const int max_contacts = collide_max_contacts();
    // The surface is written to every slot that may be asked for, because the count found is only
    // known after dCollide.
    for (int i = 0; i < max_contacts; i++) {
        dSurfaceParameters* p = &contacts[i].surface;
        p->mode = dContactBounce | dContactSoftCFM;
        p->mu = s.mu;
        p->bounce = s.bounce;
        p->bounce_vel = s.bounce_vel;
        p->soft_cfm = s.soft_cfm;
    }
    stats[STAT_COLLIDED]++;
    // Past the pass's contact budget a pair adds nothing: overlapping bodies
    // would otherwise make the step's cost explode. A blood drop makes one
    // contact of its own island with the ground and costs the solver nothing.
    // Once the budget is spent a pair is not even collided: in a pile of big
    // boxes the pairs would otherwise ask for tens of thousands of contacts.
    const bool drop = wa->kind == OWNER_BLOOD || wb->kind == OWNER_BLOOD;
    if (!drop && sane_contacts_spent())
        return;
    const int found = dCollide(a, b, max_contacts, &contacts[0].geom, sizeof(dContact));
    // Taking from the budget may grant fewer contacts than were found; only the first n are used.
    const int n = drop ? found : sane_contacts_take(found);
    if (n <= 0)
        return;
    // Capping the depth bounds the correction force a deep overlap would otherwise ask of the
    // solver.
    for (int i = 0; i < n; i++) {
        if (contacts[i].geom.depth > SANE_CONTACT_DEPTH)
            contacts[i].geom.depth = SANE_CONTACT_DEPTH;
    }
    stats[STAT_PRODUCED]++;
    if (wa->player && wb->player && wa->player != wb->player)
        stats[STAT_FIGHTER_SETS]++;

    const GameState* gs = get_game_state();
    const MatchRules* rules = get_match_rules();
    const int ka = wa->kind, kb = wb->kind;
    // Dismembering and grips run only for body-to-body, object-to-body or object-to-object pairs,
    // never against the ground, and not while paused.
    const bool hits = ((ba && bb) || (ka == OWNER_ENV_OBJ && (bb || kb == OWNER_ENV_OBJ)) ||
                       (kb == OWNER_ENV_OBJ && (ba || ka == OWNER_ENV_OBJ))) &&
                      gs->game_paused == 0 && ka != OWNER_GROUND && kb != OWNER_GROUND;
    int skip = 0;
    for (int i = 0; i < n; i++) {
        dJointID cj = dJointCreateContact(get_ode_world(), get_contact_group(), &contacts[i]);
        dJointAttach(cj, ba, bb);
        // The joint for the first contact is already made; returning here gives a drop one contact
        // joint and one landing per call.
        if (ka == OWNER_BLOOD || kb == OWNER_BLOOD) {
            const GeomOwner* drop = ka == OWNER_BLOOD ? wa : wb;
            dBodyID body = ka == OWNER_BLOOD ? ba : bb;
            blood_drop_landed(drop->drop, body ? vec3_len(dBodyGetLinearVel(body)) : 0.0);
            fight_event_push_args(FIGHT_EVENT_REPLAY_CACHE_ADD_EVENT, gs->match_frame, drop->drop);
            return;
        }
        // Set only around dismembering and grips, so grip_try can anchor an object grip at this
        // contact.
        current_contact_pos = contacts[i].geom.pos;
        if (hits) {
            if ((rules->flags & RULE_FLAG_DISMEMBER) && wa->player_index != wb->player_index)
                dismember_hits(wa, wb, &skip);
            skip = try_grips(wa, wb, skip);
        }
        current_contact_pos = nullptr;
        // Once set, skip holds for the pair's remaining contacts, unless a later grip_try result
        // replaces it.
        if (skip || gs->ghost_mode || num_contact_records >= MAX_CONTACT_RECORDS)
            continue;
        trigger_contact(wa, wb);
        if (contact_is_recorded(wa, wb, ba, bb, contacts[i].geom.pos))
            record_contact(cj, wa, wb, ba, bb, &contacts[i].geom);
    }
}

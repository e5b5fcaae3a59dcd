/*
 * Copies one fighter's mod onto the other and keeps vav's height offset consistent with the Body
 * page. copy_player_mod copies the shape, placement and physical values of each body and joint
 * row. copy_positions copies only positions, shifting z by the offset vav_offset gives.
 */
#include "modmaker/mod_maker.h"

#include <string.h>

#include "modmaker/mod_maker_local.h"
#include "modmaker/mod_misc_page.h"
#include "simulation/world.h"

float mod_copy_offset(int vav_chosen, int world_version)
{
    // The float of the Body page's 0.05 is 0.05f: the copies and the pages agree on the offset.
    return (float)vav_offset_in(vav_chosen, world_version);
}

// An index outside 0..MM_MISC_BUTTONS-1 gives nullptr.
gcn::Button* ModMaker::misc_button(int i) { return i >= 0 && i < MM_MISC_BUTTONS ? misc.buttons[i] : nullptr; }

// Nothing happens for an index outside 0..1, a copy onto itself, a missing table, or two players
// sharing one table.
void ModMaker::copy_player_mod(int from, int to)
{
    WorldDef* w = get_world_def();
    if (from < 0 || from > 1 || to < 0 || to > 1 || from == to)
        return;
    BodyDef* bf = w->bodies[from];
    BodyDef* bt = w->bodies[to];
    JointDef* jf = w->joints[from];
    JointDef* jt = w->joints[to];
    if (!bf || !bt || !jf || !jt || bf == bt || jf == jt)
        return;
    // Members not copied here keep the destination's values.
    for (int i = 0; i < NUM_BODIES; i++) {
        const BodyDef& s = bf[i];
        BodyDef& d = bt[i];
        memcpy(d.pos, s.pos, sizeof d.pos);
        memcpy(d.rot, s.rot, sizeof d.rot);
        memcpy(d.sides, s.sides, sizeof d.sides);
        memcpy(d.force, s.force, sizeof d.force);
        d.density = s.density;
        d.thrust = s.thrust;
        d.flag = s.flag;
        d.trigger.id = s.trigger.id;
        d.trigger.mask = s.trigger.mask;
        d.trigger.action = s.trigger.action;
    }
    for (int i = 0; i < NUM_JOINTS; i++) {
        const JointDef& s = jf[i];
        JointDef& d = jt[i];
        memcpy(d.pos, s.pos, sizeof d.pos);
        memcpy(d.axis, s.axis, sizeof d.axis);
        d.range_hi = s.range_hi;
        d.range_lo = s.range_lo;
        d.velocity = s.velocity;
        d.radius = s.radius;
        d.strength = s.strength;
        d.dm_threshold = s.dm_threshold;
    }
}

// Copies x and y of the `from` rows and z plus `dz` into the `to` rows.
static void copy_positions(int from, int to, float dz)
{
    WorldDef* w = get_world_def();
    BodyDef* bf = w->bodies[from];
    BodyDef* bt = w->bodies[to];
    JointDef* jf = w->joints[from];
    JointDef* jt = w->joints[to];
    if (!bf || !bt || !jf || !jt || bf == bt || jf == jt)
        return;
    for (int i = 0; i < NUM_BODIES; i++) {
        bt[i].pos[0] = bf[i].pos[0];
        bt[i].pos[1] = bf[i].pos[1];
        bt[i].pos[2] = bf[i].pos[2] + dz;
    }
    for (int i = 0; i < NUM_JOINTS; i++) {
        jt[i].pos[0] = jf[i].pos[0];
        jt[i].pos[1] = jf[i].pos[1];
        jt[i].pos[2] = jf[i].pos[2] + dz;
    }
}

// Vav's copy sits lower by the offset: with an offset of 0.05, a z of 1.0 becomes 0.95, and
// copying back adds the offset again. The offset is taken for the edited player, so it is 0 unless
// that player is 1.
void ModMaker::copy_positions_to_vav() { copy_positions(0, 1, (float)-vav_offset(edited_player())); }

void ModMaker::copy_positions_from_vav() { copy_positions(1, 0, (float)vav_offset(edited_player())); }

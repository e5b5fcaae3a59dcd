#include <ode/ode.h>

#include "base/colors.h"
#include "render/renderer.h"
#include "scene/fight_scene.h"
#include "simulation/physics.h"
#include "simulation/world.h"

// A fighter that stands nowhere in the world: the built-in templates drawn at
// a place of the caller's choosing, for scripts that show the body (the shop).

// Grey, the colour of a fighter without a look.
#define ZULI_PREVIEW_COLOR 8

static const double zero3[3] = {0, 0, 0};

// The templates' joints as spheres, then their body parts by shape, untextured.
static void draw_pose(const BodyDef* bodies, const JointDef* joints)
{
    set_named_color(ZULI_PREVIEW_COLOR);
    static const double identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int j = 0; j < NUM_JOINTS; j++) {
        const double pos[3] = {joints[j].pos[0], joints[j].pos[1], joints[j].pos[2]};
        render_draw_sphere_dreal(pos, zero3, zero3, identity, joints[j].radius, PASS_SOLID, nullptr, nullptr, 0);
    }
    for (int b = 0; b < NUM_BODIES; b++) {
        const BodyDef* d = &bodies[b];
        const double pos[3] = {d->pos[0], d->pos[1], d->pos[2]};
        dMatrix3 rot;
        rotation_from_euler(rot, d->rot[0], d->rot[1], d->rot[2]);
        switch (d->shape) {
        case SHAPE_SPHERE:
            render_draw_sphere_dreal(pos, zero3, zero3, rot, d->sides[0], PASS_SOLID, nullptr, nullptr, 0);
            break;
        case SHAPE_BOX: {
            const double sides[3] = {d->sides[0], d->sides[1], d->sides[2]};
            render_draw_box_dreal(pos, zero3, zero3, rot, sides, PASS_SOLID, nullptr, nullptr, 0);
            break;
        }
        case SHAPE_CYLINDER:
            render_draw_capsule_dreal(pos, zero3, zero3, rot, d->sides[1], d->sides[0], PASS_SOLID, nullptr, nullptr,
                                      0);
            break;
        default:
            break;
        }
    }
}

void draw_zuli_preview(float x, float y, float z)
{
    BodyDef bodies[NUM_BODIES];
    JointDef joints[NUM_JOINTS];
    if (build_body_tables(bodies, joints, 1.0f, 1.0f, 1.0f) != 0)
        return;
    const float at[3] = {x, y, z};
    for (int k = 0; k < 3; k++) {
        for (int b = 0; b < NUM_BODIES; b++)
            bodies[b].pos[k] += at[k];
        for (int j = 0; j < NUM_JOINTS; j++)
            joints[j].pos[k] += at[k];
    }
    draw_pose(bodies, joints);
}

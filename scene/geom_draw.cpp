/*
 * Draws ODE geoms (capsules, spheres, boxes and a transform wrapping a sphere) through the
 * renderer's dReal entry points, and returns at once for a null geom. draw_geom and
 * draw_env_object take the pose from the geom and the velocities from geom_body_velocities.
 * draw_geom_at_pose and draw_bodypart_geom use a supplied pose with zero velocities, in the solid
 * pass, untextured and with shine 0. Any other geom class draws nothing.
 */
#include "scene/fight_scene.h"

#include "render/renderer.h"
#include "scene/fight_scene_local.h"
#include "simulation/vecmath.h"

// Zero linear and angular velocities, passed where the live draws pass geom_body_velocities'
// results.
static const double zero3[3] = {0.0, 0.0, 0.0};

void draw_geom(dGeomID geom, int pass, Texture* tex, Texture* bump, int shine, float scale)
{
    if (!geom)
        return;
    double lin[3], ang[3];
    geom_body_velocities(geom, lin, ang);
    const dReal* pos = dGeomGetPosition(geom);
    const dReal* rot = dGeomGetRotation(geom);
    switch (dGeomGetClass(geom)) {
    case dCapsuleClass: {
        dReal radius, length;
        dGeomCapsuleGetParams(geom, &radius, &length);
        // Only the sizes are scaled, never the position, so the shape grows about its centre:
        // radius 0.2 and length 0.5 at scale 1.1 become 0.22 and 0.55.
        render_draw_capsule_dreal(pos, lin, ang, rot, (float)length * scale, (float)radius * scale, pass, tex, bump,
                                  shine);
        break;
    }
    case dSphereClass:
        render_draw_sphere_dreal(pos, lin, ang, rot, (float)dGeomSphereGetRadius(geom) * scale, pass, tex, bump, shine);
        break;
    case dBoxClass: {
        dVector3 sides;
        dGeomBoxGetLengths(geom, sides);
        // Each side is scaled into doubles: sides 0.2, 0.4, 0.1 at scale 2 give 0.4, 0.8, 0.2.
        const double size[3] = {sides[0] * scale, sides[1] * scale, sides[2] * scale};
        render_draw_box_dreal(pos, lin, ang, rot, size, pass, tex, bump, shine);
        break;
    }
    case dGeomTransformClass: {
        dVector3 inner_pos;
        dMatrix3 inner_rot;
        // The helper returns the wrapped geom and fills inner_pos and inner_rot, which replace the
        // transform's own pose. Only a wrapped sphere is drawn; the velocities still come from the
        // transform geom.
        dGeomID inner = geom_transform_pose(geom, inner_pos, inner_rot);
        if (inner && dGeomGetClass(inner) == dSphereClass)
            render_draw_sphere_dreal(inner_pos, lin, ang, inner_rot, (float)dGeomSphereGetRadius(inner) * scale, pass,
                                     tex, bump, shine);
        break;
    }
    default:
        break;
    }
}

void draw_env_object(dGeomID geom, int pass, Texture* tex, Texture* bump, int shine, bool see_through)
{
    if (!geom)
        return;
    double lin[3], ang[3];
    geom_body_velocities(geom, lin, ang);
    const dReal* pos = dGeomGetPosition(geom);
    const dReal* rot = dGeomGetRotation(geom);
    switch (dGeomGetClass(geom)) {
    case dCapsuleClass: {
        dReal radius, length;
        dGeomCapsuleGetParams(geom, &radius, &length);
        // Environment objects are never scaled, and see_through goes to the renderer beside shine.
        render_draw_object_capsule_dreal(pos, lin, ang, rot, (float)length, (float)radius, pass, tex, bump, see_through,
                                         shine);
        break;
    }
    case dSphereClass:
        render_draw_object_sphere_dreal(pos, lin, ang, rot, (float)dGeomSphereGetRadius(geom), pass, tex, bump,
                                        see_through, shine);
        break;
    case dBoxClass: {
        dVector3 sides;
        dGeomBoxGetLengths(geom, sides);
        render_draw_object_box_dreal(pos, lin, ang, rot, sides, pass, tex, bump, see_through, shine);
        break;
    }
    // Transform geoms fall here, so a transform-wrapped environment object draws nothing.
    default:
        break;
    }
}

// Ghost poses of joint spheres are already the sphere's own pose, so a
// transform only tells which sphere to draw.
void draw_geom_at_pose(dGeomID geom, const double pos[3], const double rot[12])
{
    if (!geom)
        return;
    switch (dGeomGetClass(geom)) {
    case dCapsuleClass: {
        dReal radius, length;
        dGeomCapsuleGetParams(geom, &radius, &length);
        render_draw_capsule_dreal(pos, zero3, zero3, rot, (float)length, (float)radius, PASS_SOLID, nullptr, nullptr,
                                  0);
        break;
    }
    case dSphereClass:
        render_draw_sphere_dreal(pos, zero3, zero3, rot, (float)dGeomSphereGetRadius(geom), PASS_SOLID, nullptr,
                                 nullptr, 0);
        break;
    case dBoxClass: {
        dVector3 sides;
        dGeomBoxGetLengths(geom, sides);
        // Box sizes come from the geom itself; draw_bodypart_geom is the path that supplies other
        // sides.
        render_draw_box_dreal(pos, zero3, zero3, rot, sides, PASS_SOLID, nullptr, nullptr, 0);
        break;
    }
    case dGeomTransformClass: {
        dVector3 inner_pos;
        dMatrix3 inner_rot;
        // The inner pose is ignored here: the wrapped geom only supplies the sphere's radius, and
        // the caller's pos and rot are used.
        dGeomID inner = geom_transform_pose(geom, inner_pos, inner_rot);
        if (inner && dGeomGetClass(inner) == dSphereClass)
            render_draw_sphere_dreal(pos, zero3, zero3, rot, (float)dGeomSphereGetRadius(inner), PASS_SOLID, nullptr,
                                     nullptr, 0);
        break;
    }
    default:
        break;
    }
}

void draw_bodypart_geom(dGeomID geom, const double pos[3], const double rot[12], const double sides[3])
{
    // Only a box takes the supplied sides. Other classes, and a null geom, go to
    // draw_geom_at_pose, which reads sizes from the geom or returns at once.
    if (geom && dGeomGetClass(geom) == dBoxClass) {
        render_draw_box_dreal(pos, zero3, zero3, rot, sides, PASS_SOLID, nullptr, nullptr, 0);
        return;
    }
    draw_geom_at_pose(geom, pos, rot);
}

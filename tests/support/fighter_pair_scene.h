#ifndef TESTS_SUPPORT_FIGHTER_PAIR_SCENE_H
#define TESTS_SUPPORT_FIGHTER_PAIR_SCENE_H

// Both fighters of the built-in world as the 42 primitives of their body
// parts at the template's pose (fighter 1 mirrored to face fighter 0), drawn
// through a renderer's fighter or direct operations. Shared by the shader
// renderer's tests and benchmarks.

#include "render/gl.h"
#include "render/renderer.h"
#include "simulation/world.h"

namespace vk_test_support {

#define FIGHTER_PAIR_PRIMITIVES (2 * NUM_BODIES)

struct ScenePrimitive {
    int shape;  // ShapeCode
    float pos[3];
    float sides[3];  // box: sides; sphere: radius first; capsule: radius, length
};

/// Fills FIGHTER_PAIR_PRIMITIVES records: fighter 0's parts, then fighter 1's across y = 1.45.
inline void fighter_pair_primitives(ScenePrimitive* out)
{
    for (int f = 0; f < 2; f++)
        for (int b = 0; b < NUM_BODIES; b++) {
            const BodyDef& d = default_bodies[b];
            ScenePrimitive& p = out[f * NUM_BODIES + b];
            p.shape = d.shape;
            p.pos[0] = d.pos[0];
            p.pos[1] = f == 0 ? d.pos[1] : 2.9f - d.pos[1];
            p.pos[2] = d.pos[2];
            for (int k = 0; k < 3; k++)
                p.sides[k] = d.sides[k];
        }
}

/// Draws `count` records through r's fighter operations (queued by the shader renderers) or,
/// with `direct`, through its direct operations, in pass `pass`.
inline void draw_fighter_pair(Render* r, const ScenePrimitive* prims, int count, int pass, bool direct)
{
    static const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    static const float zero[3] = {0, 0, 0};
    for (int k = 0; k < count; k++) {
        const ScenePrimitive& p = prims[k];
        switch (p.shape) {
        case SHAPE_SPHERE:
            if (direct)
                r->draw_sphere_direct(p.pos, zero, zero, identity, p.sides[0], pass, nullptr, nullptr, 0);
            else
                r->draw_sphere(p.pos, zero, zero, identity, p.sides[0], pass, nullptr, nullptr, 0);
            break;
        case SHAPE_BOX:
            if (direct)
                r->draw_box_direct(p.pos, zero, zero, identity, p.sides, pass, nullptr, nullptr, 0);
            else
                r->draw_box(p.pos, zero, zero, identity, p.sides, pass, nullptr, nullptr, 0);
            break;
        case SHAPE_CYLINDER:
            if (direct)
                r->draw_capsule_direct(p.pos, zero, zero, identity, p.sides[1], p.sides[0], pass, nullptr, nullptr, 0);
            else
                r->draw_capsule(p.pos, zero, zero, identity, p.sides[1], p.sides[0], pass, nullptr, nullptr, 0);
            break;
        default:
            break;
        }
    }
}

/// The w x h viewport, a 45-degree perspective and the modelview of an eye beside the pair,
/// looking at them from their side.
inline void look_at_fighter_pair(int w, int h)
{
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, (double)w / h, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(7.0, 0.0, 2.2, 1.0, 1.45, 0.8, 0.0, 0.0, 1.0);
}

}  // namespace vk_test_support

#endif

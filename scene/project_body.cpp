/*
 * Projects a fighter's body-part centre, optionally raised along z, to window pixels through
 * render_project. Both public functions share project_raised, which yields (0, 0) for a missing
 * fighter or part.
 */
#include "scene/project_body.h"

#include "render/renderer.h"
#include "simulation/limits.h"
#include "simulation/world.h"

static void project_raised(int player, int body, double rise, double out[2])
{
    // out is cleared first, so every early return leaves (0, 0).
    out[0] = out[1] = 0.0;
    Player* p = player_get(player);
    if (!p || body < 0 || body >= NUM_BODIES || !p->bodies[body])
        return;
    const dReal* pos = dBodyGetPosition(p->bodies[body]);
    double win[3];
    render_project((float)pos[0], (float)pos[1], (float)(pos[2] + rise), win);
    out[0] = win[0];
    out[1] = win[1];
}

void project_body_pos(int player, int body, double out[2]) { project_raised(player, body, 0.0, out); }

void project_body_label_pos(int player, int body, double out[2]) { project_raised(player, body, BODY_LABEL_RISE, out); }

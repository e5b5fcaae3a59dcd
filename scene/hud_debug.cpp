/*
 * Draws the debug readout when the debug option is on. It first shows ghost state lines for each
 * fighter. For the selected joint it then shows strength, velocity, anchor, dismember threshold
 * and RPG stats, the defined axis, and the hinge's angle, motor and stop parameters and feedback.
 * Last come the velocities, position and mass of the body that joint maps to. Each line sits at a
 * fixed height, counting down from 400 in 20-pixel steps.
 */
#include "scene/hud.h"
#include "scene/hud_local.h"

#include <ode/ode.h>

#include <cstdio>

#include "base/options.h"
#include "custom/rpg.h"
#include "simulation/ghosts.h"
#include "simulation/joint_break.h"
#include "simulation/motors.h"
#include "simulation/world.h"

// The readout is drawn bottom-up from y 400 in 20-pixel steps, bold, in colour 7.
#define DEBUG_X 10.0f
#define DEBUG_COLOR 7
#define DEBUG_LINE_SIZE 256

// Every readout line is drawn at x 10 with the bold flag set.
static void debug_line(float y, const char* text) { hud_text_bold(DEBUG_X, y, text, 1); }

static void draw_ghost_lines(const GameState* gs)
{
    char line[DEBUG_LINE_SIZE];
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        // Per fighter: its realtime ghost frame and whether that ghost is current.
        snprintf(line, sizeof line, "player %i realtime_mussle_frame %i enabled %i", i, rtghost_get_frame(i),
                 rtghost_is_current(i));
        debug_line(400.0f - 20.0f * (float)i, line);
    }
    snprintf(line, sizeof line, "frame %i rt_ghost %i rt_ghost_dirty %i", gs->match_frame, gs->ghost_mode,
             gs->ghost_changed);
    debug_line(360.0f, line);
    snprintf(line, sizeof line, "ghost_cache_state %i", get_ghost_done());
    debug_line(340.0f, line);
}

static void draw_joint_lines(int player, int joint)
{
    const Player* p = player_get(player);
    dJointID hinge = p->hinges[joint];
    char line[DEBUG_LINE_SIZE];
    debug_line(320.0f, "DEBUG: '/opt debug 0' to exit");
    // Without a hinge, the anchor reads as zeros and the threshold is computed with an angle of 0.
    dVector3 anchor = {0, 0, 0, 0};
    double angle = 0.0;
    if (hinge) {
        dJointGetHingeAnchor(hinge, anchor);
        angle = dJointGetHingeAngle(hinge);
    }
    const RpgStats* rpg = get_rpg_stats(player);
    // Missing RPG stats print as zeros.
    snprintf(line, sizeof line, "tot fmx%.2f vl%.2f jf%.2f %.2f %.2f<t%.2f rpg(e=%i sp=%i st=%i)\n",
             joint_strength(player, joint), joint_velocity(player, joint), anchor[0], anchor[1], anchor[2],
             joint_dismember_threshold(player, joint, angle), rpg ? rpg->dm_threshold : 0, rpg ? rpg->speed : 0,
             rpg ? rpg->strength : 0);
    debug_line(300.0f, line);
    // The axis comes from the world definition and reads as zeros when the player has no joint
    // table.
    const JointDef* def = get_world_def()->joints[player] ? &get_world_def()->joints[player][joint] : nullptr;
    snprintf(line, sizeof line, "axis %.2f %.2f %.2f", def ? def->axis[0] : 0.0f, def ? def->axis[1] : 0.0f,
             def ? def->axis[2] : 0.0f);
    debug_line(280.0f, line);
    // The remaining lines read the hinge itself, so they need one.
    if (!hinge)
        return;
    snprintf(line, sizeof line, "hinge angle %f rate %f", angle, dJointGetHingeAngleRate(hinge));
    debug_line(260.0f, line);
    snprintf(line, sizeof line, "vel %.2f fmax %.2f\n", dJointGetHingeParam(hinge, dParamVel),
             dJointGetHingeParam(hinge, dParamFMax));
    debug_line(240.0f, line);
    snprintf(line, sizeof line, "Lo %.2f Hi %.2f\n", dJointGetHingeParam(hinge, dParamLoStop),
             dJointGetHingeParam(hinge, dParamHiStop));
    debug_line(220.0f, line);
    // Force and torque that the hinge applied to its first body during the last step.
    const dJointFeedback* fb = &p->hinge_feedback[joint];
    snprintf(line, sizeof line, "jfb F %.1f %.1f %.1f T %.1f %.1f %.1f", fb->f1[0], fb->f1[1], fb->f1[2], fb->t1[0],
             fb->t1[1], fb->t1[2]);
    debug_line(200.0f, line);
}

static void draw_body_lines(int player, int body)
{
    const Player* p = player_get(player);
    // An out-of-range index or a missing body leaves the body lines out.
    if (body < 0 || body >= NUM_BODIES || !p->bodies[body])
        return;
    dBodyID b = p->bodies[body];
    const char* name = body_enum_name(body);
    const dReal* lv = dBodyGetLinearVel(b);
    const dReal* av = dBodyGetAngularVel(b);
    const dReal* pos = dBodyGetPosition(b);
    dMass mass;
    dBodyGetMass(b, &mass);
    char line[DEBUG_LINE_SIZE];
    snprintf(line, sizeof line, "%s lvel %.3f %.3f %.3f avel %.3f %.3f %.3f", name, lv[0], lv[1], lv[2], av[0], av[1],
             av[2]);
    debug_line(180.0f, line);
    snprintf(line, sizeof line, "%s pos %.2f %.2f %2f", name, pos[0], pos[1], pos[2]);
    debug_line(160.0f, line);
    snprintf(line, sizeof line, "%s mass %f", name, mass.mass);
    debug_line(140.0f, line);
}

void draw_debug_overlay(const GameState* gs)
{
    // Nothing is drawn unless the debug option is on and a game state exists.
    if (!option_value(OPT_DEBUG) || !gs)
        return;
    hud_color(DEBUG_COLOR, 1.0f);
    draw_ghost_lines(gs);
    const ClientState* cs = get_client_state();
    int player = cs->selected_player;
    int joint = cs->selected_joint;
    // An invalid selection leaves only the ghost lines on screen.
    if (player < 0 || player >= gs->num_players || joint < 0 || joint >= NUM_JOINTS)
        return;
    draw_joint_lines(player, joint);
    // The body lines describe the body the selected joint maps to.
    draw_body_lines(player, joint_body_index(joint));
}

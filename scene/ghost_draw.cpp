/*
 * Draws the preview ghosts of fighters and environment objects, the hinge markers of environment
 * joints, and partly transparent environment objects. draw_ghosts_and_transparent drives each
 * frame. It first refreshes the shared frame position and alpha through update_ghost_view, then
 * draws fighter ghosts according to ghost_mode, then the transparent objects, then the object
 * ghosts. Both ghost paths pick the two stored frames around the position with ghost_frame_pair
 * and blend each stored pose with interpolate_pose before drawing its geometry. The renderer's
 * ghost depth offset is on only around the ghost draws and is switched off again before the
 * transparent objects.
 */
#include "scene/fight_scene.h"

#include <cmath>

#include "base/colors.h"
#include "base/options.h"
#include "render/renderer.h"
#include "scene/bool_funcs.h"
#include "scene/fight_scene_local.h"
#include "simulation/envobj.h"
#include "simulation/ghosts.h"
#include "simulation/world.h"

// The preview fades out over this many frames.
#define GHOST_FADE_FRAMES 99.0f
// The alpha a fresh preview starts at, before any fading.
#define GHOST_START_ALPHA 0.5f

// Clamped preview position in frames, written only by update_ghost_view; zero until the first
// update.
static float ghost_frame_position;
static float ghost_alpha = GHOST_START_ALPHA;

float get_ghost_frame_position() { return ghost_frame_position; }

float get_ghost_alpha() { return ghost_alpha; }

void update_ghost_view(const GameState* gs)
{
    // The position is clamped to 0..last frame below, but the fade uses the unclamped counter.
    const float p = gs->ghost_counter;
    const float last = (float)ghost_last_frame();
    ghost_frame_position = p < 0.0f ? 0.0f : (p > last ? last : p);
    // With a fade of 99 frames, a counter of 49.5 gives f = 0.5.
    const float f = p / GHOST_FADE_FRAMES;
    if (f < 0.0f) {
        ghost_alpha = GHOST_START_ALPHA;
    } else if (f > 1.0f) {
        ghost_alpha = 0.0f;
    } else {
        // An eased fade from 0.5 down to 0: f = 0 gives 0.5, f = 0.5 gives 0.5 - 0.5 * sin(pi /
        // 4), about 0.146, and f = 1 gives 0.
        float a = 0.5f - 0.5f * sinf(f * (float)M_PI * 0.5f);
        ghost_alpha = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
    }
}

// Position and rotation between two stored poses: positions on the line,
// orientations along the shorter arc (normalised linear blend).
static void interpolate_pose(const GhostPose& a, const GhostPose& b, float t, double pos[3], double rot[12])
{
    for (int k = 0; k < 3; k++)
        pos[k] = a.pos[k] + (b.pos[k] - a.pos[k]) * t;
    double dot = 0.0;
    for (int k = 0; k < 4; k++)
        dot += (double)a.quat[k] * b.quat[k];
    // q and -q are the same rotation, so flipping b when the dot product is negative makes the
    // blend take the shorter arc.
    const double sign = dot < 0.0 ? -1.0 : 1.0;
    dQuaternion q;
    double len = 0.0;
    for (int k = 0; k < 4; k++) {
        q[k] = a.quat[k] + (sign * b.quat[k] - a.quat[k]) * t;
        len += q[k] * q[k];
    }
    // A zero length only happens when the blend cancels out; the identity quaternion is used then
    // so the division below never divides by zero.
    if (len <= 0.0) {
        q[0] = 1.0;
        q[1] = q[2] = q[3] = 0.0;
    } else {
        len = sqrt(len);
        for (int k = 0; k < 4; k++)
            q[k] /= len;
    }
    // Turns the normalised quaternion into the 12-value rotation matrix that the draw calls take.
    dRfromQ(rot, q);
}

// Frames n and n + 1 of the preview, the second held at the last stored frame.
static bool ghost_frame_pair(float frame_position, const GhostFrame** a, const GhostFrame** b, float* t)
{
    // Negative positions are held at frame 0.
    if (frame_position < 0.0f)
        frame_position = 0.0f;
    // A position of 3.25 gives n = 3 and t = 0.25, blending frames 3 and 4. If 3 is the last
    // frame, both are frame 3 and t has no effect.
    const int n = (int)frame_position;
    *t = frame_position - (float)n;
    const int next = n + 1 > ghost_last_frame() ? n : n + 1;
    *a = ghost_frame(n);
    *b = ghost_frame(next);
    // Fails when either lookup returns null, for example a position past the stored frames;
    // callers then draw nothing.
    return *a && *b;
}

void draw_player_ghost(int player, float frame_position, int color, float alpha)
{
    Player* p = player_get(player);
    // An unknown player, or an index outside 0..NUM_FIGHTERS-1, draws nothing.
    if (!p || player < 0 || player >= NUM_FIGHTERS)
        return;
    const GhostFrame* fa;
    const GhostFrame* fb;
    float t;
    if (!ghost_frame_pair(frame_position, &fa, &fb, &t))
        return;
    // One colour and alpha is set for every joint geometry below.
    set_named_color_alpha(color, alpha);
    double pos[3], rot[12];
    for (int j = 0; j < NUM_JOINTS; j++) {
        interpolate_pose(fa->joints[player][j], fb->joints[player][j], t, pos, rot);
        draw_geom_at_pose(p->joint_geoms[j], pos, rot);
    }
    // The body-part drawing strategy is chosen by the OPT_OBJ option: index 1 when it is on, 0
    // when it is off. Without a strategy only the joints are drawn.
    BoolFunc* strategy = bool_func_get(scene_option(OPT_OBJ) ? 1 : 0);
    if (!strategy)
        return;
    for (int b = 0; b < NUM_BODIES; b++) {
        const GhostPose& pose = fa->bodies[player][b];
        interpolate_pose(pose, fb->bodies[player][b], t, pos, rot);
        // Box sides are taken from frame a only; they are not blended.
        const double sides[3] = {pose.sides[0], pose.sides[1], pose.sides[2]};
        strategy->draw_bodypart(p, player, b, pos, rot, sides, p->body_geoms[b]);
    }
}

void draw_env_ghosts(float frame_position)
{
    const GhostFrame* fa;
    const GhostFrame* fb;
    float t;
    if (!ghost_frame_pair(frame_position, &fa, &fb, &t))
        return;
    const WorldDef* def = get_world_def();
    for (int o = 0; o < GHOST_FRAME_OBJS; o++) {
        const EnvObj* obj = env_obj_ghost_get(o);
        // Objects without geometry, hidden objects, and objects flagged static in the world
        // definition get no ghost.
        if (!obj || !obj->geom || !obj->visible || (def->objects[o].flag & OBJ_FLAG_STATIC))
            continue;
        // The object's own alpha is scaled by the shared ghost alpha. For example, 0.8 times 0.25
        // gives 0.2.
        render_set_color(obj->color[0], obj->color[1], obj->color[2], obj->color[3] * ghost_alpha);
        double pos[3], rot[12];
        interpolate_pose(fa->objects[o], fb->objects[o], t, pos, rot);
        draw_geom_at_pose(obj->geom, pos, rot);
    }
}

void draw_env_joint(int joint)
{
    const EnvJoint* ej = env_joint_get(joint);
    // Only visible joints that have a hinge get a marker.
    if (!ej || !ej->hinge || !ej->visible)
        return;
    dVector3 anchor, axis;
    dJointGetHingeAnchor(ej->hinge, anchor);
    dJointGetHingeAxis(ej->hinge, axis);
    static const double zero3[3] = {0.0, 0.0, 0.0};
    static const double identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    render_set_color(0.4f, 1.0f, 1.0f, 0.8f);
    // A cyan sphere of radius 0.1 at the hinge anchor.
    render_draw_sphere_dreal(anchor, zero3, zero3, identity, 0.1f, PASS_SOLID, nullptr, nullptr, 0);
    // The line runs from the anchor along 0.3 times the hinge axis.
    const double end[3] = {anchor[0] + axis[0] * 0.3, anchor[1] + axis[1] * 0.3, anchor[2] + axis[2] * 0.3};
    render_draw_line_3d_dreal(anchor, end);
}

void draw_transparent_objects()
{
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObj* obj = env_obj_get(i);
        // Only alpha strictly between 0 and 1 counts: fully opaque and fully clear objects are
        // skipped here.
        if (!obj || !obj->geom || !obj->visible || !(obj->color[3] > 0.0f && obj->color[3] < 1.0f))
            continue;
        render_set_color(obj->color[0], obj->color[1], obj->color[2], obj->color[3]);
        draw_env_object(obj->geom, PASS_SOLID, nullptr, nullptr, 0, true);
    }
}

static void draw_fighter_ghost(int player)
{
    const Player* p = player_get(player);
    // A non-zero custom ghost colour wins; otherwise the fighter's color_id is used.
    if (p)
        draw_player_ghost(player, ghost_frame_position, p->customs.ghost_color ? p->customs.ghost_color : p->color_id,
                          ghost_alpha);
}

void draw_ghosts_and_transparent(const GameState* gs)
{
    // Joint markers are drawn in every ghost mode.
    for (int j = 0; j < MAX_ENV_JOINTS; j++)
        draw_env_joint(j);
    // Mode 0 shows no ghosts, only the transparent objects.
    if (gs->ghost_mode == 0) {
        draw_transparent_objects();
        return;
    }
    update_ghost_view(gs);
    // At a turn's start the ghosts lie exactly on what they preview; pushed back, they leave
    // the fighters and objects clean where they coincide instead of speckling them.
    if (renderer)
        renderer->set_ghost_depth_offset(true);
    const int n = scene_fighter_count(gs);
    // Mode 2 previews both fighters. Each one needs its side's option and enough fighters in the
    // scene.
    if (gs->ghost_mode == 2) {
        if (scene_option(OPT_ZULI) && n > 0)
            draw_fighter_ghost(0);
        if (scene_option(OPT_VAV) && n > 1)
            draw_fighter_ghost(1);
    } else if (gs->ghost_mode == 1) {
        // Mode 1 previews only the selected fighter, and only when it is 0 or 1, present, visible
        // and its side's option is on.
        const int sel = get_client_state()->selected_player;
        const bool side_on = sel == 0 ? scene_option(OPT_ZULI) : scene_option(OPT_VAV);
        if ((sel == 0 || sel == 1) && sel < n && side_on && fighter_visible(sel))
            draw_fighter_ghost(sel);
    } else {
        // Any other mode draws neither transparent objects nor object ghosts; the offset is reset
        // so later draws are not pushed back.
        if (renderer)
            renderer->set_ghost_depth_offset(false);
        return;
    }
    // The transparent objects are drawn without the offset so they keep their true depth.
    if (renderer)
        renderer->set_ghost_depth_offset(false);
    draw_transparent_objects();
    if (renderer)
        renderer->set_ghost_depth_offset(true);
    // Object ghosts use the same position and alpha as the fighter ghosts above.
    draw_env_ghosts(ghost_frame_position);
    if (renderer)
        renderer->set_ghost_depth_offset(false);
}

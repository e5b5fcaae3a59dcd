/*
 * Turns the current world into POV-Ray scene text. povray_write_scene switches this thread to the
 * C numeric locale and writes the view and camera, then one blob of blood drops. Next it writes
 * every fighter's joints, then every fighter's bodies, then environment objects and ground
 * impacts, and finally restores the locale. A single export and an animation both open their file
 * through create_scene_file and start with the include line. The animation keeps one open file and
 * a frame counter in file statics, so it must be opened before frames are written, and closing it
 * writes the final #end. povray_toggle_recording and povray_record_pass drive that state from the
 * game loop.
 */
#include "scene/povray.h"

#include <locale.h>

#include <cerrno>
#include <cstring>

#include <ode/ode.h>

#include "base/camera.h"
#include "base/chatlog.h"
#include "base/colors.h"
#include "base/options.h"
#include "net/game_state.h"
#include "render/forward.h"
#include "scene/fight_scene.h"
#include "simulation/blood_pool.h"
#include "simulation/envobj.h"
#include "simulation/paths.h"
#include "simulation/physics.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

#define POVRAY_INCLUDE_LINE "#include \"glossy.inc\"\n"
// Named colours the scene falls back on.
#define COLOR_WHITE 1
#define COLOR_BLOOD 20
// Requested motor state that shows a joint in its force colour.
#define JOINT_HOLD 3
// Above this a bruise colours the part.
#define BRUISE_SHOWN 0.001f
// An impact ring at full time is new only in the frame it happened.
#define IMPACT_FULL_TIME 100.0f

// This is non-null exactly while an animation is being recorded; povray_recording reports that.
static FILE* animation_file = nullptr;
// Counts the passes written since the last start. It is kept after closing, so the stopped
// recording's count can still be read.
static int animation_frames = 0;

// Scene files are read by another program: "." is always the decimal point.
// The C locale is made once and kept for the run.
static locale_t c_numeric_locale()
{
    // As a function-local static, newlocale runs only on the first call. If it fails, loc is
    // (locale_t)0, and povray_write_scene then writes under the current locale.
    static const locale_t loc = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
    return loc;
}

// pos and rot are borrowed pointers, from ODE or from the constants below, while lin and ang are
// copies.
struct Pose {
    const dReal* pos;
    const dReal* rot;  // 3 x 4, row order
    dReal lin[3];
    dReal ang[3];
};

// These are fallbacks for a geometry or body that gives nothing: the origin with no velocity, and
// the identity rotation in ODE's 3 x 4 row layout with the fourth column unused.
static const dReal zero3[4] = {0, 0, 0, 0};
static const dReal identity_rot[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

static void read_velocity(dBodyID body, Pose* p)
{
    // A null body, for example that of a static geometry, reads as standing still.
    const dReal* lin = body ? dBodyGetLinearVel(body) : zero3;
    const dReal* ang = body ? dBodyGetAngularVel(body) : zero3;
    for (int k = 0; k < 3; k++) {
        p->lin[k] = lin[k];
        p->ang[k] = ang[k];
    }
}

// A null position or rotation from ODE falls back to the origin or the identity, so the fprintf
// calls that follow get valid pointers.
static Pose geom_pose(dGeomID g, dBodyID body)
{
    Pose p;
    p.pos = dGeomGetPosition(g);
    p.rot = dGeomGetRotation(g);
    if (!p.pos)
        p.pos = zero3;
    if (!p.rot)
        p.rot = identity_rot;
    read_velocity(body, &p);
    return p;
}

// POV-Ray's camera angle is the horizontal one and its picture takes the size it is rendered at; the
// game's angle is the vertical one over the window. The include frames the window's view from this.
static void write_view(FILE* f)
{
    // These stay 0 if render_window_size does not set them.
    int w = 0, h = 0;
    render_window_size(&w, &h);
    fprintf(f, "#declare Window_View = <%f, %i, %i>; // vertical angle, window width, height\n", render_get_fov(), w,
            h);
}

static void write_camera(FILE* f)
{
    const float* eye = get_camera_pos();
    const float* at = get_camera_target();
    fprintf(f, "Camera(%f, %f, %f,  %f, %f, %f)\n", eye[0], eye[1], eye[2], at[0], at[1], at[2]);
}

static void write_blood(FILE* f)
{
    // Every drop, drawn or not, is written inside this one blob block, so there are always
    // MAX_BLOOD_DROPS Blood lines.
    fputs("blob {\n", f);
    for (int i = 0; i < MAX_BLOOD_DROPS; i++) {
        const BloodDrop* d = blood_drop_get(i);
        // A drop the game does not draw keeps its line with radius 0, which the include leaves out.
        const double radius = d->body && d->life != 0 ? (double)d->radius : 0.0;
        Pose p;
        p.pos = d->body ? dBodyGetPosition(d->body) : zero3;
        read_velocity(d->body, &p);
        // An owner index outside 0..MAX_PLAYERS-1 means no player. The colour lookup then gets 0
        // in place of the owner's blood colour, with COLOR_BLOOD given as the fallback.
        const Player* owner = d->owner >= 0 && d->owner < MAX_PLAYERS ? player_get(d->owner) : nullptr;
        float rgb[3];
        get_first_named_color_rgb(owner ? owner->customs.blood_color : 0, COLOR_BLOOD, rgb);
        fprintf(f, "Blood (%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %.2f, %.2f, %.2f)\n", p.pos[0], p.pos[1], p.pos[2],
                radius, p.lin[0], p.lin[1], p.lin[2], p.ang[0], p.ang[1], p.ang[2], rgb[0], rgb[1], rgb[2]);
    }
    fputs("}\n", f);
}

static int joint_color_id(const Player* p, int j, int replay_mode)
{
    // Replay mode 1 shows every joint in its replay colour whatever its motor state. Otherwise, a
    // joint requested to hold (state 3) shows its force colour, and any other state shows its
    // relax colour.
    if (replay_mode == 1)
        return p->customs.replay_color[j];
    if (p->joint_request[j] == JOINT_HOLD)
        return p->customs.force_color[j];
    return p->customs.relax_color[j];
}

static void write_joints(FILE* f, int player, int replay_mode)
{
    const Player* p = player_get(player);
    for (int j = 0; j < NUM_JOINTS; j++) {
        // joint_geoms holds transform geometries. geom_transform_pose fills in the world position
        // and rotation and returns the wrapped geometry.
        dGeomID transform = p->joint_geoms[j];
        if (!transform)
            continue;
        dReal pos[3];
        dReal rot[12];
        dGeomID sphere = geom_transform_pose(transform, pos, rot);
        // A wrapped geometry that is missing or is not a sphere gives radius 0.
        const dReal radius = sphere && dGeomGetClass(sphere) == dSphereClass ? dGeomSphereGetRadius(sphere) : 0;
        Pose v;
        // Velocities come from the body the transform is attached to. The rotation in rot is not
        // written to the line.
        read_velocity(dGeomGetBody(transform), &v);
        float rgb[3];
        get_first_named_color_rgb(joint_color_id(p, j, replay_mode), COLOR_WHITE, rgb);
        // Colours are written with one decimal place, and the joint's name follows as a POV-Ray
        // comment.
        fprintf(f, "Joint (%f, %f, %f, %f, %f, %f, %f, %f, %f, %f, %.1f, %.1f, %.1f)// %s\n", pos[0], pos[1], pos[2],
                radius, v.lin[0], v.lin[1], v.lin[2], v.ang[0], v.ang[1], v.ang[2], rgb[0], rgb[1], rgb[2],
                joint_enum_name(j));
    }
}

// These four parts take a body or team colour; every other part uses its gradient colours or
// white.
static int is_torso_part(int j) { return j == BODY_BREAST || j == BODY_CHEST || j == BODY_R_PECS || j == BODY_L_PECS; }

static void body_color(int player, int j, float out[3])
{
    const Player* p = player_get(player);
    const PlayerCustoms& c = p->customs;
    // A part counts as graded when either of its gradient colours is set.
    const int graded = c.grad_color1[j] != 0 || c.grad_color2[j] != 0;
    if (is_torso_part(j)) {
        // On the torso, a graded part uses its own body colour, and an ungraded chest borrows the
        // breast's body colour when that is set. Any other torso part takes its team colour.
        if (graded)
            get_named_color_rgb(c.body_color[j], out);
        else if (j == BODY_CHEST && c.body_color[BODY_BREAST] != 0)
            get_named_color_rgb(c.body_color[BODY_BREAST], out);
        else
            get_named_color_rgb(team_color(player), out);
    } else if (!graded) {
        get_named_color_rgb(COLOR_WHITE, out);
    } else {
        float from[3], to[3];
        get_named_color_rgb(c.grad_color1[j], from);
        get_named_color_rgb(c.grad_color2[j], to);
        lerp_color3(from, to, 0.6f, out);
    }
    // A bruise over 0.001 replaces the colour chosen above with the one the game itself draws the
    // part in.
    if (p->bruise[j] > BRUISE_SHOWN)
        get_bodypart_draw_color(get_game_state(), player, j, out);
}

// The nine rotation numbers of a 3 x 4 ODE matrix, rows 0 to 2.
#define ROT9(r) r[0], r[1], r[2], r[4], r[5], r[6], r[8], r[9], r[10]

static void write_bodies(FILE* f, int player)
{
    const Player* p = player_get(player);
    for (int j = 0; j < NUM_BODIES; j++) {
        dGeomID g = p->body_geoms[j];
        // Missing parts are skipped, as are geometry classes other than box, capsule and sphere,
        // so not every body part gets a line.
        if (!g)
            continue;
        const int cls = dGeomGetClass(g);
        if (cls != dBoxClass && cls != dCapsuleClass && cls != dSphereClass)
            continue;
        float c[3];
        body_color(player, j, c);
        // Velocities come from the part's body, while position and rotation come from its
        // geometry.
        const Pose s = geom_pose(g, p->bodies[j]);
        const char* name = body_enum_name(j);
        if (cls == dBoxClass) {
            dVector3 sides;
            dGeomBoxGetLengths(g, sides);
            fprintf(f,
                    "Body (%f, %f, %f,  %f, %f, %f,    %f, %f, %f,   %f, %f, %f,   %f, %f, %f,   %f,  %f,  %f, %f, "
                    "%f, %f, %f, %f, %f) //%s sides, pos, rot, vel, angvel\n",
                    c[0], c[1], c[2], sides[0], sides[1], sides[2], ROT9(s.rot), s.pos[0], s.pos[1], s.pos[2], s.lin[0],
                    s.lin[1], s.lin[2], s.ang[0], s.ang[1], s.ang[2], name);
        } else if (cls == dCapsuleClass) {
            dReal radius = 0, length = 0;
            dGeomCapsuleGetParams(g, &radius, &length);
            fprintf(f,
                    "BodyCapsule (%f, %f, %f,  %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, "
                    "%f, %f, %f, %f, %f) //%s sides, pos, rot, vel, angvel\n",
                    c[0], c[1], c[2], radius, length, ROT9(s.rot), s.pos[0], s.pos[1], s.pos[2], s.lin[0], s.lin[1],
                    s.lin[2], s.ang[0], s.ang[1], s.ang[2], name);
        } else {
            // A sphere has no side lengths, only its radius.
            fprintf(f,
                    "BodySphere (%f , %f , %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f, %f, %f, "
                    "%f, %f, %f, %f) //%s sides, pos, rot, vel, angvel\n",
                    c[0], c[1], c[2], dGeomSphereGetRadius(g), ROT9(s.rot), s.pos[0], s.pos[1], s.pos[2], s.lin[0],
                    s.lin[1], s.lin[2], s.ang[0], s.ang[1], s.ang[2], name);
        }
    }
}

static void write_env_objects(FILE* f)
{
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObj* e = env_obj_get(i);
        // Unused rows (a null entry or no geometry) are skipped. The trailing comment holds the
        // row index i, so skipped rows leave gaps in the numbering.
        if (!e || !e->geom)
            continue;
        dGeomID g = e->geom;
        const int cls = dGeomGetClass(g);
        // Environment lines carry no velocities, so no body is passed.
        const Pose s = geom_pose(g, nullptr);
        const float* c = e->color;
        // The scene takes how see-through an object is, the opposite of alpha: alpha 1 gives 0,
        // and alpha 0.25 gives 0.75.
        const double see_through = 1.0 - c[3];
        // Classes other than box, capsule and sphere write nothing.
        if (cls == dBoxClass) {
            dVector3 sides;
            dGeomBoxGetLengths(g, sides);
            fprintf(f,
                    "EnvBox (%f, %f, %f, %f,  %f, %f, %f,    %f, %f, %f,   %f, %f, %f,   %f, %f, %f,   %f,  %f,  "
                    "%f) //env %i sides, pos, rot\n",
                    c[0], c[1], c[2], see_through, sides[0], sides[1], sides[2], ROT9(s.rot), s.pos[0], s.pos[1],
                    s.pos[2], i);
        } else if (cls == dCapsuleClass) {
            dReal radius = 0, length = 0;
            dGeomCapsuleGetParams(g, &radius, &length);
            fprintf(f,
                    "EnvCapsule (%f, %f, %f, %f,  %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f) "
                    "//env %i sides, pos, rot\n",
                    c[0], c[1], c[2], see_through, radius, length, ROT9(s.rot), s.pos[0], s.pos[1], s.pos[2], i);
        } else if (cls == dSphereClass) {
            fprintf(f,
                    "EnvSphere (%f, %f, %f, %f,  %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f,  %f, %f, %f) //env %i "
                    "sides, pos, rot\n",
                    c[0], c[1], c[2], see_through, dGeomSphereGetRadius(g), ROT9(s.rot), s.pos[0], s.pos[1], s.pos[2],
                    i);
        }
    }
}

static void write_impacts(FILE* f, int players)
{
    const int frame = get_game_state()->match_frame;
    for (int i = 0; i < players; i++) {
        const GroundImpact* m = get_ground_impact(i);
        if (!m)
            continue;
        const float t = m->size;
        // Any t at or below 0 is skipped. At exactly t = 100, the ring is written only when
        // m->frame equals this match frame.
        if (t <= 0.0f || (t == IMPACT_FULL_TIME && m->frame != frame))
            continue;
        float rgb[3];
        // An out-of-range colour index falls back to named colour 0.
        get_named_color_rgb(m->color >= 0 && m->color < NUM_NAMED_COLORS ? m->color : 0, rgb);
        // For example, t = 50 gives radius (100 - 50) * 0.2 = 10, time 50 and alpha 0.5^3 = 0.125.
        // Smaller t means a larger, fainter ring, and the ring's height is fixed at 0.01.
        const double a = t / 100.0;
        fprintf(f, "Impact (%f, %f, %f, %f, %f, %f, %f, %f, %f) // DQ impact, pos3, radius, time, r, g, b, a\n",
                m->pos[0], m->pos[1], 0.01, (100.0 - t) * 0.2, (double)t, rgb[0], rgb[1], rgb[2], a * a * a);
    }
}

void povray_write_scene(FILE* f)
{
    if (!f)
        return;
    // uselocale changes only this thread's locale and returns the previous one. That previous
    // locale is put back at the end, so the rest of the program keeps its own decimal point.
    locale_t old = c_numeric_locale() ? uselocale(c_numeric_locale()) : (locale_t)0;
    int players = get_game_state()->num_players;
    // The state's player count is clamped to 0..NUM_FIGHTERS before it is used to index fighters.
    if (players < 0)
        players = 0;
    if (players > NUM_FIGHTERS)
        players = NUM_FIGHTERS;
    const int replay_mode = get_client_state()->replay_mode;
    write_view(f);
    write_camera(f);
    write_blood(f);
    // All fighters' joints are written before any fighter's bodies.
    for (int i = 0; i < players; i++)
        write_joints(f, i, replay_mode);
    for (int i = 0; i < players; i++)
        write_bodies(f, i);
    write_env_objects(f);
    write_impacts(f, players);
    if (old)
        uselocale(old);
}

static FILE* create_scene_file(const char* path)
{
    // A null or empty path fails at once with the same message that a failed fopen prints.
    if (!path || !path[0]) {
        fprintf(stderr, "Unable to open %s\n", path ? path : "");
        return nullptr;
    }
    // Folders are made first, so a path inside a folder that does not exist yet can still be
    // opened.
    make_path_dirs(path);
    FILE* f = fopen(resolve_path(path), "w");
    if (!f) {
        // errno is saved around fprintf so that povray_export's perror still reports fopen's
        // reason.
        const int err = errno;
        fprintf(stderr, "Unable to open %s\n", path);
        errno = err;
    }
    return f;
}

int povray_export(const char* path)
{
    FILE* f = create_scene_file(path);
    if (!f) {
        perror(path ? path : "");
        return 1;
    }
    fputs(POVRAY_INCLUDE_LINE, f);
    povray_write_scene(f);
    fclose(f);
    return 0;
}

int povray_open_animation(const char* path)
{
    // Opening while another animation is open finishes that one, with its #end, first.
    povray_close_animation();
    animation_file = create_scene_file(path);
    if (!animation_file)
        return 1;
    fputs(POVRAY_INCLUDE_LINE, animation_file);
    // Each frame becomes one #case of this switch, and POV-Ray picks the case by frame_number.
    fputs("#switch (frame_number)\n", animation_file);
    return 0;
}

void povray_write_frame(int frame)
{
    if (!animation_file)
        return;
    // Frame numbers are not checked, so a repeated number writes a second #case with the same
    // number.
    fprintf(animation_file, "#case (%i)\n", frame);
    povray_write_scene(animation_file);
    fputs("#break\n\n", animation_file);
}

void povray_close_animation()
{
    if (!animation_file)
        return;
    // This ends the #switch opened in povray_open_animation.
    fputs("#end\n", animation_file);
    fclose(animation_file);
    animation_file = nullptr;
}

int povray_toggle_recording()
{
    if (animation_file) {
        char text[64];
        // The count is read before closing, and animation_frames keeps it afterwards too.
        snprintf(text, sizeof text, "Wrote %i animation frames", animation_frames);
        chatlog_print(text, MSG_INGAME);
        povray_close_animation();
        return 0;
    }
    // The count restarts before the open is tried, so a failed start also reads 0.
    animation_frames = 0;
    // When the file cannot be created, a chat line says so and 0 is returned, since nothing is
    // recording.
    if (povray_open_animation(POVRAY_ANIMATION_PATH) != 0) {
        chatlog_print("Unable to open " POVRAY_ANIMATION_PATH, MSG_INGAME);
        return 0;
    }
    chatlog_print("Saving frames to " POVRAY_ANIMATION_PATH ". Hit ctrl-F7 to stop.", MSG_INGAME);
    return 1;
}

void povray_record_pass()
{
    if (!animation_file)
        return;
    // The count goes up before writing, so the first frame is #case (1) and the count always
    // equals the last case number.
    animation_frames++;
    povray_write_frame(animation_frames);
}

int povray_recording() { return animation_file ? 1 : 0; }

int povray_recorded_frames() { return animation_frames; }

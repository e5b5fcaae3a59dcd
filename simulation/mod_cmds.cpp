/*
 * Carries out the statements of a mod file: each handler takes the trimmed parameter of one
 * statement and changes the shared parse state that mod_parse_get returns. The statements "body",
 * "joint", "env_obj", "env_obj_joint", "world", "blood", "hold", "relax", "gamerule" and the two
 * active forms choose the context and the current record. target_of then decides whether a later
 * statement reaches a body, a joint, an object or an object joint. Statements therefore depend on
 * order: a value statement only lands in the record chosen by the last context statement above it.
 * Numbers are checked for being finite and in range before they are stored, and each refusal
 * answers 1 to the table's caller.
 */
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "simulation/mod.h"
#include "simulation/mod_local.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Degrees to radians, as mods have always been read.
#define MOD_DEG_TO_RAD 0.017453292519943295

// Real number; text that is no number gives 0.
static double mod_real(const char* text) { return strtod(text, nullptr); }

// Every call fetches the shared parse state again, so each helper below always works on the record
// that the last context statement chose.
static ModParse* state() { return mod_parse_get(); }

// What a statement applies to in the current context.
enum Target { TARGET_OUT, TARGET_SILENT, TARGET_BODY, TARGET_JOINT, TARGET_OBJ, TARGET_ENV_JOINT };

// Bits a handler ORs together to say which kinds of record it accepts; target_of turns the current
// context into a Target with them.
#define ACCEPT_BODY 1
#define ACCEPT_JOINT 2
#define ACCEPT_OBJ 4
#define ACCEPT_ENV_JOINT 8

// A body or joint context whose "body"/"joint" statement failed takes its
// statements silently; any context the statement does not know is out.
static Target target_of(int accept)
{
    // Checks the player first, so a bad player index silences every body and joint statement
    // before the context is looked at. The CTX_WORLD, blood, hold, relax and gamerule contexts all
    // fall to TARGET_OUT. Example: "body foo" in a body context leaves body at -1, so a following
    // "sides 1 1 1" gets TARGET_SILENT and is refused without a second warning.
    ModParse* p = state();
    if (p->player < 0 || p->player >= MOD_PLAYERS)
        return TARGET_SILENT;
    switch (p->context) {
    case CTX_BODY:
        if (!(accept & ACCEPT_BODY))
            return TARGET_OUT;
        return (p->body >= 0 && p->body < NUM_BODIES) ? TARGET_BODY : TARGET_SILENT;
    case CTX_JOINT:
        if (!(accept & ACCEPT_JOINT))
            return TARGET_OUT;
        return (p->joint >= 0 && p->joint < NUM_JOINTS) ? TARGET_JOINT : TARGET_SILENT;
    case CTX_ENV_OBJ:
        if (!(accept & ACCEPT_OBJ))
            return TARGET_OUT;
        return (p->object >= 0 && p->object < MAX_ENV_OBJS) ? TARGET_OBJ : TARGET_SILENT;
    case CTX_ENV_OBJ_JOINT:
        if (!(accept & ACCEPT_ENV_JOINT))
            return TARGET_OUT;
        return (p->env_joint >= 0 && p->env_joint < MAX_ENV_JOINTS) ? TARGET_ENV_JOINT : TARGET_SILENT;
    default:
        return TARGET_OUT;
    }
}

// These four accessors index without checks; call them only after target_of has returned the
// matching target, which has already bounds-checked the index.
static BodyDef* cur_body() { return &state()->bodies[state()->player][state()->body]; }
static JointDef* cur_joint() { return &state()->joints[state()->player][state()->joint]; }
static EnvObjDef* cur_obj() { return &state()->world.objects[state()->object]; }
static EnvJointDef* cur_env_joint() { return &state()->world.env_joints[state()->env_joint]; }

// Refuses what the target check refused; warns with `out` when the context is wrong.
static int refuse(Target t, const char* out)
{
    // TARGET_SILENT refuses without a message, because the failed context statement already warned
    // once.
    if (t == TARGET_OUT && out)
        mod_warn("%s", out);
    return 1;
}

// Non-finite numbers would poison the physics world: each becomes `fallback`.
static void fix_finite(const char* key, const char* param, float* v, int n, float fallback)
{
    // Replaces each non-finite entry in place and warns once for the whole vector, whatever the
    // number of bad entries. Example: sides "inf 2 nan" with fallback 0.1 becomes "0.1 2 0.1".
    int bad = 0;
    for (int i = 0; i < n; i++) {
        if (!std::isfinite(v[i])) {
            v[i] = fallback;
            bad = 1;
        }
    }
    if (bad)
        mod_warn("Non-finite number in %s (%s), using %g\n", key, param, (double)fallback);
}

static double fix_finite_real(const char* key, const char* param, double v, double fallback)
{
    // The caller casts to float before the check in several places, so a value past float range
    // has already become infinity here and gets the fallback too.
    if (std::isfinite(v))
        return v;
    mod_warn("Non-finite number in %s (%s), using %g\n", key, param, fallback);
    return fallback;
}

static void set_context(int context)
{
    // Clears body and joint so that a later return to a body or joint context does not reuse a
    // stale index. The object and object-joint indices stay as they are.
    ModParse* p = state();
    p->context = context;
    p->body = -1;
    p->joint = -1;
}

static int cmd_joint(const char* param)
{
    ModParse* p = state();
    int j = mod_joint_index(param);
    // When the name is unknown the context stays as it was and only the joint index is cleared.
    if (j < 0) {
        mod_warn("no such joint %s\n", param);
        p->joint = -1;
        return 1;
    }
    p->context = CTX_JOINT;
    p->joint = j;
    p->body = -1;
    return 0;
}

static int cmd_body(const char* param)
{
    // Mirrors cmd_joint: a valid name switches to CTX_BODY and clears the joint index, and an
    // unknown name clears only the body index.
    ModParse* p = state();
    int b = mod_body_index(param);
    if (b < 0) {
        mod_warn("no such body %s\n", param);
        p->body = -1;
        return 1;
    }
    p->context = CTX_BODY;
    p->body = b;
    p->joint = -1;
    return 0;
}

static int cmd_world(const char*)
{
    set_context(CTX_WORLD);
    return 0;
}

static int cmd_gravity(const char* param)
{
    // Takes no context: the raw text is handed on as the gravity rule wherever the statement
    // appears.
    mod_set_rule("gravity", param);
    return 0;
}

static int cmd_friction(const char* param)
{
    // An object gets its friction only in an object context whose index is valid. Every other
    // context, including a body or joint context, sets the ground friction instead, with
    // MOD_DEFAULT_FRICTION replacing a non-finite value.
    ModParse* p = state();
    if (p->context == CTX_ENV_OBJ && p->object >= 0 && p->object < MAX_ENV_OBJS) {
        cur_obj()->friction = fix_finite_real("friction", param, mod_real(param), MOD_DEFAULT_FRICTION);
        p->world.friction_set = 1;
    } else {
        // The ground keeps a float: a number past its range is as bad as infinity.
        p->world.ground_friction =
            (float)fix_finite_real("friction", param, (float)mod_real(param), MOD_DEFAULT_FRICTION);
    }
    return 0;
}

static int cmd_bounce(const char* param)
{
    Target t = target_of(ACCEPT_OBJ);
    if (t != TARGET_OBJ)
        return refuse(t, "bounce statement out of context\n");
    cur_obj()->bounce = fix_finite_real("bounce", param, mod_real(param), 0.0);
    // Bounce marks friction_set just as object friction does.
    state()->world.friction_set = 1;
    return 0;
}

static int cmd_version(const char* param)
{
    ModParse* p = state();
    // leading_int reads the number at the front of the text. The world version is set at once, so
    // statements that come later, such as dm_threshold, already see it.
    p->version = leading_int(param);
    p->version_seen = 1;
    set_world_version(p->version);
    return 0;
}

static int cmd_message(const char* param)
{
    ModParse* p = state();
    // Copies the text into the fixed-size message buffer, truncating when it is too long, and
    // shows it through mod_warn.
    snprintf(p->message, sizeof p->message, "%s", param);
    mod_warn("%s\n", p->message);
    return 0;
}

// The shape that must fit the sizes: the current body's or object's.
static int size_shape_ok(int shape, const float* v)
{
    // Zero fails these checks too, so a cylinder needs both of its first two sizes above 0. Box
    // sizes are not checked here.
    if (shape == SHAPE_CYLINDER && !(v[0] > 0 && v[1] > 0)) {
        mod_warn("invalid cylinder body size\n");
        return 0;
    }
    if (shape == SHAPE_SPHERE && !(v[0] > 0)) {
        mod_warn("invalid sphere body size\n");
        return 0;
    }
    return 1;
}

static void fix_zero_sides(const char* key, const char* param, int shape, float* v)
{
    // mod_fix_sides reports whether it changed any side. Only that report triggers the warning
    // that names MOD_SAFE_SIZE.
    if (mod_fix_sides(v, shape))
        mod_warn("%s must be above 0 (%s), using %g\n", key, param, MOD_SAFE_SIZE);
}

static int cmd_sides(const char* param)
{
    float v[3] = {0, 0, 0};
    // One number is enough. The sides that are not given stay 0 and are handed to the shape check
    // and mod_fix_sides as 0.
    int n = sscanf(param, "%f %f %f", &v[0], &v[1], &v[2]);
    if (n < 1) {
        mod_warn("not enough arguments to sides\n");
        return 1;
    }
    fix_finite("sides", param, v, 3, (float)MOD_SAFE_SIZE);
    // Negative sizes are refused before the context is checked, so this warning also comes out of
    // context.
    if (v[0] < 0 || v[1] < 0 || v[2] < 0) {
        mod_warn("arguments negative\n");
        return 1;
    }
    // The new sizes are checked against the shape the record already has, so a "shape" statement
    // should come before "sides".
    Target t = target_of(ACCEPT_BODY | ACCEPT_OBJ);
    if (t == TARGET_BODY) {
        BodyDef* b = cur_body();
        if (!size_shape_ok(b->shape, v))
            return 1;
        fix_zero_sides("sides", param, b->shape, v);
        for (int i = 0; i < 3; i++)
            b->sides[i] = v[i];
        return 0;
    }
    if (t == TARGET_OBJ) {
        EnvObjDef* o = cur_obj();
        if (!size_shape_ok(o->shape, v))
            return 1;
        fix_zero_sides("sides", param, o->shape, v);
        for (int i = 0; i < 3; i++)
            o->sides[i] = v[i];
        return 0;
    }
    return refuse(t, "sides statement out of context\n");
}

static int cmd_alt_sides(const char* param)
{
    float v[3] = {0, 0, 0};
    // Needs at least two numbers. Unlike sides, zero entries are stored as they are, since no
    // mod_fix_sides pass follows.
    int n = sscanf(param, "%f %f %f", &v[0], &v[1], &v[2]);
    if (n < 2) {
        mod_warn("not enough arguments to alt_sides\n");
        return 1;
    }
    fix_finite("alt_sides", param, v, 3, (float)MOD_SAFE_SIZE);
    if (v[0] < 0 || v[1] < 0 || v[2] < 0) {
        mod_warn("arguments negative\n");
        return 1;
    }
    Target t = target_of(ACCEPT_BODY);
    if (t != TARGET_BODY)
        return refuse(t, "alt_sides statement out of context\n");
    BodyDef* b = cur_body();
    if (!size_shape_ok(b->shape, v))
        return 1;
    for (int i = 0; i < 3; i++)
        b->alt_sides[i] = v[i];
    return 0;
}

static int cmd_range(const char* param)
{
    float v[2] = {0, 0};
    int n = sscanf(param, "%f %f", &v[0], &v[1]);
    if (n < 2) {
        mod_warn("not enough arguments to range\n");
        return 1;
    }
    fix_finite("range", param, v, 2, 0.0f);
    // v[0] is the high stop and v[1] the low one. Example: "range 1.2 -0.5" stores hi 1.2 and lo
    // -0.5, while "range -0.5 1.2" is refused. Equal stops are accepted.
    if (v[1] > v[0]) {
        mod_warn("high stop < low stop (\"%s\")\n", param);
        return 1;
    }
    Target t = target_of(ACCEPT_JOINT | ACCEPT_ENV_JOINT);
    if (t == TARGET_JOINT) {
        cur_joint()->range_hi = v[0];
        cur_joint()->range_lo = v[1];
        return 0;
    }
    if (t == TARGET_ENV_JOINT) {
        cur_env_joint()->range_hi = v[0];
        cur_env_joint()->range_lo = v[1];
        return 0;
    }
    return refuse(t, "range statement out of context\n");
}

static int cmd_strength(const char* param)
{
    // Strength and velocity accept fighter joints and object joints alike; a non-finite value
    // becomes 0.
    Target t = target_of(ACCEPT_JOINT | ACCEPT_ENV_JOINT);
    if (t != TARGET_JOINT && t != TARGET_ENV_JOINT)
        return refuse(t, "strength statement out of context\n");
    float v = (float)fix_finite_real("strength", param, (float)mod_real(param), 0.0);
    if (t == TARGET_JOINT)
        cur_joint()->strength = v;
    else
        cur_env_joint()->strength = v;
    return 0;
}

static int cmd_velocity(const char* param)
{
    Target t = target_of(ACCEPT_JOINT | ACCEPT_ENV_JOINT);
    if (t != TARGET_JOINT && t != TARGET_ENV_JOINT)
        return refuse(t, "velocity statement out of context\n");
    float v = (float)fix_finite_real("velocity", param, (float)mod_real(param), 0.0);
    if (t == TARGET_JOINT)
        cur_joint()->velocity = v;
    else
        cur_env_joint()->velocity = v;
    return 0;
}

static int cmd_pos(const char* param)
{
    // The context is checked before the arguments, so an out-of-context pos warns about context
    // even when its numbers are also missing. It needs exactly three numbers.
    Target t = target_of(ACCEPT_BODY | ACCEPT_JOINT | ACCEPT_OBJ | ACCEPT_ENV_JOINT);
    if (t == TARGET_OUT || t == TARGET_SILENT)
        return refuse(t, "pos statement out of context\n");
    float v[3] = {0, 0, 0};
    if (sscanf(param, "%f %f %f", &v[0], &v[1], &v[2]) != 3) {
        mod_warn("not enough arguments to pos\n");
        return 1;
    }
    fix_finite("pos", param, v, 3, 0.0f);
    if (t == TARGET_OBJ) {
        EnvObjDef* o = cur_obj();
        for (int i = 0; i < 3; i++)
            o->pos[i] = v[i];
        return 0;
    }
    if (t == TARGET_ENV_JOINT) {
        for (int i = 0; i < 3; i++)
            cur_env_joint()->pos[i] = v[i];
        return 0;
    }
    // Only a moved body or joint marks an old mod for the version fallback.
    float* dst = t == TARGET_BODY ? cur_body()->pos : cur_joint()->pos;
    for (int i = 0; i < 3; i++)
        dst[i] = v[i];
    state()->pos_seen = 1;
    return 0;
}

static int cmd_radius(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_JOINT);
    if (t != TARGET_BODY && t != TARGET_JOINT)
        return refuse(t, "Unexpected radius command\n");
    // The magnitude is used, so "radius -0.3" stores 0.3. Only zero, or a value that was
    // non-finite before the fallback, ends at MOD_SAFE_SIZE. On a body the radius becomes
    // sides[0].
    float v = (float)std::fabs(fix_finite_real("radius", param, (float)mod_real(param), MOD_SAFE_SIZE));
    if (!(v > 0)) {
        mod_warn("radius must be above 0 (%s), using %g\n", param, MOD_SAFE_SIZE);
        v = (float)MOD_SAFE_SIZE;
    }
    if (t == TARGET_BODY)
        cur_body()->sides[0] = v;
    else
        cur_joint()->radius = v;
    return 0;
}

static int cmd_shape(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_OBJ);
    if (t != TARGET_BODY && t != TARGET_OBJ)
        return refuse(t, "shape statement out of context\n");
    int shape;
    // Only the three exact lowercase names are accepted. An object keeps its shape in a byte.
    if (strcmp(param, "sphere") == 0)
        shape = SHAPE_SPHERE;
    else if (strcmp(param, "box") == 0)
        shape = SHAPE_BOX;
    else if (strcmp(param, "cylinder") == 0)
        shape = SHAPE_CYLINDER;
    else {
        mod_warn("No such shape (%s)\n", param);
        return 1;
    }
    if (t == TARGET_BODY)
        cur_body()->shape = shape;
    else
        cur_obj()->shape = (uint8_t)shape;
    return 0;
}

static int cmd_material(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_JOINT | ACCEPT_OBJ);
    if (t != TARGET_BODY && t != TARGET_JOINT && t != TARGET_OBJ)
        return refuse(t, "material statement out of context\n");
    int material;
    // Exact "flesh" is stored as 0 and "steel" as 1; any other word is refused and the record
    // keeps its old material.
    if (strcmp(param, "flesh") == 0)
        material = 0;
    else if (strcmp(param, "steel") == 0)
        material = 1;
    else {
        mod_warn("Unknown material (%s)\n", param);
        return 1;
    }
    if (t == TARGET_BODY)
        cur_body()->material = material;
    else if (t == TARGET_JOINT)
        cur_joint()->material = material;
    else
        cur_obj()->material = material;
    return 0;
}

static int cmd_flag(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_JOINT | ACCEPT_OBJ);
    if (t != TARGET_BODY && t != TARGET_JOINT && t != TARGET_OBJ)
        return refuse(t, "flag statement out of context\n");
    int v = leading_int(param);
    if (t == TARGET_BODY)
        cur_body()->flag = v;
    else if (t == TARGET_JOINT)
        cur_joint()->flag = v;
    else
        cur_obj()->flag = v;
    return 0;
}

static int cmd_color(const char* param)
{
    ModParse* p = state();
    int ctx = p->context;
    Target t = TARGET_OUT;
    // Body, joint and object contexts follow the usual target check. CTX_WORLD through
    // CTX_RELAX_ACTIVE are accepted without a record, and every other context is refused with a
    // warning.
    if (ctx == CTX_BODY || ctx == CTX_JOINT || ctx == CTX_ENV_OBJ) {
        t = target_of(ACCEPT_BODY | ACCEPT_JOINT | ACCEPT_OBJ);
        if (t == TARGET_SILENT)
            return 1;
    } else if (ctx < CTX_WORLD || ctx > CTX_RELAX_ACTIVE) {
        return refuse(t, "color statement out of context\n");
    }
    float v[4] = {0, 0, 0, 1.0f};
    // Alpha defaults to 1 when only three numbers are given. Only objects keep it, since bodies
    // and joints take RGB alone.
    if (sscanf(param, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]) < 3) {
        mod_warn("not enough arguments to color\n");
        return 1;
    }
    fix_finite("color", param, v, 4, 1.0f);
    if (t == TARGET_BODY) {
        for (int i = 0; i < 3; i++)
            cur_body()->color[i] = v[i];
    } else if (t == TARGET_JOINT) {
        for (int i = 0; i < 3; i++)
            cur_joint()->color[i] = v[i];
    } else if (t == TARGET_OBJ) {
        for (int i = 0; i < 4; i++)
            cur_obj()->color[i] = v[i];
    } else if (ctx == CTX_WORLD) {
        // A world colour is copied into all 20 appearance colour slots at once.
        for (int k = 0; k < 20; k++) {
            for (int i = 0; i < 3; i++)
                p->world.appearance.colors[k][i] = v[i];
        }
    }
    // blood, hold and relax colours are accepted and not kept
    return 0;
}

static int cmd_visible(const char* param)
{
    Target t = target_of(ACCEPT_OBJ | ACCEPT_ENV_JOINT);
    if (t != TARGET_OBJ && t != TARGET_ENV_JOINT)
        return refuse(t, "visible statement out of context\n");
    int v = 0;
    // %i also reads hex and octal prefixes, so "0x1" counts as 1. Any value other than 0 or 1 is
    // refused.
    if (sscanf(param, "%i", &v) < 1) {
        mod_warn("not enough arguments to visible\n");
        return 1;
    }
    if (v != 0 && v != 1) {
        mod_warn("visible can only be set to 1 or 0\n");
        return 1;
    }
    if (t == TARGET_OBJ)
        cur_obj()->visible = v;
    else
        cur_env_joint()->visible = v;
    return 0;
}

static int cmd_force(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_OBJ);
    if (t != TARGET_BODY && t != TARGET_OBJ)
        return refuse(t, "force statement out of context\n");
    float v[3] = {0, 0, 0};
    if (sscanf(param, "%f %f %f", &v[0], &v[1], &v[2]) < 3) {
        mod_warn("not enough arguments to force\n");
        return 1;
    }
    fix_finite("force", param, v, 3, 0.0f);
    float* dst = t == TARGET_BODY ? cur_body()->force : cur_obj()->force;
    for (int i = 0; i < 3; i++)
        dst[i] = v[i];
    return 0;
}

static int cmd_thrust(const char* param)
{
    int frames = 0;
    float v[3] = {0, 0, 0};
    // Needs the frame count and all three force components. The frame count is checked before the
    // context, so bad frames warn even out of context.
    if (sscanf(param, "%i %f %f %f", &frames, &v[0], &v[1], &v[2]) < 4) {
        mod_warn("not enough arguments to thrust\n");
        return 1;
    }
    if (frames < 1) {
        mod_warn("invalid frames input to thrust\n");
        return 1;
    }
    fix_finite("thrust", param, v, 3, 0.0f);
    Target t = target_of(ACCEPT_BODY | ACCEPT_OBJ);
    if (t != TARGET_BODY && t != TARGET_OBJ)
        return refuse(t, "thrust statement out of context\n");
    Thrust* dst = t == TARGET_BODY ? &cur_body()->thrust : &cur_obj()->thrust;
    dst->frames = frames;
    for (int i = 0; i < 3; i++)
        dst->force[i] = v[i];
    return 0;
}

static int cmd_blood(const char*)
{
    set_context(CTX_BLOOD);
    return 0;
}

static int cmd_rot(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_OBJ);
    if (t != TARGET_BODY && t != TARGET_OBJ)
        return refuse(t, "rotate statement out of context\n");
    float v[3] = {0, 0, 0};
    if (sscanf(param, "%f %f %f", &v[0], &v[1], &v[2]) != 3) {
        mod_warn("not enough arguments to rot\n");
        return 1;
    }
    fix_finite("rot", param, v, 3, 0.0f);
    if (t == TARGET_BODY) {
        // Degrees are turned into radians as the value is stored; example: "rot 90 0 0" stores
        // about 1.5708 on x.
        for (int i = 0; i < 3; i++)
            cur_body()->rot[i] = (float)(v[i] * MOD_DEG_TO_RAD);
    } else {
        for (int i = 0; i < 3; i++)
            cur_obj()->rot[i] = v[i] * MOD_DEG_TO_RAD;
    }
    return 0;
}

static int cmd_axis(const char* param)
{
    Target t = target_of(ACCEPT_JOINT | ACCEPT_ENV_JOINT);
    if (t != TARGET_JOINT && t != TARGET_ENV_JOINT)
        return refuse(t, "axis statement out of context\n");
    float v[3] = {0, 0, 0};
    if (sscanf(param, "%f %f %f", &v[0], &v[1], &v[2]) != 3) {
        mod_warn("not enough arguments to axis\n");
        return 1;
    }
    fix_finite("axis", param, v, 3, 0.0f);
    // An all-zero axis, including one made from non-finite entries reset to 0, becomes the x axis.
    if (v[0] == 0 && v[1] == 0 && v[2] == 0) {
        mod_warn("axis must not be zero (%s), using 1 0 0\n", param);
        v[0] = 1.0f;
    }
    float* dst = t == TARGET_JOINT ? cur_joint()->axis : cur_env_joint()->axis;
    for (int i = 0; i < 3; i++)
        dst[i] = v[i];
    return 0;
}

static int cmd_hold(const char*)
{
    set_context(CTX_HOLD);
    return 0;
}

static int cmd_relax(const char*)
{
    set_context(CTX_RELAX);
    return 0;
}

static int cmd_hold_active(const char*)
{
    set_context(CTX_HOLD_ACTIVE);
    return 0;
}

static int cmd_relax_active(const char*)
{
    set_context(CTX_RELAX_ACTIVE);
    return 0;
}

static int cmd_player(const char* param)
{
    ModParse* p = state();
    // Body and joint statements after this go into this player's tables, until the next player
    // statement.
    int v = leading_int(param);
    if (v < 0 || v >= MOD_PLAYERS) {
        mod_warn("Invalid player index: %s\n", param);
        return 1;
    }
    p->player = v;
    p->single_template = 0;
    return 0;
}

static int cmd_gamerule(const char*)
{
    set_context(CTX_GAMERULE);
    return 0;
}

static int cmd_env_obj(const char* param)
{
    ModParse* p = state();
    int v = leading_int(param);
    // Objects are numbered from 1 in the file and from 0 in the world, so "env_obj 3" selects
    // objects[2]. Being marked defined lets later env_obj_joint lines refer to it. An out-of-range
    // number drops the context to CTX_NONE, so the statements that follow are refused.
    if (v < 1 || v > MAX_ENV_OBJS) {
        mod_warn("Environment object out of range (%s)\n", param);
        p->context = CTX_NONE;
        return 1;
    }
    p->object = v - 1;
    p->world.objects[p->object].defined = 1;
    p->context = CTX_ENV_OBJ;
    return 0;
}

static int cmd_mass(const char* param)
{
    Target t = target_of(ACCEPT_OBJ);
    if (t != TARGET_OBJ)
        return refuse(t, "mass statement out of context\n");
    // Mass is kept as a double. Zero, a negative value or a non-finite value becomes
    // MOD_SAFE_MASS, with a warning.
    double v = fix_finite_real("mass", param, mod_real(param), MOD_SAFE_MASS);
    if (!(v > 0)) {
        mod_warn("mass must be above 0 (%s), using %g\n", param, MOD_SAFE_MASS);
        v = MOD_SAFE_MASS;
    }
    cur_obj()->mass = v;
    return 0;
}

static int cmd_density(const char* param)
{
    Target t = target_of(ACCEPT_BODY);
    if (t != TARGET_BODY)
        return refuse(t, "density statement out of context\n");
    // Density is cast to float before the finiteness check, then zero or a negative value is
    // replaced by MOD_SAFE_DENSITY.
    float v = (float)fix_finite_real("density", param, (float)mod_real(param), MOD_SAFE_DENSITY);
    if (!(v > 0)) {
        mod_warn("density must be above 0 (%s), using %g\n", param, MOD_SAFE_DENSITY);
        v = (float)MOD_SAFE_DENSITY;
    }
    cur_body()->density = v;
    return 0;
}

static int cmd_dm_threshold(const char* param)
{
    ModParse* p = state();
    Target t = target_of(ACCEPT_JOINT);
    if (t != TARGET_JOINT)
        return refuse(t, "dm_threshold statement out of context\n");
    int v = leading_int(param);
    // Any negative value becomes -1 when a version of 12 or above was seen earlier in the file,
    // and 0 otherwise; example: "dm_threshold -7" without a version line stores 0.
    if (v < 0) {
        // Only mods of version 12 and later may ask for the rule's own threshold with -1.
        v = (p->version_seen && p->version >= 12) ? -1 : 0;
    }
    cur_joint()->dm_threshold = v;
    return 0;
}

static int cmd_env_obj_joint(const char* param)
{
    ModParse* p = state();
    int k = 0, a = 0, b = 0;
    // The parameter holds the joint number, then the two object numbers, all counted from 1.
    // Example: "env_obj_joint 2 1 3" defines env_joints[1] between objects[0] and objects[2].
    int n = sscanf(param, "%i %i %i", &k, &a, &b);
    // Objects 18..128 are static and cannot be joined.
    if (n < 3 || k < 1 || k > MAX_ENV_JOINTS || a < 1 || a > 17 || b < 1 || b > 17 || a == b) {
        mod_warn("Environment object joint parameter(s) invalid (env_obj_joint %s)\n", param);
        p->context = CTX_NONE;
        return 1;
    }
    // Both objects must have had their own env_obj statement earlier in the file; order in the
    // file matters here.
    if (!p->world.objects[a - 1].defined || !p->world.objects[b - 1].defined) {
        mod_warn("Environment object joint refers to a non defined obj (env_obj_joint %s)\n", param);
        p->context = CTX_NONE;
        return 1;
    }
    EnvJointDef* j = &p->world.env_joints[k - 1];
    j->defined = 1;
    j->obj1 = a - 1;
    j->obj2 = b - 1;
    // Selects the first object and the joint, so that statements which follow change the joint.
    p->object = a - 1;
    p->object2 = b - 1;
    p->env_joint = k - 1;
    p->context = CTX_ENV_OBJ_JOINT;
    return 0;
}

static Trigger* cur_trigger(Target t)
{
    // Maps a target to the trigger its record holds. An object joint has none, so its trigger
    // statements are refused like any other target without a record.
    switch (t) {
    case TARGET_BODY:
        return &cur_body()->trigger;
    case TARGET_JOINT:
        return &cur_joint()->trigger;
    case TARGET_OBJ:
        return &cur_obj()->trigger;
    default:
        return nullptr;
    }
}

static int cmd_trig_id(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_JOINT | ACCEPT_OBJ);
    Trigger* tr = cur_trigger(t);
    if (!tr) {
        if (t == TARGET_OUT)
            mod_warn("target %i doesn't support triggers\n", state()->context);
        return 1;
    }
    // Setting the id also clears the trigger's colour, sound and state flags. A trig_color or
    // trig_sound placed before trig_id is therefore lost.
    tr->id = leading_int(param);
    for (int i = 0; i < 4; i++)
        tr->color[i] = 0;
    tr->color_armed = 0;
    tr->color_on = 0;
    tr->sound_played = 0;
    tr->state = 0;
    return 0;
}

static int cmd_trig_mask(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_JOINT | ACCEPT_OBJ);
    Trigger* tr = cur_trigger(t);
    if (!tr) {
        if (t == TARGET_OUT)
            mod_warn("target doesn't support triggers %i\n", state()->context);
        return 1;
    }
    tr->mask = leading_int(param);
    return 0;
}

static int cmd_trig_action(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_JOINT | ACCEPT_OBJ);
    Trigger* tr = cur_trigger(t);
    if (!tr) {
        if (t == TARGET_OUT)
            mod_warn("target %i doesn't support triggers\n", state()->context);
        return 1;
    }
    tr->action = leading_int(param);
    return 0;
}

static int cmd_trig_color(const char* param)
{
    // Refuses without any warning when there is no trigger record, whatever the reason. It needs
    // all four colour components.
    Trigger* tr = cur_trigger(target_of(ACCEPT_BODY | ACCEPT_JOINT | ACCEPT_OBJ));
    if (!tr)
        return 1;
    float v[4] = {0, 0, 0, 0};
    if (sscanf(param, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]) < 4) {
        mod_warn("not enough arguments to color\n");
        return 1;
    }
    fix_finite("trig_color", param, v, 4, 1.0f);
    for (int i = 0; i < 4; i++)
        tr->color[i] = v[i];
    // Arms the colour and leaves it switched off for now.
    tr->color_armed = 1;
    tr->color_on = 0;
    return 0;
}

static int cmd_trig_sound(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_JOINT | ACCEPT_OBJ);
    Trigger* tr = cur_trigger(t);
    if (!tr) {
        if (t == TARGET_OUT)
            mod_warn("target %i doesn't support sounds\n", state()->context);
        return 1;
    }
    // The number is cut to a byte, so 300 is stored as 44.
    tr->sound = (uint8_t)leading_int(param);
    tr->sound_played = 0;
    tr->state = 0;
    return 0;
}

// Accepted in any context and ignored; the row takes no parameter.
static int cmd_dismember(const char*) { return 0; }

static int cmd_point_hit(const char* param)
{
    Target t = target_of(ACCEPT_BODY | ACCEPT_JOINT);
    if (t != TARGET_BODY && t != TARGET_JOINT)
        return refuse(t, "point_hit statement out of context\n");
    if (t == TARGET_BODY)
        cur_body()->point_hit = leading_int(param);
    else
        cur_joint()->point_hit = leading_int(param);
    return 0;
}

static int cmd_point_dm(const char* param)
{
    Target t = target_of(ACCEPT_JOINT);
    if (t != TARGET_JOINT)
        return refuse(t, "point_dm statement out of context\n");
    cur_joint()->point_dm = leading_int(param);
    return 0;
}

// Each row pairs a keyword with its handler. The handlers themselves decide about context;
// context_mask is only carried for readers of the table. needs_param marks the rows whose handlers
// read a parameter, and the closing null row ends the scan.
const ModCmd mod_cmds[NUM_MOD_CMDS + 1] = {
    {"joint", cmd_joint, 0x01, 1},
    {"body", cmd_body, 0x01, 1},
    {"world", cmd_world, 0x01, 0},
    {"gravity", cmd_gravity, 0x01, 1},
    {"friction", cmd_friction, 0x18, 1},
    {"bounce", cmd_bounce, 0x10, 1},
    {"version", cmd_version, 0x01, 1},
    {"message", cmd_message, 0x01, 1},
    {"sides", cmd_sides, 0x14, 1},
    {"alt_sides", cmd_alt_sides, 0x14, 1},
    {"range", cmd_range, 0x14, 1},
    {"strength", cmd_strength, 0x14, 1},
    {"velocity", cmd_velocity, 0x14, 1},
    {"pos", cmd_pos, 0x16, 1},
    {"radius", cmd_radius, 0x16, 1},
    {"shape", cmd_shape, 0x14, 1},
    {"material", cmd_material, 0x16, 1},
    {"flag", cmd_flag, 0x14, 1},
    {"color", cmd_color, 0x1e, 1},
    {"visible", cmd_visible, 0x14, 1},
    {"force", cmd_force, 0x14, 1},
    {"thrust", cmd_thrust, 0x14, 1},
    {"blood", cmd_blood, 0x01, 0},
    {"rot", cmd_rot, 0x16, 1},
    {"axis", cmd_axis, 0x02, 1},
    {"hold", cmd_hold, 0x01, 0},
    {"relax", cmd_relax, 0x01, 0},
    {"hold_active", cmd_hold_active, 0x01, 0},
    {"relax_active", cmd_relax_active, 0x01, 0},
    {"player", cmd_player, 0x01, 1},
    {"gamerule", cmd_gamerule, 0x01, 0},
    {"env_obj", cmd_env_obj, 0x01, 1},
    {"mass", cmd_mass, 0x10, 1},
    {"density", cmd_density, 0x04, 1},
    {"dm_threshold", cmd_dm_threshold, 0x02, 1},
    {"env_obj_joint", cmd_env_obj_joint, 0x01, 1},
    {"trig_id", cmd_trig_id, 0x16, 1},
    {"trig_mask", cmd_trig_mask, 0x16, 1},
    {"trig_action", cmd_trig_action, 0x16, 1},
    {"trig_color", cmd_trig_color, 0x16, 1},
    {"trig_sound", cmd_trig_sound, 0x16, 1},
    {"dismember", cmd_dismember, 0x16, 0},
    {"point_hit", cmd_point_hit, 0x16, 1},
    {"point_dm", cmd_point_dm, 0x16, 1},
    {nullptr, nullptr, 0, 0},
};

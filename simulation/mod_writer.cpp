#include <cerrno>
#include <cstdio>
#include <cstring>

#include "simulation/mod.h"
#include "simulation/mod_local.h"
#include "simulation/paths.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Radians to degrees: rotations are kept in radians and written in degrees.
#define MOD_RAD_TO_DEG 57.29577951308232
// The game rules written: the rows after "mod", "matchframes" .. "maxcontacts".
#define FIRST_WRITTEN_RULE 1
#define LAST_WRITTEN_RULE 25
// Objects from this row on cannot be joined; the editor's writer makes them static.
#define FIRST_STATIC_OBJECT 17

// Opens a file to write, refusing paths that are absolute or climb out of
// the working directory. The text goes to a temporary file that replaces the
// old one only when finish_writing succeeds. Reports a failure through
// mod_warn; nullptr then.
static FILE* open_for_writing(const char* path, SafeFile* sf)
{
    sf->f = nullptr;
    int err = EINVAL;
    if (mod_path_stays_inside(path)) {
        errno = 0;
        if (safe_file_open(sf, resolve_path(path)) != 0)
            err = errno ? errno : EINVAL;
    }
    if (!sf->f)
        mod_warn("Unable to open %s %s\n", path ? path : "", strerror(err));
    return sf->f;
}

// Closes what open_for_writing opened; 0 when the whole file was written, 1 (with a warning) when a
// write, the close or the rename failed (any old file is left as it was).
static int finish_writing(SafeFile* sf)
{
    if (safe_file_close(sf) == 0)
        return 0;
    mod_warn("Unable to write %s\n", sf->path);
    return 1;
}

// The name as given when it holds ".vkm", else with ".vkm" appended. A name
// that would make a hidden file with no name of its own (".vkm", "..vkm",
// from "" or ".") is refused like the other bad names.
static int vkm_file_name(char* out, size_t size, const char* name)
{
    int n = strstr(name, ".vkm") ? snprintf(out, size, "%s", name) : snprintf(out, size, "%s.vkm", name);
    if (n < 0 || (size_t)n >= size) {
        mod_warn("Unable to open %s %s\n", name, strerror(ENAMETOOLONG));
        return 1;
    }
    const char* slash = strrchr(out, '/');
    const char* file = slash ? slash + 1 : out;
    if (strcmp(file, ".vkm") == 0 || strcmp(file, "..vkm") == 0) {
        mod_warn("Unable to open %s %s\n", out, strerror(EINVAL));
        return 1;
    }
    return 0;
}

static const char* shape_name(int shape)
{
    switch (shape) {
    case SHAPE_SPHERE:
        return "sphere";
    case SHAPE_BOX:
        return "box";
    case SHAPE_CYLINDER:
        return "cylinder";
    default:
        return nullptr;
    }
}

static int players_to_write()
{
    int n = get_game_state()->num_players;
    if (n < 0)
        n = 0;
    if (n > MAX_PLAYERS)
        n = MAX_PLAYERS;
    return n;
}

// A player record without tables (a definition never finished) writes nothing.
static int has_tables(const WorldDef* world, int p) { return world->bodies[p] && world->joints[p]; }

static double deg(double rad) { return rad * MOD_RAD_TO_DEG; }

// The trigger lines of a body, joint or object whose trigger id is set.
// `prec` is the colour's precision; `sound_if_set` leaves out a zero sound.
static void write_trigger(FILE* f, const Trigger* t, const char* indent, int prec, int sound_if_set)
{
    if (t->id == 0)
        return;
    fprintf(f, "%strig_id %i\n", indent, t->id);
    fprintf(f, "%strig_mask %i\n", indent, t->mask);
    fprintf(f, "%strig_action %i\n", indent, t->action);
    if (t->color_armed)
        fprintf(f, "%strig_color %.*f %.*f %.*f %.*f\n", indent, prec, t->color[0], prec, t->color[1], prec,
                t->color[2], prec, t->color[3]);
    if (!sound_if_set || t->sound > 0)
        fprintf(f, "%strig_sound %i\n", indent, t->sound);
}

static void write_shape(FILE* f, int shape, const char* eol)
{
    const char* s = shape_name(shape);
    if (s)
        fprintf(f, "   shape %s%s", s, eol);
}

// How a full writer spells its numbers: the players file keeps "%f" (six
// places) and CR LF line ends, the editor's mod two places (density four),
// LF line ends and the hands' alt_sides. Flags and points end in LF in both.
struct FullStyle {
    int prec;
    int density_prec;
    const char* eol;
    int alt_sides;
};
static const FullStyle players_file_style = {6, 6, "\r\n", 0};
static const FullStyle editor_mod_style = {2, 4, "\n", 1};

static void write_full_body(FILE* f, const BodyDef* b, int index, const FullStyle* st)
{
    const int n = st->prec;
    const char* eol = st->eol;
    fprintf(f, "   body %s%s", b->name, eol);
    fprintf(f, "      sides %.*f %.*f %.*f%s", n, b->sides[0], n, b->sides[1], n, b->sides[2], eol);
    if (st->alt_sides && (index == BODY_R_HAND || index == BODY_L_HAND))
        fprintf(f, "      alt_sides %.*f %.*f %.*f%s", n, b->alt_sides[0], n, b->alt_sides[1], n, b->alt_sides[2], eol);
    fprintf(f, "      pos %.*f %.*f %.*f%s", n, b->pos[0], n, b->pos[1], n, b->pos[2], eol);
    fprintf(f, "      rot %.*f %.*f %.*f%s", n, deg(b->rot[0]), n, deg(b->rot[1]), n, deg(b->rot[2]), eol);
    fprintf(f, "      density %.*f%s", st->density_prec, b->density, eol);
    fprintf(f, "      force %.*f %.*f %.*f%s", n, b->force[0], n, b->force[1], n, b->force[2], eol);
    if (b->thrust.frames != 0)
        fprintf(f, "      thrust %i %.*f %.*f %.*f%s", b->thrust.frames, n, b->thrust.force[0], n, b->thrust.force[1],
                n, b->thrust.force[2], eol);
    fprintf(f, "      flag %d\n", b->flag);
    write_trigger(f, &b->trigger, "      ", 8, 0);
    fprintf(f, "      point_hit %d\n", b->point_hit);
}

// A joint on the rule's own threshold (-1) is written as no line below version 12: the reader takes
// a written -1 as 0 there, while a joint without the line keeps the rule's threshold.
static bool writes_dm_threshold(const JointDef* j)
{
    return j->dm_threshold != -1 || get_client_state()->world_version >= 12;
}

static void write_full_joint(FILE* f, const JointDef* j, const FullStyle* st)
{
    const int n = st->prec;
    const char* eol = st->eol;
    fprintf(f, "   joint %s%s", j->name, eol);
    fprintf(f, "      radius %.*f%s", n, j->radius, eol);
    fprintf(f, "      pos %.*f %.*f %.*f%s", n, j->pos[0], n, j->pos[1], n, j->pos[2], eol);
    fprintf(f, "      axis %.*f %.*f %.*f%s", n, j->axis[0], n, j->axis[1], n, j->axis[2], eol);
    fprintf(f, "      range %.*f %.*f%s", n, j->range_hi, n, j->range_lo, eol);
    fprintf(f, "      strength %.*f%s", n, j->strength, eol);
    fprintf(f, "      velocity %.*f%s", n, j->velocity, eol);
    if (writes_dm_threshold(j))
        fprintf(f, "      dm_threshold %i%s", j->dm_threshold, eol);
    write_trigger(f, &j->trigger, "      ", 8, 0);
    fprintf(f, "      point_hit %d\n", j->point_hit);
    fprintf(f, "      point_dm %d\n", j->point_dm);
}

// Every body and joint of every player record that has tables.
static void write_full_players(FILE* f, const WorldDef* world, const FullStyle* st)
{
    int players = players_to_write();
    for (int p = 0; p < players; p++) {
        if (!has_tables(world, p))
            continue;
        fprintf(f, "player %d%s", p, st->eol);
        for (int i = 0; i < NUM_BODIES; i++)
            write_full_body(f, &world->bodies[p][i], i, st);
        for (int i = 0; i < NUM_JOINTS; i++)
            write_full_joint(f, &world->joints[p][i], st);
    }
}

static void write_full_env_joints(FILE* f, const WorldDef* world, const FullStyle* st)
{
    const int n = st->prec;
    const char* eol = st->eol;
    for (int k = 0; k < MAX_ENV_JOINTS; k++) {
        const EnvJointDef* j = &world->env_joints[k];
        if (!j->defined)
            continue;
        fprintf(f, "env_obj_joint %i %i %i%s", k + 1, j->obj1 + 1, j->obj2 + 1, eol);
        fprintf(f, "   pos %.*f %.*f %.*f%s", n, j->pos[0], n, j->pos[1], n, j->pos[2], eol);
        fprintf(f, "   axis %.*f %.*f %.*f%s", n, j->axis[0], n, j->axis[1], n, j->axis[2], eol);
        fprintf(f, "   range %.*f %.*f%s", n, j->range_hi, n, j->range_lo, eol);
        fprintf(f, "   strength %.*f%s", n, j->strength, eol);
        fprintf(f, "   velocity %.*f%s", n, j->velocity, eol);
        fprintf(f, "   visible %i%s", j->visible, eol);
    }
}

// The gamerule section of `rules`; `only_set` leaves out rules without text.
static void write_gamerules(FILE* f, const MatchRules* rules, int only_set, const char* eol)
{
    int game_type = get_client_state()->game_type;
    fprintf(f, "gamerule%s", eol);
    for (int row = FIRST_WRITTEN_RULE; row <= LAST_WRITTEN_RULE; row++) {
        const RuleDef* def = rule_def_get(row);
        if (!def || !def->name)
            continue;
        const char* text = rule_text_by_name(def->name, game_type, rules);
        if (only_set && text[0] == '\0')
            continue;
        fprintf(f, "   %s %s%s", def->name, text, eol);
    }
}

static void write_ground_friction(FILE* f, const WorldDef* world, const char* eol)
{
    if (world->ground_friction != (float)MOD_DEFAULT_FRICTION)
        fprintf(f, "friction %f%s", world->ground_friction, eol);
}

int write_rules_file(const WorldDef*, const char* path)
{
    SafeFile sf;
    FILE* f = open_for_writing(path, &sf);
    if (!f)
        return 1;
    locale_t old = mod_locale_enter();
    write_gamerules(f, get_match_rules(), 0, "\r\n");
    mod_locale_leave(old);
    return finish_writing(&sf);
}

int write_players_mod_file(const WorldDef* world, const char* path)
{
    if (!world)
        return 2;
    SafeFile sf;
    FILE* f = open_for_writing(path, &sf);
    if (!f)
        return 1;
    locale_t old = mod_locale_enter();
    write_ground_friction(f, world, "\r\n");

    write_full_players(f, world, &players_file_style);

    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObjDef* o = &world->objects[i];
        if (!o->defined)
            continue;
        fprintf(f, "env_obj %d\r\n", i + 1);
        write_shape(f, o->shape, "\r\n");
        fprintf(f, "   pos %f %f %f\r\n", o->pos[0], o->pos[1], o->pos[2]);
        fprintf(f, "   mass %f\r\n", o->mass);
        fprintf(f, "   color %f %f %f\r\n", o->color[0], o->color[1], o->color[2]);
        fprintf(f, "   visible %i\r\n", o->visible);
        fprintf(f, "   rot %f %f %f\r\n", deg(o->rot[0]), deg(o->rot[1]), deg(o->rot[2]));
        fprintf(f, "   sides %f %f %f\r\n", o->sides[0], o->sides[1], o->sides[2]);
        fprintf(f, "   force %f %f %f\r\n", o->force[0], o->force[1], o->force[2]);
        if (o->thrust.frames != 0)
            fprintf(f, "   thrust %i %f %f %f\r\n", o->thrust.frames, o->thrust.force[0], o->thrust.force[1],
                    o->thrust.force[2]);
        if (o->material == 0)
            fputs("   material flesh\r\n", f);
        if (o->material == 1)
            fputs("   material steel\r\n", f);
        fprintf(f, "   flag %d\r\n", o->flag);
        if (world->friction_set) {
            fprintf(f, "      bounce %f\r\n", o->bounce);
            fprintf(f, "      friction %.2f\r\n", o->friction);
        }
    }

    write_full_env_joints(f, world, &players_file_style);
    mod_locale_leave(old);
    return finish_writing(&sf);
}

// The editor's mods need a match length and a reaction time to be playable.
static void patch_mod_rules()
{
    MatchRules* r = get_mod_rules();
    if (r->matchframes == 0)
        r->matchframes = 500;
    if (r->reactiontime == 0)
        r->reactiontime = 15;
}

// "#!", version, message and the gamerule section; `only_set` leaves out rules without text.
static void write_header(FILE* f, int only_set)
{
    fputs("#!/usr/bin/vorlanik\n", f);
    fprintf(f, "version %i\n", get_client_state()->world_version);
    const char* message = mod_message_text();
    if (message[0] != '\0')
        fprintf(f, "message %.255s\n", message);
    write_gamerules(f, get_mod_rules(), only_set, "\n");
}

// Opens the editor's mod file for name (into file) in the C locale (the one replaced into *old) and
// writes its header and ground friction; `only_set` as write_header. nullptr when nothing was opened.
static FILE* start_editor_mod(const WorldDef* world, const char* name, int only_set, char (&file)[MOD_PATH_MAX + 1],
                              locale_t* old, SafeFile* sf)
{
    patch_mod_rules();
    if (vkm_file_name(file, sizeof file, name) != 0)
        return nullptr;
    FILE* f = open_for_writing(file, sf);
    if (!f)
        return nullptr;
    *old = mod_locale_enter();
    write_header(f, only_set);
    write_ground_friction(f, world, "\n");
    return f;
}

// The lines every object writer ends with, before its trigger: force, thrust, flag and surface.
static void write_object_forces_and_surface(FILE* f, const EnvObjDef* o)
{
    fprintf(f, "   force %.2f %.2f %.2f\n", o->force[0], o->force[1], o->force[2]);
    if (o->thrust.frames != 0)
        fprintf(f, "   thrust %i %.2f %.2f %.2f\n", o->thrust.frames, o->thrust.force[0], o->thrust.force[1],
                o->thrust.force[2]);
    fprintf(f, "   flag %d\n", o->flag);
    fprintf(f, "   bounce %f\n", o->bounce);
    fprintf(f, "   friction %.2f\n", o->friction);
}

int write_mod(WorldDef* world, const char* name)
{
    if (!world || !name)
        return 2;
    char file[MOD_PATH_MAX + 1];
    locale_t old = (locale_t)0;
    SafeFile sf;
    FILE* f = start_editor_mod(world, name, 0, file, &old, &sf);
    if (!f)
        return 1;

    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        EnvObjDef* o = &world->objects[i];
        if (!o->defined)
            continue;
        if (i >= FIRST_STATIC_OBJECT)
            o->flag |= OBJ_FLAG_STATIC;
        fprintf(f, "env_obj %d\n", i + 1);
        write_shape(f, o->shape, "\n");
        fprintf(f, "   pos %.2f %.2f %.2f\n", o->pos[0], o->pos[1], o->pos[2]);
        fprintf(f, "   mass %.4f\n", o->mass);
        fprintf(f, "   color %.8f %.8f %.8f %.8f\n", o->color[0], o->color[1], o->color[2], o->color[3]);
        fprintf(f, "   visible %i\n", o->visible);
        fprintf(f, "   rot %.2f %.2f %.2f\n", deg(o->rot[0]), deg(o->rot[1]), deg(o->rot[2]));
        fprintf(f, "   sides %.2f %.2f %.2f\n", o->sides[0], o->sides[1], o->sides[2]);
        write_object_forces_and_surface(f, o);
        write_trigger(f, &o->trigger, "   ", 8, 0);
    }

    write_full_env_joints(f, world, &editor_mod_style);
    write_full_players(f, world, &editor_mod_style);
    mod_locale_leave(old);
    return finish_writing(&sf);
}

static int differs3(const float* a, const float* b) { return a[0] != b[0] || a[1] != b[1] || a[2] != b[2]; }

// Only the hands' alt_sides are written (the other bodies never use theirs): a change elsewhere
// would export a body with nothing of it to read back.
static int body_changed(const BodyDef* b, const BodyDef* t, int index)
{
    const int hand = index == BODY_R_HAND || index == BODY_L_HAND;
    return (hand && differs3(b->alt_sides, t->alt_sides)) || b->density != t->density || b->flag != t->flag ||
           differs3(b->force, t->force) || b->ground != t->ground || differs3(b->pos, t->pos) ||
           differs3(b->rot, t->rot) || differs3(b->sides, t->sides) || b->thrust.frames != t->thrust.frames ||
           b->trigger.id != t->trigger.id || b->point_hit != t->point_hit;
}

static int joint_changed(const JointDef* j, const JointDef* t)
{
    return differs3(j->axis, t->axis) || j->density != t->density || j->dm_threshold != t->dm_threshold ||
           j->trigger.id != t->trigger.id || j->range_hi != t->range_hi || j->range_lo != t->range_lo ||
           j->strength != t->strength || j->velocity != t->velocity || differs3(j->pos, t->pos) ||
           j->radius != t->radius || j->point_hit != t->point_hit || j->point_dm != t->point_dm;
}

static void export_objects(FILE* f, const WorldDef* world)
{
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObjDef* o = &world->objects[i];
        if (!o->defined)
            continue;
        fprintf(f, "env_obj %d\n", i + 1);
        write_shape(f, o->shape, "\n");
        if (o->pos[0] != 0 || o->pos[1] != 0 || o->pos[2] != 0.25)
            fprintf(f, "   pos %.2f %.2f %.2f\n", o->pos[0], o->pos[1], o->pos[2]);
        if (o->mass != 0.1)
            fprintf(f, "   mass %.4f\n", o->mass);
        if (o->color[0] != 0 || o->color[1] != 1 || o->color[2] != 0 || o->color[3] != 1)
            fprintf(f, "   color %.2f %.2f %.2f %.2f\n", o->color[0], o->color[1], o->color[2], o->color[3]);
        if (o->visible == 0)
            fprintf(f, "   visible %i\n", o->visible);
        fprintf(f, "   rot %.2f %.2f %.2f\n", deg(o->rot[0]), deg(o->rot[1]), deg(o->rot[2]));
        float s[3] = {(float)o->sides[0], (float)o->sides[1], (float)o->sides[2]};
        if (s[0] != 0.5f || s[1] != 0.5f || s[2] != 0.5f)
            fprintf(f, "   sides %.2f %.2f %.2f\n", s[0], s[1], s[2]);
        write_object_forces_and_surface(f, o);
        write_trigger(f, &o->trigger, "   ", 2, 1);
    }
}

static void export_env_joints(FILE* f, const WorldDef* world)
{
    for (int k = 0; k < MAX_ENV_JOINTS; k++) {
        const EnvJointDef* j = &world->env_joints[k];
        if (!j->defined)
            continue;
        fprintf(f, "env_obj_joint %i %i %i\n", k + 1, j->obj1 + 1, j->obj2 + 1);
        if (j->pos[0] != 0 || j->pos[1] != 0 || j->pos[2] != 0)
            fprintf(f, "   pos %.2f %.2f %.2f\n", j->pos[0], j->pos[1], j->pos[2]);
        if (j->axis[0] != 0 || j->axis[1] != 0 || j->axis[2] != 0)
            fprintf(f, "   axis %.2f %.2f %.2f\n", j->axis[0], j->axis[1], j->axis[2]);
        if (j->range_hi != 0 || j->range_lo != 0)
            fprintf(f, "   range %.2f %.2f\n", j->range_hi, j->range_lo);
        if (j->strength != 0)
            fprintf(f, "   strength %.2f\n", j->strength);
        if (j->velocity != 0)
            fprintf(f, "   velocity %.2f\n", j->velocity);
        if (j->visible != 0)
            fprintf(f, "   visible %i\n", j->visible);
    }
}

static void export_body(FILE* f, const BodyDef* b, const BodyDef* t, int index)
{
    fprintf(f, "   body %s\n", b->name);
    if (differs3(b->sides, t->sides))
        fprintf(f, "      sides %.2f %.2f %.2f\n", b->sides[0], b->sides[1], b->sides[2]);
    if ((index == BODY_R_HAND || index == BODY_L_HAND) && differs3(b->alt_sides, t->alt_sides))
        fprintf(f, "      alt_sides %.2f %.2f %.2f\n", b->alt_sides[0], b->alt_sides[1], b->alt_sides[2]);
    fprintf(f, "      pos %.2f %.2f %.2f\n", b->pos[0], b->pos[1], b->pos[2]);
    if (differs3(b->rot, t->rot))
        fprintf(f, "      rot %.2f %.2f %.2f\n", deg(b->rot[0]), deg(b->rot[1]), deg(b->rot[2]));
    if (b->density != t->density)
        fprintf(f, "      density %.4f\n", b->density);
    if (differs3(b->force, t->force))
        fprintf(f, "      force %.2f %.2f %.2f\n", b->force[0], b->force[1], b->force[2]);
    if (b->flag != t->flag)
        fprintf(f, "      flag %d\n", b->flag);
    if (b->thrust.frames != 0)
        fprintf(f, "      thrust %i %f %f %f\n", b->thrust.frames, b->thrust.force[0], b->thrust.force[1],
                b->thrust.force[2]);
    write_trigger(f, &b->trigger, "      ", 2, 1);
    if (b->point_hit != t->point_hit)
        fprintf(f, "      point_hit %d\n", b->point_hit);
}

static void export_joint(FILE* f, const JointDef* j, const JointDef* t)
{
    fprintf(f, "   joint %s\n", j->name);
    if (j->radius != t->radius)
        fprintf(f, "      radius %.2f\n", j->radius);
    fprintf(f, "      pos %.2f %.2f %.2f\n", j->pos[0], j->pos[1], j->pos[2]);
    if (differs3(j->axis, t->axis))
        fprintf(f, "      axis %.2f %.2f %.2f\n", j->axis[0], j->axis[1], j->axis[2]);
    // Either stop alone is a change worth keeping: "range" always carries both.
    if (j->range_hi != t->range_hi || j->range_lo != t->range_lo)
        fprintf(f, "      range %.2f %.2f\n", j->range_hi, j->range_lo);
    if (j->strength != t->strength)
        fprintf(f, "      strength %.2f\n", j->strength);
    if (j->velocity != t->velocity)
        fprintf(f, "      velocity %.2f\n", j->velocity);
    if (j->dm_threshold != t->dm_threshold && writes_dm_threshold(j))
        fprintf(f, "      dm_threshold %i\n", j->dm_threshold);
    write_trigger(f, &j->trigger, "      ", 2, 1);
    if (j->point_hit != t->point_hit)
        fprintf(f, "      point_hit %d\n", j->point_hit);
    if (j->point_dm != t->point_dm)
        fprintf(f, "      point_dm %d\n", j->point_dm);
}

int mod_export_file(const WorldDef* world, const char* name)
{
    if (!world || !name)
        return 2;
    char file[MOD_PATH_MAX + 1];
    locale_t old = (locale_t)0;
    SafeFile sf;
    FILE* f = start_editor_mod(world, name, 1, file, &old, &sf);
    if (!f)
        return 1;
    export_objects(f, world);
    export_env_joints(f, world);
    int players = players_to_write();
    for (int p = 0; p < players; p++) {
        if (!has_tables(world, p))
            continue;
        fprintf(f, "player %d\n", p);
        for (int i = 0; i < NUM_BODIES; i++) {
            if (body_changed(&world->bodies[p][i], &live_bodies[i], i))
                export_body(f, &world->bodies[p][i], &live_bodies[i], i);
        }
        for (int i = 0; i < NUM_JOINTS; i++) {
            if (joint_changed(&world->joints[p][i], &live_joints[i]))
                export_joint(f, &world->joints[p][i], &live_joints[i]);
        }
    }
    mod_locale_leave(old);
    if (finish_writing(&sf) != 0)
        return 1;
    mod_warn("Exported mod to: %s\n", file);
    return 0;
}

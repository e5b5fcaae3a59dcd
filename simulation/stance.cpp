#include <cmath>
#include <cstdio>
#include <cstring>

#include "simulation/paths.h"
#include "simulation/sane_values.h"
#include "simulation/world.h"

// Slots above this number can be filled but are never applied.
#define MAX_APPLIED_STANCE 16
// Longest slot name kept, leaving room in the 256-byte field.
#define STANCE_NAME_MAX 254

static StanceSlot stances[MAX_STANCES];

StanceSlot* stance_get(int slot)
{
    if (slot < 0 || slot >= MAX_STANCES)
        return nullptr;
    return &stances[slot];
}

// A fighter whose bodies and hinges exist in the physics world.
static Player* built_fighter(int player)
{
    Player* p = player_get(player);
    if (!p)
        return nullptr;
    for (int i = 0; i < NUM_BODIES; i++) {
        if (!p->bodies[i])
            return nullptr;
    }
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (!p->hinges[j])
            return nullptr;
    }
    return p;
}

static void refuse_stance_name(const char* name)
{
    int printable = name != nullptr;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); printable && *c; c++) {
        if (*c < 0x20 || *c == 0x7f)
            printable = 0;
    }
    fprintf(stderr, "Refused stance name %s\n", printable ? name : "(not printable)");
}

static void copy_stance_name(char* dst, const char* src, size_t len)
{
    if (len > STANCE_NAME_MAX)
        len = STANCE_NAME_MAX;
    memcpy(dst, src, len);
    dst[len] = '\0';
}

int store_stance(int player, const char* name)
{
    if (!name || name[0] == '\0')
        return 2;
    Player* p = built_fighter(player);
    if (!p)
        return 1;
    char key[STANCE_NAME_MAX + 1];
    copy_stance_name(key, name, strlen(name));

    int slot = -1;
    for (int i = MAX_STANCES - 1; i >= 0; i--) {
        if (strcmp(stances[i].name, key) == 0) {
            slot = i;
            break;
        }
    }
    if (slot < 0)
        slot = first_free_stance();
    if (slot >= MAX_STANCES)
        slot = 0;

    StanceSlot* s = &stances[slot];
    for (int i = 0; i < NUM_BODIES; i++) {
        const dReal* pos = dBodyGetPosition(p->bodies[i]);
        const dReal* q = dBodyGetQuaternion(p->bodies[i]);
        for (int k = 0; k < 3; k++)
            s->pos[i][k] = pos[k];
        for (int k = 0; k < 4; k++)
            s->quat[i][k] = q[k];
    }
    memcpy(s->name, key, sizeof key);
    return 0;
}

int store_stance_if_players(int player, const char* name)
{
    if (get_game_state()->num_players == 0)
        return 0;
    return store_stance(player, name);
}

// Hinges hold the pose loosely while the bodies are moved into it.
static void relax_hinges_for_pose(Player* p)
{
    for (int j = 0; j < NUM_JOINTS; j++) {
        dJointSetHingeParam(p->hinges[j], dParamFMax, 5.0);
        dJointSetHingeParam(p->hinges[j], dParamVel, 0.0);
    }
}

static void place_body(dBodyID b, const double quat[4], double x, double y, double z)
{
    dBodySetPosition(b, x, y, z);
    dQuaternion q = {quat[0], quat[1], quat[2], quat[3]};
    // An empty or broken slot holds no rotation; the engine cannot normalise it.
    const double len2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    if (!(len2 > 0.0) || !std::isfinite(len2)) {
        q[0] = 1.0;
        q[1] = q[2] = q[3] = 0.0;
    }
    dBodySetQuaternion(b, q);
    dBodySetLinearVel(b, 0, 0, 0);
    dBodySetAngularVel(b, 0, 0, 0);
    dBodySetForce(b, 0, 0, 0);
    dBodySetTorque(b, 0, 0, 0);
}

// Places the fighter's bodies at the slot's pose shifted by d, unless the result is out of range or
// piled onto one point (the solver would freeze on it). 0 placed, 2 refused.
static int place_pose(Player* p, int slot, const StanceSlot* s, const double d[3])
{
    double pos[NUM_BODIES][3];
    for (int i = 0; i < NUM_BODIES; i++) {
        for (int k = 0; k < 3; k++)
            pos[i][k] = s->pos[i][k] + d[k];
    }
    if (!sane_pose(pos, nullptr, NUM_BODIES)) {
        fprintf(stderr, "Refused stance %s: bodies out of range or collapsed\n", s->name);
        return 2;
    }
    relax_hinges_for_pose(p);
    for (int i = 0; i < NUM_BODIES; i++)
        place_body(p->bodies[i], s->quat[i], pos[i][0], pos[i][1], pos[i][2]);
    p->pose_slot = slot;
    return 0;
}

int apply_stance(int slot, int player, double x, double y, double z)
{
    const StanceSlot* s = stance_get(slot);
    Player* p = built_fighter(player);
    if (!s || !p)
        return 1;
    // x and z shift the pose; y is where body 3 (the stomach) lands.
    const double d[3] = {x, y - s->pos[BODY_STOMACH][1], z};
    return place_pose(p, slot, s, d);
}

static int stance_is_applicable(int slot)
{
    return slot >= 0 && slot <= MAX_APPLIED_STANCE && stances[slot].name[0] != '\0';
}

int apply_stance_safe(int slot, int player, double x, double y, double z)
{
    if (!stance_is_applicable(slot))
        return 1;
    return apply_stance(slot, player, x, y, z);
}

int apply_stance_at(int slot, int player, const double point[3])
{
    if (!stance_is_applicable(slot) || !point)
        return 1;
    Player* p = built_fighter(player);
    if (!p)
        return 1;
    const StanceSlot* s = &stances[slot];
    const double* base = s->pos[BODY_STOMACH];
    const double d[3] = {point[0] - base[0], point[1] - base[1], point[2] - base[2]};
    return place_pose(p, slot, s, d);
}

int first_free_stance()
{
    for (int i = 0; i < MAX_STANCES; i++) {
        if (stances[i].name[0] == '\0')
            return i;
    }
    return MAX_STANCES;
}

int write_stance_files()
{
    int result = 0;
    for (int i = 0; i < MAX_STANCES; i++) {
        const StanceSlot* s = &stances[i];
        if (s->name[0] == '\0')
            continue;
        // Slot names can come from scripts and files; each must stay a file in "stance/".
        char file[sizeof s->name + 4];
        snprintf(file, sizeof file, "%s.sta", s->name);
        char path[sizeof file + 8];
        if (path_join_bare(path, sizeof path, "stance", file) != 0) {
            refuse_stance_name(s->name);
            result = 2;
            continue;
        }
        FILE* f = fopen(path, "w");
        if (!f) {
            fprintf(stderr, "Unable to open %s\n", path);
            return 1;
        }
        for (int b = 0; b < NUM_BODIES; b++) {
            fprintf(f, "%4f %4f %4f %4f %4f %4f %4f\n", s->pos[b][0], s->pos[b][1], s->pos[b][2], s->quat[b][0],
                    s->quat[b][1], s->quat[b][2], s->quat[b][3]);
        }
        fclose(f);
    }
    return result;
}

int read_stance_file(const char* name)
{
    // The name comes from outside: it must be a bare file name, and one that
    // leaves a slot name once ".sta" is cut off (an empty name marks a free slot).
    char path[PATH_NAME_MAX + 16];
    if (path_join_bare(path, sizeof path, "stance", name) != 0 || strcmp(name, ".sta") == 0) {
        refuse_stance_name(name);
        return 2;
    }
    FILE* f = fopen_regular(path, "r");
    if (!f) {
        fprintf(stderr, "Unable to open stance %s\n", name);
        return 1;
    }
    int slot = first_free_stance();
    if (slot >= MAX_STANCES)
        slot = 0;
    StanceSlot* s = &stances[slot];
    memset(s, 0, sizeof *s);
    size_t len = strlen(name);
    if (len > 4 && strcmp(name + len - 4, ".sta") == 0)
        len -= 4;
    copy_stance_name(s->name, name, len);

    // A slot holds 21 poses; lines after the 21st are ignored.
    char line[512];
    int body = 0;
    while (body < NUM_BODIES && fgets(line, sizeof line, f)) {
        size_t n = strlen(line);
        if (n > 0 && line[n - 1] != '\n' && !feof(f)) {
            int c;
            while ((c = fgetc(f)) != EOF && c != '\n') {}
        }
        // The format is single precision.
        float v[7];
        int got = sscanf(line, "%f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]);
        for (int k = 0; got == 7 && k < 7; k++) {
            if (!std::isfinite(v[k]))
                got = k;
        }
        if (got != 7) {
            fprintf(stderr, "Bad line %i in stance %s\n", body + 1, name);
            break;
        }
        for (int k = 0; k < 3; k++)
            s->pos[body][k] = v[k];
        for (int k = 0; k < 4; k++)
            s->quat[body][k] = v[3 + k];
        body++;
    }
    fclose(f);
    // A pose out of range or piled onto one point would freeze the solver once applied. A file cut
    // short leaves the other bodies unset, so only a whole pose is held to the spread.
    int usable = body == NUM_BODIES ? sane_pose(s->pos, s->quat, NUM_BODIES) : 1;
    for (int b = 0; b < body && usable; b++)
        usable = sane_in_range(SANE_POSITION, s->pos[b], 3);
    if (!usable) {
        fprintf(stderr, "Refused stance %s: bodies out of range or collapsed\n", name);
        memset(s, 0, sizeof *s);
        return 2;
    }
    return 0;
}

// Feeds arbitrary bytes as mod lines through the statement parser and the
// world finish step, then checks that the world holds nothing the physics
// world could not build (zero or non-finite sizes and masses, zero axes).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "simulation/mod.h"
#include "simulation/world.h"

namespace {

int used_sides(int shape) { return shape == SHAPE_SPHERE ? 1 : shape == SHAPE_CYLINDER ? 2 : 3; }

bool finite_all(const float* v, int n)
{
    for (int i = 0; i < n; i++) {
        if (!std::isfinite(v[i]))
            return false;
    }
    return true;
}

bool finite_all(const double* v, int n)
{
    for (int i = 0; i < n; i++) {
        if (!std::isfinite(v[i]))
            return false;
    }
    return true;
}

void check(bool ok, const char* what)
{
    if (ok)
        return;
    fprintf(stdout, "broken world: %s\n", what);
    fflush(stdout);
    abort();
}

void check_world(const WorldDef* w)
{
    check(std::isfinite(w->ground_friction), "ground friction");
    for (int i = 0; i < MAX_ENV_OBJS; i++) {
        const EnvObjDef& o = w->objects[i];
        if (!o.defined)
            continue;
        check(o.shape <= SHAPE_CYLINDER, "object shape");
        check(std::isfinite(o.mass) && o.mass > 0, "object mass");
        check(finite_all(o.pos, 3) && finite_all(o.rot, 3) && finite_all(o.sides, 3), "object numbers");
        for (int k = 0; k < used_sides(o.shape); k++)
            check(o.sides[k] > 0, "object size");
        check(std::isfinite(o.friction) && std::isfinite(o.bounce), "object surface");
    }
    for (int k = 0; k < MAX_ENV_JOINTS; k++) {
        const EnvJointDef& j = w->env_joints[k];
        if (!j.defined)
            continue;
        check(j.obj1 >= 0 && j.obj1 < MAX_ENV_OBJS && j.obj2 >= 0 && j.obj2 < MAX_ENV_OBJS && j.obj1 != j.obj2,
              "object joint ends");
        check(w->objects[j.obj1].defined && w->objects[j.obj2].defined, "object joint to nothing");
        check(finite_all(j.axis, 3) && (j.axis[0] != 0 || j.axis[1] != 0 || j.axis[2] != 0), "object joint axis");
        check(finite_all(j.pos, 3) && std::isfinite(j.range_hi) && std::isfinite(j.range_lo), "object joint numbers");
        check(j.range_lo <= j.range_hi, "object joint stops");
    }
    for (int p = 0; p < MAX_PLAYERS; p++) {
        check(w->bodies[p] && w->joints[p], "player tables");
        for (int b = 0; b < NUM_BODIES; b++) {
            const BodyDef& d = w->bodies[p][b];
            check(d.shape >= SHAPE_SPHERE && d.shape <= SHAPE_CYLINDER, "body shape");
            check(finite_all(d.pos, 3) && finite_all(d.rot, 3) && finite_all(d.sides, 3), "body numbers");
            for (int k = 0; k < used_sides(d.shape); k++)
                check(d.sides[k] > 0, "body size");
            check(std::isfinite(d.density) && d.density > 0, "body density");
        }
        for (int j = 0; j < NUM_JOINTS; j++) {
            const JointDef& d = w->joints[p][j];
            check(finite_all(d.axis, 3) && (d.axis[0] != 0 || d.axis[1] != 0 || d.axis[2] != 0), "joint axis");
            check(std::isfinite(d.radius) && d.radius > 0, "joint radius");
            check(d.range_lo <= d.range_hi, "joint stops");
        }
    }
}

}  // namespace

// Run with -close_fd_mask=2: the warnings of every run would drown the
// fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    game_state_defaults();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A name that is refused resets the parse state like every load does.
    load_mod("\x01");
    mod_warnings_reset();
    // The first byte picks the parser: the game's or the mod editor's.
    bool editor = size > 0 && (data[0] & 1);
    std::string line;
    for (size_t i = size > 0 ? 1 : 0; i <= size; i++) {
        if (i == size || data[i] == '\n') {
            if (editor)
                parse_mod_cmd_editor(line.c_str());
            else
                parse_mod_cmd(line.c_str());
            line.clear();
        } else {
            line.push_back((char)data[i]);
        }
    }
    check_world(mod_world_finish());
    return 0;
}

#ifndef SIMULATION_MOD_LOCAL_H
#define SIMULATION_MOD_LOCAL_H

// The mod reader's parse state and the helpers its sources share.

#include <locale.h>

#include <cstdint>

#include "simulation/mod.h"
#include "simulation/physics.h"
#include "simulation/world.h"

// Longest line kept of a mod file (characters; the buffer has one more byte).
#define MOD_LINE_MAX 255
// A file line longer than the read buffer comes in as several lines.
#define MOD_READ_BUFFER 2048
// Ground friction and the loaders' object friction when a mod sets none.
#define MOD_DEFAULT_FRICTION 10000.0
// Fallbacks for numbers that would break the physics world (zero masses and
// sizes give infinite inverse masses, a zero axis cannot be normalised): the
// physics world's own stand-ins, and a density as small.
#define MOD_SAFE_MASS PHYSICS_SAFE_MASS
#define MOD_SAFE_SIZE PHYSICS_SAFE_SIZE
#define MOD_SAFE_DENSITY 0.01

// Longest path a writer accepts, and every mod name (one more byte for the terminator).
#define MOD_PATH_MAX 511

// The player tables the mod can change: two fighters.
#define MOD_PLAYERS 2

struct ModParse {
    int32_t context;  // ParseContext
    int32_t player;   // 0 or 1
    int32_t body;     // -1 none
    int32_t joint;    // -1 none
    int32_t object;   // current environment object, -1 none
    int32_t object2;
    int32_t env_joint;        // current object joint, -1 none
    int32_t single_template;  // no "player" statement yet: both fighters share player 0's tables
    int32_t version_seen;
    int32_t version;
    int32_t pos_seen;  // a "pos" statement moved a body or joint
    // 1 while a replay's or a server's mod is read: its rules are theirs, set without the check
    // that keeps a live fight's NEWGAME line whole (set_rule_both_as_given).
    int32_t rules_as_given;
    char message[MOD_MESSAGE_SIZE];
    BodyDef bodies[MOD_PLAYERS][NUM_BODIES + 1];
    JointDef joints[MOD_PLAYERS][NUM_JOINTS + 1];
    WorldDef world;
};

/// The one parse state; lives for the whole run.
ModParse* mod_parse_get();
/// set_rule_both on the mod rules, or set_rule_both_as_given while rules_as_given is set. Returns its result.
int mod_set_rule(const char* name, const char* value);

/// Switches this thread to the C locale for number text; returns what to hand to mod_locale_leave.
locale_t mod_locale_enter();
/// Puts back the locale mod_locale_enter replaced.
void mod_locale_leave(locale_t old);

/// 1 when path is relative and every part between its slashes is a bare name (so it stays inside the
/// folder it is read from or written to), at most MOD_PATH_MAX bytes; else 0, also for nullptr.
int mod_path_stays_inside(const char* path);
/// Sets each used side of the shape (sphere 1, cylinder 2, else 3) that is not above 0 to MOD_SAFE_SIZE,
/// since such a side gives a body without mass or inertia. 1 when one was set, else 0.
int mod_fix_sides(float* sides, int shape);

#endif

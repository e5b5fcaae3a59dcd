#ifndef TESTS_SUPPORT_CLASSIC_WORLD_H
#define TESTS_SUPPORT_CLASSIC_WORLD_H

// The built-in world as tests and benchmarks build it: every global record
// back at its start-up values, both fighters on the built-in tables.

#include <cstring>

#include "simulation/physics.h"
#include "simulation/rules.h"
#include "simulation/world.h"

namespace vk_test_support {

/// Puts the world model's globals back to their start-up values (no world is destroyed here).
inline void reset_world_globals()
{
    for (int i = 0; i < MAX_PLAYERS; i++)
        memset(player_get(i), 0, sizeof(Player));
    for (int i = 0; i < MAX_STANCES; i++)
        memset(stance_get(i), 0, sizeof(StanceSlot));
    memset(get_world_def(), 0, sizeof(WorldDef));
    memset(get_client_state(), 0, sizeof(ClientState));
    game_state_defaults();
    physics_constants_defaults();
    reset_live_templates();
    init_collision_tables();
    fill_default_rules(0, get_match_rules());
}

/// A world definition of the built-in world: all four records on the live template, no objects.
inline void classic_world_def(WorldDef* def)
{
    memset(def, 0, sizeof *def);
    for (int i = 0; i < MAX_PLAYERS; i++) {
        def->bodies[i] = live_bodies;
        def->joints[i] = live_joints;
    }
    reset_world_def_appearance(def);
}

}  // namespace vk_test_support

#endif

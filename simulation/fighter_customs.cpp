#include "simulation/fight_hooks.h"
#include "simulation/fighter.h"

// The role-playing values come from the customisation side through the fight
// hooks; without them the fighters keep their built-in tables.

void apply_fighter_customs(WorldDef* def)
{
    if (!def)
        return;
    int n = get_game_state()->num_players;
    if (n < 0)
        n = 0;
    if (n > NUM_FIGHTERS)
        n = NUM_FIGHTERS;
    for (int i = 0; i < n; i++) {
        // Fighters sharing one table would have its strengths scaled twice.
        bool shared = false;
        for (int k = 0; k < i; k++) {
            if (def->bodies[k] == def->bodies[i] || def->joints[k] == def->joints[i])
                shared = true;
        }
        if (shared)
            continue;
        if (fight_hooks()->rpg_stats)
            apply_fighter_rpg(def, i, fight_hooks()->rpg_stats(i));
    }
}

#include "custom/rpg.h"
#include "simulation/fighter.h"

// Kept apart from the rest of the fighter code so that only a build that
// applies role-playing values needs the customisation records linked in.

void apply_fighter_customs(WorldDef* def) {
  if (!def) return;
  int n = get_game_state()->num_players;
  if (n < 0) n = 0;
  if (n > NUM_FIGHTERS) n = NUM_FIGHTERS;
  for (int i = 0; i < n; i++) {
    // Fighters sharing one table would have its strengths scaled twice.
    bool shared = false;
    for (int k = 0; k < i; k++) {
      if (def->bodies[k] == def->bodies[i] || def->joints[k] == def->joints[i]) shared = true;
    }
    if (shared) continue;
    apply_fighter_rpg(def, i, get_rpg_stats(i));
  }
}


#include "custom/custom_store.h"

#include <cstring>

#include "simulation/world.h"

// Nothing receives or loads appearance records yet, so there is nothing to take over.

void commit_received_customs(int game_type) { (void)game_type; }

void clear_all_customs() {
  // No model is loaded into the object slots yet, so zero-filling frees nothing.
  for (int i = 0; i < 2; i++) {
    Player* p = player_get(i);
    if (p) memset(&p->customs, 0, sizeof p->customs);
  }
}

#include "custom/custom_store.h"

#include <cstring>

#include "custom/customs.h"
#include "custom/obj_mesh.h"
#include "simulation/world.h"

// Zero at start. The parsers never load models, so a record here holds none
// until it has been handed to a fighter.
static PlayerCustoms custom_store[CUSTOM_STORE_ENTRIES];

PlayerCustoms* get_custom_store(int n) {
  return n >= 0 && n < CUSTOM_STORE_ENTRIES ? &custom_store[n] : nullptr;
}

void clear_player_customs(PlayerCustoms* customs) {
  if (!customs) return;
  for (int part = 0; part < NUM_BODIES; part++) free_obj_mesh(customs->obj[part].mesh);
  memset(customs, 0, sizeof *customs);
}

void clear_custom_store() {
  for (int i = 0; i < CUSTOM_STORE_ENTRIES; i++) clear_player_customs(&custom_store[i]);
}

void commit_received_customs(int game_type) {
  int fighters = get_game_state()->num_players;
  if (fighters > CUSTOM_STORE_ENTRIES) fighters = CUSTOM_STORE_ENTRIES;
  for (int i = 0; i < fighters; i++) {
    Player* p = player_get(i);
    if (!p) continue;
    if (game_type == 1) {
      // The fighter's old models go; the received record (and any model in it) moves over whole.
      clear_player_customs(&p->customs);
      memcpy(&p->customs, &custom_store[i], sizeof p->customs);
      memset(&custom_store[i], 0, sizeof custom_store[i]);
    }
    Player* ghost = player_get(i + get_game_state()->num_players);
    if (ghost && ghost != p) {
      ghost->customs.ghost_color = p->customs.ghost_color;
      ghost->customs.timex_color = p->customs.timex_color;
    }
  }
  clear_custom_store();
}

void clear_all_customs() {
  clear_custom_store();
  for (int i = 0; i < CUSTOM_STORE_ENTRIES; i++) {
    Player* p = player_get(i);
    if (p) clear_player_customs(&p->customs);
  }
}

#include "custom/custom_store.h"

// Nothing receives or loads appearance records yet, so there is nothing to take over.

void commit_received_customs(int game_type) { (void)game_type; }

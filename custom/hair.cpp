#include "custom/hair.h"

// No hair simulation is built yet.

void reload_all_hair() {}

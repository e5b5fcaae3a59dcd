#include "custom/trails.h"

// The emitters come with the renderer; none exist yet.

void reset_trails() {}

void update_trails() {}

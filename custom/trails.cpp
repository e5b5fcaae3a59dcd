#include "custom/trails.h"

// The emitters come with the renderer; none exist yet.

void create_trails() {}

void free_trails() {}

void reset_trails() {}

void update_trails() {}

void draw_trails() {}

#include "custom/flames.h"

// No flame can be loaded or drawn yet, so there are no contexts to keep.

void create_flames() {}

void free_flames() {}

void draw_flames() {}

void emit_flames() {}

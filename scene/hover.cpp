/*
 * Keeps what the last pick found as one shared value, HOVER_NOTHING until it is set.
 */
#include "scene/hover.h"

static int hover_kind = HOVER_NOTHING;

int get_hover_kind() { return hover_kind; }

void set_hover_kind(int kind) { hover_kind = kind; }

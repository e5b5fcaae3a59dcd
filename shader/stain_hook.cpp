/*
 * Stores one optional stain-clearing callback and calls it only when set.
 */
#include "shader/stain_hook.h"

static void (*reset_stains_fn)() = nullptr;

void set_renderer_reset_stains(void (*fn)()) { reset_stains_fn = fn; }

void renderer_reset_stains()
{
    if (reset_stains_fn)
        reset_stains_fn();
}

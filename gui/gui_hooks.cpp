/*
 * Holds the one hook table; as a static it starts zero-filled, so every hook is null until the
 * application fills it.
 */
#include "gui/gui_hooks.h"

static GuiHooks hooks;

GuiHooks* gui_hooks() { return &hooks; }

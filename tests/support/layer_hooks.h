#ifndef TESTS_SUPPORT_LAYER_HOOKS_H
#define TESTS_SUPPORT_LAYER_HOOKS_H

// Tests that reach across layers (the chat log measuring with the scene's
// fonts, a renderer building the text layers) need the hook tables the game
// fills at start-up: filled once, before the file's first test.
#include "app/fight_hooks_install.h"

static const bool layer_hooks_ready = (install_layer_hooks(), true);

#endif

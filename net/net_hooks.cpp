/*
 * Holds the one zero-initialised hook table that net_hooks() hands out.
 */
#include "net/net_hooks.h"

static NetHooks hooks = {};

NetHooks* net_hooks() { return &hooks; }

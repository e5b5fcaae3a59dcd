/*
 * Holds the editor's one static hook table; entries never filled stay null.
 */
#include "modmaker/mod_maker_hooks.h"

static ModMakerHooks hooks;

ModMakerHooks* mod_maker_hooks() { return &hooks; }

/*
 * Holds one copy of the hook table, assigned whole; it starts zeroed, so every entry is null until
 * installed.
 */
#include "simulation/fight_hooks.h"

#include <type_traits>

static_assert(std::is_trivially_copyable<FightHooks>::value, "FightHooks is copied whole");

static FightHooks hooks;

void set_fight_hooks(const FightHooks* h)
{
    if (h)
        hooks = *h;
    else
        hooks = FightHooks{};
}

const FightHooks* fight_hooks() { return &hooks; }

#ifndef NET_FIGHT_HOOKS_FILL_H
#define NET_FIGHT_HOOKS_FILL_H

// The fight's headless hooks: the driver of its record of what happened
// (net/fight_events_apply.h), and the questions net/ and custom/ answer (the
// replay cache ready, move strings, looks freed, role-playing values). Both
// the game and the headless fight driver fill them, so a fight plays the same
// with or without a window.

struct FightHooks;

/// Sets the headless entries of hooks (the record's driver, the replay cache ready, move strings,
/// looks freed, role-playing values) and leaves the others as they are; a null hooks does nothing.
void fill_headless_fight_hooks(FightHooks* hooks);

#endif

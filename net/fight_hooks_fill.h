#ifndef NET_FIGHT_HOOKS_FILL_H
#define NET_FIGHT_HOOKS_FILL_H

// The fight's headless hooks: the replay cache, the frame events and the move
// strings of net/, the trails, hair, looks and role-playing values of custom/.
// Both the game and the headless fight driver fill them, so a fight plays the
// same with or without a window.

struct FightHooks;

/// Sets the headless entries of hooks (the replay cache, frame events, move strings, trails, hair,
/// looks, role-playing values) and leaves the others as they are; a null hooks does nothing.
void fill_headless_fight_hooks(FightHooks* hooks);

#endif

#ifndef CUSTOM_HAIR_H
#define CUSTOM_HAIR_H

// The fighters' hair simulations. Until a fighter's hair is built these do
// nothing, so the fight reset may call them unconditionally.

/// Rebuilds the hair of every fighter from its stored settings. Nothing while no hair is built.
void reload_all_hair();

#endif

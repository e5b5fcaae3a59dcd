#ifndef CUSTOM_CUSTOM_STORE_H
#define CUSTOM_CUSTOM_STORE_H

// The appearance records received for the fighters of the next fight.

/// At a new fight: in a server game (game_type 1) takes each fighter's received record into the
/// fighter, offline the fighters' own files; then empties the received store. Nothing while no
/// records are received or loaded.
void commit_received_customs(int game_type);
/// Empties both received records and the appearance records of fighters 0 and 1 (a new local game,
/// a new server connection, the loading of a replay).
void clear_all_customs();

#endif

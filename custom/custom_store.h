#ifndef CUSTOM_CUSTOM_STORE_H
#define CUSTOM_CUSTOM_STORE_H

// The appearance records received for the fighters of the next fight: one
// per fighter, filled by the customisation lines of servers and replays.

struct PlayerCustoms;

// Fighters the store keeps a record for.
#define CUSTOM_STORE_ENTRIES 2

/// The received record of fighter n (0 or 1); nullptr for any other n.
PlayerCustoms* get_custom_store(int n);
/// Empties both received records.
void clear_custom_store();
/// Releases the record's loaded models and zero-fills it; nullptr is ignored.
void clear_player_customs(PlayerCustoms* customs);
/// At a new fight: in a server game (game_type 1) each fighter takes its received record; in every
/// game the ghost copies take their fighter's ghost and time-effect colours; then the store is
/// emptied.
void commit_received_customs(int game_type);
/// Empties both received records and the appearance records of fighters 0 and 1 (a new local game,
/// a new server connection, the loading of a replay).
void clear_all_customs();

#endif

#ifndef SIMULATION_MULTIPLAYER_LOCAL_H
#define SIMULATION_MULTIPLAYER_LOCAL_H

// Helpers shared by the multiplayer sources only.

struct Player;

/// Appends piece behind the len bytes of text in buf (size bytes), cut to fit and terminated.
/// Returns the new length.
int mp_append(char* buf, int size, int len, const char* piece);
/// The fighter a server line names: 0..num_players-1 (within the records); nullptr otherwise.
Player* mp_line_fighter(int player);

#endif

#ifndef CUSTOM_CUSTOM_STORE_H
#define CUSTOM_CUSTOM_STORE_H

#include <cstddef>

// The appearance records received for the fighters of the next fight: one
// per fighter, filled by the customisation lines of servers and replays; and
// the fighters' own item.dat files they are saved to.

struct PlayerCustoms;

// Fighters the store keeps a record for.
#define CUSTOM_STORE_ENTRIES 2
// Room for "custom/<user name>/item.dat" with the longest user name.
#define CUSTOM_PATH_SIZE 128
// The built-in looks: textures of gender 0 and of gender 1 (any other gender counts as 0).
#define CUSTOM_DEFAULT_FOLDER "custom/zuli"
#define CUSTOM_FEMALE_FOLDER "custom/varoro"

/// The received record of fighter n (0 or 1); nullptr for any other n.
PlayerCustoms* get_custom_store(int n);
/// Empties both received records.
void clear_custom_store();
/// Releases the record's loaded models and zero-fills it; nullptr is ignored.
void clear_player_customs(PlayerCustoms* customs);
/// At a new fight. In a server game (game_type 1) each fighter takes the values of its received
/// record (no models: the apply loads the fighter's own), which is saved to its item.dat when
/// something was received; offline, with fighter 0's gender 1, the fighters take the female default
/// names. Then each fighter's look is applied (apply hooks): read back from its item.dat, or, when a
/// received record could not be saved, as received. The ghost copies take their fighter's ghost and
/// time-effect colours, and the store is emptied.
void commit_received_customs(int game_type);
/// Empties both received records and the appearance records of fighters 0 and 1 (a new local game,
/// a new server connection, the loading of a replay).
void clear_all_customs();

/// Writes "custom/<name>" into out when name may name a user's folder (path_is_user_name). Returns 0,
/// 1 refused or too long (out then "").
int custom_user_folder(const char* name, char* out, size_t size);
/// Writes "custom/<name>/<file>" into out as custom_user_folder does. Returns 0, 1 refused or too long.
int custom_user_file(const char* name, const char* file, char* out, size_t size);
/// The folder of the built-in textures of `gender` (1 female, anything else male).
const char* default_custom_folder(int gender);
/// Creates "custom/<name>/" and writes fighter n's record to its item.dat. Returns 0, 1 when there is
/// no such fighter, its name cannot name a folder or the file cannot be written (one line on stderr).
int save_player_customs(int n);

#endif

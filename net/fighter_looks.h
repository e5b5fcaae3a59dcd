#ifndef NET_FIGHTER_LOOKS_H
#define NET_FIGHTER_LOOKS_H

// The fighters' looks put to work: a fighter's appearance record read from
// "custom/<name>/item.dat" and turned into its textures, icons, voice, hair
// and attached models through the renderer's per-player loaders; and the
// local user's own sounds, interface textures and equipment. It stands here,
// above the renderer, because it asks the login and the match state as well.
// Fighters 0 and 1 only; main thread. Without a renderer the texture steps
// load nothing and the rest still happens.

// Fighters whose looks are loaded: the renderer keeps textures for two.
#define LOOKS_FIGHTERS 2

/// Reads fighter n's item.dat into its record (cleared first; a missing file or a name that cannot
/// name a folder leaves it empty) and loads everything it asks for: body parts, joints, icons, the DQ
/// and ground textures, the voice (sound set n), hair and models. Nothing for another n.
void apply_player_customs(int n);
/// As apply_player_customs with fighter n's record as it stands (no file read).
void apply_received_customs(int n);
/// Fighter n takes its default colours and the name, then its look is applied; a replay being watched
/// loses its snapshot cache when the new look has hair. Returns 0, 1 for another n or a null name.
int load_player_customs(int n, const char* name);
/// Applies the fighters' looks again. Outside a server match: load_player_customs with each fighter's
/// own name. In a server match only with force (a new renderer): the looks without renaming or
/// reloading the voices; without force a running server match is left alone.
void reload_customs(int force);

/// The bump map and texture of body part `part` (0..20): the user's own, else the built-in one of the
/// fighter's gender where one applies (the head; the parts the record marks), else the record's
/// gradient (never on the head, breast, chest and pecs). Returns 0, 1 for a bad fighter or part or
/// a missing built-in head texture ("set_player_body - corrupt default %s texture").
int set_player_body(int n, int part);
/// The bump map and texture of joint `joint` (0..19), unless the record turns them off. Returns 0, 1
/// for a bad fighter or joint.
int set_player_joint(int n, int joint);
/// The two-colour texture (when the record names both colours), the fighter's icon and the login
/// clan's icon, noting in the record which icons loaded. Returns 0, 1 for a bad fighter.
int set_player_icons(int n);
/// The fighter's "dq" texture from its folder. Returns 0 loaded, 1 not.
int load_dq_texture(int n);
/// Body-part and joint textures again, the count from 0 (a script changed gradient colours). Returns
/// 0, 1 for a bad fighter.
int refresh_player_textures(int n);
/// False for the head, breast, chest and pecs, which are drawn with the head's texture mapping:
/// a gradient there would be torn; true for every other body part.
bool takes_gradient(int part);
/// The texture count of the last apply or refresh (scripts read it); 0 for another n.
int get_num_textures(int n);

/// The local user's sound set (set 2), with the voice of fighter 0's gender. Nothing while option
/// "sound" is off.
void load_own_sounds();
/// Each interface texture from "custom/<user>" when that folder holds it, else from "data/textures".
/// Nothing without a renderer.
void load_gui_textures(const char* user);
/// load_gui_textures for the logged-in user.
void load_own_gui_textures();
/// Writes the equipment record to the logged-in user's "custom/<user>/equipment.dat", creating the
/// folder. Returns 0, 1 without a usable login name or when it cannot be written.
int save_player_equipment();
/// Reads the logged-in user's equipment.dat into the equipment record. Returns 0, 1 without a usable
/// login name or file, else the number of lines not stored.
int load_player_equipment();

#endif

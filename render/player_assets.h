#ifndef RENDER_PLAYER_ASSETS_H
#define RENDER_PLAYER_ASSETS_H

// The fighters' own looks loaded into the active renderer's texture objects:
// body-part and joint textures, skins, icons, ground and ring textures and
// attached OBJ items. Player 0 or 1 first; main thread, GL context current.
// Names that come from servers, replays, mods or scripts reach a path only
// through path_join_bare; a refused name is a failed load.

/// Loads dir/<part's template name>.tga exactly. 0 loaded; 1 not loaded or no texture object.
int set_player_bodypart_texture(int player, int part, const char* dir);
/// 0, or 1 without a texture object.
int clear_player_bodypart_texture(int player, int part);
/// Gradient skin by the part's shape; the feet (19, 20) get the foot form. 0, or 1 without a texture object.
int set_player_bodypart_gradient(int player, int part, const float c1[3], const float c2[3]);
/// Loads dir/<name>_bump.tga exactly. 0 loaded, 1 not.
int set_player_bodypart_bump(int player, int part, const char* dir);
/// 0, or 1 without a texture object.
int clear_player_bodypart_bump(int player, int part);
/// Loads dir/j_<joint's template name>.tga exactly. 0 loaded; 1 not loaded or no texture object.
int set_player_joint_texture(int player, int joint, const char* dir);
/// 0, or 1 without a texture object.
int clear_player_joint_texture(int player, int joint);
/// Loads dir/j_<name>_bump.tga exactly. 0 loaded, 1 not.
int set_player_joint_bump(int player, int joint, const char* dir);
/// Returns 0.
int clear_player_joint_bump(int player, int joint);
/// Two-colour skin. Returns 1 always (callers rely on that answer even though it succeeds).
int set_player_two_tone(int player, const float c1[3], const float c2[3]);
/// Loads dir/name/icon.tga. 0 loaded, 1 not (also for a refused name).
int set_player_icon(int player, const char* name, const char* dir);
/// Loads dir/clanicon_/<clan>.tga. 0 loaded, 1 not (also for a refused name).
int set_player_clan_icon(int player, const char* clan, const char* dir);
/// Loads dir/name.tga flattened onto white. 0 loaded, 1 not.
int set_player_ground_texture(int player, const char* dir, const char* name);
/// Loads dir/name.tga. 0 loaded, 1 not.
int set_player_dq_texture(int player, const char* dir, const char* name);
/// The fighter's hair texture: custom/<lower-case name>/hair.tga, else custom/zuli/hair.tga.
/// 0 loaded; 1 neither ("failed to load custom/zuli/hair.tga" on standard error) or no texture object.
int set_player_hair_texture(int player);

/// The item of custom/<player's lower-case name>/<PART>.obj with its texture <PART>_obj.
/// Returns 1 when the model cannot be loaded (or the name is refused), else 0.
int set_player_bodypart_obj(int player, int part);
/// An item from any OBJ file under the working folder, with its settings (-1 keeps one).
/// Returns 1 when the model cannot be loaded or the path is refused, else 0.
int set_player_obj_item(int player, int part, const char* path, int color, int alpha, int textured, int dynamic,
                        int partless, int ghosted);
/// Empties the slot and unloads its texture; the item's display list stays. Returns 0.
int clear_player_bodypart_obj(int player, int part);

#endif

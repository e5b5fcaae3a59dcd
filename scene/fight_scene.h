#ifndef SCENE_FIGHT_SCENE_H
#define SCENE_FIGHT_SCENE_H

// The 3-D world of a fight: the fighters' body parts and joints with their
// colours, textures, bruises, selection and joint states; floor shadows; the
// environment objects (opaque ones with the fighters, see-through ones after
// the ghosts); the ghost preview; grips; the selection box; the dojo, the
// disqualification rings and the ground texture. Everything goes through the
// active renderer's forwarding functions; without a renderer nothing is drawn
// but the per-frame state (opaque flags, extremes, ghost view, bruise decay)
// is still kept. Main thread only.

#include <ode/ode.h>

#include "render/renderer.h"

struct GameState;
struct MatchRules;
struct Player;
struct Texture;

// The highest and fastest body parts: this frame's (reset by every
// draw_fight_scene) and the greatest since reset_scene_extremes. Body and
// fighter are -1 while nothing was measured.
struct SceneExtremes {
    float frame_height;
    int frame_height_body;
    int frame_height_player;
    float top_height;
    int top_height_body;
    int top_height_player;
    float frame_speed_sq;
    int frame_speed_body;
    int frame_speed_player;
    float top_speed_sq;
    int top_speed_body;
    int top_speed_player;
};

/// The extremes record; lives for the whole run.
const SceneExtremes* get_scene_extremes();
/// Zeroes the all-time and this frame's extremes (a new fight).
void reset_scene_extremes();
/// Fighter and body of this frame's highest body part: 0, or 1 when none was measured.
int scene_highest_body(int* fighter, int* body);

/// Fighters and the opaque environment objects, by replay, offline or server match.
void draw_fight_scene(const GameState* gs);
/// The first 3-D pass of a frame: the fight (as outlines with `wireframe`), the selection, trails
/// and particles, hair and attached models, then filled the floor marks (the ground textures only
/// when `floor_shown` and option "floortexture"), the dojo and the disqualification rings.
void draw_scene_pass(int wireframe, int floor_shown);
/// Floor shadows of the first `count` visible fighters and of every visible object.
void draw_shadows(const GameState* gs, int count);
/// Fighter `player`'s 21 body parts in `pass` at `alpha` as seen live.
void draw_player_bodies(const GameState* gs, int player, int pass, float alpha);
/// Fighter `player`'s 20 joints in `pass` at `alpha`, coloured by joint state.
void draw_player_joints(const GameState* gs, int player, int pass, float alpha);
/// Fighter `player`'s joints in their replay colours.
void draw_player_joints_flat(const GameState* gs, int player);
/// Whether fighter `player` is drawn: options "zuli" and "vav" by side.
bool fighter_visible(int player);
/// Whether object slot 0..127 is opaque this frame (filled, visible, alpha exactly 1).
bool env_object_opaque(int n);

/// One fighter geometry at its physics pose, sizes times `scale`; unknown classes draw nothing.
void draw_geom(dGeomID geom, int pass, Texture* tex, Texture* bump, int shine, float scale);
/// One environment-object geometry through the renderer's object operations.
void draw_env_object(dGeomID geom, int pass, Texture* tex, Texture* bump, int shine, bool see_through);
/// A geometry at a given pose (ghosts), pass 0, untextured; a transform draws the sphere it holds.
void draw_geom_at_pose(dGeomID geom, const double pos[3], const double rot[12]);
/// A body part at a given pose with the box sides given; pass 0, untextured.
void draw_bodypart_geom(dGeomID geom, const double pos[3], const double rot[12], const double sides[3]);

/// A fighter of the built-in templates in their default pose, moved by (x, y, z), grey and untextured
/// (the scripts' draw_zuli).
void draw_zuli_preview(float x, float y, float z);

/// Ghost frame position and ghost alpha from the game state's ghost counter.
void update_ghost_view(const GameState* gs);
/// The frame position and alpha update_ghost_view computed last.
float get_ghost_frame_position();
float get_ghost_alpha();
/// Object joints, then the ghosts and the see-through objects by the ghost mode.
void draw_ghosts_and_transparent(const GameState* gs);
/// Fighter `player`'s ghost at `frame_position` (whole frames and fraction) in `color` at `alpha`.
void draw_player_ghost(int player, float frame_position, int color, float alpha);
/// The first 16 objects' ghosts at `frame_position`.
void draw_env_ghosts(float frame_position);
/// Object joint slot 0..15: a sphere at its anchor and a line along its axis.
void draw_env_joint(int joint);
/// Objects that are filled, visible and neither opaque nor hidden (0 < alpha < 1).
void draw_transparent_objects();

/// Spheres at the grip joints of both fighters (option "grip").
void draw_grips(const GameState* gs);
/// The same from the replay cache's record of `frame`.
void draw_cached_grips(int frame);

/// The box around the selected object or object joint (offline fights).
void draw_selection_box(const GameState* gs);
/// Trails (option "trails") and flames (option "particles").
void draw_trails_and_particles(const GameState* gs);
/// Every drawn fighter's hair and attached models, the options "hair" and "obj" limited by the flags.
void draw_hair_and_objs(int want_objs, int want_hair);
/// The first loaded ground texture as a multiplied quad on the floor.
void draw_ground_textures();
/// The dojo outline by the rules' dojo type and size.
void draw_dojo(const MatchRules* rules);
/// The disqualification count-down and spreading rings of fighters 0 and 1.
void draw_dq_rings(const GameState* gs);
/// The camera target marker (camera mode 5).
void draw_camera_target();

/// Base colour of a body part before bruises and overrides.
void bodypart_base_color(const GameState* gs, int player, int body, float out[3]);
/// The colour a body part is drawn in (bruise included).
void get_bodypart_draw_color(const GameState* gs, int player, int body, float out[3]);
/// A body part's attached model at a pose (ghosts); nothing without an item.
void draw_bodypart_item(Player* fighter, int player, int body, const double pos[3], const double rot[12],
                        const double sides[3]);

#endif

#ifndef SCENE_FIGHT_SCENE_LOCAL_H
#define SCENE_FIGHT_SCENE_LOCAL_H

// Helpers shared by the fight scene's files.

#include <ode/ode.h>

struct GameState;
struct Texture;

// A fighter to draw and the alpha it is drawn at.
struct FighterDraw {
    int player;
    float alpha;
    int flat_joints;  // joints in replay colours
};

/// Fighters of the match that have records: num_players limited to 0..2.
int scene_fighter_count(const GameState* gs);
/// Whether fighter `player` is seen from its own head (camera mode 1 for 0, 2 for 1).
bool own_first_person(int player);
/// Whether the option is not 0.
bool scene_option(int id);
/// Loaded texture object (null counts as not loaded).
bool texture_ready(const Texture* tex);
/// Current colour := HUD text colour at alpha 1.
void set_hud_text_color();
/// The linear and angular velocity of the geom's body; zeros without a body.
void geom_body_velocities(dGeomID geom, double lin[3], double ang[3]);
/// The server-match fighter order draw_fight_scene and draw_hair_and_objs share; returns the count.
/// Offline and in replays: every visible fighter at 1.0.
int plan_fighters(const GameState* gs, FighterDraw out[4]);
/// Body `body` of fighter `player` at `height` moving at squared speed `speed_sq` this frame.
void scene_extremes_note(int player, int body, float height, float speed_sq);
/// This frame's extremes back to 0 and no body.
void scene_extremes_new_frame();
/// Rebuilds the opaque-object flags.
void rebuild_opaque_flags();
/// Every opaque object in its colour, solid; with_shadow draws each in the shadow pass first.
void draw_opaque_objects(bool with_shadow);

#endif

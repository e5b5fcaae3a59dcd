#ifndef APP_CAMERA_VIEW_H
#define APP_CAMERA_VIEW_H

// Where the camera stands each frame: the followed centre of the fighters,
// the smart zoom and the views a fight or replay starts with. The scene and
// the mod editor reach the placement step through their hook tables.
// Main thread only.

#include "base/camera.h"

struct GameState;

/// The placement step of the scene (smoothing 0.97) and the mod editor (0).
void update_camera_view(GameState* gs, float smoothing);
/// The default placement without smoothing; other modes as update_camera_view.
void camera_place_now(GameState* gs);
/// The view of a new fight or replay: orbit at `angle` from the engage distance, placed at once.
void camera_start_fight_view(GameState* gs, float angle);
/// As camera_start_fight_view with `d` as the distance when the engage distance gives none.
void camera_start_view_hyp(GameState* gs, float angle, float d);
/// The fight start's view (fight hook): in mode 0 turns to -45 for fighter 1 (turn alert) else 45.
void fight_start_camera(int own_player);

/// One step of the smart zoom from the fighters' screen box (bx, by: the larger distance of the
/// box's edges from the window centre, window width w and height h).
void camera_smart_zoom_step(int bx, int by, int w, int h, int engagedistance);
/// Screen box of all fighters' bodies: min x, min y, max x, max y (pixels).
void camera_fighters_screen_box(const GameState* gs, float box[4]);

#endif

#ifndef SCENE_FRAME_HOOKS_H
#define SCENE_FRAME_HOOKS_H

// The frame's calls into other modules that need adapting (arguments fixed,
// an index turned into a record) or that stand in for a piece not built yet,
// each in one named place. Main thread only.

/// One step of fighter `fighter`'s hair simulation (its hair state); nothing while its hair is not built.
void frame_step_hair(int fighter);
/// The baked free-camera path's position at match frame `frame`: 0 and out filled, 1 none.
int frame_camera_path_pos(int frame, float out[3]);
/// The credits window's scroll position (pixels).
float frame_credits_scroll_y();

#endif

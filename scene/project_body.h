#ifndef SCENE_PROJECT_BODY_H
#define SCENE_PROJECT_BODY_H

// Window positions of the fighters' body parts under the camera the scene was
// just drawn with, for labels drawn later in 2-D. Main thread, after the
// scene's camera is set.

// Labels sit this far above the body part's centre (world units, z up).
#define BODY_LABEL_RISE 0.5

/// Window pixel (x, y from the top) of the centre of `player`'s body part `body` into out[2];
/// (0, 0) for a fighter or body part that does not exist, or without a renderer.
void project_body_pos(int player, int body, double out[2]);
/// The same for the point BODY_LABEL_RISE above the centre.
void project_body_label_pos(int player, int body, double out[2]);

#endif

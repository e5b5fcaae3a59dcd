#ifndef SCENE_HOVER_H
#define SCENE_HOVER_H

// What the pointer's last pick found in the game view: the pick (app/) sets
// it, the mouse cursor of the frame reads it. Main thread only.

#define HOVER_NOTHING 0
#define HOVER_JOINT 1
#define HOVER_HAND 2

/// HOVER_NOTHING, HOVER_JOINT or HOVER_HAND: what the last pick found (HOVER_NOTHING at start).
int get_hover_kind();
void set_hover_kind(int kind);

#endif

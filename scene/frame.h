#ifndef SCENE_FRAME_H
#define SCENE_FRAME_H

// Composing one frame of the window: the fight scene through the active
// renderer, or only the current screen's 2-D page. Main thread only.

struct MatchRules;
struct MpMatch;

/// Draws the frame of the current screen through the active renderer (nothing without one).
void display_frame(const MatchRules* rules, const MpMatch* match);
/// Draws only the current screen's 2-D page (menus hide the fight).
void draw_screen_page();
/// Frames display_frame has composed since start-up.
int get_displayed_frame_count();

#endif

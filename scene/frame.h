#ifndef SCENE_FRAME_H
#define SCENE_FRAME_H

// Composing one frame of the window: the fight scene with its overlays and
// the HUD, or the current screen's 2-D page over the scene or instead of it;
// the pages of the about, menu and credits screens; the free-camera keyframe
// markers and the per-frame mouse cursor. Main thread only, GL context current.

struct GameState;
struct MatchRules;
struct MpMatch;

// Named colours of the frame: the scene's base colour, the keyframe markers.
#define FRAME_BASE_COLOR 4
#define KEYFRAME_SLOT_COLOR 5
#define KEYFRAME_CURRENT_COLOR 7
#define KEYFRAME_PATH_COLOR 3
// The camera mode that shows its target as a marker.
#define CAMERA_MODE_TARGET_MARKER 5

/// Draws one frame: flames and hair step always; on the repeated run of a pass nothing is drawn.
/// `rules` and `match` go on to the HUD and may be null.
void display_frame(const MatchRules* rules, const MpMatch* match);
/// Draws only the current screen's 2-D page (a menu-only screen outside a server match).
void draw_screen_page();
/// The 2-D HUD pass over the scene (display_frame's last step when no page covers the scene).
void draw_hud(const GameState* gs, const MatchRules* rules, const MpMatch* match);
// Pointer kinds of set_mouse_cursor.
#define CURSOR_ARROW 0
#define CURSOR_HAND 1
/// The pointer the game view asks for now: the hand over a joint (one selected) or a hand that
/// may grip, on the play screen while the joints may be edited; else the arrow.
int mouse_cursor_kind();
/// Sets mouse_cursor_kind's pointer; over a web address in the chat, closes the chat line, returns to
/// the game view and shows the hand. Ends every 2-D pass that updates the cursor.
void update_mouse_cursor();
/// The stored free-camera keyframes and the baked camera path as markers (option "keyframes").
void draw_keyframe_markers(const GameState* gs);

// The menu page's four interface-texture rows (splat, logo, background, header).
#define MENU_PAGE_ROWS 4
/// Where the menu page draws ui_textures rows 0..3 at SDL time t_ms with fighter 1's head bruise, in
/// a width x height window: xy[row] = (x, y) of the row's top-left corner.
void menu_page_positions(unsigned t_ms, float head_bruise, int width, int height, float xy[MENU_PAGE_ROWS][2]);
/// The menu screens' animated background (between begin_2d and end_2d).
void draw_menu_page();
// The about page's lines and its footer (with the version text).
#define ABOUT_LINE_1 "The Ancient Art of VORLANIK"
#define ABOUT_LINE_2 "rediscovered in 2006"
#define ABOUT_LINE_3 "by the vorlanik developers"
#define ABOUT_FOOTER_FORMAT "(c) 2006 the vorlanik developers - version %s"
/// The about screen's page (between begin_2d and end_2d).
void draw_about_page();
/// The credits screen's logo over the scrolling credits (between begin_2d and end_2d).
void draw_credits_page();
/// The about page's splat angle: starts at 0, grows by ABOUT_ANGLE_STEP per draw, never reset.
double get_about_angle();
#define ABOUT_ANGLE_STEP 0.00001

/// Screen position (x, y) of the highest body part, projected by this frame's scene (0, 0 before).
const double* get_altimeter_pos();
/// Frames display_frame has been asked for since start-up, repeated runs included.
int get_displayed_frame_count();

#endif

#ifndef SCENE_HUD_LOCAL_H
#define SCENE_HUD_LOCAL_H

// What the HUD files share: every HUD text and colour goes through these few
// functions, so the spy of hud.h sees what the pieces draw and in what
// colour, and the pieces read the window size and the clock in one way.

struct Player;
struct PlayerCustoms;

/// Drawing colour: named colour `id` at `alpha`, remembered for the text spy.
void hud_color(int id, float alpha);
/// Drawing colour: colour `a`, or `b` when `a` is 0, at `alpha`.
void hud_color_first(int a, int b, float alpha);
/// 8-bit text with its left edge at x.
void hud_text(int face, float x, float y, const char* text);
/// 8-bit text ending `margin` pixels from the window's right edge.
void hud_text_right(int face, float margin, float y, const char* text);
/// 8-bit text centred on the window, moved right by `offset`.
void hud_text_centered(int face, float y, const char* text, int offset);
/// 8-bit text in face 1, drawn a second time one pixel to the right when `bold`.
void hud_text_bold(float x, float y, const char* text, int bold);
/// 3-D text in face 2 placed at `from`, running along `to`, at scale `size`.
void hud_text_3d(const float from[3], const float to[3], float size, const char* text);
/// A ring of 32 segments and 2 loops centred at (x, y), angles in degrees.
void hud_ring(float x, float y, float inner, float outer, float start, float sweep);
/// A rectangle between two corners, filled or as an outline.
void hud_rect(float x1, float y1, float x2, float y2, int filled);

/// The options "width" and "height".
int hud_width();
int hud_height();
/// frame_time_ms of the frame being drawn.
int hud_now();

/// The HUD text colour (the text entry of ui_text_colors).
int hud_text_color();
/// A fighter's text colour: its custom HUD colour, else its default text colour.
int hud_player_text_color(const Player* p);
/// Fighter i's appearance record; nullptr for a fighter that does not exist.
const PlayerCustoms* hud_customs(int i);

#endif

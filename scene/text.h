#ifndef SCENE_TEXT_H
#define SCENE_TEXT_H

#include <cstdint>

// The text functions the rest of the system draws interface text with: a face
// (0 big, 1 small, 2 medium, 3 secondary), an encoding and an alignment. All
// draw in the current drawing colour, inside begin_2d / end_2d, and honour the
// "^NN" and "!NNN" codes. Window sizes are the options "width" and "height".

/// Opens the font faces. Returns 0, or 1 when a face cannot be opened (the renderer then stops the program).
int load_fonts();
/// Closes the faces and deletes every glyph texture.
void free_fonts();
/// Returns the line height of a font face: 1.0 for every face.
float text_line_height(int face);
/// Returns the width in pixels of a UTF-16 text in a face, colour codes counted, truncated to an int.
int text_width_w(int face, const uint16_t* text);

/// UTF-16 text at (x, y).
void text_draw_w(int face, float x, float y, const uint16_t* text);
/// 8-bit text at (x, y).
void text_draw(int face, float x, float y, const char* text);
/// 8-bit text whose right edge is `margin` pixels from the window's right edge.
void text_draw_right(int face, float margin, float y, const char* text);
/// UTF-16 text whose right edge is `margin` pixels from the window's right edge.
void text_draw_right_w(int face, float margin, float y, const uint16_t* text);
/// 8-bit text from x when `left` is set, else ending x pixels from the window's right edge.
void text_draw_aligned(int face, int left, float x, float y, const char* text);
/// 8-bit text centred on the window at y, moved right by `offset`.
void text_draw_centered_at(const char* text, int y, int face, int offset);
/// UTF-16 text centred on the window at y.
void text_draw_centered_w(const uint16_t* text, float y, int face);
/// 8-bit text centred on the window at y.
void text_draw_centered(const char* text, float y, int face);
/// UTF-16 chat text in face 1, glyphs blended only when `blend` is set.
void text_draw_chat(float x, float y, const uint16_t* text, int blend);
/// 8-bit text in face 1; with `bold` drawn a second time one pixel to the right.
void text_draw_bold(float x, float y, const char* text, int bold);
/// Returns the x at which 8-bit text is centred on the window.
float text_center_x(int face, const char* text);

#endif

#ifndef SCENE_TEXT_H
#define SCENE_TEXT_H

#include <cstdint>

/// Returns the line height of a font face: 1.0 for every face.
float text_line_height(int face);
/// Returns the width in pixels of a UTF-16 text in a face, colour codes counted, truncated to an int.
int text_width_w(int face, const uint16_t* text);

#endif

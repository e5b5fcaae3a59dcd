#ifndef APP_WRAPPED_TEXT_H
#define APP_WRAPPED_TEXT_H

// Word-wrapped drawing of UTF-16 text in a box, offered for the drawing code.

#include <cstdint>

/// Draws UTF-16 text word-wrapped in the box; nothing for a null text or a box lower than a line.
void draw_wrapped_text(const uint16_t* text, int font, float x, float y, float box_width, float box_height,
                       float line_height);

#endif

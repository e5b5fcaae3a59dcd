#include "scene/text.h"

#include "scene/fonts.h"

float text_line_height(int face)
{
    FontFace* f = font_face_get(face);
    return f ? f->line_height : 1.0f;
}

int text_width_w(int face, const uint16_t* text)
{
    return (int)font_text_width_w(face, text);
}

/*
 * Switches GL to a window-pixel projection and back, and draws centred title, footer and line text
 * in the UI colours.
 */
#include "scene/draw_2d.h"
#include "render/gl.h"

#include "base/colors.h"
#include "base/options.h"
#include "scene/text.h"

void begin_2d()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Top and bottom are swapped, so y 0 is the window's top row and y grows downward.
    glOrtho(0.0, (double)option_value(OPT_WIDTH), (double)option_value(OPT_HEIGHT), 0.0, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_BLEND);
}

// Pops both matrix stacks that begin_2d pushed, so each call must pair with one begin_2d.
void end_2d()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

void draw_title_banner(const char* text)
{
    if (!text)
        return;
    float x = text_center_x(0, text);
    set_named_color_alpha(ui_text_colors[UI_TEXT_SELECTED], 0.6f);
    // A shadow is drawn first in the selected colour at 0.6 alpha, 2 pixels right and down.
    text_draw(0, x + 2.0f, 32.0f, text);
    set_named_color_alpha(ui_text_colors[UI_TEXT_TEXT], 1.0f);
    text_draw(0, x, 30.0f, text);
}

void draw_footer_text(const char* text)
{
    if (!text)
        return;
    set_named_color(ui_text_colors[UI_TEXT_TEXT]);
    text_draw_centered(text, (float)(option_value(OPT_HEIGHT) - 30), 2);
}

void draw_centered_lines(const char* const* lines)
{
    if (!lines)
        return;
    set_named_color(ui_text_colors[UI_TEXT_BACKGROUND]);
    // The lines are 40 pixels apart starting at y 150, and each pass stops at the first null
    // entry. The background pass is drawn 2 pixels lower, under the text pass.
    for (int i = 0; lines[i]; i++)
        text_draw_centered(lines[i], (float)(152 + 40 * i), 2);
    set_named_color(ui_text_colors[UI_TEXT_TEXT]);
    for (int i = 0; lines[i]; i++)
        text_draw_centered(lines[i], (float)(150 + 40 * i), 2);
}

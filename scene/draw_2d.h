#ifndef SCENE_DRAW_2D_H
#define SCENE_DRAW_2D_H

/// Switches to window pixels: (0, 0) the top-left pixel, y growing downwards (window size from the options
/// "width" and "height"); pushes both matrices and turns lighting and blending on. Pair with end_2d.
void begin_2d();
/// Pops the matrices begin_2d pushed, leaving the modelview matrix selected.
void end_2d();

/// A page title in face 0 centred at y 30, over a shadow in the selection colour.
void draw_title_banner(const char* text);
/// A line in face 2 centred 30 pixels above the bottom of the window, in the interface text colour.
void draw_footer_text(const char* text);
/// Null-terminated list of lines centred in face 2 from y 150, 40 apart, over shadows in the background colour.
void draw_centered_lines(const char* const* lines);

#endif

#ifndef RENDER_QUAD_RUN_H
#define RENDER_QUAD_RUN_H

// The run of rectangles and glyph quads (render_begin_quad_run), shared by the renderer's files.

/// Keeps the rectangle in the open run with the current GL colour. Returns false when no run is
/// open (the caller draws it alone).
bool quad_run_take_rect(float x1, float y1, float x2, float y2);

#endif

#ifndef SCENE_FONTS_LOCAL_H
#define SCENE_FONTS_LOCAL_H

// Shared by the font files of scene/ only.

#include <cstdint>

/// 1 for the characters "0" to "9".
inline int font_is_digit(int c) { return c >= '0' && c <= '9'; }
/// Value of two digit characters.
inline int font_two_digits(int a, int b) { return (a - '0') * 10 + (b - '0'); }
/// Value of three digits.
inline int font_three_digits(int a, int b, int c) { return (a - '0') * 100 + (b - '0') * 10 + (c - '0'); }

// Images placed on a texture page in shelves, left to right; a full shelf is closed under its
// tallest image.
struct Shelves {
    int shelf_y;   // top of the shelf being filled
    int shelf_h;   // its height: the tallest image on it
    int cursor_x;  // next free column on the shelf
};
/// A w x h place on the shelves of a page_w x page_h page, its top-left corner in (x, y); 1 when the
/// page has no room left for it.
int shelf_place(Shelves* s, int page_w, int page_h, int w, int h, int* x, int* y);
/// Width and height SDL_ttf measures for the one-byte text `byte` in the face; 0, 0 while it is closed.
void font_byte_size(int face, int byte, int* w, int* h);

struct GlyphTexture;

// Where a cached glyph's image is drawn from: a page of the face's glyph atlas, so the glyphs of a
// text share one texture, or the glyph's own texture when no page had room.
struct GlyphPlace {
    unsigned int texture;    // 0 while the glyph has no image
    float s0, t0, s1, t1;    // texture coordinates of the power-of-two image's corners
    float s_ink, t_ink;      // those of the rendered glyph's right and bottom edges
    int ink_w, ink_h;        // the rendered glyph's size: the rest of the image is transparent
    float white_s, white_t;  // an opaque white texel of the page; negative on the glyph's own texture
    int trim_x0, trim_y0;    // the box of the glyph's texels that are not fully transparent, from the
    int trim_x1, trim_y1;    // image's top left corner (x1, y1 past its end); empty when all are
};
/// Copies the glyph's power-of-two image (RGBA rows `pitch` bytes apart, `g` holding its sizes and
/// own texture, the rendered glyph `ink_w` x `ink_h` in its top-left corner) onto a page of the
/// face's atlas. Needs the GL context; leaves another texture bound.
void font_atlas_put(int face, int code, const GlyphTexture* g, int ink_w, int ink_h, const void* pixels, int pitch);
/// The place of a loaded glyph (a zero texture when it has none); nullptr for a bad face or code.
const GlyphPlace* font_atlas_place(int face, int code);
/// Deletes the face's pages and forgets every place.
void font_atlas_free(int face);
/// The rendered glyph's final pixels (ink_w x ink_h RGBA rows, alpha scaled and faded as drawn), kept
/// with its place; nullptr when it has none.
const unsigned char* font_atlas_ink(int face, int code);

// The walk of font_draw_text_faces_w: the glyphs it draws, with the x of each, and the colour codes,
// in text order ("~N", "^NN" and "!NNN" applied; units below 32 skipped).
struct FacesWalk {
    void (*glyph)(FacesWalk* walk, int face, float x, int code);  // also for code 10, which draws nothing
    void (*color)(FacesWalk* walk, int id);
};
/// Walks `text` from x as font_draw_text_faces_w draws it, loading glyphs on the way.
void font_walk_faces_w(int face, float x, const uint16_t* text, int face_codes, FacesWalk* walk);

/// Draws a face-coded text from its cached image (built on first use), the glyphs' texturing,
/// blending (source alpha, one minus source alpha) and environment set by the caller; in an open run
/// its quads join the run's. Returns 1 when drawn, 0 when the text cannot be cached (the caller draws
/// it glyph by glyph).
int text_cache_draw(int face, float x, float y, const uint16_t* text, int face_codes);
/// Deletes every cached text image.
void text_cache_free();

// A textured quad of a text: (x0, y0) top left to (x1, y1), sampling (s0, t0) to (s1, t1), in rgba.
struct TextQuad {
    float x0, y0, x1, y1;
    float s0, t0, s1, t1;
    float rgba[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};
/// Draws the quads from `texture` in one draw, each in its own colour when `coloured` (the current
/// colour put back afterwards), else in the current colour.
void text_quads_draw(unsigned texture, const TextQuad* quads, int count, int coloured);
/// Whether a run of texts is open (font_text_run_begin).
bool text_run_is_open();
/// Opens the run for a width x height target, GL's scissor the whole target.
void text_run_open(int width, int height);
/// Draws the waiting quads, in their colours.
void text_run_flush();
/// Flushes and closes the run; GL's scissor stays the whole target.
void text_run_close();
/// The clip area of the run's next texts, from the top left.
void text_run_clip(int x, int y, int w, int h);
/// Flushes, then sets GL's scissor to the clip area (`on`) or back to the whole target.
void text_run_scissor(int on);
/// A text's quads from `texture`, clipped to the run's clip area: they wait with the others while
/// the clip can be applied by hand, else go to GL at once inside the scissor.
void text_run_put(unsigned texture, const TextQuad* quads, int count);

#endif

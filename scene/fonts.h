#ifndef SCENE_FONTS_H
#define SCENE_FONTS_H

#include <cstdint>

// Four TrueType faces: 0 big titles, 1 small text and chat, 2 medium, 3 secondary.
#define NUM_FONT_FACES 4
// Character codes cached per face; higher codes are measured and drawn as "?".
#define GLYPH_CACHE_SIZE 1200
// UTF-8 text is converted into this many UTF-16 units (1,023 characters and a terminator).
#define FONT_UTF8_UNITS 1024

// One cached glyph. An entry is valid when `code` equals its index.
struct GlyphTexture {
    int32_t code;
    void* surface;      // the rendered glyph (SDL_Surface), kept until the cache is freed
    uint32_t texture;   // GL texture name, 0 when none
    int32_t tex_width;  // powers of two holding the glyph; the image sits top left
    int32_t tex_height;
    int32_t glyph_width;  // advance added by every width computation
};

struct FontFace {
    const char* file;
    int point_size;
    float line_height;  // 1.0 for every face, never changed
    int fade;           // glyph alpha fades to one half towards the bottom
    void* font;         // the open TTF_Font, null while the face is closed
    GlyphTexture glyphs[GLYPH_CACHE_SIZE];
};

// In-text codes: "^NN" sets the drawing colour's r, g, b to named colour NN,
// "!NNN" stands for the character with decimal code NNN and, in
// font_draw_text_faces_w when allowed, "~N" switches to face N (1 to 3).

/// Returns face `face` (0..3), or nullptr out of range.
FontFace* font_face_get(int face);
/// Opens the four faces in order. Returns 0, or 1 after "init_font_ttf: Error with loading font %i"
/// for the first face that cannot be opened (the faces before it stay open).
int init_font_ttf();
/// Closes every open face and empties its glyph cache (surfaces freed, textures deleted).
void free_font_textures();
/// Returns the cache entry of `code` (codes of 1200 or more as "?"), rendering the glyph on first use;
/// nullptr for a bad face.
GlyphTexture* glyph_entry(int face, int code);
/// Renders glyph `code` (below 1200) into its entry as a texture. Needs the GL context. While the face is
/// closed nothing can be rendered and the entry stays as it was; a glyph SDL_ttf cannot render leaves the
/// entry with its code, no texture and zero sizes (the error on standard error).
void load_glyph(int face, int code);
/// Returns the height SDL_ttf measures for "A" in the face; 0 while it is closed.
int font_height(int face);
/// Width in pixels of 8-bit text: bytes outside 32..127 and "^NN" count 0, "!NN" of "!NNN" counts 0.
float font_text_width(int face, const char* text);
/// Width in pixels of a UTF-16 text: every unit's glyph width, codes included; 0 for a bad face or null text.
float font_text_width_w(int face, const uint16_t* text);
/// Width of `len` bytes of UTF-8: units below 32 and "^NN" count 0, "!NN" of "!NNN" counts 0.
float font_text_width_utf8(int face, const char* text, int len);

// Drawing, in the 2-D mode of begin_2d: (x, y) is the top left of the first
// glyph, in window pixels; glyphs take on the current drawing colour.

/// Draws 8-bit text (bytes outside 32..127 skipped), "^NN" and "!NNN" honoured.
void font_draw_text(int face, float x, float y, const char* text);
/// Draws UTF-16 text (units below 32, U+FEFF and U+FFFE skipped), "^NN" and "!NNN" honoured.
void font_draw_text_w(int face, float x, float y, const uint16_t* text);
/// As font_draw_text_w, blending each glyph only when `blend` is set.
void font_draw_text_chat(int face, float x, float y, const uint16_t* text, int blend);
/// Draws UTF-16 text with the caller's blend function; "~N" switches faces when `face_codes` is set.
void font_draw_text_faces_w(int face, float x, float y, const uint16_t* text, int face_codes);
/// Opens a run of font_draw_text_faces_w texts on a width x height target, the scissor test on:
/// texturing, blending and the texture environment are set once, GL's scissor becomes the whole target,
/// and the quads of texts drawn from their cached images wait to go to GL together, one draw per
/// texture page. Until font_text_run_end nothing but these texts and colour changes may reach GL.
void font_text_run_begin(int width, int height);
/// Clips the run's next texts to (x, y, w, h), in window pixels from the top left, with the pixels
/// GL's scissor on that area would give.
void font_text_run_clip(int x, int y, int w, int h);
/// Draws what waits and closes the run, leaving what a single text leaves (texture 0 bound, texturing
/// off, the environment replacing) and GL's scissor the whole target.
void font_text_run_end();
/// Converts UTF-8 text and draws it with font_draw_text_faces_w.
void font_draw_text_utf8(int face, float x, float y, const char* text, int face_codes);
/// font_draw_text_utf8 with the text's measured right edge `margin` pixels from the window's right edge.
void font_draw_text_utf8_right(int face, float margin, float y, const char* text, int face_codes);
/// font_draw_text ending `margin` pixels from the window's right edge.
void font_draw_text_right(int face, float margin, float y, const char* text);
/// font_draw_text_w ending `margin` pixels from the window's right edge.
void font_draw_text_right_w(int face, float margin, float y, const uint16_t* text);
/// font_draw_text centred on the window, moved right by `offset`.
void font_draw_text_centered(int face, float y, const char* text, float offset);
/// font_draw_text_w centred on the window, moved right by `offset`.
void font_draw_text_centered_w(int face, float y, const uint16_t* text, float offset);
/// Returns the x at which 8-bit text is centred on the window.
float font_center_x(int face, const char* text);
/// Draws 8-bit text in 3-D, centred on (x, y, z) along the direction (ax, ay, az), glyphs facing the camera.
void font_draw_text_3d(int face, float x, float y, float z, float ax, float ay, float az, float size, const char* text);

/// Draws one glyph quad at (x, y) with its own GL state; code 10 draws nothing.
void draw_glyph(int face, float x, float y, int code, int blend);
/// Draws one glyph quad at (x, y), binding its texture and nothing else; code 10 draws nothing.
void draw_glyph_quad(int face, float x, float y, int code);
/// Draws one glyph at (x, y, z) scaled by t, turned towards the camera.
void draw_glyph_3d(int face, float x, float y, float z, float t, int code);

#endif

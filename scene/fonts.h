#ifndef SCENE_FONTS_H
#define SCENE_FONTS_H

#include <cstdint>

// Four TrueType faces: 0 big titles, 1 small text and chat, 2 medium, 3 secondary.
#define NUM_FONT_FACES 4
// Character codes cached per face; higher codes are measured and drawn as "?".
#define GLYPH_CACHE_SIZE 1200

// One cached glyph. An entry is valid when `code` equals its index.
struct GlyphTexture {
    int32_t code;
    void* surface;       // the rendered glyph, kept until the cache is freed
    uint32_t texture;    // GL texture name, 0 when none
    int32_t tex_width;
    int32_t tex_height;
    int32_t glyph_width; // advance added by every width computation
};

struct FontFace {
    const char* file;
    int point_size;
    float line_height;   // 1.0 for every face, never changed
    int fade;
    void* font;          // the open font, null while the face is closed
    GlyphTexture glyphs[GLYPH_CACHE_SIZE];
};

/// Returns face `face` (0..3), or nullptr out of range.
FontFace* font_face_get(int face);
/// Returns the cache entry of `code` (codes of 1200 or more as "?"), loading the glyph on first use; nullptr for a bad face.
GlyphTexture* glyph_entry(int face, int code);
/// Renders glyph `code` into its entry; while the face is closed nothing can be rendered and the entry stays as it was.
void load_glyph(int face, int code);
/// Returns the width in pixels of a UTF-16 text: every unit's glyph width, codes included; 0 for a bad face or null text.
float font_text_width_w(int face, const uint16_t* text);

#endif

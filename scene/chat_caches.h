#ifndef SCENE_CHAT_CACHES_H
#define SCENE_CHAT_CACHES_H

// The three off-screen images the chat lines can be cached in (option
// "chatcache": 1 screen copies, 2 text layer, 3 framebuffer layer). The
// renderer creates all three with its construction and frees them with its
// release, whatever the option says. Main thread, GL context current.

// The text layer: a 1024 x 1024 RGBA surface and the texture it is uploaded to.
#define TEXT_LAYER_SIZE 1024
// The framebuffer layer's colour texture and depth buffer.
#define CHAT_FBO_SIZE 1024
// Screen copy 0 is 512 x 512, copies 1 and 2 are 256 x 256.
#define NUM_SCREEN_COPIES 3

#include <cstdint>

struct SDL_Surface;

/// Generates the text layer's texture name and creates its surface.
void text_layer_init();
/// Deletes the texture (name 0) and frees the surface; nothing when there is none.
void text_layer_free();
/// Returns the text layer's texture name (0 when none).
unsigned int text_layer_texture();
/// Returns the text layer's surface (bytes R, G, B, A; row 0 the top row), nullptr when none.
SDL_Surface* text_layer_get_surface();
/// Fills the whole surface with white of alpha 0.
void text_layer_clear();
/// Copies the glyph images of a UTF-16 text in face `face` into the surface at window position (x, y):
/// the layer's row 0 is window row height - 512. Each glyph replaces the layer's pixels in its whole box;
/// what falls outside the surface is not written. "^NN" and "!NNN" are honoured.
void text_layer_draw_text_w(int face, float x, float y, const uint16_t* text);
/// Uploads the surface into the layer's texture (4 MiB).
void text_layer_upload();
/// Draws the layer over the bottom 512 rows of the window; call in the 2-D mode.
void text_layer_draw();

/// Creates the framebuffer layer; an incomplete framebuffer prints "error" and sets "chatcache" to 0.
void chat_fbo_init();
/// Deletes the renderbuffer, the framebuffer and the texture; nothing when there are none.
void chat_fbo_free();
/// Returns the framebuffer layer's colour texture name (0 when none).
unsigned int chat_fbo_texture();
/// Makes the framebuffer layer the drawing target and clears its colour and depth; nothing without
/// framebuffer objects.
void chat_fbo_begin();
/// Makes the window the drawing target again.
void chat_fbo_end();
/// Draws the layer's texture over the window at (0, height - 1024); call in the 2-D mode.
void chat_fbo_draw();

/// Generates the three screen-copy textures with their sizes.
void screen_copies_init();
/// Deletes them (names 0).
void screen_copies_free();
/// Returns screen copy i's texture name (0 when none or i is out of range).
unsigned int screen_copy_texture(int i);
/// Copies the bottom-left window area from the read buffer: copy 0 always, copies 1 and 2 only when
/// the option "width" is above 768.
void screen_copies_capture();
/// Draws the copies back where they were taken (copies 1 and 2 only when "width" is above 512);
/// call in the 2-D mode.
void screen_copies_draw();
/// Draws texture `texture` as a size x size quad with its top left at window pixel (x, y), blended.
void draw_screen_copy(unsigned int texture, int x, int y, int size);

// Pixel functions of SDL surfaces (the text layer and the glyph images).

/// Returns the pixel at column x, row y as stored (1, 2, 3 or 4 bytes per pixel); 0 for another size
/// or a position outside the surface.
uint32_t surface_get_pixel(SDL_Surface* surface, int x, int y);
/// Uploads a 3- or 4-byte surface into texture `texture` with linear filters.
/// Returns 0, or 1 for a null surface or another pixel size (nothing uploaded).
int surface_to_texture(SDL_Surface* surface, unsigned int texture);
/// Gives every pixel of a 32-bit surface, except those exactly 0x00ffffff (transparent white), the
/// colour r, g, b, keeping its alpha. Other sizes are left alone.
void surface_tint(SDL_Surface* surface, uint8_t r, uint8_t g, uint8_t b);
/// Scales the alpha of row y of a 32-bit surface by 1 - factor * y / height. Other sizes are left alone.
void surface_fade_alpha(SDL_Surface* surface, float factor);

#endif

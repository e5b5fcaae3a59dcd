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

/// Generates the text layer's texture name and creates its surface.
void text_layer_init();
/// Deletes the texture (name 0) and frees the surface; nothing when there is none.
void text_layer_free();
/// Returns the text layer's texture name (0 when none).
unsigned int text_layer_texture();

/// Creates the framebuffer layer; an incomplete framebuffer prints "error" and sets "chatcache" to 0.
void chat_fbo_init();
/// Deletes the renderbuffer, the framebuffer and the texture; nothing when there are none.
void chat_fbo_free();
/// Returns the framebuffer layer's colour texture name (0 when none).
unsigned int chat_fbo_texture();

/// Generates the three screen-copy textures with their sizes.
void screen_copies_init();
/// Deletes them (names 0).
void screen_copies_free();
/// Returns screen copy i's texture name (0 when none or i is out of range).
unsigned int screen_copy_texture(int i);

#endif

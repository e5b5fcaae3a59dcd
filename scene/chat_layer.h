#ifndef SCENE_CHAT_LAYER_H
#define SCENE_CHAT_LAYER_H

// The chat lines of the current chat tab over the game, drawn straight or
// through the cache the option "chatcache" picks (1 screen copies, 2 text
// layer, 3 framebuffer layer). Main thread, GL context current.

/// When chat_dirty is set, redraws the chat lines into the chosen cache and clears the flag. With a
/// "chatcache" other than 1, 2 or 3, or before the renderer made the cache, the flag stays set.
void update_chat_layer();
/// Draws the visible chat lines in their colours at x 8 and their rows' y: into the text layer when
/// "chatcache" is 2, else in the 2-D mode with glyphs blended only when `blend` is set.
void draw_chat_lines(int blend);
/// The visible chat lines at x and the rows of the current tab's list, whose area the caller set to
/// start at y (option "chat"); for the scripts.
void draw_chat_log(float x, float y);
/// Draws ring line `index` (0..127) of the current tab at (x, y) in the current colour; nothing for
/// another index. For the scripts.
void draw_chat_entry(int index, float x, float y);

#endif

#ifndef SCENE_CHAT_LAYER_H
#define SCENE_CHAT_LAYER_H

/// Redraws the chat text into the cached chat layer when chat_dirty is set, then clears the flag.
void update_chat_layer();

#endif

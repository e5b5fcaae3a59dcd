#include "scene/chat_layer.h"

void update_chat_layer()
{
    // No chat layer exists before a renderer builds one, so there is nothing
    // to draw into; chat_dirty stays set and the first layer gets the text.
}

#ifndef GUI_TEXT_LISTENER_H
#define GUI_TEXT_LISTENER_H

// What receives typed text: widgets that edit text, and windows that watch
// the text of their fields.

#include "gui/text_event.h"

namespace gcn {
class TextListener {
public:
    virtual ~TextListener() {}
    /// Called once per text event; consuming it stops only the global listeners after this one.
    virtual void textInput(TextEvent& textEvent) { (void)textEvent; }
};
}  // namespace gcn

#endif

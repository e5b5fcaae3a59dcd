#ifndef GUI_TEXT_EVENT_H
#define GUI_TEXT_EVENT_H

// Typed text as the GUI hands it to text listeners, the way key events go to
// key listeners: a source widget, the modifier flags of the last key input
// and the consumed flag of every input event, then the text itself.

#include <guichan/inputevent.hpp>

#include "gui/text_input.h"

namespace gcn {
class TextEvent : public InputEvent {
public:
    // The only type: text typed.
    enum { TYPED = 0 };

    /// `text` is copied, at most TEXT_INPUT_SIZE - 1 bytes; a null text leaves it empty.
    TextEvent(Widget* source, bool isShiftPressed, bool isControlPressed, bool isAltPressed, bool isMetaPressed,
              int type, const char* text, int timeStamp);

    int getType() const { return mType; }
    /// The zero-terminated UTF-8 text, never null.
    const char* getText() const { return mText; }
    int getTimeStamp() const { return mTimeStamp; }

protected:
    int mType;
    char mText[TEXT_INPUT_SIZE];
    int mTimeStamp;
};
}  // namespace gcn

#endif

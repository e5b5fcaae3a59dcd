/*
 * Copies typed text into the fixed buffers of TextInput and TextEvent, both through
 * text_input_copy.
 */
#include "gui/text_event.h"

#include <cstring>

void text_input_copy(char* dst, const char* src)
{
    // Zeroing first leaves the buffer terminated whatever src is: a 40-byte text keeps its first
    // 31 bytes, and a null one keeps none.
    memset(dst, 0, TEXT_INPUT_SIZE);
    if (!src)
        return;
    // strnlen, so a text without a terminator in reach is never read past it.
    size_t n = strnlen(src, TEXT_INPUT_SIZE - 1);
    memcpy(dst, src, n);
}

namespace gcn {
// An empty TYPED input with time stamp 0.
TextInput::TextInput() : mType(TYPED), mTimeStamp(0) { text_input_copy(mText, nullptr); }

TextInput::TextInput(int type, const char* text, int timeStamp) : mType(type), mTimeStamp(timeStamp)
{
    text_input_copy(mText, text);
}

TextEvent::TextEvent(Widget* source, bool isShiftPressed, bool isControlPressed, bool isAltPressed, bool isMetaPressed,
                     int type, const char* text, int timeStamp)
    : InputEvent(source, isShiftPressed, isControlPressed, isAltPressed, isMetaPressed), mType(type),
      mTimeStamp(timeStamp)
{
    text_input_copy(mText, text);
}
}  // namespace gcn

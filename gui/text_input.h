#ifndef GUI_TEXT_INPUT_H
#define GUI_TEXT_INPUT_H

// One piece of typed text as the input back-end queues it: what the keyboard
// layout or an input method composed, apart from the key presses.

// Typed text: 31 bytes of UTF-8 and a terminator, the size of SDL's own text events.
#define TEXT_INPUT_SIZE 32

namespace gcn {
class TextInput {
public:
    // The only type: text typed.
    enum { TYPED = 0 };

    TextInput();
    /// Copies at most TEXT_INPUT_SIZE - 1 bytes of `text` (null copies nothing); the rest is zeros.
    TextInput(int type, const char* text, int timeStamp);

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

/// Copies at most TEXT_INPUT_SIZE - 1 bytes of `src` into `dst` (TEXT_INPUT_SIZE bytes), zero-filling the rest.
void text_input_copy(char* dst, const char* src);

#endif

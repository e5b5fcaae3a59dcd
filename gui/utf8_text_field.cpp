/*
 * Edits text by whole UTF-8 characters without requiring it to be valid. lead_length classifies a
 * byte, and utf8_char_length_at checks the sequence that byte opens. utf8_char_start_before walks
 * back to a start and checks it the same way. keyPressed moves the caret and erases with these
 * offsets, so a broken byte is always a one-byte step.
 */
#include "gui/utf8_text_field.h"

#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>
#include <utf8.h>

// Lead byte -> sequence length, 0 for a byte no character starts with.
static size_t lead_length(unsigned char c)
{
    if (c < 0x80)
        return 1;
    // Top bits 110 open two bytes, 1110 three, 11110 four; 0xC3 >> 5 is 0x6, so 2. Continuation
    // bytes (10xxxxxx) and bytes from 0xF8 up give 0.
    if ((c >> 5) == 0x6)
        return 2;
    if ((c >> 4) == 0xE)
        return 3;
    if ((c >> 3) == 0x1E)
        return 4;
    return 0;
}

size_t utf8_char_length_at(const std::string& text, size_t pos)
{
    if (pos >= text.size())
        return 0;
    size_t n = lead_length((unsigned char)text[pos]);
    if (n <= 1 || pos + n > text.size())
        return 1;
    // find_invalid reports instead of throwing: a broken sequence becomes one byte to step over.
    const char* start = text.data() + pos;
    if (utf8::find_invalid(start, start + n) != start + n)
        return 1;
    return n;
}

size_t utf8_char_start_before(const std::string& text, size_t pos)
{
    if (pos > text.size())
        pos = text.size();
    if (pos == 0)
        return 0;
    size_t start = pos - 1;
    int back = 0;
    // Walks back over at most three continuation bytes. For "é" (C3 A9) at pos 2 it stops at 0,
    // whose length 2 matches, so 0. For "a" then a stray A9 it reaches 'a', whose length 1 is not
    // 2, so pos - 1.
    while (start > 0 && back < 3 && ((unsigned char)text[start] & 0xC0) == 0x80) {
        start--;
        back++;
    }
    if (utf8_char_length_at(text, start) == pos - start)
        return start;
    return pos - 1;
}

namespace gcn {
UTF8TextField::UTF8TextField(const std::string& text) : EditField(text) {}

void UTF8TextField::keyPressed(KeyEvent& keyEvent)
{
    const int key = keyEvent.getKey().getValue();
    size_t caret = mCaretPosition;
    // The caret is clamped so the erase and length calls below only see offsets inside the text.
    if (caret > mText.size())
        caret = mText.size();
    if (key == Key::HOME) {
        caret = 0;
    } else if (key == Key::END) {
        caret = mText.size();
    } else if (key == Key::ENTER) {
        distributeActionEvent();
    } else if (key == Key::ESCAPE) {
        caret = 0;
        mText.clear();
    } else if (key == Key::DELETE && caret < mText.size()) {
        mText.erase(caret, utf8_char_length_at(mText, caret));
    } else if (key == Key::BACKSPACE && caret > 0) {
        const size_t start = utf8_char_start_before(mText, caret);
        mText.erase(start, caret - start);
        caret = start;
    } else if (key == Key::LEFT && caret > 0) {
        caret = utf8_char_start_before(mText, caret);
    } else if (key == Key::RIGHT && caret < mText.size()) {
        caret += utf8_char_length_at(mText, caret);
    }
    mCaretPosition = (unsigned int)caret;
    // Tab stays with the owner: the chat line completes names with it.
    if (key != Key::TAB)
        keyEvent.consume();
    fixScroll();
}
}  // namespace gcn

/*
 * A multi-line text box whose typed characters come only from text events: printable key presses
 * are swallowed, tab and the other keys go to the toolkit's box, and each text event inserts its
 * bytes at the caret.
 */
#include "gui/edit_box.h"

#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>

#include <cstring>

#include "gui/text_listeners.h"

namespace gcn {
EditBox::EditBox() { widget_add_text_listener(this, this); }

EditBox::EditBox(const std::string& text) : TextBox(text) { widget_add_text_listener(this, this); }

void EditBox::keyPressed(KeyEvent& keyEvent)
{
    const Key& key = keyEvent.getKey();
    // The toolkit's box would insert the character; the text event brings it already.
    if (key.isCharacter() && key.getValue() != Key::TAB) {
        keyEvent.consume();
        return;
    }
    TextBox::keyPressed(keyEvent);
}

void EditBox::textInput(TextEvent& textEvent)
{
    const char* text = textEvent.getText();
    size_t len = strlen(text);
    // Text goes in only with a caret row inside the rows; an out-of-range column is clamped to
    // that row first.
    if (mEditable && len > 0 && mCaretRow >= 0 && mCaretRow < (int)mTextRows.size()) {
        std::string& row = mTextRows[mCaretRow];
        if (mCaretColumn < 0)
            mCaretColumn = 0;
        if (mCaretColumn > (int)row.size())
            mCaretColumn = (int)row.size();
        row.insert((size_t)mCaretColumn, text, len);
        mCaretColumn += (int)len;
    }
    // Runs even when nothing was inserted.
    adjustSize();
    scrollToCaret();
    textEvent.consume();
}
}  // namespace gcn

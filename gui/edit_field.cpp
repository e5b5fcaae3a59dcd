/*
 * A one-line field that edits its text by bytes: key presses move the caret, erase or fire the
 * action, and text events insert at the caret. FieldFocusListener hands the game's keys to a field
 * on focus and gives them back on focus loss or let_go, with a flag so it only gives back what it
 * took.
 */
#include "gui/edit_field.h"

#include <guichan/key.hpp>
#include <guichan/keyevent.hpp>

#include <cstring>

#include "gui/screens.h"
#include "gui/text_listeners.h"

namespace gcn {
EditField::EditField()
{
    widget_add_text_listener(this, this);
    setFocusable(true);
}

EditField::EditField(const std::string& text) : TextField(text)
{
    widget_add_text_listener(this, this);
    setFocusable(true);
}

void EditField::keyPressed(KeyEvent& keyEvent)
{
    int key = keyEvent.getKey().getValue();
    // The caret can lie past the text's end; clamping first keeps the erase and insert positions
    // in range.
    if (mCaretPosition > mText.size())
        mCaretPosition = mText.size();
    if (key == Key::LEFT && mCaretPosition > 0) {
        mCaretPosition--;
    } else if (key == Key::RIGHT && mCaretPosition < mText.size()) {
        mCaretPosition++;
    } else if (key == Key::DELETE && mCaretPosition < mText.size()) {
        mText.erase(mCaretPosition, 1);
    } else if (key == Key::BACKSPACE && mCaretPosition > 0) {
        mText.erase(mCaretPosition - 1, 1);
        // Backspace removes the byte before the caret, so the caret steps back with it.
        mCaretPosition--;
    } else if (key == Key::ENTER) {
        distributeActionEvent();
    } else if (key == Key::HOME) {
        mCaretPosition = 0;
    } else if (key == Key::END) {
        mCaretPosition = mText.size();
    }
    // Tab stays with the window and the GUI's focus tabbing.
    if (key != Key::TAB)
        keyEvent.consume();
    // Refits the visible part to the caret even for keys that changed nothing.
    fixScroll();
}

void EditField::textInput(TextEvent& textEvent)
{
    const char* text = textEvent.getText();
    size_t len = strlen(text);
    if (len > 0) {
        if (mCaretPosition > mText.size())
            mCaretPosition = mText.size();
        mText.insert(mCaretPosition, text, len);
        mCaretPosition += (unsigned int)len;
    }
    fixScroll();
}
}  // namespace gcn

void FieldFocusListener::focusGained(const gcn::Event& event)
{
    (void)event;
    holding = true;
    set_text_focus(1);
}

void FieldFocusListener::focusLost(const gcn::Event& event)
{
    (void)event;
    let_go();
}

void FieldFocusListener::let_go()
{
    if (!holding)
        return;
    holding = false;
    set_text_focus(0);
}

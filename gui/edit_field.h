#ifndef GUI_EDIT_FIELD_H
#define GUI_EDIT_FIELD_H

// The one-line text field every window uses in place of the toolkit's own,
// whose key handler inserts the key's character: typed text already arrives
// as a text event, so the toolkit's field would type every letter twice.
// Keys only move the caret, delete and send the action; text is inserted
// from text events, at the caret, in whole UTF-8 byte runs.

#include <guichan/focuslistener.hpp>
#include <guichan/widgets/textfield.hpp>

#include <string>

#include "gui/text_listener.h"

namespace gcn {
class EditField : public TextField, public TextListener {
public:
    EditField();
    explicit EditField(const std::string& text);

    /// Left, right, delete, backspace (one byte each), enter (action), home and end; every key but
    /// tab is consumed; no key inserts text.
    void keyPressed(KeyEvent& keyEvent) override;
    /// Inserts the event's text at the caret and moves the caret past it; the event is not consumed.
    void textInput(TextEvent& textEvent) override;
};
}  // namespace gcn

/// While a field it listens to has the keyboard focus the game leaves every key to it
/// (set_text_focus). The owner calls let_go() when it takes its fields out of the widget
/// tree (closed, destroyed): the toolkit never tells a removed field it lost the focus.
class FieldFocusListener : public gcn::FocusListener {
public:
    void focusGained(const gcn::Event& event) override;
    void focusLost(const gcn::Event& event) override;
    /// Gives the keys back to the game if one of its fields held them; another window's
    /// text focus is left alone.
    void let_go();

private:
    bool holding = false;
};

#endif

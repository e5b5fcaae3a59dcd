#ifndef GUI_EDIT_BOX_H
#define GUI_EDIT_BOX_H

// The multi-line text box every window uses in place of the toolkit's own:
// printable keys insert nothing (typed text arrives as text events), the
// other keys (arrows, enter, backspace, tab ...) work as the toolkit's box
// does.

#include <guichan/widgets/textbox.hpp>

#include <string>

#include "gui/text_listener.h"

namespace gcn {
class EditBox : public TextBox, public TextListener {
public:
    EditBox();
    explicit EditBox(const std::string& text);

    /// Printable keys are consumed without inserting; other keys as the toolkit's box.
    void keyPressed(KeyEvent& keyEvent) override;
    /// When editable, inserts the event's text at the caret's row and column and moves the column
    /// past it; always fits the box to its text, scrolls to the caret and consumes the event.
    void textInput(TextEvent& textEvent) override;
};
}  // namespace gcn

#endif

#ifndef GUI_UTF8_TEXT_FIELD_H
#define GUI_UTF8_TEXT_FIELD_H

// The one-line field for text in any language: the caret and the delete keys
// step over whole UTF-8 characters instead of single bytes. Text arrives as
// text events (EditField inserts it); only the keys differ. Text that is not
// valid UTF-8 (a history file in another encoding, a script's text) is edited
// byte by byte where it is broken, never refused.

#include <string>

#include "gui/edit_field.h"

namespace gcn {
class UTF8TextField : public EditField {
public:
    explicit UTF8TextField(const std::string& text = "");

    /// Home, end, enter (action), escape (empties the field), delete and backspace (one whole
    /// character), left and right (one whole character); every key but tab is consumed.
    void keyPressed(KeyEvent& keyEvent) override;
};
}  // namespace gcn

/// Byte length of the character that starts at `pos` of `text`: 1 to 4, 1 for a broken or cut
/// sequence, 0 at or past the end. Never throws.
size_t utf8_char_length_at(const std::string& text, size_t pos);
/// Byte offset of the start of the character that ends at `pos` (pos - 1 .. pos - 4); a stray
/// continuation byte counts as a character of its own. 0 for pos 0. Never throws.
size_t utf8_char_start_before(const std::string& text, size_t pos);

#endif

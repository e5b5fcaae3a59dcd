#ifndef SHELL_INPUT_H
#define SHELL_INPUT_H

// Keyboard settings kept in "default.cfg".

/// Sets the key code that toggles the chat log between 5 and 22 lines.
void set_chat_toggle_key(int code);
/// Returns the chat toggle key code (96, the grave accent, at start).
int get_chat_toggle_key();

#endif

#ifndef APP_INPUT_LOCAL_H
#define APP_INPUT_LOCAL_H

// Shared by the input_*.cpp files only.

struct GameState;

/// The bindings of a key release in the game view. Returns 1 when a binding took the key, 0 when
/// the joint keys should have it.
int run_release_binding(GameState* gs, int key, int scancode, int modifiers);
/// The joint keys by scancode (B, C, Z, X, V, L), where this client may edit its fighter.
void run_joint_key(int scancode, int modifiers);

// What the key and mouse handling needs of the windows: the nearest the
// present GUI offers.
/// Non-zero while a GUI text field has the keyboard focus.
int input_gui_has_focus();
/// Non-zero while a window's text field has the keyboard focus.
int input_text_field_focused();
/// Non-zero while the chat line has the keyboard focus.
int input_chat_focused();
/// The Escape transition: back to the game view.
void input_screen_back();
/// Alt+M and Escape while the mod editor is open and its view field has the keys: Alt+M closes the
/// editor, Escape leaves it. Returns 1 when the key was the editor's, else 0.
int input_mod_maker_key(int key, int modifiers, int pressed);
/// Submits the chat line: the game view with game input on.
void input_chat_submit();
/// Opens the web address of the chat row under the pointer. Returns 0 when a row with an address
/// was there, 1 otherwise.
int input_open_chat_link();

// Modifier tests of an SDL modifier state.
int mods_shift(int mods);
int mods_ctrl(int mods);
int mods_alt(int mods);
/// The keyboard's Shift state now.
int shift_held_now();

#endif

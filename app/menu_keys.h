#ifndef APP_MENU_KEYS_H
#define APP_MENU_KEYS_H

// The game view's Ctrl keys that open windows without leaving play.

/// A key released with Ctrl held: Ctrl+L the flame forge, Ctrl+Y the sounds (both toggled with the
/// screen left at play), Ctrl+Q the command list. Returns 1 when the key was one of them, else 0.
int menu_ctrl_key(int key);

#endif

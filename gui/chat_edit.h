#ifndef GUI_CHAT_EDIT_H
#define GUI_CHAT_EDIT_H

// The chat line's history keys and pasting, apart from the window so that
// they run without one. Main thread only.

#include "simulation/text.h"

// History positions run 0 (the newest line) to 1023.
#define CHAT_HISTORY_LAST 1023
// A paste is split into at most this many lines, wrapped at CHAT_PASTE_WIDTH characters.
#define CHAT_PASTE_LINES 3
#define CHAT_PASTE_WIDTH 64

/// Up: copies the history line at *index (0 = newest) into buffer (size bytes), then moves *index
/// one older, at most CHAT_HISTORY_LAST.
void chat_history_up(int* index, char* buffer, int size);
/// Down: moves *index one newer, at least 0, then copies that history line into buffer.
void chat_history_down(int* index, char* buffer, int size);

/// The line after pasting `paste` at byte `caret` of `text` (nothing of the line is removed), split
/// into lines (CHAT_PASTE_LINES rows, see split_text_lines). *new_caret gets caret + the paste's
/// length. Returns the number of lines filled (0 for an empty result or a null paste).
int chat_paste_lines(const char* text, int caret, const char* paste, char (*lines)[TEXT_LINE_SIZE], int* new_caret);

#endif

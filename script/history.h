#ifndef SCRIPT_HISTORY_H
#define SCRIPT_HISTORY_H

// The chat input's history: the lines the player sent, browsed with the
// arrow keys, listed by /history and kept across runs in "history.log".
// One static LineRing, built before main. Main thread only.

#include "script/line_ring.h"

#define HISTORY_FILE "history.log"

/// Adds a line the player sent, forgetting the oldest when full. Empty lines and lines that carry a
/// password (/login, /lo, /pass, /pa, /passwd) are not kept.
void history_push(const char* text);
/// The n-th newest history line (n = 0: the last sent; n in 0..1023) into buffer (length bytes).
void history_newest(char* buffer, int length, int n);
/// The n-th oldest history line into buffer.
void history_oldest(char* buffer, int length, int n);
/// Forgets the history.
void history_clear();
/// Adds the lines of "history.log" (trimmed; blank and password lines skipped; a file of more than
/// 1,024 lines keeps its last 1,024). Returns 0, or 1 when it cannot be opened or is no regular file.
int history_load();
/// Writes the history to "history.log" (mode 0600), oldest first, one line each, through a temporary
/// file that replaces the old log only once it is whole. Returns 0; 1 after "failed to open history.log"
/// (cannot be created, or history.log is a symbolic link) or "Unable to write history.log" (a write,
/// the close or the rename failed; the old log stays) on standard error.
int history_save();

#endif

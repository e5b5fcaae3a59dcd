#ifndef SIMULATION_REPEAT_LINE_H
#define SIMULATION_REPEAT_LINE_H

// A diagnostic that comes again and again (a mod warning per object, a script hook failing every
// frame) is shown once and then only counted, so the log stays readable and its file small.

// The longest line compared in full: a mod warning's whole buffer (MOD_WARN_SIZE).
#define REPEAT_LINE_SIZE 2048

struct RepeatLine {
    char last[REPEAT_LINE_SIZE];  // the line shown last, cut to REPEAT_LINE_SIZE - 1 bytes
    int count;                    // times it came in a row, 1 when just shown; 0 before any line
};

/// Counts text when it is the last line again and returns 1 (the caller shows nothing); otherwise
/// makes text the last line with a count of 1 and returns 0 (the caller shows it). Read count
/// before the call to tell how often the line it replaces came.
int repeat_line_note(RepeatLine* r, const char* text);
/// Makes text (null: none) the last line with the given count; a count of 0 forgets it.
void repeat_line_reset(RepeatLine* r, const char* text, int count);

#endif

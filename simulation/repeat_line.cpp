/*
 * Remembers the last line and its run length, so a repeated diagnostic is counted, not shown.
 */
#include "simulation/repeat_line.h"

#include <cstdio>
#include <cstring>

int repeat_line_note(RepeatLine* r, const char* text)
{
    // Compares no more than last can hold.
    if (r->count > 0 && strncmp(r->last, text, sizeof r->last - 1) == 0) {
        r->count++;
        return 1;
    }
    repeat_line_reset(r, text, 1);
    return 0;
}

void repeat_line_reset(RepeatLine* r, const char* text, int count)
{
    snprintf(r->last, sizeof r->last, "%s", text ? text : "");
    r->count = text ? count : 0;
}

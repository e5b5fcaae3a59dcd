/*
 * Manages a TextLines buffer of count lines, each holding TEXT_LINE_UNITS zero-terminated 16-bit
 * units taken from mem_alloc under MEM_TEXT_LINES. text_lines_init sets every field before
 * allocating and records in allocated how many lines exist, so text_lines_free can undo a full,
 * partial or empty init. current names the line that backspace edits.
 */
#include <string.h>

#include "shell/chatlog.h"
#include "simulation/memory.h"

int text_lines_init(TextLines* buffer, int n)
{
    buffer->count = 0;
    buffer->allocated = 0;
    buffer->current = 0;
    buffer->active = 0;
    buffer->width = 80;
    buffer->lines = nullptr;
    // n <= 0 succeeds with no storage; with count at 0 the other calls touch no line.
    if (n <= 0)
        return 0;
    buffer->lines = (uint16_t**)mem_alloc(sizeof(uint16_t*) * (size_t)n, MEM_TEXT_LINES);
    if (!buffer->lines)
        return 1;
    for (int i = 0; i < n; i++) {
        buffer->lines[i] = (uint16_t*)mem_alloc(sizeof(uint16_t) * TEXT_LINE_UNITS, MEM_TEXT_LINES);
        if (!buffer->lines[i]) {
            buffer->allocated = i;
            text_lines_free(buffer);
            return 1;
        }
        memset(buffer->lines[i], 0, sizeof(uint16_t) * TEXT_LINE_UNITS);
    }
    buffer->count = n;
    buffer->allocated = n;
    return 0;
}

void text_lines_free(TextLines* buffer)
{
    if (buffer->lines) {
        for (int i = 0; i < buffer->allocated; i++)
            mem_free(buffer->lines[i], MEM_TEXT_LINES);
        mem_free(buffer->lines, MEM_TEXT_LINES);
    }
    buffer->lines = nullptr;
    buffer->count = 0;
    buffer->allocated = 0;
    buffer->current = 0;
}

void text_lines_clear(TextLines* buffer)
{
    buffer->active = 0;
    for (int i = 0; i < buffer->count; i++)
        memset(buffer->lines[i], 0, sizeof(uint16_t) * TEXT_LINE_UNITS);
}

void text_lines_reset(TextLines* buffer)
{
    buffer->active = 1;
    buffer->current = 0;
    if (buffer->count > 0)
        memset(buffer->lines[0], 0, sizeof(uint16_t) * TEXT_LINE_UNITS);
}

int text_lines_flag(TextLines* buffer)
{
    return buffer->active;
}

void text_lines_clear_flag(TextLines* buffer)
{
    buffer->active = 0;
}

void text_lines_set_current(TextLines* buffer, int n)
{
    // Past the last line there is no storage to edit.
    if (n >= 0 && n < buffer->count)
        buffer->current = n;
}

void text_lines_backspace(TextLines* buffer)
{
    if (buffer->current < 0 || buffer->current >= buffer->count)
        return;
    uint16_t* line = buffer->lines[buffer->current];
    int n = 0;
    // The length stops at the first zero or at TEXT_LINE_UNITS-1; a line holding "abc" gives n = 3
    // and becomes "ab", and an empty line is left alone.
    while (n < TEXT_LINE_UNITS - 1 && line[n])
        n++;
    if (n > 0)
        line[n - 1] = 0;
}

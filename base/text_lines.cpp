/*
 * Manages a fixed set of chat input lines, each a zero-terminated block of TEXT_LINE_UNITS 16-bit
 * units. text_lines_init allocates the blocks and text_lines_free releases them. Editing calls
 * work on the current line and do nothing when there is no storage or the index is out of range.
 * active is raised by text_lines_reset and dropped by clear and clear_flag. width sets how much of
 * a long line's tail is shown.
 */
#include <string.h>

#include "base/chatlog.h"
#include "simulation/memory.h"

// Display width of the chat input in characters.
#define TEXT_LINES_DEFAULT_WIDTH 80

static uint16_t* line_get(TextLines* buffer, int n)
{
    if (!buffer->lines || n < 0 || n >= buffer->count)
        return nullptr;
    return buffer->lines[n];
}

static int line_length(const uint16_t* line)
{
    int n = 0;
    // Stops at TEXT_LINE_UNITS - 1, so a block without a terminator still gives a length that
    // leaves room for one.
    while (n < TEXT_LINE_UNITS - 1 && line[n])
        n++;
    return n;
}

int text_lines_init(TextLines* buffer, int n)
{
    buffer->count = 0;
    buffer->allocated = 0;
    buffer->current = 0;
    buffer->active = 0;
    buffer->width = TEXT_LINES_DEFAULT_WIDTH;
    buffer->lines = nullptr;
    if (n <= 0)
        return 0;
    // count stays 0 until every block exists, so a partial buffer is never indexed.
    buffer->lines = (uint16_t**)mem_alloc(sizeof(uint16_t*) * (size_t)n, MEM_TEXT_LINES);
    if (!buffer->lines)
        return 1;
    for (int i = 0; i < n; i++) {
        buffer->lines[i] = (uint16_t*)mem_alloc(sizeof(uint16_t) * TEXT_LINE_UNITS, MEM_TEXT_LINES);
        if (!buffer->lines[i]) {
            // allocated tells text_lines_free how many blocks to release, because blocks from i
            // onward were never allocated.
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
    // width and active are left as they are.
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

int text_lines_flag(TextLines* buffer) { return buffer->active; }

void text_lines_clear_flag(TextLines* buffer) { buffer->active = 0; }

void text_lines_set_current(TextLines* buffer, int n)
{
    // Past the last line there is no storage to edit.
    if (n >= 0 && n < buffer->count)
        buffer->current = n;
}

void text_lines_backspace(TextLines* buffer)
{
    uint16_t* line = line_get(buffer, buffer->current);
    if (!line)
        return;
    int n = line_length(line);
    if (n > 0)
        line[n - 1] = 0;
}

void text_lines_set_line(TextLines* buffer, int n, const uint16_t* text)
{
    uint16_t* line = line_get(buffer, n);
    if (!line || !text)
        return;
    // The source is read only up to its terminator: it need not be a whole line block.
    int len = 0;
    while (len < TEXT_LINE_UNITS - 1 && text[len])
        len++;
    memcpy(line, text, sizeof(uint16_t) * (size_t)len);
    // The rest of the block is zero-filled, so the line always ends in a terminator. Example: with
    // 3 units copied, units 3 onward become 0.
    memset(line + len, 0, sizeof(uint16_t) * (size_t)(TEXT_LINE_UNITS - len));
}

int text_lines_get_line(TextLines* buffer, int n, int len, void* dst)
{
    uint16_t* line = line_get(buffer, n);
    if (!line || !dst)
        return -1;
    // Copies the raw block, terminator and padding included, capped by len. A short len may cut
    // the text before its terminator, and a negative len copies nothing.
    int bytes = (int)(sizeof(uint16_t) * TEXT_LINE_UNITS);
    if (len < bytes)
        bytes = len < 0 ? 0 : len;
    memcpy(dst, line, (size_t)bytes);
    return bytes;
}

void text_lines_append_char(TextLines* buffer, uint16_t ch)
{
    uint16_t* line = line_get(buffer, buffer->current);
    if (!line)
        return;
    int n = line_length(line);
    // A full line drops the character.
    if (n >= TEXT_LINE_UNITS - 1)
        return;
    line[n] = ch;
    line[n + 1] = 0;
}

int text_lines_tail_offset(TextLines* buffer, int n)
{
    uint16_t* line = line_get(buffer, n);
    if (!line)
        return 0;
    int len = line_length(line);
    // The number of leading characters to skip so the last width ones show: length 100 at width 80
    // gives 20.
    return len > buffer->width ? len - buffer->width : 0;
}

int text_lines_get_width(TextLines* buffer) { return buffer->width; }

void text_lines_set_width(TextLines* buffer, int value)
{
    // A negative width would skip more characters than the line holds.
    if (value >= 0)
        buffer->width = value;
}

void text_lines_reset_width(TextLines* buffer) { buffer->width = TEXT_LINES_DEFAULT_WIDTH; }

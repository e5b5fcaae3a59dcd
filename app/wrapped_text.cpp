/*
 * Draws at most 256 UTF-16 characters in a box. The text is one line when it fits, and otherwise
 * is split into lines one line_height apart. A line ends at the last space that still fits, or
 * mid-word once it runs more than 20 characters past its start. Lines that would fall below the
 * box are not drawn.
 */
#include "app/wrapped_text.h"

#include <cstring>

#include "scene/text.h"

// At most this many characters are drawn, and a word this much longer than
// the line start may be broken inside.
#define WRAP_TEXT_MAX 256
#define WRAP_WORD_BREAK 20

// Width of text[from..to) in the face.
static int span_width(int font, const uint16_t* text, int from, int to)
{
    uint16_t buf[WRAP_TEXT_MAX + 1];
    int n = to - from;
    memcpy(buf, text + from, (size_t)n * sizeof buf[0]);
    buf[n] = 0;
    return text_width_w(font, buf);
}

static void draw_span(int font, float x, float y, const uint16_t* text, int from, int to)
{
    uint16_t buf[WRAP_TEXT_MAX + 1];
    int n = to - from;
    memcpy(buf, text + from, (size_t)n * sizeof buf[0]);
    buf[n] = 0;
    text_draw_w(font, x, y, buf);
}

void draw_wrapped_text(const uint16_t* text_in, int font, float x, float y, float box_width, float box_height,
                       float line_height)
{
    if (!text_in)
        return;
    uint16_t text[WRAP_TEXT_MAX + 1];
    int len = 0;
    while (len < WRAP_TEXT_MAX && text_in[len])
        text[len] = text_in[len], len++;
    text[len] = 0;
    static const uint16_t w_glyph[2] = {'W', 0};
    // A single unwrapped line is drawn when all of the text fits, or when even a 'W' is wider than
    // the box. When the box is lower than a line, nothing is drawn.
    if (span_width(font, text, 0, len) <= box_width || text_width_w(font, w_glyph) >= box_width ||
        box_height < line_height) {
        if (line_height <= box_height)
            text_draw_w(font, x, y, text);
        return;
    }
    int start = 0;
    int line = 0;
    while (start < len) {
        if ((line + 1) * line_height > box_height)
            return;
        int last_blank = -1;
        int end = len;
        for (int i = start; i < len; i++) {
            if (span_width(font, text, start, i + 1) <= box_width) {
                if (text[i] == ' ')
                    last_blank = i;
                continue;
            }
            // With no blank past start, a short word may run on. For example, from start 0 an
            // overflow at i 15 keeps scanning, and at i 21 (more than 20 past start) the line
            // breaks there. Reaching the end of the text makes the rest one line.
            if (last_blank > start)
                end = last_blank;
            else if (i - start > WRAP_WORD_BREAK)
                end = i;
            else
                continue;
            break;
        }
        draw_span(font, x, y + line * line_height, text, start, end);
        line++;
        start = end;
        while (start < len && text[start] == ' ')
            start++;
        // Once the rest fits on one line, it is drawn as the last line, if the box has room,
        // without another scan.
        if (start < len && span_width(font, text, start, len) <= box_width) {
            if ((line + 1) * line_height <= box_height)
                draw_span(font, x, y + line * line_height, text, start, len);
            return;
        }
    }
}

/*
 * Parses an opener line (a name, eight integers, an author, then the rest of the line) into an
 * Opener, and formats an Opener as display text. parse_opener returns how many fields it read, so
 * a short line leaves the later fields zero.
 */
#include "net/openers.h"

#include <cstdio>
#include <cstring>

// Copies the next blank-separated word of *p into out (cut to size - 1) and
// moves *p past it. Returns 1 when there was a word.
static int next_word(const char** p, char* out, size_t size)
{
    // Leading blanks are skipped, and a word ends at a blank or line break. The caller's size must
    // be at least 1.
    const char* s = *p + strspn(*p, " \t");
    size_t len = strcspn(s, " \t\r\n");
    *p = s + len;
    size_t keep = len < size - 1 ? len : size - 1;
    memcpy(out, s, keep);
    out[keep] = '\0';
    return len > 0;
}

int parse_opener(const char* text, Opener* out)
{
    if (!text || !out)
        return -1;
    memset(out, 0, sizeof *out);
    // Overlong words are cut, never allowed to shift the fields after them.
    const char* p = text;
    if (!next_word(&p, out->name, sizeof out->name))
        return 0;
    int* numbers[8] = {&out->stats, &out->wins,     &out->losses,   &out->draws,
                       &out->by,    &out->extra[0], &out->extra[1], &out->extra[2]};
    int n = 1;
    // Each integer is read with %n, so p moves exactly past it. The first failure returns the
    // count so far; a name and three numbers return 4.
    for (int* value : numbers) {
        int used = 0;
        if (sscanf(p, " %i%n", value, &used) != 1)
            return n;
        p += used;
        n++;
    }
    if (!next_word(&p, out->author, sizeof out->author))
        return n;
    n++;
    p += strspn(p, " \t");
    // text2 takes the rest of the line, inner blanks included, up to a line break.
    size_t len = strcspn(p, "\r\n");
    if (len == 0)
        return n;
    size_t keep = len < sizeof out->text2 - 1 ? len : sizeof out->text2 - 1;
    memcpy(out->text2, p, keep);
    out->text2[keep] = '\0';
    return n + 1;
}

int opener_text(const Opener* opener, char* buf, int size)
{
    if (!opener || !buf || size < 1)
        return -1;
    int n;
    // With no name a fixed notice is shown; stats 0 shows only the name; a non-zero by adds text2
    // and the author.
    if (!opener->name[0])
        n = snprintf(buf, size, "Opener only available after first turn");
    else if (!opener->stats)
        n = snprintf(buf, size, "%s", opener->name);
    else if (opener->by)
        n = snprintf(buf, size, "%s (%s by %s) win: %i lose: %i draw: %i", opener->name, opener->text2, opener->author,
                     opener->wins, opener->losses, opener->draws);
    else
        n = snprintf(buf, size, "%s win: %i lose: %i draw: %i", opener->name, opener->wins, opener->losses,
                     opener->draws);
    if (n < 0)
        n = 0;
    // snprintf reports the untruncated length, so the result is cut to the size - 1 bytes actually
    // in buf.
    return n < size ? n : size - 1;
}

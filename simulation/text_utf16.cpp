/*
 * Holds the UTF-16 half of the text functions: length, comparison, search, append, tokenizing,
 * trimming and link finding, conversions to and from UTF-16, and reading lines of the menu text
 * file. Each variant taking 8-bit text first converts it with text_to_work into a zero-filled
 * stack buffer, then calls its UTF-16 counterpart. utf16_tok and utf16_tok_text share the static
 * tok_position, so a token sequence started with either can be continued with the other. Locale
 * text and UCS-2 reach UTF-16 through iconv_to_utf16, which puts the converter's output in host
 * order and drops its byte-order mark.
 */
#include "simulation/text.h"

#include <iconv.h>

#include <cstdio>
#include <cstring>

#include "simulation/paths.h"

// The position utf16_tok continues from; shared with utf16_tok_text.
static uint16_t* tok_position = nullptr;

// read_menu_line's index selects an entry here; the count is derived from the array, so adding a
// path widens the accepted index range.
static const char* const menu_text_files[] = {"data/intl/menu.txt"};
static const int num_menu_text_files = (int)(sizeof menu_text_files / sizeof menu_text_files[0]);

int utf16_len(const uint16_t* s)
{
    if (!s)
        return 0;
    int n = 0;
    while (s[n])
        n++;
    return n;
}

int utf16_cmp(const uint16_t* a, const uint16_t* b)
{
    // Null pointers compare as the empty string, so null and "" are equal.
    static const uint16_t empty[1] = {0};
    if (!a)
        a = empty;
    if (!b)
        b = empty;
    // The difference test comes before the terminator test, so a string that ends earlier differs:
    // "ab" against "abc" meets 0 against 'c' and returns 1.
    for (;; a++, b++) {
        if (*a != *b)
            return 1;
        if (!*a)
            return 0;
    }
}

// Converts 8-bit text (at most TEXT_WORK_UNITS-1 bytes of it) into a zero-filled work buffer.
static void text_to_work(uint16_t (&work)[TEXT_WORK_UNITS], const char* text)
{
    // Zero-filling keeps the buffer terminated even when conversion fails part way; strnlen caps
    // the input at 1,023 bytes.
    memset(work, 0, sizeof work);
    if (text)
        text_to_utf16(work, text, (int)strnlen(text, TEXT_WORK_UNITS - 1), TEXT_WORK_UNITS);
}

int utf16_cmp_text(const uint16_t* a, const char* text)
{
    uint16_t work[TEXT_WORK_UNITS];
    text_to_work(work, text);
    return utf16_cmp(a, work);
}

const uint16_t* utf16_find(const uint16_t* hay, const uint16_t* needle)
{
    if (!hay)
        return nullptr;
    if (!needle || !needle[0])
        return hay;
    // A mismatch at hay's terminator stops the inner loop, so the search never reads past hay.
    for (const uint16_t* h = hay; *h; h++) {
        int i = 0;
        while (needle[i] && h[i] == needle[i])
            i++;
        if (!needle[i])
            return h;
    }
    return nullptr;
}

const uint16_t* utf16_find_text(const uint16_t* hay, const char* text)
{
    uint16_t work[TEXT_WORK_UNITS];
    text_to_work(work, text);
    return utf16_find(hay, work);
}

int utf16_append(uint16_t* dst, const uint16_t* src, int size)
{
    if (!dst || size < 1)
        return 0;
    int len = 0;
    // The scan is bounded by size-1, so text with no terminator inside size units counts as size-1
    // long and is terminated at dst[size-1].
    while (len < size - 1 && dst[len])
        len++;
    if (src) {
        for (; *src && len < size - 1; src++)
            dst[len++] = *src;
    }
    dst[len] = 0;
    return len;
}

int utf16_append_text(uint16_t* dst, const char* text, int size)
{
    uint16_t work[TEXT_WORK_UNITS];
    text_to_work(work, text);
    return utf16_append(dst, work, size);
}

static bool is_delim(uint16_t unit, const uint16_t* delims)
{
    // Without delimiters nothing splits, and the rest of the string is one token.
    if (!delims)
        return false;
    for (; *delims; delims++) {
        if (*delims == unit)
            return true;
    }
    return false;
}

uint16_t* utf16_tok_r(uint16_t* s, const uint16_t* delims, uint16_t** rest)
{
    if (!rest)
        return nullptr;
    if (!s)
        s = *rest;
    if (!s)
        return nullptr;
    // A rest made only of delimiters clears *rest, so later calls with a null s return null.
    while (*s && is_delim(*s, delims))
        s++;
    if (!*s) {
        *rest = nullptr;
        return nullptr;
    }
    uint16_t* token = s;
    while (*s && !is_delim(*s, delims))
        s++;
    // The first delimiter after the token is overwritten with 0 and the position moves past it; at
    // the string's end the position stays on the terminator. Example: "a,b" with "," gives "a",
    // then "b", then null.
    if (*s) {
        *s = 0;
        *rest = s + 1;
    } else {
        *rest = s;
    }
    return token;
}

uint16_t* utf16_tok(uint16_t* s, const uint16_t* delims) { return utf16_tok_r(s, delims, &tok_position); }

uint16_t* utf16_tok_text(uint16_t* s, const char* delims)
{
    uint16_t work[TEXT_WORK_UNITS];
    text_to_work(work, delims);
    return utf16_tok(s, work);
}

// The tail trim also takes LF and CR; the head trim below takes only TAB and blank.
static bool is_trim_unit(uint16_t u) { return u == '\n' || u == '\r' || u == '\t' || u == ' '; }

uint16_t* utf16_rtrim(uint16_t* s)
{
    if (!s)
        return s;
    int n = utf16_len(s);
    while (n > 0 && is_trim_unit(s[n - 1]))
        s[--n] = 0;
    while (*s == '\t' || *s == ' ')
        s++;
    return s;
}

void utf16_collapse_blanks(uint16_t* s)
{
    if (!s)
        return;
    uint16_t* w = s;
    // A blank followed by another blank is dropped, so the last of each run stays: "a   b" becomes
    // "a b". w never passes r, so writing in place is sound.
    for (const uint16_t* r = s; *r; r++) {
        if (*r == ' ' && r[1] == ' ')
            continue;
        *w++ = *r;
    }
    *w = 0;
}

int utf16_is_alnum(uint16_t unit)
{
    return (unit >= '0' && unit <= '9') || (unit >= 'A' && unit <= 'Z') || (unit >= 'a' && unit <= 'z');
}

// Index of the first occurrence of the ASCII text in s, or -1.
static int find_ascii(const uint16_t* s, const char* ascii)
{
    for (int i = 0; s[i]; i++) {
        int k = 0;
        while (ascii[k] && s[i + k] == (uint16_t)(unsigned char)ascii[k])
            k++;
        if (!ascii[k])
            return i;
    }
    return -1;
}

int utf16_find_link(const uint16_t* text, int* start, int* end)
{
    if (start)
        *start = -1;
    if (end)
        *end = 0;
    if (!text)
        return 0;
    int s = find_ascii(text, "http://");
    if (s < 0)
        s = find_ascii(text, "www.");
    if (s < 0)
        return 0;
    int e = s;
    while (text[e] && text[e] != ' ')
        e++;
    e--;
    if (start)
        *start = s;
    if (end)
        *end = e;
    return e;
}

// Runs in_bytes of input through iconv into UTF-16, drops the converter's byte-order mark and
// terminates. The output room is the converter's worst case for the input, cut to size units.
static int iconv_to_utf16(uint16_t* dst, int size, const char* from, const char* in, size_t in_bytes)
{
    if (!dst || size < 1)
        return 0;
    dst[0] = 0;
    if (!in || in_bytes == 0)
        return 0;
    // The "UTF-16" target leaves the byte order to iconv and may emit a mark, both handled below.
    iconv_t cd = iconv_open("UTF-16", from);
    if (cd == (iconv_t)-1)
        return 0;
    // Two bytes of output per input byte plus two for a mark, capped at size units: 10 input bytes
    // with size 64 give 22 bytes.
    size_t room = 2 * in_bytes + 2;
    if (room > 2 * (size_t)size)
        room = 2 * (size_t)size;
    char* ip = const_cast<char*>(in);
    char* op = reinterpret_cast<char*>(dst);
    size_t in_left = in_bytes;
    size_t out_left = room;
    // A failure keeps whatever was converted before it.
    iconv(cd, &ip, &in_left, &op, &out_left);
    iconv_close(cd);
    int units = (int)((room - out_left) / 2);
    // A mark read as 0xFFFE means the opposite byte order, so every unit is swapped; the mark then
    // reads 0xFEFF and is removed next.
    if (units > 0 && dst[0] == 0xFFFE) {
        for (int i = 0; i < units; i++)
            dst[i] = (uint16_t)(dst[i] << 8 | dst[i] >> 8);
    }
    if (units > 0 && dst[0] == 0xFEFF) {
        memmove(dst, dst + 1, (size_t)(units - 1) * sizeof *dst);
        units--;
    }
    // room can hold size units, one more than fits with the terminator; size 4 with 4 units
    // converted keeps 3.
    if (units > size - 1)
        units = size - 1;
    dst[units] = 0;
    return units;
}

int text_to_utf16(uint16_t* dst, const char* text, int len, int size)
{
    if (!text || len < 0)
        len = 0;
    // strnlen ends the input at a NUL inside len; the empty name selects the locale's character
    // set.
    size_t bytes = len > 0 ? strnlen(text, (size_t)len) : 0;
    return iconv_to_utf16(dst, size, "", text, bytes);
}

int ucs2_to_utf16(uint16_t* dst, const char* text, int len, int size)
{
    if (!text || len < 0)
        len = 0;
    return iconv_to_utf16(dst, size, "UCS-2", text, (size_t)len);
}

void utf16_to_text(char* dst, const uint16_t* src, int n, int size)
{
    if (!dst || !src || n <= 0 || size < 1)
        return;
    dst[0] = 0;
    int units = 0;
    // The count stops at the terminator, at n, and at 1,023 units, the work buffer's capacity.
    while (units < n && units < TEXT_WORK_UNITS - 1 && src[units])
        units++;
    if (units == 0)
        return;
    // Big-endian bytes with an explicit byte order, so a leading U+FEFF or U+FFFE is text, not a mark.
    unsigned char work[2 * TEXT_WORK_UNITS];
    // High byte first, matching the UTF-16BE source name.
    for (int i = 0; i < units; i++) {
        work[2 * i] = (unsigned char)(src[i] >> 8);
        work[2 * i + 1] = (unsigned char)(src[i] & 0xFF);
    }
    iconv_t cd = iconv_open("", "UTF-16BE");
    if (cd == (iconv_t)-1)
        return;
    // At most one byte per unit and size-1 bytes, leaving room for the terminator: n 5 with size 4
    // gives 3.
    size_t room = (size_t)(n < size - 1 ? n : size - 1);
    char* ip = reinterpret_cast<char*>(work);
    char* op = dst;
    size_t in_left = 2 * (size_t)units;
    size_t out_left = room;
    iconv(cd, &ip, &in_left, &op, &out_left);
    iconv_close(cd);
    dst[room - out_left] = 0;
}

uint16_t* utf8_to_utf16(uint16_t* dst, const char* src, int len, int size)
{
    if (!dst || !src || size < 1)
        return dst;
    const unsigned char* s = reinterpret_cast<const unsigned char*>(src);
    int out = 0;
    int i = 0;
    while (i < len && out < size - 1) {
        unsigned b = s[i];
        // The lead byte alone picks the length: below 0xC0 one byte, then two, three, and four
        // from 0xF0.
        int follow = b < 0xC0 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        // i+follow is the sequence's last byte, so reaching len means it is cut off.
        if (follow == 0 || i + follow >= len) {
            // ASCII, a stray continuation byte, or a sequence the input ends inside of: the byte stands for
            // itself rather than reading past the input.
            dst[out++] = (uint16_t)b;
            i++;
            continue;
        }
        const unsigned b1 = s[i + 1];
        if (follow == 1) {
            dst[out++] = (uint16_t)((b & 0x1F) << 6 | (b1 & 0x3F));
        } else if (follow == 2) {
            dst[out++] = (uint16_t)((b & 0x0F) << 12 | (b1 & 0x3F) << 6 | (s[i + 2] & 0x3F));
        } else {
            const unsigned b2 = s[i + 2];
            const unsigned b3 = s[i + 3];
            const uint32_t cp = (b & 0x07) << 18 | (b1 & 0x3F) << 12 | (b2 & 0x3F) << 6 | (b3 & 0x3F);
            // Example: U+1F600 minus 0x10000 is 0xF600, giving 0xD83D and 0xDE00.
            if (b <= 0xF7 && cp >= 0x10000 && cp <= 0x10FFFF) {
                // Characters past the first plane would come out wrong as one unit.
                if (out + 2 > size - 1)
                    break;
                dst[out++] = (uint16_t)(0xD800 | (cp - 0x10000) >> 10);
                dst[out++] = (uint16_t)(0xDC00 | ((cp - 0x10000) & 0x3FF));
            } else {
                dst[out++] = (uint16_t)((b1 & 0x0F) << 12 | (b2 & 0x3F) << 6 | (b3 & 0x3F));
            }
        }
        i += follow + 1;
    }
    dst[out] = 0;
    return dst;
}

int read_menu_line(int index, int n, uint16_t* dst, int size)
{
    if (!dst || size < 1)
        return 2;
    dst[0] = 0;
    // A bad row or negative line returns 1 with dst already empty.
    if (index < 0 || index >= num_menu_text_files || n < 0)
        return 1;
    const char* path = resolve_path(menu_text_files[index]);
    FILE* f = fopen_regular(path, "rb");
    if (!f) {
        fprintf(stderr, "Unable to open %s\n", path);
        return 1;
    }
    // Lines are counted on whole 16-bit units, so a byte 0x0A inside a character never ends a line.
    int line = 0;
    int len = 0;
    bool first_unit = true;
    bool found = false;
    int lo;
    int hi;
    // Units are read little-endian; an odd trailing byte ends reading.
    while ((lo = fgetc(f)) != EOF && (hi = fgetc(f)) != EOF) {
        uint16_t u = (uint16_t)(lo | hi << 8);
        if (first_unit) {
            first_unit = false;
            if (u == 0xFEFF)
                continue;
        }
        if (line < n) {
            if (u == '\n')
                line++;
            continue;
        }
        // Any unit of line n sets found, even its line feed, so an empty line returns 0 with an
        // empty dst, while a line past the end returns 1.
        found = true;
        if (u == '\n')
            break;
        // Longer lines are cut to size-1 units; reading still runs on to the line feed.
        if (len < size - 1)
            dst[len++] = u;
    }
    fclose(f);
    if (!found)
        return 1;
    // Drops the CR of a CRLF line end.
    if (len > 0 && dst[len - 1] == '\r')
        len--;
    dst[len] = 0;
    return 0;
}

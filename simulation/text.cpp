/*
 * Holds the program's text helpers: locale-independent formatting into two alternating static
 * buffers, bounded copies and in-place string edits, clan-tag splitting, row and line splitting,
 * readers for numbers in one line of a file or server message, and unpacking of little-endian
 * fixed-point wire words. Most writers take a destination size and always terminate within it,
 * returning the length written. The shared state is the two tmp_sprintf buffers with their
 * counter, the single mask_text buffer and the cached "C" locale. A tmp_sprintf result therefore
 * lasts only until two more calls, and a mask_text result only until the next one. The number
 * readers all stop at the line's end and refuse infinities and NaNs.
 */
#include "simulation/text.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

// Formatting and number reading must not follow the user's locale (a decimal
// comma would break every replay and protocol line). glibc's "C" locale object
// is static, so this never allocates and never fails in practice.
static locale_t c_locale()
{
    // Created once, on first use. If creation ever yielded (locale_t)0, the readers below fall
    // back to plain strtod/strtof, and uselocale given 0 only queries the current locale.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

// Two buffers alternate, so two results can be used together, such as both arguments of one call;
// a third call overwrites the first.
static char tmp_buffers[2][TMP_SPRINTF_SIZE];
// Unsigned so that counting past 2^31 calls wraps instead of overflowing.
static uint32_t tmp_counter = 0;
// Shared by every mask_text call; each call overwrites the previous result.
static char mask_buffer[MASK_TEXT_SIZE];

char* tmp_sprintf(const char* format, ...)
{
    // Counter 0 picks buffer 0, 1 picks buffer 1, 2 picks buffer 0 again.
    char* buf = tmp_buffers[tmp_counter & 1];
    tmp_counter++;
    buf[0] = 0;
    if (!format)
        return buf;
    va_list ap;
    va_start(ap, format);
    // uselocale changes only the calling thread's locale, and the old one is put back afterwards.
    // vsnprintf cuts the output to TMP_SPRINTF_SIZE-1 characters and terminates it.
    locale_t old = uselocale(c_locale());
    vsnprintf(buf, TMP_SPRINTF_SIZE, format, ap);
    if (old)
        uselocale(old);
    va_end(ap);
    return buf;
}

// Copies at most size-1 characters and zero-fills the rest of dst. With size 4, "abcdef" gives
// "abc" and "a" gives "a" followed by three zero bytes.
void n_strncpyz(char* dst, const char* src, int size)
{
    if (!src) {
        fprintf(stderr, "n_strncpyz: NULL src");
        return;
    }
    if (size < 1) {
        fprintf(stderr, "n_strncpyz: destsize < 1");
        return;
    }
    if (!dst) {
        fprintf(stderr, "n_strncpyz: NULL dst\n");
        return;
    }
    int i = 0;
    for (; i < size - 1 && src[i]; i++)
        dst[i] = src[i];
    for (; i < size; i++)
        dst[i] = 0;
}

// Returns the length written, which is at most size-1. A replacement cut short by the size still
// consumes its whole pattern, and a null or empty pattern copies src unchanged. For example, "a.b"
// with "." replaced by "::" and size 5 gives "a::b" of length 4.
int str_replace_all(char* dst, const char* src, const char* pattern, const char* replacement, int size)
{
    if (!dst || size < 1)
        return 0;
    int len = 0;
    if (src) {
        size_t plen = pattern ? strlen(pattern) : 0;
        const char* rep = replacement ? replacement : "";
        while (*src && len < size - 1) {
            if (plen && strncmp(src, pattern, plen) == 0) {
                for (const char* r = rep; *r && len < size - 1; r++)
                    dst[len++] = *r;
                src += plen;
            } else {
                dst[len++] = *src++;
            }
        }
    }
    dst[len] = 0;
    return len;
}

// Output keeps the input's length and positions; only blanks turn into newlines. since_break
// counts characters since the last break, and the blank itself is counted. With width 3, "ab cd
// ef" becomes "ab cd\nef": the first blank is the 3rd character, which is not over 3, and the
// second is the 6th.
void word_wrap(const char* src, int width, char* dst, int size)
{
    if (!dst || size < 1)
        return;
    dst[0] = 0;
    if (!src || size <= 1)
        return;
    int len = 0;
    int since_break = 0;
    for (; src[len] && len < size - 1; len++) {
        since_break++;
        if (src[len] == ' ' && since_break > width) {
            dst[len] = '\n';
            since_break = 0;
        } else {
            dst[len] = src[len];
        }
    }
    dst[len] = 0;
}

// Gives a string of ch as long as text, cut to MASK_TEXT_SIZE-1, or an empty string for null text.
char* mask_text(const char* text, char ch)
{
    int n = 0;
    if (text) {
        for (; text[n] && n < MASK_TEXT_SIZE - 1; n++)
            mask_buffer[n] = ch;
    }
    mask_buffer[n] = 0;
    return mask_buffer;
}

// "Yes" when a and b share any set bit: 6 and 3 give "Yes", 4 and 3 give "No".
const char* yes_no_text(int a, int b) { return (a & b) ? "Yes" : "No"; }

int always_zero() { return 0; }

// Copies src, then pads it with blanks up to width characters, all capped at size-1; a src longer
// than width is not cut. "ab" with width 5 gives "ab   " and returns 5.
int text_pad_copy(const char* src, char* dst, int size, int width)
{
    if (!dst || size < 1)
        return 0;
    int pos = 0;
    if (src) {
        for (; src[pos] && pos < size - 1; pos++)
            dst[pos] = src[pos];
    }
    while (pos < size - 1 && pos < width)
        dst[pos++] = ' ';
    dst[pos] = 0;
    return pos;
}

static bool is_line_blank(char c) { return c == '\n' || c == '\r' || c == '\t' || c == ' '; }

// Trailing newlines, carriage returns, tabs and blanks are cut by writing zeros in place, but only
// tabs and blanks are skipped at the front. The result then points inside s, not at s.
char* str_trim(char* s)
{
    if (!s)
        return s;
    size_t n = strlen(s);
    while (n > 0 && is_line_blank(s[n - 1]))
        s[--n] = 0;
    while (*s == '\t' || *s == ' ')
        s++;
    return s;
}

// Quotes are stripped along with blanks at both ends, in any mix, so ` "ab" ` becomes `ab`.
char* str_trim_quotes(char* s)
{
    if (!s)
        return s;
    size_t n = strlen(s);
    while (n > 0 && (is_line_blank(s[n - 1]) || s[n - 1] == '"'))
        s[--n] = 0;
    while (*s == '\t' || *s == ' ' || *s == '"')
        s++;
    return s;
}

// ASCII letters only; every other byte is left as it is.
char* str_toupper(char* s)
{
    if (!s)
        return s;
    for (char* p = s; *p; p++) {
        if (*p >= 'a' && *p <= 'z')
            *p = (char)(*p - 'a' + 'A');
    }
    return s;
}

char* str_tolower(char* s)
{
    if (!s)
        return s;
    for (char* p = s; *p; p++) {
        if (*p >= 'A' && *p <= 'Z')
            *p = (char)(*p - 'A' + 'a');
    }
    return s;
}

// Each run of blanks keeps only its last blank, so "a   b" becomes "a b". The write pointer never
// passes the read pointer, so editing in place is sound.
void text_collapse_blanks(char* s)
{
    if (!s)
        return;
    char* w = s;
    for (const char* r = s; *r; r++) {
        if (*r == ' ' && r[1] == ' ')
            continue;
        *w++ = *r;
    }
    *w = 0;
}

// Same rule as text_collapse_blanks, copied into dst and cut to size-1; returns the length.
int copy_collapse_blanks(char* dst, const char* src, int size)
{
    if (!dst || size < 1)
        return 0;
    int len = 0;
    if (src) {
        for (; *src && len < size - 1; src++) {
            if (*src == ' ' && src[1] == ' ')
                continue;
            dst[len++] = *src;
        }
    }
    dst[len] = 0;
    return len;
}

// Drops the last n characters: "abc.sta" with n 4 gives "abc". A string shorter than n is left
// unchanged and returns 0, and n equal to the length empties it.
int text_cut_tail(char* s, int n)
{
    if (!s || n < 0)
        return 0;
    size_t len = strlen(s);
    if (len < (size_t)n)
        return 0;
    s[len - n] = 0;
    return 1;
}

// Deletes, in place, every character of the set below, including blanks, slashes and dots.
char* sanitize_name(char* s)
{
    if (!s)
        return s;
    static const char removed[] = "~!./\\*&| +':;<>";
    char* w = s;
    for (const char* r = s; *r; r++) {
        if (!strchr(removed, *r))
            *w++ = *r;
    }
    *w = 0;
    return s;
}

// 0 for null; an empty string counts as printable.
int is_printable_ascii(const char* s)
{
    if (!s)
        return 0;
    for (const unsigned char* p = (const unsigned char*)s; *p; p++) {
        if (*p < 32 || *p > 126)
            return 0;
    }
    return 1;
}

// Powers of two only: 8 gives 8&7=0 and so 1, while 6 gives 6&5=4 and so 0. Checking v >= 1 first
// excludes zero and every negative value, INT_MIN included.
int is_single_bit(int32_t v) { return v >= 1 && (v & (v - 1)) == 0; }

// Copies n bytes of src (fewer when src ends first) into dst of size bytes, terminated.
static void copy_cut(char* dst, const char* src, size_t n, int size)
{
    if (!dst || size < 1)
        return;
    size_t i = 0;
    for (; i < n && src[i] && i < (size_t)size - 1; i++)
        dst[i] = src[i];
    dst[i] = 0;
}

// Both clan and plain must hold size bytes. The first opening bracket of any of the three kinds
// and the first closing one of any kind are used, and they need not match. "[AB]joe" gives clan
// "AB" and plain "joe".
void split_clan_name(const char* name, int size, char* clan, char* plain)
{
    if (size < 1)
        return;
    if (clan)
        clan[0] = 0;
    if (plain)
        plain[0] = 0;
    if (!name)
        return;
    const char* open = strpbrk(name, "[({");
    const char* close = strpbrk(name, "])}");
    // A split needs at least one character between the brackets, the close after the open, and
    // text after the close. So "[]joe" and "joe[AB]" stay whole in plain.
    if (open && close && close[1] != 0 && close - open >= 2) {
        copy_cut(clan, open + 1, (size_t)(close - open - 1), size);
        copy_cut(plain, close + 1, strlen(close + 1), size);
    } else {
        copy_cut(plain, name, strlen(name), size);
    }
}

void split_clan_name_lower(const char* name, int size, char* clan, char* plain)
{
    // Only plain is lowercased; the clan keeps its case.
    split_clan_name(name, size, clan, plain);
    if (size >= 1)
        str_tolower(plain);
}

// Only square brackets count here, and the tag is removed wherever it sits: "x[AB]joe" becomes
// "xjoe". An empty tag or a tag that ends the string is kept.
void strip_clan_tag(char* s)
{
    if (!s)
        return;
    char* open = strchr(s, '[');
    if (!open)
        return;
    char* close = strchr(open + 1, ']');
    if (!close || close - open < 2 || close[1] == 0)
        return;
    // The length plus one moves the terminator too.
    memmove(open, close + 1, strlen(close + 1) + 1);
}

// Shared by the two row splitters; colored rows keep only the word before the first blank.
static int split_rows(const char* text, char (*rows)[TEXT_ROW_SIZE], bool colored, int* colors, int first, int limit)
{
    // rows must hold limit+1 entries, because rows[limit] can receive the empty end marker. The
    // return is one past that marker: "ab\ncd" from row 0 fills "ab", "cd" and an empty row 2, and
    // returns 3. An empty text or a lone "\n" returns 0.
    if (!rows || first < 0 || first > limit)
        return 0;
    if (!text || !text[0] || strcmp(text, "\n") == 0) {
        rows[first][0] = 0;
        return 0;
    }
    int row = first;
    if (row == limit) {
        rows[row][0] = 0;
        return row + 1;
    }
    int col = 0;
    bool after_blank = false;
    for (const char* p = text; *p; p++) {
        // Tab and newline both end a row.
        if (*p == '\t' || *p == '\n') {
            rows[row][col] = 0;
            row++;
            col = 0;
            after_blank = false;
            if (row == limit) {
                rows[row][0] = 0;
                return row + 1;
            }
            continue;
        }
        // After a row's first blank, the colored variant keeps no text. Each later non-blank
        // character overwrites the row's color, a digit with its value and anything else with 0,
        // so "name 3" gives color 3 and "name 12" gives 2.
        if (colored && after_blank) {
            if (*p != ' ' && colors)
                colors[row] = (*p >= '0' && *p <= '9') ? *p - '0' : 0;
            continue;
        }
        if (colored && *p == ' ') {
            after_blank = true;
            continue;
        }
        // Characters beyond TEXT_ROW_SIZE-1 in a row are dropped.
        if (col < TEXT_ROW_SIZE - 1)
            rows[row][col++] = *p;
    }
    rows[row][col] = 0;
    rows[row + 1][0] = 0;
    return row + 2;
}

int split_text_rows(const char* text, char (*rows)[TEXT_ROW_SIZE], int first, int limit)
{
    return split_rows(text, rows, false, nullptr, first, limit);
}

int split_colored_rows(const char* text, char (*rows)[TEXT_ROW_SIZE], int* colors, int first, int limit)
{
    return split_rows(text, rows, true, colors, first, limit);
}

struct LineSink {
    char (*lines)[TEXT_LINE_SIZE];
    int count;
    int filled;
};

// Callers keep len at most TEXT_LINE_SIZE-1, so the terminator fits; lines beyond count are
// dropped.
static void emit_line(LineSink* sink, const char* text, int len)
{
    if (sink->filled >= sink->count)
        return;
    memcpy(sink->lines[sink->filled], text, (size_t)len);
    sink->lines[sink->filled][len] = 0;
    sink->filled++;
}

int split_text_lines(const char* src, int width, char (*lines)[TEXT_LINE_SIZE], int count)
{
    if (!lines || count < 1)
        return 0;
    LineSink sink{lines, count, 0};
    char cur[TEXT_LINE_SIZE];
    int len = 0;
    int last_blank = -1;  // last blank of the current line at or before width
    // Reading stops once count lines are filled, and the rest of src is lost.
    for (const char* p = src ? src : ""; *p && sink.filled < count; p++) {
        char c = *p;
        // '\r' and '\n' each end a line, so "\r\n" also leaves an empty line.
        if (c == '\r' || c == '\n') {
            emit_line(&sink, cur, len);
            len = 0;
            last_blank = -1;
            continue;
        }
        // A break is decided only when a blank arrives after the line has passed width. It then
        // happens at the last blank within width, and that blank is dropped. A blank at position 0
        // emits nothing.
        if (c == ' ' && len > width) {
            if (last_blank >= 0) {
                if (last_blank > 0)
                    emit_line(&sink, cur, last_blank);
                int rest = len - last_blank - 1;
                memmove(cur, cur + last_blank + 1, (size_t)rest);
                len = rest;
                last_blank = -1;
            }
            // What remains is still over width, so there was no blank within width: the whole text
            // goes out as one line, and the arriving blank is dropped.
            if (len > width) {
                // One word longer than the width: it keeps a line of its own.
                emit_line(&sink, cur, len);
                len = 0;
                continue;
            }
        }
        if (len == TEXT_LINE_SIZE - 1) {
            // No blank to break at and the line is full: break it here rather than lose text.
            emit_line(&sink, cur, len);
            len = 0;
            last_blank = -1;
        }
        if (c == ' ' && len <= width)
            last_blank = len;
        cur[len++] = c;
    }
    if (len > 0)
        emit_line(&sink, cur, len);
    // Unused lines are left empty; the return counts only filled lines.
    for (int i = sink.filled; i < count; i++)
        lines[i][0] = 0;
    return sink.filled;
}

// Copies the text before the first tab into dst, cut to size. Returns the offset just past the
// tab, or 0 when there is none: "ab\tcd" gives "ab" and 3.
int split_at_tab(const char* src, char* dst, int size)
{
    if (dst && size > 0)
        dst[0] = 0;
    if (!src)
        return 0;
    const char* tab = strchr(src, '\t');
    size_t n = tab ? (size_t)(tab - src) : strlen(src);
    copy_cut(dst, src, n, size);
    return tab ? (int)n + 1 : 0;
}

int find_link(const char* text, int* start, int* end)
{
    if (start)
        *start = -1;
    if (end)
        *end = 0;
    if (!text)
        return 0;
    const char* m = strstr(text, "http://");
    if (!m)
        m = strstr(text, "www.");
    if (!m)
        return 0;
    const char* blank = strchr(m, ' ');
    int e = blank ? (int)(blank - text) - 1 : (int)strlen(text) - 1;
    if (start)
        *start = (int)(m - text);
    if (end)
        *end = e;
    return e;
}

static const char* skip_blanks(const char* p)
{
    while (*p == ' ' || *p == '\t')
        p++;
    return p;
}

static bool is_line_end(char c) { return c == 0 || c == '\r' || c == '\n'; }

// Where long is 64 bits, strtol's results beyond int are saturated here.
static int clamp_to_int(long v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return (int)v;
}

// text must not be null; text without digits gives 0.
int leading_int(const char* text) { return clamp_to_int(strtol(text, nullptr, 10)); }

// Reads one integer after blanks without leaving the line; advances *p past it.
static bool read_int(const char** p, int base, int* value)
{
    const char* s = skip_blanks(*p);
    // skip_blanks passes only blanks and tabs, and strtol would itself skip a newline, vertical
    // tab or form feed. Refusing those here keeps a number from being read off the next line.
    if (is_line_end(*s) || strchr("\v\f", *s))
        return false;
    char* e = nullptr;
    long v = strtol(s, &e, base);
    if (e == s)
        return false;
    *value = clamp_to_int(v);
    *p = e;
    return true;
}

// Reads one finite double after blanks without leaving the line; advances *p past it.
static bool read_double(const char** p, double* value)
{
    const char* s = skip_blanks(*p);
    if (is_line_end(*s) || strchr("\v\f", *s))
        return false;
    char* e = nullptr;
    locale_t loc = c_locale();
    // The C locale makes '.' the decimal point whatever the user's locale is.
    double v = loc ? strtod_l(s, &e, loc) : strtod(s, &e);
    // Infinities and NaNs from a file or server would poison the physics world.
    if (e == s || !std::isfinite(v))
        return false;
    *value = v;
    *p = e;
    return true;
}

// All n values are always written, with 0 from the first failure on. "4 5 x 7" with n 4 gives
// {4,5,0,0} and returns 2.
int parse_int_list(const char* line, int n, int* values)
{
    if (!values || n < 1)
        return 0;
    const char* p = line;
    bool reading = p != nullptr;
    int count = 0;
    for (int i = 0; i < n; i++) {
        int v = 0;
        if (reading && read_int(&p, 10, &v)) {
            count++;
        } else {
            reading = false;
            v = 0;
        }
        values[i] = v;
    }
    return count;
}

// Counts only complete pairs, although a half pair still writes its first value. "1 2 3" with n 2
// returns 1 and leaves pairs[1][0] = 3.
int parse_int_pairs(const char* line, int n, int (*pairs)[2])
{
    if (!line || !pairs || n < 1)
        return 0;
    const char* p = line;
    int k = 0;
    for (; k < n; k++) {
        int a, b;
        if (!read_int(&p, 10, &a))
            break;
        pairs[k][0] = a;
        if (!read_int(&p, 10, &b))
            break;
        pairs[k][1] = b;
    }
    return k;
}

// Blanks may stand before the separator, and read_int skips those after it. "1, 2 ,3" with ','
// reads three values, while sep 0 stops after the first.
int parse_int_list_sep(const char* line, char sep, int n, int* values)
{
    if (!values || n < 1)
        return 0;
    for (int i = 0; i < n; i++)
        values[i] = 0;
    if (!line)
        return 0;
    const char* p = line;
    int count = 0;
    while (count < n) {
        int v;
        if (!read_int(&p, 10, &v))
            break;
        values[count++] = v;
        if (*p != sep)
            p = skip_blanks(p);
        if (*p != sep || sep == 0)
            break;
        p++;
    }
    return count;
}

// Up to n values of one line, each read as a double and stored as a T.
template <typename T>
static int parse_real_list(const char* line, int n, T* values)
{
    // Reading stops at the first word that is no finite number; each double is converted to T.
    if (!line || !values)
        return 0;
    const char* p = line;
    int count = 0;
    double v;
    while (count < n && read_double(&p, &v))
        values[count++] = (T)v;
    return count;
}

int parse_double_list(const char* line, int n, double* values) { return parse_real_list(line, n, values); }

int parse_float_list(const char* line, int n, float* values) { return parse_real_list(line, n, values); }

// Up to n groups of W doubles of one line, filled in order.
template <int W>
static const char* parse_group_list(const char* line, int n, double (*out)[W])
{
    // Fills row by row, so the last group may be partial. "1 2 3 4 5" with n 2 and W 3 gives
    // {1,2,3} and {4,5,?}. Returns the point after the last value read.
    if (!line || !out)
        return line;
    const char* p = line;
    double v;
    for (int i = 0; i < n * W && read_double(&p, &v); i++)
        out[i / W][i % W] = v;
    return p;
}

const char* parse_vec3_list(const char* line, int n, double (*out)[3]) { return parse_group_list(line, n, out); }

const char* parse_quat_list(const char* line, int n, double (*out)[4]) { return parse_group_list(line, n, out); }

// Like parse_int_list for doubles: zeros from the first failure on. It returns where reading
// stopped.
const char* parse_double_n(const char* line, int n, double* out)
{
    if (!out)
        return line;
    const char* p = line;
    bool reading = p != nullptr;
    for (int i = 0; i < n; i++) {
        double v = 0.0;
        if (!reading || !read_double(&p, &v)) {
            reading = false;
            v = 0.0;
        }
        out[i] = v;
    }
    return p;
}

// Finds the next blank-separated word of s: returns its start, sets *len and
// puts the word, cut to 255 characters, into buf as a terminated copy.
static const char* next_word(const char* s, size_t* len, char (&buf)[256])
{
    // Only ' ' separates words here, so a tab belongs to the word.
    const char* w = s;
    while (*w == ' ')
        w++;
    size_t n = 0;
    while (w[n] && w[n] != ' ')
        n++;
    *len = n;
    const size_t kept = n > sizeof buf - 1 ? sizeof buf - 1 : n;
    memcpy(buf, w, kept);
    buf[kept] = 0;
    return w;
}

static const char* after_word(const char* w, size_t len)
{
    const char* p = w + len;
    while (*p == ' ')
        p++;
    return p;
}

const char* next_int_token(const char* s, int* value, int* error)
{
    if (error)
        *error = 1;
    if (!s)
        return s;
    size_t len;
    char buf[256];
    const char* w = next_word(s, &len, buf);
    // On failure the word is not consumed, and the return points at its start with *error left at
    // 1.
    if (len == 0)
        return w;
    char* e = nullptr;
    // Base 0 accepts "0x1F" as hex and "017" as octal. Only the number's prefix is parsed, yet the
    // whole word is consumed: "12ab" gives 12.
    long v = strtol(buf, &e, 0);
    if (e == buf)
        return w;
    if (value)
        *value = clamp_to_int(v);
    if (error)
        *error = 0;
    return after_word(w, len);
}

const char* next_float_token(const char* s, float* value, int* error)
{
    if (error)
        *error = 1;
    if (!s)
        return s;
    size_t len;
    char buf[256];
    const char* w = next_word(s, &len, buf);
    if (len == 0)
        return w;
    char* e = nullptr;
    locale_t loc = c_locale();
    // Infinities and NaNs are refused like non-numbers.
    float v = loc ? strtof_l(buf, &e, loc) : strtof(buf, &e);
    if (e == buf || !std::isfinite(v))
        return w;
    if (value)
        *value = v;
    if (error)
        *error = 0;
    return after_word(w, len);
}

int format_int_list(char* buf, int size, const int* values, int n)
{
    if (!buf || size < 1)
        return 0;
    int len = 0;
    buf[0] = 0;
    if (!values)
        return 0;
    for (int i = 0; i < n; i++) {
        char num[16];
        // 16 bytes hold any int, "-2147483648" included.
        int k = snprintf(num, sizeof num, "%i", values[i]);
        int sep = len > 0 ? 1 : 0;
        // A number that would not fit whole is left out with all after it. With size 6, {12, 345}
        // gives "12", because " 345" would need 6 characters.
        if (len + sep + k > size - 1)
            break;
        if (sep)
            buf[len++] = ' ';
        memcpy(buf + len, num, (size_t)k);
        len += k;
    }
    buf[len] = 0;
    return len;
}

// Reads one wire word (little-endian) whatever the host order.
static uint32_t le_word(const uint32_t* w)
{
    const unsigned char* b = (const unsigned char*)w;
    return (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
}

// The word is read as signed micro-units: 1500000 gives 1.5.
static double micro_word(const uint32_t* w) { return from_fixed_micro((int32_t)le_word(w)); }

// Converts in place; on a little-endian host every word stays as it is.
void words_host_order(uint32_t* words, int n)
{
    if (!words)
        return;
    for (int i = 0; i < n; i++)
        words[i] = le_word(&words[i]);
}

// How many value words follow word 0 of a block, bounded by the words actually present.
static int block_values(const uint32_t* block, int block_words)
{
    // Word 0 counts itself plus the values, capped by the words present: declared 7 in a 5-word
    // block gives 4 values.
    if (!block || block_words < 2)
        return 0;
    int32_t declared = (int32_t)le_word(block);
    if (declared <= 1)
        return 0;
    int words = declared < block_words ? declared : block_words;
    return words - 1;
}

// Returns scalars written, not vectors, so the last vector may be partial; 7 values with out_count
// 2 are cut to 6.
int unpack_p_vec3(const uint32_t* block, int block_words, double (*out)[3], int out_count)
{
    if (!out || out_count < 1)
        return 0;
    int n = block_values(block, block_words);
    if (n > out_count * 3)
        n = out_count * 3;
    for (int i = 0; i < n; i++)
        out[i / 3][i % 3] = micro_word(&block[1 + i]);
    return n;
}

int unpack_p_quat(const uint32_t* block, int block_words, double (*out)[4], int out_count)
{
    if (!out || out_count < 1)
        return 0;
    int n = block_values(block, block_words);
    if (n > out_count * 4)
        n = out_count * 4;
    for (int i = 0; i < n; i++)
        out[i / 4][i % 4] = micro_word(&block[1 + i]);
    return n;
}

// A record of 13 words: position 0-2, quaternion 3-6, then the two velocities at 7-9 and 10-12.
// Each output may be null and is then skipped.
void unpack_p_env(const uint32_t* record, double* pos, double* quat, double* vel_a, double* vel_b)
{
    if (!record)
        return;
    for (int i = 0; i < 3; i++) {
        if (pos)
            pos[i] = micro_word(&record[i]);
        if (vel_a)
            vel_a[i] = micro_word(&record[7 + i]);
        if (vel_b)
            vel_b[i] = micro_word(&record[10 + i]);
    }
    for (int i = 0; i < 4; i++) {
        if (quat)
            quat[i] = micro_word(&record[3 + i]);
    }
}

int32_t to_fixed_micro(double x)
{
    double v = x * 1000000.0;
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)v;
}

double from_fixed_micro(int32_t i) { return i / 1000000.0; }

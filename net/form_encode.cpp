#include <iconv.h>

#include <cstring>

#include "net/web_login.h"

// Web forms are UTF-8 on the server side. 8-bit text from 128 up is turned
// into UTF-8 first: text that already is valid UTF-8 (what the text fields
// give) stays as it is, other text is read in the locale's character set, and
// bytes the locale cannot read count as Latin-1 so that nothing is dropped.
#define FORM_RUN_MAX 1024

static int is_form_mark(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || strchr("-_.!~*'()", c);
}

// Length of the UTF-8 sequence at s (at most n bytes), 0 when it is not a valid one.
static int utf8_sequence(const unsigned char* s, int n)
{
    int len;
    if (s[0] >= 0xC2 && s[0] <= 0xDF)
        len = 2;
    else if (s[0] >= 0xE0 && s[0] <= 0xEF)
        len = 3;
    else if (s[0] >= 0xF0 && s[0] <= 0xF4)
        len = 4;
    else
        return 0;
    if (len > n)
        return 0;
    for (int i = 1; i < len; i++)
        if ((s[i] & 0xC0) != 0x80)
            return 0;
    return len;
}

static int is_utf8_run(const unsigned char* s, int n)
{
    for (int i = 0; i < n;) {
        int len = utf8_sequence(s + i, n - i);
        if (!len)
            return 0;
        i += len;
    }
    return 1;
}

// Converts the run of n bytes (each 128 or more) to UTF-8 in utf8 (room for 4 * n bytes);
// returns the UTF-8 length.
static int run_to_utf8(const unsigned char* run, int n, unsigned char* utf8)
{
    if (is_utf8_run(run, n)) {
        memcpy(utf8, run, (size_t)n);
        return n;
    }
    iconv_t cd = iconv_open("UTF-8", "");
    if (cd != (iconv_t)-1) {
        char* in = (char*)run;
        size_t in_left = (size_t)n;
        char* out = (char*)utf8;
        size_t out_left = 4 * (size_t)n;
        size_t rc = iconv(cd, &in, &in_left, &out, &out_left);
        iconv_close(cd);
        if (rc != (size_t)-1 && in_left == 0)
            return (int)(4 * (size_t)n - out_left);
    }
    int len = 0;
    for (int i = 0; i < n; i++) {
        utf8[len++] = (unsigned char)(0xC0 | (run[i] >> 6));
        utf8[len++] = (unsigned char)(0x80 | (run[i] & 0x3F));
    }
    return len;
}

static const char hex_digits[] = "0123456789abcdef";

static void put_percent(char* out, int* at, unsigned char c)
{
    out[(*at)++] = '%';
    out[(*at)++] = hex_digits[c >> 4];
    out[(*at)++] = hex_digits[c & 15];
}

int form_encode(char* out, const char* text, int length, int size)
{
    if (!out || size < 1)
        return 0;
    out[0] = '\0';
    if (!text || length <= 0)
        return 0;
    const unsigned char* s = (const unsigned char*)text;
    int at = 0;
    int done = 0;
    while (done < length && s[done]) {
        unsigned char c = s[done];
        if (c < 128) {
            int need = is_form_mark(c) || c == ' ' ? 1 : 3;
            if (at + need > size - 1)
                break;
            if (c == ' ')
                out[at++] = '+';
            else if (need == 1)
                out[at++] = (char)c;
            else
                put_percent(out, &at, c);
            done++;
            continue;
        }
        int n = 0;
        while (done + n < length && n < FORM_RUN_MAX && s[done + n] >= 128)
            n++;
        unsigned char utf8[4 * FORM_RUN_MAX];
        int len = run_to_utf8(s + done, n, utf8);
        // Whole characters only: a cut never leaves half a sequence.
        int i = 0;
        while (i < len) {
            int seq = utf8_sequence(utf8 + i, len - i);
            if (!seq)
                seq = 1;
            if (at + 3 * seq > size - 1)
                break;
            for (int k = 0; k < seq; k++)
                put_percent(out, &at, utf8[i + k]);
            i += seq;
        }
        if (i < len)
            break;
        done += n;
    }
    out[at] = '\0';
    return done;
}

int form_encode_str(char* out, const char* text, int size)
{
    return form_encode(out, text, text ? (int)strlen(text) : 0, size);
}

#include "gui/preview_url.h"

#include <stdio.h>
#include <string.h>

#include "net/content_server.h"
#include "script/browser.h"

namespace {
// An address being written: once a piece has not fitted, nothing more is added, so the address is
// always a clean prefix of the whole one.
struct UrlOut {
    char* buf;
    int len;
    bool full;
};
}  // namespace

static void out_start(UrlOut* o, char* url)
{
    o->buf = url;
    o->len = 0;
    o->full = false;
    url[0] = '\0';
}

// Copies as much of `text` as fits.
static void out_text(UrlOut* o, const char* text, int n)
{
    if (o->full)
        return;
    const int room = PREVIEW_URL_SIZE - 1 - o->len;
    if (n > room) {
        n = room;
        o->full = true;
    }
    memcpy(o->buf + o->len, text, (size_t)n);
    o->len += n;
    o->buf[o->len] = '\0';
}

static void out_str(UrlOut* o, const char* text) { out_text(o, text, (int)strlen(text)); }

// Copies all of `text` or, when it does not fit, nothing.
static void out_whole(UrlOut* o, const char* text, int n)
{
    if (o->full)
        return;
    if (n > PREVIEW_URL_SIZE - 1 - o->len) {
        o->full = true;
        return;
    }
    out_text(o, text, n);
}

static void out_int(UrlOut* o, const char* format, int value)
{
    char text[32];
    const int n = snprintf(text, sizeof text, format, value);
    out_text(o, text, n);
}

// The bytes that would end the name's value or the address, or that no address may hold.
static bool must_escape(unsigned char c)
{
    return c == '&' || c == '#' || c == '%' || c == '?' || c < 0x20 || c == 0x7f;
}

// A UTF-8 character's lead byte and its continuation bytes go as one piece.
static int piece_length(const unsigned char* s)
{
    int n = 1;
    if (s[0] >= 0xc0) {
        while (n < 4 && (s[n] & 0xc0) == 0x80)
            n++;
    }
    return n;
}

static void out_name(UrlOut* o, const char* name)
{
    const unsigned char* s = (const unsigned char*)name;
    while (*s && !o->full) {
        if (must_escape(*s)) {
            char esc[4];
            snprintf(esc, sizeof esc, "%%%02X", *s);
            out_whole(o, esc, 3);
            s++;
            continue;
        }
        const int n = piece_length(s);
        out_whole(o, (const char*)s, n);
        s += n;
    }
}

int flame_preview_url(char* url, const char* name, const FlameParams* flame)
{
    UrlOut o;
    out_start(&o, url);
    out_str(&o, content_server_url());
    out_str(&o, "/zuli_flame.php?preview=1&name=");
    out_name(&o, name ? name : "");
    for (int i = 0; i < FLAME_PARAMS; i++) {
        out_str(&o, "&");
        out_str(&o, flame_param_table[i].name);
        out_int(&o, "=%i", flame ? flame->raw[i] : 0);
    }
    return o.len;
}

int hair_preview_url(char* url, const HairSlot* slots)
{
    UrlOut o;
    out_start(&o, url);
    out_str(&o, content_server_url());
    out_str(&o, "/zuli_hair.php?preview=1");
    int last = -1;
    for (int s = 0; s < HAIR_SLOTS; s++) {
        if (slots[s].enabled)
            last = s;
    }
    for (int p = 0; p < HAIR_PARAMS; p++) {
        out_str(&o, "&");
        out_str(&o, hair_param_table[p].name);
        out_str(&o, "=");
        for (int s = 0; s <= last; s++) {
            if (slots[s].enabled)
                out_int(&o, s == last ? "%i" : "%i,", slots[s].params[p]);
        }
    }
    return o.len;
}

int open_preview_url(const char* url)
{
    if (!url || strncmp(url, "https://", 8) != 0) {
        fprintf(stderr, "open_preview_url refused an address that is not https\n");
        return 2;
    }
    char handed[PREVIEW_URL_SIZE];
    UrlOut o;
    out_start(&o, handed);
    for (const char* p = url; *p && !o.full; p++) {
        if (*p == ' ')
            out_whole(&o, "%20", 3);
        else
            out_text(&o, p, 1);
    }
    return open_in_browser(handed);
}

#include "net/content_server.h"

#include <cstring>
#include <strings.h>

static char base_url[CONTENT_SERVER_URL_SIZE] = CONTENT_SERVER_DEFAULT_URL;
static int loopback_http = 0;

#define LOOPBACK_HTTP "http://127.0.0.1"

const char* content_server_url() { return base_url; }

// The pages' paths and queries are appended to the base, so it may carry
// nothing that would end the path early or that a browser would read apart.
static int usable_base(const char* url, size_t len)
{
    if (len >= CONTENT_SERVER_URL_SIZE)
        return 0;
    const size_t loopback = sizeof LOOPBACK_HTTP - 1;
    if (loopback_http && len > loopback && strncmp(url, LOOPBACK_HTTP, loopback) == 0) {
        if (url[loopback] != ':' && url[loopback] != '/')
            return 0;
    } else if (strncasecmp(url, "https://", 8) != 0 || len <= 8 || url[8] == '/') {
        return 0;
    }
    for (size_t i = 0; i < len; i++) {
        const unsigned char c = (unsigned char)url[i];
        if (c <= ' ' || c == 127 || c == '?' || c == '#' || c == '%' || c == '&')
            return 0;
    }
    return 1;
}

void content_server_allow_loopback_http(int on) { loopback_http = on != 0; }

int content_server_set_url(const char* url)
{
    if (!url) {
        strcpy(base_url, CONTENT_SERVER_DEFAULT_URL);
        return 0;
    }
    size_t len = strnlen(url, CONTENT_SERVER_URL_SIZE);
    if (len > 9 && url[len - 1] == '/')
        len--;
    if (!usable_base(url, len))
        return 2;
    memcpy(base_url, url, len);
    base_url[len] = '\0';
    return 0;
}

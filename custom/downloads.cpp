#include "custom/downloads.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include <curl/curl.h>

#include "base/md5.h"
#include "custom/download_hooks.h"
#include "custom/download_local.h"
#include "simulation/paths.h"

// The pending requests, oldest at `head`, as a ring so taking one moves nothing.
static DownloadRequest queue[DOWNLOAD_QUEUE_SIZE];
static int head = 0;
static int queued = 0;

static int ends_with_nocase(const char* s, size_t len, const char* tail)
{
    const size_t n = strlen(tail);
    return len >= n && strcasecmp(s + len - n, tail) == 0;
}

// Under "custom/" only a user's own folder: "custom/<bare name>/<file>".
static int inside_user_folder(const char* path)
{
    const size_t prefix = sizeof DOWNLOAD_CUSTOM_DIR - 1;
    if (strncmp(path, DOWNLOAD_CUSTOM_DIR, prefix) != 0)
        return 0;
    const char* name = path + prefix;
    const char* slash = strchr(name, '/');
    if (!slash || slash[1] == '\0')
        return 0;
    char user[DOWNLOAD_TEXT_SIZE];
    const size_t len = (size_t)(slash - name);
    if (len >= sizeof user)
        return 0;
    memcpy(user, name, len);
    user[len] = '\0';
    return path_is_bare_name(user);
}

// The kinds of file the game reads from a user's folder: textures, models, item and equipment
// records, music and sounds. Anything else a server sends (a library, a script) is never taken.
static const char* const user_file_kinds[] = {".tga", ".obj", ".dat", ".ogg", ".wav"};

static int user_file_kind_allowed(const char* path, size_t len)
{
    for (const char* kind : user_file_kinds) {
        if (ends_with_nocase(path, len, kind))
            return 1;
    }
    return 0;
}

int download_path_allowed(const char* path)
{
    if (!path || path[0] == '\0' || path[0] == '/')
        return 0;
    if (strstr(path, "..") || strchr(path, '\\') || strstr(path, "//"))
        return 0;
    for (const char* c = path; *c; c++) {
        if ((unsigned char)*c < 0x20 || *c == 0x7F)
            return 0;
    }
    // Scripts and command files run when loaded: no download may write one.
    const size_t len = strlen(path);
    if (ends_with_nocase(path, len, ".lua") || ends_with_nocase(path, len, ".vks"))
        return 0;
    return strcmp(path, DOWNLOAD_FLAMES_FILE) == 0 || strcmp(path, DOWNLOAD_LIST_FILE) == 0 ||
           (inside_user_folder(path) && user_file_kind_allowed(path, len));
}

int download_url_allowed(const char* url)
{
    if (!url)
        return 0;
    if (strncmp(url, "http://", 7) != 0 && strncmp(url, "https://", 8) != 0)
        return 0;
    for (const char* c = url; *c; c++) {
        if ((unsigned char)*c <= 0x20 || *c == 0x7F)
            return 0;
    }
    return 1;
}

int download_is_current(const char* localfile, const char* check)
{
    if (!localfile || !check || check[0] == '\0' || strcmp(check, "0") == 0 || strcmp(check, "1") == 0)
        return 0;
    FILE* f = fopen_regular(resolve_path(localfile), "rb");
    if (!f)
        return 0;
    unsigned char digest[16];
    const int rc = md5_file(f, digest);
    fclose(f);
    if (rc != 0)
        return 0;
    char hex[MD5_HEX_SIZE];
    md5_to_hex(digest, hex);
    return strcmp(hex, check) == 0;
}

// The next blank-separated word of s into out; the rest, or nullptr when none is left or it is too long.
static const char* take_word(const char* s, char* out)
{
    while (*s == ' ' || *s == '\t')
        s++;
    int len = 0;
    while (*s && *s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') {
        if (len == DOWNLOAD_TEXT_SIZE - 1)
            return nullptr;
        out[len++] = *s++;
    }
    out[len] = '\0';
    return len ? s : nullptr;
}

int queue_download(const char* line)
{
    char text[DOWNLOAD_LINE_SIZE];
    snprintf(text, sizeof text, "%s", line ? line : "");
    const char* s = text;
    while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')
        s++;
    if (*s == '\0')
        return 4;
    DownloadRequest r;
    s = take_word(s, r.url);
    if (s)
        s = take_word(s, r.file);
    // A missing check means fetch always.
    if (s && !take_word(s, r.check)) {
        while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n')
            s++;
        if (*s)
            s = nullptr;
        r.check[0] = '\0';
    }
    if (!s || !download_url_allowed(r.url) || !download_path_allowed(r.file)) {
        text[strcspn(text, "\r\n")] = '\0';
        fprintf(stderr, "Download request refused: %.200s\n", text);
        return 2;
    }
    if (download_is_current(r.file, r.check))
        return 3;
    if (queued == DOWNLOAD_QUEUE_SIZE)
        return 1;
    queue[(head + queued) % DOWNLOAD_QUEUE_SIZE] = r;
    queued++;
    return 0;
}

// The user name names a folder and goes into a query, escaped there so that
// no '&' or '#' can change the request; a blank could not stand in a request
// line's file name at all.
int queue_custom_downloads(const char* user)
{
    const DownloadHooks* hooks = get_download_hooks();
    const char* base = hooks->server_url ? hooks->server_url() : nullptr;
    if (!path_is_bare_name(user) || strpbrk(user, " \t") || !base) {
        fprintf(stderr, "Unable to download the customisation of %.64s\n", user ? user : "");
        return 2;
    }
    char* escaped = curl_easy_escape(nullptr, user, 0);
    if (!escaped) {
        fprintf(stderr, "Unable to download the customisation of %.64s\n", user);
        return 2;
    }
    char line[DOWNLOAD_LINE_SIZE];
    snprintf(line, sizeof line, "%s/cp/textures.php?username=%s %s 0", base, escaped, DOWNLOAD_LIST_FILE);
    queue_download(line);
    snprintf(line, sizeof line, "%s/cp/items.php?username=%s " DOWNLOAD_CUSTOM_DIR "%s/item.dat 0", base, escaped,
             user);
    queue_download(line);
    curl_free(escaped);
    customs_changed = 1;
    show_download_complete = 1;
    return 0;
}

int download_queue_take(DownloadRequest* out)
{
    if (queued == 0)
        return 1;
    *out = queue[head];
    head = (head + 1) % DOWNLOAD_QUEUE_SIZE;
    queued--;
    return 0;
}

int download_queue_count() { return queued; }

const DownloadRequest* download_request_get(int i)
{
    return i >= 0 && i < queued ? &queue[(head + i) % DOWNLOAD_QUEUE_SIZE] : nullptr;
}

void clear_downloads()
{
    head = 0;
    queued = 0;
}

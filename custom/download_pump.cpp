/*
 * Drives the download queue once per frame and gathers what the finished files changed.
 * pump_downloads does one of three things: advances the inflation of an arrived file, advances the
 * running transfer, or starts the next queued request. on_download_done runs as each download
 * ends. It raises flags, queues a texture list's lines, and passes the flags to download_notify
 * once the queue has drained. init_downloads must succeed before the pump starts any transfer.
 */
#include <cstdio>
#include <cstring>

#include "custom/download_hooks.h"
#include "custom/download_local.h"
#include "simulation/paths.h"
#include "simulation/text.h"

// These flags gather across downloads and are cleared after each notification.
int customs_changed = 0;
int show_download_complete = 0;
int flames_updated = 0;
DownloadNotify download_notify = nullptr;

static DownloadHooks hooks = {};
static int curl_started = 0;

void set_download_hooks(const DownloadHooks* h) { hooks = h ? *h : DownloadHooks{}; }

const DownloadHooks* get_download_hooks() { return &hooks; }

int init_downloads()
{
    clear_downloads();
    downloader_reset(&on_download_done);
    customs_changed = 0;
    show_download_complete = 0;
    flames_updated = 0;
    download_notify = nullptr;
    // libcurl's global setup runs once until shutdown. When it fails, curl_started stays 0 and
    // requests wait in the queue unstarted.
    if (!curl_started && curl_global_init(CURL_GLOBAL_ALL) != 0) {
        fprintf(stderr, "Unable to start libcurl: nothing will be downloaded\n");
        return 1;
    }
    curl_started = 1;
    return 0;
}

void shutdown_downloads()
{
    // The transfer's handles are released first, because libcurl's global cleanup must come after
    // them.
    download_abandon();
    clear_downloads();
    if (curl_started)
        curl_global_cleanup();
    curl_started = 0;
    download_notify = nullptr;
}

void pump_downloads()
{
    Downloader* d = downloader_get();
    // An inflation step is the whole of this pump; no new request starts while it runs.
    if (d->inflating) {
        download_inflate_step();
        return;
    }
    if (d->running) {
        download_poll();
        // A transfer that ended during this poll lets the next request start in the same pump.
        if (download_busy())
            return;
    }
    if (!curl_started)
        return;
    DownloadRequest r;
    if (download_queue_take(&r) != 0)
        return;
    // A request that fails to start is dropped, and the next pump takes the one after it.
    download_start(r.url, r.file, r.check);
}

int count_pending_downloads() { return download_queue_count() + (download_busy() ? 1 : 0); }

// Every request line of the texture list goes into the queue; "#" starts a comment.
static void queue_list_lines()
{
    FILE* f = fopen_regular(resolve_path(DOWNLOAD_LIST_FILE), "r");
    if (!f) {
        fprintf(stderr, "failed to parse custom.tmp\n");
        return;
    }
    char line[DOWNLOAD_LINE_SIZE];
    while (fgets(line, sizeof line, f)) {
        const size_t len = strlen(line);
        // fgets filled the buffer without reaching a newline, so the line is longer than
        // DOWNLOAD_LINE_SIZE - 2 characters.
        if (len == sizeof line - 1 && line[len - 1] != '\n') {
            // Longer than any request can be: refused whole, never read as two.
            int c;
            while ((c = fgetc(f)) != EOF && c != '\n') {}
            fprintf(stderr, "Download request refused: %.200s\n", line);
            continue;
        }
        char* text = str_trim(line);
        if (text[0] != '\0' && text[0] != '#')
            queue_download(text);
    }
    fclose(f);
}

void on_download_done(const char* local_path, int replaced)
{
    if (replaced) {
        // The checks run in this order, so an item.dat path under the custom folder counts as
        // items, not as a changed look.
        if (strcmp(local_path, DOWNLOAD_FLAMES_FILE) == 0) {
            flames_updated = 1;
        } else if (strstr(local_path, "item.dat")) {
            // The items are read when the fighters' looks are applied.
        } else if (strcmp(local_path, DOWNLOAD_LIST_FILE) == 0) {
            queue_list_lines();
        } else if (strncmp(local_path, DOWNLOAD_CUSTOM_DIR, sizeof DOWNLOAD_CUSTOM_DIR - 1) == 0) {
            customs_changed = 1;
        }
    }
    // The flags gather until the last queued file is through.
    if (download_queue_count() != 0)
        return;
    if (download_notify)
        download_notify(customs_changed, show_download_complete, flames_updated);
    customs_changed = 0;
    show_download_complete = 0;
    flames_updated = 0;
}

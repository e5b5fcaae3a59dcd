/*
 * Runs one HTTP download at a time through a libcurl multi handle, without waiting on the network.
 * download_start sets up the handle and performs once, and download_poll continues the transfer on
 * each pump. write_block stores the body in a temporary file beside the target and pauses after
 * DOWNLOAD_PUMP_BYTES per pump. download_finish takes the ended transfer: a failure removes the
 * temporary file, a .zlib download goes to step-wise inflation, and anything else replaces the
 * local file through replace_local. download_abandon and downloader_reset release whatever is
 * left.
 */
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/md5.h"
#include "custom/download_local.h"
#include "simulation/paths.h"

// No answer within this time and the server counts as unreachable.
#define DOWNLOAD_CONNECT_SECONDS 20L
// Redirects followed before a transfer fails.
#define DOWNLOAD_MAX_REDIRECTS 5L

// The single transfer record; every function here works on it, and its done field survives each
// reset.
static Downloader downloader = {};
// A transfer slower than 1 byte/s for this long is given up, so a stalled server cannot hold the queue.
static long stall_seconds = 60;

Downloader* downloader_get() { return &downloader; }

// Takes effect for transfers started afterwards; zero or a negative value restores 60 seconds.
void download_set_stall_seconds(int seconds) { stall_seconds = seconds > 0 ? seconds : 60; }

void downloader_reset(DownloadDone done)
{
    // Releases the handles and files of any earlier transfer before the zero fill drops the
    // pointers to them.
    download_abandon();
    downloader = Downloader{};
    downloader.done = done;
}

static void close_tmp()
{
    if (downloader.file)
        fclose(downloader.file);
    downloader.file = nullptr;
}

static void release_handles()
{
    // The easy handle leaves the multi handle before either is cleaned up. running is zeroed, so
    // download_busy reports idle unless an inflation runs.
    if (downloader.multi && downloader.easy)
        curl_multi_remove_handle(downloader.multi, downloader.easy);
    if (downloader.easy)
        curl_easy_cleanup(downloader.easy);
    if (downloader.multi)
        curl_multi_cleanup(downloader.multi);
    curl_slist_free_all(downloader.headers);
    downloader.easy = nullptr;
    downloader.multi = nullptr;
    downloader.headers = nullptr;
    downloader.running = 0;
}

void download_abandon()
{
    release_handles();
    // An open temporary file means the body never finished, so it is removed. During inflation,
    // both the compressed and the inflated temporary files are removed.
    if (downloader.file) {
        close_tmp();
        remove(downloader.tmp_path);
    }
    if (downloader.inflating) {
        inflate_end(&downloader.inflate, 0);
        remove(downloader.tmp_path);
        remove(downloader.inflate_path);
        downloader.inflating = 0;
    }
}

int download_busy() { return downloader.running || downloader.inflating; }

// libcurl's write callback. Returning anything but n aborts the transfer with a write error, and
// CURL_WRITEFUNC_PAUSE keeps the block inside libcurl until it is unpaused.
static size_t write_block(char* data, size_t size, size_t count, void* user)
{
    Downloader* d = (Downloader*)user;
    // A pump can pass DOWNLOAD_PUMP_BYTES by up to one block, because the cap is tested before a
    // block is taken: a block arriving at 1 MiB minus 1 byte is written whole.
    const size_t n = size * count;
    // The rest waits in libcurl until the next pump: one frame takes only so much.
    if (d->pump_taken >= DOWNLOAD_PUMP_BYTES) {
        d->paused = 1;
        return CURL_WRITEFUNC_PAUSE;
    }
    // Without a length from the server only the count stops an endless body.
    if (d->received + (int64_t)n > DOWNLOAD_MAX_BODY)
        return 0;
    // The temporary file is created at the first data, so a transfer without a body leaves no
    // file, and download_finish treats that as nothing having arrived.
    if (!d->file) {
        make_path_dirs(d->tmp_path);
        d->file = fopen(d->tmp_path, "wb");
        if (!d->file)
            return 0;
    }
    if (fwrite(data, 1, n, d->file) != n)
        return 0;
    d->received += (int64_t)n;
    d->pump_taken += (int64_t)n;
    return n;
}

int download_start(const char* url, const char* localfile, const char* check)
{
    // The reset keeps the completion. The texts are cut to fit their buffers, and the temporary
    // file sits beside the resolved local path.
    downloader_reset(downloader.done);
    snprintf(downloader.url, sizeof downloader.url, "%s", url);
    snprintf(downloader.local_path, sizeof downloader.local_path, "%s", localfile);
    snprintf(downloader.check, sizeof downloader.check, "%s", check ? check : "");
    snprintf(downloader.tmp_path, sizeof downloader.tmp_path, "%s.tmp", resolve_path(localfile));
    CURL* easy = curl_easy_init();
    if (!easy)
        return 1;
    downloader.easy = easy;
    // Both headers ask any caches along the way for a fresh copy.
    downloader.headers = curl_slist_append(nullptr, "Pragma: no-cache");
    downloader.headers = curl_slist_append(downloader.headers, "Cache-Control: no-cache");
    curl_easy_setopt(easy, CURLOPT_URL, downloader.url);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, downloader.headers);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, DOWNLOAD_CONNECT_SECONDS);
    // An HTTP status of 400 or above fails the transfer instead of saving the error page.
    curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &write_block);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &downloader);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, DOWNLOAD_MAX_REDIRECTS);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A server or a redirect may lead only to web pages, never to files or other services.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t)DOWNLOAD_MAX_BODY);
    // Fewer than 1 byte per second for stall_seconds ends the transfer with a timeout.
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, stall_seconds);
    downloader.multi = curl_multi_init();
    if (!downloader.multi) {
        fprintf(stderr, "curl_multi_init failed\n");
        release_handles();
        return 1;
    }
    if (curl_multi_add_handle(downloader.multi, easy) != CURLM_OK) {
        fprintf(stderr, "curl_multi_add_handle failed\n");
        release_handles();
        return 1;
    }
    // The first perform can already end the transfer, so its result is handled here;
    // download_start still returns 0 in that case.
    curl_multi_perform(downloader.multi, &downloader.running);
    download_finish();
    if (!downloader.running)
        release_handles();
    return 0;
}

void download_poll()
{
    if (!downloader.running || !downloader.multi)
        return;
    int ready = 0;
    // The zero timeout means the poll returns at once instead of holding the frame.
    if (curl_multi_poll(downloader.multi, nullptr, 0, 0, &ready) != CURLM_OK) {
        fprintf(stderr, "curl_multi_poll failed\n");
        download_abandon();
        return;
    }
    // A new pump budget starts before the unpause, because unpausing can hand the waiting block to
    // write_block straight away.
    downloader.pump_taken = 0;
    if (downloader.paused) {
        downloader.paused = 0;
        curl_easy_pause(downloader.easy, CURLPAUSE_CONT);
    }
    curl_multi_perform(downloader.multi, &downloader.running);
    download_finish();
    if (!downloader.running)
        release_handles();
}

// 32 hex digits: a digest to hold the content to. Any other check asks for nothing.
static int is_digest(const char* check)
{
    if (strlen(check) != 32)
        return 0;
    // isxdigit accepts both letter cases, which matches the case-blind comparison in
    // content_matches.
    for (const char* c = check; *c; c++)
        if (!isxdigit((unsigned char)*c))
            return 0;
    return 1;
}

static int content_matches(const char* path, const char* check)
{
    FILE* f = fopen_regular(path, "rb");
    if (!f)
        return 0;
    unsigned char digest[16];
    // A file that cannot be opened or read counts as a mismatch.
    const int rc = md5_file(f, digest);
    fclose(f);
    char hex[MD5_HEX_SIZE];
    md5_to_hex(digest, hex);
    return rc == 0 && strcasecmp(hex, check) == 0;
}

// The arrived file (`ready`, inflated already when it came compressed) replaces the local one only
// when it matches its digest, if it has one. A refused file is removed and the old one stays.
// Returns 1 replaced, 0 refused.
static int replace_local(const char* ready)
{
    const char* local = resolve_path(downloader.local_path);
    if (is_digest(downloader.check) && !content_matches(ready, downloader.check)) {
        fprintf(stderr, "Download of %s does not match its digest\n", downloader.local_path);
        remove(ready);
        return 0;
    }
    // rename puts the arrived file in the local file's place. On failure, the arrived copy is
    // removed and 0 is returned.
    if (rename(ready, local) != 0) {
        fprintf(stderr, "Unable to replace %s\n", downloader.local_path);
        remove(ready);
        return 0;
    }
    return 1;
}

void download_finish()
{
    if (!downloader.multi)
        return;
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(downloader.multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        downloader.result = (int)msg->data.result;
        // Whether a body arrived is read before the file is closed. A failed close means the body
        // on disk may be short.
        const int arrived = downloader.file != nullptr;
        int written = 1;
        if (downloader.file)
            written = fclose(downloader.file) == 0;
        downloader.file = nullptr;
        // A failed transfer removes its partial file and, unlike the cases below, runs no
        // completion.
        if (downloader.result != 0) {
            fprintf(stderr, "curl error %i\n", downloader.result);
            if (arrived)
                remove(downloader.tmp_path);
            continue;
        }
        // A successful transfer with no body has nothing to replace and runs no completion either.
        if (!arrived)
            continue;
        int replaced = 0;
        if (!written) {
            fprintf(stderr, "Unable to write %s\n", downloader.tmp_path);
            remove(downloader.tmp_path);
        } else if (strstr(downloader.url, ".zlib")) {
            // Inflated a step per pump; the completion runs when that ends.
            snprintf(downloader.inflate_path, sizeof downloader.inflate_path, "%s.inf.tmp",
                     resolve_path(downloader.local_path));
            // If inflation cannot start, both temporary files are removed and the code falls
            // through to a completion with replaced 0.
            if (inflate_begin(&downloader.inflate, downloader.tmp_path, downloader.inflate_path) == 0) {
                downloader.inflating = 1;
                continue;
            }
            remove(downloader.tmp_path);
            remove(downloader.inflate_path);
        } else {
            replaced = replace_local(downloader.tmp_path);
        }
        if (downloader.done)
            downloader.done(downloader.local_path, replaced);
    }
}

void download_inflate_step()
{
    if (!downloader.inflating)
        return;
    // Each step reads and writes about DOWNLOAD_PUMP_BYTES; a result of 1 leaves the rest for the
    // next pump.
    const int rc = inflate_step(&downloader.inflate, DOWNLOAD_PUMP_BYTES);
    if (rc == 1)
        return;
    downloader.inflating = 0;
    // The compressed copy is no longer needed whatever the outcome. Only a clean end (0) lets the
    // inflated copy replace the local file.
    remove(downloader.tmp_path);
    int replaced = 0;
    if (rc == 0)
        replaced = replace_local(downloader.inflate_path);
    else
        remove(downloader.inflate_path);
    if (downloader.done)
        downloader.done(downloader.local_path, replaced);
}

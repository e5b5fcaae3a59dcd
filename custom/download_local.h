#ifndef CUSTOM_DOWNLOAD_LOCAL_H
#define CUSTOM_DOWNLOAD_LOCAL_H

// The downloads' own parts: the queue hands its oldest request to the one
// transfer, which tells the completion when a file has been replaced.

#include <cstdint>
#include <cstdio>

#include <curl/curl.h>
#include <zlib.h>

#include "custom/downloads.h"

// Bodies larger than this are refused while they arrive.
#define DOWNLOAD_MAX_BODY (32LL * 1024 * 1024)
// Body bytes one pump takes from the network, and bytes one pump inflates (read and written): a
// fast server or a small file that inflates to 64 MiB costs a frame a few milliseconds, not a second.
#define DOWNLOAD_PUMP_BYTES (1024 * 1024)
// zlib's chunk in and out.
#define INFLATE_CHUNK 16384
// Room for a local path and the longest temporary suffix.
#define DOWNLOAD_PATH_SIZE (DOWNLOAD_TEXT_SIZE + 16)

/// Runs once a successful transfer has ended: replaced 1 when the local file now holds what arrived, 0
/// when the content was refused and the old file kept.
typedef void (*DownloadDone)(const char* local_path, int replaced);

// A zlib file being inflated a step at a time.
struct InflateJob {
    z_stream strm;
    FILE* source;
    FILE* dest;
    int64_t total;  // bytes written so far
    int started;    // strm is initialised
    unsigned char in[INFLATE_CHUNK];
};

/// Opens both files and starts zlib. Returns 0 started, 1 a file cannot be opened ("unable to open %s" or
/// "unable to open out %s" on stderr), or zlib's code when it cannot start (the files closed).
int inflate_begin(InflateJob* job, const char* source, const char* destination);
/// Inflates until about `budget` bytes were read and written. Returns 1 when more is left; else the job is
/// ended and the result is that of inflate_end (also past 64 MiB of output: -3).
int inflate_step(InflateJob* job, int64_t budget);
/// Ends zlib and closes both files; a failed close of the destination turns 0 into -1. Prints the "zpipe: "
/// line of a non-zero rc and returns rc.
int inflate_end(InflateJob* job, int rc);

// The one transfer in progress.
struct Downloader {
    char url[DOWNLOAD_TEXT_SIZE];
    char local_path[DOWNLOAD_TEXT_SIZE];
    char check[DOWNLOAD_TEXT_SIZE];
    char tmp_path[DOWNLOAD_PATH_SIZE];  // local path + ".tmp"
    FILE* file;                         // the temporary file, open from the first data on
    int64_t received;                   // body bytes written so far
    int64_t pump_taken;                 // body bytes taken during this pump
    int paused;                         // the body waits in libcurl for the next pump
    int inflating;                      // the arrived file is being inflated into inflate_path
    InflateJob inflate;
    char inflate_path[DOWNLOAD_PATH_SIZE];
    CURL* easy;
    CURLM* multi;
    struct curl_slist* headers;
    int running;  // transfers the multi handle last reported; non-zero is busy
    int result;   // libcurl code of the last finished transfer
    DownloadDone done;
};

/// Moves the oldest request into out. Returns 0, or 1 when the queue is empty.
int download_queue_take(DownloadRequest* out);
/// Requests waiting in the queue (without the running transfer).
int download_queue_count();

/// The transfer record.
Downloader* downloader_get();
/// Empties the record and sets its completion.
void downloader_reset(DownloadDone done);
/// Starts fetching url into localfile. Returns 0 running or already finished, 1 nothing started (a line on
/// stderr where libcurl refused).
int download_start(const char* url, const char* localfile, const char* check);
/// Advances a running transfer without waiting, taking at most DOWNLOAD_PUMP_BYTES of body; ends it when it
/// is done.
void download_poll();
/// 1 while a transfer runs or its file is still being inflated.
int download_busy();
/// One step of the inflation of an arrived zlib file; once it ends the local file is replaced (or kept)
/// and the completion runs.
void download_inflate_step();
/// Handles the transfers the multi handle reports done: failures print "curl error %i", a success replaces
/// the local file once its content passes the checks, then runs the completion.
void download_finish();
/// Releases the handles and removes an unfinished temporary file; the record counts as idle afterwards.
void download_abandon();
/// The completion: notes what arrived, queues the lines of a texture list, and tells download_notify
/// when the queue is empty.
void on_download_done(const char* local_path, int replaced);

#endif

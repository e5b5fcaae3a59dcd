#ifndef CUSTOM_DOWNLOADS_H
#define CUSTOM_DOWNLOADS_H

// The queue of content-server files to fetch and the one transfer that runs
// in the background of the frame loop. Each request line names an http(s)
// URL, a local file and a check value. Lines come from servers (UGC) and from
// downloaded lists, so only requests for a file the game expects to be
// replaced are queued: the flame cache, the texture list, or a file under a
// user's folder in "custom/". Main thread only.

#define DOWNLOAD_QUEUE_SIZE 1024
#define DOWNLOAD_TEXT_SIZE 256
// A request line is read from at most this many characters (the rest is outside the format).
#define DOWNLOAD_LINE_SIZE 1024
// The texture list, whose lines are requests themselves, and the flame cache.
#define DOWNLOAD_LIST_FILE "custom.tmp"
#define DOWNLOAD_FLAMES_FILE "data/flames.dat"
#define DOWNLOAD_CUSTOM_DIR "custom/"

struct DownloadRequest {
    char url[DOWNLOAD_TEXT_SIZE];
    char file[DOWNLOAD_TEXT_SIZE];
    char check[DOWNLOAD_TEXT_SIZE];  // "0", "1" or "" fetch always; else the wanted file's MD5
};

/// Told once the queue has run empty after a transfer: what changed since the last call.
typedef void (*DownloadNotify)(int customs_changed, int show_download_complete, int flames_updated);

// What arrived since the queue last ran empty; cleared when download_notify is told.
extern int customs_changed;         // an appearance file arrived, or a user's files were requested
extern int show_download_complete;  // the player asked for the files and is told when they are here
extern int flames_updated;          // the flame cache arrived
/// The application's handler; none at start and after shutdown_downloads.
extern DownloadNotify download_notify;

/// Starts libcurl, empties the queue and the transfer. Returns 0, or 1 when libcurl cannot start (a line on
/// stderr; requests still queue, but nothing is fetched).
int init_downloads();
/// Abandons a running transfer (its temporary file removed), empties the queue, stops libcurl and clears
/// download_notify.
void shutdown_downloads();

/// 1 when a download may replace path: a relative name without "..", "\\", "//" or control characters that
/// is exactly "data/flames.dat" or "custom.tmp", or lies inside "custom/<bare name>/" and ends in ".tga",
/// ".obj", ".dat", ".ogg" or ".wav" (any case); never a ".lua" or ".vks" file. Else 0.
int download_path_allowed(const char* path);
/// 1 when url starts with "http://" or "https://" and holds no blank or control character, else 0.
int download_url_allowed(const char* url);
/// 1 when localfile's MD5 is exactly check (32 lower-case hex digits); 0 for a check of "0", "1" or "",
/// a file that cannot be read, or any other digest.
int download_is_current(const char* localfile, const char* check);
/// Queues the request line "URL file [check]" (blank-separated, trimmed; at most 1,023 characters read).
/// Returns 0 queued, 1 the queue is full, 2 refused (a URL or file that is not allowed, a missing field;
/// one line on stderr), 3 dropped because the local file is current, 4 the line is empty.
int queue_download(const char* line);
/// Queues user's texture list (into "custom.tmp") and item list (into "custom/<user>/item.dat") from the
/// content server, then sets customs_changed and show_download_complete. Returns 0, or 2 refused: not a
/// bare name, a name with a blank, or no content server (one line on stderr; nothing queued).
int queue_custom_downloads(const char* user);
/// One step of the background fetching, for the frame loop: advances the running transfer without
/// waiting, or starts the oldest request when none runs.
void pump_downloads();
/// Requests waiting in the queue, plus 1 while a transfer runs.
int count_pending_downloads();
/// Request i of the queue (0 oldest, the running transfer is no longer in it); nullptr out of range.
const DownloadRequest* download_request_get(int i);
/// Empties the queue (a running transfer goes on).
void clear_downloads();

/// Inflates the zlib file source into destination in 16 KiB chunks; at most 64 MiB come out.
/// Returns 0 done, 1 a file cannot be opened, -1 a read or write error, -3 invalid or incomplete data
/// (also more than 64 MiB), another zlib code when zlib cannot start; a "zpipe: " line on stderr for
/// the negative results.
int inflate_file(const char* source, const char* destination);

/// Test seam: a transfer slower than 1 byte/s for this many seconds is given up (default 60).
void download_set_stall_seconds(int seconds);

#endif

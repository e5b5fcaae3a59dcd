#ifndef CUSTOM_DOWNLOADS_H
#define CUSTOM_DOWNLOADS_H

// The queue of content-server files to fetch: each request line names an
// http(s) URL, a local file and a check value. Lines come from servers (UGC)
// and from downloaded lists, so only requests for a relative file inside the
// working directory over http(s) are queued; the fetching is the downloader's.

#define DOWNLOAD_QUEUE_SIZE 1024
#define DOWNLOAD_TEXT_SIZE 256

struct DownloadRequest {
  char url[DOWNLOAD_TEXT_SIZE];
  char file[DOWNLOAD_TEXT_SIZE];
  char check[DOWNLOAD_TEXT_SIZE];
};

/// 1 when path is a relative file name without "..", "\\", "//", control characters or a leading "/",
/// else 0.
int download_path_allowed(const char* path);
/// 1 when url starts with "http://" or "https://" and holds no blank or control character, else 0.
int download_url_allowed(const char* url);
/// Queues the request line "URL file check" (blank-separated; line ends ignored). Returns 0 queued, 1
/// the queue is full, 2 refused (a URL or file that is not allowed, a missing field; a line on stderr).
int queue_download(const char* line);
/// Requests waiting in the queue.
int count_pending_downloads();
/// Request i of the queue (0 oldest); nullptr out of range.
const DownloadRequest* download_request_get(int i);
/// Empties the queue.
void clear_downloads();

#endif

#ifndef CUSTOM_DOWNLOAD_LOCAL_H
#define CUSTOM_DOWNLOAD_LOCAL_H

// The downloads' own parts: the queue hands its oldest request to the one
// transfer, which tells the completion when a file has been replaced.

#include <cstdint>
#include <cstdio>

#include <curl/curl.h>

#include "custom/downloads.h"

// Bodies larger than this are refused while they arrive.
#define DOWNLOAD_MAX_BODY (32LL * 1024 * 1024)
// Room for a local path and the longest temporary suffix.
#define DOWNLOAD_PATH_SIZE (DOWNLOAD_TEXT_SIZE + 16)

/// Runs once a successful transfer has ended: replaced 1 when the local file now holds what arrived, 0
/// when the content was refused and the old file kept.
typedef void (*DownloadDone)(const char* local_path, int replaced);

// The one transfer in progress.
struct Downloader {
  char url[DOWNLOAD_TEXT_SIZE];
  char local_path[DOWNLOAD_TEXT_SIZE];
  char check[DOWNLOAD_TEXT_SIZE];
  char tmp_path[DOWNLOAD_PATH_SIZE];  // local path + ".tmp"
  FILE* file;                         // the temporary file, open from the first data on
  int64_t received;                   // body bytes written so far
  CURL* easy;
  CURLM* multi;
  struct curl_slist* headers;
  int running;                        // transfers the multi handle last reported; non-zero is busy
  int result;                         // libcurl code of the last finished transfer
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
/// Advances a running transfer without waiting; ends it when it is done.
void download_poll();
/// Handles the transfers the multi handle reports done: failures print "curl error %i", a success replaces
/// the local file once its content passes the checks, then runs the completion.
void download_finish();
/// Releases the handles and removes an unfinished temporary file; the record counts as idle afterwards.
void download_abandon();
/// The completion: notes what arrived, queues the lines of a texture list, and tells download_notify
/// when the queue is empty.
void on_download_done(const char* local_path, int replaced);

#endif

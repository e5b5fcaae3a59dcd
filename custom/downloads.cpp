#include "custom/downloads.h"

#include <cstdio>
#include <cstring>

static DownloadRequest queue[DOWNLOAD_QUEUE_SIZE];
static int queued = 0;

int download_path_allowed(const char* path) {
  if (!path || path[0] == '\0' || path[0] == '/') return 0;
  if (strstr(path, "..") || strchr(path, '\\') || strstr(path, "//")) return 0;
  for (const char* c = path; *c; c++) {
    if ((unsigned char)*c < 0x20 || *c == 0x7F) return 0;
  }
  return 1;
}

int download_url_allowed(const char* url) {
  if (!url) return 0;
  if (strncmp(url, "http://", 7) != 0 && strncmp(url, "https://", 8) != 0) return 0;
  for (const char* c = url; *c; c++) {
    if ((unsigned char)*c <= 0x20 || *c == 0x7F) return 0;
  }
  return 1;
}

// The next blank-separated word of s into out; the rest, or nullptr when none is left or it is too long.
static const char* take_word(const char* s, char* out) {
  while (*s == ' ' || *s == '\t') s++;
  int len = 0;
  while (*s && *s != ' ' && *s != '\t' && *s != '\r' && *s != '\n') {
    if (len == DOWNLOAD_TEXT_SIZE - 1) return nullptr;
    out[len++] = *s++;
  }
  out[len] = '\0';
  return len ? s : nullptr;
}

int queue_download(const char* line) {
  DownloadRequest r;
  const char* s = line ? take_word(line, r.url) : nullptr;
  if (s) s = take_word(s, r.file);
  if (s) s = take_word(s, r.check);
  if (!s || !download_url_allowed(r.url) || !download_path_allowed(r.file)) {
    fprintf(stderr, "Download request refused: %.200s\n", line ? line : "");
    return 2;
  }
  if (queued == DOWNLOAD_QUEUE_SIZE) return 1;
  queue[queued++] = r;
  return 0;
}

int count_pending_downloads() {
  return queued;
}

const DownloadRequest* download_request_get(int i) {
  return i >= 0 && i < queued ? &queue[i] : nullptr;
}

void clear_downloads() {
  queued = 0;
}

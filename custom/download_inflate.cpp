#include <cstdint>
#include <cstdio>

#include <zlib.h>

#include "custom/downloads.h"

#define INFLATE_CHUNK 16384
// More than this from one file is a bomb, not a texture.
#define INFLATE_MAX_OUT (64LL * 1024 * 1024)

// The stream names are zpipe's; the error flags are those of the two files.
static void report(int rc, int read_error, int write_error) {
  switch (rc) {
    case Z_ERRNO:
      if (read_error) fprintf(stderr, "zpipe: error reading stdin\n");
      else if (write_error) fprintf(stderr, "zpipe: error writing stdout\n");
      break;
    case Z_STREAM_ERROR:
      fprintf(stderr, "zpipe: invalid compression level\n");
      break;
    case Z_DATA_ERROR:
      fprintf(stderr, "zpipe: invalid or incomplete deflate data\n");
      break;
    case Z_MEM_ERROR:
      fprintf(stderr, "zpipe: out of memory\n");
      break;
    case Z_VERSION_ERROR:
      fprintf(stderr, "zpipe: zlib version mismatch!\n");
      break;
  }
}

// The whole stream of source into dest; Z_OK when it ended properly.
static int inflate_stream(FILE* source, FILE* dest) {
  unsigned char in[INFLATE_CHUNK];
  unsigned char out[INFLATE_CHUNK];
  z_stream strm = {};
  int rc = inflateInit(&strm);
  if (rc != Z_OK) return rc;
  int64_t total = 0;
  do {
    strm.avail_in = (uInt)fread(in, 1, INFLATE_CHUNK, source);
    if (ferror(source)) {
      inflateEnd(&strm);
      return Z_ERRNO;
    }
    if (strm.avail_in == 0) break;
    strm.next_in = in;
    do {
      strm.avail_out = INFLATE_CHUNK;
      strm.next_out = out;
      rc = inflate(&strm, Z_NO_FLUSH);
      if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR) {
        inflateEnd(&strm);
        return rc == Z_NEED_DICT || rc == Z_STREAM_ERROR ? Z_DATA_ERROR : rc;
      }
      const size_t have = INFLATE_CHUNK - strm.avail_out;
      total += (int64_t)have;
      if (total > INFLATE_MAX_OUT) {
        inflateEnd(&strm);
        return Z_DATA_ERROR;
      }
      if (fwrite(out, 1, have, dest) != have || ferror(dest)) {
        inflateEnd(&strm);
        return Z_ERRNO;
      }
    } while (strm.avail_out == 0);
  } while (rc != Z_STREAM_END);
  inflateEnd(&strm);
  return rc == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

int inflate_file(const char* source_path, const char* dest_path) {
  FILE* source = fopen(source_path, "rb");
  if (!source) {
    fprintf(stderr, "unable to open %s\n", source_path);
    return 1;
  }
  FILE* dest = fopen(dest_path, "wb");
  if (!dest) {
    fprintf(stderr, "unable to open out %s\n", dest_path);
    fclose(source);
    return 1;
  }
  int rc = inflate_stream(source, dest);
  const int read_error = ferror(source);
  int write_error = ferror(dest);
  if (fclose(dest) != 0 && rc == Z_OK) {
    rc = Z_ERRNO;
    write_error = 1;
  }
  fclose(source);
  if (rc != Z_OK) report(rc, read_error, write_error);
  return rc;
}

/*
 * Inflates a zlib file into another file a bounded step at a time, so a large file can be spread
 * over many frames. inflate_begin opens both files and starts zlib in an InflateJob. The job then
 * carries the stream, the open files, the input chunk and the output count from step to step.
 * inflate_step is called until it stops returning 1; every other outcome has already passed
 * through inflate_end, which closes everything and prints one zpipe line on failure.
 */
#include <cstdint>
#include <cstdio>

#include <zlib.h>

#include "custom/download_local.h"
#include "simulation/paths.h"

// More than this from one file is a bomb, not a texture.
#define INFLATE_MAX_OUT (64LL * 1024 * 1024)

// The stream names are zpipe's; the error flags are those of the two files.
static void report(int rc, int read_error, int write_error)
{
    // Only failures reach here. Z_ERRNO tells which file failed, and codes not listed print
    // nothing.
    switch (rc) {
    case Z_ERRNO:
        if (read_error)
            fprintf(stderr, "zpipe: error reading stdin\n");
        else if (write_error)
            fprintf(stderr, "zpipe: error writing stdout\n");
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

int inflate_begin(InflateJob* job, const char* source_path, const char* dest_path)
{
    *job = InflateJob{};
    // The zeroing above leaves zalloc, zfree, opaque, next_in and avail_in as inflateInit needs
    // them: zlib's own allocator and no input yet.
    job->source = fopen_regular(source_path, "rb");
    if (!job->source) {
        fprintf(stderr, "unable to open %s\n", source_path);
        return 1;
    }
    job->dest = fopen(dest_path, "wb");
    if (!job->dest) {
        fprintf(stderr, "unable to open out %s\n", dest_path);
        fclose(job->source);
        job->source = nullptr;
        return 1;
    }
    const int rc = inflateInit(&job->strm);
    if (rc != Z_OK) {
        // started is still 0, so this only closes both files and prints the zlib failure; the
        // negative code goes back to the caller.
        inflate_end(job, rc);
        return rc;
    }
    job->started = 1;
    return 0;
}

int inflate_end(InflateJob* job, int rc)
{
    if (job->started)
        inflateEnd(&job->strm);
    job->started = 0;
    // The error flags are read while the streams still exist, before the files are closed.
    const int read_error = job->source && ferror(job->source);
    int write_error = job->dest && ferror(job->dest);
    // Closing flushes buffered output, so a failed close loses data. It overrides only a success;
    // an earlier failure keeps its own code.
    if (job->dest && fclose(job->dest) != 0 && rc == Z_OK) {
        rc = Z_ERRNO;
        write_error = 1;
    }
    if (job->source)
        fclose(job->source);
    job->source = nullptr;
    job->dest = nullptr;
    if (rc != Z_OK)
        report(rc, read_error, write_error);
    return rc;
}

// One step: inflates until `budget` bytes have been read and written together, so that a step
// costs about the same whatever the data. Returns 1 when more is left, else the result of
// inflate_end.
int inflate_step(InflateJob* job, int64_t budget)
{
    unsigned char out[INFLATE_CHUNK];
    z_stream* strm = &job->strm;
    int64_t spent = 0;
    for (;;) {
        if (strm->avail_in == 0) {
            // Input is refilled only after zlib has consumed all of the last chunk.
            const size_t got = fread(job->in, 1, INFLATE_CHUNK, job->source);
            if (ferror(job->source))
                return inflate_end(job, Z_ERRNO);
            // The file ended before the stream did.
            if (got == 0)
                return inflate_end(job, Z_DATA_ERROR);
            strm->next_in = job->in;
            strm->avail_in = (uInt)got;
            spent += (int64_t)got;
        }
        strm->avail_out = INFLATE_CHUNK;
        strm->next_out = out;
        const int rc = inflate(strm, Z_NO_FLUSH);
        // Z_BUF_ERROR is not fatal here: it only means this call made no progress, and the loop
        // continues.
        if (rc == Z_NEED_DICT || rc == Z_DATA_ERROR || rc == Z_STREAM_ERROR || rc == Z_MEM_ERROR)
            return inflate_end(job, rc == Z_NEED_DICT || rc == Z_STREAM_ERROR ? Z_DATA_ERROR : rc);
        const size_t have = INFLATE_CHUNK - strm->avail_out;
        job->total += (int64_t)have;
        // The cap is checked before the chunk is written, so the destination never holds more than
        // 64 MiB. For example, at 64 MiB minus 100 bytes, a full 16 KiB chunk ends the job with
        // Z_DATA_ERROR.
        if (job->total > INFLATE_MAX_OUT)
            return inflate_end(job, Z_DATA_ERROR);
        if (fwrite(out, 1, have, job->dest) != have || ferror(job->dest))
            return inflate_end(job, Z_ERRNO);
        // The end of the stream is handled only after its last chunk has been written; any input
        // after the end is ignored.
        if (rc == Z_STREAM_END)
            return inflate_end(job, Z_OK);
        spent += (int64_t)have;
        // With a 1 MiB budget, a step that reads 16 KiB and writes 16 KiB on each turn returns
        // after 32 turns.
        if (spent >= budget)
            return 1;
    }
}

int inflate_file(const char* source_path, const char* dest_path)
{
    InflateJob job;
    int rc = inflate_begin(&job, source_path, dest_path);
    if (rc != 0)
        return rc;
    // Runs steps until the job ends. The result is 0, 1 when a file would not open, or a negative
    // zlib code.
    while ((rc = inflate_step(&job, INFLATE_MAX_OUT)) == 1) {}
    return rc;
}

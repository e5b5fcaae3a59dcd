#include "base/heap.h"

#include <malloc.h>

// The largest values glibc's dynamic threshold takes on 64-bit systems: a block freed at the top
// of the heap is kept for the next draw instead of being trimmed and faulted in again.
static const int MMAP_THRESHOLD = 32 * 1024 * 1024;
static const int TRIM_THRESHOLD = 2 * MMAP_THRESHOLD;

void heap_keep_freed_memory()
{
    mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD);
}

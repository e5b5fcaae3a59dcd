#include "base/heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

// The largest values glibc's dynamic threshold takes on 64-bit systems: a block freed at the top
// of the heap is kept for the next draw instead of being trimmed and faulted in again.
static const int MMAP_THRESHOLD = 32 * 1024 * 1024;
static const int TRIM_THRESHOLD = 2 * MMAP_THRESHOLD;

void heap_keep_freed_memory()
{
    mallopt(M_MMAP_THRESHOLD, MMAP_THRESHOLD);
    mallopt(M_TRIM_THRESHOLD, TRIM_THRESHOLD);
}

int heap_grow_touched(size_t bytes)
{
    // Below the mapping threshold the block comes from the heap's top and, freed, merges back
    // into it; above the trim threshold it would be given back at once.
    if (bytes >= (size_t)MMAP_THRESHOLD)
        bytes = (size_t)MMAP_THRESHOLD - 4096;
    char* block = (char*)malloc(bytes);
    if (!block)
        return 1;
    // The kernel maps the whole block in one call; faulted in page by page, 30 MiB took 90 ms on a
    // virtual machine against 8 ms. A kernel without the call (before 5.14) gets the pages touched.
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    const uintptr_t first = ((uintptr_t)block + page - 1) & ~(page - 1);
    const uintptr_t end = ((uintptr_t)block + bytes) & ~(page - 1);
    if (end <= first || madvise((void*)first, end - first, MADV_POPULATE_WRITE) != 0) {
        // volatile: an allocation written and freed unread may be left out by the compiler.
        volatile char* touch = block;
        for (size_t i = 0; i < bytes; i += page)
            touch[i] = 0;
    }
    free(block);
    return 0;
}

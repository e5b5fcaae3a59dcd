#include "base/heap.h"

#include <malloc.h>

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
    // volatile: an allocation written and freed unread may be left out by the compiler.
    volatile char* touch = block;
    for (size_t i = 0; i < bytes; i += 4096)
        touch[i] = 0;
    free(block);
    return 0;
}

#ifndef BASE_HEAP_H
#define BASE_HEAP_H

// How the C library's allocator keeps freed memory. Mesa's software
// rasteriser allocates and frees a block of some hundred kilobytes for every
// draw; with the allocator's start-up limits the freed block at the heap's
// top goes back to the system each time and the next draw faults fresh pages
// in, which costs more than the draw. The game sets, from the start, the
// limits the allocator's own adjustment reaches in a long run.

#include <cstddef>

/// Large blocks (up to 32 MiB) come from the heap, and up to 64 MiB of free memory at the heap's
/// top is kept. Call once at start-up, before any thread starts; it cannot fail.
void heap_keep_freed_memory();

/// Grows the heap by `bytes` (less than 32 MiB), every page mapped, and leaves them free
/// at its top, so that the first frames that need them take no page fault. Call after
/// `heap_keep_freed_memory`. Returns 0, or 1 when the memory could not be had.
int heap_grow_touched(size_t bytes);

#endif

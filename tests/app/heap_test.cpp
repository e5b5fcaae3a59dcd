// The allocator limits the game sets at start-up: a large block comes from the
// heap and, freed at its top, stays there for the next use.

#include "base/heap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(Heap, LargeFreedBlockStaysAtTheTop)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#else
    heap_keep_freed_memory();
    const size_t size = 4 * 1024 * 1024;
    char* before = (char*)sbrk(0);
    char* block = (char*)malloc(size);
    ASSERT_NE(nullptr, block);
    memset(block, 1, size);
    char* grown = (char*)sbrk(0);
    EXPECT_GE(grown - before, (long)size) << "the block came from a mapping of its own";
    free(block);
    EXPECT_EQ(grown, (char*)sbrk(0)) << "the heap gave the block back";
#endif
}

// The first fight's frames take memory no frame before them took: grown and touched at start-up,
// it is there without a page fault.
TEST(Heap, GrownMemoryIsTakenWithoutPageFaults)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator replaces the C library's";
#else
    heap_keep_freed_memory();
    ASSERT_EQ(0, heap_grow_touched(8 * 1024 * 1024));
    const int kBlocks = 96, kBlock = 64 * 1024;  // 6 MiB in the rasteriser's block size
    char* blocks[kBlocks];
    rusage before, after;
    getrusage(RUSAGE_THREAD, &before);
    for (int i = 0; i < kBlocks; i++) {
        blocks[i] = (char*)malloc(kBlock);
        ASSERT_NE(nullptr, blocks[i]);
        memset(blocks[i], 1, kBlock);
    }
    getrusage(RUSAGE_THREAD, &after);
    for (int i = 0; i < kBlocks; i++)
        free(blocks[i]);
    // Taken fresh, the 6 MiB would fault 1,536 pages in.
    EXPECT_LT(after.ru_minflt - before.ru_minflt, 64);
#endif
}

}  // namespace

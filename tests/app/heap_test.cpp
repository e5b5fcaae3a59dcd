// The allocator limits the game sets at start-up: a large block comes from the
// heap and, freed at its top, stays there for the next use.

#include "base/heap.h"

#include <gtest/gtest.h>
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

}  // namespace

// The replay cache's frames are emptied (and their pages mapped in) by a thread of their own, a
// stretch ahead of the newest frame written, so that a fight's first writes into the block neither
// fault nor empty seventy kilobytes a frame on the main thread.

#include "net/replay_cache.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Frames of the block whose every whole page is resident.
int resident_frames(const char* base, int from, int to)
{
    const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    int resident = 0;
    for (int f = from; f < to; f++) {
        uintptr_t start = (uintptr_t)(base + (size_t)f * sizeof(ReplayCacheFrame));
        uintptr_t end = start + sizeof(ReplayCacheFrame);
        start = (start + page - 1) & ~(page - 1);
        end &= ~(page - 1);
        std::vector<unsigned char> in((end - start) / page);
        if (mincore((void*)start, end - start, in.data()) != 0)
            return -1;
        bool all = true;
        for (unsigned char c : in)
            all = all && (c & 1);
        resident += all;
    }
    return resident;
}

// Waits, at most ten seconds, for the thread to have mapped `frames` frames; returns what it has.
int wait_ready(int frames)
{
    for (int i = 0; i < 1000 && replaycache_pages_ready() < frames; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return replaycache_pages_ready();
}

TEST(ReplayCachePages, MappedAheadOfTheWritesWithoutChangingThem)
{
    struct Row {
        const char* what;
        int thread;
    };
    const Row rows[] = {{"with the page thread", 1}, {"without it", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        replaycache_set_page_thread(row.thread);
        ASSERT_EQ(0, replaycache_alloc());
        replaycache_add_hit(0, 0, 0, 1.0f, 1.0f);
        const char* base = (const char*)replaycache_frame_get(0);
        ASSERT_NE(nullptr, base);
        // Ahead of the first frame, before any fight wrote there.
        const int first = row.thread ? wait_ready(512) : replaycache_pages_ready();
        EXPECT_EQ(row.thread ? 512 : 0, first);
        EXPECT_EQ(row.thread ? 448 : 0, resident_frames(base, 64, 512));
        // A fight of a thousand frames, the thread mapping beside its writes: every write stays as made.
        for (int f = 1; f <= 1000; f++)
            replaycache_add_hit(f, f & 1, f % NUM_PARTS, (float)f, (float)(2 * f));
        for (int f = 1; f <= 1000; f++) {
            const ReplayCacheFrame* c = replaycache_frame_get(f);
            ASSERT_EQ((float)f, c->impacts.sum[f & 1][f % NUM_PARTS]) << "frame " << f;
            ASSERT_EQ(2 * f, c->impacts.mark[f & 1][f % NUM_PARTS]) << "frame " << f;
            ASSERT_EQ(0.0f, c->impacts.sum[1 - (f & 1)][f % NUM_PARTS]) << "frame " << f;
        }
        // The stretch moved on with the writes, and stops at the block's end.
        if (row.thread) {
            EXPECT_LE(1256, wait_ready(1256));
        }
        EXPECT_EQ(row.thread ? 255 : 0, resident_frames(base, 1001, 1256));
        // Near the block's end the stretch stops at its last frame.
        replaycache_add_hit(REPLAY_CACHE_FRAMES - 100, 0, 0, 1.0f, 1.0f);
        EXPECT_EQ(row.thread ? REPLAY_CACHE_FRAMES : 0, row.thread ? wait_ready(REPLAY_CACHE_FRAMES) : 0);
        replaycache_free();
    }
    replaycache_set_page_thread(1);
}

// Whether frame f holds the empty frame's values but for one hit of `damage` on fighter 1's part 2.
void expect_empty_but_hit(int f, float damage)
{
    const ReplayCacheFrame* c = replaycache_frame_get(f);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(damage, c->impacts.sum[1][2]) << "frame " << f;
    EXPECT_EQ(0.0f, c->impacts.sum[0][1]) << "frame " << f;
    EXPECT_EQ(-1, c->ring[0].frame) << "frame " << f;
    EXPECT_EQ(-1, c->result.winners[1]) << "frame " << f;
    EXPECT_EQ(-1, c->result.end_frame) << "frame " << f;
}

// A clear hands the fight's frames back: the next fight finds each frame empty, whether the thread
// emptied it again first or the fight's own write came before it, and keeps every write it makes
// while the thread works beside it.
TEST(ReplayCachePages, AClearHandsTheFramesBackEmpty)
{
    for (int thread : {1, 0}) {
        SCOPED_TRACE(thread ? "with the page thread" : "without it");
        replaycache_set_page_thread(thread);
        ASSERT_EQ(0, replaycache_alloc());
        const int kFrames = 1500;
        for (int f = 0; f < kFrames; f++)
            replaycache_add_hit(f, 0, 1, (float)(f + 1), 7.0f);
        // The next fight writes at once, from its first frame, racing the thread.
        replaycache_clear();
        for (int f = 0; f < kFrames; f++)
            replaycache_add_hit(f, 1, 2, 3.0f, 4.0f);
        for (int f = 0; f < kFrames; f++)
            expect_empty_but_hit(f, 3.0f);
        // And one that lets the thread go through its stretch first.
        replaycache_clear();
        if (thread) {
            EXPECT_EQ(512, wait_ready(512));
        }
        for (int f = 0; f < kFrames; f += 5)
            replaycache_add_hit(f, 1, 2, 5.0f, 4.0f);
        for (int f = 0; f < kFrames; f += 5)
            expect_empty_but_hit(f, 5.0f);
        // A frame this fight did not write reads empty, not as the last fight left it.
        EXPECT_EQ(0.0f, replaycache_frame_get(1)->impacts.sum[1][2]);
        replaycache_free();
    }
    replaycache_set_page_thread(1);
}

// Freed while the thread still maps: it is stopped before the block goes.
TEST(ReplayCachePages, FreedWhileMapping)
{
    for (int i = 0; i < 2; i++) {
        ASSERT_EQ(0, replaycache_alloc());
        for (int f = 0; f < 3000; f += 7)
            replaycache_add_hit(f, 0, 0, 1.0f, 1.0f);
        replaycache_free();
        EXPECT_EQ(0, replaycache_pages_ready());
    }
}

}  // namespace

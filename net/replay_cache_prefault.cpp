#include "net/replay_cache_local.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

// The cache block is fresh anonymous memory: the first write to each of its pages faults, about
// seventeen pages a frame, and a fight's first frames would pay for them on the main thread. A
// thread of its own maps the pages in, a stretch of frames ahead of the newest one written, with
// MADV_POPULATE_WRITE: that fills the page tables without touching the bytes, so it runs beside the
// main thread's writes. Only a stretch ahead, not the whole block: a process that never fights long
// keeps no more of it than it uses. A kernel without the advice leaves the faults where they were.

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

// Frames kept mapped ahead of the newest written one (about 34 MiB), and how far the writes may
// advance before the thread is woken again.
#define PREFAULT_AHEAD_FRAMES 512
#define PREFAULT_WAKE_FRAMES 128
// Frames mapped by one call: the thread looks for a stop between calls.
#define PREFAULT_CHUNK_FRAMES 32

namespace {

struct Prefault {
    pthread_t thread;
    pthread_mutex_t lock;
    pthread_cond_t wake;
    int started;
    int stop;
    int enabled = 1;
    char* base;
    size_t frame_bytes;
    int frames;
    int mapped;     // frames below this are mapped
    int wanted;     // frames below this should be
    int next_wake;  // the writer wakes the thread when it writes this frame
};

Prefault prefault;

// Maps frames [from, to) in, page-aligned. Returns 0, or 1 when the kernel cannot.
int map_frames(int from, int to)
{
    static const uintptr_t page = (uintptr_t)sysconf(_SC_PAGESIZE);
    uintptr_t start = (uintptr_t)(prefault.base + (size_t)from * prefault.frame_bytes);
    uintptr_t end = (uintptr_t)(prefault.base + (size_t)to * prefault.frame_bytes);
    // Only whole pages inside the block: the partial ones at its ends fault as before.
    start = (start + page - 1) & ~(page - 1);
    end &= ~(page - 1);
    if (end <= start)
        return 0;
    while (madvise((void*)start, end - start, MADV_POPULATE_WRITE) != 0) {
        if (errno != EINTR && errno != EAGAIN)
            return 1;
    }
    return 0;
}

void* prefault_main(void*)
{
    Prefault* p = &prefault;
    pthread_mutex_lock(&p->lock);
    while (!p->stop) {
        if (p->mapped >= p->wanted) {
            pthread_cond_wait(&p->wake, &p->lock);
            continue;
        }
        const int from = p->mapped;
        const int to = from + PREFAULT_CHUNK_FRAMES < p->wanted ? from + PREFAULT_CHUNK_FRAMES : p->wanted;
        pthread_mutex_unlock(&p->lock);
        const int failed = map_frames(from, to);
        pthread_mutex_lock(&p->lock);
        if (failed)
            break;
        p->mapped = to;
    }
    pthread_mutex_unlock(&p->lock);
    return nullptr;
}

}  // namespace

void cache_prefault_set_enabled(int enabled) { prefault.enabled = enabled != 0; }

void cache_prefault_start(void* block, size_t frame_bytes, int frames)
{
    Prefault* p = &prefault;
    if (p->started || !p->enabled || !block || frames <= 0)
        return;
    pthread_mutex_init(&p->lock, nullptr);
    pthread_cond_init(&p->wake, nullptr);
    p->base = (char*)block;
    p->frame_bytes = frame_bytes;
    p->frames = frames;
    p->mapped = 0;
    p->wanted = PREFAULT_AHEAD_FRAMES < frames ? PREFAULT_AHEAD_FRAMES : frames;
    p->next_wake = PREFAULT_WAKE_FRAMES;
    p->stop = 0;
    // The thread calls madvise and waits: a small stack does.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    const int made = pthread_create(&p->thread, &attr, prefault_main, nullptr);
    pthread_attr_destroy(&attr);
    if (made != 0) {
        fprintf(stderr, "Unable to start the replay cache's page thread\n");
        pthread_cond_destroy(&p->wake);
        pthread_mutex_destroy(&p->lock);
        return;
    }
    p->started = 1;
}

void cache_prefault_written(int frame)
{
    Prefault* p = &prefault;
    if (!p->started || frame < p->next_wake)
        return;
    int want = frame + 1 + PREFAULT_AHEAD_FRAMES;
    if (want > p->frames)
        want = p->frames;
    p->next_wake = frame + PREFAULT_WAKE_FRAMES;
    pthread_mutex_lock(&p->lock);
    if (want > p->wanted) {
        p->wanted = want;
        pthread_cond_signal(&p->wake);
    }
    pthread_mutex_unlock(&p->lock);
}

int cache_prefault_mapped()
{
    Prefault* p = &prefault;
    if (!p->started)
        return 0;
    pthread_mutex_lock(&p->lock);
    const int mapped = p->mapped;
    pthread_mutex_unlock(&p->lock);
    return mapped;
}

void cache_prefault_stop()
{
    Prefault* p = &prefault;
    if (!p->started)
        return;
    pthread_mutex_lock(&p->lock);
    p->stop = 1;
    pthread_cond_signal(&p->wake);
    pthread_mutex_unlock(&p->lock);
    pthread_join(p->thread, nullptr);
    pthread_cond_destroy(&p->wake);
    pthread_mutex_destroy(&p->lock);
    p->started = 0;
}

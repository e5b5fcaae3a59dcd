#include "net/replay_cache_local.h"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

// A frame is emptied (every field to its empty value) on its first write after a clear: some
// seventy kilobytes a frame, cold in the caches after the last fight and, the first time, fresh
// pages that fault. A thread of its own empties the frames a stretch ahead of the newest one
// written, so the fight's writes find them ready. Only a stretch ahead, not the whole block: a
// process that never fights long keeps no more of it than it uses.
//
// Each frame has a state the two threads hand over with one atomic exchange: the thread empties
// only a frame it took from dirty, the writer takes a frame from dirty (and empties it itself) or
// from empty, and waits out the few microseconds of one the thread is emptying. A taken frame is
// the writer's until a clear gives it back as dirty, so the thread never writes where a fight has.

// Frames kept emptied ahead of the newest written one (about 34 MiB), and how far the writes may
// advance before the thread is woken again.
#define PREFAULT_AHEAD_FRAMES 512
#define PREFAULT_WAKE_FRAMES 128
// Frames emptied between two looks at the shared cursor.
#define PREFAULT_CHUNK_FRAMES 32

namespace {

enum FrameState : uint8_t {
    FRAME_DIRTY,     // holds what it held: to be emptied before use
    FRAME_EMPTYING,  // the thread is emptying it
    FRAME_EMPTY,     // emptied by the thread, not yet written
    FRAME_TAKEN      // the writer's since its first write after a clear
};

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
    void (*empty)(void* frame);
    std::atomic<uint8_t> state[REPLAY_CACHE_FRAMES];
    int next;        // the frame the thread looks at next
    int wanted;      // frames below this should be emptied
    unsigned round;  // counts the clears: a chunk begun before one does not move the cursor
    int next_wake;   // the writer wakes the thread when it writes this frame
};

Prefault prefault;

void empty_frames(int from, int to)
{
    Prefault* p = &prefault;
    for (int k = from; k < to; k++) {
        uint8_t dirty = FRAME_DIRTY;
        if (!p->state[k].compare_exchange_strong(dirty, FRAME_EMPTYING, std::memory_order_acquire))
            continue;
        p->empty(p->base + (size_t)k * p->frame_bytes);
        p->state[k].store(FRAME_EMPTY, std::memory_order_release);
    }
}

void* prefault_main(void*)
{
    Prefault* p = &prefault;
    pthread_mutex_lock(&p->lock);
    while (!p->stop) {
        if (p->next >= p->wanted) {
            pthread_cond_wait(&p->wake, &p->lock);
            continue;
        }
        const int from = p->next;
        const int to = from + PREFAULT_CHUNK_FRAMES < p->wanted ? from + PREFAULT_CHUNK_FRAMES : p->wanted;
        const unsigned round = p->round;
        pthread_mutex_unlock(&p->lock);
        empty_frames(from, to);
        pthread_mutex_lock(&p->lock);
        if (p->round == round)
            p->next = to;
    }
    pthread_mutex_unlock(&p->lock);
    return nullptr;
}

int first_wanted() { return PREFAULT_AHEAD_FRAMES < prefault.frames ? PREFAULT_AHEAD_FRAMES : prefault.frames; }

}  // namespace

void cache_prefault_set_enabled(int enabled) { prefault.enabled = enabled != 0; }

void cache_prefault_start(void* block, size_t frame_bytes, int frames, void (*empty)(void* frame))
{
    Prefault* p = &prefault;
    if (p->started || !p->enabled || !block || !empty || frames <= 0 || frames > REPLAY_CACHE_FRAMES)
        return;
    pthread_mutex_init(&p->lock, nullptr);
    pthread_cond_init(&p->wake, nullptr);
    p->base = (char*)block;
    p->frame_bytes = frame_bytes;
    p->frames = frames;
    p->empty = empty;
    for (int k = 0; k < frames; k++)
        p->state[k].store(FRAME_DIRTY, std::memory_order_relaxed);
    p->next = 0;
    p->wanted = first_wanted();
    p->round = 0;
    p->next_wake = PREFAULT_WAKE_FRAMES;
    p->stop = 0;
    // The thread empties frames and waits: a small stack does.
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

int cache_prefault_take(int frame)
{
    Prefault* p = &prefault;
    if (!p->started || frame < 0 || frame >= p->frames)
        return 0;
    for (;;) {
        uint8_t s = p->state[frame].load(std::memory_order_acquire);
        if (s == FRAME_EMPTYING) {
            sched_yield();
            continue;
        }
        if (p->state[frame].compare_exchange_weak(s, FRAME_TAKEN, std::memory_order_acq_rel))
            return s == FRAME_EMPTY;
    }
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

void cache_prefault_cleared(int written_top)
{
    Prefault* p = &prefault;
    if (!p->started)
        return;
    if (written_top > p->frames)
        written_top = p->frames;
    // What the fight wrote goes back to the thread; frames it emptied and no fight took stay empty.
    for (int k = 0; k < written_top; k++) {
        if (p->state[k].load(std::memory_order_relaxed) == FRAME_TAKEN)
            p->state[k].store(FRAME_DIRTY, std::memory_order_release);
    }
    p->next_wake = PREFAULT_WAKE_FRAMES;
    pthread_mutex_lock(&p->lock);
    p->round++;
    p->next = 0;
    p->wanted = first_wanted();
    pthread_cond_signal(&p->wake);
    pthread_mutex_unlock(&p->lock);
}

int cache_prefault_ready()
{
    Prefault* p = &prefault;
    if (!p->started)
        return 0;
    pthread_mutex_lock(&p->lock);
    const int emptied = p->next;
    pthread_mutex_unlock(&p->lock);
    return emptied;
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

#include "simulation/memory.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include <ode/ode.h>

static_assert(sizeof(dsizeint) == sizeof(size_t), "the engine's hooks must take size_t sizes");

// The physics engine may call its hooks from any thread it runs on, so each
// counter is a relaxed atomic: one locked add, no ordering cost.
struct MemCounters {
    std::atomic<int64_t> allocations;
    std::atomic<int64_t> bytes;
    std::atomic<int64_t> reallocations;
    std::atomic<int64_t> frees;
};

static MemCounters mem_stats[MEM_CATEGORIES];

static MemCounters* counters_get(int category)
{
    if (category < 0 || category >= MEM_CATEGORIES) {
        fprintf(stderr, "Bug: memory category %d out of range\n", category);
        return nullptr;
    }
    return &mem_stats[category];
}

static void count(std::atomic<int64_t>& counter, int64_t amount)
{
    counter.fetch_add(amount, std::memory_order_relaxed);
}

static void count_alloc(MemCounters* c, size_t size)
{
    if (!c)
        return;
    count(c->allocations, 1);
    count(c->bytes, static_cast<int64_t>(size));
}

static void count_free(MemCounters* c, size_t size)
{
    if (!c)
        return;
    count(c->frees, 1);
    count(c->bytes, -static_cast<int64_t>(size));
}

static void count_realloc(MemCounters* c, size_t old_size, size_t new_size)
{
    if (!c)
        return;
    count(c->reallocations, 1);
    count(c->bytes, static_cast<int64_t>(new_size) - static_cast<int64_t>(old_size));
}

// C leaves realloc(p, 0) to the platform; these wrappers always free, so every
// build behaves alike. Whatever the resize turns into, it counts as one
// reallocation; old_size is what the byte counter is told.
static void* counted_realloc(MemCounters* c, void* p, size_t old_size, size_t size)
{
    void* q = nullptr;
    if (!p) {
        q = malloc(size);
        if (!q)
            return nullptr;
    } else if (size == 0) {
        free(p);
    } else {
        q = realloc(p, size);
        if (!q)
            return nullptr;
    }
    count_realloc(c, old_size, size);
    return q;
}

void* mem_alloc(size_t size, int category)
{
    void* p = malloc(size);
    if (p)
        count_alloc(counters_get(category), size);
    return p;
}

void* mem_realloc(void* p, size_t size, int category)
{
    // The old size is unknown here, so a resize leaves the bytes alone.
    return counted_realloc(counters_get(category), p, size, size);
}

void mem_free(void* p, int category) { mem_free_sized(p, category, 0); }

void mem_free_sized(void* p, int category, size_t size)
{
    if (!p)
        return;
    free(p);
    count_free(counters_get(category), size);
}

int mem_stats_get(int category, MemStats* out)
{
    if (!out || category < 0 || category >= MEM_CATEGORIES)
        return 2;
    const MemCounters& c = mem_stats[category];
    out->allocations = c.allocations.load(std::memory_order_relaxed);
    out->bytes = c.bytes.load(std::memory_order_relaxed);
    out->reallocations = c.reallocations.load(std::memory_order_relaxed);
    out->frees = c.frees.load(std::memory_order_relaxed);
    return 0;
}

void* ode_alloc_handler(size_t size) { return mem_alloc(size, MEM_PHYSICS); }

void* ode_realloc_handler(void* ptr, size_t old_size, size_t new_size)
{
    return counted_realloc(&mem_stats[MEM_PHYSICS], ptr, old_size, new_size);
}

void ode_free_handler(void* ptr, size_t size) { mem_free_sized(ptr, MEM_PHYSICS, size); }

void mem_install_ode_handlers()
{
    dSetAllocHandler(&ode_alloc_handler);
    dSetReallocHandler(&ode_realloc_handler);
    dSetFreeHandler(&ode_free_handler);
}

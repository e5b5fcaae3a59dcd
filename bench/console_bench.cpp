// The console's costs on the chat input's road.
//
// RunLastRow: console_run of "realtimeghost x", the last row of the table, so
// the match walks all 72 rows; its handler prints one line to the chat log.
// RunNoRow: a word no row has (the chat input then offers it to the hook).
// HistoryPush: one 40-character line into the full input history.
// "allocs" counts C++ heap allocations per iteration and must stay 0.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/chatlog.h"
#include "gui/chat_tabs.h"
#include "script/console.h"
#include "script/history.h"

static std::atomic<long> allocations{0};

void* operator new(size_t size)
{
    allocations++;
    if (void* p = malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept { free(p); }

void operator delete(void* p, size_t) noexcept { free(p); }

namespace {

void setup_chat()
{
    static bool done = false;
    if (!done) {
        chat_tabs_reset();
        chatlog_init();
        done = true;
    }
}

void count_allocations(benchmark::State& state, long before)
{
    state.counters["allocs"] = benchmark::Counter((double)(allocations - before), benchmark::Counter::kAvgIterations);
}

void RunLastRow(benchmark::State& state)
{
    setup_chat();
    const long before = allocations;
    for (auto _ : state)
        benchmark::DoNotOptimize(console_run("realtimeghost x", CONSOLE_LOCAL));
    count_allocations(state, before);
}

void RunNoRow(benchmark::State& state)
{
    setup_chat();
    const long before = allocations;
    for (auto _ : state)
        benchmark::DoNotOptimize(console_run("nosuchcommand with an argument", CONSOLE_LOCAL));
    count_allocations(state, before);
}

void HistoryPush(benchmark::State& state)
{
    for (int i = 0; i < LINE_RING_SLOTS; i++)
        history_push("filling the history up to its last line");
    const long before = allocations;
    for (auto _ : state)
        history_push("a line the player typed into the chat..");
    count_allocations(state, before);
    history_clear();
}

}  // namespace

BENCHMARK(RunLastRow);
BENCHMARK(RunNoRow);
BENCHMARK(HistoryPush);

/*
 * Runs one background thread that calls init once, then step every interval_ms until keep_running
 * answers zero or stop reads 1. State crosses threads only through two GuardedFlags: the main
 * thread writes stop and reads running, and the thread writes running 0 as it ends. worker_init
 * must come before the other calls, and worker_destroy after them.
 */
#include "base/worker.h"

#include <errno.h>
#include <stdio.h>
#include <time.h>

static void guarded_flag_init(GuardedFlag* flag)
{
    flag->value = 0;
    flag->changed = 0;
    pthread_mutex_init(&flag->changed_lock, nullptr);
    pthread_mutex_init(&flag->value_lock, nullptr);
}

static void guarded_flag_destroy(GuardedFlag* flag)
{
    pthread_mutex_destroy(&flag->changed_lock);
    pthread_mutex_destroy(&flag->value_lock);
}

void guarded_flag_write(GuardedFlag* flag, int value)
{
    pthread_mutex_lock(&flag->value_lock);
    flag->value = value;
    pthread_mutex_unlock(&flag->value_lock);
    pthread_mutex_lock(&flag->changed_lock);
    flag->changed = 1;
    pthread_mutex_unlock(&flag->changed_lock);
}

int guarded_flag_read(GuardedFlag* flag)
{
    pthread_mutex_lock(&flag->value_lock);
    int value = flag->value;
    pthread_mutex_unlock(&flag->value_lock);
    pthread_mutex_lock(&flag->changed_lock);
    flag->changed = 0;
    pthread_mutex_unlock(&flag->changed_lock);
    return value;
}

static void sleep_ms(int ms)
{
    if (ms <= 0)
        return;
    timespec left;
    // The interval splits into seconds and nanoseconds, e.g. 1500 ms into 1 s and 500000000 ns,
    // keeping tv_nsec under one second.
    left.tv_sec = ms / 1000;
    left.tv_nsec = (long)(ms % 1000) * 1000000L;
    // An interrupted nanosleep leaves the remaining time in left, so the retry sleeps only the
    // rest.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {}
}

void worker_init(WorkerThread* worker, WorkerFunc init, WorkerFunc step, WorkerFunc keep_running, int interval_ms)
{
    guarded_flag_init(&worker->stop);
    guarded_flag_init(&worker->running);
    worker->init = init;
    worker->step = step;
    worker->keep_running = keep_running;
    worker->interval_ms = interval_ms;
    worker->joinable = 0;
}

// A thread that ended on its own still holds its handle until it is joined.
static void worker_reap(WorkerThread* worker)
{
    if (!worker->joinable)
        return;
    pthread_join(worker->thread, nullptr);
    worker->joinable = 0;
}

int worker_start(WorkerThread* worker)
{
    worker_reap(worker);
    // Set before the thread exists: a thread that ends at once must leave 0 behind.
    guarded_flag_write(&worker->running, 1);
    // On failure running goes back to 0, so worker_is_running reports no thread.
    if (pthread_create(&worker->thread, nullptr, worker_thread_main, worker) != 0) {
        guarded_flag_write(&worker->running, 0);
        fprintf(stderr, "Failed to create thread\n");
        return 1;
    }
    worker->joinable = 1;
    return 0;
}

int worker_is_running(WorkerThread* worker) { return guarded_flag_read(&worker->running); }

void worker_stop(WorkerThread* worker)
{
    // Not running means never started, already stopped, or ended on its own; only a finished but
    // unjoined thread is joined here.
    if (guarded_flag_read(&worker->running) != 1) {
        worker_reap(worker);
        return;
    }
    guarded_flag_write(&worker->stop, 1);
    worker_reap(worker);
    guarded_flag_write(&worker->running, 0);
}

void worker_destroy(WorkerThread* worker)
{
    worker_stop(worker);
    guarded_flag_destroy(&worker->stop);
    guarded_flag_destroy(&worker->running);
}

void worker_run(WorkerThread* worker)
{
    if (worker->init)
        worker->init();
    // With keep_running null or answering 0 at first, init still runs but step never does.
    if (worker->keep_running && worker->keep_running()) {
        int stop_asked;
        do {
            if (worker->step)
                worker->step();
            sleep_ms(worker->interval_ms);
            // Stop is read after the sleep, so the loop ends within one step and one interval of
            // the request.
            stop_asked = guarded_flag_read(&worker->stop);
            if (!worker->keep_running())
                break;
        } while (stop_asked != 1);
    }
    guarded_flag_write(&worker->running, 0);
}

void* worker_thread_main(void* worker)
{
    worker_run(static_cast<WorkerThread*>(worker));
    return nullptr;
}

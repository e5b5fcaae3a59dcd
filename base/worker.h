#ifndef BASE_WORKER_H
#define BASE_WORKER_H

#include <pthread.h>

// An int shared between the main thread and the worker's thread. `changed`
// records that a write happened since the last read; nothing decides on it.
struct GuardedFlag {
    int value;
    int changed;
    pthread_mutex_t changed_lock;
    pthread_mutex_t value_lock;
};

typedef int (*WorkerFunc)(void);

// The one background thread object: runs init, then step every interval_ms
// while keep_running answers non-zero and no stop was asked for.
struct WorkerThread {
    pthread_t thread;
    int interval_ms;
    GuardedFlag stop;
    GuardedFlag running;
    WorkerFunc init;
    WorkerFunc step;
    WorkerFunc keep_running;
    // A created thread that has not been joined yet (main thread only), so a
    // thread that ended by itself is still reaped before the next start.
    int joinable;
};

/// Creates the four mutexes, clears stop and running and stores the callbacks; the thread is not started.
void worker_init(WorkerThread* worker, WorkerFunc init, WorkerFunc step, WorkerFunc keep_running, int interval_ms);
/// Starts the thread; running is 1 before the thread can clear it. Returns 0, or 1 when the thread cannot be created.
int worker_start(WorkerThread* worker);
/// Returns the running flag: 1 from a start until the thread's loop has ended.
int worker_is_running(WorkerThread* worker);
/// When running: asks the loop to end, waits for the thread and clears running; stop stays 1.
void worker_stop(WorkerThread* worker);
/// Stops a running thread as worker_stop does, then destroys the mutexes.
void worker_destroy(WorkerThread* worker);
/// The thread's body: init, then the step loop, then running := 0.
void worker_run(WorkerThread* worker);
/// The thread entry handed to pthread_create; the argument is the WorkerThread. Returns nullptr.
void* worker_thread_main(void* worker);

/// Stores a value in a guarded flag and marks it changed.
void guarded_flag_write(GuardedFlag* flag, int value);
/// Returns the value of a guarded flag and clears its changed mark.
int guarded_flag_read(GuardedFlag* flag);

#endif

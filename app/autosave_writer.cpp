#include "app/autosave_writer.h"

#include <cstdio>
#include <cstring>

#include "base/worker.h"
#include "simulation/paths.h"
#include "simulation/replay_writer.h"

// One write at a time. The thread reads only the snapshot and the path and sets the result; the
// main thread touches them again only after the join.
static WorkerThread autosave_thread;
static bool thread_made = false;
static ReplaySnapshot* pending = nullptr;
static char pending_path[AUTOSAVE_PATH_MAX + 1];
static int pending_result = 0;

static int write_pending()
{
    pending_result = replay_snapshot_write(pending, resolve_path(pending_path));
    return 0;
}

static void report_pending()
{
    autosave_report(pending_path, pending_result);
    replay_snapshot_free(pending);
    pending = nullptr;
}

void autosave_finish()
{
    if (!pending)
        return;
    worker_stop(&autosave_thread);
    report_pending();
}

int autosave_poll()
{
    if (!pending)
        return 0;
    if (worker_is_running(&autosave_thread))
        return 1;
    autosave_finish();
    return 0;
}

int autosave_write_later(ReplaySnapshot* snap, const char* path)
{
    if (!snap || !path || strlen(path) >= sizeof pending_path)
        return 1;
    // The path of a write still running is its own until it ends.
    autosave_finish();
    snprintf(pending_path, sizeof pending_path, "%s", path);
    if (!thread_made) {
        // No keep_running: the thread writes once and ends.
        worker_init(&autosave_thread, &write_pending, nullptr, nullptr, 0);
        thread_made = true;
    }
    pending = snap;
    pending_result = 0;
    if (worker_start(&autosave_thread) != 0) {
        pending = nullptr;
        return 1;
    }
    return 0;
}

#ifndef APP_AUTOSAVE_WRITER_H
#define APP_AUTOSAVE_WRITER_H

// The autosave written on its own thread: the end of a long fight copies its
// records (replay_snapshot_take) and the frame goes on while the file is
// formatted and written. Still written through a temporary file and renamed.
// The outcome reaches the chat log from the main thread, on a later pass.

struct ReplaySnapshot;

/// The fight hook replay_write_later: writes snap to path on the autosave thread after any write still
/// running has ended (and been reported); snap is owned from here on. 0 taken, 1 not (the thread cannot
/// start; snap stays the caller's).
int autosave_write_later(ReplaySnapshot* snap, const char* path);
/// Main thread, once a pass: a write that has ended is joined, reported to the chat log and freed.
/// Returns 1 while a write is still running, else 0.
int autosave_poll();
/// Waits for a running write to end and reports it as autosave_poll does (shutdown, tests).
void autosave_finish();

#endif

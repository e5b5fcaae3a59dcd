#ifndef SIMULATION_REPLAY_WRITER_H
#define SIMULATION_REPLAY_WRITER_H

#include <cstdint>

// The replay file writer: the header, the rules, every recorded frame with
// content and the camera keyframes, as LF-ended text in the C locale.
// Reads the global records and the recorded frames; changes nothing but the
// fight name (autosave_replay). Main thread only, but for replay_snapshot_write.

// The replay format version written into every file.
#define REPLAY_FORMAT_VERSION 12
// The program's version text in the second header line.
#define REPLAY_PROGRAM_VERSION "4.7-beta4"
// Folder of the automatic replays.
#define AUTOSAVE_FOLDER "autosave"
// Longest autosave path in characters, folder and ".rpl" included.
#define AUTOSAVE_PATH_MAX 255

// One camera keyframe as a replay carries it. The camera belongs to the game;
// the replay_camera_key fight hook reads its keyframes.
struct ReplayCameraKey {
    int32_t frame;    // match frame; 0 after the first slot ends the list
    float target[3];  // look-at point
    float pos[3];     // camera position
};

/// Writes the current fight to path through "<path>.tmp", which replaces any old file only once it is
/// written whole. 0 ok, 1 cannot open or a write failed (a message on stderr, an old file at path left
/// intact), 2 null path.
int write_replay(const char* path);
/// write_replay, with the "#WIN" and "BOUT" names taken from the room list's nicks when
/// use_room_names is set. Same results.
int write_replay_mp(const char* path, int use_room_names);

// A replay of the current fight taken whole in memory (header, the frames with content, camera lines),
// so it can be written while the fight's records change.
struct ReplaySnapshot;
/// Copies what write_replay_mp would write now. nullptr when out of memory (a message on stderr). Main thread.
ReplaySnapshot* replay_snapshot_take(int use_room_names);
/// Writes a snapshot to the file name (already resolved) as write_replay does: through "<name>.tmp",
/// renamed once whole. Any one thread at a time per snapshot. Same results as write_replay.
int replay_snapshot_write(const ReplaySnapshot* snap, const char* name);
/// Frees a snapshot; nullptr is ignored.
void replay_snapshot_free(ReplaySnapshot* snap);
/// Reports an autosave's outcome to the chat log: "> <path>", or the failure with write_replay's result.
void autosave_report(const char* path, int result);
/// Builds "autosave/<names>-<damage>.rpl" from the fighters (each name made safe for a file name),
/// sets the fight name to "vs", writes the replay and reports the outcome to the chat log. With the
/// replay_write_later hook the write and its report happen later, off the main thread. Does
/// nothing while autosave is not allowed. 0 written or handed to the hook, 1 not written (refused,
/// no names, write failed).
int autosave_replay();
/// The autosave path autosave_replay would write to, into out (capacity bytes, at least
/// AUTOSAVE_PATH_MAX + 1). 0 ok, 1 a fighter has no name, 2 refused (bad arguments).
int autosave_replay_path(char* out, int capacity);

#endif

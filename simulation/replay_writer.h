#ifndef SIMULATION_REPLAY_WRITER_H
#define SIMULATION_REPLAY_WRITER_H

#include <cstdint>

// The replay file writer: the header, the rules, every recorded frame with
// content and the camera keyframes, as LF-ended text in the C locale.
// Reads the global records and the recorded frames; changes nothing but the
// fight name (autosave_replay). Main thread only.

// The replay format version written into every file.
#define REPLAY_FORMAT_VERSION 12
// The program's version text in the second header line.
#define REPLAY_PROGRAM_VERSION "4.7-beta4"
// Folder of the automatic replays.
#define AUTOSAVE_FOLDER "autosave"
// Longest autosave path in characters, folder and ".rpl" included.
#define AUTOSAVE_PATH_MAX 255

// One camera keyframe as a replay carries it. The camera belongs to the shell;
// the replay_camera_key fight hook reads its keyframes.
struct ReplayCameraKey {
  int32_t frame;     // match frame; 0 after the first slot ends the list
  float target[3];   // look-at point
  float pos[3];      // camera position
};

/// Writes the current fight to path through "<path>.tmp", which replaces any old file only once it is
/// written whole. 0 ok, 1 cannot open or a write failed (a message on stderr, an old file at path left
/// intact), 2 null path.
int write_replay(const char* path);
/// write_replay, with the "#WIN" and "BOUT" names taken from the room list's nicks when
/// use_room_names is set. Same results.
int write_replay_mp(const char* path, int use_room_names);
/// Builds "autosave/<names>-<damage>.rpl" from the fighters (each name made safe for a file name),
/// sets the fight name to "vs", writes the replay and reports the outcome to the chat log. Does
/// nothing while autosave is not allowed. 0 written, 1 not written (refused, no names, write failed).
int autosave_replay();
/// The autosave path autosave_replay would write to, into out (capacity bytes, at least
/// AUTOSAVE_PATH_MAX + 1). 0 ok, 1 a fighter has no name, 2 refused (bad arguments).
int autosave_replay_path(char* out, int capacity);

#endif

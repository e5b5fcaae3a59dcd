#ifndef SIMULATION_GHOSTS_H
#define SIMULATION_GHOSTS_H

// The ghost preview: while the world is frozen between turns, the ghost copies
// of the fighters and of the objects run ahead in the ghost
// space of the same world with the moves set so far. Each simulated frame's
// pose goes into a fixed store of GhostFrame records that the drawing code
// plays back in a loop. Also the playback rows and the rebuilds after a change.
// Nothing here allocates; main thread only.

#include <cstdint>

#include "simulation/limits.h"

// Playback rows of the ghost preview.
#define NUM_GHOST_MODES 6
// Environment objects whose poses a ghost frame keeps: the first ones defined.
#define GHOST_FRAME_OBJS 16

// Bits of GhostMode::flags. 1, 2 and 16 go on to the drawing code in ghost_flags.
#define GHOST_MODE_TURN_LENGTH 4  // length from the first turn length instead of the row
#define GHOST_MODE_HIDE_AGAIN 8   // choosing the row again hides the ghosts

// One playback row: how long the preview runs and how fast it is shown.
struct GhostMode {
    int32_t id;
    const char* name;
    float speed;
    int32_t length;  // frames; -1 where GHOST_MODE_TURN_LENGTH gives it
    int32_t flags;   // GHOST_MODE_* bits and the drawing bits
};

// A geom's pose as drawn: position, quaternion (w, x, y, z) and sizes (box
// lengths; sphere radius first; capsule radius and length; else zeros).
struct GhostPose {
    float pos[3];
    float quat[4];
    float sides[3];
};

// One frame of the preview: both ghosts' bodies, then their joint spheres,
// then the first ghost objects (zeros where there is none).
struct GhostFrame {
    GhostPose bodies[NUM_FIGHTERS][NUM_BODIES];
    GhostPose joints[NUM_FIGHTERS][NUM_JOINTS];
    GhostPose objects[GHOST_FRAME_OBJS];
};

/// Playback row 0..NUM_GHOST_MODES-1; nullptr out of range.
const GhostMode* ghost_mode_get(int row);

/// Rebuilds the ghosts of the present ghost_mode (nothing when 0); reset_index != 0 clears ghost_done first.
void ghost_refresh(int reset_index);
/// The same rebuild, as the ghost step runs it when the preview ends with a rebuild pending.
void ghost_rebuild(int reset_index);
/// Marks the ghosts changed, clears ghost_done and rebuilds.
void ghost_rebuild_changed();
/// Selects playback row 0..5: its speed, flags and length (cut to 1..MAX_GHOST_FRAMES), then shows,
/// hides or rebuilds the ghosts. Returns 0, 1 for no such row, 2 refused (live fight, match over or
/// replay mode 1).
int ghost_set_mode(int row);
/// Asks for a rebuild at the end of the present preview or playback loop (ghost_changed too).
void ghost_set_dirty();

/// Simulates one frame of the ghosts and stores it; sets ghost_done once the preview is complete.
/// Returns 0, 1 when no world is built, ghost_mode is 0 or no ghost is shown (nothing done).
int step_ghost_frame();
/// Plays the stored preview on by one frame, looping back to frame 1 two frames before its end.
void ghost_tick();

/// Stores the ghosts' present poses as frame n (0..MAX_GHOST_FRAMES-1). Returns 0, 1 out of range.
int ghost_store_frame(int n);
/// Stored frame n; nullptr outside 0..ghost_last_frame(). Lives for the whole run.
const GhostFrame* ghost_frame(int n);
/// Index of the frame stored last; -1 while none is stored.
int ghost_last_frame();
/// Forgets the stored frames (ghost_last_frame() -1) and clears ghost_done: at a fight start and a
/// world build they show another fight's bodies or another world's objects, so the ghosts show
/// nothing until the next preview stores its first frame.
void ghost_frames_forget();

// Showing and hiding the ghost preview: the fighters' ghost copies (records
// num_players .. 2 num_players - 1) take the fighters' present state while
// the real fighters, the blood and the objects are switched off, and the
// other way round. Main thread only.

/// Hides every ghost: ghost_mode 0, fighters on, ghost copies off, active blood and the objects
/// back, ghost objects off, game frozen between turns (game_paused 1).
void ghost_off();
/// Shows the ghosts of all fighters (ghost_mode 2) from their present state; the ghost world runs
/// (game_paused 0).
void ghost_all();
/// Shows fighter p's ghost (ghost_mode 1); -1 shows only the objects' ghosts.
/// Returns 0, 1 for p outside -1 .. num_players - 1 (nothing changes).
int ghost_player(int p);
/// ghost_player under the name the turn logic uses. Same results.
int ghost_show_player(int p);
/// The player's ghost key: selects fighter 0 when none is, hides a shown fighter ghost, else shows the
/// selected fighter's. Nothing once the match is over; during a replay only the preview restarts.
void ghost_toggle_player();
/// Shows or hides all ghosts; nothing while the fight runs live.
void ghost_toggle_all();

/// What the player asked to see at a turn freeze: 0 none, 1 the selected fighter's ghost, 2 all.
int get_ghost_display_mode();
/// Stores the display mode 0..2. Returns 0, 2 for another value (nothing stored).
int set_ghost_display_mode(int mode);
/// 1 once the preview frames are all simulated, 0 while they are still being simulated.
int get_ghost_done();
/// Stores the preview's done flag (0 or 1).
void set_ghost_done(int done);

#endif

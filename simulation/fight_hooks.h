#ifndef SIMULATION_FIGHT_HOOKS_H
#define SIMULATION_FIGHT_HOOKS_H

// What the simulation asks of the rest of the game: the one receiver of its
// record of what happened (simulation/fight_events.h), the script callbacks,
// and the questions whose answers the step needs at once (options, colours,
// the stain shape, the replay cache, the connection, role-playing values).
// The simulation runs headless and links none of them, so the application
// installs this table at start-up. A null entry does nothing and a null getter
// answers 0; the few entries whose work the simulation's own state depends on
// say what happens without them. Every callback is preceded by handing out the
// events before it, so it sees the world as the game shows it.

#include <cstdint>

#include "simulation/fight_events.h"

struct GameState;
struct PlayerCustoms;
struct ReplayCameraKey;
struct ReplaySnapshot;
struct RpgStats;

// A fighter's ground-impact marker as the scene keeps it: where the fighter
// touched the ground for a disqualification, drawn as a ring that spreads as
// the size falls. The replay cache keeps a copy per frame.
struct GroundImpact {
    int32_t frame;  // -1 none
    double pos[3];
    int32_t color;  // named colour id
    float size;     // 99 when set, 100 at rest
};

struct FightHooks {
    /// Takes one event of the fight's record (simulation/fight_events.h); without it the record is
    /// discarded as it is handed out.
    void (*apply_event)(const FightEvent* ev);

    // Script callbacks of the Lua host. A script may change the world, so each runs at its fixed
    // point of the step rather than from the record.
    void (*script_enter_frame)();
    /// The match ended with `result_kind`; the script may take the end back (match_over cleared).
    void (*script_end_game)(int result_kind);
    void (*script_enter_freeze)();
    void (*script_exit_freeze)();
    void (*script_match_begin)();
    void (*script_leave_game)();
    /// Loads a script: a file name under "data/script/" and an optional argument. 0 ran, 1 failed.
    int (*script_load)(const char* command);

    /// The value of a named option ("autosave", "benchmark", "beginner", "shaders"); 0 when unknown.
    int (*option_get)(const char* name);

    /// Copies fighter `player`'s ground-impact marker into out; without it the replay cache keeps
    /// empty markers.
    void (*ground_impact_get)(int player, GroundImpact* out);

    // Blood drawing of the window side.
    /// Red, green, blue of named colour id (1..129) into rgb: 0 filled; without it, or on non-zero,
    /// a drop takes the default blood colour.
    int (*blood_color_rgb)(int color_id, float rgb[3]);
    /// Non-zero while the window is minimized, when no stains are drawn; without it stains are drawn.
    int (*window_minimized)();
    /// Fills a stain shape (already zeroed); without it the stain keeps the zero shape.
    void (*get_stain_shape)(float shape[STAIN_SHAPE_FLOATS]);

    // Replay files and playback.
    /// Reads camera keyframe slot `slot` of the game's camera into out: 0, 1 when there is no such
    /// slot; without it a written replay has no camera lines.
    int (*replay_camera_key)(int slot, ReplayCameraKey* out);
    /// Takes an autosave's snapshot (owned from then on) to write to `path` away from the frame and
    /// report (autosave_report) once written. 0 taken; otherwise, or without the hook, the autosave is
    /// written at once.
    int (*replay_write_later)(ReplaySnapshot* snap, const char* path);
    int (*get_cache_playback)();
    /// Without it the pause flips between running (0) and frozen between turns (1).
    void (*toggle_pause)(int flag);
    /// Non-zero once the cache holds a fight to play back; without it the fight is never played back.
    int (*replay_cache_ready)();

    // Selection and the game server.
    /// Selects a fighter (sound, camera, ghost); without it only selected_player changes. The start
    /// reads and resets the selection right after, so it cannot wait in the record.
    void (*select_player)(int player);
    /// Whether the game connection is up; without it a server match never starts its turns.
    int (*net_game_connected)();
    /// Writes the move string of joint states, left and right grip into buf (size bytes): the
    /// length written; without it the move strings stay empty.
    int (*encode_move_string)(const int32_t states[20], int grip_l, int grip_r, char* buf, int size);

    // The fighters' looks and role-playing values.
    /// Frees the models a look owns and zeroes it, before its fighter record is zeroed; without it
    /// the look is only zeroed with its fighter record and the models it owned are not freed.
    void (*clear_player_customs)(PlayerCustoms* customs);
    /// The role-playing values of fighter record `player`; a null getter answers nullptr, so the
    /// fighters keep their built-in strength, speed and size.
    const RpgStats* (*rpg_stats)(int player);
    /// The "RPG" line of fighter record `player` for a replay file; without it, or on nullptr, the
    /// replay has no "RPG" lines.
    const char* (*rpg_line)(int player);
};

/// Installs the hooks (copied); nullptr removes them all.
void set_fight_hooks(const FightHooks* hooks);
/// The installed hooks; never null (every entry null while none are installed).
const FightHooks* fight_hooks();

// Hands out the events before it, then calls hook `name` with the arguments when it is installed.
#define FIGHT_HOOK(name, ...)                                                                                          \
    do {                                                                                                               \
        fight_events_flush();                                                                                          \
        if (fight_hooks()->name)                                                                                       \
            fight_hooks()->name(__VA_ARGS__);                                                                          \
    } while (0)

#endif

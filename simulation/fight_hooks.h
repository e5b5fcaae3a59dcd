#ifndef SIMULATION_FIGHT_HOOKS_H
#define SIMULATION_FIGHT_HOOKS_H

// What the simulation asks of the rest of the game: the script hooks, the
// centre-screen message, the chat log, the options, sounds, the camera, the
// ground-impact markers, blood drawing, replay playback and the game server.
// The simulation runs headless and links none of them, so the application installs
// this table at start-up. A null entry does nothing and a null getter answers
// 0; the few entries whose work the simulation's own state depends on say
// what happens without them.

#include <cstdint>

// Chat message type of in-game reports.
#define MESSAGE_INGAME 4
// A stain shape: 8 pairs of floats.
#define STAIN_SHAPE_FLOATS 16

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
  // Script hooks of the Lua host.
  void (*script_enter_frame)();
  void (*script_end_game)(int result_kind);
  void (*script_enter_freeze)();
  void (*script_exit_freeze)();
  void (*script_match_begin)();
  void (*script_leave_game)();
  /// Loads a script: a file name under "data/script/" and an optional argument. 0 ran, 1 failed.
  int (*script_load)(const char* command);

  // Centre-screen message of the scene drawing.
  void (*clear_message)();
  /// Three lines in font 2 and the message colour for `seconds`; never pauses the game.
  void (*show_message)(const char* line1, const char* line2, const char* line3, int seconds);

  /// A text for the player's chat log with its message type (MESSAGE_INGAME): a mod that failed
  /// to load, mod warnings, autosave reports; without it mod warnings reach stderr only and the
  /// rest is not shown.
  void (*chat_message)(const char* text, int type);
  /// The value of a named option ("autosave", "benchmark", "beginner", "shaders"); 0 when unknown.
  int (*option_get)(const char* name);
  void (*option_set)(const char* name, int value);

  // Ground-impact markers of disqualified fighters.
  /// Sets fighter `player`'s marker at pos (a counting ground contact, a disqualification).
  void (*ground_impact_set)(int player, const double pos[3]);
  void (*ground_impacts_clear)();
  /// One frame of fading fighter `player`'s marker at match frame `frame`: a size above 0 drops by 1
  /// unless it is 100 and the marker's frame is not `frame`.
  void (*ground_impact_shrink)(int player, int frame);
  /// Copies fighter `player`'s marker into out; without it the replay cache keeps empty markers.
  void (*ground_impact_get)(int player, GroundImpact* out);
  /// Puts fighter `player`'s marker back as a cached frame kept it; without it the markers stay.
  void (*ground_impact_put)(int player, const GroundImpact* in);

  /// Zeroes the HUD values the drawing animates (fight start).
  void (*hud_reset)();
  /// In the default camera mode turns the camera by -45 degrees and starts the turn alert when
  /// `own_player` is 1, else turns it by 45 degrees (fight start without a replay).
  void (*fight_start_view)(int own_player);
  void (*set_restart_lock_time)(int ms);
  void (*turn_alert_stop)();

  // Sounds.
  void (*play_frame_sounds)();
  void (*play_dismember_sounds)();
  void (*play_freeze_enter_sound)();
  void (*play_freeze_exit_sound)();
  void (*play_fight_start_sounds)();
  /// Grip sound of fighter 0 or 1 as a hand takes hold; without it grips are silent.
  void (*grip_sound)(int player);
  /// Trigger sound n (1..7) as a trigger fires; without it triggers fire silently.
  void (*trigger_sound)(int n);
  /// Shout sound as a recorded frame shows an emote; without it the emote shows silently.
  void (*shout_sound)();

  // Blood drawing of the window side; without these drops still fall and land, only unseen.
  /// Red, green, blue of named colour id (1..129) into rgb: 0 filled; without it, or on non-zero,
  /// a drop takes the default blood colour.
  int (*blood_color_rgb)(int color_id, float rgb[3]);
  /// Non-zero while the window is minimized, when no stains are drawn; without it stains are drawn.
  int (*window_minimized)();
  /// Fills a stain shape (already zeroed); without it the stain keeps the zero shape.
  void (*get_stain_shape)(float shape[STAIN_SHAPE_FLOATS]);
  /// Adds a stain where a drop landed; without it no stain is drawn.
  void (*add_bloodstain)(const float pos[3], const float vel[3], float size, const float rgb[3],
                         const float shape[STAIN_SHAPE_FLOATS]);
  /// Removes every stain (a cached fight put back at its start or rewound); without it stains stay.
  void (*reset_bloodstains)();
  /// Opens the transparent and sprite batches for the drops; without it nothing is opened.
  void (*begin_blood_drops)();
  /// Adds one flying drop; without it no drop is drawn.
  void (*add_blood_drop)(const double pos[3], const double vel[3], float size, int part, const float rgb[3]);
  /// Closes the sprite batch; without it nothing is closed.
  void (*end_blood_drops)();

  // Results and replay files and playback.
  /// Game-over sounds and the result message.
  void (*finish_match)();
  /// Reads camera keyframe slot `slot` of the game's camera into out: 0, 1 when there is no such
  /// slot; without it a written replay has no camera lines.
  int (*replay_camera_key)(int slot, ReplayCameraKey* out);
  /// Takes an autosave's snapshot (owned from then on) to write to `path` away from the frame and
  /// report (autosave_report) once written. 0 taken; otherwise, or without the hook, the autosave is
  /// written at once.
  int (*replay_write_later)(ReplaySnapshot* snap, const char* path);
  /// Loads the next replay of the replay list.
  void (*next_replay)();
  /// Plays the loaded fight again from frame 0.
  void (*replay_rewind)(int flag);
  /// Restarts replay playback from frame 0 without the "leave_game" hook (cache playback's end
  /// runs that hook itself).
  void (*restart_replay)();
  int (*get_cache_playback)();
  void (*set_cache_playback)(int on);
  /// Without it the pause flips between running (0) and frozen between turns (1).
  void (*toggle_pause)(int flag);

  // Selection and the game server.
  /// Selects a fighter (sound, camera, ghost); without it only selected_player changes.
  void (*select_player)(int player);
  /// Whether the game connection is up; without it a server match never starts its turns.
  int (*net_game_connected)();
  void (*disconnect_and_reset)();
  /// Ends this client's turn (server: sends the moves).
  void (*end_turn)(int flag);
  void (*request_new_game)();

  // The replay cache and the frame events of the game's net side: what a fight keeps of each frame
  // for stepping back and forth, and the speech and sounds recorded frames carry.
  /// Empties the replay cache (fight start); without it the cache keeps the last fight's frames.
  void (*replay_cache_clear)();
  /// Keeps match frame `frame` whole (bodies, joints, blood, hair, markers); without it nothing is kept.
  void (*replay_cache_store_frame)(int frame);
  /// Keeps the joint states and grips of match frame `frame`; without it nothing is kept.
  void (*replay_cache_store_joints)(int frame);
  /// Keeps the game state a played-back cache ends on (match end); without it nothing is kept.
  void (*replay_cache_store_state)(const GameState* state);
  /// Non-zero once the cache holds a fight to play back; without it the fight is never played back.
  int (*replay_cache_ready)();
  /// Notes that blood drop `drop` landed at match frame `frame`; without it nothing is noted.
  void (*replay_cache_add_event)(int frame, int drop);
  /// Notes a hit on `part` of fighter `player` at match frame `frame`; without it nothing is noted.
  void (*replay_cache_add_hit)(int frame, int player, int part, float damage, float impact);
  /// Keeps the stain shape drop `drop` left at match frame `frame`; without it nothing is kept.
  void (*replay_cache_store_blood)(int frame, const float shape[STAIN_SHAPE_FLOATS], int drop);
  /// Empties the recorded speech and sounds of every frame (fight start); without it they stay.
  void (*frame_events_clear)();
  /// Keeps the fighters' speech at match frame `frame`; without it nothing is kept.
  void (*frame_speech_store)(int frame);
  /// Writes the move string of joint states, left and right grip into buf (size bytes): the
  /// length written; without it the move strings stay empty.
  int (*encode_move_string)(const int32_t states[20], int grip_l, int grip_r, char* buf, int size);

  // The customisation side: motion trails, hair, the fighters' looks and role-playing values.
  /// Empties every motion trail (fight start, match end); without it the trails stay.
  void (*trails_reset)();
  /// Adds this frame's points to the motion trails; without it the trails stay still.
  void (*trails_update)();
  /// Builds every fighter's hair afresh (match end); without it the hair stays as it was.
  void (*hair_reload_all)();
  /// Gives the fighters the looks received for a game of `game_type` (fight start); without it the
  /// fighters keep the looks they have.
  void (*commit_received_customs)(int game_type);
  /// Frees the models a look owns and zeroes it; without it the look is only zeroed with its fighter
  /// record and the models it owned are not freed.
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

// Calls hook `name` with the arguments when it is installed.
#define FIGHT_HOOK(name, ...)                                    \
  do {                                                           \
    if (fight_hooks()->name) fight_hooks()->name(__VA_ARGS__);   \
  } while (0)

#endif

#ifndef SIMULATION_FIGHT_HOOKS_H
#define SIMULATION_FIGHT_HOOKS_H

// What the fight start, the frame step and the match end ask of the rest of
// the game: the script hooks, the centre-screen message, the chat log, the
// options, sounds, the camera, the ground-impact markers, replay playback and
// the game server. The simulation runs headless and links none of them, so
// the shell installs this table at start-up. A null entry does nothing and a
// null getter answers 0; the few entries whose work the simulation's own
// state depends on say what happens without them.

struct FightHooks {
  // Script hooks of the Lua host.
  void (*script_enter_frame)();
  void (*script_end_game)(int result_kind);
  void (*script_enter_freeze)();
  void (*script_exit_freeze)();
  void (*script_match_begin)();
  void (*script_leave_game)();
  /// Loads a script: a file name under "data/script/" and an optional argument.
  void (*script_load)(const char* command);

  // Centre-screen message of the scene drawing.
  void (*clear_message)();
  /// Three lines in font 2 and the message colour for `seconds`; never pauses the game.
  void (*show_message)(const char* line1, const char* line2, const char* line3, int seconds);

  /// A text for the player's chat log with its message type (4: in-game).
  void (*chat_message)(const char* text, int type);
  /// The value of a named option ("autosave", "benchmark", "beginner"); 0 when unknown.
  int (*option_get)(const char* name);
  void (*option_set)(const char* name, int value);

  // Ground-impact markers of disqualified fighters.
  void (*ground_impact_set)(int player, const double pos[3]);
  void (*ground_impacts_clear)();
  /// One frame of fading fighter `player`'s marker at match frame `frame`: a size above 0 drops by 1
  /// unless it is 100 and the marker's frame is not `frame`.
  void (*ground_impact_shrink)(int player, int frame);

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

  // Results and replay playback.
  /// Game-over sounds and the result message.
  void (*finish_match)();
  /// Loads the next replay of the replay list.
  void (*next_replay)();
  /// Plays the loaded fight again from frame 0.
  void (*replay_rewind)(int flag);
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

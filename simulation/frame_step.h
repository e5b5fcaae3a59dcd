#ifndef SIMULATION_FRAME_STEP_H
#define SIMULATION_FRAME_STEP_H

// The fight advancing one frame at a time, and the turns around it. A frame
// is recorded (or, in a replay, applied) and match_frame advanced before the
// world step, so recorded frame n holds the state before the n-th step. Each
// frame has one collision pass and one exact world step of the fixed step
// size. Between turns the world stands still; offline the player ends the
// turn (begin_turn), in a server match the turn starts when every move is in.
// Main thread only.

// Frames after the processed end of a match before replay playback takes over.
#define REPLAY_HANDOVER_FRAMES 100
// Milliseconds after which a finished offline fight turns into replay playback.
#define AUTO_REPLAY_DELAY_MS 5000
// A fighter's move strings: 41 words, the encoded moves first, a second text from word 8.
#define MOVE_STRINGS_SIZE 164
#define MOVE_TEXT2_OFFSET 32

/// Advances one frame; with no_physics set (replaying frames quickly) the world is not stepped and
/// the replay cache is not written. Returns auto_replay_tick.
int step_frame(int no_physics);
/// Once per main-loop frame before step_frame: the server turn start, the turn countdown and the
/// reaction-time check.
void update_turn();
/// Starts the next turn: `frames` >= 1 lasts that many frames, else the next turnframes entry (a fixed
/// length early in a server match); switches the ghosts off and lets the fight run. Nothing while
/// the server has paused the game.
void begin_turn(int frames);
/// The next turnframes entry (the list used cyclically) plus 1; advances match_turn.
int next_turn_frames();
/// The turn's frames are used up: ghosts offline, the server's state and the reaction time in a
/// server match, move counts cleared, the script "enter_freeze" hook.
void enter_turn_freeze();
/// The reaction-time check of a server match: ends this client's turn when its time is up.
void check_turn_timeout();
/// turn_timeout = reactiontime x 1,000 + frame_tick (saturated).
void start_turn_timer();
/// auto_replay_tick = frame_tick + AUTO_REPLAY_DELAY_MS.
void schedule_auto_replay();
/// 1 when the fight runs live: no replay, no ghosts, not paused, match not over; else 0.
int fight_is_live();
/// 1 when the game is paused, a replay is played or ghosts are shown; else 0.
int fight_is_frozen();
/// The server's PAUSE: game_paused 2 with the selected fighter's ghost. Ignored during a replay.
void game_pause();
/// The server's UNPAUSE: the game runs again. Ignored during a replay.
void game_unpause();
/// Forgets the server matches counted since the player last acted.
void reset_idle_turns();
/// Server matches ended since the count was last reset.
int get_idle_turn_count();
/// 1 in the tick in which a server turn started, else 0; stored with the next recorded frame.
int get_turn_start_flag();
/// Turns every built, switched-on fighter's requested joint states and grips into motors and hand
/// sizes, and clears the requests.
void apply_pending_moves();
/// Puts the server's state of fighter p (0 or 1) into its bodies, with match_frame, match_over,
/// injury and score from the pending result. Returns 0, 1 when p names no built fighter.
int apply_server_player_state(int p);
/// Puts every moving object back to the pose and motion the server sent for it.
void reset_env_objects_to_state();
/// Fighter p's move strings (MOVE_STRINGS_SIZE bytes); nullptr outside 0..MAX_PLAYERS-1.
char* move_strings_get(int p);
/// Zeroes every fighter's move strings.
void clear_move_strings();

#endif

#ifndef NET_FLOW_H
#define NET_FLOW_H

// Moving the match between its modes on the player's request: ending the
// turn, pausing and single-stepping, rewinding a replay, asking for a new
// game. Offline these act on the local game; in a server match they speak to
// the server. Main thread only.

/// Ends the turn: offline the fighters' joint states are kept and the next turn starts (one frame
/// long with single_step set). Nothing in a server match yet, nor once the match is over.
void end_turn(int single_step);
/// Pauses or lets the fight run (single_step: one frame, then paused; during cache playback: one
/// playback step). Nothing in a server match unless a replay is shown.
void toggle_pause(int single_step);
/// Plays the loaded fight again from frame 0: the "leave_game" hook offline, then restart_replay.
void replay_rewind(int flag);
/// Playback speed 0 becomes 1; in a connected server match sends "READY", else starts a new local game.
void request_new_game();
/// Runs the script "leave_game" hook unless this client is in a server match (the server's
/// flow owns that hook there). Nothing without a script host.
void leave_game_offline();
/// Sends "READY" in a connected server match (a lost connection is reported and closed). Returns 0
/// sent, 1 not connected, 2 the send failed.
int send_ready();

/// Non-zero when the local user may change the selected fighter's joint states and grips now: not
/// in a replay, a fighter selected (and a joint unless allow_no_joint), not a spectator, the fight
/// frozen and not over, the joint intact unless allow_broken_joint, in a server match a full bout
/// list and the turn's moves not yet sent, and the fighter not disqualified.
int can_edit_joints(int allow_no_joint, int allow_broken_joint);
/// Selects fighter `player` (-1 clears): the select sound and, while the fight stands still, that
/// fighter's ghost.
void select_player_and_ghost(int player);
/// In a server match with an own fighter sends its real-time ghost line, at most once per
/// RTGHOST_INTERVAL_MS; offline nothing. Returns 0 sent, 1 not sent (offline, too soon, not
/// connected), 2 the send failed.
int net_send_rtghost();

// The other side sees our moves as they are made, but no more often than this.
#define RTGHOST_INTERVAL_MS 2000

#endif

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

#endif

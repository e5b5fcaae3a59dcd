#ifndef NET_FLOW_H
#define NET_FLOW_H

// Moving the match between its modes on the player's request: ending the
// turn, pausing and single-stepping, continuing a watched replay as a game,
// rewinding a replay, asking for a new game, selecting a fighter, and the shop
// scene (a replay continued as a game under a script). Offline these act on
// the local game; in a server match they speak to the server. An operation
// that does not apply in the present mode does nothing. Main thread only.

// The shop scene's replay, below the replay folder.
#define ZULISHOP_REPLAY "system/zulishop.rpl"
// Frames fighter 0's trail segments live while the shop is open.
#define ZULISHOP_TRAIL_LIFE 300
// The shop scene's one turn, in frames.
#define ZULISHOP_TURN_FRAMES 50
// edit_replay leaves a cached replay alone this close to its last cached frame.
#define EDIT_REPLAY_END_MARGIN 99

/// Ends the turn (turn_send.cpp): offline the fighters' joint states are kept and the next turn
/// starts (one frame long with single_step set; nothing once the match is over). In a server match
/// the own fighter's moves go to the server once per turn, while the fight stands still and the
/// room is full; in a batched match single_step steps inside the batch window, else "BATCH" ends it.
void end_turn(int single_step);
/// Pauses or lets the fight run (single_step: one frame, then paused; during cache playback: one
/// playback step). Nothing in a server match unless a replay is shown.
void toggle_pause(int single_step);
/// Continues the watched replay as an offline game from the present frame: a cached replay is
/// first re-simulated up to it (sound muted), the recorded frames are cut there, the cache is
/// cleared and the speeds become 1. Nothing with ghosts shown, once the match is over, or within
/// EDIT_REPLAY_END_MARGIN frames of the cache's end; past the last recordable frame the game stays
/// a paused replay.
void edit_replay();
/// After a settings change while a replay is shown: the "leave_game" hook offline, the replay
/// from frame 0, the blood stains cleared.
void reload_replay_view();
/// Plays the loaded fight again from frame 0 (reset_fight with flag): the "leave_game" hook
/// offline, selection and ghosts off, the camera-keyframe steps with their messages, replay mode on.
void replay_rewind(int flag);
/// Playback speed 0 becomes 1; in a connected server match sends "READY", else starts a new local game.
void request_new_game();
/// Runs the script "leave_game" hook unless this client is in a server match (the server's
/// flow owns that hook there). Nothing without a script host.
void leave_game_offline();
/// Sends "READY" in a connected server match (a lost connection is reported and closed) and sets
/// the match's ready flag, also when the send failed. Returns 0 sent, 1 not connected (nothing
/// done), 2 the send failed.
int send_ready();

/// Non-zero when the local user may change the selected fighter's joint states and grips now: not
/// in a replay, a fighter selected (and a joint unless allow_no_joint), not a spectator, the fight
/// frozen and not over, the joint intact unless allow_broken_joint, in a server match a full bout
/// list and the turn's moves not yet sent, and the fighter not disqualified.
int can_edit_joints(int allow_no_joint, int allow_broken_joint);
/// Selects fighter `player` (-1 clears) with body 0 as its selected body.
void set_selected_player(int player);
/// set_selected_player, then the select sound and, while the fight stands still, that fighter's ghost.
void select_player_and_ghost(int player);
/// Marks whether the server has fighter `player`'s moves for the turn (flag 0 or 1); plays the
/// select sound when flag is 1 or any fighter's moves are still marked. Nothing for a bad index.
void set_player_moved(int player, int flag);
/// Opens the shop scene: closes the game connection ("disconnected" when one was open), plays
/// "replay/system/zulishop.rpl" under `script` (a script command), fighter 0's trails lengthened,
/// its joints 0 to 2 dismembered, and continues it as a 50-frame turn. A missing shop
/// replay is reported and the scene opens over the present fight. Returns 0, 1 when the replay
/// could not be read.
int open_zulishop(const char* script);
/// Gives fighter 0's trails back the lifetimes open_zulishop replaced, and each body part the
/// gradient it had when the shop opened. Returns 0 when fighter 0 is drawn with the gradients it had
/// then (or the shop kept none), 1 when a part still differs.
int close_zulishop();
/// In a server match with an own fighter sends its real-time ghost line (turn_send.cpp), at most
/// once per RTGHOST_INTERVAL_MS; offline nothing. Returns 0 sent, 1 not sent (offline, too soon, not
/// connected), 2 the send failed (contact lost).
int net_send_rtghost();

// The other side sees our moves as they are made, but no more often than this.
#define RTGHOST_INTERVAL_MS 2000

#endif

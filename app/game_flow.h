#ifndef APP_GAME_FLOW_H
#define APP_GAME_FLOW_H

// The frame callback and the road of a game: what moves the game forward once
// per main-loop pass (network polls, the fight step, cache playback, the
// ghost preview, the scene, bruises and camera keyframes), how a game begins
// (a local fight, a server match, a tutorial) and how replays are browsed,
// restarted and opened by name. Main thread only.

// The frame callback polls the spectator links and downloads every this many calls.
#define LINK_POLL_INTERVAL 5
// Camera keyframes are stored every this many match frames while recording.
#define KEYFRAME_INTERVAL 10

/// The main loop's frame slot: polls, one step of the game, the scene, bruises and keyframes.
void app_frame_callback(int argument);

/// A new offline fight on the local rules with the default names ("zuli" unless logged in, "vav" ...).
void new_local_game();
/// new_local_game for the mod editor: the edited world, blood stains and turn changes kept.
void new_local_game_keep_world();
/// The fight of a freshly joined game server.
void start_mp_game();
/// A tutorial: loads `script` (a Lua command line) and starts a 100-frame fight.
void start_tutorial(const char* script);
/// Plays the loaded fight again from frame 0: restart_replay_flag(0).
void restart_replay();
/// Plays the loaded fight again from frame 0, reset_fight(flag) first. Camera keyframes move on at
/// every rewind: armed starts recording ("recording has started"), recording ends and plays
/// ("recording is complete"), stored keyframes play again ("viewing with keyframes" when they were
/// idle); without keyframes they are off.
void restart_replay_flag(int flag);
/// Opens replay `index` of the replay list; with an empty list starts a game instead.
void open_replay_at(int index);
/// The replay shown at start: the first of the replay list that holds a fight; when none does (or
/// the list is empty) a game of one's own starts instead.
void open_startup_replay();
/// The next replay of the list (after the last the first), then the camera for the fight. One that
/// holds no fight to show gives way to the one after it; with none to show the game stays as it was.
void next_replay();
/// The previous replay of the list (before the first the last), passing over those with no fight
/// to show as next_replay does.
void previous_replay();
/// Opens "replay/<name>" (a bare file name): 0 opened, 1 cannot open (reported; the game stays
/// playable), 2 refused name (not a bare name). A connected server is left only for a file that
/// holds a fight.
int load_replay_named(const char* name);
/// Opens a replay file by the path given (the command line). 0 opened, 1 cannot open (reported; an
/// offline fight is started so the game stays playable).
int load_replay_path(const char* path);
/// Clears the loaded mod, takes mod list entry `index` as the local rules' mod and starts a game.
void new_local_game_with_mod(int index);
/// Loads script list entry `index` into the Lua host; a failure is reported in the chat.
void load_script_at(int index);

/// Rescans the replay folder ("replay", names with "rpl"): the count, -1 when it cannot be opened.
int refresh_replay_list();
int refresh_mod_list();
int refresh_script_list();
int refresh_shader_list();
/// The index in the replay list of the replay being watched.
int get_replay_list_index();
void set_replay_list_index(int index);
/// Names in the replay list after the last scan (-1 when the folder could not be opened).
int get_replay_list_count();

/// One displayed frame of cache playback at the playback speed; shows the result a frame holds.
void step_cache_playback();
/// Frame callbacks run so far, and how many of them polled the links and downloads.
int get_frame_callback_count();
int get_link_poll_count();

#endif

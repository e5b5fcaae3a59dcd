#ifndef APP_STARTUP_H
#define APP_STARTUP_H

// The program's top level: the command line, the long-lived objects built
// before the main loop and destroyed after it, the start-up defaults once the
// window exists, and what the player sees first. Main thread only.

struct TextLines;
struct ScrollList;
struct WorkerThread;
struct AppCallbacks;

// The chat input keeps 32 lines.
#define CHAT_INPUT_LINES 32
// The version the title and the start-up defaults show.
#define GAME_VERSION_TEXT "4.7-beta4"
// Below this display height a first start picks the small window without shaders.
#define SMALL_SCREEN_MAX_HEIGHT 749
#define SMALL_WINDOW_WIDTH 960
#define SMALL_WINDOW_HEIGHT 540

/// Everything from the command line to the end of the main loop and the teardown. Returns 0
/// (exits with 1 after the usage text or when no window can be made).
int game_main(int argc, char** argv);
/// game_main's part before the main loop: the command line read, `callbacks` filled, the long-lived
/// objects built. Exits with 1 after the usage text.
void game_open(int argc, char** argv, AppCallbacks* callbacks);
/// game_main's part after the main loop: connections closed, history saved, everything freed.
void game_close();
/// The main loop's init callback: opens the replay of the command line or the replay folder's
/// first replay, or starts a fight.
void app_init_callback();
/// The downloads' notify handler, told once the download queue has run empty: with show_message prints
/// "Download complete", with flames "Download of flames cache complete" (both in-game messages).
void on_downloads_finished(int changed, int show_message, int flames);
/// Start-up values set once the window, the renderer and the GUI exist.
void apply_startup_defaults();
/// On a first start (no "default.cfg") on a display at most 749 pixels high: a 960 x 540 window without shaders.
void first_start_check();

/// The chat input's lines and their scroll model; nullptr outside start-up..shutdown.
TextLines* get_chat_input_lines();
ScrollList* get_chat_input_scroll();
/// The room-list refresh thread (not started); nullptr outside start-up..shutdown.
WorkerThread* get_server_refresh_thread();
/// Starts the room-list refresh thread unless it runs (or does not exist). Returns 0 started or running, 1 not.
int start_server_refresh();
/// Names found by the last scan of the replay folder; -1 when it could not be read.
int get_replay_count();

#endif

#ifndef APP_SDL_H
#define APP_SDL_H

// The SDL 2 side of the program: SDL and the audio device, the OpenGL window
// and its re-creation, the main loop with its fixed pacing, SDL events turned
// into calls of AppCallbacks, the frames-per-second title, screenshots and
// the mouse cursors. Main thread only.

// What the main loop calls; a null slot is skipped.
struct AppCallbacks {
    /// Once, after the window, the renderer and the GUI exist.
    void (*init)();
    /// Once per pass, twice at frame rate 30 (is_frame_repeat tells the second run).
    void (*frame)(int argument);
    /// SDL key code, scancode, modifier state, 1 pressed / 0 released. Returns non-zero when consumed.
    int (*keyboard)(int key, int scancode, int modifiers, int pressed);
    /// MOUSE_EVENT_DOWN or MOUSE_EVENT_UP, SDL button number, window pixel x and y.
    void (*mouse_button)(int event_type, int button, int x, int y);
    /// Wheel steps in x and y.
    void (*mouse_wheel)(int x, int y);
    /// Shift bits (1 left, 2 right), 1 for a left-button press, the pick ray under the pointer, pixel x and y.
    void (*mouse_motion)(int shift_mask, int clicked, const double origin[3], const double end[3], int x, int y);
    /// After the loop ended.
    void (*exit)();
};

#define MOUSE_EVENT_DOWN 1
#define MOUSE_EVENT_UP 2

// The version shown in the title holds 127 characters; the title 49.
#define VERSION_TEXT_SIZE 128
#define TITLE_TEXT_SIZE 50
#define WINDOW_TITLE "VORLANIK"

// Screenshot formats of write_screenshot.
#define SCREENSHOT_BMP 0
#define SCREENSHOT_PPM 1

/// Starts every SDL subsystem, the window, the audio device and the cursors.
/// Exits the process with status 1 when SDL cannot start or no window can be made.
void init_sdl(int width, int height);
/// Makes the OpenGL window (with its fall-backs) at width x height, titled "VORLANIK" like every
/// window made. Returns 0 made, 1 none could be made (the options may then be changed).
int create_window(int width, int height);
/// Re-creates the window, the renderer and the GUI at the option size (full screen by the option).
void recreate_window();
/// As recreate_window, keeping the GUI (keep_gui) or the window (keep_window).
void reload_graphics(int keep_gui, int keep_window);
/// Frees the renderer, the GUI, the cursors, the audio device, the window and its context, then SDL.
void shutdown_sdl();

/// White clear colour, then run_main_loop.
void enter_main_loop(int argc, char** argv, int width, int height, AppCallbacks* callbacks);
/// Settings, window, renderer, GUI, the init callback, the loop until quit, settings saved, everything freed.
void run_main_loop(AppCallbacks* callbacks);
/// run_main_loop's part before the loop: settings, window, renderer, GUI, start-up defaults, init callback.
void main_loop_open(AppCallbacks* callbacks);
/// One pass of the loop: events (and the pacing), music, one drawn frame presented.
void main_loop_pass(AppCallbacks* callbacks);
/// run_main_loop's part after the loop: settings saved, the exit callback, everything of SDL freed.
void main_loop_close(AppCallbacks* callbacks);
/// Paces the pass and handles every pending event.
void process_events(AppCallbacks* callbacks);
/// Draws one pass, presents it, updates the title and carries out a pending re-creation.
void main_loop_frame(AppCallbacks* callbacks);
/// Renderer begin, the frame callback once (twice at frame rate 30), renderer end.
void render_frame(int width, int height, AppCallbacks* callbacks, int argument);

/// Ends the main loop after the current pass (the console's /quit, the menus, the window's close).
void stop_main_loop();
void quit_game();
/// Non-zero while the main loop runs.
int main_loop_is_running();
/// Asks for a window re-creation at width x height at the end of the pass.
void request_window_resize(int width, int height);
/// Flips option "fullscreen" and asks for a re-creation at the option size.
void toggle_fullscreen();
/// The value of option "fullscreen".
int get_fullscreen();
/// Non-zero while the audio device is open.
int audio_is_open();
/// The first (widest) mode of the window's display into *width and *height. Returns 0, or 1 when it
/// cannot be read (then both are left alone).
int get_first_display_mode(int* width, int* height);
/// Non-zero while the window is minimised (nothing is drawn then).
int is_window_minimized();
/// Non-zero during the second frame callback of a pass.
int is_frame_repeat();
/// Non-zero in a pass that draws nothing and leaves the last presented picture on the screen (a
/// replaying fight under a menu page is drawn on every third pass only).
int is_picture_skipped();
/// A scene moving by itself under a menu page is drawn on every `passes`-th pass (3 at start-up;
/// 1 draws every pass, as the benchmark's comparison does; below 1 counts as 1).
void set_moving_scene_draw_passes(int passes);
/// Non-zero while the window has the keyboard focus.
int window_has_focus();
/// Moves the pointer to pixel (x, y) of the window.
void warp_mouse(int x, int y);
/// Shows cursor 1 for a non-zero kind, else cursor 0, while the window has the focus.
void set_mouse_cursor(int kind);
/// Mouse and camera keys belong to the game (returns the previous value; enable) or to the GUI (disable).
int enable_game_input();
void disable_game_input();
int get_game_input_enabled();
/// Stores the version shown in the title (cut to 127 characters).
void set_version_text(const char* text);
const char* get_version_text();
/// Milliseconds between the last two frames, 1..200.
int get_frame_delta_ms();
/// Relative mouse mode on (the motion turns the camera) or off, with grab_state[0] following.
/// Returns 0, 1 when SDL refused (one line on stderr; grab_state still follows `on`).
int set_camera_grab(int on);
/// grab_state[0]: 1 while the mouse turns the camera.
int get_camera_grab();
/// Sets grab_state[0] as it stands, leaving the relative mode alone: the mod editor's 2 while it
/// drags an item (the motion then neither turns the camera nor shows the pointer), 0 after.
void set_mouse_grabbed(int value);

/// Writes the window's back buffer to path: SCREENSHOT_BMP returns 0 or -1 (cannot make or write);
/// SCREENSHOT_PPM returns 0 or 1 (cannot open); any other format -1.
int write_screenshot(const char* path, int format);
/// Asks for "screenshots/screenshot-<day-hour-minute-second>.bmp"; it is written from this pass's
/// finished frame before the buffers swap, and reported in the chat.
void save_screenshot();

#endif

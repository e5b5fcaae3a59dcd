#ifndef APP_SDL_LOCAL_H
#define APP_SDL_LOCAL_H

// The main loop's globals, shared by the sdl_*.cpp files only.

#include <SDL.h>

struct WindowRecreate {
    int requested = 0;
    int height = 720;  // the default option size until someone asks for another
    int width = 1280;
};

struct SdlState {
    int main_loop_running = 1;
    WindowRecreate window_recreate;
    int frame_repeat = 0;
    int last_pass_tick = 0;
    int pass_elapsed = 0;
    int last_frame_tick = 0;  // 0 before the first frame
    int frame_delta_ms = 1;
    unsigned char fullscreen_switched = 0;
    int windowed_width = 0;
    int windowed_height = 0;
    int grab_state[2] = {0, 0};
    SDL_Window* window = nullptr;
    SDL_GLContext gl_context = nullptr;
    SDL_Renderer* sdl_renderer = nullptr;
    SDL_Cursor* cursors[2] = {nullptr, nullptr};
    int current_cursor_kind = 1;
    int audio_open = 0;
    int ttf_started = 0;  // this program started SDL_ttf and stops it
    int screen_texture_size[2] = {0, 0};
    int game_input_enabled = 1;
    int screenshot_pending = 0;
    // Idle menu: passes in a row with no event and the same scene, the scene's last signature and
    // whether this pass saw an event.
    int idle_passes = 0;
    unsigned scene_signature = 0;
    int pass_had_event = 0;
    // A menu page over a fight that moves by itself (a finished fight replaying): passes in a row
    // without an event, and whether this pass leaves the last presented picture on the screen.
    int moving_passes = 0;
    int picture_skipped = 0;
    char version_text[128] = "";
    char title_text[50] = "";
};

/// Counts a pass as idle (a menu page over a scene that did not change, no event) or starts over.
void note_idle_pass(SdlState* s);

/// Non-zero when the coming pass may leave the last presented picture on the screen: a scene moving
/// by itself under a menu page between its drawn passes, with no event, screenshot or window change
/// waiting.
int pass_skips_picture(const SdlState* s);

/// The main loop's globals; never null.
SdlState* sdl_state();
/// Builds both cursors into the state. Returns 0, or 1 when one could not be made.
int build_cursors();
/// Frees both cursors.
void free_cursors();
/// Presents the back buffer (through the SDL renderer when the window has one).
void present_frame();
/// Writes a requested screenshot from the finished back buffer (before the swap).
void take_pending_screenshot();
/// Frees the SDL renderer or the GL context, then the window.
void release_window();
/// Non-zero once SIGTERM or SIGINT arrived.
int quit_signal_received();

#endif

#include "app/sdl.h"
#include "app/sdl_local.h"

#include <SDL_mixer.h>
#include <SDL_ttf.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "app/lost_display.h"
#include "base/chatlog.h"
#include "base/music.h"
#include "base/options.h"
#include "base/sound.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "net/fighter_looks.h"
#include "render/renderer.h"
#include "render/screen_copy.h"

// Audio device: 44,100 Hz, 16-bit samples in the machine's order, stereo.
#define AUDIO_RATE 44100
#define AUDIO_CHANNELS 2
#define AUDIO_CHUNK_SIZE 8192
// Chat lines shown after the window is re-created.
#define RECREATE_CHAT_LINES 22
// Where glGetError is read after the window was made, reported as it always was.
#define CREATE_WINDOW_CHECK_LINE 391

static SdlState state;

// A quit signal only raises this flag; the loop ends at the next pass, so
// the settings are saved and everything is freed as on a normal quit.
static volatile sig_atomic_t quit_signal = 0;

static void on_quit_signal(int) { quit_signal = 1; }

SdlState* sdl_state() { return &state; }

int quit_signal_received() { return quit_signal != 0; }

static void install_quit_signals()
{
    struct sigaction action = {};
    action.sa_handler = on_quit_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void init_sdl(int width, int height)
{
    install_lost_display_handler();
    if (SDL_Init(SDL_INIT_EVERYTHING) != 0) {
        fprintf(stderr, "Unable to initialize SDL: %s\n", SDL_GetError());
        exit(1);
    }
    install_quit_signals();
    if (create_window(width, height) != 0) {
        SDL_Quit();
        exit(1);
    }
    if (Mix_OpenAudio(AUDIO_RATE, AUDIO_S16SYS, AUDIO_CHANNELS, AUDIO_CHUNK_SIZE) != 0) {
        fprintf(stderr, "Unable to open audio: %s\n", Mix_GetError());
        sound_unavailable();
    } else {
        state.audio_open = 1;
    }
    if (build_cursors() != 0)
        fprintf(stderr, "Failed to create custom cursor\n");
    else
        SDL_SetCursor(state.cursors[0]);
}

static void set_multisample(int on)
{
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, on ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, on ? 4 : 0);
}

void release_window()
{
    if (state.sdl_renderer) {
        // The SDL renderer owns the context it made.
        SDL_DestroyRenderer(state.sdl_renderer);
        state.sdl_renderer = nullptr;
    } else if (state.gl_context) {
        SDL_GL_DeleteContext(state.gl_context);
    }
    state.gl_context = nullptr;
    if (state.window) {
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
    }
}

// A window with its own GL context and no SDL renderer. Returns 1 made, 0 not.
static int create_plain_window(int width, int height, Uint32 flags)
{
    state.window = SDL_CreateWindow("Vorlanik", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!state.window)
        return 0;
    state.gl_context = SDL_GL_CreateContext(state.window);
    if (!state.gl_context) {
        SDL_DestroyWindow(state.window);
        state.window = nullptr;
        return 0;
    }
    SDL_GL_MakeCurrent(state.window, state.gl_context);
    return 1;
}

static int create_window_and_renderer(int width, int height, Uint32 flags)
{
    if (SDL_CreateWindowAndRenderer(width, height, flags, &state.window, &state.sdl_renderer) != 0) {
        state.window = nullptr;
        state.sdl_renderer = nullptr;
        return 0;
    }
    state.gl_context = SDL_GL_GetCurrentContext();
    return 1;
}

static void clear_and_show()
{
    if (state.sdl_renderer) {
        SDL_SetRenderDrawColor(state.sdl_renderer, 255, 255, 255, 255);
        SDL_RenderClear(state.sdl_renderer);
        SDL_RenderPresent(state.sdl_renderer);
    } else {
        gl_clear_window(1.0f, 1.0f, 1.0f);
        SDL_GL_SwapWindow(state.window);
    }
}

int create_window(int width, int height)
{
    // The renderers use the fixed-function pipeline: never a core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    int shaders = option_value(OPT_SHADERS);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, shaders ? 24 : 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, shaders ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    int antialiasing = option_value(OPT_ANTIALIASING);
    set_multisample(antialiasing);
    SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, 1);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (state.gl_context && !state.sdl_renderer)
        SDL_GL_DeleteContext(state.gl_context);
    state.gl_context = nullptr;

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (option_value(OPT_FULLSCREEN))
        flags |= SDL_WINDOW_FULLSCREEN;

    int made = create_window_and_renderer(width, height, flags);
    if (!made) {
        fprintf(stderr, "Unable to create OpenGL screen: %s\n", SDL_GetError());
        set_multisample(0);
        option_get(OPT_ANTIALIASING)->value = 0;
        made = create_window_and_renderer(width, height, flags);
        if (!made)
            fprintf(stderr, "Unable to create OpenGL screen: %s\n", SDL_GetError());
    }
    // Only a window made with multisampling asked is checked for its buffers: after the fallback
    // above the window is plain already, and making it once more would show the player (and any
    // tool that found it) a window that is gone a moment later.
    if (made && option_value(OPT_ANTIALIASING)) {
        int buffers = 0;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
        if (buffers < 1) {
            release_window();
            set_multisample(0);
            SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, -1);
            option_get(OPT_ANTIALIASING)->value = 0;
            made = create_plain_window(width, height, flags);
            if (!made)
                fprintf(stderr, "Unable to create OpenGL screen: %s\n", SDL_GetError());
        }
    }
    set_screen_copy_size(width, height);
    if (made) {
        int error = gl_error_state();
        if (error != 0) {
            fprintf(stderr, "[%s:%i] create window failed with error %i \n", "sdl", CREATE_WINDOW_CHECK_LINE, error);
            made = 0;
        }
    }
    if (!made) {
        // Last resort: the plainest window the driver offers.
        option_get(OPT_SHADERS)->value = 0;
        option_get(OPT_ANTIALIASING)->value = 0;
        release_window();
        set_multisample(0);
        SDL_GL_SetAttribute(SDL_GL_ACCELERATED_VISUAL, -1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        if (!create_plain_window(width, height, flags)) {
            fprintf(stderr, "Unable to create OpenGL screen: %s\n", SDL_GetError());
            return 1;
        }
    }

    // SDL makes the window untitled: a re-created one would stay nameless until the frame-rate
    // title is next renewed, 100 passes later.
    SDL_SetWindowTitle(state.window, WINDOW_TITLE);
    option_get(OPT_WIDTH)->value = width;
    option_get(OPT_HEIGHT)->value = height;
    state.screen_texture_size[0] = width;
    state.screen_texture_size[1] = height;

    if (!TTF_WasInit()) {
        if (TTF_Init() != 0)
            fprintf(stderr, "SDL_ttf Init failed %s\n", TTF_GetError());
        else
            state.ttf_started = 1;
    }
    clear_and_show();
    // epoxy resolves entry points on first use; a context it cannot read a
    // version from has none, so the features that need them are switched off.
    if (gl_context_version() == 0) {
        if (option_value(OPT_CHATCACHE) == 3)
            option_get(OPT_CHATCACHE)->value = 1;
        option_get(OPT_SHADERS)->value = 0;
    }
    return 0;
}

// Makes the window at width x height; when that fails, the window of the size and options it
// replaces is made again, so a size the display or GL refuses never ends the game.
static void create_window_or_restore(int width, int height, int old_width, int old_height)
{
    const int shaders = option_value(OPT_SHADERS);
    const int antialiasing = option_value(OPT_ANTIALIASING);
    if (create_window(width, height) == 0)
        return;
    fprintf(stderr, "Unable to make a %i x %i window, keeping %i x %i\n", width, height, old_width, old_height);
    option_get(OPT_SHADERS)->value = shaders;
    option_get(OPT_ANTIALIASING)->value = antialiasing;
    if (create_window(old_width, old_height) == 0)
        return;
    SDL_Quit();
    exit(1);
}

int audio_is_open() { return state.audio_open; }

int get_first_display_mode(int* width, int* height)
{
    int display = state.window ? SDL_GetWindowDisplayIndex(state.window) : 0;
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetDisplayMode(display, 0, &mode) != 0)
        return 1;
    *width = mode.w;
    *height = mode.h;
    return 0;
}

// The full-screen size: the display's first (widest) mode, then the
// narrowest mode still as wide as the option width at about its height.
static void fullscreen_size(int* width, int* height)
{
    int want_w = option_value(OPT_WIDTH);
    int want_h = option_value(OPT_HEIGHT);
    *width = want_w;
    *height = want_h;
    int display = state.window ? SDL_GetWindowDisplayIndex(state.window) : 0;
    if (display < 0)
        return;
    get_first_display_mode(width, height);
    SDL_DisplayMode mode;
    int tolerance = 10000;
    int modes = SDL_GetNumDisplayModes(display);
    for (int i = 1; i < modes; i++) {
        if (SDL_GetDisplayMode(display, i, &mode) != 0)
            continue;
        if (mode.w >= want_w && mode.w < *width && abs(mode.h - want_h) <= tolerance) {
            *width = mode.w;
            *height = mode.h;
            tolerance = 0;
        }
    }
}

static void remake_window()
{
    if (option_value(OPT_FULLSCREEN) == 1) {
        state.fullscreen_switched = 1;
        state.windowed_width = option_value(OPT_WIDTH);
        state.windowed_height = option_value(OPT_HEIGHT);
        int width, height;
        fullscreen_size(&width, &height);
        release_window();
        create_window_or_restore(width, height, state.screen_texture_size[0], state.screen_texture_size[1]);
        return;
    }
    if (state.fullscreen_switched) {
        option_get(OPT_WIDTH)->value = state.windowed_width;
        option_get(OPT_HEIGHT)->value = state.windowed_height;
        state.fullscreen_switched = 0;
        if (state.window)
            SDL_SetWindowFullscreen(state.window, 0);
    }
    release_window();
    create_window_or_restore(option_value(OPT_WIDTH), option_value(OPT_HEIGHT), state.screen_texture_size[0],
                             state.screen_texture_size[1]);
}

void reload_graphics(int keep_gui, int keep_window)
{
    int screen = get_current_screen();
    if (screen != SCREEN_PLAY)
        close_screen(screen);
    destroy_renderer();
    if (!keep_window)
        remake_window();
    create_renderer();
    present_frame();
    render_init_gl_state();
    if (!keep_gui) {
        delete get_gui_manager();
        set_gui_manager(new GuiManager());
    }
    if (screen != SCREEN_PLAY)
        set_screen(screen);
    else
        close_player_menu();
    // The looks' textures lived in the old renderer's texture objects. A new GUI's Hair Maker has
    // just set fighter 0's hair slots to its defaults without laying the hair out for them: the
    // looks are read and the hair built after it, or stale strands would show on the head.
    reload_customs(1);
    // The chat tabs' buttons live in the GUI and its wrapping in the fonts:
    // both may be new.
    chatlog_relayout();
    chatlog_set_visible_lines(RECREATE_CHAT_LINES);
}

void recreate_window() { reload_graphics(0, 0); }

void shutdown_sdl()
{
    destroy_renderer();
    // The GUI holds GL objects of the context, so it goes before the window.
    delete get_gui_manager();
    set_gui_manager(nullptr);
    free_cursors();
    if (state.audio_open) {
        music_shutdown();
        Mix_CloseAudio();
        state.audio_open = 0;
    }
    // Every SDL handle is freed while SDL still runs.
    free_sound_sets();
    release_window();
    if (state.ttf_started) {
        TTF_Quit();
        state.ttf_started = 0;
    }
    SDL_Quit();
}

void request_window_resize(int width, int height)
{
    state.window_recreate.requested = 1;
    state.window_recreate.height = height;
    state.window_recreate.width = width;
}

void toggle_fullscreen()
{
    OptionEntry* row = option_get(OPT_FULLSCREEN);
    row->value = !row->value;
    request_window_resize(option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
}

int get_fullscreen() { return option_value(OPT_FULLSCREEN); }

int is_window_minimized() { return state.window && (SDL_GetWindowFlags(state.window) & SDL_WINDOW_MINIMIZED) != 0; }

int window_has_focus() { return state.window && (SDL_GetWindowFlags(state.window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

void warp_mouse(int x, int y)
{
    if (state.window)
        SDL_WarpMouseInWindow(state.window, x, y);
}

void present_frame()
{
    if (state.sdl_renderer)
        SDL_RenderPresent(state.sdl_renderer);
    else if (state.window)
        SDL_GL_SwapWindow(state.window);
}

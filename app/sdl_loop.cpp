#include "app/sdl.h"
#include "app/sdl_local.h"

#include "app/autosave_writer.h"

#include <unistd.h>

#include <cstdio>

#include <ode/ode.h>

#include "render/gl.h"
#include "app/input.h"
#include "app/startup.h"
#include "base/camera.h"
#include "base/chatlog.h"
#include "base/config.h"
#include "base/heap.h"
#include "base/music.h"
#include "base/options.h"
#include "gui/gui_manager.h"
#include "gui/screens.h"
#include "net/connection.h"
#include "net/frame_events.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/replay_cache.h"
#include "render/forward.h"
#include "render/renderer.h"
#include "scene/current_screen.h"
#include "scene/frame_steps.h"
#include "scene/povray.h"
#include "shader/world_shader.h"
#include "simulation/multiplayer.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"

// The frame delta handed to timers stays within these bounds, so a stall
// (a file dialog, a debugger) never makes one frame jump far ahead.
#define FRAME_DELTA_MIN_MS 1
#define FRAME_DELTA_MAX_MS 200
// The title shows the frame rate every this many passes.
#define TITLE_PASSES 100
// A fight that moves by itself under a menu page (a finished fight replaying under the main menu) is
// drawn and presented on every this many passes, while the replay and the camera advance on every
// pass at the game's pace. Each presented frame costs the most of a pass (with antialiasing its
// multisampled buffer is resolved at every swap); an event draws its pass at once, so the menu
// answers as quickly as before.
#define MOVING_SCENE_DRAW_PASSES 3
// What the first fight's frames take of the heap beyond every frame before them (the rasteriser's
// bins grow with what a frame draws): 8-10 MiB at 1280x720, with room for larger windows.
#define FIRST_FIGHT_HEAP_BYTES (30u << 20)

static int moving_scene_draw_passes = MOVING_SCENE_DRAW_PASSES;
static int title_pass = 1;
static int title_reference_tick = -1;

void enter_main_loop(int argc, char** argv, int width, int height, AppCallbacks* callbacks)
{
    (void)argc;
    (void)argv;
    (void)width;
    (void)height;
    render_set_clear_color(1.0f, 1.0f, 1.0f);
    run_main_loop(callbacks);
}

// The first drawing of each kind of thing makes the GL build its programs for the states it meets;
// on a software rasteriser the first fight's first frame took 80-140 ms for it. One unseen picture
// of a fight, its blood, ghosts, HUD and widgets at start-up has most of them built while the game is still
// starting. It is cleared at once: the window's first showing presents the back buffer before any
// frame is drawn.
static void warm_up_fight_picture()
{
    if (!renderer || is_window_minimized())
        return;
    const FrameSteps* s = frame_steps();
    // The game starts on a replay behind the menu; a fight of one's own draws its fighters otherwise.
    ClientState* cs = get_client_state();
    const int replay_mode = cs->replay_mode;
    cs->replay_mode = 0;
    renderer->begin_frame();
    s->draw_scene();
    // A fight's moving joints are drawn as halves cut by a clip plane; the start-up replay's hold
    // still, so one stands in.
    static const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const float at[3] = {0.0f, 0.0f, 0.0f};
    render_draw_joint(at, identity, 0.01f, PASS_SOLID, 0, nullptr, nullptr);
    // A fight's first blood is drawn as a run of drops; no drop flies yet, so one stands in.
    const double drop[3] = {0.0, 0.0, 0.0};
    render_begin_transparent();
    render_begin_sprites();
    render_add_blood_drop(drop, drop, 0.01f, 0);
    render_end_sprites();
    // A turn's end shows the ghosts, drawn see-through and pushed back; the start-up replay has none.
    GameState* gs = get_game_state();
    const int ghost_mode = gs->ghost_mode;
    gs->ghost_mode = 2;
    s->draw_ghosts_and_transparent(gs);
    gs->ghost_mode = ghost_mode;
    s->finish_scene();
    s->draw_hud(gs, get_match_rules(), get_mp_match());
    if (GuiManager* gui = get_gui_manager())
        gui->draw_only();
    renderer->end_frame();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glFinish();
    cs->replay_mode = replay_mode;
    // The window's first events cost the first pass several milliseconds more.
    SDL_PumpEvents();
}

void main_loop_open(AppCallbacks* callbacks)
{
    SdlState* s = sdl_state();
    option_get(OPT_CHATCACHE)->value = 3;
    load_settings();
    if (frame_sounds_alloc() != 0)
        fprintf(stderr, "Unable to allocate the replay sound store\n");
    if (option_value(OPT_REPLAYCACHE) && replaycache_alloc() != 0)
        fprintf(stderr, "Unable to allocate the replay cache\n");
    init_sdl(option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
    apply_worldshader_preset();
    create_renderer();
    render_init_gl_state();
    set_gui_manager(new GuiManager());
    apply_startup_defaults();
    if (callbacks->init)
        callbacks->init();
    first_start_check();
    s->last_pass_tick = (int)SDL_GetTicks();
    if (access(".", R_OK | W_OK) != 0)
        chatlog_print("You don't have write permissions for Vorlanik folder. Some game features may not be available",
                      MSG_INGAME);
    SDL_StartTextInput();
    warm_up_fight_picture();
    // A fight's frames need megabytes more of the rasteriser's memory than any frame before the
    // first: taken fresh, their page faults held the first fight's first frame by 10 ms and more.
    heap_grow_touched(FIRST_FIGHT_HEAP_BYTES);
}

void main_loop_pass(AppCallbacks* callbacks)
{
    process_events(callbacks);
    // A track that ended on the mixer's thread is followed by the next one here.
    music_poll();
    // An autosave written on its own thread is reported once it has ended.
    autosave_poll();
    main_loop_frame(callbacks);
}

void main_loop_close(AppCallbacks* callbacks)
{
    // An animation still being written gets its end line, so the ray tracer can read it.
    povray_close_animation();
    SDL_StopTextInput();
    save_settings_on_exit();
    if (callbacks->exit)
        callbacks->exit();
    shutdown_sdl();
}

void run_main_loop(AppCallbacks* callbacks)
{
    main_loop_open(callbacks);
    while (sdl_state()->main_loop_running)
        main_loop_pass(callbacks);
    main_loop_close(callbacks);
}

// The frames-per-second title, renewed every TITLE_PASSES passes.
static void update_title()
{
    SdlState* s = sdl_state();
    int now = (int)SDL_GetTicks();
    if (title_reference_tick < 0)
        title_reference_tick = now;
    title_pass++;
    if (title_pass % TITLE_PASSES != 0)
        return;
    int elapsed = now - title_reference_tick;
    if (elapsed < 1)
        elapsed = 1;
    // The title buffer holds 49 characters; a long version text is cut.
    snprintf(s->title_text, sizeof s->title_text, "%s %.30s fps:%.0f", WINDOW_TITLE, s->version_text,
             TITLE_PASSES * 1000.0 / elapsed);
    if (s->window)
        SDL_SetWindowTitle(s->window, s->title_text);
    title_reference_tick = now;
}

// What a menu page shows over the scene: the screen, the fight's frame and state, the camera, the
// fighters' bodies and the chat. Equal signatures of two passes mean nothing on the screen moved.
static unsigned scene_signature()
{
    unsigned h = 2166136261u;
    auto mix = [&h](const void* data, size_t size) {
        const unsigned char* b = (const unsigned char*)data;
        for (size_t i = 0; i < size; i++)
            h = (h ^ b[i]) * 16777619u;
    };
    const GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    const int words[] = {get_current_screen(),     gs->match_frame,          gs->game_paused,
                         gs->match_over,           gs->turn_frame,           gs->ghost_mode,
                         cs->replay_mode,          cs->selected_player,      cs->selected_joint,
                         chatlog_get_line_count(), chatlog_get_first_line(), option_value(OPT_WIDTH),
                         option_value(OPT_HEIGHT)};
    mix(words, sizeof words);
    mix(&gs->ghost_counter, sizeof gs->ghost_counter);
    mix(camera_pos, sizeof(float) * 3);
    mix(camera_target, sizeof(float) * 3);
    for (int p = 0; p < MAX_PLAYERS; p++) {
        const Player* pl = player_get(p);
        for (int b = 0; pl && b < NUM_BODIES; b++) {
            if (pl->bodies[b])
                mix(dBodyGetPosition(pl->bodies[b]), sizeof(dReal) * 3);
        }
    }
    return h;
}

// A menu page (not the credits) over the scene of an offline game: the passes that may idle, or
// draw a moving scene on fewer passes.
static int menu_over_scene()
{
    const int screen = get_current_screen();
    // A connection is polled in the passes: it keeps its pace.
    const int online = net_is_connected(get_game_conn());
    // The credits move on every pass until they hand back to the menu: at the idle pace the roll
    // would leave the player for minutes before a blank screen that takes no keys.
    return screen != SCREEN_PLAY && screen != SCREEN_CREDITS && !online;
}

// A menu page drawn over the scene (the main menu and its sub-menus): the fight behind it is a
// backdrop whose moving picture may be drawn on fewer passes. The windows over the scene (the
// editors, the forges) keep drawing every pass: their preview is what the player watches.
static int menu_page_over_scene()
{
    const int screen = get_current_screen();
    return menu_over_scene() && screen_shows_scene(screen) && screen_page(screen) != nullptr;
}

void note_idle_pass(SdlState* s)
{
    // The fight itself never idles: its passes need no signature.
    if (!menu_over_scene()) {
        s->idle_passes = 0;
        s->moving_passes = 0;
        s->scene_signature = 0;
        s->pass_had_event = 0;
        return;
    }
    const unsigned signature = scene_signature();
    // Under a menu page a fight of one's own waiting for its turn is a backdrop, frozen or showing
    // its ghosts between turns: only the ghosts may change, at the idle pace. A finished fight whose
    // bodies still fall keeps the full pace until they rest, or the player would watch them settle in
    // slow motion.
    const GameState* gs = get_game_state();
    const int waiting = gs->game_paused || gs->ghost_mode != 0;
    const int backdrop = get_client_state()->replay_mode == 0 && waiting && !gs->match_over;
    const int moved = signature != s->scene_signature;
    if (!s->pass_had_event && (backdrop || !moved))
        s->idle_passes++;
    else
        s->idle_passes = 0;
    // Only the scene moved by itself: the coming passes may leave it as last drawn.
    if (!s->pass_had_event && moved && !backdrop && menu_page_over_scene())
        s->moving_passes++;
    else
        s->moving_passes = 0;
    s->scene_signature = signature;
    s->pass_had_event = 0;
}

int pass_skips_picture(const SdlState* s)
{
    if (s->moving_passes == 0 || s->moving_passes % moving_scene_draw_passes == 0)
        return 0;
    // The events may have changed the screen or asked for a picture: the pass draws.
    if (s->pass_had_event || s->screenshot_pending || s->window_recreate.requested)
        return 0;
    return menu_page_over_scene();
}

void main_loop_frame(AppCallbacks* callbacks)
{
    SdlState* s = sdl_state();
    s->picture_skipped = pass_skips_picture(s);
    render_frame(option_value(OPT_WIDTH), option_value(OPT_HEIGHT), callbacks, 0);
    if (s->picture_skipped) {
        // The widgets still take their input and time; the screen keeps the last presented frame.
        if (GuiManager* gui = get_gui_manager())
            gui->logic_only();
    } else if (!s->frame_repeat) {
        GuiManager* gui = get_gui_manager();
        if (gui)
            gui->logic_and_draw();
        take_pending_screenshot();
        present_frame();
    }
    s->picture_skipped = 0;
    povray_record_pass();
    update_title();
    note_idle_pass(s);
    if (s->window_recreate.requested) {
        option_get(OPT_WIDTH)->value = s->window_recreate.width;
        option_get(OPT_HEIGHT)->value = s->window_recreate.height;
        recreate_window();
        s->window_recreate.requested = 0;
    }
}

void render_frame(int width, int height, AppCallbacks* callbacks, int argument)
{
    (void)width;
    (void)height;
    SdlState* s = sdl_state();
    // A pass that keeps the last picture begins and ends no frame, as a minimised window.
    int minimized = is_window_minimized() || s->picture_skipped;
    if (!s->frame_repeat && !minimized && renderer) {
        renderer->begin_frame();
        // The cleared frame goes to the GL before the fight steps: a threaded software rasteriser
        // clears it meanwhile instead of idling until the first drawing is handed over.
        scene_hand_over();
    }

    int now = (int)SDL_GetTicks();
    get_client_state()->frame_tick = now;
    int delta = now - s->last_frame_tick;
    if (delta < FRAME_DELTA_MIN_MS)
        delta = FRAME_DELTA_MIN_MS;
    if (delta > FRAME_DELTA_MAX_MS)
        delta = FRAME_DELTA_MAX_MS;
    s->frame_delta_ms = delta;
    s->last_frame_tick = now;

    if (callbacks->frame)
        callbacks->frame(argument);
    if (option_value(OPT_FRAMERATE) == 30) {
        s->frame_repeat = 1;
        if (callbacks->frame)
            callbacks->frame(argument);
        s->frame_repeat = 0;
    }
    if (!minimized && renderer)
        renderer->end_frame();
    if (!is_window_minimized() && renderer)
        renderer->frame_number = get_game_state()->match_frame;
}

void stop_main_loop() { sdl_state()->main_loop_running = 0; }

void quit_game() { sdl_state()->main_loop_running = 0; }

int main_loop_is_running() { return sdl_state()->main_loop_running; }

int is_frame_repeat() { return sdl_state()->frame_repeat; }

int is_picture_skipped() { return sdl_state()->picture_skipped; }

void set_moving_scene_draw_passes(int passes) { moving_scene_draw_passes = passes < 1 ? 1 : passes; }

// A camera key held when the screen changes is let go elsewhere: its bit must not keep moving the
// camera behind the menu or after the return.
int enable_game_input()
{
    SdlState* s = sdl_state();
    int previous = s->game_input_enabled;
    if (previous == 0) {
        set_camera_keys(0);
        s->game_input_enabled = 1;
    }
    return previous;
}

void disable_game_input()
{
    SdlState* s = sdl_state();
    if (s->game_input_enabled == 1)
        set_camera_keys(0);
    s->game_input_enabled = 0;
}

int get_game_input_enabled() { return sdl_state()->game_input_enabled; }

void set_version_text(const char* text) { n_strncpyz(sdl_state()->version_text, text ? text : "", VERSION_TEXT_SIZE); }

const char* get_version_text() { return sdl_state()->version_text; }

int get_frame_delta_ms() { return sdl_state()->frame_delta_ms; }

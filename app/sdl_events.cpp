#include "app/sdl.h"
#include "app/sdl_local.h"

#include <cstdio>

#include "app/camera_modes.h"
#include "app/input.h"
#include "base/camera.h"
#include "base/options.h"
#include "gui/gui_manager.h"
#include "render/renderer.h"
#include "scene/povray.h"

// Pass lengths of the fixed frame pacing: two frame callbacks per pass at
// frame rate 30, one at 60.
#define PASS_MS_AT_30 32
#define PASS_MS_AT_60 16
// A menu page over a still scene is redrawn this often until an event comes, after this many
// passes in a row without a change.
#define IDLE_PASS_MS 200
#define IDLE_AFTER_PASSES 3
// Field of view of the main projection when the window comes back.
#define DEFAULT_FOV 50.0f

// Full screen toggles on the release of Ctrl+Return (either Ctrl alone) or,
// with Num Lock on, left Ctrl+Return or left Ctrl+keypad Enter.
static int is_fullscreen_toggle(const SDL_Keysym& key)
{
    int mod = key.mod;
    if (key.sym == SDLK_RETURN && (mod == KMOD_LCTRL || mod == KMOD_RCTRL))
        return 1;
    if (mod == (KMOD_LCTRL | KMOD_NUM) && (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER))
        return 1;
    return 0;
}

// The modifiers held when each key went down. The bindings act on release, and a quick hand (or
// xdotool) lets go of Ctrl or Shift before the letter: the release must still count as Ctrl+letter.
static Uint16 press_mods[SDL_NUM_SCANCODES];
static unsigned char press_seen[SDL_NUM_SCANCODES];

static void remember_press(const SDL_Keysym& key)
{
    if (key.scancode < 0 || key.scancode >= SDL_NUM_SCANCODES)
        return;
    press_mods[key.scancode] = key.mod;
    press_seen[key.scancode] = 1;
}

// The release as the bindings see it: with the modifiers of its press, when the press was seen.
static SDL_Keysym release_with_press_mods(const SDL_Keysym& key)
{
    SDL_Keysym out = key;
    if (key.scancode >= 0 && key.scancode < SDL_NUM_SCANCODES && press_seen[key.scancode]) {
        out.mod = press_mods[key.scancode];
        press_seen[key.scancode] = 0;
    }
    return out;
}

// Ctrl+F7, unless the game took the key, starts or stops writing every
// drawn pass into a POV-Ray animation.
static void on_key_down(const SDL_Keysym& key, AppCallbacks* cb)
{
    int taken = 0;
    if (cb->keyboard)
        taken = cb->keyboard(key.sym, key.scancode, key.mod, 1);
    if (taken == 0 && key.sym == SDLK_F7 && (key.mod & KMOD_CTRL))
        povray_toggle_recording();
}

static void pace_pass(SdlState* s)
{
    if (s->idle_passes >= IDLE_AFTER_PASSES) {
        // Nothing on the screen moves: sleep until an event comes or the idle pass is due.
        const int elapsed = (int)SDL_GetTicks() - s->last_pass_tick;
        if (elapsed >= 0 && elapsed < IDLE_PASS_MS)
            SDL_WaitEventTimeout(nullptr, IDLE_PASS_MS - elapsed);
        s->last_pass_tick = (int)SDL_GetTicks();
        return;
    }
    if (!option_value(OPT_FIXEDFRAMERATE))
        return;
    int now = (int)SDL_GetTicks();
    s->pass_elapsed = now - s->last_pass_tick;
    int target = option_value(OPT_FRAMERATE) == 30 ? PASS_MS_AT_30 : PASS_MS_AT_60;
    if (s->pass_elapsed >= 0 && s->pass_elapsed < target)
        SDL_Delay((Uint32)(target - s->pass_elapsed));
    s->last_pass_tick = (int)SDL_GetTicks();
}

static void pointer_ray(int x, int y, double origin[3], double end[3])
{
    render_unproject((float)x, (float)y, origin, end);
}

static void on_mouse_down(const SDL_MouseButtonEvent& e, AppCallbacks* cb, SdlState* s)
{
    if (e.button == SDL_BUTTON_LEFT) {
        double origin[3], end[3];
        pointer_ray(e.x, e.y, origin, end);
        int shift = SDL_GetModState() & (KMOD_LSHIFT | KMOD_RSHIFT);
        if (cb->mouse_motion)
            cb->mouse_motion(shift, 1, origin, end, e.x, e.y);
    } else if (e.button == SDL_BUTTON_RIGHT) {
        s->grab_state[0] = 1;
        if (SDL_SetRelativeMouseMode(SDL_TRUE) != 0)
            fprintf(stderr, "Failed to set GrabInput to SDL_GRAB_ON\n");
    }
    if (cb->mouse_button)
        cb->mouse_button(MOUSE_EVENT_DOWN, e.button, e.x, e.y);
}

static void on_mouse_up(const SDL_MouseButtonEvent& e, AppCallbacks* cb, SdlState* s)
{
    if (cb->mouse_button)
        cb->mouse_button(MOUSE_EVENT_UP, e.button, e.x, e.y);
    if (s->grab_state[0] && (e.button == SDL_BUTTON_RIGHT || e.x > 0)) {
        if (SDL_SetRelativeMouseMode(SDL_FALSE) != 0)
            fprintf(stderr, "Failed to unset GrabInput\n");
        s->grab_state[0] = 0;
    }
}

static void on_mouse_motion(const SDL_MouseMotionEvent& e, AppCallbacks* cb, SdlState* s)
{
    // The mod editor drags an item: the motion is the GUI's alone.
    if (s->grab_state[0] == 2)
        return;
    // While grabbed the motion turns the camera, twice as fast with Shift.
    if (s->grab_state[0]) {
        const int shift = SDL_GetModState() & (KMOD_LSHIFT | KMOD_RSHIFT);
        camera_mouse_step(shift ? CAMERA_MOUSE_SHIFT : CAMERA_MOUSE_PLAIN, e.xrel, e.yrel);
        return;
    }
    if (SDL_ShowCursor(SDL_QUERY) == SDL_DISABLE)
        SDL_ShowCursor(SDL_ENABLE);
    if (e.state != 0) {
        mouse_drag_handler((int)e.state, e.x, e.y);
        return;
    }
    double origin[3], end[3];
    pointer_ray(e.x, e.y, origin, end);
    if (cb->mouse_motion)
        cb->mouse_motion(0, 0, origin, end, e.x, e.y);
    mouse_hover_handler(e.x, e.y);
}

static void on_window_event(const SDL_WindowEvent& e, SdlState* s)
{
    if (e.event == SDL_WINDOWEVENT_SHOWN) {
        if (!s->fullscreen_switched) {
            present_frame();
            render_set_perspective(DEFAULT_FOV);
        }
    } else if (e.event == SDL_WINDOWEVENT_RESTORED) {
        if (option_value(OPT_NORELOAD)) {
            present_frame();
            render_set_perspective(DEFAULT_FOV);
        } else {
            recreate_window();
        }
    }
}

// A slow pass reads many of the player's events at once; they must still act in the order they were
// made. The GUI's step handles its keys, then its mouse buttons, then its typed text, and the game's
// key bindings act here, before that step. So an event that would overtake one before it in the same
// pass is held for the next pass: a key-down or a button event after typed text (the last letter of
// a name before a fast Enter, or before a click on "save" or into another field), and a key after a
// button event (Escape right after a click on a menu item, a key typed into the field just clicked).
static SDL_Event held_event;
static bool event_held = false;

static bool next_event(SDL_Event* event)
{
    if (event_held) {
        *event = held_event;
        event_held = false;
        return true;
    }
    return SDL_PollEvent(event) == 1;
}

static bool is_button(const SDL_Event& event)
{
    return event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
}

static bool waits_for_last_pass(const SDL_Event& event, bool text_taken, bool button_taken)
{
    if (text_taken && (event.type == SDL_KEYDOWN || is_button(event)))
        return true;
    return button_taken && (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP);
}

void process_events(AppCallbacks* cb)
{
    SdlState* s = sdl_state();
    pace_pass(s);
    if (quit_signal_received())
        s->main_loop_running = 0;
    SDL_Event event;
    bool text_taken = false;
    bool button_taken = false;
    while (next_event(&event)) {
        if (waits_for_last_pass(event, text_taken, button_taken)) {
            held_event = event;
            event_held = true;
            break;
        }
        s->pass_had_event = 1;
        switch (event.type) {
        case SDL_QUIT:
            s->main_loop_running = 0;
            break;
        case SDL_KEYDOWN:
            if (!event.key.repeat)
                remember_press(event.key.keysym);
            on_key_down(event.key.keysym, cb);
            break;
        case SDL_KEYUP: {
            const SDL_Keysym key = release_with_press_mods(event.key.keysym);
            if (is_fullscreen_toggle(key))
                toggle_fullscreen();
            else if (cb->keyboard)
                cb->keyboard(key.sym, key.scancode, key.mod, 0);
            break;
        }
        case SDL_MOUSEWHEEL:
            if (cb->mouse_wheel)
                cb->mouse_wheel(event.wheel.x, event.wheel.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
            on_mouse_down(event.button, cb, s);
            break;
        case SDL_MOUSEBUTTONUP:
            on_mouse_up(event.button, cb, s);
            break;
        case SDL_MOUSEMOTION:
            on_mouse_motion(event.motion, cb, s);
            break;
        case SDL_WINDOWEVENT:
            on_window_event(event.window, s);
            break;
        default:
            break;
        }
        GuiManager* gui = get_gui_manager();
        if (gui)
            gui->push_input(event);
        if (event.type == SDL_TEXTINPUT)
            text_taken = true;
        button_taken = button_taken || is_button(event);
    }
    update_held_camera_keys();
}

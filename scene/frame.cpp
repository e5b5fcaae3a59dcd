#include "scene/frame.h"

#include "base/camera.h"
#include "base/colors.h"
#include "base/options.h"
#include "net/playback.h"
#include "scene/current_screen.h"
#include "scene/frame_steps.h"
#include "scene/scene_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/world.h"

static int displayed_frames = 0;
static double altimeter_pos[2] = {0.0, 0.0};

const double* get_altimeter_pos() { return altimeter_pos; }

int get_displayed_frame_count() { return displayed_frames; }

// Flames move while the fight runs, on the first frame so a fresh fight shows
// them, and while the flame forge previews an edit in a frozen fight.
static int flames_due(const GameState* gs)
{
    const int running =
        gs->game_paused == 0 && gs->ghost_mode == 0 && (!is_cache_playback() || get_playback_speed() != 0.0);
    return running || gs->match_frame == 0 || gs->flame_preview == 1;
}

static void step_effects(const FrameSteps* s, const GameState* gs)
{
    if (option_value(OPT_PARTICLES) && flames_due(gs))
        s->emit_flames();
    if (option_value(OPT_HAIR) && !is_cache_playback() && gs->game_paused == 0 && gs->ghost_mode == 0) {
        if (option_value(OPT_ZULI))
            s->step_hair(0);
        if (option_value(OPT_VAV))
            s->step_hair(1);
    }
}

// The 3-D steps after the renderer's scene pass: markers, projections of the
// labels the HUD draws later, blood, ghosts, the scripts' 3-D drawing.
static void draw_scene_overlays(const FrameSteps* s, const GameState* gs)
{
    s->draw_scene();
    if (option_value(OPT_GRIP)) {
        if (is_cache_playback())
            s->draw_cached_grips(gs->match_frame);
        else
            s->draw_grips(gs);
    }
    int fighter = 0, body = 0;
    if (option_value(OPT_ALTIMETER) && s->highest_body(&fighter, &body) == 0)
        s->project_body_pos(fighter, body, altimeter_pos);
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        Player* p = player_get(i);
        if (p && p->emote.text[0])
            s->project_body_label_pos(i, 0, p->emote.label_pos);
    }
    if (option_value(OPT_BLOOD) && option_value(OPT_FLUID))
        s->draw_blood_drops();
    s->draw_ghosts_and_transparent(gs);
    if (s->get_camera_mode() == CAMERA_MODE_TARGET_MARKER)
        s->draw_camera_target();
    if (const auto draw3d = scene_hooks()->script_draw3d)
        draw3d();
    s->finish_scene();
    s->draw_shout_texts();
    s->draw_keyframe_markers(gs);
}

static void draw_page_of(const FrameSteps* s, int screen)
{
    const SceneHooks* h = scene_hooks();
    PageFn page = h->screen_page ? h->screen_page(screen) : nullptr;
    if (!page)
        return;
    s->begin_2d();
    s->draw_page(page);
    s->update_mouse_cursor();
    s->end_2d();
}

void display_frame(const MatchRules* rules, const MpMatch* match)
{
    displayed_frames++;
    const FrameSteps* s = frame_steps();
    const GameState* gs = get_game_state();
    step_effects(s, gs);
    // The second run of a 30 fps pass moves the effects only: the picture is the first run's.
    const SceneHooks* h = scene_hooks();
    if (h->is_frame_repeat && h->is_frame_repeat())
        return;
    // A pass that keeps the picture on the screen still follows the fight with the camera, so the
    // next drawn picture is the one every pass drawing would have shown.
    if (h->is_picture_skipped && h->is_picture_skipped()) {
        if (h->screen_shows_scene && h->screen_shows_scene(get_current_screen()) && h->update_camera_view)
            h->update_camera_view(const_cast<GameState*>(gs), CAMERA_SMOOTHING);
        return;
    }
    s->update_chat_layer();
    const int screen = get_current_screen();
    set_named_color(FRAME_BASE_COLOR);
    const int show_scene = h->screen_shows_scene ? h->screen_shows_scene(screen) : 0;
    if (show_scene) {
        // The camera keeps its smoothing state in its own record; the game state is only read.
        if (h->update_camera_view)
            h->update_camera_view(const_cast<GameState*>(gs), CAMERA_SMOOTHING);
        if (h->is_window_minimized && h->is_window_minimized())
            return;
        draw_scene_overlays(s, gs);
        if (show_scene != 1 || !(h->screen_page && h->screen_page(screen))) {
            if (option_value(OPT_AVATAR) && show_scene == 1 && get_client_state()->game_type == GAME_SERVER)
                s->draw_avatars_3d();
            s->draw_hud(gs, rules, match);
            return;
        }
    }
    // Read again: a script's 3-D hook may have switched screens, and its page shows at once.
    draw_page_of(s, get_current_screen());
}

void draw_screen_page() { draw_page_of(frame_steps(), get_current_screen()); }

/*
 * Builds the real FrameSteps record once, at static initialisation, from the scene's own
 * functions, with small wrappers where a step needs adapting. The renderer's scene pass and finish
 * skip a null renderer and end with scene_hand_over. Avatar heads and badges are drawn between a
 * pushed and a popped projection, and text is dispatched by alignment. frame_steps returns
 * whichever record set_frame_steps installed, and the scene_flush flag decides whether
 * scene_hand_over calls glFlush.
 */
#include "scene/frame_steps.h"

#include "render/gl.h"
#include "base/camera.h"
#include "base/options.h"
#include "net/game_connection.h"
#include "render/flames.h"
#include "render/renderer.h"
#include "scene/chat_caches.h"
#include "scene/chat_layer.h"
#include "scene/draw_2d.h"
#include "scene/fight_scene.h"
#include "scene/frame.h"
#include "scene/frame_hooks.h"
#include "scene/hud.h"
#include "scene/project_body.h"
#include "scene/scene_hooks.h"
#include "scene/text.h"
#include "simulation/blood.h"
#include "simulation/world.h"

// Starts at 1, so the parts are flushed unless set_scene_flush(0) is called.
static int scene_flush = 1;

void set_scene_flush(int on) { scene_flush = on; }

// The scene is the most of a frame's rasterising. Handed over in parts, a threaded software
// rasteriser fills the pixels of one part while this thread still sends the next, then the HUD and
// GUI, instead of all of it waiting for the swap; what the frame shows is the same.
void scene_hand_over()
{
    // glFlush sends the queued commands to the GL without waiting for them to complete, so this
    // thread goes on at once.
    if (scene_flush)
        glFlush();
}

static void run_draw_scene()
{
    // With no renderer, both the pass and its hand-over are skipped, and the frame's overlays
    // still follow.
    if (!renderer)
        return;
    renderer->draw_scene();
    scene_hand_over();
}

static void run_finish_scene()
{
    if (!renderer)
        return;
    renderer->finish_scene();
    scene_hand_over();
}

static void run_draw_avatars_3d()
{
    // The pop comes after both draws, so the projection pushed here is back in place before the
    // HUD steps that follow.
    render_push_projection();
    draw_avatar_heads();
    draw_avatar_badges();
    render_pop_projection();
}

static void run_draw_avatars_2d()
{
    draw_avatar_labels();
    draw_player_icons();
    draw_second_icons();
}

static void run_draw_page(PageFn page) { page(); }

static void run_text(int face, int align, float x, float y, const char* text)
{
    // The centred call ignores x and takes its arguments in another order. Any align value other
    // than centred or right draws from the left edge.
    if (align == FRAME_TEXT_CENTRED)
        text_draw_centered(text, y, face);
    else if (align == FRAME_TEXT_RIGHT)
        text_draw_right(face, x, y, text);
    else
        text_draw(face, x, y, text);
}

void draw_hud_chat(int chatcache)
{
    // The cached layers 1 to 3 draw whatever the option "chat" says; every other value, 0
    // included, draws the lines directly, and only while that option is set.
    switch (chatcache) {
    case 2:
        text_layer_draw();
        break;
    case 3:
        chat_fbo_draw();
        break;
    case 1:
        screen_copies_draw();
        break;
    default:
        if (option_value(OPT_CHAT))
            draw_chat_lines(1);
        break;
    }
}

static FrameSteps make_default_steps()
{
    // Value-initialised, so a field not assigned below would be null. display_frame calls its
    // steps without checking for that.
    FrameSteps s{};
    s.emit_flames = &emit_flames;
    s.step_hair = &frame_step_hair;
    s.update_chat_layer = &update_chat_layer;
    s.get_camera_mode = &get_camera_mode;
    s.draw_scene = &run_draw_scene;
    s.draw_grips = &draw_grips;
    s.draw_cached_grips = &draw_cached_grips;
    s.highest_body = &scene_highest_body;
    s.project_body_pos = &project_body_pos;
    s.project_body_label_pos = &project_body_label_pos;
    s.draw_blood_drops = &draw_blood_drops;
    s.draw_ghosts_and_transparent = &draw_ghosts_and_transparent;
    s.draw_camera_target = &draw_camera_target;
    s.finish_scene = &run_finish_scene;
    s.draw_shout_texts = &draw_shout_texts;
    s.draw_keyframe_markers = &draw_keyframe_markers;
    s.draw_avatars_3d = &run_draw_avatars_3d;
    s.draw_hud = &draw_hud;
    s.begin_2d = &begin_2d;
    s.end_2d = &end_2d;
    s.draw_page = &run_draw_page;
    s.update_mouse_cursor = &update_mouse_cursor;
    s.draw_avatars_2d = &run_draw_avatars_2d;
    s.draw_debug_overlay = &draw_debug_overlay;
    s.draw_scores = &draw_scores;
    s.draw_turn_timers = &draw_turn_timers;
    s.net_game_connected = &net_game_connected;
    s.text = &run_text;
    s.draw_joint_feedback = &draw_joint_feedback;
    s.draw_hint = &draw_hint;
    s.draw_player_info = &draw_player_info;
    s.draw_message = &draw_message;
    s.draw_chat = &draw_hud_chat;
    s.draw_speedometer = &draw_speedometer;
    s.draw_damagemeter = &draw_damagemeter;
    s.draw_scoring_meters = &draw_scoring_meters;
    s.draw_emotes = &draw_emotes;
    s.draw_name_flashes = &draw_name_flashes;
    return s;
}

// Exists from static initialisation, and active_steps points at it from the start, so frame_steps
// never returns null.
static const FrameSteps real_steps = make_default_steps();
static const FrameSteps* active_steps = &real_steps;

const FrameSteps* frame_steps() { return active_steps; }

// Passing default_frame_steps() has the same effect as nullptr.
void set_frame_steps(const FrameSteps* steps) { active_steps = steps ? steps : &real_steps; }

const FrameSteps* default_frame_steps() { return &real_steps; }

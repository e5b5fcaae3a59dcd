#ifndef SCENE_FRAME_STEPS_H
#define SCENE_FRAME_STEPS_H

// The scene's own steps display_frame and draw_hud call, one field each, so
// that the order of a frame can be watched: tests and benchmarks swap the
// record for a recording one. What a frame asks of the layers above (the
// window, the scripts' draw hooks, the camera's placement) goes through
// SceneHooks (scene/scene_hooks.h), not through this record. Main thread only.

struct GameState;
struct MatchRules;
struct MpMatch;

typedef void (*PageFn)();

// Text alignments of FrameSteps::text.
#define FRAME_TEXT_LEFT 0     // x is the left edge
#define FRAME_TEXT_RIGHT 1    // x is the margin from the window's right edge
#define FRAME_TEXT_CENTRED 2  // centred on the window; x unused

struct FrameSteps {
    // Effects that run even when nothing is drawn.
    void (*emit_flames)();
    void (*step_hair)(int fighter);
    // The 3-D scene.
    void (*update_chat_layer)();
    int (*get_camera_mode)();
    void (*draw_scene)();
    void (*draw_grips)(const GameState* gs);
    void (*draw_cached_grips)(int frame);
    /// Fighter and body index of this frame's highest body part; returns 0, or 1 when none was found.
    int (*highest_body)(int* fighter, int* body);
    void (*project_body_pos)(int fighter, int body, double out[2]);
    void (*project_body_label_pos)(int fighter, int body, double out[2]);
    void (*draw_blood_drops)();
    void (*draw_ghosts_and_transparent)(const GameState* gs);
    void (*draw_camera_target)();
    void (*finish_scene)();
    void (*draw_shout_texts)();
    void (*draw_keyframe_markers)(const GameState* gs);
    /// Avatar heads and badges in 3-D, between the renderer's pushed and popped projection.
    void (*draw_avatars_3d)();
    void (*draw_hud)(const GameState* gs, const MatchRules* rules, const MpMatch* match);
    // 2-D passes.
    void (*begin_2d)();
    void (*end_2d)();
    void (*draw_page)(PageFn page);
    void (*update_mouse_cursor)();
    // The HUD's pieces, in draw_hud's order.
    void (*draw_avatars_2d)();
    void (*draw_debug_overlay)(const GameState* gs);
    void (*draw_scores)(int screen);
    void (*draw_turn_timers)(const GameState* gs, const MatchRules* rules);
    int (*net_game_connected)();
    /// 8-bit text in the current colour (FRAME_TEXT_* alignment).
    void (*text)(int face, int align, float x, float y, const char* text);
    void (*draw_joint_feedback)(const GameState* gs);
    void (*draw_hint)(const GameState* gs, const MpMatch* match);
    void (*draw_player_info)();
    void (*draw_message)();
    /// The chat lines by the option "chatcache" (see draw_hud_chat).
    void (*draw_chat)(int chatcache);
    void (*draw_speedometer)();
    void (*draw_damagemeter)(const GameState* gs);
    void (*draw_scoring_meters)(const GameState* gs);
    void (*draw_emotes)(const GameState* gs);
    void (*draw_name_flashes)();
};

/// The record in use: the real steps unless set_frame_steps gave another.
const FrameSteps* frame_steps();
/// Uses `steps` (kept by pointer, must outlive its use); nullptr restores the real steps.
void set_frame_steps(const FrameSteps* steps);
/// The real steps.
const FrameSteps* default_frame_steps();
/// Whether the scene's drawing is handed to the GL in parts as it is drawn (1, the default: after
/// the floor shadows, each fighter, the renderer's scene pass and its finish) or left queued until
/// the swap (0); benchmarks compare the two in one run.
void set_scene_flush(int on);
/// Hands what the scene has drawn so far to the GL, unless set_scene_flush(0) said otherwise.
void scene_hand_over();

/// The chat lines as the HUD draws them: 2 the text layer, 3 the framebuffer layer, 1 the screen
/// copies, any other value the lines themselves when the option "chat" is set.
void draw_hud_chat(int chatcache);

#endif

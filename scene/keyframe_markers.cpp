#include "scene/frame.h"

#include "base/camera_keyframes.h"
#include "base/colors.h"
#include "base/options.h"
#include "render/renderer.h"
#include "scene/frame_hooks.h"
#include "simulation/world.h"

// The baked path is shown at every second frame: dense enough to read as a line.
#define KEYFRAME_PATH_STEP 2
#define KEYFRAME_PATH_LAST (CAMERA_KEYFRAMES - 2)
#define KEYFRAME_SLOT_SIZE 0.1f
#define KEYFRAME_CURRENT_SIZE 0.2f
#define KEYFRAME_PATH_SIZE 0.05f

void draw_keyframe_markers(const GameState* gs)
{
    if (!option_value(OPT_KEYFRAMES))
        return;
    render_begin_transparent();
    render_begin_sprites();
    set_named_color(KEYFRAME_SLOT_COLOR);
    // Slots fill from the start, so the first free one ends the list.
    for (int i = 0; i < CAMERA_KEYFRAMES; i++) {
        const CameraKeyframe* k = camera_keyframe_slot(i);
        if (!k || !k->used)
            break;
        render_draw_marker(k->pos[0], k->pos[1], k->pos[2], KEYFRAME_SLOT_SIZE);
    }
    for (int frame = 0; frame <= KEYFRAME_PATH_LAST; frame += KEYFRAME_PATH_STEP) {
        float pos[3];
        if (frame_camera_path_pos(frame, pos) != 0)
            continue;
        if (gs && frame == gs->match_frame) {
            set_named_color(KEYFRAME_CURRENT_COLOR);
            render_draw_marker(pos[0], pos[1], pos[2], KEYFRAME_CURRENT_SIZE);
        } else {
            set_named_color(KEYFRAME_PATH_COLOR);
            render_draw_marker(pos[0], pos[1], pos[2], KEYFRAME_PATH_SIZE);
        }
    }
    render_end_sprites();
}

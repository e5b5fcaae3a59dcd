/*
 * Tracks the highest body part and the fastest one, by squared speed, both for the current frame
 * and for all time, in one file-level record. scene_extremes_new_frame clears only the per-frame
 * half, and scene_extremes_note is fed each part's values. reset_scene_extremes clears everything,
 * and -1 marks that no part has been recorded yet.
 */
#include "scene/fight_scene.h"
#include "scene/fight_scene_local.h"

// The all-time values outlive frames; only a new fight resets them.
static SceneExtremes extremes = {0.0f, -1, -1, 0.0f, -1, -1, 0.0f, -1, -1, 0.0f, -1, -1};

const SceneExtremes* get_scene_extremes() { return &extremes; }

void reset_scene_extremes() { extremes = {0.0f, -1, -1, 0.0f, -1, -1, 0.0f, -1, -1, 0.0f, -1, -1}; }

void scene_extremes_new_frame()
{
    extremes.frame_height = 0.0f;
    extremes.frame_height_body = -1;
    extremes.frame_height_player = -1;
    extremes.frame_speed_sq = 0.0f;
    extremes.frame_speed_body = -1;
    extremes.frame_speed_player = -1;
}

int scene_highest_body(int* fighter, int* body)
{
    // Returns 1 when no part rose above height 0 this frame. Otherwise it returns 0 and writes the
    // fighter and part through whichever pointers are non-null.
    if (extremes.frame_height_body < 0)
        return 1;
    if (fighter)
        *fighter = extremes.frame_height_player;
    if (body)
        *body = extremes.frame_height_body;
    return 0;
}

void scene_extremes_note(int player, int body, float height, float speed_sq)
{
    // The comparisons are strict, so on a tie the part noted first stays, and a height or squared
    // speed at or below 0 is never recorded.
    if (height > extremes.frame_height) {
        extremes.frame_height = height;
        extremes.frame_height_body = body;
        extremes.frame_height_player = player;
    }
    if (height > extremes.top_height) {
        extremes.top_height = height;
        extremes.top_height_body = body;
        extremes.top_height_player = player;
    }
    if (speed_sq > extremes.frame_speed_sq) {
        extremes.frame_speed_sq = speed_sq;
        extremes.frame_speed_body = body;
        extremes.frame_speed_player = player;
    }
    if (speed_sq > extremes.top_speed_sq) {
        extremes.top_speed_sq = speed_sq;
        extremes.top_speed_body = body;
        extremes.top_speed_player = player;
    }
}

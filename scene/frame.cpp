#include "scene/frame.h"

#include "render/renderer.h"

static int displayed_frames = 0;

// The renderer draws the fighters, objects and floor itself; the HUD and the
// 2-D pages are drawn over it once they exist.
void display_frame(const MatchRules* rules, const MpMatch* match)
{
    (void)rules;
    (void)match;
    displayed_frames++;
    if (!renderer)
        return;
    renderer->draw_scene();
    renderer->finish_scene();
}

void draw_screen_page()
{
}

int get_displayed_frame_count()
{
    return displayed_frames;
}

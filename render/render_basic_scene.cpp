#include "render/gl.h"
#include "render/render_basic.h"

#include "render/render_hooks.h"

// The first 3-D pass of a frame, the fight and the floor under it, is the scene's.

void RenderBasic::draw_scene()
{
    if (render_hooks()->draw_scene_pass)
        render_hooks()->draw_scene_pass();
}

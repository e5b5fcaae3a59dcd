#include "render/renderer.h"

#include <cstring>

#include "base/colors.h"
#include "base/options.h"
#include "render/render_basic.h"

Render* renderer = nullptr;

Texture* head_frame_textures[RENDER_PLAYERS][RENDER_HEAD_FRAMES];
Texture* bodypart_textures[RENDER_PLAYERS][RENDER_BODY_PARTS];
Texture* bodypart_bump_textures[RENDER_PLAYERS][RENDER_BODY_PARTS];
Texture* obj_textures[RENDER_PLAYERS][RENDER_BODY_PARTS];
Texture* joint_textures[RENDER_PLAYERS][RENDER_JOINTS];
Texture* joint_bump_textures[RENDER_PLAYERS][RENDER_JOINTS];
Texture* two_tone_textures[RENDER_PLAYERS];
Texture* icon_textures[RENDER_PLAYERS];
Texture* clan_icon_textures[RENDER_PLAYERS];
Texture* ground_textures[RENDER_PLAYERS];
Texture* dq_textures[RENDER_PLAYERS];
Texture* hair_textures[RENDER_PLAYERS];
float ring_tables[RING_TABLES][RING_TABLE_SIZE];

static Render* make_basic() { return new RenderBasic(); }

// Until the application names the shader renderers, every choice makes the fixed-function one.
static const RendererMakers basic_makers = {&make_basic, &make_basic, &make_basic};
static const RendererMakers* default_makers = &basic_makers;
static const RendererMakers* makers = &basic_makers;

void set_default_renderer_makers(const RendererMakers* m)
{
    default_makers = m ? m : &basic_makers;
    makers = default_makers;
}

void set_renderer_makers(const RendererMakers* m) { makers = m ? m : default_makers; }

void copy_renderer_textures()
{
    Render* r = renderer;
    if (!r)
        return;
    for (int p = 0; p < RENDER_PLAYERS; p++) {
        for (int f = 0; f < RENDER_HEAD_FRAMES; f++)
            head_frame_textures[p][f] = r->head_frame_textures[p][f];
        for (int b = 0; b < RENDER_BODY_PARTS; b++) {
            bodypart_textures[p][b] = r->bodypart_textures[p][b];
            bodypart_bump_textures[p][b] = r->bodypart_bump_textures[p][b];
            obj_textures[p][b] = r->obj_textures[p][b];
        }
        for (int j = 0; j < RENDER_JOINTS; j++) {
            joint_textures[p][j] = r->joint_textures[p][j];
            joint_bump_textures[p][j] = r->joint_bump_textures[p][j];
        }
        two_tone_textures[p] = r->two_tone_textures[p];
        icon_textures[p] = r->icon_textures[p];
        clan_icon_textures[p] = r->clan_icon_textures[p];
        dq_textures[p] = r->dq_textures[p];
        ground_textures[p] = r->ground_textures[p];
        hair_textures[p] = r->hair_textures[p];
    }
    memcpy(ring_tables, r->ring_tables, sizeof ring_tables);
}

// The arrays point into the renderer's own textures; once it is gone they
// must not lead anywhere.
static void clear_renderer_arrays()
{
    memset(head_frame_textures, 0, sizeof head_frame_textures);
    memset(bodypart_textures, 0, sizeof bodypart_textures);
    memset(bodypart_bump_textures, 0, sizeof bodypart_bump_textures);
    memset(obj_textures, 0, sizeof obj_textures);
    memset(joint_textures, 0, sizeof joint_textures);
    memset(joint_bump_textures, 0, sizeof joint_bump_textures);
    memset(two_tone_textures, 0, sizeof two_tone_textures);
    memset(icon_textures, 0, sizeof icon_textures);
    memset(clan_icon_textures, 0, sizeof clan_icon_textures);
    memset(ground_textures, 0, sizeof ground_textures);
    memset(dq_textures, 0, sizeof dq_textures);
    memset(hair_textures, 0, sizeof hair_textures);
    memset(ring_tables, 0, sizeof ring_tables);
}

// Makes a renderer of one kind active. A failed init may have built part of
// its GL objects, so it is released before it is deleted.
static bool try_renderer(Render* (*make)())
{
    renderer = make();
    copy_renderer_textures();
    if (renderer->init())
        return true;
    renderer->release();
    delete renderer;
    renderer = nullptr;
    clear_renderer_arrays();
    return false;
}

void create_renderer()
{
    // A second renderer would share the fonts and globals of the first.
    if (renderer)
        destroy_renderer();
    gl_pin_driver();
    bool shaders = option_value(OPT_SHADERS) != 0;
    bool raytracing = option_value(OPT_RAYTRACING) != 0;
    if (shaders && raytracing) {
        if (try_renderer(makers->raytrace))
            return;
        // The ray tracer's failure may have switched the shaders off.
        if (option_value(OPT_SHADERS) && try_renderer(makers->shader))
            return;
    } else if (shaders) {
        if (try_renderer(makers->shader))
            return;
    } else if (try_renderer(makers->basic)) {
        return;
    }
    // The fixed-function renderer is the last resort: it stays whatever init says.
    renderer = makers->basic();
    copy_renderer_textures();
    renderer->init();
}

void destroy_renderer()
{
    if (!renderer)
        return;
    renderer->release();
    delete renderer;
    renderer = nullptr;
    clear_renderer_arrays();
    set_color_output(nullptr, nullptr);
}

#include "render/render_basic.h"
#include "render/gl.h"

#include <cstdio>
#include <new>

#include "base/options.h"
#include "render/bump_mesh.h"
#include "render/render_hooks.h"
#include "simulation/blood.h"

RenderBasic::RenderBasic()
    : bump_mapping(false), bump_sphere(nullptr), bump_box(nullptr), bump_capsule(nullptr), shadow_tex_scale(1.0f),
      shadow_tex_offset_u(0.5f), shadow_tex_offset_v(0.5f)
{}

// A caller that deletes without release still frees the meshes (their vertex
// arrays live in process memory, not in the context).
RenderBasic::~RenderBasic()
{
    free_bump_meshes();
    release_render_resources(this);
}

void RenderBasic::free_bump_meshes()
{
    BumpMesh** meshes[3] = {&bump_sphere, &bump_box, &bump_capsule};
    for (BumpMesh** m : meshes) {
        if (!*m)
            continue;
        (*m)->free_vertices();
        delete *m;
        *m = nullptr;
    }
}

// A mesh that cannot be built stays empty, and bump mapping goes off: the draws
// would otherwise have no vertices to hand to GL.
static BumpMesh* new_bump_mesh(bool* built)
{
    BumpMesh* mesh = new (std::nothrow) BumpMesh();
    if (!mesh)
        *built = false;
    return mesh;
}

bool RenderBasic::init()
{
    // A second init starts from nothing rather than losing the first one's meshes.
    free_bump_meshes();
    const bool supported = bump_mapping_supported();
    bump_mapping = supported && option_value(OPT_BUMPMAPPING) != 0;
    if (!bump_mapping && option_value(OPT_BODYTEXTURES) != 0) {
        // Turned off by the player, the driver is not to blame.
        if (!supported)
            fprintf(stderr, "Extensions for bump mapping unsupported\n");
        return true;
    }
    bool built = build_normalisation_cube_map();
    bump_sphere = new_bump_mesh(&built);
    if (bump_sphere && !bump_sphere->build_sphere())
        built = false;
    bump_box = new_bump_mesh(&built);
    if (bump_box && !bump_box->build_box())
        built = false;
    bump_capsule = new_bump_mesh(&built);
    if (bump_capsule && !bump_capsule->build_capsule(ring_tables))
        built = false;
    if (!built)
        bump_mapping = false;
    return true;
}

void RenderBasic::release()
{
    delete_normalisation_cube_map();
    // Its name dies with the context; kept, it could later name another texture.
    delete_bump_color_texture();
    free_bump_meshes();
}

void RenderBasic::finish_scene()
{
    if (option_value(OPT_BLOOD) != 0)
        draw_blood_drops();
}

void RenderBasic::apply_world_shader()
{
    const RenderHooks* h = render_hooks();
    if (h->screen_uses_game_colors && h->screen_uses_game_colors())
        set_game_colors();
    else
        set_menu_colors();
}

void RenderBasic::draw_object_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                      float length, float radius, int pass, Texture* tex, Texture* bump, bool, int flag)
{
    draw_capsule(pos, lin_vel, ang_vel, rot, length, radius, pass, tex, bump, flag);
}

void RenderBasic::draw_object_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                  const float* size, int pass, Texture* tex, Texture* bump, bool, int flag)
{
    draw_box(pos, lin_vel, ang_vel, rot, size, pass, tex, bump, flag);
}

void RenderBasic::draw_object_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                     float radius, int pass, Texture* tex, Texture* bump, bool, int flag)
{
    draw_sphere(pos, lin_vel, ang_vel, rot, radius, pass, tex, bump, flag);
}

void RenderBasic::draw_object_joint(const float* pos, const float* rot, float radius, int pass, int clip_row,
                                    Texture* tex, Texture* bump, bool)
{
    draw_joint(pos, rot, radius, pass, clip_row, tex, bump);
}

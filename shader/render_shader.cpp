/*
 * Manages RenderShader's lifetime and the per-frame reset. The constructor starts every queue,
 * list and mesh buffer empty and makes a white texture and an unloaded one. init checks the
 * driver, then builds the meshes, programs, render targets, sky and floor patches, and records the
 * outcome in the capability line. release frees the GL objects that init made, and the destructor
 * frees the rest. The game's stain reset reaches the active renderer through a hook that init
 * installs and release removes.
 */
#include "shader/render_shader.h"
#include "render/gl.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "base/options.h"
#include "render/screen_copy.h"
#include "render/texture.h"
#include "shader/mesh_build.h"
#include "shader/scene_pass.h"
#include "shader/shader_programs.h"
#include "shader/stain_hook.h"
#include "shader/world_shader.h"

const float identity_basis[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// Each of the three rows carries a trailing 0 as its fourth column.
const float identity_rotation[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

RenderShader::RenderShader()
{
    memset(capability_line, 0, sizeof capability_line);
    queue_transparent = false;
    memset(fluid_drops, 0, sizeof fluid_drops);
    fluid_drop_end = fluid_drops;
    memset(fluid_groups, 0, sizeof fluid_groups);
    memset(camera_eye, 0, sizeof camera_eye);
    memset(zero_vector, 0, sizeof zero_vector);
    sky_texture = 0;
    memset(shadow_spheres, 0, sizeof shadow_spheres);
    shadow_sphere_end = shadow_spheres;
    // Every mesh buffer is initialised here because destroy_meshes destroys each one in the
    // destructor, whether or not build_shape_meshes ever filled it.
    for (MeshPair* set : {sphere_meshes, box_meshes, capsule_meshes})
        for (int i = 0; i < MESH_DETAIL_LEVELS; i++) {
            set[i].mesh.init();
            set[i].shadow_volume.init();
        }
    for (MeshPair& p : hair_meshes) {
        p.mesh.init();
        p.shadow_volume.init();
    }
    for (auto& player : obj_meshes)
        for (MeshPair& p : player) {
            p.mesh.init();
            p.shadow_volume.init();
        }
    for (auto& shape : curved_meshes)
        for (MeshPair& p : shape) {
            p.mesh.init();
            p.shadow_volume.init();
        }
    // Records are zeroed, then given identity matrices, so no record's basis or rotation starts as
    // an all-zero matrix.
    for (DrawnObject* list : {body_objects, world_objects, transparent_objects})
        for (int i = 0; i < DRAWN_OBJECTS_MAX; i++) {
            memset(&list[i], 0, sizeof list[i]);
            memcpy(list[i].basis, identity_basis, sizeof identity_basis);
            // rotation is a 9-float row-major field, so it takes the 3 x 3 identity, not the
            // 12-float layout.
            memcpy(list[i].rotation, identity_basis, sizeof identity_basis);
        }
    body_objects_end = body_objects;
    world_objects_end = world_objects;
    transparent_objects_end = transparent_objects;
    memset(queue_full_reported, 0, sizeof queue_full_reported);
    ranmar_init_default(&stain_random);
    // Stays null until init finds the "default" lighting model; release nulls it again.
    get_world_shader()->current_lighting_model = nullptr;
    render_target_kind = GL_TEXTURE_2D;
    stain_target = 0;
    anaglyph_target = 0;
    bound_target = -9999;
    dof_color_copy = 0;
    dof_depth_copy = 0;
    memset(anaglyph_textures, 0, sizeof anaglyph_textures);
    sun_texture = 0;
    memset(render_targets, 0, sizeof render_targets);
    render_target_count = 0;
    memset(joint_shape_table, 0, sizeof joint_shape_table);
    fluid_vertex_end = fluid_vertices;
    stain_queue.reserve(STAIN_QUEUE_RESERVE);
    memset(floor_patch_slots, 0, sizeof floor_patch_slots);
    floor_patch_count = 0;
    memset(sky_settings, 0, sizeof sky_settings);
    outline_scene_pass = true;
    hair_as_scene_objects = false;
    // A 2 x 2 RGBA image is 16 bytes, all set to 255: opaque white.
    unsigned char white[2 * 2 * 4];
    memset(white, 255, sizeof white);
    white_texture = create_mipmap_texture(white, 2, 2);
    empty_texture = new Texture();
    empty_texture->unload();
}

void RenderShader::destroy_meshes()
{
    for (auto& shape : curved_meshes)
        for (MeshPair& p : shape) {
            p.shadow_volume.destroy();
            p.mesh.destroy();
        }
    for (auto& player : obj_meshes)
        for (MeshPair& p : player) {
            p.shadow_volume.destroy();
            p.mesh.destroy();
        }
    // Destruction runs in the reverse of construction order: hair, capsule, box, sphere, each from
    // its highest entry down. The arrays decay to pointers, so comparing against hair_meshes picks
    // its 32 entries over the 6 detail levels.
    for (MeshPair* set : {hair_meshes, capsule_meshes, box_meshes, sphere_meshes}) {
        const int n = set == hair_meshes ? HAIR_MESHES : MESH_DETAIL_LEVELS;
        for (int i = n - 1; i >= 0; i--) {
            set[i].shadow_volume.destroy();
            set[i].mesh.destroy();
        }
    }
}

RenderShader::~RenderShader()
{
    // Targets and owned textures go first, then whatever release left, and the meshes last.
    delete_render_targets(this);
    delete_gl_texture(&white_texture);
    if (empty_texture) {
        empty_texture->release();
        delete empty_texture;
        empty_texture = nullptr;
    }
    release_render_resources(this);
    destroy_meshes();
}

// The stain reset the game calls reaches whichever renderer is active.
static void clear_active_renderer_stains()
{
    // renderer may be null, for example between switching renderers, so the reset does nothing
    // then.
    if (renderer)
        renderer->clear_bloodstains();
}

// Passing a null rgba only allocates storage, which is how the window-sized anaglyph textures are
// made. Linear filtering with no mipmaps keeps the texture complete at level 0.
static uint32_t upload_rgba(const unsigned char* rgba, int w, int h)
{
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return id;
}

bool RenderShader::init()
{
    // These drivers copy the screen into power-of-two textures only; later windows keep that.
    if (vendor_wants_pow2_copies((const char*)glGetString(GL_VENDOR))) {
        get_screen_copy()->pow2 = true;
        set_screen_copy_size(option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
    }
    // Each exit path appends its verdict (NOSHADER, FAIL or SUCCESS) and saves the line, so the
    // stats file records how this init ended.
    write_gl_stats(capability_line);
    if (check_gl_extensions(capability_line) != 0) {
        append_capability(capability_line, ",NOSHADER\n");
        option_get(OPT_SHADERS)->value = 0;
        save_gl_stats(capability_line);
        return false;
    }
    // Errors left from before are not the meshes' doing.
    while (glGetError() != GL_NO_ERROR) {}
    build_shape_meshes(this);
    if (init_shader_programs() != 0) {
        append_capability(capability_line, ",FAIL\n");
        option_get(OPT_SHADERS)->value = 0;
        save_gl_stats(capability_line);
        return false;
    }
    // A target the driver refuses switches its feature (or the shaders) off itself.
    create_render_targets(this);
    apply_world_shader();
    init_floor_patches(this);
    // Must follow create_render_targets so the stain target exists. clear_bloodstains returns at
    // once if a refused target switched option "shaders" off.
    clear_bloodstains();
    get_world_shader()->current_lighting_model = find_lighting_model("default");
    if (option_value(OPT_ANAGLYPHIC) == 1) {
        // Any textures from an earlier init are deleted first, then storage is allocated at the
        // current window size.
        for (uint32_t& t : anaglyph_textures) {
            delete_gl_texture(&t);
            t = upload_rgba(nullptr, option_value(OPT_WIDTH), option_value(OPT_HEIGHT));
        }
    }
    append_capability(capability_line, ",SUCCESS\n");
    init_joint_shape_table(this);
    save_gl_stats(capability_line);
    // The hook is installed only after a full success.
    set_renderer_reset_stains(&clear_active_renderer_stains);
    return true;
}

void RenderShader::release()
{
    set_renderer_reset_stains(nullptr);
    delete_render_targets(this);
    // The deleted targets leave the binding unknown, so nothing may assume the window is still
    // bound.
    bound_target = -9999;
    delete_gl_texture(&sky_texture);
    delete_gl_texture(&sun_texture);
    delete_gl_texture(&dof_color_copy);
    delete_gl_texture(&dof_depth_copy);
    for (uint32_t& t : anaglyph_textures)
        delete_gl_texture(&t);
    delete_shader_programs();
    get_world_shader()->current_lighting_model = nullptr;
}

void RenderShader::draw_scene()
{
    // Queued stains reach the stain target before the scene pass begins.
    paint_new_bloodstains();
    begin_scene_pass(this);
    // Moving the end pointers back empties the frame's lists; records past the end keep their old
    // contents until they are overwritten.
    body_objects_end = body_objects;
    world_objects_end = world_objects;
    transparent_objects_end = transparent_objects;
    shadow_sphere_end = shadow_spheres;
    fluid_drop_end = fluid_drops;
    fluid_vertex_end = fluid_vertices;
    // The drop buffer restarts this frame, so the chains drop their pointers into slots that are
    // about to be reused.
    for (FluidChain& g : fluid_groups) {
        g.newest = nullptr;
        g.second = nullptr;
    }
    queue_scene_pass(this);
}

void RenderShader::clear_bloodstains()
{
    if (option_value(OPT_SHADERS) == 0)
        return;
    floor_patch_map.clear();
    floor_patch_count = 0;
    // The patch squares were built from the map just emptied.
    floor_patch_vertices.clear();
    // The index is range-checked because stain_target is 0 before any target exists, and a refused
    // target can leave the count short.
    if (stain_target >= 0 && stain_target < render_target_count) {
        bind_render_target(this, stain_target);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // Binding -1 returns drawing to the window.
        bind_render_target(this, -1);
    }
    stain_queue.clear();
    // The clear colour is left white with alpha 0 for the frames that follow.
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
}

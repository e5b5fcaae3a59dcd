// The shader renderer's per-frame queues: fighters, joints, objects, hair and
// items become DrawnObject records that the frame's passes walk several times
// with other meshes and programs; the shadow pass adds occluder spheres for
// soft shadows and ambient occlusion instead. Queueing copies a record into a
// fixed array: no allocation and no GL call.
#include "render/gl.h"
#include "shader/render_shader.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "custom/hair.h"
#include "render/joint_clip.h"
#include "render/texture.h"
#include "shader/shader_programs.h"
#include "shader/world_shader.h"

// Shapes of a record.
#define SHAPE_SPHERE 0
#define SHAPE_CAPSULE 1
#define SHAPE_BOX 2
#define SHAPE_ITEM 3

// object_class of the scene queue's records; every other queue holds 0.
#define CLASS_SCENE 3

// The detail levels the queued shapes draw with.
#define SPHERE_MAIN 4
#define SPHERE_REFLECTION 3
#define BOX_MESH 1
#define CAPSULE_MAIN 4
#define CAPSULE_REFLECTION 3
#define JOINT_MAIN 4
#define JOINT_REFLECTION 3

static bool loaded(const Texture* t) { return t && t->is_loaded(); }

static_assert(JOINT_SHAPES == JOINT_CLIP_ROWS, "one joint shape per clip row");

void init_joint_shape_table(RenderShader* r)
{
    for (int row = 0; row < JOINT_SHAPES; row++) {
        JointShape& j = r->joint_shape_table[row];
        j.id = row;
        j.main_mesh = &r->curved_meshes[CURVED_JOINT + row][JOINT_MAIN];
        j.reflection_mesh = &r->curved_meshes[CURVED_JOINT + row][JOINT_REFLECTION];
        // The fixed-function renderer turns its halves by the same angles.
        j.angle_x = joint_clip_table[row].angles[1];
        j.angle_y = joint_clip_table[row].angles[2];
    }
}

// queue_full_reported rows.
#define REPORT_OCCLUDERS 3

// Which queue_full_reported row a queue answers to.
static bool* full_report(RenderShader* r, const DrawnObject* queue)
{
    const int row = queue == r->body_objects ? 0 : queue == r->world_objects ? 1 : 2;
    return &r->queue_full_reported[row];
}

// The next free record of a queue, or null when it is full. A scene that overfills a queue
// overfills it every frame, so the error line comes once per frame, not once per record.
static DrawnObject* take_record(RenderShader* r, DrawnObject* queue, DrawnObject** end)
{
    bool* reported = full_report(r, queue);
    if (*end == queue)
        *reported = false;
    if (*end - queue >= DRAWN_OBJECTS_MAX) {
        if (!*reported)
            fputs("Error: Maximum number of objects drawn already\n", stderr);
        *reported = true;
        return nullptr;
    }
    return (*end)++;
}

static void add_shadow_sphere(RenderShader* r, float x, float y, float z, float radius)
{
    bool* reported = &r->queue_full_reported[REPORT_OCCLUDERS];
    if (r->shadow_sphere_end == r->shadow_spheres)
        *reported = false;
    // A full list stores nothing more: the occluders past 512 are not cast.
    if (r->shadow_sphere_end - r->shadow_spheres >= SHADOW_SPHERES_MAX) {
        if (!*reported)
            fputs("Error: Maximum number of shadow spheres drawn already\n", stderr);
        *reported = true;
        return;
    }
    ShadowSphere* s = r->shadow_sphere_end++;
    s->x = x, s->y = y, s->z = z, s->r = radius;
}

// basis(i, j) = rot(i, j) x size(j), rot in the engine's 3 x 4 layout.
static void scaled_basis(const float* rot, const float size[3], float basis[9])
{
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            basis[3 * i + j] = rot[4 * i + j] * size[j];
}

// The fields every queued record shares; shape-specific ones are the caller's.
static void fill_common(RenderShader* r, DrawnObject* o, const float* pos, const float* lin_vel, const float* ang_vel,
                        int pass, bool see_through, int object_class, Texture* tex, Texture* bump)
{
    memcpy(o->position, pos, sizeof o->position);
    memcpy(o->linear_velocity, lin_vel ? lin_vel : r->zero_vector, sizeof o->linear_velocity);
    memcpy(o->angular_velocity, ang_vel ? ang_vel : r->zero_vector, sizeof o->angular_velocity);
    memcpy(o->color, current_color, sizeof o->color);
    memcpy(o->highlight_color, highlight_color, sizeof o->highlight_color);
    o->pass_type = pass;
    o->see_through = see_through;
    o->konstant = 0.0f;
    o->object_class = object_class;
    o->copy_mesh = nullptr;
    o->texture = tex;
    o->bump_texture = bump;
}

// Where a primitive goes: `queue` chosen by its caller, or nothing for a pass it does not draw.
struct QueueChoice {
    DrawnObject* queue;
    DrawnObject** end;
    bool see_through;
    int object_class;
};

static QueueChoice fighter_queue(RenderShader* r)
{
    // Exactly 1: a colour of 0.999 is a see-through fighter.
    r->queue_transparent = current_color[3] != 1.0f;
    if (r->queue_transparent)
        return {r->transparent_objects, &r->transparent_objects_end, true, 0};
    return {r->body_objects, &r->body_objects_end, false, 0};
}

static QueueChoice object_queue(RenderShader* r, bool see_through)
{
    if (see_through)
        return {r->transparent_objects, &r->transparent_objects_end, true, 0};
    return {r->world_objects, &r->world_objects_end, false, CLASS_SCENE};
}

static void queue_capsule(RenderShader* r, const QueueChoice& q, const float* pos, const float* lin_vel,
                          const float* ang_vel, const float* rot, float length, float radius, int pass, Texture* tex,
                          Texture* bump)
{
    if (pass == PASS_SHADOW) {
        // Local z is the capsule's axis; the two occluders sit unevenly along it.
        const float up = 0.4f * length, down = -0.2f * length;
        add_shadow_sphere(r, pos[0] + rot[2] * up, pos[1] + rot[6] * up, pos[2] + rot[10] * up, radius);
        add_shadow_sphere(r, pos[0] + rot[2] * down, pos[1] + rot[6] * down, pos[2] + rot[10] * down, radius);
        return;
    }
    if (pass != PASS_SOLID && pass != PASS_TEXTURED)
        return;
    DrawnObject* o = take_record(r, q.queue, q.end);
    if (!o)
        return;
    fill_common(r, o, pos, lin_vel, ang_vel, pass, q.see_through, q.object_class, tex, bump);
    const float size[3] = {radius, radius, radius};
    scaled_basis(rot, size, o->basis);
    o->konstant = length / radius * 0.5f - 1.0f;
    o->shape = SHAPE_CAPSULE;
    o->bound_radius = length + radius;
    o->inner_radius = radius;
    o->main_mesh = &r->capsule_meshes[CAPSULE_MAIN];
    o->reflection_mesh = &r->capsule_meshes[CAPSULE_REFLECTION];
}

static void queue_box(RenderShader* r, const QueueChoice& q, const float* pos, const float* lin_vel,
                      const float* ang_vel, const float* rot, const float* sides, int pass, Texture* tex, Texture* bump)
{
    if (pass == PASS_SHADOW) {
        // The mean of the half sides' roots, squared: a cube of side 2r gives r.
        const float m = (sqrtf(sides[0] * 0.5f) + sqrtf(sides[1] * 0.5f) + sqrtf(sides[2] * 0.5f)) / 3.0f;
        add_shadow_sphere(r, pos[0], pos[1], pos[2], m * m);
        return;
    }
    if (pass != PASS_SOLID && pass != PASS_TEXTURED)
        return;
    DrawnObject* o = take_record(r, q.queue, q.end);
    if (!o)
        return;
    fill_common(r, o, pos, lin_vel, ang_vel, pass, q.see_through, q.object_class, tex, bump);
    const float half[3] = {sides[0] * 0.5f, sides[1] * 0.5f, sides[2] * 0.5f};
    scaled_basis(rot, half, o->basis);
    o->shape = SHAPE_BOX;
    o->bound_radius = sqrtf(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]);
    o->inner_radius = 0.8f * o->bound_radius;
    o->main_mesh = &r->box_meshes[BOX_MESH];
    o->reflection_mesh = &r->box_meshes[BOX_MESH];
}

static void queue_sphere(RenderShader* r, const QueueChoice& q, const float* pos, const float* lin_vel,
                         const float* ang_vel, const float* rot, float radius, int pass, Texture* tex, Texture* bump)
{
    if (pass == PASS_SHADOW) {
        add_shadow_sphere(r, pos[0], pos[1], pos[2], radius);
        return;
    }
    if (pass != PASS_SOLID && pass != PASS_TEXTURED)
        return;
    DrawnObject* o = take_record(r, q.queue, q.end);
    if (!o)
        return;
    fill_common(r, o, pos, lin_vel, ang_vel, pass, q.see_through, q.object_class, tex, bump);
    const float size[3] = {radius, radius, radius};
    scaled_basis(rot, size, o->basis);
    o->shape = SHAPE_SPHERE;
    o->bound_radius = radius;
    o->inner_radius = radius;
    o->main_mesh = &r->sphere_meshes[SPHERE_MAIN];
    o->reflection_mesh = &r->sphere_meshes[SPHERE_REFLECTION];
}

// basis = rotation . Rx(ax) . Ry(ay) . radius; `rotation` keeps the unturned input.
static void queue_joint(RenderShader* r, const QueueChoice& q, const float* pos, const float* rot, float radius,
                        int pass, int row, Texture* tex, Texture* bump)
{
    if (row < 0 || row >= JOINT_SHAPES)
        return;
    if (pass == PASS_SHADOW) {
        add_shadow_sphere(r, pos[0], pos[1], pos[2], 0.7f * radius);
        return;
    }
    DrawnObject* o = take_record(r, q.queue, q.end);
    if (!o)
        return;
    const JointShape& js = r->joint_shape_table[row];
    fill_common(r, o, pos, r->zero_vector, r->zero_vector, pass, q.see_through, q.object_class, tex, bump);
    float m[9];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            m[3 * i + j] = rot[4 * i + j];
    memcpy(o->rotation, m, sizeof m);
    const float cx = cosf(js.angle_x), sx = sinf(js.angle_x);
    const float cy = cosf(js.angle_y), sy = sinf(js.angle_y);
    for (int i = 0; i < 3; i++) {
        float* row3 = &m[3 * i];
        const float y = cx * row3[1] + sx * row3[2];
        const float z = cx * row3[2] - sx * row3[1];
        row3[1] = y, row3[2] = z;
        const float x = cy * row3[0] - sy * row3[2];
        const float z2 = cy * row3[2] + sy * row3[0];
        row3[0] = x, row3[2] = z2;
        for (int j = 0; j < 3; j++)
            o->basis[3 * i + j] = row3[j] * radius;
    }
    o->shape = SHAPE_SPHERE;
    o->bound_radius = radius;
    o->inner_radius = radius;
    o->main_mesh = js.main_mesh;
    o->reflection_mesh = js.reflection_mesh;
}

void RenderShader::draw_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                float length, float radius, int pass, Texture* tex, Texture* bump, int)
{
    queue_capsule(this, fighter_queue(this), pos, lin_vel, ang_vel, rot, length, radius, pass, tex, bump);
}

void RenderShader::draw_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                            const float* size, int pass, Texture* tex, Texture* bump, int)
{
    queue_box(this, fighter_queue(this), pos, lin_vel, ang_vel, rot, size, pass, tex, bump);
}

void RenderShader::draw_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                               float radius, int pass, Texture* tex, Texture* bump, int)
{
    queue_sphere(this, fighter_queue(this), pos, lin_vel, ang_vel, rot, radius, pass, tex, bump);
}

void RenderShader::draw_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                              Texture* bump)
{
    queue_joint(this, fighter_queue(this), pos, rot, radius, pass, clip_row, tex, bump);
}

void RenderShader::draw_object_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                       float length, float radius, int pass, Texture* tex, Texture* bump,
                                       bool see_through, int)
{
    queue_capsule(this, object_queue(this, see_through), pos, lin_vel, ang_vel, rot, length, radius, pass, tex, bump);
}

void RenderShader::draw_object_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                   const float* size, int pass, Texture* tex, Texture* bump, bool see_through, int)
{
    queue_box(this, object_queue(this, see_through), pos, lin_vel, ang_vel, rot, size, pass, tex, bump);
}

void RenderShader::draw_object_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                      float radius, int pass, Texture* tex, Texture* bump, bool see_through, int)
{
    queue_sphere(this, object_queue(this, see_through), pos, lin_vel, ang_vel, rot, radius, pass, tex, bump);
}

void RenderShader::draw_object_joint(const float* pos, const float* rot, float radius, int pass, int clip_row,
                                     Texture* tex, Texture* bump, bool see_through)
{
    queue_joint(this, object_queue(this, see_through), pos, rot, radius, pass, clip_row, tex, bump);
}

// The tube's radius at the strand's last particle, by the tube meshes' ring rule; a strand of two
// particles or fewer leaves no span to spread it over and ends in the tip radius, as its mesh does.
static float strand_last_ring(const HairStrand* strand)
{
    const int s = strand->points;
    if (s <= 0)
        return strand->start_radius;
    if (s <= 2)
        return strand->end_radius;
    return strand->start_radius + (strand->end_radius - strand->start_radius) * (float)(s - 1) / (float)(s - 2);
}

void RenderShader::draw_hair(const HairParticle* points, const HairStrand* strands, int color, float alpha, int player,
                             float anchor_x, float anchor_y, float anchor_z, int points_per_strand, int count)
{
    if (option_value(OPT_REFLECTION) == 0 || option_value(OPT_HAIRQUALITY) == 0) {
        Render::draw_hair(points, strands, color, alpha, player, anchor_x, anchor_y, anchor_z, points_per_strand,
                          count);
        return;
    }
    if (!points || !strands || count <= 0 || strands[0].enabled == 0)
        return;
    if (player < 0 || player >= RENDER_PLAYERS)
        return;
    // Only HAIR_STRANDS tube meshes per fighter exist, however many slots the caller counts.
    const int n = count < HAIR_MESHES_PER_FIGHTER ? count : HAIR_MESHES_PER_FIGHTER;
    const float head[3] = {anchor_x, anchor_y, anchor_z};
    Texture* tex = hair_textures[player];
    for (int i = 0; i < n; i++) {
        const HairStrand* strand = &strands[i];
        if (strand->enabled == 0)
            continue;
        // Every slot owns its block of particles, enabled or not.
        draw_hair_strand(points + (size_t)i * points_per_strand, strand, color, alpha, player, anchor_x, anchor_y,
                         anchor_z, i);
        const bool opaque = alpha >= 1.0f && !hair_as_scene_objects;
        DrawnObject* o = opaque ? take_record(this, body_objects, &body_objects_end)
                                : take_record(this, world_objects, &world_objects_end);
        if (!o)
            return;
        const int pass = strand->texture_mode != 0 && loaded(tex) ? PASS_TEXTURED : PASS_SOLID;
        fill_common(this, o, head, zero_vector, zero_vector, pass, false, opaque ? 0 : CLASS_SCENE, tex, empty_texture);
        memcpy(o->basis, identity_basis, sizeof identity_basis);
        o->shape = SHAPE_SPHERE;
        o->bound_radius = o->inner_radius = strand_last_ring(strand);
        MeshPair* tube = &hair_meshes[HAIR_MESHES_PER_FIGHTER * player + i];
        o->main_mesh = tube;
        o->reflection_mesh = tube;
    }
}

void RenderShader::draw_obj_mesh(int player, int part, const float* pos, const float* rot, const float* scale,
                                 Texture* tex, int see_through)
{
    if (player < 0 || player >= RENDER_PLAYERS || part < 0 || part >= RENDER_BODY_PARTS)
        return;
    // Always with the scene objects: the flag only keeps the item out of the reflection.
    DrawnObject* o = take_record(this, world_objects, &world_objects_end);
    if (!o)
        return;
    fill_common(this, o, pos, zero_vector, zero_vector, loaded(tex) ? PASS_TEXTURED : PASS_SOLID, see_through != 0,
                CLASS_SCENE, tex, empty_texture);
    scaled_basis(rot, scale, o->basis);
    o->shape = SHAPE_ITEM;
    o->bound_radius = sqrtf(scale[0] * scale[0] + scale[1] * scale[1] + scale[2] * scale[2]);
    o->inner_radius = 0.8f * o->bound_radius;
    o->main_mesh = &obj_meshes[player][part];
    o->reflection_mesh = &obj_meshes[player][part];
}

// The program for a pass type and textures, bound with its textures, as the queued records and
// the direct draws share it.
uint32_t bind_lit_program(RenderShader* r, int pass, Texture* tex, Texture* bump)
{
    const LightingModel* model = get_world_shader()->current_lighting_model;
    if (!model)
        return 0;
    uint32_t program;
    if (pass == PASS_TEXTURED && option_value(OPT_BUMPMAPPING) != 0 && loaded(bump)) {
        program = *model->difftex_bump;
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, bump->id);
        glUniform1i(glGetUniformLocation(program, "texture1"), 0);
        glUniform1i(glGetUniformLocation(program, "texture0"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, loaded(tex) ? tex->id : r->white_texture);
        glActiveTexture(GL_TEXTURE0);
    } else if (pass == PASS_TEXTURED && loaded(tex)) {
        program = *model->difftex;
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "texture0"), 0);
        glUniform1i(glGetUniformLocation(program, "texture1"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, tex->id);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex->id);
    } else {
        program = *model->diff;
        glUseProgram(program);
    }
    return program;
}

uint32_t RenderShader::bind_object_textures(const DrawnObject* object, uint32_t* program)
{
    const uint32_t p = object ? bind_lit_program(this, object->pass_type, object->texture, object->bump_texture) : 0;
    if (program)
        *program = p;
    return p;
}

// The frame's main pass over the queued records: fighters opaque, scene
// objects with alpha-to-coverage (hair and items fade at their edges), each
// shaded by the occluder spheres nearest to it; and the see-through records,
// which finish_scene draws mirrored and plain after the floor.
#include "render/gl.h"
#include "shader/queued_passes.h"

#include "render/texture.h"
#include "shader/shader_hooks.h"
#include "shader/world_shader.h"

// object_class of a fighter record that receives traced reflections instead of occluders.
#define CLASS_REFLECTING 1

void draw_lit_record(RenderShader* r, const DrawnObject* o, float konstant_z, const float color[4], MeshBuffer* mesh,
                     int flags)
{
    uint32_t own = 0;
    uint32_t program = r->bind_object_textures(o, &own);
    if ((flags & RECORD_OWN_PROGRAM) && own != program) {
        glUseProgram(own);
        program = own;
    }
    load_texture_transform(o->basis, o->position);
    glUniform4f(glGetUniformLocation(program, "konstant"), o->konstant, 0.0f, konstant_z, 0.0f);
    glColor4fv(color);
    glUniform4fv(glGetUniformLocation(program, "globalcolor"), 1, color);
    glUniform4f(glGetUniformLocation(program, "highlightcolor"), o->highlight_color[0], o->highlight_color[1],
                o->highlight_color[2], 1.0f);
    if (flags & RECORD_OCCLUDERS)
        set_occluder_uniforms(r, o, program);
    if ((flags & RECORD_MIRROR_TEXTURE) && o->texture && o->texture->is_loaded()) {
        glUniform1i(glGetUniformLocation(program, "texture0"), 0);
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, o->texture->id);
    }
    if (flags & RECORD_WIREFRAME)
        glPolygonMode(GL_FRONT, GL_LINE);
    mesh->bind_textured();
    mesh->draw();
    if (flags & RECORD_WIREFRAME)
        glPolygonMode(GL_FRONT, GL_FILL);
    if (o->pass_type == PASS_TEXTURED) {
        const LightingModel* model = get_world_shader()->current_lighting_model;
        glUseProgram(model ? *model->difftex_bump : 0);
        glActiveTexture(GL_TEXTURE1);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
    }
}

int wireframe_flag()
{
    int (*wireframe)() = get_shader_hooks()->wireframe_mode;
    return wireframe && wireframe() != 0 ? RECORD_WIREFRAME : 0;
}

void ambient_tint(const DrawnObject* o, float out[4])
{
    const float* ambient = get_world_shader()->ambient_color;
    for (int k = 0; k < 3; k++)
        out[k] = o->color[k] * ambient[k];
    out[3] = o->color[3];
}

void RenderShader::draw_queued_lists()
{
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_BLEND);
    const int wireframe = wireframe_flag();
    float c[4];
    for (const DrawnObject* o = body_objects; o < body_objects_end; o++) {
        ambient_tint(o, c);
        const int occluders = o->object_class == CLASS_REFLECTING ? 0 : RECORD_OCCLUDERS;
        draw_lit_record(this, o, 0.0f, c, &o->main_mesh->mesh, occluders | wireframe);
    }
    // Scene records may carry soft alpha (hair, items); coverage keeps them in depth order. The
    // floor pass leaves its own blend function (one, source alpha) behind, under which an opaque
    // box would be added to what lies behind it instead of covering it.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    for (const DrawnObject* o = world_objects; o < world_objects_end; o++) {
        ambient_tint(o, c);
        draw_lit_record(this, o, 0.0f, c, &o->main_mesh->mesh, RECORD_OCCLUDERS | wireframe);
    }
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    unbind_vertex_arrays();
}

void RenderShader::draw_transparent_objects(uint32_t program, int color_mode)
{
    const float* mirror = get_world_shader()->mirror_color;
    glUseProgram(program);
    for (const DrawnObject* o = transparent_objects; o < transparent_objects_end; o++) {
        glUniform4f(glGetUniformLocation(program, "konstant"), o->konstant, 0.0f, 0.0f, 0.0f);
        load_texture_transform(o->basis, o->position);
        float c[4] = {o->color[0], o->color[1], o->color[2], o->color[3]};
        if (color_mode == COLOR_MIRROR_GHOST) {
            // The ghosts' floor image: brighter through the dim mirror colour, half as opaque.
            for (int k = 0; k < 3; k++)
                c[k] *= 6.0f * mirror[k];
            c[3] *= 0.5f;
        }
        glColor4fv(c);
        glUniform4fv(glGetUniformLocation(program, "globalcolor"), 1, c);
        glUniform4f(glGetUniformLocation(program, "highlightcolor"), o->highlight_color[0], o->highlight_color[1],
                    o->highlight_color[2], 1.0f);
        o->main_mesh->mesh.bind_textured();
        o->main_mesh->mesh.draw();
    }
    glUseProgram(0);
    unbind_vertex_arrays();
}

// The ray tracer's passes over the queued records: the floor mirror with each
// record's own program, and the object pass in which every fighter part's
// visible pixels receive its index in the stencil buffer, so that the four
// reflection layers drawn after it land on that part alone.
#include "render/gl.h"
#include "shader/raytrace.h"

#include "base/options.h"
#include "shader/queued_passes.h"
#include "shader/scene_pass.h"
#include "shader/world_shader.h"

// object_class value of a fighter part that receives traced reflections. Here it chooses the
// background program in bind_object_textures and leaves occluders out in the object pass.
#define CLASS_REFLECTING 1
// "konstant".z of a mirror image: the programs scale world z by 1 + this.
#define MIRROR_KONSTANT_Z -2.0f

// The base class binds the record's own textures and program first, and that program is returned
// for every record that is not reflecting. A reflecting record has sh_refbackground put in its
// place, with texture 0 enabled and the fog, floor and sky uniforms set. set_background_uniforms
// writes to the current program, so glUseProgram must come first.
uint32_t RenderShaderRaytrace::bind_object_textures(const DrawnObject* object, uint32_t* program)
{
    const uint32_t own = RenderShader::bind_object_textures(object, program);
    if (!object || object->object_class != CLASS_REFLECTING)
        return own;
    const uint32_t background = program_named("sh_refbackground");
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glUseProgram(background);
    set_background_uniforms(this, background);
    return background;
}

void RenderShaderRaytrace::draw_reflections_and_shadows()
{
    const bool reflection = option_value(OPT_REFLECTION) != 0;
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_STENCIL_TEST);
    // With GL_ALWAYS below, REPLACE writes the image index wherever the depth test passes.
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glDisable(GL_ALPHA_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0.5f);
    if (reflection) {
        const WorldShader* ws = get_world_shader();
        int image = 0;
        const DrawnObject* lists[2][2] = {{body_objects, body_objects_end}, {world_objects, world_objects_end}};
        for (int l = 0; l < 2; l++) {
            // The fighters' images are opaque; the scene objects' may fade at their edges.
            if (l == 0)
                glDisable(GL_BLEND);
            else
                glEnable(GL_BLEND);
            for (const DrawnObject* o = lists[l][0]; o < lists[l][1]; o++) {
                // Records at or below the floor get no image, and the index does not advance for
                // them.
                if (o->position[2] <= 0.0f)
                    continue;
                float c[4];
                for (int k = 0; k < 3; k++)
                    c[k] = o->color[k] * ws->mirror_color[k] * ws->ambient_color[k];
                c[3] = o->color[3] * ws->mirror_color[3];
                glStencilFunc(GL_ALWAYS, image, 255);
                // The index runs on across both lists and wraps after 255, so the 257th image gets
                // index 0 again.
                image = (image + 1) % 256;
                // z is scaled by 1 + (-2) = -1, which reverses the winding of the mirrored faces.
                glFrontFace(GL_CW);
                // The base pass uses only RECORD_MIRROR_TEXTURE; this one also asks for the
                // record's own program.
                draw_lit_record(this, o, MIRROR_KONSTANT_Z, c, &o->reflection_mesh->mesh,
                                RECORD_MIRROR_TEXTURE | RECORD_OWN_PROGRAM);
                glFrontFace(GL_CCW);
            }
        }
    }
    draw_shadows_after_mirrors(this, reflection);
}

void RenderShaderRaytrace::draw_queued_lists()
{
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    const int wireframe = wireframe_flag();
    float c[4];
    int k = 0;
    // k must count every body record from 0, modulo 256, in this order. The three reflection
    // layers number the parts the same way to match with GL_EQUAL, so the body list must not
    // change between here and draw_shiny_overlay.
    for (const DrawnObject* o = body_objects; o < body_objects_end; o++) {
        glStencilFunc(GL_ALWAYS, k, 255);
        k = (k + 1) % 256;
        ambient_tint(o, c);
        // Reflecting parts are drawn without occluders. Every other body record gets them.
        const int occluders = o->object_class == CLASS_REFLECTING ? 0 : RECORD_OCCLUDERS;
        draw_lit_record(this, o, 0.0f, c, &o->main_mesh->mesh, occluders | wireframe);
    }
    // Stencil stays off while the mesh is built. Each layer below turns it on again with GL_KEEP,
    // so the indices written above survive all three layers.
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    // The mesh must be built before draw_mesh_reflections binds it. The world records queued this
    // frame are already in the list, so they are copied in too.
    build_reflection_mesh(this);
    draw_mesh_reflections(this, program_named("sh_reflection"), program_named("sh_capsulereflection"));
    draw_primitive_reflections(this);
    draw_shiny_overlay(this);
    glEnable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_ALPHA_TEST);
    // Alpha-to-coverage smooths the cut-out edges of scene objects in place of the alpha test.
    glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    k = 0;
    for (const DrawnObject* o = world_objects; o < world_objects_end; o++) {
        glStencilFunc(GL_ALWAYS, k, 255);
        k = (k + 1) % 256;
        ambient_tint(o, c);
        draw_lit_record(this, o, 0.0f, c, &o->main_mesh->mesh, RECORD_OCCLUDERS | wireframe);
    }
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    // Restores the culling, program and vertex array state that later passes expect.
    glEnable(GL_CULL_FACE);
    glUseProgram(0);
    unbind_vertex_arrays();
}

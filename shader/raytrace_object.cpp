// The ray-tracing renderer's object: RenderShader with the trace list and the
// reflection mesh inside it (a few megabytes, so it lives on the heap like its
// base), its start and its scene pass.
#include "render/gl.h"
#include "shader/raytrace.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "shader/scene_pass.h"
#include "shader/world_shader.h"

RenderShaderRaytrace::RenderShaderRaytrace()
{
    reflection_mesh.index_count = 0;
    reflection_mesh.vertex_count = 0;
    memset(reflection_mesh.indices, 0, sizeof reflection_mesh.indices);
    memset(reflection_mesh.vertices, 0, sizeof reflection_mesh.vertices);
    reflection_mesh.mesh.init();
    memset(trace_primitives, 0, sizeof trace_primitives);
    trace_primitive_end = trace_primitives;
    reset_sphere_tree(&sphere_tree);
    trace_full_reported = false;
    reflection_full_reported = false;
    // The object pass outlines the parts; the scene pass queues them filled.
    outline_scene_pass = false;
    hair_as_scene_objects = true;
}

RenderShaderRaytrace::~RenderShaderRaytrace() { reflection_mesh.mesh.destroy(); }

bool RenderShaderRaytrace::init()
{
    if (!RenderShader::init())
        return false;
    // The program table switches ray tracing off when one of its programs did not link; the
    // passes would then draw with no program at all.
    if (option_value(OPT_RAYTRACING) == 0) {
        fputs("Ray tracing renderer not available\n", stderr);
        return false;
    }
    while (glGetError() != GL_NO_ERROR) {}
    save_gl_stats(capability_line);
    return true;
}

void RenderShaderRaytrace::release() { RenderShader::release(); }

void load_shiny_uniforms()
{
    const WorldShader* w = get_world_shader();
    const char* const names[3] = {"sh_diff_ao12_shiny", "sh_difftex_ao12_shiny", "sh_difftexbump_ao12_shiny"};
    for (int i = 0; i < 3; i++) {
        const uint32_t program = program_named(names[i]);
        if (program == 0)
            continue;
        glUseProgram(program);
        glUniform3f(glGetUniformLocation(program, "lightdir"), w->sun_light_dir[0], w->sun_light_dir[1],
                    w->sun_light_dir[2]);
        glUniform2f(glGetUniformLocation(program, "lightfov"), 0.25f, 0.75f);
        if (i > 0)
            glUniform4f(glGetUniformLocation(program, "highlightcolor"), 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

void RenderShaderRaytrace::draw_scene()
{
    // The scene pass's own programs are made current after these; the shiny ones keep their values.
    load_shiny_uniforms();
    glUseProgram(0);
    trace_primitive_end = trace_primitives;
    reset_sphere_tree(&sphere_tree);
    trace_full_reported = false;
    reflection_full_reported = false;
    RenderShader::draw_scene();
}

void trace_floor_color(const WorldShader* w, float out[4])
{
    const float* d = w->sun_light_dir;
    const float len = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    const float height = len > 0.0f ? d[2] / len : 0.0f;
    for (int k = 0; k < 3; k++)
        out[k] = w->floor_color[k] * (w->ambient_color[k] + w->sunshine_color[k] * height);
    out[3] = 1.0f;
}

void trace_fog_color(const WorldShader* w, float out[4])
{
    out[0] = w->background_color[0];
    out[1] = w->background_color[1];
    out[2] = w->background_color[2];
    out[3] = fog_rate(w->fog_distance);
}

#include "shader/render_shader.h"

#include <cstdio>

RenderShader::RenderShader() {}

RenderShader::~RenderShader()
{
    release_render_resources(this);
}

bool RenderShader::init()
{
    fprintf(stderr, "Shader renderer not available\n");
    return false;
}

void RenderShader::release() {}

RenderShaderRaytrace::RenderShaderRaytrace() {}

RenderShaderRaytrace::~RenderShaderRaytrace()
{
    release_render_resources(this);
}

bool RenderShaderRaytrace::init()
{
    fprintf(stderr, "Ray tracing renderer not available\n");
    return false;
}

void RenderShaderRaytrace::release() {}

#ifndef SHADER_RENDER_SHADER_H
#define SHADER_RENDER_SHADER_H

#include "render/renderer.h"

// The GLSL renderers. Their programs are not built yet, so init answers that
// they cannot run and create_renderer falls back to the fixed-function one.

class RenderShader : public Render {
public:
    RenderShader();
    ~RenderShader() override;
    /// Returns false: no GLSL renderer can run yet.
    bool init() override;
    /// Frees the renderer's own GL objects (none yet).
    void release() override;
};

class RenderShaderRaytrace : public RenderShader {
public:
    RenderShaderRaytrace();
    ~RenderShaderRaytrace() override;
    /// Returns false: the ray tracer cannot run yet.
    bool init() override;
    void release() override;
};

#endif

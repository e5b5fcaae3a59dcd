#ifndef RENDER_RENDER_BASIC_H
#define RENDER_RENDER_BASIC_H

#include "render/renderer.h"

// The fixed-function renderer: the last resort of create_renderer, able to run
// on any compatibility-profile context. For now it draws what Render draws.
class RenderBasic : public Render {
public:
    RenderBasic();
    ~RenderBasic() override;
    /// Always true: the fixed-function pipeline runs everywhere.
    bool init() override;
};

#endif

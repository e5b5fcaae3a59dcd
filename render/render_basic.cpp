#include "render/render_basic.h"

RenderBasic::RenderBasic() {}

RenderBasic::~RenderBasic()
{
    release_render_resources(this);
}

bool RenderBasic::init()
{
    return true;
}

#ifndef RENDER_RENDER_H
#define RENDER_RENDER_H

// What other folders include of the renderer core.
#include "render/matrix.h"
#include "render/mesh_buffer.h"
#include "render/random.h"
#include "render/vector3.h"

#endif

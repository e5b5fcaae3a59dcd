#ifndef SCENE_SCENE_H
#define SCENE_SCENE_H

// What other folders include of the scene drawing.
#include "base/scroll_list.h"
#include "render/texture.h"
#include "scene/chat_layer.h"
#include "scene/draw_2d.h"
#include "scene/fonts.h"
#include "scene/joint_labels.h"
#include "scene/text.h"

#endif

/*
 * Holds the one hook table; because it is static, every entry starts null until the application
 * fills it.
 */
#include "scene/scene_hooks.h"

static SceneHooks hooks;

SceneHooks* scene_hooks() { return &hooks; }

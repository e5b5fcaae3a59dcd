/*
 * Holds one copy of the application's hooks, all null until installed.
 */
#include "shader/shader_hooks.h"

static ShaderHooks installed{};

void set_shader_hooks(const ShaderHooks* hooks) { installed = hooks ? *hooks : ShaderHooks{}; }

const ShaderHooks* get_shader_hooks() { return &installed; }

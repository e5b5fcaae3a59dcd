#include "script/script_textures.h"

static ScriptTextures* script_textures = nullptr;

// No script can load a texture yet (the Lua drawing functions are not
// built), so every slot stays empty and there is nothing to free or remake.

ScriptTextures::~ScriptTextures()
{
    unload_all();
}

void ScriptTextures::reload_all() {}

void ScriptTextures::unload_all() {}

ScriptTextures* get_script_textures()
{
    return script_textures;
}

void set_script_textures(ScriptTextures* table)
{
    script_textures = table;
}

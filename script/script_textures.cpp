#include "script/script_textures.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "render/renderer.h"
#include "render/texture.h"
#include "simulation/text.h"

static ScriptTextures* script_textures = nullptr;

ScriptTextures::~ScriptTextures() { unload_all(); }

int ScriptTextures::load(const char* path)
{
    if (!path)
        return 0;
    int free_slot = -1;
    for (int i = 0; i < SCRIPT_TEXTURE_SLOTS; i++) {
        if (!names[i][0]) {
            if (free_slot < 0)
                free_slot = i;
        } else if (strncmp(names[i], path, SCRIPT_TEXTURE_NAME_SIZE - 1) == 0) {
            // The same file is never loaded twice.
            return i;
        }
    }
    if (free_slot < 0) {
        fprintf(stderr, "Texture slots full\n");
        return 0;
    }
    n_strncpyz(names[free_slot], path, SCRIPT_TEXTURE_NAME_SIZE);
    // An unreadable file still takes its slot; it draws as any texture that did not load. Before
    // there is a renderer (a start-up script) only the name is kept: reload_all makes the texture.
    // No exception may cross the script that asked (a failed allocation leaves the slot to reload_all).
    if (renderer)
        slots[free_slot] = new (std::nothrow) Texture(names[free_slot]);
    return free_slot;
}

Texture* ScriptTextures::get(int slot) const
{
    return slot >= 0 && slot < SCRIPT_TEXTURE_SLOTS ? slots[slot] : nullptr;
}

// Frees the slot's texture; the name stays unless the caller empties it.
static void free_slot_texture(Texture** slot)
{
    if (!*slot)
        return;
    (*slot)->release();
    delete *slot;
    *slot = nullptr;
}

void ScriptTextures::unload(int slot)
{
    if (slot < 0 || slot >= SCRIPT_TEXTURE_SLOTS)
        return;
    free_slot_texture(&slots[slot]);
    names[slot][0] = 0;
}

void ScriptTextures::reload_all()
{
    for (int i = 0; i < SCRIPT_TEXTURE_SLOTS; i++) {
        // A slot that still holds its texture lives in this context already.
        if (names[i][0] && !slots[i])
            slots[i] = new (std::nothrow) Texture(names[i]);
    }
}

void ScriptTextures::unload_all()
{
    for (int i = 0; i < SCRIPT_TEXTURE_SLOTS; i++)
        free_slot_texture(&slots[i]);
}

ScriptTextures* get_script_textures() { return script_textures; }

void set_script_textures(ScriptTextures* table) { script_textures = table; }

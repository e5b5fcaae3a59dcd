#ifndef SCRIPT_SCRIPT_TEXTURES_H
#define SCRIPT_SCRIPT_TEXTURES_H

// The textures scripts load, one table for the whole run: the slot number is
// the id a script holds. Each slot keeps the file it came from, so the
// textures can be made again after the GL context is re-created.

// Slots a script can fill, and the length of a slot's file name.
#define SCRIPT_TEXTURE_SLOTS 128
#define SCRIPT_TEXTURE_NAME_SIZE 256

struct Texture;

struct ScriptTextures {
    Texture* slots[SCRIPT_TEXTURE_SLOTS] = {};
    char names[SCRIPT_TEXTURE_SLOTS][SCRIPT_TEXTURE_NAME_SIZE] = {};

    ScriptTextures() = default;
    /// Frees every loaded texture.
    ~ScriptTextures();
    ScriptTextures(const ScriptTextures&) = delete;
    ScriptTextures& operator=(const ScriptTextures&) = delete;
    /// Loads the TGA file at `path` into the first free slot; a path loaded already gives its slot
    /// again. Returns the slot, or 0 with "Texture slots full" on standard error when none is free.
    int load(const char* path);
    /// The slot's texture; nullptr for an empty slot or one outside 0..SCRIPT_TEXTURE_SLOTS-1.
    Texture* get(int slot) const;
    /// Frees the slot's texture and its name; nothing outside 0..SCRIPT_TEXTURE_SLOTS-1.
    void unload(int slot);
    /// Creates a texture again for every slot with a file name (a new renderer, after the context exists).
    void reload_all();
    /// Deletes every loaded texture and keeps the file names (the renderer is going away).
    void unload_all();
};

/// The script texture table, or nullptr outside start-up..shutdown.
ScriptTextures* get_script_textures();
/// Makes `table` (may be nullptr) the script texture table; start-up and shutdown call it.
void set_script_textures(ScriptTextures* table);

#endif

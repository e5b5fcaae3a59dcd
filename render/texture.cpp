/*
 * Constructs Texture objects and loads TGA files into their GL names. Every load path goes through
 * texture_load_key, which skips the read when the same key is already loaded. The cache compares
 * the key as asked, not the normalised file path. A failed load clears the key, so the next
 * request reads the file again.
 */
#include "render/texture.h"
#include "render/gl.h"

#include <cstdio>
#include <cstring>

#include "render/tga.h"
#include "simulation/text.h"

Texture::Texture()
{
    name[0] = 0;
    id = 0;
    pixels = nullptr;
    width = TEXTURE_GEN_SIZE;
    height = TEXTURE_GEN_SIZE;
    tint[0] = tint[1] = tint[2] = 1.0f;
    max_side = 0;
    loaded = false;
    // The GL name is made at construction, so every Texture owns one even if it never loads, and
    // release() must free it.
    GLuint gl_name = 0;
    glGenTextures(1, &gl_name);
    id = gl_name;
}

Texture::Texture(const char* dir, const char* file) : Texture()
{
    if (!load_file(dir, file)) {
        fprintf(stderr, "failed to load texture %s/%s\n", dir ? dir : "", file ? file : "");
        // Zeroing green leaves red and blue at 1, so the failed texture draws magenta.
        tint[1] = 0.0f;
    }
}

Texture::Texture(const char* path) : Texture()
{
    if (path) {
        char normal[TEXTURE_NAME_SIZE];
        n_strncpyz(normal, path, sizeof normal);
        str_tolower(normal);
        strip_clan_tag(normal);
        load_tga_texture(id, normal, &width, &height, 0);
    }
    loaded = true;
}

// The load shared by load(), load_exact() and load_file().
static bool texture_load_key(Texture* t, const char* dir, const char* file, bool flatten, bool normalise)
{
    if (!dir || !file)
        return false;
    char key[TEXTURE_NAME_SIZE];
    snprintf(key, sizeof key, "%s/%s", dir, file);
    // The key is compared as asked, before normalising: "Data", "Head" and
    // "data", "head" are two keys for one file.
    if (t->loaded && strcmp(key, t->name) == 0)
        return true;
    // The key is stored before reading so a later identical request hits the cache; the failure
    // branch below clears it again.
    memcpy(t->name, key, sizeof key);
    t->loaded = false;
    // The path is cut at 255 characters like the key.
    char path[TEXTURE_NAME_SIZE + 4];
    snprintf(path, sizeof path, "%s.tga", t->name);
    // This cuts at 255 characters even after ".tga" was appended, so an overlong key loses its
    // extension rather than overrunning the key size.
    path[TEXTURE_NAME_SIZE - 1] = 0;
    if (normalise) {
        str_tolower(path);
        strip_clan_tag(path);
    }
    if (load_tga_texture(t->id, path, &t->width, &t->height, flatten ? 1 : 0, t->max_side) != 0) {
        t->name[0] = 0;
        return false;
    }
    t->loaded = true;
    return true;
}

bool Texture::load(const char* dir, const char* file, bool flatten)
{
    return texture_load_key(this, dir, file, flatten, true);
}

bool Texture::load_exact(const char* dir, const char* file, bool flatten)
{
    return texture_load_key(this, dir, file, flatten, false);
}

bool Texture::load_file(const char* dir, const char* file) { return load(dir, file, false); }

bool Texture::is_loaded() const { return loaded; }

void Texture::unload() { loaded = false; }

void Texture::release()
{
    GLuint gl_name = id;
    if (gl_name)
        glDeleteTextures(1, &gl_name);
    id = 0;
}

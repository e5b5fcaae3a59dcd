/*
 * Attaches OBJ items to a player's per-part item slot. item_slot checks the indices and finds the
 * slot, and the previous mesh is freed first. The new model is then loaded, handed to the active
 * renderer to build, and its texture is loaded or unloaded according to the slot's textured flag.
 * Each load failure sets the part's obj_id to 0. set_player_obj_item also applies the settings
 * passed to it and sets obj_id to 1 on success.
 */
#include "render/player_assets.h"

#include <cstdio>
#include <cstring>

#include "base/colors.h"
#include "custom/customs.h"
#include "custom/obj_mesh.h"
#include "render/obj_load.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "simulation/limits.h"
#include "simulation/paths.h"
#include "simulation/world.h"

static ObjItemSlot* item_slot(int player, int part)
{
    // This range check also keeps the later direct indexing of obj_textures[player][part] in
    // bounds.
    if (player < 0 || player >= RENDER_PLAYERS || part < 0 || part >= RENDER_BODY_PARTS)
        return nullptr;
    Player* p = player_get(player);
    return p ? &p->customs.obj[part] : nullptr;
}

static void empty_slot(ObjItemSlot* slot)
{
    free_obj_mesh(slot->mesh);
    slot->mesh = nullptr;
}

static void unload_item_texture(int player, int part)
{
    if (obj_textures[player][part])
        obj_textures[player][part]->unload();
}

int clear_player_bodypart_obj(int player, int part)
{
    ObjItemSlot* slot = item_slot(player, part);
    if (!slot)
        return 0;
    empty_slot(slot);
    unload_item_texture(player, part);
    return 0;
}

int set_player_bodypart_obj(int player, int part)
{
    ObjItemSlot* slot = item_slot(player, part);
    if (!slot)
        return 1;
    Player* p = player_get(player);
    empty_slot(slot);
    unload_item_texture(player, part);

    const char* part_name = body_enum_name(part);
    char dir[256];
    char file[512];
    // The player's name comes from a server or a replay: joined only as a bare name.
    if (path_join_bare(dir, sizeof dir - 1, "custom", p->name_lower) != 0 ||
        snprintf(file, sizeof file, "%s/%s.obj", dir, part_name) >= (int)sizeof file) {
        fprintf(stderr, "failed to load custom/%s/%s.obj\n", p->name_lower, part_name);
        p->customs.obj_id[part] = 0;
        return 1;
    }
    strcat(dir, "/");
    slot->mesh = load_obj_mesh(file);
    if (!slot->mesh) {
        fprintf(stderr, "failed to load custom/%s/%s.obj\n", p->name_lower, part_name);
        p->customs.obj_id[part] = 0;
        return 1;
    }
    // Without an active renderer, the mesh stays in the slot and nothing is built now.
    if (renderer)
        renderer->build_obj_mesh(player, part, slot->mesh);

    Texture* tex = obj_textures[player][part];
    if (slot->textured) {
        char name[64];
        snprintf(name, sizeof name, "%s_obj", part_name);
        // A texture failure is only logged; the model stays loaded and the result is 0.
        if (!tex || !tex->load(dir, name, false))
            fprintf(stderr, "failed to load custom/%s/%s.tga\n", p->name_lower, name);
    } else if (tex) {
        tex->unload();
    }
    return 0;
}

int set_player_obj_item(int player, int part, const char* path, int color, int alpha, int textured, int dynamic,
                        int partless, int ghosted)
{
    ObjItemSlot* slot = item_slot(player, part);
    if (!slot)
        return 1;
    Player* p = player_get(player);
    empty_slot(slot);
    // A colour outside the named range keeps the old one. Alpha maps 0..255 onto 0..1; for
    // example, 128 gives about 0.502.
    if (color != -1 && color >= 0 && color < NUM_NAMED_COLORS)
        slot->color_id = color;
    if (alpha != -1)
        slot->alpha = alpha / 255.0f;
    if (textured != -1)
        slot->textured = textured != 0;
    if (dynamic != -1)
        slot->dynamic = dynamic != 0;
    if (partless != -1)
        slot->partless = partless != 0;
    if (ghosted != -1)
        slot->ghosted = ghosted != 0;
    unload_item_texture(player, part);

    // Scripts and mods pass the path: it stays inside the game's folder.
    if (!path || !path_is_safe_dirs(path) || !(slot->mesh = load_obj_mesh(path))) {
        fprintf(stderr, "failed to load %s\n", path ? path : "(null)");
        p->customs.obj_id[part] = 0;
        return 1;
    }
    if (renderer)
        renderer->build_obj_mesh(player, part, slot->mesh);

    Texture* tex = obj_textures[player][part];
    if (slot->textured) {
        char name[512];
        snprintf(name, sizeof name, "%s", path);
        char* dot = strstr(name, ".obj");
        if (dot) {
            // Copying 5 bytes includes the terminator, so the name ends at the first ".obj". For
            // example, "items/hat.obj" becomes "items/hat_obj", loaded relative to ".". A path
            // without ".obj" gets no texture load and no message.
            memcpy(dot, "_obj", 5);
            if (!tex || !tex->load(".", name, false))
                fprintf(stderr, "failed to load %s\n", name);
        }
    } else if (tex) {
        tex->unload();
    }
    p->customs.obj_id[part] = 1;
    return 0;
}

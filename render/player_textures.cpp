/*
 * Fills and clears a player's textures in the renderer's tables. The lookups return null for an
 * index out of range or a missing texture object, and each setter turns that null into 1 before it
 * reads any template name or builds any path. Any name that comes from outside must first pass
 * joinable, that is path_join_bare; only then is it combined into a folder and loaded. Part and
 * joint files are loaded by exact name with load_exact, while icons, ground and other textures go
 * through load.
 */
#include "render/player_assets.h"

#include <cstdio>

#include "render/renderer.h"
#include "render/texture.h"
#include "simulation/limits.h"
#include "simulation/paths.h"
#include "simulation/world.h"

static bool valid_player(int player) { return player >= 0 && player < RENDER_PLAYERS; }

// table points to rows of RENDER_BODY_PARTS pointers, one row per player.
static Texture* bodypart_texture(Texture* (*table)[RENDER_BODY_PARTS], int player, int part)
{
    if (!valid_player(player) || part < 0 || part >= RENDER_BODY_PARTS)
        return nullptr;
    return table[player][part];
}

static Texture* joint_texture(Texture* (*table)[RENDER_JOINTS], int player, int joint)
{
    if (!valid_player(player) || joint < 0 || joint >= RENDER_JOINTS)
        return nullptr;
    return table[player][joint];
}

static Texture* player_texture(Texture** table, int player) { return valid_player(player) ? table[player] : nullptr; }

static int load_exact(Texture* tex, const char* dir, const char* name)
{
    // A null dir fails here, before any load.
    if (!tex || !dir)
        return 1;
    return tex->load_exact(dir, name, false) ? 0 : 1;
}

// Loads <dir>/<format filled with the part's template name> into a player's slot; the name is
// looked up only once the slot is known to exist (a null slot means an index out of range).
static int load_part_file(Texture* tex, const char* dir, const char* format, const char* part_name)
{
    if (!tex)
        return 1;
    char name[64];
    // A template name too long for 64 bytes is cut short silently.
    snprintf(name, sizeof name, format, part_name);
    return load_exact(tex, dir, name);
}

static int unload(Texture* tex)
{
    if (!tex)
        return 1;
    tex->unload();
    return 0;
}

// Whether `name` may be joined to `folder`: the one check every outside name passes.
static bool joinable(const char* folder, const char* name)
{
    char path[1024];
    // The joined path itself is thrown away; only whether the join succeeds is used.
    return folder && path_join_bare(path, sizeof path, folder, name) == 0;
}

int set_player_bodypart_texture(int player, int part, const char* dir)
{
    Texture* tex = bodypart_texture(bodypart_textures, player, part);
    // The template name is read only for a non-null texture, which means part has passed the range
    // check.
    return load_exact(tex, dir, tex ? default_bodies[part].name : nullptr);
}

int clear_player_bodypart_texture(int player, int part)
{
    return unload(bodypart_texture(bodypart_textures, player, part));
}

int set_player_bodypart_gradient(int player, int part, const float c1[3], const float c2[3])
{
    Texture* tex = bodypart_texture(bodypart_textures, player, part);
    if (!tex)
        return 1;
    // A world without the player's body table draws the gradient as for a box.
    const WorldDef* def = get_world_def();
    // Parts 19 and 20 get the foot form. A world without a body table for this player uses shape
    // 0.
    int shape = def && def->bodies[player] ? def->bodies[player][part].shape : 0;
    tex->make_gradient(c1, c2, shape, part == 19 || part == 20);
    return 0;
}

int set_player_bodypart_bump(int player, int part, const char* dir)
{
    Texture* tex = bodypart_texture(bodypart_bump_textures, player, part);
    // The empty name is never used: a null texture makes load_part_file return 1 first.
    return load_part_file(tex, dir, "%s_bump", tex ? default_bodies[part].name : "");
}

int clear_player_bodypart_bump(int player, int part)
{
    return unload(bodypart_texture(bodypart_bump_textures, player, part));
}

int set_player_joint_texture(int player, int joint, const char* dir)
{
    Texture* tex = joint_texture(joint_textures, player, joint);
    return load_part_file(tex, dir, "j_%s", tex ? default_joints[joint].name : "");
}

int clear_player_joint_texture(int player, int joint) { return unload(joint_texture(joint_textures, player, joint)); }

int set_player_joint_bump(int player, int joint, const char* dir)
{
    Texture* tex = joint_texture(joint_bump_textures, player, joint);
    return load_part_file(tex, dir, "j_%s_bump", tex ? default_joints[joint].name : "");
}

int clear_player_joint_bump(int player, int joint)
{
    // The unload result is dropped, so an index out of range also gives 0.
    unload(joint_texture(joint_bump_textures, player, joint));
    return 0;
}

int set_player_two_tone(int player, const float c1[3], const float c2[3])
{
    Texture* tex = player_texture(two_tone_textures, player);
    if (tex)
        tex->make_two_tone(c1, c2);
    // The result is 1 whether or not a texture object existed.
    return 1;
}

int set_player_icon(int player, const char* name, const char* dir)
{
    Texture* tex = player_texture(icon_textures, player);
    if (!tex || !joinable(dir, name))
        return 1;
    char folder[512];
    // The name has already passed joinable, and a folder cut short by snprintf is refused.
    int n = snprintf(folder, sizeof folder, "%s/%s", dir, name);
    if (n < 0 || (size_t)n >= sizeof folder)
        return 1;
    return tex->load(folder, "icon", false) ? 0 : 1;
}

int set_player_clan_icon(int player, const char* clan, const char* dir)
{
    Texture* tex = player_texture(clan_icon_textures, player);
    if (!tex || !dir)
        return 1;
    char folder[512];
    int n = snprintf(folder, sizeof folder, "%s/clanicon_", dir);
    // The clan name is checked against the clanicon_ folder it will be loaded from.
    if (n < 0 || (size_t)n >= sizeof folder || !joinable(folder, clan))
        return 1;
    return tex->load(folder, clan, false) ? 0 : 1;
}

int set_player_ground_texture(int player, const char* dir, const char* name)
{
    Texture* tex = player_texture(ground_textures, player);
    if (!tex || !joinable(dir, name))
        return 1;
    // The true flag, which the dq texture below does not pass, is what flattens the image onto
    // white.
    return tex->load(dir, name, true) ? 0 : 1;
}

int set_player_dq_texture(int player, const char* dir, const char* name)
{
    Texture* tex = player_texture(dq_textures, player);
    if (!tex || !joinable(dir, name))
        return 1;
    return tex->load(dir, name, false) ? 0 : 1;
}

int set_player_hair_texture(int player)
{
    Texture* tex = player_texture(hair_textures, player);
    const Player* p = valid_player(player) ? player_get(player) : nullptr;
    if (!tex || !p)
        return 1;
    // The fighter's name comes from a server or a replay: its folder is joined only as a bare name.
    char dir[256];
    // A refused name or a failed load both fall back to custom/zuli. The message is printed only
    // when that fallback fails too.
    if (path_join_bare(dir, sizeof dir, "custom", p->name_lower) == 0 && tex->load(dir, "hair", false))
        return 0;
    if (tex->load("custom/zuli", "hair", false))
        return 0;
    fprintf(stderr, "failed to load custom/zuli/hair.tga\n");
    return 1;
}

#include "net/fighter_looks.h"

#include <cstdio>
#include <cstring>

#include "base/colors.h"
#include "base/options.h"
#include "base/sound.h"
#include "custom/custom_lines.h"
#include "custom/custom_store.h"
#include "custom/customs.h"
#include "custom/hair.h"
#include "net/game_state.h"
#include "net/replay_cache.h"
#include "render/flames.h"
#include "render/player_assets.h"
#include "render/trails.h"
#include "simulation/multiplayer.h"
#include "simulation/physics.h"
#include "simulation/text.h"
#include "simulation/world.h"

// What an apply does besides loading what the record asks for.
#define LOOKS_READ_FILE 1  // the record is read from the fighter's item.dat first
#define LOOKS_VOICE 2      // the fighter's sound set is loaded

// The hair style a record with at least one drawn strand is laid out in.
#define LOOKS_HAIR_STYLE 5

static Player* looks_player(int n) { return n >= 0 && n < LOOKS_FIGHTERS ? player_get(n) : nullptr; }

// "custom/<lower-case name>"; false (and "") when the name cannot name a folder.
static bool fighter_folder(const Player* p, char* out, size_t size)
{
    return custom_user_folder(p->name_lower, out, size) == 0;
}

bool takes_gradient(int part)
{
    return part != BODY_HEAD && part != BODY_BREAST && part != BODY_CHEST && part != BODY_R_PECS && part != BODY_L_PECS;
}

int set_player_body(int n, int part)
{
    Player* p = looks_player(n);
    if (!p || part < 0 || part >= NUM_BODIES)
        return 1;
    const PlayerCustoms* c = &p->customs;
    char dir[CUSTOM_PATH_SIZE];
    const bool own = fighter_folder(p, dir, sizeof dir);
    if (c->bmap_body[part] || !own)
        clear_player_bodypart_bump(n, part);
    else
        set_player_bodypart_bump(n, part, dir);

    // A gradient built over a loaded file keeps the file's key, so a later request for the file
    // would be answered with the gradient: each apply reads the part's file afresh.
    clear_player_bodypart_texture(n, part);
    const char* defaults = default_custom_folder(c->gender);
    if (c->tex_body[part]) {
        set_player_bodypart_texture(n, part, defaults);
    } else if (own && set_player_bodypart_texture(n, part, dir) == 0) {
        p->num_textures++;
        return 0;
    }
    if (part == BODY_HEAD) {
        if (set_player_bodypart_texture(n, part, defaults) != 0) {
            fprintf(stderr, "set_player_body - corrupt default %s texture\n", defaults + strlen("custom/"));
            return 1;
        }
        p->num_textures++;
        return 0;
    }
    if ((c->grad_color1[part] || c->grad_color2[part]) && takes_gradient(part)) {
        float c1[3];
        float c2[3];
        get_named_color_rgb(c->grad_color1[part], c1);
        get_named_color_rgb(c->grad_color2[part], c2);
        set_player_bodypart_gradient(n, part, c1, c2);
    }
    return 0;
}

int set_player_joint(int n, int joint)
{
    Player* p = looks_player(n);
    if (!p || joint < 0 || joint >= NUM_JOINTS)
        return 1;
    const PlayerCustoms* c = &p->customs;
    char dir[CUSTOM_PATH_SIZE];
    const bool own = fighter_folder(p, dir, sizeof dir);
    if (c->bmap_joint[joint] == 1 || !own)
        clear_player_joint_bump(n, joint);
    else
        set_player_joint_bump(n, joint, dir);
    if (c->tex_joint[joint] == 1 || !own) {
        clear_player_joint_texture(n, joint);
        if (c->tex_joint[joint] == 1)
            return 0;
    }
    // Scripts read this count as it has always been kept: a joint texture that did not load counts.
    if (!own || set_player_joint_texture(n, joint, dir) != 0)
        p->num_textures++;
    return 0;
}

int set_player_icons(int n)
{
    Player* p = looks_player(n);
    if (!p)
        return 1;
    PlayerCustoms* c = &p->customs;
    if (c->item_9 && c->item_10) {
        float c1[3];
        float c2[3];
        get_named_color_rgb(c->item_9, c1);
        get_named_color_rgb(c->item_10, c2);
        set_player_two_tone(n, c1, c2);
    }
    c->icon_loaded = set_player_icon(n, p->name_lower, "custom") == 0;
    char clan[LOGIN_NAME_SIZE];
    char plain[LOGIN_NAME_SIZE];
    split_clan_name(get_login_user(), LOGIN_NAME_SIZE, clan, plain);
    c->clan_icon_loaded = set_player_clan_icon(n, clan, "custom") == 0;
    return 0;
}

int load_dq_texture(int n)
{
    const Player* p = looks_player(n);
    char dir[CUSTOM_PATH_SIZE];
    if (!p || !fighter_folder(p, dir, sizeof dir))
        return 1;
    return set_player_dq_texture(n, dir, "dq");
}

static void load_body_and_joints(int n)
{
    for (int part = 0; part < NUM_BODIES; part++)
        set_player_body(n, part);
    for (int joint = 0; joint < NUM_JOINTS; joint++)
        set_player_joint(n, joint);
}

int refresh_player_textures(int n)
{
    Player* p = looks_player(n);
    if (!p)
        return 1;
    p->num_textures = 0;
    load_body_and_joints(n);
    return 0;
}

int get_num_textures(int n)
{
    const Player* p = looks_player(n);
    return p ? p->num_textures : 0;
}

// The fighter's voice; the built-in sounds serve where its folder has none.
static void load_voice(int n, const Player* p)
{
    if (option_value(OPT_SOUND))
        load_custom_sound(n, p->name_lower, p->customs.gender);
}

static int hair_style(const PlayerCustoms* c)
{
    for (int i = 0; i < HAIR_SLOTS; i++) {
        if (c->hair[i].enabled && c->hair[i].render_style)
            return LOOKS_HAIR_STYLE;
    }
    return 0;
}

static void apply_looks(int n, int what)
{
    Player* p = looks_player(n);
    if (!p)
        return;
    char dir[CUSTOM_PATH_SIZE];
    const bool own = fighter_folder(p, dir, sizeof dir);
    if (what & LOOKS_READ_FILE) {
        // The old look's models are freed before the file's values replace it.
        clear_player_customs(&p->customs);
        char path[CUSTOM_PATH_SIZE];
        if (custom_user_file(p->name_lower, "item.dat", path, sizeof path) == 0)
            load_customs(path, &p->customs);
    }
    PlayerCustoms* c = &p->customs;
    Player* ghost = player_get(n + get_game_state()->num_players);
    if (ghost && ghost != p)
        ghost->customs.ghost_color = c->ghost_color;
    p->num_textures = 0;
    load_body_and_joints(n);
    set_player_icons(n);
    load_dq_texture(n);
    load_trail_textures(n);
    load_flame_texture(n);
    if (c->tex_ground == 0 && own)
        set_player_ground_texture(n, dir, "ground");
    if (what & LOOKS_VOICE)
        load_voice(n, p);
    build_hair(hair_state_get(n), n, hair_style(c));
    for (int part = 0; part < NUM_BODIES; part++) {
        if (c->obj_id[part])
            set_player_bodypart_obj(n, part);
        else
            clear_player_bodypart_obj(n, part);
    }
}

void apply_player_customs(int n) { apply_looks(n, LOOKS_READ_FILE | LOOKS_VOICE); }

void apply_received_customs(int n) { apply_looks(n, LOOKS_VOICE); }

int load_player_customs(int n, const char* name)
{
    Player* p = looks_player(n);
    if (!p || !name)
        return 1;
    p->color_id = team_color(n);
    p->color_id2 = team_color(n);
    // The name may be the fighter's own: renaming reads it from a copy.
    char copy[sizeof p->name];
    n_strncpyz(copy, name, sizeof copy);
    player_rename(n, copy);
    apply_player_customs(n);
    // The snapshot cache holds hair positions of the old look.
    if (p->customs.hair[0].enabled && get_client_state()->replay_mode != 0)
        replaycache_clear();
    return 0;
}

static int looks_fighters()
{
    const int n = get_game_state()->num_players;
    return n < 0 ? 0 : n > LOOKS_FIGHTERS ? LOOKS_FIGHTERS : n;
}

void reload_customs(int force)
{
    if (!is_mp_connected()) {
        for (int n = 0; n < looks_fighters(); n++)
            load_player_customs(n, player_get(n)->name);
    } else if (force) {
        for (int n = 0; n < looks_fighters(); n++)
            apply_looks(n, LOOKS_READ_FILE);
    }
}

#include "net/shop_look.h"

#include <cstdio>
#include <cstring>

#include "net/fighter_looks.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "simulation/world.h"

#define SHOP_PLAYER 0

// What fighter 0's body parts are drawn with: the record's gradient colours and, per part, the
// texture's tint, whether it holds an image and the file it was asked for.
struct ShopLook {
    int32_t grad_color1[NUM_BODIES];
    int32_t grad_color2[NUM_BODIES];
    float tint[NUM_BODIES][3];
    char texture[NUM_BODIES][TEXTURE_NAME_SIZE];
    uint8_t loaded[NUM_BODIES];
};

static ShopLook kept;
static int look_kept = 0;

static Texture* part_texture(int part)
{
    return part < RENDER_BODY_PARTS ? bodypart_textures[SHOP_PLAYER][part] : nullptr;
}

static void read_look(ShopLook* look)
{
    memset(look, 0, sizeof *look);
    const PlayerCustoms* c = &player_get(SHOP_PLAYER)->customs;
    memcpy(look->grad_color1, c->grad_color1, sizeof look->grad_color1);
    memcpy(look->grad_color2, c->grad_color2, sizeof look->grad_color2);
    for (int b = 0; b < NUM_BODIES; b++) {
        const Texture* tex = part_texture(b);
        if (!tex)
            continue;
        memcpy(look->tint[b], tex->tint, sizeof look->tint[b]);
        snprintf(look->texture[b], sizeof look->texture[b], "%s", tex->name);
        look->loaded[b] = tex->loaded;
    }
}

static int same_look(const ShopLook* a, const ShopLook* b) { return memcmp(a, b, sizeof *a) == 0; }

void keep_shop_look()
{
    if (look_kept)
        return;
    read_look(&kept);
    look_kept = 1;
}

int put_back_shop_look()
{
    if (!look_kept)
        return 0;
    look_kept = 0;
    ShopLook now;
    read_look(&now);
    if (same_look(&now, &kept))
        return 0;
    PlayerCustoms* c = &player_get(SHOP_PLAYER)->customs;
    memcpy(c->grad_color1, kept.grad_color1, sizeof c->grad_color1);
    memcpy(c->grad_color2, kept.grad_color2, sizeof c->grad_color2);
    // Each part is drawn again from the record: its own texture file, or its gradient.
    refresh_player_textures(SHOP_PLAYER);
    for (int b = 0; b < NUM_BODIES; b++) {
        if (Texture* tex = part_texture(b))
            memcpy(tex->tint, kept.tint[b], sizeof tex->tint);
    }
    read_look(&now);
    return same_look(&now, &kept) ? 0 : 1;
}

/*
 * Creates and frees the resources every renderer shares: two textures generated from pixel arrays
 * and uploaded with mipmaps, the per-player texture objects, the interface and flag textures in
 * file-level tables, and the scripts' textures through the hooks. Allocation and release walk the
 * player textures through one helper, so both visit the same members in the same order. Freeing
 * nulls each pointer and zeroes each id, which lets release run twice and lets a later allocation
 * replace the shared tables' textures.
 */
#include "render/gl.h"
#include "render/renderer.h"

#include <cstdio>
#include <cstring>

#include "render/disk_mask.h"
#include "render/flames.h"
#include "render/render_hooks.h"
#include "render/texture.h"
#include "render/trails.h"

// The last row names no file and gets an empty texture.
UiTextureRow ui_textures[NUM_UI_TEXTURES] = {
    {UI_TEX_SPLATT, "", "splatt1", nullptr},
    {UI_TEX_LOGO, "", "logo", nullptr},
    {UI_TEX_BACKGROUND, "", "background", nullptr},
    {UI_TEX_HEADER, "", "header", nullptr},
    {UI_TEX_INDICATOR, "", "indicator", nullptr},
    {UI_TEX_AV_SHADOW, "", "av_shadow", nullptr},
    {UI_TEX_NONE, "", nullptr, nullptr},
};

Texture* flag_textures[NUM_FLAG_TEXTURES] = {};

static const char* const flag_names[NUM_FLAG_TEXTURES] = {"flag0", "flag1", "flag2"};

uint32_t create_mipmap_texture(void* pixels, int width, int height)
{
    // The images are built as R, G, B, A words and uploaded in the driver's
    // preferred byte order, so red and blue trade places first.
    unsigned char* p = (unsigned char*)pixels;
    // Only the first width * height pixels are touched, and the caller's buffer holds the swapped
    // bytes afterwards.
    for (int i = 0; i < width * height; i++) {
        unsigned char red = p[4 * i];
        p[4 * i] = p[4 * i + 2];
        p[4 * i + 2] = red;
    }
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 4, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return id;
}

void make_shade_ramp_pixels(unsigned char* rgba)
{
    for (int i = 0; i < SHADE_RAMP_HEIGHT; i++) {
        // x spans -30 to about 29 over the rows and only rows 31 to 33 fall inside -1..1, so the
        // ramp jumps within three rows: row 31 gives alpha 131, row 32 gives 191, row 33 gives
        // 251.
        double x = ((double)i / SHADE_RAMP_HEIGHT - 0.5) * 60.0;
        int alpha;
        if (x < -1.0)
            alpha = 127;
        else if (x > 1.0)
            alpha = 255;
        else
            alpha = (int)((0.25 * x + 0.75) * 255.0);
        for (int j = 0; j < SHADE_RAMP_WIDTH; j++) {
            unsigned char* p = rgba + 4 * (i * SHADE_RAMP_WIDTH + j);
            p[0] = p[1] = p[2] = 255;
            p[3] = (unsigned char)alpha;
        }
    }
}

void make_sprite_disc_pixels(unsigned char* rgba)
{
    // Row a runs from -64 to 63 and is shifted up by 64 to index the buffer.
    for (int a = -SPRITE_DISC_SIZE / 2; a < SPRITE_DISC_SIZE / 2; a++) {
        for (int c = 0; c < SPRITE_DISC_SIZE; c++) {
            unsigned char* p = rgba + 4 * ((a + SPRITE_DISC_SIZE / 2) * SPRITE_DISC_SIZE + c);
            p[0] = p[1] = p[2] = 255;
            // a(a+1) and (c-63)(c-64) are the squared distances from the middle (a -0.5, c 63.5),
            // each less a quarter, so the test keeps a disc about 63.5 pixels in radius: the pixel
            // at a 0, c 64 scores 0 and is opaque, while a -64, c 63 scores exactly 4032 and stays
            // clear.
            p[3] = a * (a + 1) + (c - 63) * (c - 64) < 4032 ? 255 : 0;
        }
    }
}

// Every texture object of the member tables in construction order, player 0
// first: what alloc creates and release deletes.
template <typename Fn>
static void for_each_player_texture(Render* r, Fn fn)
{
    for (int p = 0; p < RENDER_PLAYERS; p++) {
        for (int f = 0; f < RENDER_HEAD_FRAMES; f++)
            fn(r->head_frame_textures[p][f]);
        for (int b = 0; b < RENDER_BODY_PARTS; b++) {
            fn(r->bodypart_textures[p][b]);
            fn(r->bodypart_bump_textures[p][b]);
            fn(r->obj_textures[p][b]);
        }
        for (int j = 0; j < RENDER_JOINTS; j++) {
            fn(r->joint_textures[p][j]);
            fn(r->joint_bump_textures[p][j]);
        }
        fn(r->two_tone_textures[p]);
        fn(r->icon_textures[p]);
        fn(r->clan_icon_textures[p]);
        fn(r->dq_textures[p]);
        fn(r->ground_textures[p]);
        fn(r->hair_textures[p]);
    }
}

// Declared ahead because alloc_render_textures already frees the shared rows it replaces.
static void free_texture(Texture*& t);

void alloc_render_textures(Render* r)
{
    // The buffers are refilled before each upload because create_mipmap_texture swaps their bytes
    // in place; without the refill a later allocation would upload red and blue reversed.
    static unsigned char ramp[SHADE_RAMP_WIDTH * SHADE_RAMP_HEIGHT * 4];
    make_shade_ramp_pixels(ramp);
    r->shade_ramp_texture = create_mipmap_texture(ramp, SHADE_RAMP_WIDTH, SHADE_RAMP_HEIGHT);
    static unsigned char disc[SPRITE_DISC_SIZE * SPRITE_DISC_SIZE * 4];
    make_sprite_disc_pixels(disc);
    r->sprite_disc_texture = create_mipmap_texture(disc, SPRITE_DISC_SIZE, SPRITE_DISC_SIZE);

    for_each_player_texture(r, [](Texture*& t) {
        t = new Texture();
        t->max_side = PLAYER_TEXTURE_MAX_SIDE;
    });

    char dir[256] = "";
    for (int i = 0; i < NUM_UI_TEXTURES; i++) {
        UiTextureRow* row = &ui_textures[i];
        snprintf(dir, sizeof dir, "data/textures/%s", row->dir ? row->dir : "");
        // An empty row folder would leave "data/textures/" and a doubled separator in the key.
        size_t len = strlen(dir);
        if (len > 0 && dir[len - 1] == '/')
            dir[len - 1] = 0;
        // Only one renderer exists at a time; a second one takes the shared rows over.
        free_texture(row->texture);
        row->texture = row->name ? new Texture(dir, row->name) : new Texture();
    }
    // The flag textures use the folder string as the last interface row left it.
    for (int i = 0; i < NUM_FLAG_TEXTURES; i++) {
        free_texture(flag_textures[i]);
        flag_textures[i] = new Texture(dir, flag_names[i]);
    }

    // The clear alpha is 0 whatever the stored colour.
    glClearColor(clear_color[0], clear_color[1], clear_color[2], 0.0f);
    // The scripts' textures load last, after every renderer texture exists.
    if (render_hooks()->script_textures_reload)
        render_hooks()->script_textures_reload();
}

static void free_texture(Texture*& t)
{
    if (!t)
        return;
    t->release();
    delete t;
    t = nullptr;
}

void delete_gl_texture(uint32_t* id)
{
    // An id of 0 names no texture and is left alone.
    if (!*id)
        return;
    GLuint name = *id;
    glDeleteTextures(1, &name);
    *id = 0;
}

void delete_shade_ramp_texture(Render* r) { delete_gl_texture(&r->shade_ramp_texture); }

void delete_sprite_disc_texture(Render* r) { delete_gl_texture(&r->sprite_disc_texture); }

void release_render_resources(Render* r)
{
    delete_shade_ramp_texture(r);
    delete_sprite_disc_texture(r);
    const RenderHooks* h = render_hooks();
    if (h->free_fonts)
        h->free_fonts();
    delete_display_lists(r);
    for_each_player_texture(r, [](Texture*& t) { free_texture(t); });
    for (int i = 0; i < NUM_UI_TEXTURES; i++)
        free_texture(ui_textures[i].texture);
    for (int i = 0; i < NUM_FLAG_TEXTURES; i++)
        free_texture(flag_textures[i]);
    if (h->script_textures_unload)
        h->script_textures_unload();
    // The layers above release their context resources after the scripts' textures go, and before
    // trails, flames and disk masks are freed.
    if (h->context_released)
        h->context_released();
    free_trail_textures();
    free_trails();
    free_flames();
    disk_masks_release();
}

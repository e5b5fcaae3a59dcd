/*
 * Draws the avatar panel of online matches: rotating head spheres and two-tone badge capsules in
 * 32-pixel viewports, plus the fighters' icons, second icons and label texts. Fighter 0 sits at
 * the right edge and the others at the left; heads place every even fighter on the right. Each
 * element moves one step away from the edge for every element already shown for that fighter, in
 * the order avatar, icon, second icon. Heads are skipped altogether when no fighter has an avatar
 * item. Positions follow the current width option, and the animation follows the frame time.
 */
#include "scene/hud.h"
#include "scene/hud_local.h"

#include <cmath>

#include "render/gl.h"
#include "base/options.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/fight_scene.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"

// Each head or badge gets a 32 x 32 pixel view; icons are 30 pixels apart.
#define AVATAR_VIEW 32.0f
#define AVATAR_Y_PAIR 142.0f
#define AVATAR_Y_TOP 32.0f
#define AVATAR_Y_BOTTOM 80.0f
#define AVATAR_Y_BOTTOM_COMPACT 64.0f
#define ICON_STEP 30.0f
#define ICON_Y 115.0f
#define ICON_SCALE 0.2f
#define ICON_RIGHT 30.0f
#define ICON_LEFT 5.0f
#define LABEL_Y 116.0f
// A head bruised above this shows red.
#define HEAD_BRUISE_MIN 0.001f
#define PI_F 3.14159265f

static const float identity_rot[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
static const float zero3[3] = {0, 0, 0};

// Set for a server game in which no fighter has an avatar: then no heads are
// drawn and the icons and labels keep their outer places.
static int no_avatars()
{
    const GameState* gs = get_game_state();
    // A non-zero item_7 counts as an avatar; only the first num_players fighters, capped at
    // MAX_PLAYERS, are checked.
    for (int i = 0; i < gs->num_players && i < MAX_PLAYERS; i++)
        if (player_get(i)->customs.item_7 != 0)
            return 0;
    return 1;
}

static int avatar_shown(int i)
{
    const PlayerCustoms* c = hud_customs(i);
    return c && c->item_7 != 0 && !no_avatars();
}

static int icon_shown(int i)
{
    const PlayerCustoms* c = hud_customs(i);
    return c && c->icon_loaded != 0;
}

static int second_icon_shown(int i)
{
    const PlayerCustoms* c = hud_customs(i);
    return c && c->clan_icon_loaded != 0;
}

static void avatar_view_pos(int i, float out[2])
{
    const GameState* gs = get_game_state();
    float y = AVATAR_Y_PAIR;
    // With more than two players, the first two heads go to the top row and the rest to the bottom
    // row, which is lower in compact matches; with two players both heads sit at y 142.
    if (gs->num_players > 2) {
        float bottom = get_mp_match()->compact ? AVATAR_Y_BOTTOM_COMPACT : AVATAR_Y_BOTTOM;
        y = i < 2 ? AVATAR_Y_TOP : bottom;
    }
    // Even fighters go to the right edge, minus one view width; odd fighters go to x 0.
    out[0] = (i % 2 == 0) ? (float)hud_width() - AVATAR_VIEW : 0.0f;
    out[1] = y;
}

static Texture* head_texture(int i)
{
    if (!renderer || i < 0 || i >= RENDER_PLAYERS)
        return nullptr;
    Texture* t = renderer->bodypart_textures[i][BODY_HEAD];
    // An unloaded texture is treated like no texture, so the head is drawn untextured.
    return t && t->is_loaded() ? t : nullptr;
}

static void draw_head(int i, float t)
{
    const GameState* gs = get_game_state();
    float rgb[3];
    bodypart_base_color(gs, i, BODY_HEAD, rgb);
    float b = player_get(i)->bruise[BODY_HEAD];
    // The head blends toward pure red by its bruise amount. With b = 0.25, the colour (0.2, 0.4,
    // 0.6) becomes (0.4, 0.3, 0.45).
    if (b > HEAD_BRUISE_MIN)
        for (int c = 0; c < 3; c++)
            rgb[c] = b * (c == 0 ? 1.0f : 0.0f) + (1.0f - b) * rgb[c];
    render_set_color(rgb[0], rgb[1], rgb[2], 1.0f);
    // A slow wobble of the head within its view, driven by the frame time in milliseconds.
    float pos[3] = {0.13f * sinf(0.0003f * t), 0.05f * cosf(0.0002f * t), 0.405f * sinf(sinf(0.0001f * PI_F * t))};
    Texture* tex = head_texture(i);
    // Textured when the head texture is loaded, solid otherwise.
    render_draw_sphere_direct(pos, zero3, zero3, identity_rot, 1.0f, tex ? PASS_TEXTURED : PASS_SOLID, tex, nullptr, 0);
}

static void draw_head_shadow()
{
    // Push and pop keep the rotation and stretch of the shadow from reaching the head drawn after
    // it.
    glPushMatrix();
    glRotatef(270.0f, 1.0f, 0.0f, 0.0f);
    glScalef(1.4f, 1.0f, 1.0f);
    draw_ui_texture_3d(UI_TEX_AV_SHADOW, 0.0f, 0.0f, 0.0f, false);
    glPopMatrix();
}

void draw_avatar_heads()
{
    if (no_avatars())
        return;
    const GameState* gs = get_game_state();
    float t = (float)hud_now();
    for (int i = 0; i < gs->num_players && i < MAX_PLAYERS; i++) {
        if (!avatar_shown(i))
            continue;
        float pos[2];
        avatar_view_pos(i, pos);
        const float size[2] = {AVATAR_VIEW, AVATAR_VIEW};
        // Each head gets its own viewport; the shadow is drawn first and the head over it.
        render_set_viewport_camera(pos, size, zero3);
        draw_head_shadow();
        draw_head(i, t);
    }
}

void draw_avatar_badges()
{
    if (!renderer)
        return;
    float t = (float)hud_now();
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        const PlayerCustoms* c = hud_customs(i);
        // A badge needs both item_9 and item_10 set.
        if (!c || c->item_9 == 0 || c->item_10 == 0)
            continue;
        // The badge sits past every shown avatar, icon and second icon, one view width each. With
        // an avatar and an icon, step = 64, so fighter 0 is at width - 96 and the others at 64.
        int before = avatar_shown(i) + icon_shown(i) + second_icon_shown(i);
        float step = AVATAR_VIEW * (float)before;
        float pos[2] = {i == 0 ? (float)hud_width() - AVATAR_VIEW - step : step, AVATAR_Y_PAIR};
        const float size[2] = {AVATAR_VIEW, AVATAR_VIEW};
        render_set_viewport_camera(pos, size, zero3);
        float a = t * 0.001f;
        // A spin about the view axis of 0.001 radians per millisecond, so one radian per second.
        const float rot[12] = {cosf(a), -sinf(a), 0, 0, sinf(a), cosf(a), 0, 0, 0, 0, 1, 0};
        render_set_color(1.0f, 1.0f, 1.0f, 1.0f);
        render_draw_capsule_direct(zero3, zero3, zero3, rot, 1.0f, 0.5f, PASS_TEXTURED, renderer->two_tone_textures[i],
                                   nullptr, 0);
    }
}

// Pixels from the panel's outer edge to the first element after `count` shown ones.
static float icon_offset(int i, int count_icon)
{
    // With an avatar and an icon shown and count_icon set, before = 2 and the offset is 60 pixels.
    int before = avatar_shown(i) + (count_icon ? icon_shown(i) : 0);
    return ICON_STEP * (float)before;
}

void draw_avatar_labels()
{
    const GameState* gs = get_game_state();
    // No labels while the scene has more players than the client has bouts.
    if (gs->num_players > get_client_state()->num_bouts)
        return;
    for (int i = 0; i < NUM_FIGHTERS; i++) {
        const Player* p = player_get(i);
        if (p->customs.text[0] == '\0')
            continue;
        // Labels come after every shown avatar, icon and second icon. With all three shown, the
        // offset is 5 + 90 = 95.
        float offset = ICON_LEFT + icon_offset(i, 1) + ICON_STEP * (float)second_icon_shown(i);
        hud_color(hud_player_text_color(p), 1.0f);
        // For fighter 0 the offset is the margin from the right edge.
        if (i == 0)
            hud_text_right(1, offset, LABEL_Y, p->customs.text);
        else
            hud_text(1, offset, LABEL_Y, p->customs.text);
    }
}

static void draw_icon(int i, Texture* tex, float offset)
{
    if (!tex || !tex->is_loaded())
        return;
    // Fighter 0's icons are placed from the right edge, 30 pixels in plus the offset; the others
    // start 5 pixels from the left edge.
    float x = i == 0 ? (float)hud_width() - ICON_RIGHT - offset : ICON_LEFT + offset;
    tex->draw_2d(x, ICON_Y, ICON_SCALE, ICON_SCALE);
}

void draw_player_icons()
{
    if (!renderer)
        return;
    for (int i = 0; i < NUM_FIGHTERS; i++)
        if (icon_shown(i))
            draw_icon(i, renderer->icon_textures[i], icon_offset(i, 0));
}

void draw_second_icons()
{
    if (!renderer)
        return;
    for (int i = 0; i < NUM_FIGHTERS; i++)
        if (second_icon_shown(i))
            draw_icon(i, renderer->clan_icon_textures[i], icon_offset(i, 1));
}

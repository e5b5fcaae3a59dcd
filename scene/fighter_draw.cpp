/*
 * Colours and draws a single fighter's body parts and joints, both for live play and for replays.
 * draw_player_bodies colours each part through get_bodypart_draw_color, which mixes the bruise
 * into a base colour taken from the fighter's customs. It also picks the textures and the animated
 * head frame, and records heights and speeds for the scene extremes during the solid pass.
 * draw_player_joints sizes and colours each hinge joint by its motor state, the selection, the
 * bruise and any recent real-time-ghost change, while draw_player_joints_flat uses the replay
 * colours. Both joint functions fade the fighter's stored joint bruises as they draw, so each
 * extra draw in a frame fades them further.
 */
#include "scene/fight_scene.h"

#include <cmath>

#include "base/colors.h"
#include "base/frame_time.h"
#include "base/options.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/easing.h"
#include "scene/fight_scene_local.h"
#include "simulation/motors.h"
#include "simulation/vecmath.h"
#include "simulation/world.h"

// Bruises below this are not drawn.
#define BRUISE_VISIBLE 0.001f
// Drawn joint bruises fade by this each frame while the fight runs.
#define JOINT_BRUISE_DECAY 0.95f
// A joint whose real-time-ghost state changed this recently pops.
#define JOINT_POP_MS 1000
#define COLOR_BLOOD 2
#define COLOR_FRACTURE 25
#define COLOR_RELAX 21
#define COLOR_HOLD 23
#define COLOR_WHITE 1
// The fighters' looks keep no shine flags, so no part asks for the renderer's shine pass.
#define FIGHTER_SHINE 0

static const float white[3] = {1.0f, 1.0f, 1.0f};
static const float pure_red[3] = {1.0f, 0.0f, 0.0f};

static bool is_torso_colored(int body)
{
    return body == BODY_BREAST || body == BODY_CHEST || body == BODY_R_PECS || body == BODY_L_PECS;
}

// Out-of-range players get a null texture, which texture_ready treats as not loaded.
static Texture* body_texture(int player, int body)
{
    return player >= 0 && player < RENDER_PLAYERS ? bodypart_textures[player][body] : nullptr;
}

static Texture* body_bump(int player, int body)
{
    return player >= 0 && player < RENDER_PLAYERS ? bodypart_bump_textures[player][body] : nullptr;
}

static Texture* joint_texture(int player, int joint)
{
    return player >= 0 && player < RENDER_PLAYERS ? joint_textures[player][joint] : nullptr;
}

static Texture* joint_bump(int player, int joint)
{
    return player >= 0 && player < RENDER_PLAYERS ? joint_bump_textures[player][joint] : nullptr;
}

void bodypart_base_color(const GameState*, int player, int body, float out[3])
{
    const Player* p = player_get(player);
    // An unknown fighter or body index falls back to named colour 0 instead of reading out of
    // range.
    if (!p || body < 0 || body >= NUM_BODIES) {
        get_named_color_rgb(0, out);
        return;
    }
    if (!is_torso_colored(body)) {
        get_named_color_rgb(p->customs.body_color[body], out);
        return;
    }
    // Only the four torso parts switch to named colour 0 under a loaded body texture; otherwise
    // they combine body_color with the player's color_id.
    if (scene_option(OPT_BODYTEXTURES) && texture_ready(body_texture(player, body)))
        get_named_color_rgb(0, out);
    else
        get_first_named_color_rgb(p->customs.body_color[body], p->color_id, out);
}

void get_bodypart_draw_color(const GameState* gs, int player, int body, float out[3])
{
    bodypart_base_color(gs, player, body, out);
    const Player* p = player_get(player);
    if (!p || body < 0 || body >= NUM_BODIES)
        return;
    const float b = p->bruise[body];
    if (scene_option(OPT_BRUISE) && b > BRUISE_VISIBLE) {
        float bruise[3];
        if (p->customs.bruise_color != 0)
            get_named_color_rgb(p->customs.bruise_color, bruise);
        else
            for (int k = 0; k < 3; k++)
                bruise[k] = pure_red[k];
        // The base is copied first because out is also where lerp_color3 writes.
        const float base[3] = {out[0], out[1], out[2]};
        lerp_color3(bruise, base, b, out);
    }
}

// The loaded head frame for this match frame, stepping down to a loaded one.
static Texture* head_texture(int player)
{
    Texture* plain = body_texture(player, BODY_HEAD);
    if (!scene_option(OPT_ANIMATEDHEAD) || player < 0 || player >= RENDER_PLAYERS ||
        !texture_ready(head_frame_textures[player][0]))
        return plain;
    // The head advances one texture frame per 10 match frames: match frame 47 gives lrint(4.7) =
    // 5, taken modulo RENDER_HEAD_FRAMES, and a negative remainder is wrapped back into range.
    int frame = (int)lrint(get_game_state()->match_frame * 0.1) % RENDER_HEAD_FRAMES;
    if (frame < 0)
        frame += RENDER_HEAD_FRAMES;
    // A missing frame steps down to the nearest loaded lower one; frame 0 was checked as loaded
    // above, so the loop always ends on a loaded frame.
    while (frame > 0 && !texture_ready(head_frame_textures[player][frame]))
        frame--;
    return head_frame_textures[player][frame];
}

static bool item_hides_part(const Player* p, int body)
{
    const ObjItemSlot& slot = p->customs.obj[body];
    // A part is hidden only by an item that both has a mesh and is marked partless, and only while
    // option obj is on.
    return slot.mesh && slot.partless;
}

void draw_player_bodies(const GameState* gs, int player, int pass, float alpha)
{
    const Player* p = player_get(player);
    if (!p)
        return;
    for (int b = 0; b < NUM_BODIES; b++) {
        float color[3];
        get_bodypart_draw_color(gs, player, b, color);
        render_set_color(color[0], color[1], color[2], alpha);
        if (b == BODY_HEAD && own_first_person(player))
            continue;
        // Extremes are noted only in the solid pass, only for parts with a body, and before the
        // item check, so a part hidden by its item still counts.
        if (pass == PASS_SOLID && p->bodies[b]) {
            const dReal* pos = dBodyGetPosition(p->bodies[b]);
            const dReal* vel = dBodyGetLinearVel(p->bodies[b]);
            scene_extremes_note(player, b, (float)pos[2], (float)vec3_len_sq(vel));
        }
        if (scene_option(OPT_OBJ) && item_hides_part(p, b))
            continue;
        if (pass != PASS_SOLID) {
            draw_geom(p->body_geoms[b], pass, nullptr, nullptr, 0, 1.0f);
        } else if (b == BODY_HEAD) {
            draw_geom(p->body_geoms[b], PASS_TEXTURED, head_texture(player), body_bump(player, b), FIGHTER_SHINE, 1.0f);
        } else {
            Texture* tex = body_texture(player, b);
            Texture* bump = body_bump(player, b);
            // Textured when body textures are on and either the texture is loaded or bump mapping
            // is on with a loaded bump map.
            const bool textured = scene_option(OPT_BODYTEXTURES) &&
                                  (texture_ready(tex) || (scene_option(OPT_BUMPMAPPING) && texture_ready(bump)));
            draw_geom(p->body_geoms[b], textured ? PASS_TEXTURED : PASS_SOLID, tex, bump, FIGHTER_SHINE, 1.0f);
        }
    }
}

// The half-sphere rows of a joint: (first, second).
static void joint_halves(int joint, int* first, int* second)
{
    if (joint == 0 || joint == 3 || joint >= 14) {
        *first = 3;
        *second = 2;
    } else if (joint == 2 || joint == 5 || joint == 8 || joint == 12 || joint == 13) {
        *first = 0;
        *second = 1;
    } else {
        *first = 2;
        *second = 3;
    }
}

// A transform is unwrapped to the geom it holds; anything other than a sphere, or a null geom,
// measures 0.
static float joint_sphere_radius(dGeomID geom)
{
    if (!geom)
        return 0.0f;
    if (dGeomGetClass(geom) == dGeomTransformClass) {
        dVector3 pos;
        dMatrix3 rot;
        geom = geom_transform_pose(geom, pos, rot);
    }
    return geom && dGeomGetClass(geom) == dSphereClass ? (float)dGeomSphereGetRadius(geom) : 0.0f;
}

static bool fight_running(const GameState* gs) { return gs->game_paused == 0 && gs->ghost_mode == 0; }

static void set_rgb_alpha(const float c[3], float alpha) { render_set_color(c[0], c[1], c[2], alpha); }

void draw_player_joints(const GameState* gs, int player, int pass, float alpha)
{
    Player* p = player_get(player);
    if (!p)
        return;
    const ClientState* cs = get_client_state();
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (j == 0 && own_first_person(player))
            continue;
        Texture* tex = joint_texture(player, j);
        Texture* bump = joint_bump(player, j);
        const bool textured = scene_option(OPT_BODYTEXTURES) &&
                              (texture_ready(tex) || (scene_option(OPT_BUMPMAPPING) && texture_ready(bump)));
        const int jpass = textured ? PASS_TEXTURED : pass;
        const dGeomID geom = p->joint_geoms[j];

        const int broken = p->joint_records[j].state;
        // Broken joints are drawn whole as their geom in the blood or fracture colour, skipping
        // sizing, selection, bruise and motor-state colouring.
        if (broken == BREAK_DISMEMBERED || broken == BREAK_FRACTURED) {
            if (broken == BREAK_DISMEMBERED)
                set_first_named_color_alpha(p->customs.blood_color, COLOR_BLOOD, alpha);
            else
                set_named_color_alpha(COLOR_FRACTURE, alpha);
            draw_geom(geom, jpass, tex, bump, FIGHTER_SHINE, 1.0f);
            continue;
        }
        // The anchor is read from the hinge, so a joint without a geom or a hinge is not drawn.
        if (!geom || !p->hinges[j])
            continue;

        dVector3 anchor;
        dJointGetHingeAnchor(p->hinges[j], anchor);
        dVector3 sphere_pos;
        dMatrix3 rot;
        if (!geom_transform_pose(geom, sphere_pos, rot))
            continue;
        double lin[3], ang[3];
        geom_body_velocities(geom, lin, ang);
        float r = joint_sphere_radius(geom);
        const int state = player_joint_state(player, j);
        // Relaxed joints shrink to 90% before the pop, so the pop's amplitude uses the shrunk
        // radius.
        if (state == MOTOR_RELAX)
            r *= 0.9f;
        const int changed = p->rtghost.joint_tick[j];
        // Pop example: r = 0.1 gives amplitude 0.02; 150 ms after the change, sin(1.5) e^(-0.6)
        // times 0.02 is about 0.011, so r becomes about 0.111.
        if (rtghost_is_current(player) && get_frame_time_ms() - changed < JOINT_POP_MS)
            r += ease_elastic(changed, 10.0f, r * 0.2f);

        // c1 is the hold colour used for forward, back and held joints, and c2 is the relax
        // colour.
        float c1[3] = {1.0f, 1.0f, 1.0f};
        float c2[3] = {1.0f, 1.0f, 1.0f};
        get_first_named_color_rgb(p->customs.force_color[j], COLOR_HOLD, c1);
        get_first_named_color_rgb(p->customs.relax_color[j], COLOR_RELAX, c2);

        // For the selected joint, a textured joint drawn with shaders is brightened through the
        // renderer's highlight; otherwise both colours are mixed with white, by 0.5 in the
        // textured pass and 0.3 in any other.
        if (cs->selected_player == player && cs->selected_joint == j) {
            const float t = jpass == PASS_TEXTURED ? 0.5f : 0.3f;
            if (jpass == PASS_TEXTURED && scene_option(OPT_SHADERS) && texture_ready(tex)) {
                if (renderer)
                    renderer->set_highlight_color(4.0f, 4.0f, 4.0f);
            } else {
                const float a[3] = {c1[0], c1[1], c1[2]};
                const float b[3] = {c2[0], c2[1], c2[2]};
                lerp_color3(a, white, t, c1);
                lerp_color3(b, white, t, c2);
            }
        } else if (renderer) {
            // Every other joint resets the highlight to 1, so a selection's highlight does not
            // carry over to the joints drawn after it.
            renderer->set_highlight_color(1.0f, 1.0f, 1.0f);
        }

        // Joint bruises sit after the NUM_BODIES body bruises in the same array and are changed in
        // place.
        float& bruise = p->bruise[NUM_BODIES + j];
        if (scene_option(OPT_BRUISE) && bruise > BRUISE_VISIBLE) {
            blend_named_color(p->customs.bruise_color, c1, bruise);
            blend_named_color(p->customs.bruise_color, c2, bruise);
            // Decay happens only while the game is neither paused nor in ghost mode: 0.5 falls to
            // 0.5 times 0.95^10, about 0.30, after 10 running frames.
            if (fight_running(gs))
                bruise *= JOINT_BRUISE_DECAY;
        }

        int first, second;
        joint_halves(j, &first, &second);
        // Forward and back draw two parts: the outer one at r in the hold colour and the inner one
        // at 0.8 r in the relax colour, with joint_halves' rows swapped between the two
        // directions. Any other state draws one whole sphere, in the relax colour when the joint
        // is relaxed.
        if (state == MOTOR_FWD || state == MOTOR_BACK) {
            const int outer = state == MOTOR_FWD ? second : first;
            const int inner = state == MOTOR_FWD ? first : second;
            set_rgb_alpha(c1, alpha);
            render_draw_joint_dreal(anchor, rot, r, jpass, outer, tex, bump);
            set_rgb_alpha(c2, alpha);
            render_draw_joint_dreal(anchor, rot, r * 0.8f, jpass, inner, tex, bump);
        } else {
            set_rgb_alpha(state == MOTOR_RELAX ? c2 : c1, alpha);
            render_draw_sphere_dreal(anchor, lin, ang, rot, r, jpass, tex, bump, FIGHTER_SHINE);
        }
    }
}

void draw_player_joints_flat(const GameState* gs, int player)
{
    Player* p = player_get(player);
    if (!p)
        return;
    for (int j = 0; j < NUM_JOINTS; j++) {
        if (j == 0 && own_first_person(player))
            continue;
        const int broken = p->joint_records[j].state;
        float& bruise = p->bruise[NUM_BODIES + j];
        // Broken joints keep their blood or fracture colour with no bruise; the others use the
        // replay colour with the bruise blended in.
        if (broken == BREAK_DISMEMBERED) {
            set_first_named_color_alpha(p->customs.blood_color, COLOR_BLOOD, 1.0f);
        } else if (broken == BREAK_FRACTURED) {
            set_named_color_alpha(COLOR_FRACTURE, 1.0f);
        } else {
            float c[3];
            get_first_named_color_rgb(p->customs.replay_color[j], COLOR_WHITE, c);
            if (scene_option(OPT_BRUISE) && bruise > BRUISE_VISIBLE)
                blend_named_color(p->customs.bruise_color, c, bruise);
            set_rgb_alpha(c, 1.0f);
        }
        Texture* tex = joint_texture(player, j);
        Texture* bump = joint_bump(player, j);
        // Unlike the live view, a loaded bump map alone selects the textured pass, without
        // checking option bumpmapping.
        if (scene_option(OPT_BODYTEXTURES) && (texture_ready(tex) || texture_ready(bump)))
            draw_geom(p->joint_geoms[j], PASS_TEXTURED, tex, bump, 0, 1.0f);
        else
            draw_geom(p->joint_geoms[j], PASS_SOLID, nullptr, nullptr, FIGHTER_SHINE, 1.0f);
        // Decay here checks only the pause, and it applies to every joint drawn, including broken
        // ones and bruises too faint to show.
        if (gs->game_paused == 0)
            bruise *= JOINT_BRUISE_DECAY;
    }
}

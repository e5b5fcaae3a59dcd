/*
 * Holds the two draw strategies as file-level singletons that create_bool_funcs allocates,
 * bool_func_get hands out by index 0 or 1, and destroy_bool_funcs deletes. The disable strategy
 * draws nothing but a ghost part's plain geometry. The enable strategy reads each fighter's
 * customs to draw attached meshes placed and optionally scaled by the physics geometry, tinted by
 * named colours and bruising, and draws hair from the hair state's particles through
 * render_draw_hair. draw_bodypart_item places a model at a given pose and serves ghost drawing.
 */
#include "scene/bool_funcs.h"

#include <ode/ode.h>

#include "base/colors.h"
#include "base/options.h"
#include "custom/hair.h"
#include "render/forward.h"
#include "render/renderer.h"
#include "scene/fight_scene.h"
#include "scene/fight_scene_local.h"
#include "simulation/world.h"

// Null until create_bool_funcs, and again after destroy_bool_funcs.
static BoolFuncDisable* func_disable = nullptr;
static BoolFuncEnable* func_enable = nullptr;

void BoolFuncDisable::draw_player_objs(int, float) {}

void BoolFuncDisable::draw_player_hair(int, float) {}

void BoolFuncDisable::draw_bodypart(Player*, int, int, const double* pos, const double* rot, const double* sides,
                                    dxGeom* geom)
{
    draw_bodypart_geom(geom, pos, rot, sides);
}

// The size an item is scaled by when it follows its body part's dimensions.
static void part_scale(dGeomID geom, const double* sides, float scale[3])
{
    // Scale 1 stays for a null geometry or any class not handled below.
    scale[0] = scale[1] = scale[2] = 1.0f;
    if (!geom)
        return;
    switch (dGeomGetClass(geom)) {
    case dSphereClass:
        // A sphere scales evenly by its radius: radius 0.2 gives (0.2, 0.2, 0.2).
        scale[0] = scale[1] = scale[2] = (float)dGeomSphereGetRadius(geom);
        break;
    case dBoxClass: {
        dVector3 len;
        dGeomBoxGetLengths(geom, len);
        for (int k = 0; k < 3; k++)
            scale[k] = (float)(sides ? sides[k] : len[k]);
        break;
    }
    case dCapsuleClass: {
        dReal radius, length;
        dGeomCapsuleGetParams(geom, &radius, &length);
        // A capsule's radius scales x and y, its length z.
        scale[0] = scale[1] = (float)radius;
        scale[2] = (float)length;
        break;
    }
    default:
        break;
    }
}

static Texture* item_texture(int player, int body)
{
    // Players outside the rendered range get no texture.
    return player >= 0 && player < RENDER_PLAYERS ? obj_textures[player][body] : nullptr;
}

void draw_bodypart_item(Player* fighter, int player, int body, const double pos[3], const double rot[12],
                        const double sides[3])
{
    // Nothing is drawn for a null fighter, a body index out of range or a slot without a mesh.
    if (!fighter || body < 0 || body >= NUM_BODIES || !fighter->customs.obj[body].mesh)
        return;
    float scale[3];
    // Only dynamic items follow their part's size; the rest draw at scale 1.
    if (fighter->customs.obj[body].dynamic)
        part_scale(fighter->body_geoms[body], sides, scale);
    else
        scale[0] = scale[1] = scale[2] = 1.0f;
    float p[3], r[12];
    // ODE rotations are 3 rows of 4 reals, hence 12 values narrowed to float.
    for (int k = 0; k < 3; k++)
        p[k] = (float)pos[k];
    for (int k = 0; k < 12; k++)
        r[k] = (float)rot[k];
    render_draw_obj_mesh(player, body, p, r, scale, item_texture(player, body), 0);
}

void BoolFuncEnable::draw_player_objs(int player, float alpha)
{
    Player* p = player_get(player);
    if (!p)
        return;
    for (int b = 0; b < NUM_BODIES; b++) {
        const ObjItemSlot& item = p->customs.obj[b];
        dGeomID geom = p->body_geoms[b];
        // Slots without a mesh or a physics geometry are skipped.
        if (!item.mesh || !geom)
            continue;
        float color[3];
        get_named_color_rgb(item.color_id, color);
        const float bruise = p->bruise[b];
        // Bruises under 0.001 are ignored; otherwise the colour blends toward the bruise colour:
        // bruise 0.25 on white with red gives (1, 0.75, 0.75).
        if (scene_option(OPT_BRUISE) && bruise > 0.001f) {
            float red[3] = {1.0f, 0.0f, 0.0f};
            if (p->customs.bruise_color != 0)
                get_named_color_rgb(p->customs.bruise_color, red);
            for (int k = 0; k < 3; k++)
                color[k] = bruise * red[k] + (1.0f - bruise) * color[k];
        }
        // The item's own alpha multiplies the caller's: 0.5 at 0.8 gives 0.4.
        render_set_color(color[0], color[1], color[2], item.alpha * alpha);
        float scale[3];
        // Live parts pass no sides, so a box scales by its current lengths.
        if (item.dynamic)
            part_scale(geom, nullptr, scale);
        else
            scale[0] = scale[1] = scale[2] = 1.0f;
        // Position and rotation are read straight from the geometry on every draw.
        const dReal* pos = dGeomGetPosition(geom);
        const dReal* rot = dGeomGetRotation(geom);
        float fp[3], fr[12];
        for (int k = 0; k < 3; k++)
            fp[k] = (float)pos[k];
        for (int k = 0; k < 12; k++)
            fr[k] = (float)rot[k];
        render_draw_obj_mesh(player, b, fp, fr, scale, item_texture(player, b), 0);
    }
}

void BoolFuncEnable::draw_player_hair(int player, float alpha)
{
    HairState* state = hair_state_get(player);
    const Player* p = player_get(player);
    // A head of hair never laid out has no strands to draw, only zeroed particles.
    if (!state || !p || !hair_particles(state) || state->style == 0)
        return;
    // The head as the engine holds it: the tube's root sits on the head centre.
    HairHeadFrame head;
    // A failed head lookup draws no hair.
    if (get_hair_head_frame(player, &head) != 0)
        return;
    // Slots change between builds (scripts, the hair maker): draw what they say now, in range.
    HairStrand strands[HAIR_STRANDS];
    for (int i = 0; i < HAIR_STRANDS; i++)
        hair_strand_from_slot(&p->customs.hair[i], &strands[i]);
    render_draw_hair(hair_particles(state), strands, p->customs.hair_color, alpha, player, head.pos[0], head.pos[1],
                     head.pos[2], hair_segments(state), hair_strands(state));
}

void BoolFuncEnable::draw_bodypart(Player* fighter, int player, int body, const double* pos, const double* rot,
                                   const double* sides, dxGeom* geom)
{
    draw_bodypart_item(fighter, player, body, pos, rot, sides);
    // A partless item hides the plain geometry, but only when the slot has a mesh; the item is
    // drawn before that test.
    const bool hidden = fighter && body >= 0 && body < NUM_BODIES && fighter->customs.obj[body].mesh &&
                        fighter->customs.obj[body].partless;
    if (!hidden)
        draw_bodypart_geom(geom, pos, rot, sides);
}

BoolFunc* bool_func_get(int i)
{
    if (i == 0)
        return func_disable;
    if (i == 1)
        return func_enable;
    return nullptr;
}

void create_bool_funcs()
{
    func_disable = new BoolFuncDisable();
    func_enable = new BoolFuncEnable();
}

void destroy_bool_funcs()
{
    // Clearing the pointers makes bool_func_get return null afterwards.
    delete func_disable;
    func_disable = nullptr;
    delete func_enable;
    func_enable = nullptr;
}

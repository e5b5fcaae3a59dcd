/*
 * Implements the Lua calls that change or report how a fighter looks: checked player, index and
 * colour arguments are written as named-colour ids into the fighter's customs record, while trail,
 * hair and texture calls reach the emitters, hair state and body-part textures. The two argument
 * helpers read every argument first and then check each one. A failing check raises through
 * lua_usage_error before the caller writes anything. Trail calls map a fighter and trail number to
 * an emitter with fighter_trail and pass it to color_trail or add_trail_point. The gradient
 * setters also rebuild or retint textures, and the texture loaders act only on fighter 0's
 * textures.
 */
#include <cstdio>

#include "base/colors.h"
#include "custom/hair.h"
#include "custom/hair_params.h"
#include "custom/trails.h"
#include "net/fighter_looks.h"
#include "net/flow.h"
#include "render/player_assets.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "script/lua_local.h"
#include "simulation/paths.h"
#include "simulation/world.h"

// Scripts (the shop above all) change how the fighters look: colours of body
// parts, joints, blood, ghost, impacts, time effect, hair and trails,
// gradients, textures, hair strands and trail points, all in the fighter's
// own appearance record, which the next applied look replaces. Colours are
// named-colour ids. This family's messages are lower-case.

// Named colours of a joint marker: shown, and not shown.
#define MARKER_COLOR_ON 11
#define MARKER_COLOR_OFF 23
// Where set_body_texture and get_head_info find their files.
#define BODY_TEXTURE_DIR "customise/data/script"
#define HEAD_TEXTURE_DIR "data/script/customise"

// The torso: breast, chest and both pecs, which the gradients leave alone together with the head.
static const int torso_parts[] = {BODY_BREAST, BODY_CHEST, BODY_R_PECS, BODY_L_PECS};

// Valid ids are 0 .. NUM_NAMED_COLORS - 1; a number past the int range reaches here as INT_MIN or
// INT_MAX through lua_int_arg and fails too.
static void check_color(lua_State* L, int color)
{
    if (color < 0 || color >= NUM_NAMED_COLORS)
        lua_usage_error(L, "color index out of range");
}

// Valid trails are 0 .. TRAILS_PER_FIGHTER - 1; callers pass their own message, so
// add_trail_particle and the trail colour setters raise different wording.
static void check_trail(lua_State* L, int trail, const char* msg)
{
    if (trail < 0 || trail >= TRAILS_PER_FIGHTER)
        lua_usage_error(L, msg);
}

// Player (argument 1) and colour (argument 2) of the two-argument setters, both checked; the
// fighter's own record.
static PlayerCustoms* player_color_args(lua_State* L, const char* usage, int* color)
{
    // The count is checked first so that a short call gets the usage text rather than the
    // library's "bad argument" error.
    if (lua_gettop(L) < 2)
        lua_usage_error(L, usage);
    // Both values are read before either is checked, so a non-number in argument 2 raises the
    // library's error even when the player is out of range.
    const int player = lua_int_arg(L, 1);
    *color = lua_int_arg(L, 2);
    lua_check_player(L, player);
    check_color(L, *color);
    // Reached only after every check passed, so callers index the record's arrays with *color and
    // the player unchecked.
    return &player_get(player)->customs;
}

// Player (1), an index (2) checked by `check`, and a colour (3).
static PlayerCustoms* player_index_color_args(lua_State* L, const char* usage, void (*check)(lua_State*, int),
                                              int* index, int* color)
{
    if (lua_gettop(L) < 3)
        lua_usage_error(L, usage);
    const int player = lua_int_arg(L, 1);
    *index = lua_int_arg(L, 2);
    *color = lua_int_arg(L, 3);
    lua_check_player(L, player);
    // check is lua_check_body, lua_check_joint or check_trail_part, and each raises on a bad
    // index; callers therefore use *index directly as an array index.
    check(L, *index);
    check_color(L, *color);
    return &player_get(player)->customs;
}

// Fighter `player`'s trail `trail` (0..3), created or not; nullptr for a fighter without trails.
static TrailEmitter* fighter_trail(int player, int trail)
{
    // Trails are laid out TRAILS_PER_FIGHTER to a fighter: with four, player 2's trail 3 is
    // emitter 11. A fighter whose first slot lies at or past NUM_TRAIL_EMITTERS gets nullptr;
    // trail itself is not checked here.
    return player >= 0 && player * TRAILS_PER_FIGHTER < NUM_TRAIL_EMITTERS
               ? trail_emitter(player * TRAILS_PER_FIGHTER + trail)
               : nullptr;
}

static void color_trail(TrailEmitter* e, bool visible, const float rgb[3])
{
    // A fighter without trails gets nullptr from fighter_trail, and the call then changes nothing.
    if (!e)
        return;
    e->visible = visible;
    set_trail_rgb(e, rgb);
}

int lua_set_body_color(lua_State* L)
{
    int body, color;
    PlayerCustoms* c = player_index_color_args(
        L, "Usage: set_body_color(integer player, integer body_index, integer color)", lua_check_body, &body, &color);
    // body passed lua_check_body in the helper, so it lies within 0..20.
    c->body_color[body] = color;
    return 0;
}

int lua_set_torso_color(lua_State* L)
{
    int color;
    PlayerCustoms* c = player_color_args(L, "Usage: set_torso_color(integer player, integer color)", &color);
    // All four torso parts get the same colour; the head is not among them.
    for (int part : torso_parts)
        c->body_color[part] = color;
    return 0;
}

int lua_set_joint_force_color(lua_State* L)
{
    int color;
    PlayerCustoms* c = player_color_args(L, "Usage: set_joint_force_color(integer player, integer color)", &color);
    // Every one of the NUM_JOINTS entries gets the colour; set_selected_joint_force_color changes
    // one.
    for (int j = 0; j < NUM_JOINTS; j++)
        c->force_color[j] = color;
    return 0;
}

int lua_set_joint_relax_color(lua_State* L)
{
    int color;
    PlayerCustoms* c = player_color_args(L, "Usage: set_joint_relax_color(integer player, integer color)", &color);
    for (int j = 0; j < NUM_JOINTS; j++)
        c->relax_color[j] = color;
    return 0;
}

int lua_set_joint_color(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L, "Usage: set_joint_color(integer player, integer relax, integer force)");
    const int player = lua_int_arg(L, 1);
    const int relax = lua_int_arg(L, 2);
    const int force = lua_int_arg(L, 3);
    lua_check_player(L, player);
    // Both colours are checked before the loop, so a bad force colour leaves the relax colours as
    // they were.
    check_color(L, relax);
    check_color(L, force);
    PlayerCustoms* c = &player_get(player)->customs;
    for (int j = 0; j < NUM_JOINTS; j++) {
        c->relax_color[j] = relax;
        c->force_color[j] = force;
    }
    return 0;
}

int lua_set_selected_joint_force_color(lua_State* L)
{
    int joint, color;
    PlayerCustoms* c = player_index_color_args(
        L, "Usage: set_selected_joint_force_color(integer player, integer joint, integer color)", lua_check_joint,
        &joint, &color);
    c->force_color[joint] = color;
    return 0;
}

int lua_set_selected_joint_relax_color(lua_State* L)
{
    int joint, color;
    PlayerCustoms* c = player_index_color_args(
        L, "Usage: set_selected_joint_relax_color(integer player, integer joint, integer color)", lua_check_joint,
        &joint, &color);
    c->relax_color[joint] = color;
    return 0;
}

int lua_set_blood_color(lua_State* L)
{
    int color;
    PlayerCustoms* c = player_color_args(L, "Usage: set_blood_color(integer player, integer color)", &color);
    c->blood_color = color;
    return 0;
}

int lua_set_ground_impact_color(lua_State* L)
{
    int color;
    PlayerCustoms* c = player_color_args(L, "Usage: set_ground_impact_color(integer player, integer color)", &color);
    c->impact_color = color;
    return 0;
}

int lua_set_timex_color(lua_State* L)
{
    int color;
    PlayerCustoms* c = player_color_args(L, "Usage: set_timex_color(integer player, integer color)", &color);
    c->timex_color = color;
    return 0;
}

int lua_set_ghost_color(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: set_ghost_color(integer player, integer color)");
    const int player = lua_int_arg(L, 1);
    const int color = lua_int_arg(L, 2);
    lua_check_player(L, player);
    check_color(L, color);
    // The ghost copies follow the fighters in the record array.
    if (Player* ghost = player_get(get_game_state()->num_players + player))
        ghost->customs.ghost_color = color;
    return 0;
}

int lua_set_hair_color(lua_State* L)
{
    int color;
    PlayerCustoms* c = player_color_args(L, "Usage: set_hair_color(integer player, integer color)", &color);
    for (int s = 0; s < HAIR_SLOTS; s++) {
        // The colour is stored only when some hair slot has a nonzero first parameter (the
        // "enable" of set_hair_settings' usage). A fighter with no such slot keeps its old
        // hair_color, and the loop stops at the first match.
        if (c->hair[s].params[0] != 0) {
            c->hair_color = color;
            break;
        }
    }
    return 0;
}

// Sets grad_color1 (which 1) or grad_color2 of every gradient part and rebuilds the fighter's
// body-part textures.
static int set_gradient_side(lua_State* L, const char* usage, int which)
{
    int color;
    PlayerCustoms* c = player_color_args(L, usage, &color);
    for (int b = 0; b < NUM_BODIES; b++) {
        // Only the parts for which takes_gradient holds are changed; the others keep their
        // gradient colours.
        if (takes_gradient(b))
            (which == 1 ? c->grad_color1 : c->grad_color2)[b] = color;
    }
    // The player is read again from argument 1; it already passed lua_check_player inside
    // player_color_args.
    refresh_player_textures(lua_int_arg(L, 1));
    return 0;
}

int lua_set_gradient_primary_color(lua_State* L)
{
    return set_gradient_side(L, "Usage: set_gradient_primary_color(integer player, integer color)", 1);
}

int lua_set_gradient_secondary_color(lua_State* L)
{
    return set_gradient_side(L, "Usage: set_gradient_secondary_color(integer player, integer color)", 2);
}

int lua_set_gradient_color(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L, "Usage: set_gradient_color(number player, number color1, number color2)");
    const int player = lua_int_arg(L, 1);
    // Here the player is checked before the colours are read, so an out-of-range player is
    // reported ahead of a non-number colour.
    lua_check_player(L, player);
    const int color1 = lua_int_arg(L, 2);
    const int color2 = lua_int_arg(L, 3);
    check_color(L, color1);
    check_color(L, color2);
    PlayerCustoms* c = &player_get(player)->customs;
    // The head's entries are never changed here, so they tell whether these colours were set before.
    if (color1 == c->grad_color1[0] && color2 == c->grad_color2[0])
        return 0;
    // Reached only when either colour differs from the head's: after set_gradient_color(0, 5, 7),
    // the same call returns at once, while (0, 5, 8) redoes every gradient part.
    float rgb1[3], rgb2[3];
    get_named_color_rgb(color1, rgb1);
    get_named_color_rgb(color2, rgb2);
    for (int b = 0; b < NUM_BODIES; b++) {
        if (!takes_gradient(b))
            continue;
        c->grad_color1[b] = color1;
        c->grad_color2[b] = color2;
        // Only fighters below RENDER_PLAYERS have textures; for the others the colours and the
        // gradient are still set.
        Texture* tex = player < RENDER_PLAYERS ? bodypart_textures[player][b] : nullptr;
        if (tex)
            tex->tint[0] = tex->tint[1] = tex->tint[2] = 1.0f;
        set_player_bodypart_gradient(player, b, rgb1, rgb2);
        // One colour is a plain tint rather than a gradient.
        if (tex && color1 == color2)
            for (int k = 0; k < 3; k++)
                tex->tint[k] = rgb1[k];
    }
    return 0;
}

int lua_get_joint_color(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: table = get_joint_color(integer player, integer joint)");
    const int player = lua_int_arg(L, 1);
    const int joint = lua_int_arg(L, 2);
    lua_check_player(L, player);
    lua_check_joint(L, joint);
    const PlayerCustoms* c = &player_get(player)->customs;
    // The result is nested: the outer table holds the single field joint, whose table carries
    // relax and force, e.g. {joint = {relax = 3, force = 4}}.
    lua_newtable(L);
    lua_newtable(L);
    set_int_field(L, "relax", c->relax_color[joint]);
    set_int_field(L, "force", c->force_color[joint]);
    lua_setfield(L, -2, "joint");
    return 1;
}

int lua_get_color_info(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: color_table = get_color_info(integer color_index)");
    const int color = lua_int_arg(L, 1);
    check_color(L, color);
    // color already passed check_color, so the row lies inside color_table; the components are
    // narrowed to single precision by set_number_field.
    const NamedColor* row = &color_table[color];
    lua_newtable(L);
    lua_pushstring(L, row->name);
    lua_setfield(L, -2, "name");
    set_number_field(L, "r", row->rgb[0]);
    set_number_field(L, "g", row->rgb[1]);
    set_number_field(L, "b", row->rgb[2]);
    return 1;
}

int lua_indicate_joint(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: set_joint_color(integer player, integer joint, int indicate)\n");
    const int player = lua_int_arg(L, 1);
    const int joint = lua_int_arg(L, 2);
    lua_check_player(L, player);
    lua_check_joint(L, joint);
    // Argument 3 is read only after the player and joint passed; any nonzero value selects
    // MARKER_COLOR_ON.
    const int indicate = lua_int_arg(L, 3);
    // The RGB goes into the fighter's appearance colours for this joint, not into its customs
    // record.
    get_named_color_rgb(indicate ? MARKER_COLOR_ON : MARKER_COLOR_OFF, player_get(player)->appearance.colors[joint]);
    return 0;
}

int lua_set_trail_color(lua_State* L)
{
    int color;
    // The helper is used only for its checks; its record is not needed, and the player is read
    // again below.
    player_color_args(L, "Usage: set_trail_color(integer player, integer color)", &color);
    const int player = lua_int_arg(L, 1);
    for (int t = 0; t < TRAILS_PER_FIGHTER; t++)
        color_trail(fighter_trail(player, t), color != 0, get_named_color(color));
    return 0;
}

static void check_trail_part(lua_State* L, int trail) { check_trail(L, trail, "trails part out of range"); }

int lua_set_separate_trail_color(lua_State* L)
{
    int trail, color;
    player_index_color_args(L, "Usage: set_separate_trail_color(integer player, integer bodypart, integer color)",
                            check_trail_part, &trail, &color);
    // Only the one trail changes; colour 0 hides it as in set_trail_color.
    color_trail(fighter_trail(lua_int_arg(L, 1), trail), color != 0, get_named_color(color));
    return 0;
}

int lua_set_separate_trail_color_2(lua_State* L)
{
    if (lua_gettop(L) < 6)
        return lua_usage_error(L, "Usage: set_separate_trail_color_2(integer player, integer bodypart, integer r, "
                                  "integer g, integer b, integer a)");
    const int player = lua_int_arg(L, 1);
    const int trail = lua_int_arg(L, 2);
    lua_check_player(L, player);
    check_trail_part(L, trail);
    float rgb[3];
    for (int k = 0; k < 3; k++)
        rgb[k] = (float)lua_float(luaL_checknumber(L, 3 + k));
    // The alpha must be a number and changes nothing.
    luaL_checknumber(L, 6);
    // Unlike the named-colour setters, this always shows the trail.
    color_trail(fighter_trail(player, trail), true, rgb);
    return 0;
}

int lua_add_trail_particle(lua_State* L)
{
    if (lua_gettop(L) < 8)
        return lua_usage_error(L, "Usage: add_trail_particle(integer player, integer emitter_id, number pt1_x, "
                                  "number pt1_y, number pt1_z, number pt2_x, number pt2_y, number pt2_z)");
    const int player = lua_int_arg(L, 1);
    const int trail = lua_int_arg(L, 2);
    lua_check_player(L, player);
    // Both points are read only after the player and the emitter passed their checks; a non-number
    // in any of the six raises the library's error.
    check_trail(L, trail, "Emitter index out of range");
    float a[3], b[3];
    for (int k = 0; k < 3; k++)
        a[k] = (float)lua_float(luaL_checknumber(L, 3 + k));
    for (int k = 0; k < 3; k++)
        b[k] = (float)lua_float(luaL_checknumber(L, 6 + k));
    add_trail_point(fighter_trail(player, trail), a, b, 1.0f);
    return 0;
}

int lua_set_hair_settings(lua_State* L)
{
    // The player, the slot and then HAIR_PARAMS values, in the order the usage text lists them.
    if (lua_gettop(L) < 2 + HAIR_PARAMS)
        return lua_usage_error(L, "Usage: set_hair_settings(int player, int hair, int enable, int 0|1, int x, int y, "
                                  "int ang, int seg, int slice, int radIn, int radOut, int base, int start, int end, "
                                  "int colorid, int texMode, int bend, int stiff)");
    const int player = lua_int_arg(L, 1);
    const int slot = lua_int_arg(L, 2);
    lua_check_player(L, player);
    if (slot < 0 || slot >= HAIR_SLOTS)
        return lua_usage_error(L, "hair index out of range");
    HairSlot* hair = &player_get(player)->customs.hair[slot];
    // Each value is stored as soon as it is read: a bad one later leaves the earlier ones set.
    for (int id = 0; id < HAIR_PARAMS; id++)
        set_hair_param(hair, id, lua_int_arg(L, 3 + id));
    return 0;
}

int lua_reset_hair(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: reset_hair(integer player)");
    const int player = lua_int_arg(L, 1);
    lua_check_player(L, player);
    // Acts on the fighter's hair state, not on its customs record.
    reload_hair(hair_state_get(player));
    return 0;
}

// Fighter 0's texture of body part `body`; nullptr without a renderer.
static Texture* first_fighter_texture(int body) { return renderer ? bodypart_textures[0][body] : nullptr; }

int lua_set_body_texture(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(
            L, "Usage: set_body_texture(int body, int number) where body=bodyparts and number=texture number");
    const int body = lua_int_arg(L, 1);
    const int number = lua_int_arg(L, 2);
    lua_check_body(L, body);
    char name[64];
    // The file name is the part's default name followed by the number: a part named "neck" with
    // number 2 gives "neck2". snprintf cuts anything past 63 characters.
    snprintf(name, sizeof name, "%s%i", default_bodies[body].name, number);
    Texture* tex = first_fighter_texture(body);
    // On a load, no results; otherwise, with no renderer included, the one result is the value on
    // top of the stack, argument 2.
    if (tex && tex->load_exact(BODY_TEXTURE_DIR, name, false))
        return 0;
    // A texture that did not load hands the script back its last argument.
    return 1;
}

int lua_get_head_info(lua_State* L)
{
    // No argument count is checked; a missing argument raises the library's "bad argument" error
    // through lua_int_arg.
    const int body = lua_int_arg(L, 1);
    lua_check_body(L, body);
    // 0 comes back when there is no renderer or when setting fighter 0's texture from
    // HEAD_TEXTURE_DIR gives a nonzero result.
    if (!first_fighter_texture(body) || set_player_bodypart_texture(0, body, HEAD_TEXTURE_DIR) != 0) {
        lua_pushinteger(L, 0);
        return 1;
    }
    // Loaded: the script gets its own argument back.
    return 1;
}

int lua_load_player(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: load_player(integer player, string nick)");
    const int player = lua_int_arg(L, 1);
    // The nick is read before the player is checked; luaL_checkstring also takes a number and
    // converts it.
    const char* nick = luaL_checkstring(L, 2);
    lua_check_player(L, player);
    // The nick names the fighter's folder under "custom/".
    if (!path_is_user_name(nick))
        return lua_usage_error(L, "invalid player name");
    load_player_customs(player, nick);
    return 0;
}

// t[key] = the trail's colour component when the trail has its colours, else 1.
static void set_trail_fields(lua_State* L, const char* prefix, const TrailEmitter* e)
{
    static const char* const parts[4] = {"r", "g", "b", "a"};
    float a[4] = {1, 1, 1, 1}, b[4];
    // Only the first colour set is reported; b is filled and not used. A null or disabled emitter
    // reports 1 for each of r, g, b and a.
    if (e && e->enabled)
        get_trail_colors(e, a, b);
    for (int k = 0; k < 4; k++) {
        char key[32];
        // Keys such as "lh_trail_r" or "rl_trail_a".
        snprintf(key, sizeof key, "%s_trail_%s", prefix, parts[k]);
        set_number_field(L, key, a[k]);
    }
}

int lua_set_zulishop(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: set_zulishop(integer player)");
    const int player = lua_int_arg(L, 1);
    lua_check_player(L, player);
    const PlayerCustoms* c = &player_get(player)->customs;
    lua_newtable(L);
    set_int_field(L, "blood_color", c->blood_color);
    // The torso is reported from body part 1, and the gradients from the head's entries, the same
    // ones set_gradient_color compares.
    set_int_field(L, "torso_color", c->body_color[1]);
    set_int_field(L, "ghost_color", c->ghost_color);
    set_int_field(L, "impact_color", c->impact_color);
    set_int_field(L, "grad_sec_color", c->grad_color2[0]);
    set_int_field(L, "grad_pri_color", c->grad_color1[0]);
    // The prefixes follow trail numbers 0 to 3, so a script reads trail t under prefixes[t].
    static const char* const prefixes[TRAILS_PER_FIGHTER] = {"lh", "rh", "ll", "rl"};
    for (int t = 0; t < TRAILS_PER_FIGHTER; t++)
        set_trail_fields(L, prefixes[t], fighter_trail(player, t));
    return 1;
}

// Answers whether fighter 0 is drawn again with the gradients it had when the shop opened: the
// shop's own check cannot see them, as the scripts' snapshot reads only the head's entries.
int lua_uninit_zulishop(lua_State* L)
{
    // true when close_zulishop returns 0, otherwise false.
    lua_pushboolean(L, close_zulishop() == 0);
    return 1;
}

/*
 * Answers scripts' questions about the match, its rules, the fighters' bodies, joints and grips
 * and the cached replay frames, and holds the argument and table helpers the other script files
 * use. The helpers narrow Lua values into C ranges (clamped ints, single-precision floats) and
 * check player, joint and body numbers with a usage error. Each query reads the game state, client
 * state or match rules through their getters and, on success, pushes one table or value. Frame
 * queries read the replay cache, bounded by the current match frame. Table helpers expect the
 * table on top of the stack.
 */
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <ode/ode.h>

#include "net/replay_cache.h"
#include "scene/joint_labels.h"
#include "script/lua_local.h"
#include "simulation/grips.h"
#include "simulation/motors.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// Every number a query returns carries single precision only.
void set_number_field(lua_State* L, const char* key, double value)
{
    // Rounding through float means a script sees, for example, 0.1 as 0.100000001490116, the value
    // a float holds.
    lua_pushnumber(L, (double)(float)value);
    lua_setfield(L, -2, key);
}

void set_int_field(lua_State* L, const char* key, int value)
{
    lua_pushinteger(L, value);
    lua_setfield(L, -2, key);
}

int lua_int_arg(lua_State* L, int arg)
{
    // luaL_checkinteger raises the Lua argument error for a non-number. Values outside int are
    // pinned to the ends, not wrapped: 2^40 gives INT_MAX, which a later range check then rejects.
    const lua_Integer v = luaL_checkinteger(L, arg);
    if (v < (lua_Integer)INT_MIN)
        return INT_MIN;
    if (v > (lua_Integer)INT_MAX)
        return INT_MAX;
    return (int)v;
}

double lua_float(double value)
{
    // Values beyond float's range become infinities; a plain cast of such a value to float is not
    // defined. For example, 1e39 gives INFINITY and -1e39 gives -INFINITY.
    if (value > (double)FLT_MAX)
        return INFINITY;
    if (value < -(double)FLT_MAX)
        return -INFINITY;
    return (double)(float)value;
}

int lua_trunc_int(double value, int nan_value)
{
    // NaN and values outside int cannot be cast to int, so they are handled first. Other values
    // truncate toward zero: 3.9 gives 3 and -3.9 gives -3.
    if (std::isnan(value))
        return nan_value;
    if (value <= (double)INT_MIN)
        return INT_MIN;
    if (value >= (double)INT_MAX)
        return INT_MAX;
    return (int)value;
}

static void set_string_field(lua_State* L, const char* key, const char* value)
{
    lua_pushstring(L, value);
    lua_setfield(L, -2, key);
}

int player_in_range(int player)
{
    // A player counts only below num_players and when player_get also returns a record for it.
    return player >= 0 && player < get_game_state()->num_players && player_get(player) != nullptr;
}

void lua_check_player(lua_State* L, int player)
{
    if (!player_in_range(player))
        lua_usage_error(L, "player index out of range");
}

void lua_check_joint(lua_State* L, int joint)
{
    if (joint < 0 || joint >= NUM_JOINTS)
        lua_usage_error(L, "joint index out of range");
}

void lua_check_body(lua_State* L, int body)
{
    if (body < 0 || body >= NUM_BODIES)
        lua_usage_error(L, "body index out of range");
}

void lua_player_joint_args(lua_State* L, int* player, int* joint)
{
    *player = lua_int_arg(L, 1);
    *joint = lua_int_arg(L, 2);
    lua_check_player(L, *player);
    lua_check_joint(L, *joint);
}

void lua_player_body_args(lua_State* L, int* player, int* body)
{
    *player = lua_int_arg(L, 1);
    *body = lua_int_arg(L, 2);
    lua_check_player(L, *player);
    lua_check_body(L, *body);
}

// Reads arguments first to first+2, each narrowed by lua_float; a non-number argument raises
// luaL_checknumber's error.
void lua_float3_args(lua_State* L, int first, double v[3])
{
    for (int k = 0; k < 3; k++)
        v[k] = lua_float(luaL_checknumber(L, first + k));
}

// Entry `turn` of the current rules' turn lengths, cycling; 0 for an empty list.
static int turn_length(int turn)
{
    const MatchRules* rules = get_match_rules();
    const int count = rules->turnframes_count;
    // A count outside 1..MAX_TURNFRAMES gives 0, so the index below always stays inside
    // turnframes.
    if (count <= 0 || count > MAX_TURNFRAMES)
        return 0;
    // The double modulo keeps negative turns in range: with 3 entries, turn -1 gives (-1 + 3) % 3
    // = 2, and turn 4 gives entry 1.
    return rules->turnframes[((turn % count) + count) % count];
}

// 0 when player 0 is among the winners, else 1 when player 1 is, else -1.
static int world_winner(const GameState* gs)
{
    // Player 0 is checked against both winner slots before player 1, so winners {1, 0} report 0.
    // Other numbers in the slots give -1.
    for (int who = 0; who < 2; who++) {
        for (int i = 0; i < 2; i++) {
            if (gs->winners[i] == who)
                return who;
        }
    }
    return -1;
}

int lua_get_world_state(lua_State* L)
{
    const GameState* gs = get_game_state();
    const ClientState* cs = get_client_state();
    const MatchRules* rules = get_match_rules();
    lua_newtable(L);
    set_int_field(L, "game_type", cs->game_type);
    set_int_field(L, "game_paused", gs->game_paused);
    set_int_field(L, "replay_mode", cs->replay_mode);
    set_int_field(L, "match_frame", gs->match_frame);
    set_int_field(L, "turn_frame", gs->turn_frame);
    set_int_field(L, "turn_timeout", cs->turn_timeout);
    // turn_timelimit and reaction_time both report the same rule value.
    set_int_field(L, "turn_timelimit", rules->reactiontime);
    set_int_field(L, "reaction_time", rules->reactiontime);
    set_int_field(L, "game_frame", rules->matchframes);
    set_int_field(L, "frame_tick", cs->frame_tick);
    set_int_field(L, "num_players", gs->num_players);
    set_int_field(L, "num_bouts", cs->num_bouts);
    set_int_field(L, "selected_player", cs->selected_player);
    set_int_field(L, "selected_joint", cs->selected_joint);
    set_int_field(L, "selected_body", cs->selected_body);
    set_int_field(L, "match_turn", gs->match_turn);
    // The length of the current turn, cycled through the turn list like get_turn_frame.
    set_int_field(L, "match_turn_frame", turn_length(gs->match_turn));
    set_int_field(L, "winner", world_winner(gs));
    return 1;
}

int lua_get_game_rules(lua_State* L)
{
    // The function takes no arguments; any argument is a usage error.
    if (lua_gettop(L) > 0)
        return lua_usage_error(L, "Usage: rules = get_game_rules()\n");
    const MatchRules* rules = get_match_rules();
    const int game_type = get_client_state()->game_type;
    lua_newtable(L);
    // Rows are read until rule_def_get gives null or a row without a name, which marks the end of
    // the list.
    for (int row = 0;; row++) {
        const RuleDef* def = rule_def_get(row);
        if (!def || !def->name)
            break;
        const char* text = rule_value_text(game_type, def->id, rules);
        // Values arrive as text. Integer rules go through strtol base 10, so text without leading
        // digits becomes 0 and trailing text is ignored: "12abc" gives 12.
        if (def->type == RULE_TYPE_INT)
            lua_pushinteger(L, (lua_Integer)strtol(text, nullptr, 10));
        else
            lua_pushstring(L, text);
        lua_setfield(L, -2, def->name);
    }
    return 1;
}

// The body's pose, from its physics body or, without one, from its geometry.
void body_pose(const Player* p, int body, double pos[3], double rot[12])
{
    for (int k = 0; k < 3; k++)
        pos[k] = 0;
    for (int k = 0; k < 12; k++)
        rot[k] = 0;
    const dReal* at = nullptr;
    const dReal* r = nullptr;
    // The physics body wins when both exist. With neither, pos and rot keep the zeros written
    // above.
    if (p->bodies[body]) {
        at = dBodyGetPosition(p->bodies[body]);
        r = dBodyGetRotation(p->bodies[body]);
    } else if (p->body_geoms[body]) {
        at = dGeomGetPosition(p->body_geoms[body]);
        r = dGeomGetRotation(p->body_geoms[body]);
    }
    if (!at)
        return;
    for (int k = 0; k < 3; k++)
        pos[k] = at[k];
    // rot holds the engine's 3x4 row-major matrix, four values per row, the fourth of each row
    // being padding.
    for (int k = 0; k < 12; k++)
        rot[k] = r[k];
}

void geom_sides(dGeomID g, double sides[3])
{
    // Zeros first, so a missing geom or another shape reads as zeros. A capsule fills radius and
    // length, a sphere only its radius.
    sides[0] = sides[1] = sides[2] = 0;
    if (!g)
        return;
    switch (dGeomGetClass(g)) {
    case dBoxClass: {
        dVector3 len;
        dGeomBoxGetLengths(g, len);
        for (int k = 0; k < 3; k++)
            sides[k] = len[k];
        break;
    }
    case dCapsuleClass: {
        dReal radius, length;
        dGeomCapsuleGetParams(g, &radius, &length);
        sides[0] = radius;
        sides[1] = length;
        break;
    }
    case dSphereClass:
        sides[0] = dGeomSphereGetRadius(g);
        break;
    default:
        break;
    }
}

void push_xyz(lua_State* L, const double v[3])
{
    lua_newtable(L);
    set_number_field(L, "x", v[0]);
    set_number_field(L, "y", v[1]);
    set_number_field(L, "z", v[2]);
}

int lua_get_body_info(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: body = get_body_info(integer player_index, integer body_index)\n");
    const int player = (int)luaL_checkinteger(L, 1);
    const int body = (int)luaL_checkinteger(L, 2);
    // The player is checked before the body; nothing is read until both pass.
    if (!player_in_range(player))
        return lua_usage_error(L, "Player index out of range");
    if (body < 0 || body >= NUM_BODIES)
        return lua_usage_error(L, "Body index out of range");
    const Player* p = player_get(player);
    double pos[3], rot[12], sides[3];
    body_pose(p, body, pos, rot);
    // The sides come from the geom even when the pose came from the physics body.
    geom_sides(p->body_geoms[body], sides);

    lua_newtable(L);
    set_string_field(L, "name", body_enum_name(body));
    set_string_field(L, "mod_name", default_bodies[body].name);
    push_xyz(L, pos);
    lua_setfield(L, -2, "pos");
    lua_newtable(L);
    // The rotation is given as a 4x4 with keys r0..r15: r0..r11 from the engine's matrix, r12..r14
    // zero and r15 one. key[4] holds "r15" and its terminator.
    for (int k = 0; k < 16; k++) {
        char key[4];
        snprintf(key, sizeof key, "r%d", k);
        set_number_field(L, key, k < 12 ? rot[k] : k == 15 ? 1.0 : 0.0);
    }
    lua_setfield(L, -2, "rot");
    push_xyz(L, sides);
    lua_setfield(L, -2, "sides");
    return 1;
}

int lua_get_joint_info(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: get_joint_info(integer player_index, integer joint_index)\n");
    const int player = (int)luaL_checkinteger(L, 1);
    const int joint = (int)luaL_checkinteger(L, 2);
    if (!player_in_range(player))
        return lua_usage_error(L, "Player index out of range");
    if (joint < 0 || joint >= NUM_JOINTS)
        return lua_usage_error(L, "Joint index out of range");
    const int state = joint_state_get(player, joint);
    lua_newtable(L);
    set_int_field(L, "state", state);
    set_string_field(L, "screen_state", joint_screen_state(state, joint));
    set_string_field(L, "name", joint_screen_name(joint));
    set_string_field(L, "mod_name", default_joints[joint].name);
    return 1;
}

int lua_get_grip_info(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: get_grip_info(integer player_index, integer hand_id)\n");
    const int player = (int)luaL_checkinteger(L, 1);
    const int hand = (int)luaL_checkinteger(L, 2);
    if (!player_in_range(player))
        return lua_usage_error(L, "player index out of range");
    if (hand != BODY_R_HAND && hand != BODY_L_HAND)
        return lua_usage_error(L, "invalid hand id");
    // Only a getter result of exactly 1 reads as gripping; any other value reports 0.
    const int on = hand == BODY_L_HAND ? player_l_grip_on(player) : player_r_grip_on(player);
    lua_pushinteger(L, on == 1 ? 1 : 0);
    return 1;
}

// The cached frame a frame query reads, or a raised "Frame index" error: frames below 0, above
// the current match frame, past the cache or without one cannot be read.
static const ReplayCacheFrame* frame_or_error(lua_State* L, int frame)
{
    // The current match frame itself can be read. With match frame 120, frame 120 is looked up and
    // 121 raises the error; the cache may still have no entry for a frame in range.
    const int match_frame = get_game_state()->match_frame;
    const ReplayCacheFrame* f = nullptr;
    if (frame >= 0 && frame <= match_frame)
        f = replaycache_frame_get(frame);
    if (!f) {
        char msg[64];
        snprintf(msg, sizeof msg, "Frame index %i out of range %i", frame, match_frame);
        lua_usage_error(L, msg);
    }
    return f;
}

int lua_get_body_on_frame_info(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L, "Usage: get_body_on_frame_info(integer player_index, integer body_index, "
                                  "integer frame_index)\n");
    const int player = (int)luaL_checkinteger(L, 1);
    const int body = (int)luaL_checkinteger(L, 2);
    const int frame = (int)luaL_checkinteger(L, 3);
    if (!player_in_range(player))
        return lua_usage_error(L, "Player index out of range");
    if (body < 0 || body >= NUM_BODIES)
        return lua_usage_error(L, "Body index out of range");
    const ReplayCacheFrame* f = frame_or_error(L, frame);
    // The cache keeps fighters 0 and 1 only; others read as undamaged.
    const double damage = player < 2 ? f->damage[player][body] : 0.0;
    lua_newtable(L);
    set_number_field(L, "damage", damage);
    return 1;
}

static double length_f(const double v[4])
{
    // Only the first three components count; the fourth is not used. The sum is formed in float,
    // so the length has float precision. For example, (3, 4, 0) gives 5.
    const float x = (float)v[0], y = (float)v[1], z = (float)v[2];
    return std::sqrt(x * x + y * y + z * z);
}

int lua_get_joint_on_frame_info(lua_State* L)
{
    if (lua_gettop(L) < 3)
        return lua_usage_error(L, "Usage: get_joint_on_frame_info(integer player_index, integer joint_index, "
                                  "integer frame_index)\n");
    const int player = (int)luaL_checkinteger(L, 1);
    const int joint = (int)luaL_checkinteger(L, 2);
    const int frame = (int)luaL_checkinteger(L, 3);
    if (!player_in_range(player))
        return lua_usage_error(L, "Player index out of range");
    if (joint < 0 || joint >= NUM_JOINTS)
        return lua_usage_error(L, "Joint index out of range");
    const ReplayCacheFrame* f = frame_or_error(L, frame);
    // These zeros are what players above 1, and joints no longer intact, report.
    double damage = 0, speed = 0, torque = 0, dm_damage = 0, dm_health = 0, fract_health = 0;
    if (player < 2) {
        const ReplayCacheJoint* j = &f->joints[player][joint];
        // A frame's damage row holds the bodies first and then the joints, so joint j sits at
        // NUM_BODIES + j.
        damage = f->damage[player][NUM_BODIES + joint];
        // A joint broken by now has no load and no health left, whatever the frame held.
        if (player_get(player)->joint_records[joint].state == BREAK_INTACT) {
            speed = length_f(j->linvel);
            torque = length_f(j->angvel);
            // The largest of the three anchor values.
            dm_damage = std::fmax(j->anchor[0], std::fmax(j->anchor[1], j->anchor[2]));
            dm_health = j->dm_threshold;
            fract_health = j->fract_threshold;
        }
    }
    lua_newtable(L);
    set_number_field(L, "damage", damage);
    set_number_field(L, "speed", speed);
    set_number_field(L, "torque", torque);
    set_number_field(L, "dm_damage", dm_damage);
    set_number_field(L, "dm_health", dm_health);
    set_number_field(L, "fract_health", fract_health);
    return 1;
}

int lua_get_turn_frame(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: get_turn_frame(integer turn_index)\n");
    const int turn = (int)luaL_checkinteger(L, 1);
    // Any turn from 0 up is accepted and cycles: with 3 entries, turn 5 reads entry 2.
    if (turn < 0)
        return lua_usage_error(L, "Turn index out of range");
    lua_pushinteger(L, turn_length(turn));
    return 1;
}

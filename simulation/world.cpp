/*
 * Keeps the fighter records, match state, client state, the live and staging world definitions and
 * the physics constants as file-scope statics and hands them out by pointer. Lookups by player and
 * part read rows from the live world definition only, and answer -1, 0 or "NONE" for an index out
 * of range or a player without tables. game_state_defaults and playback_defaults set start values.
 * read_physics_options writes over only the constants whose keys appear in a file, so every other
 * constant keeps its current value.
 */
#include "simulation/world.h"
#include "simulation/paths.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>

// Records are zeroed with memset and copied as blocks.
static_assert(std::is_trivially_copyable<BodyDef>::value, "BodyDef must stay plain data");
static_assert(std::is_trivially_copyable<JointDef>::value, "JointDef must stay plain data");
static_assert(std::is_trivially_copyable<EnvObjDef>::value, "EnvObjDef must stay plain data");
static_assert(std::is_trivially_copyable<EnvObj>::value, "EnvObj must stay plain data");
static_assert(std::is_trivially_copyable<WorldDef>::value, "WorldDef must stay plain data");
static_assert(std::is_trivially_copyable<GeomOwner>::value, "GeomOwner must stay plain data");
static_assert(std::is_trivially_copyable<Player>::value, "Player must stay plain data");
static_assert(std::is_trivially_copyable<GameState>::value, "GameState must stay plain data");
static_assert(std::is_trivially_copyable<ClientState>::value, "ClientState must stay plain data");
static_assert(std::is_trivially_copyable<StanceSlot>::value, "StanceSlot must stay plain data");
// 122 colours of three 4-byte floats give 122 * 12 = 1,464 bytes.
static_assert(sizeof(Appearance) == 1464, "the appearance block is 1,464 bytes");

// The replay cache and server lines address game-state words by number.
static_assert(offsetof(GameState, result_kind) == 16 * 4, "GameState word 16");
// dq_pos holds six doubles, so it covers twelve words (18 to 29) and match_frame follows at word
// 30.
static_assert(offsetof(GameState, dq_pos) == 18 * 4, "GameState word 18");
static_assert(offsetof(GameState, match_frame) == 30 * 4, "GameState word 30");
static_assert(offsetof(GameState, ghost_fade) == 37 * 4, "GameState word 37");
static_assert(offsetof(GameState, playback_step) == 40 * 4, "GameState word 40");
static_assert(offsetof(GameState, playback_lag) == 44 * 4, "GameState word 44");
static_assert(offsetof(GameState, gameover_timelimit) == 49 * 4, "GameState word 49");
static_assert(offsetof(GameState, num_recorded) == 51 * 4, "GameState word 51");
static_assert(offsetof(GameState, wins) == 57 * 4, "GameState word 57");
static_assert(offsetof(GameState, over_frame) == 59 * 4, "GameState word 59");

static Player players[MAX_PLAYERS];
static GameState game_state;
static ClientState client_state;
static WorldDef world_def;
static WorldDef world_def_staging;

// The initialiser is positional, so these values must stay in the field order of PhysicsConstants;
// the trailing comments only name the file keys.
static const PhysicsConstants physics_defaults = {
    0.006f,  // world.stepsize
    0.05f,   // player.bounce_vel
    0.3f,    // ground.bounce_vel
    0.1f,    // player.bounce
    0.1f,    // ground.bounce
    0.3f,    // player.mu
    -9.82f,  // world.gravity, as the default gravity rule
    0.2f,    // world.cfm, as the world is built
    3.0f,    // blood bounce
    0.01f,   // blood bounce velocity
    0.1f,    // soft CFM
    0.001f,  // soft CFM with environment objects
};
// The working copy starts equal to the defaults; physics_constants_defaults copies them back.
static PhysicsConstants physics = physics_defaults;

// Each name table has one extra entry so that the count value itself (BODYPARTS, JOINTS) has a
// name; the lookups accept it.
static const char* const body_enum_names[BODYPARTS + 1] = {
    "HEAD",    "BREAST",   "CHEST",     "STOMACH", "THORAX", "R_PECS",    "R_BICEPS", "R_TRICEPS",
    "L_PECS",  "L_BICEPS", "L_TRICEPS", "R_HAND",  "L_HAND", "R_BUTT",    "L_BUTT",   "R_THIGH",
    "L_THIGH", "L_LEG",    "R_LEG",     "R_FOOT",  "L_FOOT", "BODYPARTS",
};

static const char* const joint_enum_names[JOINTS + 1] = {
    "NECK",     "SPLEX",      "LUMBAR",  "ABS",     "R_AXILLA", "R_SHOULDER", "R_ELBOW",
    "L_AXILLA", "L_SHOULDER", "L_ELBOW", "R_WRIST", "L_WRIST",  "R_GLUTE",    "L_GLUTE",
    "R_HIP",    "L_HIP",      "R_KNEE",  "L_KNEE",  "R_ANCHOR", "L_ANCHOR",   "JOINTS",
};

// Indexed by joint; gives the body the joint moves. Because the leg pair is numbered left first,
// joint 16 (R_KNEE) gives body 18 (R_LEG) and joint 17 (L_KNEE) gives body 17.
static const int joint_to_body[NUM_JOINTS] = {
    0, 3, 4, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 17, 19, 20,
};

// Indexed by body; not an inverse of joint_to_body. Bodies 0 and 1 both give joint 0, and body 18
// (R_LEG) gives joint 16.
static const int body_to_joint[NUM_BODIES] = {
    0, 0, 3, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 16, 18, 19,
};

// 1 = about the template's y axis, 2 = x axis, 0 = z axis.
static const int joint_axis_classes[NUM_JOINTS] = {
    2, 0, 1, 2, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1, 2, 2, 2, 2, 2, 2,
};

static const int body_swing_values[NUM_BODIES] = {
    0, 0, 0, 0, 0, 50, 30, 30, 50, 30, 30, 0, 0, 0, 0, 0, 0, 0, 0, 20, 20,
};

const char* body_enum_name(int body)
{
    // The upper bound includes BODYPARTS, so 21 returns "BODYPARTS" and not "NONE".
    if (body < 0 || body > BODYPARTS)
        return "NONE";
    return body_enum_names[body];
}

const char* joint_enum_name(int joint)
{
    if (joint < 0 || joint > JOINTS)
        return "NONE";
    return joint_enum_names[joint];
}

Player* player_get(int i)
{
    if (i < 0 || i >= MAX_PLAYERS)
        return nullptr;
    return &players[i];
}

Player* get_players() { return players; }

// For example, a num_players of 7 still ends at players + MAX_PLAYERS, and a negative count gives
// an empty range.
Player* players_end()
{
    // num_players comes from rules and server lines; never point past the array.
    int n = game_state.num_players;
    if (n < 0)
        n = 0;
    if (n > MAX_PLAYERS)
        n = MAX_PLAYERS;
    return players + n;
}

GameState* get_game_state() { return &game_state; }

ClientState* get_client_state() { return &client_state; }

WorldDef* get_world_def() { return &world_def; }

WorldDef* get_world_def_staging() { return &world_def_staging; }

int get_replay_index() { return game_state.replay_index; }

int get_match_frame() { return game_state.match_frame; }

void set_world_version(int version) { client_state.world_version = version; }

void game_freeze() { game_state.game_paused = 1; }

void game_unfreeze() { game_state.game_paused = 0; }

// Returns null for a bad player or joint index and also when that player's table pointer in the
// live definition is null.
static const JointDef* live_joint_row(int player, int joint)
{
    if (player < 0 || player >= MAX_PLAYERS || joint < 0 || joint >= NUM_JOINTS)
        return nullptr;
    const JointDef* table = world_def.joints[player];
    return table ? &table[joint] : nullptr;
}

static const BodyDef* live_body_row(int player, int body)
{
    if (player < 0 || player >= MAX_PLAYERS || body < 0 || body >= NUM_BODIES)
        return nullptr;
    const BodyDef* table = world_def.bodies[player];
    return table ? &table[body] : nullptr;
}

float joint_radius(int player, int joint)
{
    const JointDef* row = live_joint_row(player, joint);
    return row ? row->radius : -1.0f;
}

float joint_strength(int player, int joint)
{
    const JointDef* row = live_joint_row(player, joint);
    return row ? row->strength : -1.0f;
}

float joint_velocity(int player, int joint)
{
    const JointDef* row = live_joint_row(player, joint);
    return row ? row->velocity : -1.0f;
}

float joint_hold_force(int player, int joint)
{
    const JointDef* row = live_joint_row(player, joint);
    // fabs keeps the result positive even for a negative strength; for example, a strength of -300
    // gives 100.
    return row ? std::fabs(row->strength / 3.0f) : -1.0f;
}

int body_point_hit(int player, int body)
{
    const BodyDef* row = live_body_row(player, body);
    return row ? row->point_hit : -1;
}

int joint_point_hit(int player, int joint)
{
    const JointDef* row = live_joint_row(player, joint);
    return row ? row->point_hit : -1;
}

// Parts 0..20 are bodies and 21 onward are joints, so part 25 reads joint 4. A negative part goes
// to body_point_hit, and a part beyond the joints goes to the joint lookup; both then return -1.
int part_point_hit(int player, int part)
{
    if (part < NUM_BODIES)
        return body_point_hit(player, part);
    return joint_point_hit(player, part - NUM_BODIES);
}

int joint_point_dm(int player, int joint)
{
    const JointDef* row = live_joint_row(player, joint);
    return row ? row->point_dm : -1;
}

int part_material(int player, int part)
{
    // Player -1 returns material 0 before any range check, so callers with no fighter get a value
    // and not the -1 error.
    if (player == -1)
        return 0;
    if (part < NUM_BODIES) {
        const BodyDef* row = live_body_row(player, part);
        return row ? row->material : -1;
    }
    const JointDef* row = live_joint_row(player, part - NUM_BODIES);
    return row ? row->material : -1;
}

int part_ground_counts(int player, int part)
{
    int flag;
    if (part < NUM_BODIES) {
        const BodyDef* row = live_body_row(player, part);
        if (!row)
            return -1;
        flag = row->flag;
    } else {
        const JointDef* row = live_joint_row(player, part - NUM_BODIES);
        if (!row)
            return -1;
        flag = row->flag;
    }
    // The result is inverted: a part carrying PART_FLAG_GROUND_OK gives 0 (contact does not count)
    // and a part without it gives 1.
    return (flag & PART_FLAG_GROUND_OK) ? 0 : 1;
}

int joint_body_index(int joint)
{
    if (joint < 0 || joint >= NUM_JOINTS)
        return -1;
    return joint_to_body[joint];
}

int body_joint_index(int body)
{
    if (body < 0 || body >= NUM_BODIES) {
        // Of these index lookups, only this one reports a bad index on stderr.
        fprintf(stderr, "selected_body missing joint for body nr %i\n", body);
        return -1;
    }
    return body_to_joint[body];
}

int joint_axis_class(int joint)
{
    if (joint < 0 || joint >= NUM_JOINTS)
        return 0;
    return joint_axis_classes[joint];
}

int body_swing_value(int body)
{
    if (body < 0 || body >= NUM_BODIES)
        return 0;
    return body_swing_values[body];
}

int player_set_selected_body(int player, int body)
{
    Player* p = player_get(player);
    // Body 21 (BODYPARTS) is accepted, unlike the body lookups above, which stop at 20.
    if (!p || body < 0 || body > BODYPARTS)
        return 1;
    p->selected_body = body;
    p->selected_body_last = body;
    return 0;
}

void game_state_defaults()
{
    // Zeroing the whole record as a block relies on GameState staying trivially copyable.
    // client_state is not zeroed here; only the fields set below change.
    memset(&game_state, 0, sizeof game_state);
    game_state.num_players = NUM_FIGHTERS;
    game_state.game_paused = 1;
    game_state.ghost_fade = 1.0f;
    game_state.ghost_length = 100;
    game_state.gameover_timelimit = 4;
    client_state.own_player = -1;
    client_state.replay_mode = 2;
    client_state.own_client_id = -1;
    client_state.autosave_allowed = 0;
    client_state.results_applied = 1;
}

// Only the playback words are set; every other game-state word keeps its value.
void playback_defaults()
{
    game_state.playback_lag[0] = 3;
    game_state.playback_lag[1] = 3;
    game_state.playback_step = 1;
    game_state.playback_rate = 1.0f;
    game_state.playback_offset = 0;
}

PhysicsConstants* get_physics_constants() { return &physics; }

void physics_constants_defaults() { physics = physics_defaults; }

struct PhysicsOption {
    const char* key;
    // A pointer to member lets one table entry write any float field of the physics constants.
    float PhysicsConstants::*value;  // null: accepted and ignored
};

// Only eight constants have keys, so the blood and soft CFM values cannot be set from a file.
// "ground.mu" is recognised, so it draws no "Unknown option" message, but it is stored nowhere.
static const PhysicsOption physics_options[] = {
    {"player.mu", &PhysicsConstants::player_mu},
    {"ground.bounce", &PhysicsConstants::ground_bounce},
    {"ground.bounce_vel", &PhysicsConstants::ground_bounce_vel},
    {"player.bounce", &PhysicsConstants::player_bounce},
    {"player.bounce_vel", &PhysicsConstants::player_bounce_vel},
    {"world.stepsize", &PhysicsConstants::world_stepsize},
    {"world.gravity", &PhysicsConstants::world_gravity},
    {"world.cfm", &PhysicsConstants::world_cfm},
    {"ground.mu", nullptr},
};

int read_physics_options(const char* path)
{
    FILE* f = fopen_regular(path, "r");
    if (!f) {
        fprintf(stderr, "Unable to open %s\n", path);
        return 1;
    }
    char line[256];
    while (fgets(line, sizeof line, f)) {
        size_t len = strlen(line);
        // fgets stops after 255 characters. The first part of a longer line is still parsed below;
        // only its remainder is skipped.
        if (len > 0 && line[len - 1] != '\n' && !feof(f)) {
            // Overlong line: drop its remainder so it is not read as a line of its own.
            int c;
            while ((c = fgetc(f)) != EOF && c != '\n') {}
        }
        // A '#' starts a comment that runs to the end of the line, including one inside the value.
        char* hash = strchr(line, '#');
        if (hash)
            *hash = '\0';
        char key[64];
        float value;
        // The key is read up to 63 characters. A blank line makes sscanf return EOF, which is
        // below 1, so it is skipped. "world.gravity -9.82" gives n = 2, while a key with no number
        // gives n = 1 and stores nothing.
        int n = sscanf(line, "%63s %f", key, &value);
        if (n < 1)
            continue;
        const PhysicsOption* opt = nullptr;
        for (const PhysicsOption& o : physics_options) {
            if (strcmp(o.key, key) == 0) {
                opt = &o;
                break;
            }
        }
        if (!opt) {
            fprintf(stderr, "Unknown option %s\n", key);
            continue;
        }
        // Stores only when both the key and a number were parsed and the key maps to a field.
        if (n == 2 && opt->value)
            physics.*(opt->value) = value;
    }
    fclose(f);
    // Unknown keys and lines without a number still give 0; only a failed open returns 1.
    return 0;
}

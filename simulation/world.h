#ifndef SIMULATION_WORLD_H
#define SIMULATION_WORLD_H

// The world model: fighters, match and client state, the world definition a
// mod produces and the built-in fighter template. Every record here is plain
// data (zeroed with memset, copied as one block); physics objects are held by
// their ODE ids and owned by the world build.

#include <cstdint>

#include <ode/ode.h>

#include "simulation/appearance.h"
#include "simulation/limits.h"

enum BodyPartId {
    BODY_HEAD = 0,
    BODY_BREAST = 1,
    BODY_CHEST = 2,
    BODY_STOMACH = 3,
    BODY_THORAX = 4,  // the groin
    BODY_R_PECS = 5,
    BODY_R_BICEPS = 6,
    BODY_R_TRICEPS = 7,
    BODY_L_PECS = 8,
    BODY_L_BICEPS = 9,
    BODY_L_TRICEPS = 10,
    BODY_R_HAND = 11,
    BODY_L_HAND = 12,
    BODY_R_BUTT = 13,
    BODY_L_BUTT = 14,
    BODY_R_THIGH = 15,
    BODY_L_THIGH = 16,
    BODY_L_LEG = 17,  // the only pair numbered left before right
    BODY_R_LEG = 18,
    BODY_R_FOOT = 19,
    BODY_L_FOOT = 20,
    BODYPARTS = 21
};

enum JointId {
    JOINT_NECK = 0,
    JOINT_SPLEX = 1,  // the chest joint
    JOINT_LUMBAR = 2,
    JOINT_ABS = 3,
    JOINT_R_AXILLA = 4,  // right pecs
    JOINT_R_SHOULDER = 5,
    JOINT_R_ELBOW = 6,
    JOINT_L_AXILLA = 7,  // left pecs
    JOINT_L_SHOULDER = 8,
    JOINT_L_ELBOW = 9,
    JOINT_R_WRIST = 10,
    JOINT_L_WRIST = 11,
    JOINT_R_GLUTE = 12,
    JOINT_L_GLUTE = 13,
    JOINT_R_HIP = 14,
    JOINT_L_HIP = 15,
    JOINT_R_KNEE = 16,
    JOINT_L_KNEE = 17,
    JOINT_R_ANCHOR = 18,  // right ankle
    JOINT_L_ANCHOR = 19,  // left ankle
    JOINTS = 20
};

enum MotorState {
    MOTOR_NONE = 0,  // no request
    MOTOR_FWD = 1,
    MOTOR_BACK = 2,
    MOTOR_HOLD = 3,
    MOTOR_RELAX = 4
};

// Shape codes of bodies and environment objects.
enum ShapeCode {
    SHAPE_END = -1,  // closes a template table
    SHAPE_SPHERE = 0,
    SHAPE_BOX = 1,
    SHAPE_CYLINDER = 2  // capped cylinder
};

// Grip state of a hand, requested or current.
enum GripState { GRIP_NONE = 0, GRIP_CLOSED = 1, GRIP_OPEN = 2 };

// Break state of a joint.
enum BreakState { BREAK_INTACT = 0, BREAK_DISMEMBERED = 1, BREAK_FRACTURED = 2 };

// Bits of BodyDef.flag, JointDef.flag and EnvObjDef.flag.
#define PART_FLAG_NO_DISMEMBER 0x02  // body: its joints are not dismembered by contact
#define PART_FLAG_DISMEMBERS 0x06    // either bit: dismembers the joint it touches
#define OBJ_FLAG_STATIC 0x08         // object: no physics body
#define PART_FLAG_NO_GRIP 0x10       // hands cannot grip it
#define PART_FLAG_GROUND_OK 0x20     // may touch the ground without disqualification
#define OBJ_FLAG_NOT_SCORED 0x40     // object: contacts not recorded for scoring

// What a body, joint or object does when touched (mod statements "trig_*").
struct Trigger {
    int32_t id;      // bit set
    int32_t mask;    // bit set
    int32_t action;  // bit set
    uint8_t sound;   // trigger sound number
    uint8_t sound_played;
    uint8_t state;
    uint8_t color_armed;
    uint8_t color_on;
    float color[4];  // r, g, b, a
};

// A force applied every `frames` frames (0 = never).
struct Thrust {
    int32_t frames;
    float force[3];
};

// One body part of the template or of a mod.
struct BodyDef {
    int32_t id;          // BodyPartId
    const char* name;    // template name
    int32_t shape;       // ShapeCode
    int32_t material;    // 0 or 1
    float pos[3];        // centre, template coordinates (m)
    float rot[3];        // Euler angles (rad) applied at creation; all zero = none
    float sides[3];      // box sides; sphere radius first; cylinder radius, length
    float alt_sides[3];  // hands: size while gripping
    int32_t flag;        // PART_FLAG_* bits
    int32_t ground;      // geom collides with the ground; only the built-in rows count
    float color[3];
    float force[3];  // constant force from the start of a fight
    float density;
    Thrust thrust;
    Trigger trigger;
    int32_t point_hit;  // points a hit on this part is worth
};

// One hinge of the template or of a mod.
struct JointDef {
    int32_t id;        // JointId
    const char* name;  // template name
    float pos[3];      // anchor, template coordinates
    float axis[3];
    int32_t body1;  // BodyPartIds, attached in this order
    int32_t body2;
    float radius;    // radius of the joint sphere
    float range_hi;  // stops while intact (rad)
    float range_lo;
    float strength;   // motor force limit of MOTOR_FWD and MOTOR_BACK
    float velocity;   // motor speed of MOTOR_FWD and MOTOR_BACK
    float broken_hi;  // stops after a fracture
    float broken_lo;
    int32_t tag;  // template marker, read by nothing in the simulation
    int32_t material;
    float color[3];
    int32_t flag;          // PART_FLAG_GROUND_OK
    float density;         // of the joint sphere's mass
    int32_t dm_threshold;  // percent of the dismemberment rule; -1 = the rule itself
    Trigger trigger;
    int32_t point_hit;  // points a hit on the joint sphere is worth
    int32_t point_dm;   // points lost when the joint breaks
};

// One environment object of a mod (rows 0..127).
struct EnvObjDef {
    uint8_t defined;
    int32_t flag;  // PART_FLAG_DISMEMBERS, OBJ_FLAG_STATIC, PART_FLAG_NO_GRIP, OBJ_FLAG_NOT_SCORED
    double pos[3];
    double state_pos[3];  // pose and motion received from a game server
    double state_quat[4];
    double state_angvel[3];
    double state_linvel[3];
    uint8_t shape;  // ShapeCode
    double sides[3];
    double mass;
    float color[4];  // r, g, b, a
    int32_t visible;
    int32_t material;
    double rot[3];  // Euler angles (rad)
    float force[3];
    Thrust thrust;
    double bounce;
    double friction;
    Trigger trigger;
};

// One hinge between two environment objects (rows 0..15).
struct EnvJointDef {
    int32_t defined;
    int32_t obj1;  // object rows
    int32_t obj2;
    float pos[3];  // anchor
    float axis[3];
    float range_hi;
    float range_lo;
    float strength;  // motor force limit
    float velocity;  // motor speed
    int32_t visible;
};

enum GeomOwnerKind {
    OWNER_BODY = 0,
    OWNER_JOINT = 1,
    OWNER_ENV_OBJ = 2,
    OWNER_ENV_JOINT = 3,
    OWNER_BLOOD = 4,
    OWNER_GROUND = 5
};

struct Player;

// What a geom or body belongs to, with its surface values; the data pointer
// of every geom and body of the world.
struct GeomOwner {
    Player* player;        // null for non-fighters
    int32_t player_index;  // -1 for non-fighters
    int32_t kind;          // GeomOwnerKind
    int32_t index;         // body part, object, env joint or drop; joint sphere: its body
    int32_t joint;         // body part: its body_joint_index; joint sphere: the joint
    int32_t part;          // body: BodyPartId; joint sphere: 21 + JointId; else -1
    int32_t self;          // own number in the owner table
    int32_t drop;          // blood-drop number
    double mu;             // friction
    double bounce;
};

// A live environment object: its construction values, then what was built.
struct EnvObj {
    dSpaceID space;
    dWorldID world;
    double pos[3];
    int32_t shape;
    double sides[3];
    unsigned long category_bits;
    unsigned long collide_bits;
    GeomOwner* owner;  // shared by the world copy and the ghost copy
    double mass;
    float color[4];
    int32_t visible;
    int32_t material;
    double rot[3];
    int32_t flag;
    float force[3];
    Thrust thrust;
    double friction;
    double bounce;
    dGeomID geom;
    dBodyID body;  // null when static
    dMass mass_record;
};

// Colours of the world and of a fighter (1,464 bytes). The world "color"
// statement sets the first 20 entries; the drawing code reads the rest.
struct Appearance {
    float colors[122][3];
};

// What a mod produces. world_def is the live one, world_def_staging the next.
struct WorldDef {
    BodyDef* bodies[MAX_PLAYERS];   // 21 rows (and a closing row) per player record
    JointDef* joints[MAX_PLAYERS];  // 20 rows (and a closing row) per player record
    EnvObjDef objects[MAX_ENV_OBJS];
    EnvJointDef env_joints[MAX_ENV_JOINTS];
    uint8_t objects_moved;  // objects away from their defined poses
    Appearance appearance;
    float ground_friction;
    int32_t friction_set;  // a mod gave an object its own friction or bounce
    int32_t mod_version;
    char mod_message[256];
};

// The physics state of one fighter joint.
struct JointRecord {
    double last_speed;  // for the blood spill of a dismembered joint
    double hi_stop;     // intact stops
    double lo_stop;
    double broken_lo;  // stops after a fracture
    double broken_hi;
    int32_t state;           // BreakState
    int32_t pending_record;  // break kind not yet stored in a recorded frame
    int32_t hit_mark;        // break kind requested by a contact
};

struct ScheduledBreak {
    int32_t kind;   // BreakState, 0 none
    int32_t frame;  // match frame at which it applies
};

struct Emote {
    char text[32];
    int32_t duration_ms;  // 5,000
    int32_t end_tick;
    int32_t frame;
    int32_t color;        // the fighter's color_id
    int32_t pending;      // set until the frame recorder has stored it
    double label_pos[2];  // screen x, y of the label, projected by the frame drawing each frame
};

// The other side's real-time ghost as received.
struct RtGhost {
    int32_t joint_tick[NUM_JOINTS];
    int32_t joint_state[NUM_JOINTS];
    int32_t frame;  // -1 after a reset
    int32_t grip_l;
    int32_t grip_r;
};

// Body states received from a game server.
struct ReceivedState {
    double pos[NUM_BODIES][3];
    double quat[NUM_BODIES][4];
    double linvel[NUM_BODIES][3];
    double angvel[NUM_BODIES][3];
};

// Bits of Player.received_flags and GameState.lost_flags.
#define RECV_QAT 0x1
#define RECV_LINVEL 0x2
#define RECV_ANGVEL 0x4
#define RECV_POS 0x8
#define RECV_CRUSH 0x10
#define RECV_FRACT 0x100
#define RECV_ALL 0x13F
#define RECV_LOST 0x800

// A fighter. Records 0 .. n-1 are the fighters, n .. 2n-1 their ghost copies.
struct Player {
    int32_t team;
    int32_t moves_in;  // the server reported the fighter's moves for the turn
    int32_t color_id;  // named colour id
    Appearance appearance;
    int32_t color_id2;   // same as color_id, kept apart for drawing
    int32_t move_count;  // joint-state changes since the last reset
    int32_t move_count2;
    int32_t moves_in2;  // per-turn word set and cleared with moves_in; read by the HUD
    double total_mass;
    char name[32];
    char name_lower[32];  // lower case, without clan tag
    Emote emote;
    int32_t pose_slot;  // stance slot last applied
    dBodyID bodies[NUM_BODIES];
    dGeomID body_geoms[NUM_BODIES];
    dGeomID joint_geoms[NUM_JOINTS];  // joint spheres inside geom transforms
    JointRecord joint_records[NUM_JOINTS];
    ScheduledBreak scheduled_breaks[NUM_JOINTS];
    int32_t body_events[NUM_BODIES];  // event value per body, 0 none; cleared by the recorder
    dJointID hinges[NUM_JOINTS];
    dJointFeedback hinge_feedback[NUM_JOINTS];
    PlayerCustoms customs;
    void* items[NUM_BODIES];           // attached-model item lists, owned by the customisation code
    int32_t custom_words[2];           // appearance state of the customisation code
    dJointID grip_joints[NUM_BODIES];  // only the hands use them
    int32_t grip_object[NUM_BODIES];   // object a hand holds, -1 when it holds a fighter
    dJointFeedback grip_feedback[NUM_BODIES];
    int32_t grip_request_l;  // GripState of the left hand (body 12)
    int32_t grip_request_r;  // right hand (body 11)
    int32_t grip_l;
    int32_t grip_r;
    int32_t joint_request[NUM_JOINTS];       // MotorState, 0 none
    int32_t joint_request_tick[NUM_JOINTS];  // frame_tick of the last change
    RtGhost rtghost;
    int32_t bodies_disabled;  // bodies and geoms switched off (hidden ghost copies)
    int32_t ghost_shown;
    int32_t is_ghost;
    int32_t turn_words[2];  // turn bookkeeping of the frame step
    int32_t batch_index;    // batch slot of the fighter's batched lines
    ReceivedState received_state;
    int32_t received_flags;  // RECV_* bits
    // Per body, RECV_POS, RECV_QAT, RECV_LINVEL and RECV_ANGVEL for a group the server's last line
    // gave but that was refused: the body then keeps its own value, not the slot's older one.
    int32_t received_refused[NUM_BODIES];
    float bruise[NUM_PARTS];  // per body part, then per joint
    float ground_speed;
    float ground_speed_prev;
    float head_force;
    float head_force_prev;
    float injury;
    float pain_injury_prev;
    float hit_injury_prev;
    float score;
    int32_t broken_count;
    int32_t sound_pending;  // base sound of the last break
    int32_t sound_played;   // broken_count when the break sound last played
    int32_t dq;             // 1 disqualified, 3 with its team
    int32_t selected_body;
    int32_t selected_body_last;
    int32_t player_index;
    int32_t fight_start_word;  // kept by the fight start
    double limb_speed[4];      // hands and feet, for the swoosh sound
    double limb_speed_last[4];
    int32_t collide;           // collide bits of the fighter's geoms
    int32_t custom_word;       // appearance state of the customisation code
    int32_t dq_start;          // frame the current run of ground contacts began
    int32_t dq_last;           // frame of the last ground contact
    int32_t dq_time;           // frames in contact so far
    int32_t client_id;         // copied from the fighter's bout at the fight start
    int32_t name_flash_tick;   // frame_time_ms of a spectator's click on the fighter, 0 none
    double name_flash_pos[2];  // pointer x, y of that click
    float scoring_meter;       // the HUD's scoring bar, kept between frames
    int32_t turn_sent;         // this turn's moves went to the server; cleared with the move counts
    int32_t num_textures;      // the appearance loader's texture count (scripts read it)
};

// Match state. Kept in its 32-bit word order because the replay cache and
// server lines address some words by number.
struct GameState {
    int32_t num_players;            // 0
    int32_t team_setting;           // 1: the player groups from the rules
    int32_t num_teams;              // 2
    int32_t game_paused;            // 3: 0 running, 1 frozen between turns, 2 paused by the server
    int32_t ghost_mode;             // 4: 0 off, 1 one fighter, 2 all
    int32_t ghost_changed;          // 5
    int32_t ghost_rebuild_pending;  // 6
    int32_t match_over;             // 7
    int32_t ghost_playback_mode;    // 8
    int32_t end_frame;              // 9: -1 at start
    int32_t winners[2];             // 10, 11: player index or -1
    int32_t losers[2];              // 12, 13: player index or -1
    int32_t team_members[2];        // 14, 15
    int32_t result_kind;            // 16: 0 score, 1 draw, 2 disqualification, 3 trigger
    int32_t mp_result;              // 17: multiplayer result flag
    double dq_pos[2][3];            // 18-29
    int32_t match_frame;            // 30
    int32_t turn_frame;             // 31: frames left in the turn
    int32_t lost_flags;             // 32: RECV_* bits of a LOST line
    int32_t match_turn;             // 33
    int32_t ghost_flags;            // 34
    float ghost_counter;            // 35
    float ghost_speed;              // 36
    float ghost_fade;               // 37: 1.0 after every ghost rebuild; read by the drawing code
    int32_t ghost_length;           // 38
    int32_t first_turn_frames;      // 39
    int32_t playback_step;          // 40 (playback words, read by replay playback)
    float playback_rate;            // 41
    int32_t playback_offset;        // 42
    int32_t flame_preview;          // 43: 1 while the flame forge is open; flames burn in a frozen fight
    int32_t playback_lag[2];        // 44, 45
    int32_t start_time;             // 46: seconds, while benchmarking
    int32_t batch_frame;            // 47
    int32_t reserved_48;
    int32_t gameover_timelimit;  // 49: -1 suppresses the end-of-match processing
    int32_t auto_replay_tick;    // 50
    int32_t num_recorded;        // 51
    int32_t replay_index;        // 52: next recorded frame to apply
    int32_t reserved_53[4];
    int32_t wins[2];     // 57, 58
    int32_t over_frame;  // 59
};

// This client's side of the game.
struct ClientState {
    int32_t selected_player;  // -1 none
    int32_t selected_joint;
    int32_t selected_body;
    int32_t selected_env_obj;  // mod editor selection
    int32_t selected_env_joint;
    int32_t hover_part;   // body 0-20 or 21 + joint under the pointer, -1 none
    int32_t replay_mode;  // 0 live, 1 and 2 replay playback
    int32_t batch_state;  // 0 none, 1 batched moves pending, 2 sent
    int32_t num_bouts;
    int32_t num_spectators;
    int32_t net_words[2];  // network client state
    char replay_author[256];
    char fight_name[256];
    int32_t title_shown;
    int32_t own_player;      // -1 unless playing a server match
    int32_t game_type;       // 0 offline, 1 server match
    int32_t result_applied;  // network client state
    int32_t last_ping_tick;
    int32_t autosave_allowed;
    int32_t results_applied;  // server results applied
    int32_t script_counter;   // scripting state
    int32_t own_client_id;    // -1 at start
    int32_t world_version;    // 11 and above: the new engage placement
    int32_t turn_timeout;     // tick at which a server turn times out
    int32_t turn_counter;     // zeroed by a new game
    int32_t frame_tick;       // millisecond tick of the current frame
    int32_t net_word;         // network client state
    int32_t collision_stats[8];
    int32_t matchmaking;  // set while a matchmaking request is open; the HUD's hint shows it
};

// A named pose: the 21 body orientations and positions of a fighter.
struct StanceSlot {
    char name[256];              // empty when free
    double quat[NUM_BODIES][4];  // w, x, y, z
    double pos[NUM_BODIES][3];
};

// Physics constants, single precision; the keys of the physics options file
// are given beside them.
struct PhysicsConstants {
    float world_stepsize;     // "world.stepsize": seconds per world step
    float player_bounce_vel;  // "player.bounce_vel"
    float ground_bounce_vel;  // "ground.bounce_vel"
    float player_bounce;      // "player.bounce"
    float ground_bounce;      // "ground.bounce"
    float player_mu;          // "player.mu"
    float world_gravity;      // "world.gravity": z component
    float world_cfm;          // "world.cfm"
    float blood_bounce;
    float blood_bounce_vel;
    float soft_cfm;      // contacts with fighters and the ground
    float soft_cfm_env;  // contacts with environment objects
};

/// Enumeration name of a body part ("HEAD" .. "BODYPARTS"); "NONE" outside 0..21.
const char* body_enum_name(int body);
/// Enumeration name of a joint ("NECK" .. "JOINTS"); "NONE" outside 0..20.
const char* joint_enum_name(int joint);

/// Fighter record i (0..3); nullptr for -1 and any other index out of range.
Player* player_get(int i);
/// The first fighter record.
Player* get_players();
/// One past the last fighter: players + num_players (clamped to 0..4).
Player* players_end();
/// The match state; lives for the whole run.
GameState* get_game_state();
/// The client state; lives for the whole run.
ClientState* get_client_state();
/// The live world definition the physics world was built from.
WorldDef* get_world_def();
/// The world definition the next build uses.
WorldDef* get_world_def_staging();
/// Next recorded frame to apply.
int get_replay_index();
/// Current frame of the match.
int get_match_frame();
/// Stores the version of the loaded mod or replay.
void set_world_version(int version);
/// Freezes the match between turns (game_paused 1).
void game_freeze();
/// Lets the match run (game_paused 0).
void game_unfreeze();

/// Live joint radius of a player's joint; -1 for an unknown player, joint or table.
float joint_radius(int player, int joint);
/// Live motor force limit; -1 when out of range.
float joint_strength(int player, int joint);
/// Live motor speed; -1 when out of range.
float joint_velocity(int player, int joint);
/// Hold force abs(strength / 3); -1 when out of range.
float joint_hold_force(int player, int joint);
/// Points a hit on body 0..20 is worth; -1 when out of range.
int body_point_hit(int player, int body);
/// Points a hit on joint 0..19 is worth; -1 when out of range.
int joint_point_hit(int player, int joint);
/// Points of part 0..40 (body, or 21 + joint); -1 when out of range.
int part_point_hit(int player, int part);
/// Points lost when joint 0..19 breaks; -1 when out of range.
int joint_point_dm(int player, int joint);
/// Material of part 0..40; 0 for player -1, -1 for anything else out of range.
int part_material(int player, int part);
/// 1 when a ground contact of part 0..40 counts, 0 when its flag allows it; -1 out of range.
int part_ground_counts(int player, int part);

/// Body part a joint moves; -1 outside 0..19.
int joint_body_index(int joint);
/// Joint of a body part; -1 with a message on stderr outside 0..20.
int body_joint_index(int body);
/// Template axis a joint turns about: 1 y, 2 x, 0 z (and for unknown ids).
int joint_axis_class(int joint);
/// Swing value of a body part: 50 pecs, 30 arms, 20 feet, 0 otherwise.
int body_swing_value(int body);
/// Sets both selected-body words of a player; 0 ok, 1 when player or body (0..21) is out of range.
int player_set_selected_body(int player, int body);

/// Start-up values of the match state and the client state.
void game_state_defaults();
/// Start values of the replay playback words.
void playback_defaults();

/// The physics constants; lives for the whole run.
PhysicsConstants* get_physics_constants();
/// Puts the physics constants back to their defaults.
void physics_constants_defaults();
/// Reads "key value" lines into the physics constants. 0 ok, 1 cannot open.
int read_physics_options(const char* path);

// The built-in fighter template: 21 bodies and a closing row (id 21, shape
// -1), 20 joints and a closing row (id 20). The live copies are what fighter
// creation reads; the mod editor copies them over a player's tables.
extern const BodyDef default_bodies[NUM_BODIES + 1];
extern const JointDef default_joints[NUM_JOINTS + 1];
extern BodyDef live_bodies[NUM_BODIES + 1];
extern JointDef live_joints[NUM_JOINTS + 1];

/// Copies the built-in template over the live copies.
void reset_live_templates();

/// Stance slot 0..31; nullptr out of range.
StanceSlot* stance_get(int slot);
/// Stores a built fighter's pose under a slot name (at most 254 characters kept). 0 ok, 1 no built fighter, 2 null
/// name.
int store_stance(int player, const char* name);
/// store_stance when the match has fighters; 0 when it has none.
int store_stance_if_players(int player, const char* name);
/// Places a built fighter in a slot's pose, body 3 landing at height y. 0 ok, 1 no such slot or fighter,
/// 2 a pose out of the position range or collapsed onto one point (refused with a warning).
int apply_stance(int slot, int player, double x, double y, double z);
/// apply_stance for a named slot 0..16; 1 otherwise.
int apply_stance_safe(int slot, int player, double x, double y, double z);
/// Places a fighter in a named slot 0..16 so that body 3 is at point. 0 ok, 1 refused, 2 as apply_stance.
int apply_stance_at(int slot, int player, const double point[3]);
/// First slot without a name; 32 when all are used.
int first_free_stance();
/// Writes each named slot to "stance/<name>.sta". 0 ok, 1 cannot open, 2 a slot name is not a bare name.
int write_stance_files();
/// Reads "stance/<name>" (name ends in ".sta") into the first free slot, or slot 0. 0 ok, 1 cannot open,
/// 2 refused name, or a pose out of range or collapsed onto one point (the slot is emptied).
int read_stance_file(const char* name);

#endif

#ifndef NET_REPLAY_CACHE_H
#define NET_REPLAY_CACHE_H

// The replay snapshot cache: per match frame 0..REPLAY_CACHE_FRAMES-1 a
// snapshot of the whole visible world, written while a fight is simulated and
// written back into the physics bodies to show the fight again without
// simulating it: paused, stepped, slowed, backwards. A position between two
// frames is shown by blending their snapshots value by value. Until a cache is
// allocated every store is dropped and every query answers 0, so the
// simulation may call these unconditionally. Main thread only.
//
// Linked by the headless simulation: stains, markers and trigger sounds of a
// frame put back reach the window side through the fight's record of what
// happened (simulation/fight_events.h) only.

#include <cstdint>

#include "custom/hair.h"
#include "simulation/fight_hooks.h"
#include "simulation/limits.h"

struct GameState;

// Blood events one frame keeps; the pool holds no more drops than this.
#define REPLAY_BLOOD_EVENTS MAX_BLOOD_DROPS

// A pose as the engine holds it: the 3x4 rotation matrix (raw doubles, so a
// frame put back stands exactly as it was), then the position.
struct ReplayPose {
    double rot[12];
    float pos[3];
};

// A hand's grip joint: its anchor (the engine's four words) and whether the hand held one.
struct ReplayGrip {
    double anchor[4];
    int32_t held;
};

// One slot of the blood-drop pool.
struct ReplayBlood {
    float stain[STAIN_SHAPE_FLOATS];  // stain transform, recorded when the drop landed
    float pos[3];
    float vel[3];
    float color[3];  // the drop's colour as drawn
    int32_t part;    // body part or 21 + joint it came from
    float size;      // the stain size handed to the renderer
    int32_t active;  // above 0 while the drop flies
};

// What the cache keeps of one joint each frame for the scripts' frame queries.
struct ReplayCacheJoint {
    double linvel[4];  // of the joint's body; the fourth word is the engine's padding
    double angvel[4];
    float anchor[3];        // midpoint of the hinge's two anchors
    float dm_threshold;     // load that dismembers at the frame's hinge angle
    float fract_threshold;  // load that fractures at that angle
};

// A trigger as a frame shows it: its state byte (the colour it shows) and
// whether it fired for the first time in this frame.
struct ReplayTrigger {
    uint8_t state;
    uint8_t fired;
};

// Hits of one frame, per fighter and part (body parts, then 21 + joint).
struct ReplayImpacts {
    float sum[2][NUM_PARTS];     // damage of the frame's hits
    int32_t mark[2][NUM_PARTS];  // the last hit's impact, saturated to an int
};

struct ReplayFighterTriggers {
    ReplayTrigger bodies[2][NUM_BODIES];
    ReplayTrigger joints[2][NUM_JOINTS];
};

// The match result as end_match left it.
struct ReplayResult {
    int32_t winners[2];  // player index or -1
    int32_t losers[2];   // the disqualified: player index or -1
    int32_t match_over;
    int32_t end_frame;
    int32_t result_kind;
};

// Indices into ReplayCacheFrame.blood_flags.
enum ReplayBloodFlag {
    BLOOD_STAINS_APPLIED = 0,  // the frame's stains were drawn while playing forward
    BLOOD_HAS_EVENTS = 1,
    BLOOD_STAINS_REMOVED = 2  // taken away again while playing backwards
};

// One cached frame; fighters 0 and 1. Hands are kept right, then left.
struct ReplayCacheFrame {
    int32_t used;  // 1 once stored
    float injury[2];
    GroundImpact ring[2];      // the ground-impact markers; frame -1, size -1 when none
    int32_t words[3][2];       // fighter words: dq, broken_count, dq_time
    double hand_box[2][2][3];  // box lengths of the hands, when boxes
    ReplayGrip grips[2][2];
    ReplayPose bodies[2][NUM_BODIES];
    ReplayPose joint_poses[2][NUM_JOINTS];  // the joint spheres
    ReplayPose objects[MAX_ENV_OBJS];       // objects with a body
    ReplayBlood blood[MAX_BLOOD_DROPS];
    float damage[2][NUM_PARTS];  // bruise values: body parts, then joints
    ReplayImpacts impacts;
    int32_t breaks[2][NUM_JOINTS];  // BreakState
    ReplayCacheJoint joints[2][NUM_JOINTS];
    ReplayTrigger object_triggers[MAX_ENV_OBJS];
    ReplayFighterTriggers fighter_triggers;
    ReplayResult result;
    int32_t event_drops[REPLAY_BLOOD_EVENTS];   // drop slot of each blood spill of the frame, in order
    int32_t event_totals[REPLAY_BLOOD_EVENTS];  // the impact total at each spill
    float hair[2][HAIR_PARTICLES][3];
    int32_t event_count;
    uint8_t blood_flags[3];  // ReplayBloodFlag
    int32_t replay_index;    // the game state's next recorded frame
};

/// Allocates the cache of REPLAY_CACHE_FRAMES empty frames. Returns 0, also when it already exists;
/// 1 when memory ran out (the cache stays absent).
int replaycache_alloc();
/// Frees the cache; it is absent afterwards. Safe without one.
void replaycache_free();
/// Whether a cache allocated from now on has its frames emptied (and their pages mapped) ahead of
/// the fight by a thread of its own (1, the default) or by the frames' first writes (0).
void replaycache_set_page_thread(int enabled);
/// Frames at the cache's start the thread has emptied or seen taken since the last clear; 0
/// without the thread.
int replaycache_pages_ready();
/// Empties every frame (each fight start) and clears the cache-playback flag. Nothing without a cache.
void replaycache_clear();
/// Cached frame `frame` (0..REPLAY_CACHE_FRAMES-1) for reading, an empty frame when nothing was stored
/// in it; nullptr without a cache or out of range. Valid until the next store or clear.
const ReplayCacheFrame* replaycache_frame_get(int frame);

/// Stores the present world as cache frame `frame`: poses, injuries, markers, hands, blood drops,
/// damage, breaks, triggers and the replay index. Frames out of range and a missing cache are ignored.
void replaycache_store_frame(int frame);
/// Stores both fighters' joints in cache frame `frame`; ignored as replaycache_store_frame.
void replaycache_store_joints(int frame);
/// Adds `damage` to the hit sum of a fighter's (0 or 1) part (0..40) in frame `frame` and keeps `impact`
/// as its mark. Ignored without a cache or for any index out of range.
void replaycache_add_hit(int frame, int player, int part, float damage, float impact);
/// Records a blood spill of drop slot `drop` (0..255) in frame `frame` with the present impact total.
/// Ignored without a cache, out of range, or once the fight has spilled MAX_BLOOD_DROPS drops.
void replaycache_add_event(int frame, int drop);
/// Stores the 16-float stain transform of landed drop `drop` in frame `frame`. Ignored as add_event,
/// and for a null stain.
void replaycache_store_blood(int frame, const float stain[STAIN_SHAPE_FLOATS], int drop);
/// Stores the HAIR_PARTICLES particle positions of fighter `player` (0 or 1) in frame `frame`.
/// Ignored as add_event, and for null particles.
void replaycache_store_hair(int frame, int player, const HairParticle* particles);
/// Stores the match result of `state` in the frame of its match frame. Nothing without a cache or state.
void replaycache_store_state(const GameState* state);
/// Copies the result kept in the frame of the state's match frame back into `state`. Nothing without
/// a cache, a state or a frame in range.
void replaycache_load_state(GameState* state);

/// Shows frame `frame` exactly: fighters, markers, hair, blood drops and stains, objects; plays the
/// trigger sounds of the triggers that fired in it. Nothing without a cache or out of range.
void replaycache_restore_frame(int frame);
/// Shows the world `fraction` of the way from frame `frame` to a later one (fraction 0 restores the
/// frame, above 1 reaches ceil(fraction) frames on). The newest stored frame is never blended towards:
/// the frame below it is restored instead. Nothing without a cache.
void replaycache_blend_forward(int frame, double fraction);
/// Shows the world |fraction| of the way from frame `frame` to frame + floor(fraction) (fraction 0
/// restores the frame); at or before frame 0 frame 0 is restored. Nothing without a cache.
void replaycache_blend_back(int frame, double fraction);

/// 1 when the cache exists, the option "replaycache" is on and frame 0 is stored, else 0.
int replaycache_ready();
/// 1 when frame `frame` is stored, else 0 (also out of range and without a cache).
int replaycache_has_frame(int frame);
/// The highest stored frame from 2 up, else 0.
int replaycache_last_frame();
/// Sum of the hit damage of a fighter's (0 or 1) part (0..40) over the stored frames from..to-1 (the
/// damage meter). 0 without a cache or for indices out of range.
float replaycache_damage_sum(int player, int part, int from, int to);

/// 1 while a finished fight is shown from the cache instead of being simulated, else 0.
int replaycache_get_playback();
/// Sets or clears the cache-playback flag (any non-zero value sets it).
void replaycache_set_playback(int on);
/// The playback speed the stain rule of a restore looks at (above 0 forward, below 0 backward); the
/// playback step sets it. 0 after start-up.
void replaycache_set_speed(double speed);

/// One displayed frame of cache playback at `speed` frames per call from the game state's match
/// frame and the sub-frame position *fraction, both advanced; plays the stored sounds and speech of
/// each frame passed. At the end (forward past the last stored frame, or a frame not stored; a step
/// past the last frame stops on it) runs the "leave_game" script hook offline and, unless the
/// game-over time limit is -1, the replay_rewind hook.
/// Returns 0 while playback goes on, 1 when it ended, 2 when the frame reached holds a finished match
/// (the result is to be shown). Nothing but 1 without a ready cache or for a null fraction.
int replaycache_step_playback(double speed, double* fraction);

#endif

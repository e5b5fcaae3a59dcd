#ifndef CUSTOM_HAIR_H
#define CUSTOM_HAIR_H

// The fighters' hair simulations: one HairState per fighter, its particles
// owned by the state from init_hair_state to free_hair_state. Until a
// fighter's hair is built (style 0) these do nothing, so the fight reset may
// call them unconditionally.

// Particle records per fighter; strand i owns records i * segments .. + segments - 1.
#define HAIR_PARTICLES 512
#define HAIR_SEGMENTS 10
#define HAIR_STRANDS 16
#define NUM_HAIR_STATES 2

struct HairParticle {
    float pos[3];
    float vel[3];        // displacement per step
    float mesh_copy[6];  // position and velocity when the strand mesh was last built
};

// How one strand is drawn: a tube through its points, thinning from start to end radius.
struct HairStrand {
    int enabled;
    int points;        // point records of the strand
    int sides;         // corners of the tube's cross-section
    float start_radius;
    float end_radius;
    int color_id;      // named colour, 0 = the fighter's hair colour
    int texture_mode;  // 0 untextured, else the tube's texture-generation mode
};

struct HairState {
    int fighter;
    float head_pos[3];
    float head_radius;
    HairParticle* particles;  // HAIR_PARTICLES records, nullptr until init_hair_state
    int style;                // 0: no hair
    int segments;
    int strands;
};

/// No hair, 10 segments, 16 strands, 512 zeroed particles. Returns 0, or 1 when memory ran out
/// (particles stay nullptr and the state has no hair).
int init_hair_state(HairState* state);
/// Frees the particle store; nullptr is ignored.
void free_hair_state(HairState* state);
/// Fighter i's hair state (0 or 1), or nullptr out of range or outside start-up..shutdown.
HairState* hair_state_get(int i);
/// Makes `states` (an array of 2, or nullptr) the fighters' hair states; start-up and shutdown call it.
void set_hair_states(HairState* states);

/// Rebuilds the hair of every fighter from its stored settings. Nothing while no hair is built.
void reload_all_hair();
/// Asks for reload_all_hair once this frame's events are handled: a slider drag sends many
/// changes a frame, and each rebuild reloads the hair textures.
void request_hair_reload();
/// The asked-for rebuild, run once however often it was asked. Returns 1 when it ran, else 0.
int run_requested_hair_reload();
/// Rebuilds run_requested_hair_reload has run since start-up.
int hair_reload_count();
/// Advances one fighter's hair simulation by one frame (flag: the windows pass 0). Nothing for a
/// null state or one without hair.
void step_hair(HairState* state, int flag);

#endif

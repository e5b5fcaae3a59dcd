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

struct HairSlot;

struct HairParticle {
    float pos[3];
    float vel[3];        // displacement per step
    float mesh_copy[6];  // position and velocity when the strand mesh was last built
};

// Most sides a strand's tube may have: the tube's circle store holds 20.
#define HAIR_MAX_SIDES 20
// Texture modes of the tube extrusion: 0..12.
#define HAIR_TEXTURE_MODES 13

// How one strand is drawn: a tube through its points, thinning from start to end radius. The
// slot values come from peers; these are already brought into range (hair_strand_from_slot).
struct HairStrand {
    int enabled;
    int points;  // point records of the strand, 0..HAIR_SEGMENTS
    int sides;   // corners of the tube's cross-section, 3..HAIR_MAX_SIDES
    float start_radius;
    float end_radius;
    int color_id;      // the slot's named colour; the fighter's hair colour overrides it, 0 draws white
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
/// Advances one fighter's hair simulation by one frame (flag: settle, every caller passes 0).
/// Nothing for a null state or one without hair (style 0). Allocates nothing.
void step_hair(HairState* state, int flag);

/// Lays fighter `fighter`'s hair out anew on its head (all 16 strands), loads its hair texture
/// through the hair hooks and settles it (210 steps, each stored in the snapshot cache). Style 0
/// changes nothing at all; so do a null state, one without particles and a fighter outside 0..1.
void build_hair(HairState* state, int fighter, int style);
/// build_hair with the state's own fighter and style (the slots may have changed since).
void reload_hair(HairState* state);
/// One step of every enabled strand of the state's fighter (settle: the build's stronger steps),
/// then the positions go to the snapshot cache under the current match frame.
void simulate_hair(HairState* state, int settle);
/// One step of simulated strand `strand` (0..15); nothing out of range or without a head.
void simulate_hair_strand(HairState* state, int settle, int strand);

// A fighter's head as the hair sees it: three axes, the centre and the sphere radius.
struct HairHeadFrame {
    float x[3];
    float y[3];
    float z[3];
    float pos[3];
    float radius;
};

/// The head of fighter `fighter` (0..1) as the physics engine holds it, in single precision: the
/// axes are the columns of the head geometry's rotation. Returns 0, or 1 (out zeroed) without a
/// head body or geometry. A head that is not a sphere gives its capsule radius or half its
/// smallest box side.
int get_hair_head_frame(int fighter, HairHeadFrame* out);
/// Makes the axes orthonormal from X and Y as the hair expects (Y comes out as -Y for a proper
/// rotation); a zero vector stays zero.
void repair_hair_frame(HairHeadFrame* frame);
/// The head-local offset of particle `particle` (0..9) of strand `strand` (0..15) from the head
/// centre: on the head sphere for particle 0, 0.3 further out per particle. Zero without slots.
void hair_root_offset(const HairState* state, int particle, int strand, float out[3]);
/// The twist of unit direction n by `angle` radians, turned by `sign` (+1 or -1), row by row.
void twist_matrix(const float n[3], float angle, float sign, float m[3][3]);

/// Sets the position of particle `index` (0..511); nothing out of range or without particles.
void set_hair_particle(HairState* state, int index, float x, float y, float z);
void set_hair_head_pos(HairState* state, float x, float y, float z);
/// The particle store (HAIR_PARTICLES records), nullptr for a null state.
HairParticle* hair_particles(HairState* state);
/// Particles reserved per strand (10); 0 for a null state.
int hair_segments(const HairState* state);
/// Strand slots (16); 0 for a null state.
int hair_strands(const HairState* state);

/// One draw record from one slot as it is now: at most HAIR_SEGMENTS points, 3..HAIR_MAX_SIDES
/// sides, texture modes outside 0..12 as 0; a null slot gives a disabled record. Allocates nothing.
void hair_strand_from_slot(const HairSlot* slot, HairStrand* out);

#endif

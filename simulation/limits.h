#ifndef SIMULATION_LIMITS_H
#define SIMULATION_LIMITS_H

// Fixed sizes of the fight simulation's records. Every table is allocated
// once, so these numbers are the whole memory budget of a fight.

// Two fighters and, after them, their ghost copies for the move preview.
#define MAX_PLAYERS 4
// A world is always built with two fighters.
#define NUM_FIGHTERS 2
// 21 body parts and 20 hinges per fighter, fixed by the built-in template.
#define NUM_BODIES 21
#define NUM_JOINTS 20
// Body parts and joints share one numbering: joints are 21 + joint.
#define NUM_PARTS (NUM_BODIES + NUM_JOINTS)
// Environment objects a mod may define, and the joints between them.
#define MAX_ENV_OBJS 128
#define MAX_ENV_JOINTS 16
// Recorded frames, allocated once at start-up: the longest fight a replay holds.
#define MAX_RECORDED_FRAMES 4096
// Replay-side stores (snapshot cache, frame sounds, camera keys) go a little further.
#define REPLAY_CACHE_FRAMES 4198
// Frames of one ghost preview: the longest turn the turnframes rule allows (its
// entries are clamped to 500), which also covers the 400 frames of the longest
// fixed preview; any longer ghost length is cut to this.
#define MAX_GHOST_FRAMES 500
// The blood pool is a ring: the oldest drop is reused.
#define MAX_BLOOD_DROPS 256
// Contacts of one world step kept for scoring; further ones still push but score nothing.
#define MAX_CONTACT_RECORDS 16
// Clients listed in one room.
#define MAX_BOUTS 32
// Batch store slots a server line may name; the store is only kept, never read,
// so slots past this are dropped rather than grown into.
#define MAX_BATCH_SLOTS 256
// Named poses that can be stored and applied.
#define MAX_STANCES 32
// Each of the two rotating scratch buffers of tmp_sprintf.
#define TMP_SPRINTF_SIZE 32000
// Longest file name taken from outside, in bytes: the Linux limit for one name.
#define PATH_NAME_MAX 255

#endif

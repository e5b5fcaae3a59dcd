#ifndef CUSTOM_TRAILS_H
#define CUSTOM_TRAILS_H

// Motion trails of the fighters: four ribbons per fighter, each spanned
// between two body parts, one quad added per simulated frame while the
// limb moves, fading out and expiring. The emitters and their updates live
// here without GL; their textures and drawing are the renderer's
// (render/trails.h). Until the emitters are created (with the renderer)
// these do nothing, so the simulation may call them every frame.

// Only fighters 0 and 1 have trails: l_arm, r_arm, l_leg, r_leg each.
#define TRAILS_PER_FIGHTER 4
#define NUM_TRAIL_EMITTERS 8
// Frames a new segment lives.
#define TRAIL_LIFE 50
// Segments of one trail: a fixed pool, so a trail never allocates once made.
#define TRAIL_CAPACITY 256

struct Texture;

// One vertex as GL takes it: colour at float 0, texture coordinates at 4, position at 6.
struct TrailVertex {
    float r, g, b, a;
    float u, v;
    float x, y, z;
};

// One quad: at A, at B, at last B, at last A.
struct TrailSegment {
    TrailVertex quad[4];
    int life;     // frames left, 0 = free
    float value;  // given when added; kept, not read
};

struct TrailEmitter {
    int created;     // 1 once made, with the renderer or on demand
    int capacity;    // segments in use of the pool (TRAIL_CAPACITY)
    int live_count;  // quads in vertices
    int life;        // frames a new segment lives
    TrailSegment segments[TRAIL_CAPACITY];
    TrailVertex vertices[4 * TRAIL_CAPACITY];  // the quads to draw, rebuilt by every update
    TrailVertex last_a;                        // previous positions; last_a.u is the running texture coordinate
    TrailVertex last_b;
    int free_count;
    int free_list[TRAIL_CAPACITY];  // free segments, a stack: the next taken is the last entry
    bool started;                   // last_a and last_b hold positions
    bool enabled;                   // has a texture or a colour
    float color_a[4];
    float color_b[4];
    Texture* texture;  // the renderer's, or nullptr
    bool visible;      // scripts can hide a trail
};

/// Fighter 0's trails 0-3, then fighter 1's.
extern TrailEmitter trail_emitters[NUM_TRAIL_EMITTERS];
/// Body parts spanning trail k (0-3) of a fighter: point A, point B.
extern const int trail_body_parts[TRAILS_PER_FIGHTER][2];
/// The trails' names: "l_arm", "r_arm", "l_leg", "r_leg" (their textures are "trail_<name>").
extern const char* const trail_names[TRAILS_PER_FIGHTER];

/// Creates the eight trail emitters (renderer construction): capacity 256, life 50, white, reset,
/// not enabled, no texture.
void create_trails();
/// Frees them (renderer release); nothing when none exist.
void free_trails();
/// Empties all eight trail emitters (fight start and reset). Nothing while none exist.
void reset_trails();
/// One frame of the trails of fighters 0 and 1 (those in the game): a quad added where the limb moved,
/// the old ones faded and expired. Nothing while none exist.
void update_trails();
/// The add step for the points a and b (3 floats each). Returns 0 when it recorded or added, 1 for a
/// null or uncreated emitter or no free segment.
int add_trail_point(TrailEmitter* e, const float a[3], const float b[3], float value);
/// Gives every vertex of the emitter's current quads the colour (the next update rebuilds them).
void set_trail_rgb(TrailEmitter* e, const float rgb[3]);
/// Sets color_a and color_b (RGBA); nothing for null.
void set_trail_colors(TrailEmitter* e, const float a[4], const float b[4]);
/// Reads color_a and color_b (RGBA); nothing for null.
void get_trail_colors(const TrailEmitter* e, float a[4], float b[4]);
/// Emitter `index` (0-3 fighter 0's trails, 4-7 fighter 1's), created or not; nullptr out of range.
TrailEmitter* trail_emitter(int index);
/// Emitter `index` with its defaults made first when it does not exist yet; nullptr out of range.
TrailEmitter* trail_emitter_create(int index);

#endif

#ifndef SHADER_RENDER_SHADER_H
#define SHADER_RENDER_SHADER_H

// The GLSL renderers. RenderShader draws the scene with the programs of
// shader/shader_programs.h, off-screen render targets and the world-shader
// colours; RenderShaderRaytrace adds traced reflections. init decides whether
// the driver can run them at all, so that create_renderer falls back to the
// fixed-function renderer. Main thread, with the window's context current.

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "render/mesh_buffer.h"
#include "render/random.h"
#include "render/renderer.h"
#include "shader/gl_stats.h"
#include "shader/sphere_tree.h"

// Per-frame queue and list sizes, fixed so that a frame allocates nothing.
#define DRAWN_OBJECTS_MAX 512
#define SHADOW_SPHERES_MAX 512
#define FLUID_DROPS_MAX 256
#define FLUID_GROUPS 5
// The fluid surface of one frame: 512 triangles.
#define FLUID_VERTICES_MAX 1536
// Stain vertices queued before the first frame draws them; the list grows past this when it must.
#define STAIN_QUEUE_RESERVE 1024
// The stain target's atlas: 128 x 128 cells, one per (colour, floor patch) pair; slot 0 unused.
#define FLOOR_PATCH_SLOTS 16384
#define FLOOR_PATCH_CELLS_PER_ROW 128
// A floor patch's side in world units: one cell of 32 texels of 0.0075.
#define FLOOR_PATCH_SIZE 0.24f
// The world-shader values the sky and sun are made of: seven colours and directions and a power.
#define SKY_SETTING_FLOATS 22
// Rows of joint_shape_table: the four joint halves, one per row of joint_clip_table.
#define JOINT_SHAPES 4
// Shape meshes per shape: six levels of detail.
#define MESH_DETAIL_LEVELS 6
#define CURVED_SHAPES 10
// Rows of curved_meshes: the four joint shapes, the sky dome, the polar-mapped sphere and the
// four polar-mapped joint shapes.
#define CURVED_JOINT 0
#define CURVED_DOME 4
#define CURVED_POLAR_SPHERE 5
#define CURVED_POLAR_JOINT 6
// The sky dome's level in its row.
#define SKY_DOME_LEVEL 4
// One tube mesh per fighter and hair strand: entry 16 x fighter + strand.
#define HAIR_MESHES 32
#define HAIR_MESHES_PER_FIGHTER 16
// The off-screen targets a renderer can hold.
#define MAX_RENDER_TARGETS 16
// The blood-stain map's side in pixels.
#define STAIN_TARGET_SIZE 4096
// The screen bands draw_screen_bands splits the window into.
#define SCREEN_BANDS 16

// The identity rotation, as a record's row-major 3 x 3 basis and in the interface's 3 x 4 layout.
extern const float identity_basis[9];
extern const float identity_rotation[12];

// One shape's lit mesh (44-byte layout) and its stencil shadow volume (24-byte layout).
struct MeshPair {
    MeshBuffer mesh;
    MeshBuffer shadow_volume;
};

// One primitive queued for the frame's passes.
struct DrawnObject {
    float position[3];
    float basis[9];     // row-major rotation, column j scaled by the size along axis j
    float rotation[9];  // a joint's unscaled rotation
    float angular_velocity[3];
    float linear_velocity[3];
    float color[4];
    float highlight_color[3];
    int pass_type;  // 0 plain, 2 textured
    bool see_through;
    float konstant;  // capsule stretch
    int shape;       // 0 sphere, 1 capsule, 2 box, 3 item mesh
    float bound_radius;
    float inner_radius;
    int object_class;           // 0 fighters and see-through records, 3 scene objects
    MeshPair* main_mesh;        // drawn by the main pass
    MeshPair* reflection_mesh;  // drawn mirrored; its shadow volume casts the stencil shadow
    MeshPair* copy_mesh;        // the ray tracer's: its kept copy goes into the scene it mirrors; null for none
    Texture* texture;
    Texture* bump_texture;
};

// A joint half: the meshes its queued records draw and how its hemisphere is turned
// (radians about x, then about y). The meshes are the renderer's, set by init.
struct JointShape {
    int id;
    MeshPair* main_mesh;
    MeshPair* reflection_mesh;
    float angle_x;
    float angle_y;
};

// The ray tracer's per-frame lists: the primitives its fragment programs intersect, and the
// frame's opaque geometry in world coordinates that the fighters' spheres and capsules mirror.
#define TRACE_PRIMITIVES_MAX 512
#define TRACE_DATA_FLOATS 28
#define TRACE_SPHERE 0
#define TRACE_CAPSULE 1
#define TRACE_BOX 2

struct TracePrimitive {
    int kind;        // TRACE_SPHERE, TRACE_CAPSULE, TRACE_BOX
    int data_count;  // 4, 8 or 28
    // Sphere: centre, 0.99 x radius. Capsule: centre, radius, unit axis, half-length.
    // Box: centre, bounding radius, six planes {unit normal, d}: inside where dot(n, p) <= d.
    float data[TRACE_DATA_FLOATS];
    float color[4];  // the fourth is 1
    float centre[3];
    float bound_radius;
};

struct ReflectionMesh {
    int index_count;
    uint16_t indices[MESH_MAX_VERTICES];
    int vertex_count;
    ColoredVertex vertices[MESH_MAX_VERTICES];
    MeshBuffer mesh;
};

// An occluder for soft shadows and ambient occlusion.
struct ShadowSphere {
    float x, y, z, r;
};

// One blood drop of the frame, threaded into chains of neighbours. The fluid surface calls its
// four neighbours links 0 to 3: link 0 prev1, link 1 prev2, link 2 next1, link 3 next2 (the two
// drops before it and the two after it in its chain).
struct FluidDrop {
    float position[3];
    float velocity[3];
    float size;
    uint32_t unused;
    uint32_t color;  // r | g << 8 | b << 16 | a << 24
    FluidDrop* prev1;
    FluidDrop* prev2;
    FluidDrop* next1;
    FluidDrop* next2;
};

// A chain of neighbouring drops of the frame: where its newest drop lies, and its two newest.
struct FluidChain {
    float x, y, z;
    FluidDrop* newest;
    FluidDrop* second;
};

// One vertex of the fluid surface (stride 160), six per drop. Only the fields marked with a GL
// array reach the blood program; the others are the fluid pass's working values.
struct FluidVertex {
    float normal[3];             // byte 0: corner offset (2 cx s, 2 cy s, 0); normal array
    float largest_size;          // byte 12: s, the largest size of the drop and its links
    float position[3];           // byte 16: the drop's centre; vertex array
    float tex0[4];               // byte 28: clamped velocity, own size; texture unit 0
    float tex1[4];               // byte 44: link 0 position and size; texture unit 1
    float smoothed_velocity[3];  // byte 60: in link 0's velocity place
    float tex2[4];               // byte 72: link 2 position and size; texture unit 2
    float link2_velocity[3];     // byte 88
    float tex3[4];               // byte 100: link 1 position and size; texture unit 3
    float link1_velocity[3];     // byte 116
    float link3[4];              // byte 128: link 3 position and size
    float link3_velocity[3];     // byte 144
    uint8_t color[4];            // byte 156: r, g, b, a; colour array
};
static_assert(sizeof(FluidVertex) == 160, "a fluid vertex is 160 bytes");
static_assert(offsetof(FluidVertex, largest_size) == 12, "fluid s at byte 12");
static_assert(offsetof(FluidVertex, position) == 16, "fluid position at byte 16");
static_assert(offsetof(FluidVertex, tex0) == 28, "fluid unit 0 at byte 28");
static_assert(offsetof(FluidVertex, tex1) == 44, "fluid unit 1 at byte 44");
static_assert(offsetof(FluidVertex, smoothed_velocity) == 60, "fluid smoothed velocity at byte 60");
static_assert(offsetof(FluidVertex, tex2) == 72, "fluid unit 2 at byte 72");
static_assert(offsetof(FluidVertex, link2_velocity) == 88, "fluid link 2 velocity at byte 88");
static_assert(offsetof(FluidVertex, tex3) == 100, "fluid unit 3 at byte 100");
static_assert(offsetof(FluidVertex, link1_velocity) == 116, "fluid link 1 velocity at byte 116");
static_assert(offsetof(FluidVertex, link3) == 128, "fluid link 3 at byte 128");
static_assert(offsetof(FluidVertex, link3_velocity) == 144, "fluid link 3 velocity at byte 144");
static_assert(offsetof(FluidVertex, color) == 156, "fluid colour at byte 156");

// One corner of a stain triangle queued for the stain target (stride 36).
struct StainVertex {
    float x, y, z;              // stain-target device coordinates; z 0.5
    float dir_x, dir_y, dir_z;  // the stain's smear (texture set 1)
    float s, t;                 // offset from the stain centre over its radius (texture set 0)
    float offset;               // 0.03, the second sample's distance
};
static_assert(sizeof(StainVertex) == 36, "a stain vertex is 36 bytes");

// One corner of a floor patch square (stride 28).
struct FloorPatchVertex {
    float x, y, z;
    uint8_t r, g, b, a;  // the slot's packed colour as a little-endian word
    float u, v;          // in the stain target
    uint32_t reserved;
};
static_assert(sizeof(FloorPatchVertex) == 28, "a floor patch vertex is 28 bytes");

// One cell of the stain atlas: its lower left corner in texture coordinates and the colour of
// the latest stain painted into it.
struct FloorPatchSlot {
    float u, v;
    uint32_t colour;
};

// One off-screen target: a framebuffer object with an RGBA8 colour texture.
struct RenderTarget {
    uint32_t framebuffer;
    uint32_t texture;
    int width;
    int height;
};

// One band of draw_screen_bands: its strip of the window in device
// coordinates and the matching strip of the texture.
struct ScreenBand {
    float y0, y1;  // -1 .. 1
    float s;       // right edge of the window image in the texture
    float t0, t1;
};

class RenderShader : public Render {
public:
    /// Empty queues and lists, no targets, a white texture and an empty bump texture; needs a context.
    RenderShader();
    /// Frees the meshes, the textures it made and whatever release left.
    ~RenderShader() override;
    /// Checks the driver, compiles the programs, creates the targets and the sky; writes the
    /// capability line. Returns false, with option "shaders" 0, when the driver cannot run it.
    bool init() override;
    /// Deletes the targets, sky and sun, depth-of-field and anaglyph textures and the programs;
    /// safe after a partial or failed init and when repeated.
    void release() override;
    /// The scene pass: camera, sky and lighting of the frame; the queues, the occluder list and
    /// the blood drops emptied; the mirrored background; the fight, hair and items queued.
    void draw_scene() override;
    /// The finish pass: mirror images and shadows, the floor, the queued records, the game's marks.
    void finish_scene() override;
    /// Builds the sky and sun textures from the world-shader settings.
    void apply_world_shader() override;
    /// Wipes the stain target and the floor patches; nothing while option "shaders" is off.
    void clear_bloodstains() override;
    /// Before the floor: the mirror images of the queued records above it (option "reflection"),
    /// then with sharp shadows the stencil shadow volumes and the sun-lit pass. Leaves culling and
    /// blending (source alpha) on, no program, buffers unbound, the client arrays disabled.
    virtual void draw_reflections_and_shadows();
    /// After the floor: the fighter and scene records lit, with their occluder spheres. Leaves
    /// depth function less-or-equal, culling and blending (source alpha) on, stencil and
    /// alpha-to-coverage off, no program, buffers unbound, the client arrays disabled.
    virtual void draw_queued_lists();
    /// The see-through records with `program`: color_mode 1 their own colour, 4 their floor image
    /// (6 x mirror colour, half alpha; the caller mirrors the modelview). Leaves no program.
    void draw_transparent_objects(uint32_t program, int color_mode);
    /// Makes current the lighting model's program for `object` (plain, textured or bump-mapped)
    /// and binds its textures; stores the program in *program (when not null). Returns the program
    /// (0 without a lighting model).
    virtual uint32_t bind_object_textures(const DrawnObject* object, uint32_t* program);

    // The fighter primitives queue a record (see-through when the colour's alpha is not exactly 1);
    // pass 1 adds occluder spheres instead. The shine flag is the fixed-function renderer's.
    void draw_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, float length,
                      float radius, int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, const float* size,
                  int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, float radius,
                     int pass, Texture* tex, Texture* bump, int shine) override;
    /// clip_row: the row of joint_shape_table (0..3); other rows queue nothing.
    void draw_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                    Texture* bump) override;
    // The object primitives: `see_through` picks the see-through queue, else the scene queue,
    // whatever the colour's alpha; the last int is the fixed-function renderer's shine flag.
    void draw_object_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                             float length, float radius, int pass, Texture* tex, Texture* bump, bool see_through,
                             int flag) override;
    void draw_object_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                         const float* size, int pass, Texture* tex, Texture* bump, bool see_through, int flag) override;
    void draw_object_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                            float radius, int pass, Texture* tex, Texture* bump, bool see_through, int flag) override;
    void draw_object_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                           Texture* bump, bool see_through) override;
    /// Builds each enabled strand's tube and queues it (opaque hair with the fighters, else with
    /// the scene); a full queue ends the call. Without strand meshes, the base's tubes.
    void draw_hair(const HairParticle* points, const HairStrand* strands, int color, float alpha, int player,
                   float anchor_x, float anchor_y, float anchor_z, int points_per_strand, int count) override;
    /// Queues the item's mesh with the scene objects; `see_through` keeps it out of the reflection.
    void draw_obj_mesh(int player, int part, const float* pos, const float* rot, const float* scale, Texture* tex,
                       int see_through) override;

    // Drawn at once with the object programs, in the state the caller set up.
    void draw_capsule_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                             float length, float radius, int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_box_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                         const float* size, int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_sphere_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                            float radius, int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_line_3d(const float* a, const float* b, float width) override;
    /// The square frame of four bands in the plane z; `a` unused, `b` the width factor.
    void draw_square(float x, float y, float z, float a, float b, float size) override;
    /// The whole ring (loops, start and sweep have no effect); the first radius carries v = 1.
    void draw_disk_3d(const float* pos, float outer_radius, float inner_radius, int segments, int loops,
                      float start_angle, float sweep_angle, int additive, Texture* tex) override;
    /// The sun billboard round 550 x the sun direction; program and texture are the caller's.
    void draw_sun_sprite();
    /// The floor plane round `centre` out to 20,000 in ten triangles; program is the caller's.
    void draw_floor_plane(const float* centre);

    /// Buffers the drop of the frame in a chain of neighbours (with option "fluid" on; else
    /// draws it as draw_blood_drop does). A full buffer refuses it with "Blood buffer full".
    void add_blood_drop(const double* pos, const double* vel, float size, int extra) override;
    /// A small sphere of radius `size` at pos in the current colour.
    void draw_blood_drop(const double* pos, const double* vel, float size, int extra) override;
    /// Eight (x, y) pairs in [0, 1) from the renderer's own stream: the eight x first.
    void get_stain_shape(float* shape) override;
    /// Queues a stain for draw_bloodstains (nothing with option "bloodstains" off).
    void add_bloodstain(const float* pos, const float* vel, float size, const float* rgb, const float* shape) override;
    /// Takes the queued stains; the stain list is empty afterwards.
    void draw_bloodstains() override;
    /// Paints the queued stains into the stain target now, leaving the GL state as it was; the
    /// scene pass does so first, so the finish pass finds them there.
    void paint_new_bloodstains();
    /// Empties the queued stains without drawing them (their storage is kept).
    void discard_bloodstains() override;
    /// Draws the frame's fluid surface with the blood program; `move` goes to its uniform "move".
    void draw_fluid_blood(float move);
    /// Sets the strand's colour; with options "reflection" and "hairquality" on, builds the
    /// strand's tube into hair_meshes[16 x player + index] when its particles moved since the
    /// last build (in place when the size is unchanged); otherwise draws it as the base does.
    void draw_hair_strand(const HairParticle* points, const HairStrand* strand, int color, float alpha, int player,
                          float anchor_x, float anchor_y, float anchor_z, int index) override;
    /// Builds obj_meshes[player][part] from the item's shapes (an empty mesh for none).
    void build_obj_mesh(int player, int part, const ObjMesh* mesh) override;

    char capability_line[CAPABILITY_LINE_SIZE];
    bool queue_transparent;
    FluidDrop fluid_drops[FLUID_DROPS_MAX];
    FluidDrop* fluid_drop_end;
    FluidChain fluid_groups[FLUID_GROUPS];
    float camera_eye[3];
    float zero_vector[3];
    uint32_t sky_texture;
    uint32_t white_texture;
    ShadowSphere shadow_spheres[SHADOW_SPHERES_MAX];
    ShadowSphere* shadow_sphere_end;
    MeshPair sphere_meshes[MESH_DETAIL_LEVELS];
    MeshPair box_meshes[MESH_DETAIL_LEVELS];
    MeshPair capsule_meshes[MESH_DETAIL_LEVELS];
    MeshPair hair_meshes[HAIR_MESHES];
    MeshPair obj_meshes[RENDER_PLAYERS][RENDER_BODY_PARTS];
    Texture* empty_texture;  // never loaded: the bump texture of hair and items
    DrawnObject body_objects[DRAWN_OBJECTS_MAX];
    DrawnObject world_objects[DRAWN_OBJECTS_MAX];
    DrawnObject transparent_objects[DRAWN_OBJECTS_MAX];
    DrawnObject* body_objects_end;
    DrawnObject* world_objects_end;
    DrawnObject* transparent_objects_end;
    // A full queue or occluder list says so once per frame: set by the refusal, cleared by the
    // frame's first record (body, world, see-through, occluders).
    bool queue_full_reported[4];
    MeshPair curved_meshes[CURVED_SHAPES][MESH_DETAIL_LEVELS];
    int render_target_count;
    RenderTarget render_targets[MAX_RENDER_TARGETS];
    uint32_t render_target_kind;
    int stain_target;
    int anaglyph_target;
    uint32_t sun_texture;
    int bound_target;  // -1 the window; -9999 none known yet
    uint32_t dof_color_copy;
    uint32_t dof_depth_copy;
    uint32_t anaglyph_textures[2];
    RanmarState stain_random;
    JointShape joint_shape_table[JOINT_SHAPES];
    FluidVertex fluid_vertices[FLUID_VERTICES_MAX];
    FluidVertex* fluid_vertex_end;
    std::vector<StainVertex> stain_queue;  // triangles not yet painted into the stain target
    FloorPatchSlot floor_patch_slots[FLOOR_PATCH_SLOTS];
    std::map<uint64_t, int> floor_patch_map;  // patch key -> slot, ascending keys
    int floor_patch_count;                    // the last slot handed out; 0 after a clearing
    std::vector<FloorPatchVertex> floor_patch_vertices;
    // The settings the sky and sun textures were last built from.
    float sky_settings[SKY_SETTING_FLOATS];
    // The scene pass outlines the queued fight itself in the editor's wireframe mode (the ray
    // tracer outlines in its object pass instead).
    bool outline_scene_pass;
    // Hair strands always queue with the scene objects, whatever their alpha (the ray tracer).
    bool hair_as_scene_objects;

private:
    void destroy_meshes();
};

class RenderShaderRaytrace : public RenderShader {
public:
    /// RenderShader's construction, empty trace and reflection lists.
    RenderShaderRaytrace();
    /// Frees the reflection mesh, then everything RenderShader owns.
    ~RenderShaderRaytrace() override;
    /// RenderShader's init, then the capability line saved once more (the file keeps one copy).
    /// False as RenderShader's, and also when a ray-trace program did not link (option
    /// "raytracing" then 0), so that the plain shader renderer takes over.
    bool init() override;
    /// RenderShader's release.
    void release() override;
    /// RenderShader's scene pass with the trace list emptied and the shiny programs lit; the fight
    /// is never queued as outlines here.
    void draw_scene() override;
    /// The floor mirror as RenderShader's, each image with its record's own program and a running
    /// stencil number; the stencil shadows after.
    void draw_reflections_and_shadows() override;
    /// The fighters with their traced reflections (background, mirrored scene, nearby primitives,
    /// Fresnel-weighted own colour), then the scene objects.
    void draw_queued_lists() override;
    /// RenderShader's choice; a reflecting fighter part then gets "sh_refbackground" with the sky
    /// on unit 0, which is returned (*program keeps the record's own).
    uint32_t bind_object_textures(const DrawnObject* object, uint32_t* program) override;

    // RenderShader's queueing, and an opaque primitive also enters the trace list (a full list
    // refuses it for the frame with one line on standard error). Fighter records reflect (class 1).
    void draw_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, float length,
                      float radius, int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, const float* size,
                  int pass, Texture* tex, Texture* bump, int shine) override;
    /// An occluder sphere already listed with the same centre and radius is not listed again.
    void draw_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, float radius,
                     int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                    Texture* bump) override;
    void draw_object_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                             float length, float radius, int pass, Texture* tex, Texture* bump, bool see_through,
                             int flag) override;
    void draw_object_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                         const float* size, int pass, Texture* tex, Texture* bump, bool see_through, int flag) override;
    void draw_object_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                            float radius, int pass, Texture* tex, Texture* bump, bool see_through, int flag) override;
    void draw_object_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                           Texture* bump, bool see_through) override;
    /// RenderShader's strands, every one queued with the scene objects as an item mesh.
    void draw_hair(const HairParticle* points, const HairStrand* strands, int color, float alpha, int player,
                   float anchor_x, float anchor_y, float anchor_z, int points_per_strand, int count) override;
    /// RenderShader's strand tube, merged by texture coordinates as well.
    void draw_hair_strand(const HairParticle* points, const HairStrand* strand, int color, float alpha, int player,
                          float anchor_x, float anchor_y, float anchor_z, int index) override;

    ReflectionMesh reflection_mesh;
    TracePrimitive trace_primitives[TRACE_PRIMITIVES_MAX];
    TracePrimitive* trace_primitive_end;
    // A bounding sphere per trace primitive of the frame, the primitive as payload, emptied by
    // draw_scene. The pool takes the first SPHERE_TREE_NODES of the list's 512; it is not built.
    SphereTree sphere_tree;
    // A full trace list or reflection mesh says so once per frame.
    bool trace_full_reported;
    bool reflection_full_reported;
};

/// The flags a strand's meshes are built with: surface first build and rebuild, shadow first
/// build and rebuild (with the world shader's sharp shadows only).
struct StrandMeshFlags {
    int surface_build;
    int surface_rebuild;
    int shadow_build;
    int shadow_rebuild;
};
/// The tube of one hair strand into r's hair_meshes, as RenderShader::draw_hair_strand describes,
/// with the given flags. Returns 1 when the meshes were built or rebuilt, 0 when nothing changed.
int build_strand_meshes(RenderShader* r, const HairParticle* points, const HairStrand* strand, int player,
                        const float anchor[3], int index, const StrandMeshFlags& flags);

/// Makes current the lighting model's plain, textured (pass 2, texture loaded) or bump-mapped
/// (pass 2, option "bumpmapping", bump loaded) program and binds the textures it samples.
/// Returns the program, or 0 while no lighting model is chosen (nothing bound then).
uint32_t bind_lit_program(RenderShader* r, int pass, Texture* tex, Texture* bump);
/// Points joint_shape_table's rows at r's joint meshes (main: detail 4, reflection: detail 3).
void init_joint_shape_table(RenderShader* r);
/// Points the vertex, normal, colour and unit 0-3 texture-coordinate arrays at `vertices`
/// (client-side, stride 160) and enables them; buffers unbound.
void point_fluid_arrays(const FluidVertex* vertices);
/// No program, buffers unbound, every client array off (units 0-7, client unit 0 active after),
/// counter-clockwise front faces, clear colour the background with alpha 0.
void release_fluid_arrays();
/// The six vertices of `drop` (corners (-1,-1), (1,-1), (1,1), (1,1), (-1,1), (-1,-1)):
/// velocity clamped to length 15 and (0.01, 0, 0) at rest, links 0-3 (prev1, prev2, next1,
/// next2) or their stand-ins, the smoothed velocity, the largest size s and the corner offsets.
void build_fluid_drop_vertices(const FluidDrop* drop, FluidVertex out[6]);
/// Builds fluid_vertices from the frame's drops and, with option "reflection" on, draws their
/// floor image with the blood program. Nothing (the vertices stay as they were) with option
/// "fluid" off or no drops.
void draw_fluid_mirror(RenderShader* r);
/// Appends n vertices to r's fluid surface. Returns 0, or 1 when they would pass
/// FLUID_VERTICES_MAX (nothing appended).
int add_fluid_vertices(RenderShader* r, const FluidVertex* vertices, int n);

/// The map key of the floor patch (ix, iy) stained in `colour` (packed by color3_to_int):
/// the colour in the high 32 bits, row then column below. Returns the key.
uint64_t floor_patch_key(uint32_t colour, int ix, int iy);
/// The floor patch column and row a key stands for (columns and rows -32,768 .. 32,767).
void floor_patch_from_key(uint64_t key, int* ix, int* iy);
/// Fills the atlas cells: slot k at ((k mod 128) / 128, (k div 128) / 128). Returns 0, or 1 after
/// "init_floor_patches bug" when the table does not close at v = 1.
int init_floor_patches(RenderShader* r);
/// One landed drop as a main stain and eight satellites placed by `shape` (x offsets 0..7,
/// y offsets 8..15). A drop with a non-finite position, velocity or size leaves no stain.
void splat_bloodstain(RenderShader* r, const float pos[3], const float vel[3], float size, const float colour[3],
                      const float shape[16]);
/// Queues one stain's triangles into the cells of the patches it covers, handing out slots as
/// needed, and rebuilds the patch mesh when it handed one out. A stain outside the floor's
/// reach (patches beyond -32,768 .. 32,767 or more of them than there are slots) is skipped.
void paint_stain(RenderShader* r, const float pos[2], const float dir[3], float size, const float colour[3]);
/// Rebuilds floor_patch_vertices: one square per map entry, in map order.
void rebuild_floor_patches(RenderShader* r);

/// Appends a width x height target (RGBA8, linear, clamped, no depth) to r's table.
/// Returns 0; 1 when the table holds MAX_RENDER_TARGETS already (nothing created); 2 when its
/// frame buffer is incomplete (it stays in the table for the caller to delete).
int create_render_target(RenderShader* r, int width, int height);
/// Test seam: targets for which `refuse(index)` is true count as incomplete frame buffers.
/// Null restores the real outcome.
void set_render_target_refusal(bool (*refuse)(int index));
/// Creates the quarter-window, stain, depth-of-field and anaglyph targets. Returns 0, or 1 after
/// "Insufficient Video Memory. Abort." when GL refused one (that group is deleted and its option,
/// or for the first two the shaders, switched off).
int create_render_targets(RenderShader* r);
/// Makes target `index` (or the window for -1) the drawing destination; viewport its size.
void bind_render_target(RenderShader* r, int index);
/// Deletes every target's texture and framebuffer; count 0.
void delete_render_targets(RenderShader* r);
/// Band `band` (0 .. SCREEN_BANDS - 1) of a window_w x window_h image held in a tex_w x tex_h texture.
ScreenBand screen_band(int band, int window_w, int window_h, int tex_w, int tex_h);
/// Draws the bound texture over the window in SCREEN_BANDS bands with the bound program;
/// the texture holds the window image (options "width" x "height") at its lower left.
void draw_screen_bands(int tex_w, int tex_h);

#endif

#ifndef SHADER_RENDER_SHADER_H
#define SHADER_RENDER_SHADER_H

// The GLSL renderers. RenderShader draws the scene with the programs of
// shader/shader_programs.h, off-screen render targets and the world-shader
// colours; RenderShaderRaytrace adds traced reflections. init decides whether
// the driver can run them at all, so that create_renderer falls back to the
// fixed-function renderer. Main thread, with the window's context current.

#include <cstdint>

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
    int pass_type;      // 0 plain, 2 textured
    bool see_through;
    float konstant;     // capsule stretch
    int shape;          // 0 sphere, 1 capsule, 2 box, 3 item mesh
    float bound_radius;
    float inner_radius;
    int object_class;
    MeshBuffer* main_mesh;        // the `mesh` of a MeshPair
    MeshBuffer* reflection_mesh;  // the `mesh` of a MeshPair
    Texture* texture;
    Texture* bump_texture;
};

// An occluder for soft shadows and ambient occlusion.
struct ShadowSphere {
    float x, y, z, r;
};

// One blood drop of the frame, threaded into chains of neighbours.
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

struct FluidGroup {
    float x, y, z;
    FluidDrop* newest;
    FluidDrop* second;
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
    /// Starts a frame: the queues, the occluder list and the blood drops emptied.
    void draw_scene() override;
    /// Builds the sky and sun textures from the world-shader settings.
    void apply_world_shader() override;
    /// Wipes the stain target; nothing while option "shaders" is off.
    void clear_bloodstains() override;
    /// The reflection and stencil-shadow passes over the queues (none yet).
    virtual void draw_reflections_and_shadows();
    /// The main pass over the queues (none yet).
    virtual void draw_queued_lists();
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
    FluidGroup fluid_groups[FLUID_GROUPS];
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

private:
    void destroy_meshes();
};

class RenderShaderRaytrace : public RenderShader {
public:
    RenderShaderRaytrace();
    ~RenderShaderRaytrace() override;
    /// RenderShader's init, then the capability line saved once more (the file keeps one copy).
    bool init() override;
    /// RenderShader's release.
    void release() override;
    /// RenderShader's frame start, and the sphere tree emptied for the primitives queued this frame.
    void draw_scene() override;
    /// RenderShader's strand tube, merged by texture coordinates as well.
    void draw_hair_strand(const HairParticle* points, const HairStrand* strand, int color, float alpha, int player,
                          float anchor_x, float anchor_y, float anchor_z, int index) override;

    // One leaf per traced primitive of the frame; the queueing operations add at most
    // SPHERE_TREE_NODES (their own list holds more).
    SphereTree sphere_tree;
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

/// Appends a width x height target (RGBA8, linear, clamped, no depth) to r's table.
/// Returns 0, or 1 when the table holds MAX_RENDER_TARGETS already (nothing created).
int create_render_target(RenderShader* r, int width, int height);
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

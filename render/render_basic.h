#ifndef RENDER_RENDER_BASIC_H
#define RENDER_RENDER_BASIC_H

#include "render/joint_clip.h"
#include "render/renderer.h"

struct BumpMesh;

// One vertex pair of draw_disk_3d's quad strip: the angle, the texture's u, and the
// outer and inner points in the ring's plane.
struct DiskPair {
    float angle;
    float u;
    float outer[2];
    float inner[2];
};

// The walk round the ring: segments + 1 pairs (none for a negative count), the angle
// accumulated in float steps of 2 pi / segments.
struct DiskStrip {
    int pairs;
    int next;
    float angle;
    float step;
};

/// The walk of a ring of `segments` steps, at its first pair.
DiskStrip disk_3d_strip(int segments);
/// Fills the next pair; returns false when the strip has none left.
bool disk_3d_next(DiskStrip* strip, float outer_radius, float inner_radius, DiskPair* out);

// The fixed-function renderer: immediate mode, display lists and fixed
// lighting, able to run on any compatibility-profile context. The last resort
// of create_renderer.
class RenderBasic : public Render {
public:
    RenderBasic();
    /// Frees the bump meshes left by a caller that skipped release, then the shared resources.
    ~RenderBasic() override;
    /// Decides bump mapping and builds what it needs; always true.
    bool init() override;
    /// Deletes the cube map and the bump meshes; safe on a renderer whose init built nothing.
    void release() override;
    /// The first 3-D pass: the fight scene (as outlines in wireframe mode), the floor marks and rings.
    void draw_scene() override;
    /// The second 3-D pass: the blood drops while the option "blood" is on.
    void finish_scene() override;
    // pass: 1 floor shadow, 2 alpha-tested and textured, anything else solid. shine: the
    // shine pass afterwards when the colour's alpha is exactly 1 (never in the shadow pass).
    void draw_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, float length,
                      float radius, int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, const float* size,
                  int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot, float radius,
                     int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_capsule_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                             float length, float radius, int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_box_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                         const float* size, int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_sphere_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                            float radius, int pass, Texture* tex, Texture* bump, int shine) override;
    void draw_line_3d(const float* a, const float* b, float width) override;
    /// A half sphere clipped by row `clip_row` (0..3) of joint_clip_table, closed by a disc; other rows draw nothing.
    void draw_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                    Texture* bump) override;
    /// The outline of a size x size square in the horizontal plane centred on (x, y, z); a and b unused.
    void draw_square(float x, float y, float z, float a, float b, float size) override;
    /// A flat ring round pos in the horizontal plane; loops and the two angles unused.
    void draw_disk_3d(const float* pos, float outer_radius, float inner_radius, int segments, int loops,
                      float start_angle, float sweep_angle, int additive, Texture* tex) override;
    /// A camera-facing square of half size `size` in the current colour; vel and extra unused.
    void draw_blood_drop(const double* pos, const double* vel, float size, int extra) override;
    /// draw_blood_drop's square, gathered between begin_sprites and end_sprites and drawn with the
    /// others in one draw (at end_sprites, or when the run is full); drawn at once outside them.
    void add_blood_drop(const double* pos, const double* vel, float size, int extra) override;
    void begin_sprites() override;
    void end_sprites() override;
    /// The game colours on the play screen, the main menu and screen 18; the menu colours elsewhere.
    void apply_world_shader() override;
    // The object variants: `flag` stands in for the shine flag; `see_through` is unused.
    void draw_object_capsule(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                             float length, float radius, int pass, Texture* tex, Texture* bump, bool see_through,
                             int flag) override;
    void draw_object_box(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                         const float* size, int pass, Texture* tex, Texture* bump, bool see_through, int flag) override;
    void draw_object_sphere(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                            float radius, int pass, Texture* tex, Texture* bump, bool see_through, int flag) override;
    void draw_object_joint(const float* pos, const float* rot, float radius, int pass, int clip_row, Texture* tex,
                           Texture* bump, bool see_through) override;

    /// Sets the floor shadows' state once for the run.
    void begin_shadow_run() override;
    /// Draws the gathered sphere shadows, then lighting and blending on as after a shadow alone.
    void end_shadow_run() override;

    // Bump mapping is used for primitives whose bump texture is loaded (and whose mesh is built).
    bool bump_mapping;
    BumpMesh* bump_sphere;
    BumpMesh* bump_box;
    BumpMesh* bump_capsule;
    // How a sphere's floor shadow maps its texture coordinates: scale, then offset.
    float shadow_tex_scale;
    float shadow_tex_offset_u;
    float shadow_tex_offset_v;

private:
    void free_bump_meshes();
};

#endif

#ifndef RENDER_RENDER_BASIC_LOCAL_H
#define RENDER_RENDER_BASIC_LOCAL_H

// What the files of RenderBasic share among themselves.

struct Texture;
struct BumpMesh;
class RenderBasic;

/// Whether a primitive gets the shine pass: the flag set and the colour's alpha exactly 1.
bool basic_shine_wanted(int shine);
/// Blending off, unless the colour is see-through; alpha test above half the colour's alpha.
void basic_begin_alpha_test();
/// Binds the texture's GL name when there is a texture.
void basic_bind_texture(const Texture* tex);
/// Whether a primitive takes the bump path: bump mapping on, the bump texture loaded
/// and the mesh built.
bool basic_bump_path(const RenderBasic* r, const BumpMesh* mesh, const Texture* bump);
/// The texture's GL name, 0 without a texture.
unsigned basic_texture_name(const Texture* tex);
/// Pushes the client arrays and points them at client memory: pos (3 floats a point), tex (2) and,
/// when not null, color (4); no normals. glPopClientAttrib puts back what was there.
void basic_push_arrays(const float (*pos)[3], const float (*tex)[2], const float (*color)[4]);

/// Whether a run of floor shadows is open.
bool basic_shadow_run_open();
/// The floor shadow's state for one shadow: all of it when drawn alone; inside a run the sphere
/// shadows gathered so far are drawn first and only the colour is set.
void basic_begin_shadow();
/// What a shadow drawn alone leaves, blending and lighting on; nothing inside a run.
void basic_end_shadow();
/// A sphere's shadow on the floor: drawn at once alone, gathered inside a run.
void basic_sphere_shadow(const RenderBasic* r, const float* pos, float radius);

#endif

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

#endif

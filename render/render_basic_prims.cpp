/*
 * Draws the fighters' boxes, capsules and spheres for the floor shadow, textured and solid passes.
 * Each draw method handles PASS_SHADOW first and returns: boxes and capsules are flattened through
 * begin_projected_shadow and end_projected_shadow, spheres go to basic_sphere_shadow. The other
 * passes set the lit material and depth test, then draw the bump mesh when basic_bump_path holds,
 * or else the GL geometry from box_geometry or the capsule and sphere lists. When
 * basic_shine_wanted held, shine_pass then repeats the same geometry under an equal depth test.
 * The basic_* helpers defined here serve the other RenderBasic files too.
 */
#include "render/gl.h"
#include "render/render_basic.h"

#include <cmath>

#include "base/camera.h"
#include "render/bump_mesh.h"
#include "render/render_basic_local.h"
#include "render/texture.h"

// The fighters' boxes, capsules and spheres in their three passes, and the
// shine pass drawn over them. The scene code relies on GL_LIGHTING being on
// after every one of them.

bool basic_shine_wanted(int shine) { return shine != 0 && current_color[3] == 1.0f; }

// Blending goes off first and on again only for a see-through colour; the reference is half the
// colour's alpha, so alpha 0.6 keeps fragments above 0.3 and an opaque colour keeps those above
// 0.5.
void basic_begin_alpha_test()
{
    glDisable(GL_BLEND);
    if (current_color[3] < 1.0f)
        glEnable(GL_BLEND);
    glAlphaFunc(GL_GREATER, current_color[3] * 0.5f);
    glEnable(GL_ALPHA_TEST);
}

// A null texture leaves the current binding in place.
void basic_bind_texture(const Texture* tex)
{
    if (tex)
        glBindTexture(GL_TEXTURE_2D, tex->id);
}

bool basic_bump_path(const RenderBasic* r, const BumpMesh* mesh, const Texture* bump)
{
    // The null checks come before is_loaded and ready, so a missing texture or mesh is never
    // dereferenced.
    return r->bump_mapping && bump && bump->is_loaded() && mesh && mesh->ready();
}

unsigned basic_texture_name(const Texture* tex) { return tex ? tex->id : 0u; }

void basic_push_arrays(const float (*pos)[3], const float (*tex)[2], const float (*color)[4])
{
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    // Buffer 0 is bound so the pointers set below are read as client addresses, not as offsets
    // into a buffer object.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (color) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, color);
    } else {
        glDisableClientState(GL_COLOR_ARRAY);
    }
    glDisableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, pos);
    glTexCoordPointer(2, GL_FLOAT, 0, tex);
}

// One atlas for all six faces: the four long faces share u 0-0.8 in four bands
// of v, the two end faces u 0.8-1.
static void box_geometry(const float* size)
{
    // Half extents put the box's centre at the origin: size {2, 4, 6} gives corners at x ±1, y ±2,
    // z ±3. Every face is wound counterclockwise seen from outside, matching its normal, which
    // matters wherever culling is on.
    const float hx = size[0] / 2.0f, hy = size[1] / 2.0f, hz = size[2] / 2.0f;
    struct Corner {
        float u, v, x, y, z;
    };
    struct Face {
        float n[3];
        Corner c[4];
    };
    const Face faces[6] = {
        {{0, 0, 1}, {{0, 0, -hx, -hy, hz}, {0.8f, 0, hx, -hy, hz}, {0.8f, 0.25f, hx, hy, hz}, {0, 0.25f, -hx, hy, hz}}},
        {{0, 0, -1},
         {{0, 0.75f, -hx, -hy, -hz}, {0, 0.5f, -hx, hy, -hz}, {0.8f, 0.5f, hx, hy, -hz}, {0.8f, 0.75f, hx, -hy, -hz}}},
        {{0, 1, 0},
         {{0, 0.5f, -hx, hy, -hz}, {0, 0.25f, -hx, hy, hz}, {0.8f, 0.25f, hx, hy, hz}, {0.8f, 0.5f, hx, hy, -hz}}},
        {{0, -1, 0},
         {{0, 0.75f, -hx, -hy, -hz}, {0.8f, 0.75f, hx, -hy, -hz}, {0.8f, 1, hx, -hy, hz}, {0, 1, -hx, -hy, hz}}},
        {{1, 0, 0}, {{1, 0.2f, hx, -hy, -hz}, {1, 0, hx, hy, -hz}, {0.8f, 0, hx, hy, hz}, {0.8f, 0.2f, hx, -hy, hz}}},
        {{-1, 0, 0},
         {{0.8f, 0.4f, -hx, -hy, -hz}, {1, 0.4f, -hx, -hy, hz}, {1, 0.2f, -hx, hy, hz}, {0.8f, 0.2f, -hx, hy, -hz}}},
    };
    glBegin(GL_QUADS);
    for (const Face& f : faces) {
        glNormal3fv(f.n);
        for (const Corner& c : f.c) {
            glTexCoord2f(c.u, c.v);
            glVertex3f(c.x, c.y, c.z);
        }
    }
    glEnd();
}

// A cap is scaled uniformly by the radius and moved along z to one end of the body.
static void capsule_cap(uint32_t list, float z, float radius)
{
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, z);
    glScalef(radius, radius, radius);
    glCallList(list);
    glPopMatrix();
}

// Only z is scaled by length / 2, so a body list spanning z -1..1 covers the capsule's length:
// length 4 gives -2..2, where the caps sit.
static void capsule_body(uint32_t list, float length, float radius)
{
    glPushMatrix();
    glScalef(radius, radius, length / 2.0f);
    glCallList(list);
    glPopMatrix();
}

static void capsule_geometry(const Render* r, float length, float radius)
{
    // The body's scale is not uniform, so its normals must be renormalized.
    glEnable(GL_NORMALIZE);
    capsule_body(r->capsule_body_list, length, radius);
    capsule_cap(r->capsule_top_list, length / 2.0f, radius);
    capsule_cap(r->capsule_bottom_list, -length / 2.0f, radius);
    glDisable(GL_NORMALIZE);
}

namespace {

enum ShineShape { SHINE_BOX, SHINE_CAPSULE, SHINE_SPHERE };

// Only the fields of the shape being drawn are read; the callers leave the others zero or null.
struct ShineGeometry {
    ShineShape shape;
    const float* size;  // box
    float length;       // capsule
    float radius;       // capsule, sphere
    uint32_t list;      // sphere
};

}  // namespace

// A rim drawn over the primitive just drawn (depth equal), darkest where the
// surface faces the camera: light 0 shines from the camera, with a negative
// diffuse, and the shade ramp fades it along the body's z axis.
static void shine_pass(Render* r, const float* pos, const float* rot, const ShineGeometry& g)
{
    // d is the unit direction from the primitive to the camera; a camera exactly at pos leaves it
    // zero.
    float d[3] = {camera_pos[0] - pos[0], camera_pos[1] - pos[1], camera_pos[2] - pos[2]};
    float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (float& c : d)
        c = len > 0.0f ? c / len : 0.0f;
    // Before the transform is pushed, so d stays a direction in world space.
    const float light[4] = {d[0], d[1], d[2], 0.0f};
    // With w = 0, light 0 becomes a directional light along d.
    glLightfv(GL_LIGHT0, GL_POSITION, light);

    // GL_EQUAL passes only fragments at the depths the primitive just wrote, which is why the same
    // geometry and transform are drawn again below.
    glDepthFunc(GL_EQUAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glShadeModel(GL_SMOOTH);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
    // The lit alpha comes from the diffuse alpha, 1, so GL_SRC_ALPHA takes the rim's colour at
    // full weight.
    const float ambient[4] = {5.0f, 5.0f, 5.0f, 0.0f};
    const float diffuse[4] = {-1.0f, -1.0f, -1.0f, 1.0f};
    const float specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 12.8f);

    // GL_OBJECT_LINEAR reads each vertex in the object's own space. With rot[8..10] = (0, 0, 1), t
    // = 0.25 z + 0.5 - 0.2 d[2]: seen level (d[2] = 0), a vertex at z = -1 gets 0.25 and one at z
    // = 1 gets 0.75. The s plane is zero, so only the ramp's first column is read.
    float t_plane[4] = {0.25f * rot[8], 0.25f * rot[9], 0.25f * rot[10], 0.5f - 0.2f * d[2]};
    // Boxes get no ramp: texturing is off and the rim comes from the lighting alone.
    if (g.shape == SHINE_BOX) {
        glDisable(GL_TEXTURE_2D);
    } else {
        const float s_plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, r->shade_ramp_texture);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
        glTexGenfv(GL_S, GL_OBJECT_PLANE, s_plane);
        glTexGenfv(GL_T, GL_OBJECT_PLANE, t_plane);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    }

    r->push_transform(pos, rot);
    if (g.shape == SHINE_BOX) {
        box_geometry(g.size);
    } else if (g.shape == SHINE_CAPSULE) {
        capsule_cap(r->capsule_top_list, g.length / 2.0f, g.radius);
        capsule_cap(r->capsule_bottom_list, -g.length / 2.0f, g.radius);
        // The body's z runs -1..1 however long it is: no fade along it.
        t_plane[2] = 0.0f;
        // The plane is sent again because GL reads it at the call; the caps drawn above keep the
        // fade.
        glTexGenfv(GL_T, GL_OBJECT_PLANE, t_plane);
        glEnable(GL_NORMALIZE);
        capsule_body(r->capsule_body_list, g.length, g.radius);
    } else {
        glScalef(g.radius, g.radius, g.radius);
        glCallList(g.list);
    }
    glPopMatrix();

    // Texture generation, texturing, alpha test and normalizing end off, blending stays on with
    // the usual function and depth goes back to GL_LESS; update_sun comes last, after light 0 was
    // aimed at the camera.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_NORMALIZE);
    glShadeModel(GL_FLAT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LESS);
    r->update_sun();
}

// The primitive flattened onto the floor along the light, in 0.8 x the clear colour.
static void begin_projected_shadow(Render* r, const float* pos, const float* rot)
{
    // The shadow state goes first, then the floor matrix, then the body's own transform on top, so
    // the body is placed and then flattened; end_projected_shadow pops the two matrices in
    // reverse.
    basic_begin_shadow();
    push_floor_shadow_matrix();
    r->push_transform(pos, rot);
}

static void end_projected_shadow()
{
    glPopMatrix();
    glPopMatrix();
    basic_end_shadow();
}

void RenderBasic::draw_box(const float* pos, const float*, const float*, const float* rot, const float* size, int pass,
                           Texture* tex, Texture* bump, int shine_flag)
{
    // The shadow pass returns before the shine check, so shadows never get a shine pass.
    if (pass == PASS_SHADOW) {
        begin_projected_shadow(this, pos, rot);
        box_geometry(size);
        end_projected_shadow();
        return;
    }
    bool shine = basic_shine_wanted(shine_flag);
    if (pass == PASS_TEXTURED) {
        glEnable(GL_BLEND);
        push_transform(pos, rot);
        begin_lit_material();
        glEnable(GL_DEPTH_TEST);
        basic_begin_alpha_test();
        if (basic_bump_path(this, bump_box, bump)) {
            bump_box->draw_box(pos, rot, size, bump->id, basic_texture_name(tex));
            // A box or capsule drawn through its bump mesh skips the shine pass.
            shine = false;
        } else {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            if (tex) {
                glEnable(GL_TEXTURE_2D);
                basic_bind_texture(tex);
            }
            if (shine)
                set_material_soft(current_color[0], current_color[1], current_color[2], current_color[3]);
            box_geometry(size);
        }
        glPopMatrix();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
    } else {
        push_transform(pos, rot);
        begin_lit_material();
        glEnable(GL_DEPTH_TEST);
        glColor3f(1.0f, 1.0f, 1.0f);
        if (shine)
            set_material_soft(current_color[0], current_color[1], current_color[2], current_color[3]);
        box_geometry(size);
        glPopMatrix();
    }
    if (shine) {
        ShineGeometry g{SHINE_BOX, size, 0.0f, 0.0f, 0};
        shine_pass(this, pos, rot, g);
    }
    glEnable(GL_LIGHTING);
}

void RenderBasic::draw_capsule(const float* pos, const float*, const float*, const float* rot, float length,
                               float radius, int pass, Texture* tex, Texture* bump, int shine_flag)
{
    if (pass == PASS_SHADOW) {
        begin_projected_shadow(this, pos, rot);
        capsule_geometry(this, length, radius);
        end_projected_shadow();
        return;
    }
    bool shine = basic_shine_wanted(shine_flag);
    if (pass == PASS_TEXTURED) {
        begin_lit_material();
        push_transform(pos, rot);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glShadeModel(GL_SMOOTH);
        basic_begin_alpha_test();
        if (basic_bump_path(this, bump_capsule, bump)) {
            const float dimensions[3] = {radius, radius, length};
            bump_capsule->draw_capsule(pos, rot, dimensions, bump->id, basic_texture_name(tex));
            shine = false;
        } else {
            // Without a texture of its own the capsule keeps whatever is bound.
            basic_bind_texture(tex);
            if (shine)
                set_material_soft(current_color[0], current_color[1], current_color[2], current_color[3]);
            capsule_geometry(this, length, radius);
        }
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glPopMatrix();
        glShadeModel(GL_FLAT);
    } else {
        begin_lit_material();
        if (shine)
            set_material_soft(current_color[0], current_color[1], current_color[2], current_color[3]);
        glShadeModel(GL_SMOOTH);
        push_transform(pos, rot);
        glEnable(GL_DEPTH_TEST);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        capsule_geometry(this, length, radius);
        glPopMatrix();
        glShadeModel(GL_FLAT);
    }
    if (shine) {
        ShineGeometry g{SHINE_CAPSULE, nullptr, length, radius, 0};
        shine_pass(this, pos, rot, g);
    }
    glEnable(GL_LIGHTING);
}

void RenderBasic::draw_sphere(const float* pos, const float*, const float*, const float* rot, float radius, int pass,
                              Texture* tex, Texture* bump, int shine_flag)
{
    // Spheres take basic_sphere_shadow instead of a projected shape, so inside a run their shadows
    // are gathered.
    if (pass == PASS_SHADOW) {
        basic_sphere_shadow(this, pos, radius);
        return;
    }
    bool shine = basic_shine_wanted(shine_flag);
    begin_lit_material();
    push_transform(pos, rot);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    // The scale comes before the branch, so each sphere list below is drawn at the radius.
    glScalef(radius, radius, radius);
    if (pass == PASS_TEXTURED) {
        basic_begin_alpha_test();
        glShadeModel(GL_SMOOTH);
        // Unlike box and capsule, this bump path leaves shine as decided, so a shine pass over
        // fine_sphere_list may follow.
        if (basic_bump_path(this, bump_sphere, bump)) {
            const float scale[3] = {radius, radius, radius};
            bump_sphere->draw_sphere(pos, rot, scale, bump->id, basic_texture_name(tex));
        } else {
            glEnable(GL_TEXTURE_2D);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            basic_bind_texture(tex);
            glCallList(fine_sphere_list);
        }
        glEnable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_ALPHA_TEST);
    } else {
        glShadeModel(GL_SMOOTH);
        if (shine)
            set_material_soft(current_color[0], current_color[1], current_color[2], current_color[3]);
        glCallList(ico_sphere_list);
    }
    glDisable(GL_NORMALIZE);
    glPopMatrix();
    glShadeModel(GL_FLAT);
    if (shine) {
        // The shine pass redraws the list this pass used, so the GL_EQUAL test meets the same
        // depths.
        uint32_t list = pass == PASS_TEXTURED ? fine_sphere_list : ico_sphere_list;
        ShineGeometry g{SHINE_SPHERE, nullptr, 0.0f, radius, list};
        shine_pass(this, pos, rot, g);
    }
    glEnable(GL_LIGHTING);
}

void RenderBasic::draw_capsule_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                      float length, float radius, int pass, Texture* tex, Texture* bump, int shine)
{
    // The direct variants draw exactly as the plain ones.
    draw_capsule(pos, lin_vel, ang_vel, rot, length, radius, pass, tex, bump, shine);
}

void RenderBasic::draw_box_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                  const float* size, int pass, Texture* tex, Texture* bump, int shine)
{
    draw_box(pos, lin_vel, ang_vel, rot, size, pass, tex, bump, shine);
}

void RenderBasic::draw_sphere_direct(const float* pos, const float* lin_vel, const float* ang_vel, const float* rot,
                                     float radius, int pass, Texture* tex, Texture* bump, int shine)
{
    draw_sphere(pos, lin_vel, ang_vel, rot, radius, pass, tex, bump, shine);
}

/*
 * Draws hair strands as tubes swept along their particles, and compiles and draws OBJ meshes as
 * display lists kept per player and body part. draw_hair walks the strand array and passes each
 * enabled strand's slice of the particle array to draw_hair_strand, which builds a path, a radius
 * transform per point and a circular contour for extrude_tube. build_obj_mesh must run before
 * draw_obj_mesh for the same player and part: it replaces the list in obj_lists, and the draw does
 * nothing while that entry is 0.
 */
#include "render/gl.h"
#include "render/renderer.h"

#include <cmath>

#include "base/colors.h"
#include "custom/hair.h"
#include "custom/obj_mesh.h"
#include "render/texture.h"
#include "render/tube.h"

// Hair strands as tubes and attached OBJ items, the two things the shader
// renderers draw their own way.

void Render::draw_hair(const HairParticle* points, const HairStrand* strands, int color, float alpha, int player,
                       float anchor_x, float anchor_y, float anchor_z, int points_per_strand, int count)
{
    // Strand 0 switches the whole head of hair.
    if (!points || !strands || count <= 0 || strands[0].enabled == 0)
        return;
    for (int i = 0; i < count; i++) {
        // Strand i's particles start at i * points_per_strand; with 8 points per strand, strand 3
        // reads from particle 24.
        if (strands[i].enabled)
            draw_hair_strand(points + (size_t)i * points_per_strand, &strands[i], color, alpha, player, anchor_x,
                             anchor_y, anchor_z, i);
    }
}

// The last argument, the strand index, is not used.
void Render::draw_hair_strand(const HairParticle* points, const HairStrand* strand, int color, float alpha, int player,
                              float anchor_x, float anchor_y, float anchor_z, int)
{
    if (!points || !strand)
        return;
    // The record is brought into range when it is filled; these bounds keep the fixed arrays below
    // safe whoever filled it.
    const int n = strand->points < 0 ? 0 : strand->points > HAIR_SEGMENTS ? HAIR_SEGMENTS : strand->points;
    const int sides = strand->sides < 3 ? 3 : strand->sides > HAIR_MAX_SIDES ? HAIR_MAX_SIDES : strand->sides;

    float rgb[3] = {1.0f, 1.0f, 1.0f};
    // A non-zero colour argument overrides the strand's own colour id; when both are 0 the strand
    // stays white.
    const int id = color != 0 ? color : strand->color_id;
    if (id != 0)
        get_named_color_rgb(id, rgb);
    // Colour and material are set even when the strand then draws nothing.
    set_color(rgb[0], rgb[1], rgb[2], alpha);
    render_set_material(rgb[0], rgb[1], rgb[2], alpha);
    if (n < 2)
        return;

    // The path: the head centre twice (the first point only orients the root's cut), then the
    // strand's particles; each point's radius scales the circle.
    double path[HAIR_SEGMENTS + 2][3];
    float colors[HAIR_SEGMENTS + 2][4];
    double xforms[HAIR_SEGMENTS + 2][2][3];
    // The two anchor points come before the n particles, so n = 5 gives 7 path points.
    const int path_count = n + 2;
    for (int p = 0; p < path_count; p++) {
        if (p < 2) {
            path[p][0] = anchor_x, path[p][1] = anchor_y, path[p][2] = anchor_z;
        } else {
            for (int k = 0; k < 3; k++)
                path[p][k] = points[p - 2].pos[k];
        }
        float radius = strand->start_radius;
        // The two anchor points keep start_radius; with exactly two particles both particles take
        // end_radius.
        if (p >= 2)
            // Two particles or fewer leave no span to spread the radius over.
            radius = n > 2 ? strand->start_radius +
                                 (strand->end_radius - strand->start_radius) * (float)(p - 2) / (float)(n - 2)
                           : strand->end_radius;
        colors[p][0] = rgb[0], colors[p][1] = rgb[1], colors[p][2] = rgb[2], colors[p][3] = alpha;
        // A 2 x 3 affine transform per point that scales the unit contour by the radius, with no
        // shear or offset.
        xforms[p][0][0] = radius, xforms[p][0][1] = 0.0, xforms[p][0][2] = 0.0;
        xforms[p][1][0] = 0.0, xforms[p][1][1] = radius, xforms[p][1][2] = 0.0;
    }
    double contour[HAIR_MAX_SIDES + 1][2];
    const double step = 2.0 * 3.14159265358979323846 / sides;
    double t = 0.0;
    for (int k = 0; k < sides; k++, t += step) {
        contour[k][0] = cos(t);
        contour[k][1] = sin(t);
    }
    // The closing point repeats the first so the tube's last face joins its first, which is why
    // extrude_tube gets sides + 1 points.
    contour[sides][0] = contour[0][0];
    contour[sides][1] = contour[0][1];
    const double up[3] = {0.0, 0.0, 1.0};

    // A player outside 0..RENDER_PLAYERS-1 gets no texture, and an out-of-range texture mode
    // counts as mode 0.
    Texture* tex = (player >= 0 && player < RENDER_PLAYERS) ? hair_textures[player] : nullptr;
    const int mode = strand->texture_mode >= 0 && strand->texture_mode < HAIR_TEXTURE_MODES ? strand->texture_mode : 0;
    // Texturing needs a non-zero mode and a loaded texture; otherwise texture coordinate
    // generation is switched off too.
    if (mode != 0 && tex && tex->is_loaded()) {
        glEnable(GL_TEXTURE_2D);
        tex->bind(true);
        set_texgen_mode(mode);
    } else {
        glDisable(GL_TEXTURE_2D);
        set_texgen_mode(0);
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    if (alpha < 1.0f) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glShadeModel(GL_SMOOTH);
    // The unit circle serves as both contour and normals, since each of its points is its own
    // outward normal.
    extrude_tube(sides + 1, contour, contour, up, path_count, path, colors, xforms);
    // Whatever the alpha, blending ends on, texturing off and culling on.
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
}

void Render::build_obj_mesh(int player, int part, const ObjMesh* mesh)
{
    if (player < 0 || player >= RENDER_PLAYERS || part < 0 || part >= RENDER_BODY_PARTS)
        return;
    uint32_t& list = obj_lists[player][part];
    // The slot's old list is deleted before a new id is taken, so rebuilding a part does not leave
    // lists behind.
    if (list != 0)
        glDeleteLists(list, 1);
    list = glGenLists(1);
    // When no id is available the slot stays 0 and draw_obj_mesh skips it.
    if (list == 0)
        return;
    glNewList(list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (int s = 0; mesh && s < mesh->shape_count; s++) {
        const ObjShape& shape = mesh->shapes[s];
        // Corners beyond a multiple of three are dropped: a corner_count of 7 makes two triangles.
        int triangles = shape.corner_count / 3;
        // Normals and texture coordinates are sent only when their float counts reach 3 and 2 per
        // triangle.
        bool with_normals = mesh->normal_floats >= 3 * triangles;
        bool with_texcoords = mesh->texcoord_floats >= 2 * triangles;
        // The loader checked every index against the arrays; -1 means the corner has none.
        for (int c = 0; c < triangles * 3; c++) {
            const ObjCorner& k = shape.corners[c];
            if (with_normals && k.normal >= 0)
                glNormal3fv(&mesh->normals[3 * k.normal]);
            if (with_texcoords && k.texcoord >= 0)
                glTexCoord2fv(&mesh->texcoords[2 * k.texcoord]);
            glVertex3fv(&mesh->positions[3 * k.vertex]);
        }
    }
    glEnd();
    glEndList();
}

void Render::draw_obj_mesh(int player, int part, const float* pos, const float* rot, const float* scale, Texture* tex,
                           int)
{
    if (player < 0 || player >= RENDER_PLAYERS || part < 0 || part >= RENDER_BODY_PARTS)
        return;
    uint32_t list = obj_lists[player][part];
    if (list == 0)
        return;
    begin_lit_material();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glShadeModel(GL_SMOOTH);
    if (tex && tex->is_loaded()) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, tex->id);
    }
    // The scale follows the pose, so it acts along the mesh's own axes; GL_NORMALIZE keeps the
    // stretched normals fit for lighting, and glPopMatrix undoes push_transform's push.
    push_transform(pos, rot);
    glScalef(scale[0], scale[1], scale[2]);
    glCallList(list);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
}

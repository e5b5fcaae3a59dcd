#include "render/gl.h"
#include "render/renderer.h"

#include <cmath>
#include <vector>

#include "custom/hair.h"
#include "custom/obj_mesh.h"
#include "render/tube.h"
#include "render/texture.h"
#include "base/colors.h"

// Hair strands as tubes and attached OBJ items, the two things the shader
// renderers draw their own way.

void Render::draw_hair(const HairParticle* points, const HairStrand* strands, int color, float alpha, int player,
                       float anchor_x, float anchor_y, float anchor_z, int points_per_strand, int count)
{
    // Strand 0 switches the whole head of hair.
    if (!points || !strands || count <= 0 || strands[0].enabled == 0)
        return;
    for (int i = 0; i < count; i++) {
        if (strands[i].enabled)
            draw_hair_strand(points + (size_t)i * points_per_strand, &strands[i], color, alpha, player, anchor_x,
                             anchor_y, anchor_z, i);
    }
}

void Render::draw_hair_strand(const HairParticle* points, const HairStrand* strand, int color, float alpha,
                              int player, float anchor_x, float anchor_y, float anchor_z, int)
{
    if (!points || !strand)
        return;
    int n = strand->points;
    int sides = strand->sides;
    // The radius steps by 1 / (n - 2) and the contour by 2 pi / sides: counts that would
    // divide by zero (or exceed the particle store) draw nothing.
    if (n <= 2 || n > HAIR_PARTICLES || sides < 1 || sides > 1024)
        return;

    int id = color != 0 ? color : strand->color_id != 0 ? strand->color_id : 1;
    float rgb[3];
    get_named_color_rgb(id, rgb);
    render_set_material(rgb[0], rgb[1], rgb[2], alpha);

    int path_count = n + 2;
    std::vector<double> path((size_t)path_count * 3);
    std::vector<float> colors((size_t)path_count * 4);
    std::vector<double> xforms((size_t)path_count * 6);
    for (int p = 0; p < path_count; p++) {
        double* pt = &path[(size_t)p * 3];
        if (p < 2) {
            pt[0] = anchor_x, pt[1] = anchor_y, pt[2] = anchor_z;
        } else {
            const float* pos = points[p - 2].pos;
            pt[0] = pos[0], pt[1] = pos[1], pt[2] = pos[2];
        }
        double radius = p < 2 ? strand->start_radius
                              : strand->start_radius + (double)(p - 2) / (n - 2) * (strand->end_radius - strand->start_radius);
        float* c = &colors[(size_t)p * 4];
        c[0] = rgb[0], c[1] = rgb[1], c[2] = rgb[2], c[3] = alpha;
        double* m = &xforms[(size_t)p * 6];
        m[0] = radius, m[1] = 0.0, m[2] = 0.0;
        m[3] = 0.0, m[4] = radius, m[5] = 0.0;
    }
    std::vector<double> contour((size_t)(sides + 1) * 2);
    for (int k = 0; k <= sides; k++) {
        double t = (k % sides) * 2.0 * 3.14159265358979323846 / sides;
        contour[(size_t)k * 2] = cos(t);
        contour[(size_t)k * 2 + 1] = sin(t);
    }
    const double up[3] = {0.0, 0.0, 1.0};

    Texture* tex = (player >= 0 && player < RENDER_PLAYERS) ? hair_textures[player] : nullptr;
    if (strand->texture_mode != 0 && tex) {
        glEnable(GL_TEXTURE_2D);
        tex->bind(true);
        set_texgen_mode(strand->texture_mode);
    } else {
        glDisable(GL_TEXTURE_2D);
        set_texgen_mode(0);
    }
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    if (alpha < 1.0f)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glShadeModel(GL_SMOOTH);
    const double(*ring)[2] = reinterpret_cast<const double(*)[2]>(contour.data());
    extrude_tube(sides + 1, ring, ring, up, path_count, reinterpret_cast<const double(*)[3]>(path.data()),
                 reinterpret_cast<const float(*)[4]>(colors.data()),
                 reinterpret_cast<const double(*)[2][3]>(xforms.data()));
    glEnable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
}

void Render::build_obj_mesh(int player, int part, const ObjMesh* mesh)
{
    if (player < 0 || player >= RENDER_PLAYERS || part < 0 || part >= RENDER_BODY_PARTS)
        return;
    uint32_t& list = obj_lists[player][part];
    if (list != 0)
        glDeleteLists(list, 1);
    list = glGenLists(1);
    if (list == 0)
        return;
    glNewList(list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    for (int s = 0; mesh && s < mesh->shape_count; s++) {
        const ObjShape& shape = mesh->shapes[s];
        int triangles = shape.corner_count / 3;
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

void Render::draw_obj_mesh(int player, int part, const float* pos, const float* rot, const float* scale,
                           Texture* tex, int)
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
    push_transform(pos, rot);
    glScalef(scale[0], scale[1], scale[2]);
    glCallList(list);
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
}

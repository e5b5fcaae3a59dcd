// Hair strands as tube meshes for the shader renderers. A strand's tube is
// rebuilt only when one of its particles moved since the last build, and in
// place (no allocation) while its size stays the same; a strand at rest costs
// the colour call and one comparison per particle.
#include "shader/render_shader.h"

#include <cmath>
#include <cstring>

#include "base/colors.h"
#include "base/options.h"
#include "custom/hair.h"
#include "custom/tube_sweep.h"
#include "shader/mesh_build.h"
#include "shader/world_shader.h"

// The largest tube: HAIR_MAX_SIDES + 1 contour points along HAIR_SEGMENTS + 2 path points.
#define STRAND_MAX_RECORDS (6 * (HAIR_MAX_SIDES + 1) * (HAIR_SEGMENTS - 1) + 6 * (HAIR_MAX_SIDES - 1))

static_assert(sizeof(TubeVertex) == sizeof(MeshVertex), "a tube vertex is a mesh builder's record");

// The extrusion's output and the builders' input, reused by every strand (main thread only).
static TubeVertex strand_tube[STRAND_MAX_RECORDS];
static MeshVertex strand_records[STRAND_MAX_RECORDS];

static int clamp_int(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Whether any of the strand's particles moved since its copy was taken.
static bool strand_moved(const HairParticle* points, int segments)
{
    for (int k = 0; k < segments; k++)
        if (memcmp(points[k].pos, points[k].mesh_copy, 3 * sizeof(float)) != 0 ||
            memcmp(points[k].vel, points[k].mesh_copy + 3, 3 * sizeof(float)) != 0)
            return true;
    return false;
}

int build_strand_meshes(RenderShader* r, const HairParticle* points, const HairStrand* strand, int player,
                        const float anchor[3], int index, const StrandMeshFlags& flags)
{
    if (!r || !points || !strand || !anchor || player < 0 || player >= RENDER_PLAYERS || index < 0 ||
        index >= HAIR_MESHES_PER_FIGHTER)
        return 0;
    // The record is brought into range when it is filled; the fixed arrays here stay safe whoever filled it.
    const int segments = clamp_int(strand->points, 0, HAIR_SEGMENTS);
    const int slices = clamp_int(strand->sides, 3, HAIR_MAX_SIDES);
    const int mode = strand->texture_mode >= 0 && strand->texture_mode < HAIR_TEXTURE_MODES ? strand->texture_mode : 0;
    // A strand of one particle has no span to sweep along (the count is then 0).
    const int m = tube_mesh_vertex_count(slices + 1, segments + 2);
    if (segments <= 0 || m <= 0)
        return 0;
    MeshPair* pair = &r->hair_meshes[HAIR_MESHES_PER_FIGHTER * player + index];
    // A mesh of another size (slices or segments changed, or none built yet) is stale whatever the particles say.
    if (!strand_moved(points, segments) && pair->mesh.index_count == m)
        return 0;

    double path[HAIR_SEGMENTS + 2][3];
    double xforms[HAIR_SEGMENTS + 2][2][3];
    HairParticle* copies = const_cast<HairParticle*>(points);  // the copy is the renderer's field of the record
    for (int p = 0; p < segments + 2; p++) {
        float radius = strand->start_radius;
        if (p < 2) {
            path[p][0] = path[p][1] = path[p][2] = 0.0;
        } else {
            const int k = p - 2;
            for (int c = 0; c < 3; c++)
                path[p][c] = (double)(points[k].pos[c] - anchor[c]);
            // Two particles leave no span to spread the radius over: the tip radius then.
            radius = segments > 2 ? strand->start_radius +
                                        (strand->end_radius - strand->start_radius) * (float)k / (float)(segments - 2)
                                  : strand->end_radius;
            memcpy(copies[k].mesh_copy, points[k].pos, 3 * sizeof(float));
            memcpy(copies[k].mesh_copy + 3, points[k].vel, 3 * sizeof(float));
        }
        xforms[p][0][0] = radius, xforms[p][0][1] = 0.0, xforms[p][0][2] = 0.0;
        xforms[p][1][0] = 0.0, xforms[p][1][1] = radius, xforms[p][1][2] = 0.0;
    }
    set_texgen_mode(mode);
    double contour[HAIR_MAX_SIDES + 1][2];
    const double step = 2.0 * 3.14159265358979323846 / slices;
    double angle = 0.0;
    for (int j = 0; j < slices; j++, angle += step) {
        contour[j][0] = cos(angle);
        contour[j][1] = sin(angle);
    }
    contour[0][0] = 1.0, contour[0][1] = 0.0;
    contour[slices][0] = contour[0][0];
    contour[slices][1] = contour[0][1];
    const double up[3] = {0.0, 0.0, 1.0};
    // Records a degenerate path leaves unwritten must not keep another strand's tube.
    memset(strand_tube, 0, sizeof(TubeVertex) * (size_t)m);
    extrude_tube_mesh(slices + 1, contour, contour, up, segments + 2, path, xforms, strand_tube, m);
    memcpy(strand_records, strand_tube, sizeof(MeshVertex) * (size_t)m);

    if (pair->mesh.index_count == m && rebuild_mesh(&pair->mesh, strand_records, flags.surface_rebuild) == 0) {
        if (get_world_shader()->sharp_shadow &&
            (pair->shadow_volume.index_count != m ||
             rebuild_mesh(&pair->shadow_volume, strand_records, flags.shadow_rebuild) != 0))
            build_mesh(&pair->shadow_volume, strand_records, sizeof(MeshVertex), m / 3, flags.shadow_build);
        return 1;
    }
    build_mesh(&pair->mesh, strand_records, sizeof(MeshVertex), m / 3, flags.surface_build);
    build_mesh(&pair->shadow_volume, strand_records, sizeof(MeshVertex), m / 3, flags.shadow_build);
    return 1;
}

// The strand's colour: the fighter's hair colour, else the slot's, else colour 1.
static void set_strand_color(Render* r, const HairStrand* strand, int color, float alpha)
{
    const int id = color != 0 ? color : strand->color_id != 0 ? strand->color_id : 1;
    float rgb[3];
    get_named_color_rgb(id, rgb);
    r->set_color(rgb[0], rgb[1], rgb[2], alpha);
}

static bool strands_as_meshes() { return option_value(OPT_REFLECTION) != 0 && option_value(OPT_HAIRQUALITY) != 0; }

void RenderShader::draw_hair_strand(const HairParticle* points, const HairStrand* strand, int color, float alpha,
                                    int player, float anchor_x, float anchor_y, float anchor_z, int index)
{
    if (!strands_as_meshes()) {
        Render::draw_hair_strand(points, strand, color, alpha, player, anchor_x, anchor_y, anchor_z, index);
        return;
    }
    if (!strand)
        return;
    set_strand_color(this, strand, color, alpha);
    const float anchor[3] = {anchor_x, anchor_y, anchor_z};
    // Built merged by position and normal, rebuilt by position alone; the shadow merged by position.
    const StrandMeshFlags flags = {129, 129, 160, MESH_SHADOW_VOLUME};
    build_strand_meshes(this, points, strand, player, anchor, index, flags);
}

void RenderShaderRaytrace::draw_hair_strand(const HairParticle* points, const HairStrand* strand, int color,
                                            float alpha, int player, float anchor_x, float anchor_y, float anchor_z,
                                            int index)
{
    if (!strands_as_meshes()) {
        Render::draw_hair_strand(points, strand, color, alpha, player, anchor_x, anchor_y, anchor_z, index);
        return;
    }
    if (!strand)
        return;
    set_strand_color(this, strand, color, alpha);
    const float anchor[3] = {anchor_x, anchor_y, anchor_z};
    const StrandMeshFlags flags = {130, 130, 160, 160};
    build_strand_meshes(this, points, strand, player, anchor, index, flags);
}

/*
 * Paints floor stains into a square render target divided into equal cells, one cell for each pair
 * of floor patch and stain colour, and lays those cells back onto the floor. Each stain is cut
 * against every patch it touches and queued in stain_queue as two triangles per cell. A patch's
 * cell comes from floor_patch_map, whose 64-bit key packs the colour, the column and the row; a 0
 * there marks a key without a cell. rebuild_floor_patches rewrites the whole floor mesh from that
 * map and from the slot table that init_floor_patches lays out.
 */
#include "shader/render_shader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/colors.h"

// One stain texel covers 0.0075 x 0.0075 world units; a cell is 32 texels.
static const float texel_size = 0.0075f;
static const float cells_per_texel = 0.03125f;
// Width of one cell in the target's 0..1 texture space.
static const float cell_uv = 1.0f / FLOOR_PATCH_CELLS_PER_ROW;
// One target texel in texture space, used to inset each cell's sampled area.
static const float target_texel_uv = 1.0f / STAIN_TARGET_SIZE;
// Columns and rows decode from 16 bits of the key.
static const int patch_index_min = -32768;
static const int patch_index_max = 32767;
// Added before packing, so patch -16384 encodes as 0 and patch 0 as 16384; with the 16-bit wrap,
// every index from patch_index_min to patch_index_max still round-trips.
static const int cell_key_bias = 16384;

// Colour in bits 32 to 63, biased row in bits 16 to 31, biased column in bits 0 to 15. For ix = -1
// and iy = 2: column = 16383 = 0x3FFF and row = 16386 << 16 = 0x40020000, so the low word is
// 0x40023FFF.
uint64_t floor_patch_key(uint32_t colour, int ix, int iy)
{
    // Unsigned throughout: the row of a negative patch must not be shifted as a signed number.
    const uint32_t row = (uint32_t)((int64_t)iy + cell_key_bias) << 16;
    const uint32_t column = (uint32_t)((int64_t)ix + cell_key_bias) & 0xFFFFu;
    // row has its low 16 bits clear and column fits in them, so this sum works as a bitwise or.
    return ((uint64_t)colour << 32) | (uint64_t)(uint32_t)(row + column);
}

// Undoes floor_patch_key on the low word and ignores the colour. From 0x40023FFF: (0x40023FFF -
// 16384) & 0xFFFF = 0xFFFF, read as int16 gives ix = -1; (0x4002 - 16384) & 0xFFFF = 2 gives iy =
// 2.
void floor_patch_from_key(uint64_t key, int* ix, int* iy)
{
    const uint32_t cell = (uint32_t)key;
    *ix = (int16_t)(uint16_t)((cell - cell_key_bias) & 0xFFFFu);
    *iy = (int16_t)(uint16_t)(((cell >> 16) - cell_key_bias) & 0xFFFFu);
}

// Places slot k at column k mod FLOOR_PATCH_CELLS_PER_ROW and row k / FLOOR_PATCH_CELLS_PER_ROW by
// stepping u one cell at a time and wrapping to the next row.
int init_floor_patches(RenderShader* r)
{
    // Slot 0 gets the first cell too, even though a 0 in the map means no cell.
    r->floor_patch_slots[0].u = 0.0f;
    r->floor_patch_slots[0].v = 0.0f;
    float u = cell_uv, v = 0.0f;
    for (int k = 1; k < FLOOR_PATCH_SLOTS; k++) {
        r->floor_patch_slots[k].u = u;
        r->floor_patch_slots[k].v = v;
        u += cell_uv;
        // Compared with 0.999 rather than 1, because u gathers rounding error over repeated float
        // additions.
        if (u >= 0.999f) {
            u = 0.0f;
            v += cell_uv;
        }
    }
    // After the last slot u wraps once more, so v lands on 1 only when FLOOR_PATCH_SLOTS is the
    // number of cells per row squared; with 4 cells per row that would be 16 slots.
    if (!(v > 0.999f && v < 1.001f)) {
        fputs("init_floor_patches bug\n", stderr);
        return 1;
    }
    return 0;
}

static int patch_floor(float coordinate) { return (int)std::floor(coordinate / texel_size * cells_per_texel); }

// Target device coordinate of world coordinate `w` in the cell at `cell_edge` (u or v) for the
// patch starting at world coordinate `patch_edge`.
static float target_coordinate(float cell_edge, float w, float patch_edge)
{
    // The offset into the patch, counted in texels and divided by the target size, becomes a
    // texture-space offset from the cell edge; 2t - 1 then maps texture space 0..1 to device
    // coordinates -1..1.
    return 2.0f * (cell_edge + (w - patch_edge) / texel_size / (float)STAIN_TARGET_SIZE) - 1.0f;
}

// paint_stain without the rebuild, so that a splash of nine stains rebuilds the patch mesh once.
// Returns true when it handed out a slot.
static bool queue_stain(RenderShader* r, const float pos[2], const float dir[3], float size, const float colour[3])
{
    const float x = pos[0], y = pos[1];
    const float radius = 1.3f * size;
    // Non-finite input or a negative size queues nothing and reports no new slot.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius) || radius < 0.0f)
        return false;
    // Patches far out would need more than 16 bits per coordinate, and a stain over more
    // patches than there are slots would overwrite its own cells.
    const double limit_low = (double)patch_index_min * FLOOR_PATCH_SIZE;
    const double limit_high = (double)(patch_index_max + 1) * FLOOR_PATCH_SIZE;
    if (x - radius < limit_low || x + radius >= limit_high || y - radius < limit_low || y + radius >= limit_high)
        return false;
    const int ix0 = patch_floor(x - radius), ix1 = patch_floor(x + radius);
    const int iy0 = patch_floor(y - radius), iy1 = patch_floor(y + radius);
    // Multiplied in 64 bits so the span count itself cannot overflow int.
    if ((int64_t)(ix1 - ix0 + 1) * (int64_t)(iy1 - iy0 + 1) >= FLOOR_PATCH_SLOTS)
        return false;
    // The colour is part of the key, so stains of different colour on one patch get separate
    // cells.
    const uint32_t c = (uint32_t)color3_to_int(colour);
    bool handed_out = false;
    for (int iy = iy0; iy <= iy1; iy++) {
        for (int ix = ix0; ix <= ix1; ix++) {
            // The slot is 0 for a key not yet given a cell.
            int& slot = r->floor_patch_map[floor_patch_key(c, ix, iy)];
            if (slot == 0) {
                r->floor_patch_count++;
                // At the end of the table the counter restarts at 1, so the earliest slots are
                // handed out again.
                if (r->floor_patch_count >= FLOOR_PATCH_SLOTS) {
                    r->floor_patch_count = 1;
                    fputs("Floor patch buffer overflow\n", stderr);
                }
                slot = r->floor_patch_count;
                handed_out = true;
            }
            FloorPatchSlot* cell = &r->floor_patch_slots[slot];
            // Stored so that rebuild_floor_patches can colour the floor quad from its slot.
            cell->colour = c;
            const float u = cell->u, v = cell->v;
            const float px = FLOOR_PATCH_SIZE * (float)ix, py = FLOOR_PATCH_SIZE * (float)iy;
            // Stain bounds in target device coordinates, clamped to the cell edges 2u - 1 and 2(u
            // + cell_uv) - 1, so paint never spills into a neighbour's cell.
            const float x0 = std::max(target_coordinate(u, x - radius, px), 2.0f * u - 1.0f);
            const float x1 = std::min(target_coordinate(u, x + radius, px), 2.0f * (u + cell_uv) - 1.0f);
            const float y0 = std::max(target_coordinate(v, y - radius, py), 2.0f * v - 1.0f);
            const float y1 = std::min(target_coordinate(v, y + radius, py), 2.0f * (v + cell_uv) - 1.0f);
            // A patch that the clamped square misses, or only touches along an edge, keeps its
            // slot but gets no triangles.
            if (!(x1 > x0 && y1 > y0))
                continue;
            // The stain centre, which may lie outside this cell; s and t below are measured from
            // it.
            const float xc = target_coordinate(u, x, px), yc = target_coordinate(v, y, py);
            const float corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x1, y1}, {x0, y1}, {x0, y0}};
            for (const auto& k : corners) {
                StainVertex sv;
                sv.x = k[0];
                sv.y = k[1];
                sv.z = 0.5f;
                sv.dir_x = dir[0];
                sv.dir_y = dir[1];
                sv.dir_z = dir[2];
                // s and t are linear in the corner's offset from the centre, so a corner pulled in
                // by clamping gets the value the whole stain has at that spot.
                sv.s = ((k[0] - xc) / radius) * 0.5f * 30.72f;
                sv.t = ((k[1] - yc) / radius) * 0.5f * 30.72f;
                sv.offset = 0.03f;
                r->stain_queue.push_back(sv);
            }
        }
    }
    // True only when a new key got a slot: cells that already exist sit unchanged in the floor
    // mesh, so no rebuild is needed for them.
    return handed_out;
}

void paint_stain(RenderShader* r, const float pos[2], const float dir[3], float size, const float colour[3])
{
    if (queue_stain(r, pos, dir, size, colour))
        rebuild_floor_patches(r);
}

void splat_bloodstain(RenderShader* r, const float pos[3], const float vel[3], float size, const float colour[3],
                      const float shape[16])
{
    for (int i = 0; i < 3; i++)
        if (!std::isfinite(pos[i]) || !std::isfinite(vel[i]))
            return;
    if (!std::isfinite(size))
        return;
    // Velocity times 0.2, cut to length 2 when longer, so length stays in 0..2 and spread in
    // size..2 × size. Example: vel = (20, 0, 0) gives w = (4, 0, 0), squared length 16 > 4, scaled
    // by 0.5 to (2, 0, 0); length is 2 and spread is 2 × size.
    float w[3] = {0.2f * vel[0], 0.2f * vel[1], 0.2f * vel[2]};
    float length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (w[0] * w[0] + w[1] * w[1] + w[2] * w[2] > 4.0f) {
        const float scale = 2.0f / length;
        for (float& c : w)
            c *= scale;
        length = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    }
    const float spread = (1.0f + 0.5f * length) * size;
    // Cleared only after spread is taken, so vertical speed widens the splash but does not tilt
    // its direction.
    w[2] = 0.0f;
    const float main_dir[3] = {w[0], w[1], 0.0f};
    bool handed_out = queue_stain(r, pos, main_dir, 1.2f * spread, colour);
    for (int i = 0; i < 8; i++) {
        // Each satellite direction is a shape pair centred by subtracting 0.5 and pushed along w,
        // so faster drops throw satellites further downstream.
        const float d[3] = {shape[i] - 0.5f + w[0], shape[8 + i] - 0.5f + w[1], 0.0f};
        // Satellites sit 2.5 × spread × d from the centre and are 0.4 × spread in size, against
        // 1.2 × spread for the main stain.
        const float at[2] = {pos[0] + 2.5f * spread * d[0], pos[1] + 2.5f * spread * d[1]};
        const float smear[3] = {2.0f * d[0], 2.0f * d[1], 0.0f};
        if (queue_stain(r, at, smear, 0.4f * spread, colour))
            handed_out = true;
    }
    if (handed_out)
        rebuild_floor_patches(r);
}

void rebuild_floor_patches(RenderShader* r)
{
    // Rebuilt from scratch out of every map entry, six vertices each, so the mesh always matches
    // the map.
    r->floor_patch_vertices.clear();
    r->floor_patch_vertices.reserve(r->floor_patch_map.size() * 6);
    const float h = FLOOR_PATCH_SIZE, c = cell_uv, q = target_texel_uv;
    for (const auto& entry : r->floor_patch_map) {
        int ix = 0, iy = 0;
        floor_patch_from_key(entry.first, &ix, &iy);
        const float x = (float)(32 * ix) * texel_size, y = (float)(32 * iy) * texel_size;
        const FloorPatchSlot* slot = &r->floor_patch_slots[entry.second];
        const float u = slot->u, v = slot->v;
        const uint32_t colour = slot->colour;
        // UVs are inset by one target texel on every side, which keeps sampling inside the cell
        // and off its neighbours' texels.
        const float corners[6][4] = {{x, y, u + q, v + q},
                                     {x + h, y, u + c - q, v + q},
                                     {x + h, y + h, u + c - q, v + c - q},
                                     {x + h, y + h, u + c - q, v + c - q},
                                     {x, y + h, u + q, v + c - q},
                                     {x, y, u + q, v + q}};
        for (const auto& k : corners) {
            FloorPatchVertex fv;
            fv.x = k[0];
            fv.y = k[1];
            fv.z = 0.0f;
            fv.r = (uint8_t)(colour & 0xFFu);
            fv.g = (uint8_t)((colour >> 8) & 0xFFu);
            fv.b = (uint8_t)((colour >> 16) & 0xFFu);
            fv.a = (uint8_t)(colour >> 24);
            fv.u = k[2];
            fv.v = k[3];
            fv.reserved = 0;
            r->floor_patch_vertices.push_back(fv);
        }
    }
}

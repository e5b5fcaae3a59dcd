#ifndef RENDER_DISK_MASK_H
#define RENDER_DISK_MASK_H

// A disk drawn as one textured quad: the disk's own triangles rasterised once into an alpha mask
// (255 where they cover a pixel, 0 elsewhere), which a quad at a whole-pixel centre then repeats
// pixel for pixel at a fraction of the per-triangle cost. Main thread, GL context current.

// How the current projection and viewport put the 2-D page on the window: window = a * page + b
// per axis, a being 1 or -1.
struct DiskMaskView {
    float ax, ay, bx, by;
};

// One disk shape as partial_disk_primitives made it: its triangles round the origin.
struct DiskMaskShape {
    float inner, outer, start, sweep;
    int slices, loops;
    const float (*pos)[2];
    int count;
    const unsigned short* index;
    int index_count;
};

/// 1 when a disk drawn now may take its mask: a page of one window pixel a unit, no multisampling,
/// blending on, no texture, alpha test or program of the caller's; fills `view`. Else 0.
int disk_mask_view(DiskMaskView* view);
/// 1 when a disk centred at page (x, y) lies on a whole window pixel corner in this view.
int disk_mask_centred(const DiskMaskView* view, float x, float y);
/// The mask texture of the shape in this view, made the second time it is asked for, and the half
/// side of its square in pixels; 0 when there is none (new, too large, or GL could not make it).
unsigned disk_mask_texture(const DiskMaskShape* shape, const DiskMaskView* view, int* half);
/// Whether disks may take masks at all (1, the default); 0 draws every disk as triangles.
void disk_masks_enable(int enabled);
/// Deletes every mask texture (before the GL context goes).
void disk_masks_release();

#endif

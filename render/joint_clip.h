#ifndef RENDER_JOINT_CLIP_H
#define RENDER_JOINT_CLIP_H

// Which half of a joint sphere is drawn and how its flat disc is turned.
// The shader renderers turn their joint meshes by the same angles.
struct JointClipRow {
    int unused;
    float angles[4];
    // Clip-plane equation a, b, c, d: the kept half is where ax + by + cz + d >= 0.
    double plane[4];
    // Rotation of the disc: angle in degrees, axis x, y, z (angle 0: none).
    int rotation[4];
    int next;
};

#define JOINT_CLIP_ROWS 4
extern const JointClipRow joint_clip_table[JOINT_CLIP_ROWS];

#endif

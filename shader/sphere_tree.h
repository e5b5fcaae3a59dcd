#ifndef SHADER_SPHERE_TREE_H
#define SHADER_SPHERE_TREE_H

// The ray-tracing renderer's bounding spheres: a fixed pool of nodes that
// takes one leaf (centre, radius, the primitive's record) per primitive
// queued in a frame, and can be built into a hierarchy by merging the
// cheapest pair again and again (cost: distance between the centres + 6 x
// the smaller radius). Main thread only; nothing is allocated.

// The pool: leaves first, merged nodes after them.
#define SPHERE_TREE_NODES 400
// A build over n leaves needs 2n - 1 slots.
#define SPHERE_TREE_MAX_LEAVES (SPHERE_TREE_NODES / 2)
// Candidate pairs the build's heap holds; 200 leaves never need a quarter of it.
#define SPHERE_TREE_HEAP 160000
// Payloads one node carries: its own and those hoisted up from small leaves below it.
#define SPHERE_NODE_PAYLOADS 16

struct SphereNode {
    float center[3];
    float radius;
    SphereNode* child_a;  // null in a leaf, as is child_b
    SphereNode* child_b;
    int payload_count;  // 1 in a new leaf, 0 in a new merged node
    void* payloads[SPHERE_NODE_PAYLOADS];
    SphereNode* parent;  // null for a root
    bool active;         // not merged into a parent yet
};

struct SpherePair {
    float cost;
    SphereNode* a;
    SphereNode* b;
};

struct SphereTree {
    int count;  // leaves added
    SphereNode nodes[SPHERE_TREE_NODES];
    SphereNode* next_free;
    SpherePair heap[SPHERE_TREE_HEAP];  // a binary min-heap on cost
    int heap_count;
    SphereNode* root;  // the last merged node; null after a reset
};

/// Empties the pool: no leaves, no root.
void reset_sphere_tree(SphereTree* tree);
/// Adds a leaf at the next free slot. Returns 0, or 1 when the pool is full or the tree has been
/// built since the last reset (nothing added).
int add_tree_sphere(SphereTree* tree, const float center[3], float radius, void* payload);
/// Builds the hierarchy over the leaves; root is then the last merged node (null for fewer than
/// two leaves). Leaves of a radius above a third of a parent's hand their payload up to the
/// highest such ancestor (while it has room). Returns 0, or 1 (with a line on standard error)
/// when there are more than SPHERE_TREE_MAX_LEAVES leaves or the tree is built already.
int build_sphere_tree(SphereTree* tree);
/// The largest distance from `point` to a leaf's centre plus that leaf's radius, over the leaves
/// under `node` (0 for a null node).
float sphere_tree_extent(const SphereNode* node, const float point[3]);
/// Whether every leaf under `node` lies within `radius` of `point` (true for a null node).
bool sphere_tree_contains(const SphereNode* node, const float point[3], float radius);

#endif

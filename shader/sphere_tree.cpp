#include "shader/sphere_tree.h"

#include <cmath>
#include <cstdio>

static float distance(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return sqrtf(dx * dx + dy * dy + dz * dz);
}

static float pair_cost(const SphereNode* a, const SphereNode* b)
{
    return distance(a->center, b->center) + 6.0f * fminf(a->radius, b->radius);
}

void reset_sphere_tree(SphereTree* tree)
{
    tree->next_free = tree->nodes;
    tree->root = nullptr;
    tree->count = 0;
    tree->heap_count = 0;
}

static int used_slots(const SphereTree* tree) { return (int)(tree->next_free - tree->nodes); }

int add_tree_sphere(SphereTree* tree, const float center[3], float radius, void* payload)
{
    // Leaves must come before the merged nodes: once built, the tree takes none until a reset.
    if (used_slots(tree) >= SPHERE_TREE_NODES || used_slots(tree) != tree->count)
        return 1;
    SphereNode* n = tree->next_free++;
    for (int i = 0; i < 3; i++)
        n->center[i] = center[i];
    n->radius = radius;
    n->child_a = n->child_b = nullptr;
    n->payload_count = 1;
    n->payloads[0] = payload;
    n->parent = nullptr;
    n->active = true;
    tree->count++;
    return 0;
}

// Appends a pair and sifts it up while it costs strictly less than its parent.
// Returns 0, or 1 when the heap is full (the pair is dropped).
static int heap_push(SphereTree* tree, const SpherePair& pair)
{
    if (tree->heap_count >= SPHERE_TREE_HEAP)
        return 1;
    int k = tree->heap_count++;
    while (k > 0) {
        const int parent = (k - 1) / 2;
        if (!(pair.cost < tree->heap[parent].cost))
            break;
        tree->heap[k] = tree->heap[parent];
        k = parent;
    }
    tree->heap[k] = pair;
    return 0;
}

// Removes the top: the last entry takes its place and sifts down past the smaller child (the left
// one on a tie) while it costs strictly more.
static void heap_pop(SphereTree* tree)
{
    if (tree->heap_count <= 0)
        return;
    const SpherePair last = tree->heap[--tree->heap_count];
    const int n = tree->heap_count;
    if (n == 0)
        return;
    int k = 0;
    for (;;) {
        const int left = 2 * k + 1, right = left + 1;
        if (left >= n)
            break;
        const int child = right < n && tree->heap[right].cost < tree->heap[left].cost ? right : left;
        if (!(last.cost > tree->heap[child].cost))
            break;
        tree->heap[k] = tree->heap[child];
        k = child;
    }
    tree->heap[k] = last;
}

static void push_pair(SphereTree* tree, SphereNode* a, SphereNode* b, bool* overflow)
{
    if (heap_push(tree, {pair_cost(a, b), a, b}) != 0)
        *overflow = true;
}

// Merges a and b into the next free slot.
static SphereNode* merge_pair(SphereTree* tree, SphereNode* a, SphereNode* b)
{
    SphereNode* n = tree->next_free;
    const float d = distance(a->center, b->center);
    // Coincident centres have no direction between them; either centre is the merged one.
    const float t = d > 0.0f ? ((b->radius - a->radius) / d + 1.0f) * 0.5f : 0.5f;
    for (int i = 0; i < 3; i++)
        n->center[i] = a->center[i] + (b->center[i] - a->center[i]) * t;
    n->child_a = a;
    n->child_b = b;
    n->payload_count = 0;
    n->parent = nullptr;
    n->active = true;
    a->parent = b->parent = n;
    a->active = b->active = false;
    return n;
}

// Moves each small leaf's payload up to the highest ancestor less than three times its radius.
static void hoist_payloads(SphereTree* tree)
{
    for (int i = 0; i < tree->count; i++) {
        SphereNode* leaf = &tree->nodes[i];
        const float limit = 3.0f * leaf->radius;
        if (!leaf->parent || !(leaf->parent->radius < limit) || leaf->payload_count != 1)
            continue;
        SphereNode* top = leaf->parent;
        while (top->parent && top->parent->radius < limit)
            top = top->parent;
        // A full node leaves the payload where it is.
        if (top->payload_count >= SPHERE_NODE_PAYLOADS)
            continue;
        top->payloads[top->payload_count++] = leaf->payloads[0];
        leaf->payload_count = 0;
    }
}

int build_sphere_tree(SphereTree* tree)
{
    if (tree->count > SPHERE_TREE_MAX_LEAVES) {
        fprintf(stderr, "Refused sphere tree of %d leaves: more than %d\n", tree->count, SPHERE_TREE_MAX_LEAVES);
        return 1;
    }
    if (used_slots(tree) != tree->count) {
        fputs("Bug: sphere tree built twice\n", stderr);
        return 1;
    }
    bool overflow = false;
    tree->heap_count = 0;
    for (int p = 1; p < tree->count; p++)
        for (int q = 0; q < p; q++)
            push_pair(tree, &tree->nodes[p], &tree->nodes[q], &overflow);
    while (tree->heap_count > 0) {
        const SpherePair top = tree->heap[0];
        if (!top.a->active || !top.b->active) {
            heap_pop(tree);
            continue;
        }
        // 2n - 1 slots hold any build of n leaves; this guards the pool whatever happened before.
        if (used_slots(tree) >= SPHERE_TREE_NODES)
            break;
        SphereNode* n = merge_pair(tree, top.a, top.b);
        heap_pop(tree);
        n->radius = sphere_tree_extent(n, n->center);
        for (SphereNode* m = tree->nodes; m < n; m++)
            if (m->active)
                push_pair(tree, m, n, &overflow);
        tree->next_free = n + 1;
        tree->root = n;
    }
    if (overflow)
        fputs("Bug: sphere tree heap full\n", stderr);
    hoist_payloads(tree);
    return 0;
}

float sphere_tree_extent(const SphereNode* node, const float point[3])
{
    if (!node)
        return 0.0f;
    if (!node->child_b)
        return distance(point, node->center) + node->radius;
    return fmaxf(sphere_tree_extent(node->child_a, point), sphere_tree_extent(node->child_b, point));
}

bool sphere_tree_contains(const SphereNode* node, const float point[3], float radius)
{
    if (!node)
        return true;
    if (!node->child_b)
        return radius >= distance(point, node->center) + node->radius;
    return sphere_tree_contains(node->child_a, point, radius) && sphere_tree_contains(node->child_b, point, radius);
}

// The ray tracer's bounding-sphere tree: random leaf sets against a
// brute-force check, the merge of two spheres, payload hoisting and the
// pool's bounds.
#include "shader/sphere_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// A fresh tree (too large for the stack) and a way to add leaves whose payloads count from 1.
struct Pool {
    Pool() : tree(std::make_unique<SphereTree>()) { reset_sphere_tree(tree.get()); }
    void add(float x, float y, float z, float r)
    {
        const float c[3] = {x, y, z};
        ASSERT_EQ(0, add_tree_sphere(tree.get(), c, r, (void*)(intptr_t)(tree->count + 1)));
    }
    std::unique_ptr<SphereTree> tree;
};

float distance(const float* a, const float* b)
{
    return sqrtf((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(SphereTree, RandomLeafSetsAreEnclosedAtEveryLevel)
{
    Pool pool;
    auto& tree = pool.tree;
    auto add = [&](float x, float y, float z, float r) { pool.add(x, y, z, r); };
    std::mt19937 random(57);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f), size(0.02f, 0.6f);
    for (int n : {2, 3, 7, 50, SPHERE_TREE_MAX_LEAVES}) {
        SCOPED_TRACE(n);
        reset_sphere_tree(tree.get());
        for (int i = 0; i < n; i++)
            add(coordinate(random), coordinate(random), coordinate(random), size(random));
        ASSERT_EQ(0, build_sphere_tree(tree.get()));
        ASSERT_NE(nullptr, tree->root);
        // n leaves and n - 1 merges; only the root is still active.
        EXPECT_EQ(2 * n - 1, (int)(tree->next_free - tree->nodes));
        EXPECT_EQ(tree->next_free - 1, tree->root);
        for (int i = 0; i < 2 * n - 1; i++)
            EXPECT_EQ(&tree->nodes[i] == tree->root, tree->nodes[i].active) << i;
        // Brute force: every leaf lies inside every ancestor, and the root's extent is the largest reach.
        const float eps = 1e-4f;
        for (int i = 0; i < n; i++) {
            const SphereNode* leaf = &tree->nodes[i];
            for (const SphereNode* up = leaf->parent; up; up = up->parent)
                ASSERT_LE(distance(leaf->center, up->center) + leaf->radius, up->radius + eps) << i;
        }
        for (int i = 0; i < 2 * n - 1; i++) {
            const SphereNode* node = &tree->nodes[i];
            EXPECT_TRUE(sphere_tree_contains(node, node->center, node->radius + eps)) << i;
            if (node->child_b) {
                EXPECT_FALSE(sphere_tree_contains(node, node->center, node->radius - 0.01f)) << i;
            }
        }
        for (int k = 0; k < 5; k++) {
            const float p[3] = {coordinate(random), coordinate(random), coordinate(random)};
            float far = 0.0f;
            for (int i = 0; i < n; i++)
                far = fmaxf(far, distance(p, tree->nodes[i].center) + tree->nodes[i].radius);
            EXPECT_NEAR(far, sphere_tree_extent(tree->root, p), 1e-4f);
            EXPECT_TRUE(sphere_tree_contains(tree->root, p, far + eps));
            EXPECT_FALSE(sphere_tree_contains(tree->root, p, far - 0.01f));
        }
        // Hoisting moves payloads, never loses or copies one.
        std::multiset<intptr_t> seen;
        for (int i = 0; i < 2 * n - 1; i++)
            for (int k = 0; k < tree->nodes[i].payload_count; k++)
                seen.insert((intptr_t)tree->nodes[i].payloads[k]);
        ASSERT_EQ((size_t)n, seen.size());
        for (int i = 1; i <= n; i++)
            EXPECT_EQ(1u, seen.count(i));
    }
}

TEST(SphereTree, TwoLeavesMergeIntoTheSmallestSphereHoldingBoth)
{
    Pool pool;
    auto& tree = pool.tree;
    auto add = [&](float x, float y, float z, float r) { pool.add(x, y, z, r); };
    add(0, 0, 0, 1);
    add(4, 0, 0, 1);
    ASSERT_EQ(0, build_sphere_tree(tree.get()));
    const SphereNode* root = tree->root;
    ASSERT_EQ(&tree->nodes[2], root);
    EXPECT_FLOAT_EQ(2.0f, root->center[0]);
    EXPECT_FLOAT_EQ(3.0f, root->radius);
    EXPECT_EQ(0, root->payload_count);
    EXPECT_EQ(0, tree->heap_count);
    // Of unequal spheres the centre moves towards the larger one.
    reset_sphere_tree(tree.get());
    add(0, 0, 0, 1);
    add(4, 0, 0, 3);
    ASSERT_EQ(0, build_sphere_tree(tree.get()));
    EXPECT_FLOAT_EQ(3.0f, tree->root->center[0]);
    EXPECT_FLOAT_EQ(4.0f, tree->root->radius);
    // Coincident centres have no direction between them: a sound sphere all the same.
    reset_sphere_tree(tree.get());
    add(1, 1, 1, 1);
    add(1, 1, 1, 2);
    ASSERT_EQ(0, build_sphere_tree(tree.get()));
    EXPECT_FLOAT_EQ(1.0f, tree->root->center[0]);
    EXPECT_FLOAT_EQ(2.0f, tree->root->radius);
}

// A pair's cost is the distance between the centres plus 6 x the smaller radius. Three leaves
// where that choice decides: a large sphere with a small one 3 away (3 + 6 x 0.1) merge before
// the small one and a medium one 5 away (5 + 6 x 0.1); with the larger radius the order turns.
// Then random sets of very unequal spheres: every merge joins the cheapest pair still active.
TEST(SphereTree, EachMergeJoinsTheCheapestPairBySmallerRadius)
{
    Pool pool;
    auto& tree = pool.tree;
    pool.add(0, 0, 0, 2.0f);
    pool.add(3, 0, 0, 0.1f);
    pool.add(8, 0, 0, 1.0f);
    ASSERT_EQ(0, build_sphere_tree(tree.get()));
    EXPECT_EQ(&tree->nodes[3], tree->nodes[0].parent) << "the large and the small leaf merge first";
    EXPECT_EQ(&tree->nodes[3], tree->nodes[1].parent);
    EXPECT_EQ(&tree->nodes[4], tree->nodes[2].parent);

    auto cost = [](const SphereNode* a, const SphereNode* b) {
        return (double)distance(a->center, b->center) + 6.0 * std::min(a->radius, b->radius);
    };
    std::mt19937 random(91);
    std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f), size(0.01f, 2.0f);
    for (int set = 0; set < 20; set++) {
        SCOPED_TRACE(set);
        reset_sphere_tree(tree.get());
        const int n = 12;
        for (int i = 0; i < n; i++)
            pool.add(coordinate(random), coordinate(random), coordinate(random), size(random));
        ASSERT_EQ(0, build_sphere_tree(tree.get()));
        std::vector<const SphereNode*> active;
        for (int i = 0; i < n; i++)
            active.push_back(&tree->nodes[i]);
        for (int m = n; m < 2 * n - 1; m++) {
            SCOPED_TRACE(m);
            const SphereNode* merged = &tree->nodes[m];
            double cheapest = INFINITY;
            for (size_t i = 0; i < active.size(); i++)
                for (size_t j = i + 1; j < active.size(); j++)
                    cheapest = std::min(cheapest, cost(active[i], active[j]));
            ASSERT_NEAR(cheapest, cost(merged->child_a, merged->child_b), 1e-4);
            active.erase(std::find(active.begin(), active.end(), merged->child_a));
            active.erase(std::find(active.begin(), active.end(), merged->child_b));
            active.push_back(merged);
        }
    }
}

TEST(SphereTree, OneLeafBuildsNoHierarchy)
{
    Pool pool;
    auto& tree = pool.tree;
    auto add = [&](float x, float y, float z, float r) { pool.add(x, y, z, r); };
    add(1, 2, 3, 0.5f);
    ASSERT_EQ(0, build_sphere_tree(tree.get()));
    EXPECT_EQ(nullptr, tree->root);
    EXPECT_EQ(1, tree->nodes[0].payload_count);
    const float below[3] = {1, 2, 2};
    EXPECT_FLOAT_EQ(0.5f + 1.0f, sphere_tree_extent(&tree->nodes[0], below));
}

TEST(SphereTree, SmallLeavesHandTheirPayloadToTheHighestSmallAncestor)
{
    Pool pool;
    auto& tree = pool.tree;
    auto add = [&](float x, float y, float z, float r) { pool.add(x, y, z, r); };
    struct Case {
        float gap;     // distance between two leaves of radius 1
        float radius;  // of their merged node
        int hoisted;
    } cases[] = {{1.0f, 1.5f, 2}, {3.0f, 2.5f, 2}, {4.0f, 3.0f, 0}, {6.0f, 4.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gap);
        reset_sphere_tree(tree.get());
        add(0, 0, 0, 1);
        add(c.gap, 0, 0, 1);
        ASSERT_EQ(0, build_sphere_tree(tree.get()));
        EXPECT_FLOAT_EQ(c.radius, tree->root->radius);
        EXPECT_EQ(c.hoisted, tree->root->payload_count);
        EXPECT_EQ(c.hoisted ? 0 : 1, tree->nodes[0].payload_count);
        EXPECT_EQ(c.hoisted ? 0 : 1, tree->nodes[1].payload_count);
    }
    // Three leaves: the pair close together merges first; the far one joins them in a node of
    // radius 3.5, too large for anybody's payload, so both climb only to their own pair.
    reset_sphere_tree(tree.get());
    add(0, 0, 0, 1);
    add(1, 0, 0, 1);
    add(4, 0, 0, 1);
    ASSERT_EQ(0, build_sphere_tree(tree.get()));
    const SphereNode* pair = &tree->nodes[3];
    EXPECT_EQ(pair, tree->nodes[0].parent);
    EXPECT_EQ(2, pair->payload_count);
    EXPECT_EQ(0, tree->root->payload_count);
    EXPECT_EQ(1, tree->nodes[2].payload_count);
}

TEST(SphereTree, HoistingStopsAtSixteenPayloads)
{
    Pool pool;
    auto& tree = pool.tree;
    auto add = [&](float x, float y, float z, float r) { pool.add(x, y, z, r); };
    for (int i = 0; i < SPHERE_NODE_PAYLOADS + 1; i++)
        add(0.001f * i, 0, 0, 1);
    ASSERT_EQ(0, build_sphere_tree(tree.get()));
    EXPECT_EQ(SPHERE_NODE_PAYLOADS, tree->root->payload_count);
    int kept = 0;
    for (int i = 0; i < tree->count; i++)
        kept += tree->nodes[i].payload_count;
    EXPECT_EQ(1, kept);
}

TEST(SphereTree, ThePoolAndTheBuildHaveBounds)
{
    Pool pool;
    auto& tree = pool.tree;
    auto add = [&](float x, float y, float z, float r) { pool.add(x, y, z, r); };
    for (int i = 0; i < SPHERE_TREE_MAX_LEAVES + 1; i++)
        add((float)i, 0, 0, 0.1f);
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, build_sphere_tree(tree.get()));
    EXPECT_EQ("Refused sphere tree of 201 leaves: more than 200\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(nullptr, tree->root);
    while (tree->count < SPHERE_TREE_NODES)
        add(0, (float)tree->count, 0, 0.1f);
    const float c[3] = {0, 0, 0};
    EXPECT_EQ(1, add_tree_sphere(tree.get(), c, 1.0f, nullptr));
    EXPECT_EQ(SPHERE_TREE_NODES, tree->count);
    // Once built, a tree takes no leaves and no second build until it is reset.
    reset_sphere_tree(tree.get());
    add(0, 0, 0, 1);
    add(2, 0, 0, 1);
    ASSERT_EQ(0, build_sphere_tree(tree.get()));
    EXPECT_EQ(1, add_tree_sphere(tree.get(), c, 1.0f, nullptr));
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, build_sphere_tree(tree.get()));
    EXPECT_EQ("Bug: sphere tree built twice\n", testing::internal::GetCapturedStderr());
    reset_sphere_tree(tree.get());
    EXPECT_EQ(0, add_tree_sphere(tree.get(), c, 1.0f, nullptr));
}

}  // namespace

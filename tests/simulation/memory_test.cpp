/*
 * Tests the counting allocator: mem_alloc, mem_realloc and the two free calls add to the counters
 * of their category, and the ODE hooks add to MEM_PHYSICS. Each check takes a snapshot of every
 * category before and after, compares the difference for the category in use and requires all
 * other categories to stay unchanged. Further tests cover out-of-range categories, argument checks
 * when reading stats, exact counting from several threads, and a real ODE world that must hand
 * back every byte it took.
 */
#include <gtest/gtest.h>

#include <ode/ode.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "simulation/memory.h"

namespace {

// Signed differences between two stat reads, so a count that falls shows up as a negative value.
struct Counts {
    int64_t allocations, bytes, reallocations, frees;
};

struct Snapshot {
    MemStats row[MEM_CATEGORIES];
};

// A failed read is reported as a test failure, and the snapshot is still returned with that row
// zeroed.
Snapshot snapshot()
{
    Snapshot s{};
    for (int c = 0; c < MEM_CATEGORIES; c++)
        EXPECT_EQ(mem_stats_get(c, &s.row[c]), 0);
    return s;
}

Counts delta(const MemStats& before, const MemStats& after)
{
    return {after.allocations - before.allocations, after.bytes - before.bytes,
            after.reallocations - before.reallocations, after.frees - before.frees};
}

bool unchanged(const MemStats& before, const MemStats& after)
{
    Counts d = delta(before, after);
    return d.allocations == 0 && d.bytes == 0 && d.reallocations == 0 && d.frees == 0;
}

void expect_counts(const Counts& got, const Counts& want)
{
    EXPECT_EQ(got.allocations, want.allocations);
    EXPECT_EQ(got.bytes, want.bytes);
    EXPECT_EQ(got.reallocations, want.reallocations);
    EXPECT_EQ(got.frees, want.frees);
}

// FREE frees without a size while FREE_SIZED passes one. The ODE operations need the block's
// current size, which run_steps keeps.
enum Op { ALLOC, REALLOC, FREE, FREE_SIZED, FREE_NULL, ODE_ALLOC, ODE_REALLOC, ODE_FREE, ODE_FREE_NULL };

struct Step {
    Op op;
    size_t size;
};

// Runs the steps on one block, writing every byte the block should have so
// the address sanitizer sees a block that came out too small.
void run_steps(const std::vector<Step>& steps, int category)
{
    // size is the last requested size of the block p points to; ODE_REALLOC and ODE_FREE pass it
    // as the old size.
    void* p = nullptr;
    size_t size = 0;
    for (const Step& s : steps) {
        switch (s.op) {
        case ALLOC:
            p = mem_alloc(s.size, category);
            size = s.size;
            break;
        case REALLOC:
            p = mem_realloc(p, s.size, category);
            size = s.size;
            break;
        case FREE:
            mem_free(p, category);
            p = nullptr;
            break;
        case FREE_SIZED:
            mem_free_sized(p, category, s.size);
            p = nullptr;
            break;
        case FREE_NULL:
            mem_free(nullptr, category);
            mem_free_sized(nullptr, category, s.size);
            break;
        case ODE_ALLOC:
            p = ode_alloc_handler(s.size);
            size = s.size;
            break;
        case ODE_REALLOC:
            p = ode_realloc_handler(p, size, s.size);
            size = s.size;
            break;
        case ODE_FREE:
            ode_free_handler(p, size);
            p = nullptr;
            break;
        case ODE_FREE_NULL:
            ode_free_handler(nullptr, s.size);
            break;
        }
        // A resize to 0 must hand back null, so there is nothing to fill. Any other live block is
        // filled across its full requested size.
        if (s.size == 0 && (s.op == REALLOC || s.op == ODE_REALLOC)) {
            EXPECT_EQ(p, nullptr) << "a resize to 0 frees the block";
        } else if (p) {
            memset(p, 0xAB, size);
        }
    }
    free(p);  // uncounted clean-up of a block a row leaves live
}

TEST(MemoryTest, CountsEachOperationInItsOwnCategory)
{
    struct Row {
        const char* name;
        int category;
        std::vector<Step> steps;
        Counts want;
    };
    // Both ways of resizing count one reallocation, but only the engine hook changes bytes.
    // mem_realloc from 10 to 1000 leaves bytes at 10, and a sized free of 10 then brings them to
    // 0. The engine grows 48 to 96 to give 96, and shrinks 4096 to 16 to give 16. An unsized free
    // leaves the bytes counted: the 100-byte row ends at plus 100.
    const Row rows[] = {
        {"alloc then free keeps the bytes", MEM_FILE_LIST_NAMES, {{ALLOC, 100}, {FREE, 0}}, {1, 100, 0, 1}},
        {"free with its size returns the bytes", MEM_CONFIG, {{ALLOC, 264}, {FREE_SIZED, 264}}, {1, 0, 0, 1}},
        {"free of null counts nothing", MEM_PATHS, {{FREE_NULL, 50}}, {0, 0, 0, 0}},
        {"resize keeps the bytes", MEM_TEXT_LINES, {{ALLOC, 10}, {REALLOC, 1000}}, {1, 10, 1, 0}},
        {"alloc resize free", MEM_TEXT_LINES, {{ALLOC, 10}, {REALLOC, 1000}, {FREE_SIZED, 10}}, {1, 0, 1, 1}},
        {"resize of null is a reallocation", MEM_SHADER_SOURCE, {{REALLOC, 64}}, {0, 0, 1, 0}},
        {"resize to zero is a reallocation", MEM_VIDEO_COMMAND, {{ALLOC, 32}, {REALLOC, 0}}, {1, 32, 1, 0}},
        {"zero-byte alloc is a block", MEM_TGA, {{ALLOC, 0}, {FREE_SIZED, 0}}, {1, 0, 0, 1}},
        {"engine alloc", MEM_PHYSICS, {{ODE_ALLOC, 48}}, {1, 48, 0, 0}},
        {"engine grows a block", MEM_PHYSICS, {{ODE_ALLOC, 48}, {ODE_REALLOC, 96}}, {1, 96, 1, 0}},
        {"engine shrinks a block", MEM_PHYSICS, {{ODE_ALLOC, 4096}, {ODE_REALLOC, 16}}, {1, 16, 1, 0}},
        {"engine full cycle", MEM_PHYSICS, {{ODE_ALLOC, 48}, {ODE_REALLOC, 96}, {ODE_FREE, 0}}, {1, 0, 1, 1}},
        {"engine resize of null is a reallocation", MEM_PHYSICS, {{ODE_REALLOC, 24}}, {0, 24, 1, 0}},
        {"engine resize to 0 is a reallocation", MEM_PHYSICS, {{ODE_ALLOC, 40}, {ODE_REALLOC, 0}}, {1, 0, 1, 0}},
        {"engine free of null counts nothing", MEM_PHYSICS, {{ODE_FREE_NULL, 8}}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Snapshot before = snapshot();
        run_steps(row.steps, row.category);
        Snapshot after = snapshot();
        // Only the row's own category may change; every other category's counts must be equal
        // before and after.
        expect_counts(delta(before.row[row.category], after.row[row.category]), row.want);
        for (int c = 0; c < MEM_CATEGORIES; c++) {
            if (c != row.category) {
                EXPECT_TRUE(unchanged(before.row[c], after.row[c])) << "category " << c;
            }
        }
    }
}

TEST(MemoryTest, CategoryOutOfRangeStillAllocatesButCountsNothing)
{
    // -1, MEM_CATEGORIES and 1000 each lie outside 0 to MEM_CATEGORIES - 1.
    const int categories[] = {-1, MEM_CATEGORIES, 1000};
    for (int category : categories) {
        SCOPED_TRACE(category);
        Snapshot before = snapshot();
        testing::internal::CaptureStderr();
        void* p = mem_alloc(16, category);
        ASSERT_NE(p, nullptr);
        memset(p, 1, 16);
        p = mem_realloc(p, 32, category);
        ASSERT_NE(p, nullptr);
        memset(p, 1, 32);
        mem_free_sized(p, category, 32);
        std::string err = testing::internal::GetCapturedStderr();
        // Each out-of-range call must write a line containing "Bug: " to stderr while still
        // returning usable memory.
        EXPECT_NE(err.find("Bug: "), std::string::npos);
        Snapshot after = snapshot();
        for (int c = 0; c < MEM_CATEGORIES; c++)
            EXPECT_TRUE(unchanged(before.row[c], after.row[c])) << c;
    }
}

TEST(MemoryTest, StatsReadRefusesBadArguments)
{
    MemStats s;
    // A bad category or a null output gives 2, and the last valid category gives 0.
    EXPECT_EQ(mem_stats_get(-1, &s), 2);
    EXPECT_EQ(mem_stats_get(MEM_CATEGORIES, &s), 2);
    EXPECT_EQ(mem_stats_get(0, nullptr), 2);
    EXPECT_EQ(mem_stats_get(MEM_CATEGORIES - 1, &s), 0);
}

// The engine can run its work on other threads; no count may be lost.
TEST(MemoryTest, EngineHooksCountExactlyFromManyThreads)
{
    // Each round allocates 8, grows to 24 and frees 24, for a net byte change of 0. Four threads
    // of 20000 rounds must give exactly 80000 allocations, reallocations and frees.
    const int threads = 4;
    const int rounds = 20000;
    MemStats before;
    ASSERT_EQ(mem_stats_get(MEM_PHYSICS, &before), 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; t++) {
        pool.emplace_back([] {
            for (int i = 0; i < rounds; i++) {
                void* p = ode_alloc_handler(8);
                p = ode_realloc_handler(p, 8, 24);
                ode_free_handler(p, 24);
            }
        });
    }
    for (std::thread& t : pool)
        t.join();
    MemStats after;
    ASSERT_EQ(mem_stats_get(MEM_PHYSICS, &after), 0);
    const int64_t n = int64_t{threads} * rounds;
    expect_counts(delta(before, after), {n, 0, n, n});
}

TEST(MemoryTest, EngineWorldAllocatesThroughTheHooksAndGivesEverythingBack)
{
    // Installs the hooks and checks that ODE now reports exactly these three functions as its
    // handlers.
    mem_install_ode_handlers();
    ASSERT_EQ(dGetAllocHandler(), &ode_alloc_handler);
    ASSERT_EQ(dGetReallocHandler(), &ode_realloc_handler);
    ASSERT_EQ(dGetFreeHandler(), &ode_free_handler);

    MemStats start;
    ASSERT_EQ(mem_stats_get(MEM_PHYSICS, &start), 0);
    // dInitODE2 returns nonzero when it succeeds.
    ASSERT_NE(dInitODE2(0), 0);
    dWorldID world = dWorldCreate();
    dWorldSetGravity(world, 0, 0, -9.82);
    dSpaceID space = dHashSpaceCreate(nullptr);
    dBodyID a = dBodyCreate(world);
    dBodyID b = dBodyCreate(world);
    dMass m;
    dMassSetSphere(&m, 1, 0.5);
    dBodySetMass(a, &m);
    dBodySetMass(b, &m);
    dBodySetPosition(b, 1, 0, 0);
    dGeomID ga = dCreateSphere(space, 0.5);
    dGeomSetBody(ga, a);
    dJointID hinge = dJointCreateHinge(world, nullptr);
    dJointAttach(hinge, a, b);
    dJointSetHingeAnchor(hinge, 0.5, 0, 0);
    // Three steps make the world allocate its working memory through the hooks.
    for (int i = 0; i < 3; i++)
        dWorldStep(world, 0.006);

    MemStats live;
    ASSERT_EQ(mem_stats_get(MEM_PHYSICS, &live), 0);
    EXPECT_GT(live.allocations, start.allocations);
    EXPECT_GT(live.bytes, start.bytes);

    // Tearing down the geometry, space and world and then closing ODE must return every byte
    // counted since start, with allocations matching frees.
    dGeomDestroy(ga);
    dSpaceDestroy(space);
    dWorldDestroy(world);
    dCloseODE();

    MemStats end;
    ASSERT_EQ(mem_stats_get(MEM_PHYSICS, &end), 0);
    Counts d = delta(start, end);
    EXPECT_EQ(d.bytes, 0) << "every byte the engine took is given back";
    EXPECT_EQ(d.allocations, d.frees);
}

}  // namespace

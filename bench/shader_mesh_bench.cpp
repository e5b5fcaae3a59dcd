// What the shader renderer's meshes cost on Mesa's software GL: all shape
// meshes of start-up (goal: under 300 ms), one moving hair strand rebuilt
// (goal: under 0.2 ms), OBJ items of 5,000 and 20,000 triangles made into
// meshes (goal: under 200 ms for 20,000), and the ray tracer's sphere tree over
// 200 leaves (goal: under 20 ms). The GL parts run in a hidden window
// (xvfb-run) inside a scratch folder with the fonts.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "custom/hair.h"
#include "custom/obj_mesh.h"
#include "render/obj_load.h"
#include "shader/mesh_build.h"
#include "shader/render_shader.h"
#include "shader/sphere_tree.h"
#include "shader/world_shader.h"
#include "tests/support/layer_hooks.h"

namespace {

// The shader renderer, started once for the run; null (and the benchmark skipped) when it cannot.
RenderShader* shader_renderer(benchmark::State& state)
{
    RenderShader* r = nullptr;
    return bench_shader_renderer(state, "shader_mesh_bench", 320, 240, &r) ? r : nullptr;
}

void BM_ShapeMeshesAtInit(benchmark::State& state)
{
    RenderShader* r = shader_renderer(state);
    if (!r)
        return;
    for (auto _ : state) {
        build_shape_meshes(r);
        glFinish();
    }
    state.SetLabel("spheres, boxes, capsules, joints, dome and polar twins; goal: under 300 ms");
}
BENCHMARK(BM_ShapeMeshesAtInit)->Unit(benchmark::kMillisecond);

// One strand of 10 segments with `sides` slices, a particle moved before every rebuild.
void BM_StrandRebuild(benchmark::State& state)
{
    RenderShader* r = shader_renderer(state);
    if (!r)
        return;
    get_world_shader()->sharp_shadow = state.range(1) != 0;
    HairParticle points[HAIR_SEGMENTS] = {};
    for (int k = 0; k < HAIR_SEGMENTS; k++) {
        points[k].pos[0] = 0.1f * (k + 1);
        points[k].pos[2] = -0.02f * k * k;
    }
    HairStrand strand = {1, HAIR_SEGMENTS, (int)state.range(0), 0.02f, 0.01f, 0, 1};
    const float anchor[3] = {0, 0, 0};
    const StrandMeshFlags flags = {129, 129, 160, MESH_SHADOW_VOLUME};
    build_strand_meshes(r, points, &strand, 0, anchor, 0, flags);
    int frame = 0;
    for (auto _ : state) {
        points[frame++ % HAIR_SEGMENTS].pos[1] += 1e-4f;
        benchmark::DoNotOptimize(build_strand_meshes(r, points, &strand, 0, anchor, 0, flags));
    }
    glFinish();
    state.SetLabel(std::to_string(r->hair_meshes[0].mesh.index_count / 3) + " triangles" +
                   (state.range(1) ? ", shadow too" : "") + "; goal: under 0.2 ms");
}
BENCHMARK(BM_StrandRebuild)
    ->Args({8, 0})
    ->Args({HAIR_MAX_SIDES, 0})
    ->Args({HAIR_MAX_SIDES, 1})
    ->Unit(benchmark::kMicrosecond);

// A grid of quads with shared corners, normals and texture coordinates: 2 x nx x ny triangles.
std::string write_grid_obj(int triangles)
{
    const std::string path = "grid-" + std::to_string(triangles) + ".obj";
    FILE* f = fopen(path.c_str(), "w");
    if (!f)
        return "";
    const int nx = 100, ny = triangles / (2 * nx);
    for (int y = 0; y <= ny; y++)
        for (int x = 0; x <= nx; x++)
            fprintf(f, "v %g %g %g\nvt %g %g\nvn 0 %g 1\n", x * 0.01, y * 0.01, 0.001 * ((x * y) % 7), x / 100.0,
                    (double)y / ny, 0.01 * (x % 3));
    for (int y = 0; y < ny; y++)
        for (int x = 0; x < nx; x++) {
            const int a = y * (nx + 1) + x + 1, b = a + 1, c = a + nx + 1, d = c + 1;
            fprintf(f, "f %d/%d/%d %d/%d/%d %d/%d/%d\nf %d/%d/%d %d/%d/%d %d/%d/%d\n", a, a, a, b, b, b, d, d, d, a, a,
                    a, d, d, d, c, c, c);
        }
    fclose(f);
    return path;
}

void BM_ObjItemMesh(benchmark::State& state)
{
    RenderShader* r = shader_renderer(state);
    if (!r)
        return;
    const std::string path = write_grid_obj((int)state.range(0));
    ObjMesh* mesh = path.empty() ? nullptr : load_obj_mesh(path.c_str());
    if (!mesh) {
        state.SkipWithError("the grid model did not load");
        return;
    }
    const bool with_read = state.range(1) != 0;
    for (auto _ : state) {
        if (with_read) {
            free_obj_mesh(mesh);
            mesh = load_obj_mesh(path.c_str());
        }
        r->build_obj_mesh(0, 0, mesh);
        glFinish();
    }
    free_obj_mesh(mesh);
    remove(path.c_str());
    state.SetLabel(std::to_string(r->obj_meshes[0][0].mesh.index_count / 3) + " triangles, " +
                   std::to_string(r->obj_meshes[0][0].mesh.unique_count) + " vertices" +
                   (with_read ? ", file read too" : "") + "; goal: under 200 ms for 20,000");
}
BENCHMARK(BM_ObjItemMesh)->Args({5000, 0})->Args({20000, 0})->Args({20000, 1})->Unit(benchmark::kMillisecond);

void BM_SphereTree200(benchmark::State& state)
{
    static SphereTree tree;
    std::mt19937 random(57);
    std::uniform_real_distribution<float> coordinate(-1.5f, 1.5f), size(0.05f, 0.3f);
    float leaves[SPHERE_TREE_MAX_LEAVES][4];
    for (auto& leaf : leaves)
        for (float& v : leaf)
            v = &v == &leaf[3] ? size(random) : coordinate(random);
    for (auto _ : state) {
        reset_sphere_tree(&tree);
        for (auto& leaf : leaves)
            add_tree_sphere(&tree, leaf, leaf[3], leaf);
        build_sphere_tree(&tree);
        benchmark::DoNotOptimize(tree.root);
    }
    state.SetLabel("200 leaves; goal: under 20 ms");
}
BENCHMARK(BM_SphereTree200)->Unit(benchmark::kMillisecond);

}  // namespace

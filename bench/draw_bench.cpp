// The base drawing operations on Mesa's software GL at 1280 x 720: reading and
// compiling a 10,000-triangle OBJ item (goal: under 20 ms), replaying it, and
// 1,000 interface disks a frame (goal: under 2 ms), one by one and as one run, each as its triangles
// (mask:0) or as one quad over its shape's mask (mask:1), and the driver's own floor for their
// 48,000 triangles.
// Runs in a hidden window (xvfb-run) inside a scratch folder with the fonts.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "custom/obj_mesh.h"
#include "render/disk_mask.h"
#include "render/obj_load.h"
#include "render/renderer.h"
#include "scene/draw_2d.h"

namespace {

const int W = 1280;
const int H = 720;

// The main thread's processor time: the rasteriser's threads are Mesa's, what the game pays for its
// disks on its own thread is this.
double thread_cpu_s()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec * 1e-9;
}

// A 50 x 100 grid of quads: 10,000 triangles with normals and texture coordinates.
bool write_grid_obj(const char* path)
{
    FILE* f = fopen(path, "w");
    if (!f)
        return false;
    const int nx = 51, ny = 101;
    for (int y = 0; y < ny; y++)
        for (int x = 0; x < nx; x++)
            fprintf(f, "v %g %g %g\nvt %g %g\n", x * 0.01, y * 0.01, 0.001 * ((x * y) % 7), x / 50.0, y / 100.0);
    fprintf(f, "vn 0 0 1\n");
    for (int y = 0; y + 1 < ny; y++)
        for (int x = 0; x + 1 < nx; x++) {
            int a = y * nx + x + 1, b = a + 1, c = a + nx, d = c + 1;
            fprintf(f, "f %d/%d/1 %d/%d/1 %d/%d/1\nf %d/%d/1 %d/%d/1 %d/%d/1\n", a, a, b, b, d, d, a, a, d, d, c, c);
        }
    fclose(f);
    return true;
}

bool open_env(benchmark::State& state)
{
    static bool prepared = false;
    const char* why = nullptr;
    if (bench_gl_env_open("draw_bench", W, H, &why) != 0) {
        state.SkipWithError(why);
        return false;
    }
    if (!prepared) {
        if (!write_grid_obj("grid.obj")) {
            state.SkipWithError("cannot write grid.obj");
            return false;
        }
        option_get(OPT_WIDTH)->value = W;
        option_get(OPT_HEIGHT)->value = H;
        create_renderer();
        prepared = true;
    }
    return renderer != nullptr;
}

void BM_ObjItemBuild(benchmark::State& state)
{
    if (!open_env(state))
        return;
    for (auto _ : state) {
        ObjMesh* mesh = load_obj_mesh("grid.obj");
        if (!mesh) {
            state.SkipWithError("grid.obj did not load");
            return;
        }
        renderer->build_obj_mesh(0, 0, mesh);
        glFinish();
        free_obj_mesh(mesh);
    }
    state.SetLabel("10,000 triangles read and compiled; goal: under 20 ms");
}
BENCHMARK(BM_ObjItemBuild)->Unit(benchmark::kMillisecond);

void BM_ObjItemDraw(benchmark::State& state)
{
    if (!open_env(state))
        return;
    ObjMesh* mesh = load_obj_mesh("grid.obj");
    renderer->build_obj_mesh(0, 0, mesh);
    free_obj_mesh(mesh);
    renderer->set_perspective(60.0f);
    glLoadIdentity();
    const float pos[3] = {-0.25f, -0.5f, -2.0f};
    const float rot[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    const float scale[3] = {1, 1, 1};
    for (auto _ : state) {
        renderer->draw_obj_mesh(0, 0, pos, rot, scale, nullptr, 0);
        glFinish();
    }
    state.SetLabel("10,000 triangles replayed");
}
BENCHMARK(BM_ObjItemDraw)->Unit(benchmark::kMillisecond);

void BM_Disks(benchmark::State& state)
{
    if (!open_env(state))
        return;
    disk_masks_enable((int)state.range(0));
    // The HUD's own page: one pixel a unit, blending on.
    begin_2d();
    render_set_color(0.2f, 0.4f, 0.8f, 0.5f);
    double main_cpu = 0;
    for (auto _ : state) {
        const double t0 = thread_cpu_s();
        for (int i = 0; i < 1000; i++)
            render_draw_disk((float)(i * 37 % W), (float)(i * 53 % H), 4.0f, 12.0f, 24, 1, 0.0f, 270.0f, i & 1);
        glFinish();
        main_cpu += thread_cpu_s() - t0;
    }
    state.counters["main_cpu_ms"] = 1000.0 * main_cpu / (double)state.iterations();
    end_2d();
    disk_masks_enable(1);
    state.SetLabel("1,000 disks of 24 slices; goal: under 2 ms");
}
BENCHMARK(BM_Disks)->Arg(0)->Arg(1)->ArgName("mask")->Unit(benchmark::kMillisecond);

// The same disks as one run, their shared state set once: with range(0) 1 the blend function
// alternates as above, so each disk is its own draw; with 0 every disk blends alike and the run is
// drawn in a few batches, the colour changing from disk to disk.
void BM_DiskRun(benchmark::State& state)
{
    if (!open_env(state))
        return;
    const int alternate = (int)state.range(0);
    disk_masks_enable((int)state.range(1));
    // The HUD's own page: one pixel a unit, blending on.
    begin_2d();
    double main_cpu = 0;
    for (auto _ : state) {
        const double t0 = thread_cpu_s();
        render_begin_disk_run();
        for (int i = 0; i < 1000; i++) {
            render_set_color(0.2f, 0.4f, (float)(i % 5) * 0.2f, 0.5f);
            render_draw_disk((float)(i * 37 % W), (float)(i * 53 % H), 4.0f, 12.0f, 24, 1, 0.0f, 270.0f,
                             alternate ? i & 1 : 0);
        }
        render_end_disk_run();
        glFinish();
        main_cpu += thread_cpu_s() - t0;
    }
    state.counters["main_cpu_ms"] = 1000.0 * main_cpu / (double)state.iterations();
    end_2d();
    disk_masks_enable(1);
    state.SetLabel(alternate ? "1,000 disks in one run, blend alternating"
                             : "1,000 disks in one run; goal: under 2 ms");
}
BENCHMARK(BM_DiskRun)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"alternate", "mask"})->Unit(benchmark::kMillisecond);

// The disks of a draw2d hook: inside the hook's quad run, a row of disks shares one run of disks.
// range(0) 1 alternates the blend function from disk to disk as BM_Disks does.
void BM_HookDisks(benchmark::State& state)
{
    if (!open_env(state))
        return;
    const int alternate = (int)state.range(0);
    begin_2d();
    double main_cpu = 0;
    for (auto _ : state) {
        const double t0 = thread_cpu_s();
        render_begin_quad_run();
        for (int i = 0; i < 1000; i++) {
            render_set_color(0.2f, 0.4f, (float)(i % 5) * 0.2f, 0.5f);
            render_queue_disk((float)(i * 37 % W), (float)(i * 53 % H), 4.0f, 12.0f, 24, 1, 0.0f, 270.0f,
                              alternate ? i & 1 : 0);
        }
        render_end_quad_run();
        glFinish();
        main_cpu += thread_cpu_s() - t0;
    }
    end_2d();
    state.counters["main_cpu_ms"] = 1000.0 * main_cpu / (double)state.iterations();
    state.SetLabel(alternate ? "1,000 disks of a draw hook, blend alternating; goal: under 2 ms"
                             : "1,000 disks of a draw hook; goal: under 2 ms");
}
BENCHMARK(BM_HookDisks)->Arg(0)->Arg(1)->ArgName("alternate")->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The driver's own floor for the disks' triangles: the 48,000 triangles of 1,000 disks of 24 slices,
// positions only, in one buffer object drawn by one call in one colour. What 1,000 disks cost the
// main thread above this is the game's; this much is Mesa's per-vertex and per-triangle work.
void BM_DiskTrianglesFloor(benchmark::State& state)
{
    if (!open_env(state))
        return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, W, H, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    std::vector<float> pos;
    std::vector<unsigned> index;
    for (int i = 0; i < 1000; i++) {
        const float x = (float)(i * 37 % W), y = (float)(i * 53 % H);
        const unsigned base = (unsigned)pos.size() / 2;
        for (int k = 0; k <= 24; k++) {
            const double a = 3.14159265358979 * 1.5 * k / 24;
            pos.insert(pos.end(), {x + 4.0f * (float)sin(a), y + 4.0f * (float)cos(a), x + 12.0f * (float)sin(a),
                                   y + 12.0f * (float)cos(a)});
        }
        for (unsigned k = 0; k < 24; k++) {
            const unsigned q = base + 2 * k;
            index.insert(index.end(), {q, q + 1, q + 3, q, q + 3, q + 2});
        }
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(pos.size() * sizeof(float)), pos.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(index.size() * sizeof(unsigned)), index.data(), GL_STATIC_DRAW);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glShadeModel(GL_FLAT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, nullptr);
    glColor4f(0.2f, 0.4f, 0.8f, 0.5f);
    for (auto _ : state) {
        glDrawElements(GL_TRIANGLES, (GLsizei)index.size(), GL_UNSIGNED_INT, nullptr);
        glFinish();
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
    glShadeModel(GL_SMOOTH);
    state.SetLabel("48,000 disk triangles, one draw, positions only");
}
BENCHMARK(BM_DiskTrianglesFloor)->Unit(benchmark::kMillisecond);

}  // namespace

// The two-fighter scene of a fight's start, drawn through the fixed-function
// renderer at 1280 x 720 for 300 frames a run, on Mesa's software GL with two
// rasteriser threads (LP_NUM_THREADS=2 unless the environment says otherwise).
// Runs in a hidden window (xvfb-run) inside a scratch folder with the fonts.
// - BM_FightScene, without and with 4x antialiasing. Goal: at least 60 fps
//   without antialiasing.
// - BM_EmptyFrame, without and with 4x antialiasing: only the clear and the
//   swap, the part of a frame the driver costs before the game draws;
//   proc_cpu_ms is the whole process's processor time a frame (rasteriser
//   threads included) and pct_at_30 the share of one core 30 such frames a
//   second take: the floor under any scene drawn at the game's default pace.
// - BM_FighterPass: one pass of both fighters alone, 300 times a run, its main-thread
//   time per frame: the floor shadows (arg 0), the joint spheres (1), the body parts (2).
// - BM_BumpScene, with a bump texture on every one of the 2 x 21 body parts
//   (light vectors worked out on the processor at every draw) next to the same
//   scene with none. Goal: bump-mapped at least half the plain frame rate and
//   30 fps or more.
// - BM_JointSphereSource: 80 lit joint spheres with their state set once, from
//   the display list, an indexed buffer or the list halved by a clip plane: the
//   driver's own cost of the sphere geometry, without the game's state changes.

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "base/camera.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "net/game_state.h"
#include "render/render_basic.h"
#include "render/renderer.h"
#include "render/texture.h"
#include "scene/fight_scene.h"
#include "simulation/fight_start.h"
#include "simulation/rules.h"
#include "simulation/world.h"
#include "tests/support/classic_world.h"
#include "tests/support/fight_camera.h"
// The renderer reaches the scene it draws through the hook tables the game fills at start-up.
#include "tests/support/layer_hooks.h"

namespace {

const int W = 1280;
const int H = 720;
const int kFrames = 300;

// Both fighters in their start pose, seen across the line between them.
void start_scene()
{
    vk_test_support::reset_world_globals();
    memset(get_match_rules(), 0, sizeof(MatchRules));
    game_init();
    MatchRules rules;
    memset(&rules, 0, sizeof rules);
    fill_default_rules(0, &rules);
    get_client_state()->replay_mode = 0;
    start_fight(GAME_OFFLINE, 0, &rules, 0);
    get_match_rules()->dojosize = 300;
    option_get(OPT_ZULI)->value = 1;
    option_get(OPT_VAV)->value = 1;
    vk_test_support::look_across_fighters(0.8f, 4.0f, 2.3f);
}

double process_cpu_s()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec * 1e-6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}

// Opens the window and the fixed-function renderer with the given options; 0 on success.
int open_scene(benchmark::State& state, const char* folder, int samples, SDL_Window** window, SDL_GLContext* context)
{
    setenv("LP_NUM_THREADS", "2", 0);
    if (bench_run_folder_enter(folder) != 0) {
        state.SkipWithError("cannot prepare the run folder with the fonts");
        return 1;
    }
    if (bench_gl_window_open(W, H, window, context, samples) != 0) {
        state.SkipWithError(samples ? "no multisampled visual" : "no display or GL (run under xvfb-run)");
        return 1;
    }
    option_get(OPT_WIDTH)->value = W;
    option_get(OPT_HEIGHT)->value = H;
    option_get(OPT_ANTIALIASING)->value = samples ? 1 : 0;
    option_get(OPT_SHADERS)->value = 0;
    create_renderer();
    return 0;
}

// The timed part: 300 frames of the started scene, then the frame rate.
void draw_frames(benchmark::State& state, SDL_Window* window)
{
    start_scene();
    set_game_colors();
    renderer->init_gl_state();
    if (option_get(OPT_ANTIALIASING)->value)
        glEnable(GL_MULTISAMPLE);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; i++) {
            bench_draw_renderer_frame(window);
        }
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter((double)kFrames * state.iterations(), benchmark::Counter::kIsRate);
}

void close_scene(SDL_Window* window, SDL_GLContext context)
{
    destroy_renderer();
    destroy_world();
    // Video stays up for the next run: shutting it down between the two windows unloads the
    // driver's helpers while they still hold memory, which looks lost at exit.
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}

void BM_FightScene(benchmark::State& state)
{
    const int antialiasing = (int)state.range(0);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (open_scene(state, "fight_scene_bench", antialiasing ? 4 : 0, &window, &context) != 0)
        return;
    draw_frames(state, window);
    state.SetLabel(antialiasing ? "4x antialiasing" : "no antialiasing; goal: 60 fps or more");
    close_scene(window, context);
}
BENCHMARK(BM_FightScene)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a frame costs before anything is drawn: the renderer's begin and end of a frame (the clear) and
// the swap, which resolves a multisampled window. Without and with 4x antialiasing: the share of the
// multisampled fight scene that is the driver's alone.
void BM_EmptyFrame(benchmark::State& state)
{
    const int antialiasing = (int)state.range(0);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (open_scene(state, "fight_scene_bench", antialiasing ? 4 : 0, &window, &context) != 0)
        return;
    renderer->init_gl_state();
    if (antialiasing)
        glEnable(GL_MULTISAMPLE);
    const double cpu0 = process_cpu_s();
    for (auto _ : state) {
        for (int i = 0; i < kFrames; i++) {
            renderer->begin_frame();
            renderer->end_frame();
            SDL_GL_SwapWindow(window);
        }
        glFinish();
    }
    const double frames = (double)kFrames * state.iterations();
    const double cpu_ms = 1000.0 * (process_cpu_s() - cpu0) / frames;
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["proc_cpu_ms"] = cpu_ms;
    state.counters["pct_at_30"] = 30.0 * cpu_ms / 10.0;
    state.SetLabel(antialiasing ? "4x antialiasing" : "no antialiasing");
    close_scene(window, context);
}
BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pass of both fighters, the rest of the scene left out: what the pass costs the main thread.
void BM_FighterPass(benchmark::State& state)
{
    const int pass = (int)state.range(0);
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (open_scene(state, "fight_scene_bench", 0, &window, &context) != 0)
        return;
    start_scene();
    set_game_colors();
    renderer->init_gl_state();
    const GameState* gs = get_game_state();
    for (auto _ : state) {
        for (int i = 0; i < kFrames; i++) {
            renderer->begin_frame();
            for (int p = 0; p < 2; p++) {
                if (pass == 0 && p == 0)
                    draw_shadows(gs, 2);
                else if (pass == 1)
                    draw_player_joints(gs, p, PASS_SOLID, 1.0f);
                else if (pass == 2)
                    draw_player_bodies(gs, p, PASS_SOLID, 1.0f);
            }
            renderer->end_frame();
            SDL_GL_SwapWindow(window);
        }
        glFinish();
    }
    static const char* const names[3] = {"floor shadows", "joint spheres", "body parts"};
    state.SetLabel(names[pass]);
    close_scene(window, context);
}
BENCHMARK(BM_FighterPass)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bumpy normal map: rows of ridges across the part.
void fill_bump(Texture* t)
{
    const int n = 128;
    unsigned char* texels = new unsigned char[n * n * 4];
    for (int y = 0; y < n; y++) {
        const float slope = 0.6f * sinf((float)y * 0.4f);
        const float len = sqrtf(slope * slope + 1.0f);
        for (int x = 0; x < n; x++) {
            unsigned char* p = texels + 4 * (n * y + x);
            p[0] = 128;
            p[1] = (unsigned char)(127.5f + 127.5f * slope / len);
            p[2] = (unsigned char)(127.5f + 127.5f / len);
            p[3] = 255;
        }
    }
    glBindTexture(GL_TEXTURE_2D, t->id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    delete[] texels;
    t->loaded = true;
}

void BM_BumpScene(benchmark::State& state)
{
    const bool bumped = state.range(0) != 0;
    option_get(OPT_BODYTEXTURES)->value = 1;
    option_get(OPT_BUMPMAPPING)->value = 1;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (open_scene(state, "bump_bench", 0, &window, &context) != 0)
        return;
    RenderBasic* basic = dynamic_cast<RenderBasic*>(renderer);
    if (!basic || !basic->bump_mapping) {
        state.SkipWithError("the fixed-function renderer has no bump mapping here");
        close_scene(window, context);
        return;
    }
    int parts = 0;
    if (bumped) {
        for (int p = 0; p < RENDER_PLAYERS; p++) {
            for (int b = 0; b < RENDER_BODY_PARTS; b++) {
                Texture* t = bodypart_bump_textures[p][b];
                if (t) {
                    fill_bump(t);
                    parts++;
                }
            }
        }
    }
    draw_frames(state, window);
    state.counters["bump_parts"] = parts;
    state.SetLabel(bumped ? "bump textures on every body part; goal: half the plain fps, 30 or more"
                          : "no bump textures");
    close_scene(window, context);
}
BENCHMARK(BM_BumpScene)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

namespace {

// The icosphere of the joints (detail 2, 320 triangles) as an indexed buffer: its 162 shared points once.
void ico_indexed(std::vector<float>* points, std::vector<unsigned>* index)
{
    const float X = 0.525731112119133606f, Z = 0.850650808352039932f;
    static const int faces[20][3] = {{0, 4, 1}, {0, 9, 4},  {9, 5, 4},  {4, 5, 8},  {4, 8, 1},  {8, 10, 1}, {8, 3, 10},
                                     {5, 3, 8}, {5, 2, 3},  {2, 7, 3},  {7, 10, 3}, {7, 6, 10}, {7, 11, 6}, {11, 0, 6},
                                     {0, 1, 6}, {6, 1, 10}, {9, 0, 11}, {9, 11, 2}, {9, 2, 5},  {7, 2, 11}};
    const float v[12][3] = {{-X, 0, Z}, {X, 0, Z},   {-X, 0, -Z}, {X, 0, -Z}, {0, Z, X},  {0, Z, -X},
                            {0, -Z, X}, {0, -Z, -X}, {Z, X, 0},   {-Z, X, 0}, {Z, -X, 0}, {-Z, -X, 0}};
    auto add = [&](const float* p) {
        for (size_t i = 0; i < points->size(); i += 3)
            if (memcmp(&(*points)[i], p, sizeof(float) * 3) == 0)
                return (unsigned)(i / 3);
        points->insert(points->end(), p, p + 3);
        return (unsigned)(points->size() / 3 - 1);
    };
    std::function<void(const float*, const float*, const float*, int)> split = [&](const float* a, const float* b,
                                                                                   const float* c, int depth) {
        if (depth < 1) {
            index->insert(index->end(), {add(a), add(b), add(c)});
            return;
        }
        float m[3][3];
        const float* ends[3][2] = {{a, b}, {b, c}, {c, a}};
        for (int k = 0; k < 3; k++) {
            double p[3], len = 0;
            for (int i = 0; i < 3; i++) {
                p[i] = ((double)ends[k][0][i] + ends[k][1][i]) * 0.5;
                len += p[i] * p[i];
            }
            for (int i = 0; i < 3; i++)
                m[k][i] = (float)(p[i] / std::sqrt(len));
        }
        split(a, m[0], m[2], depth - 1);
        split(m[0], b, m[1], depth - 1);
        split(m[0], m[1], m[2], depth - 1);
        split(m[2], m[1], c, depth - 1);
    };
    for (const int* f : faces)
        split(v[f[2]], v[f[1]], v[f[0]], 2);
}

// 80 lit joint spheres (two halves of 40 joints) a frame, the state set once: from the renderer's display
// list (arg 0), from an indexed buffer of the sphere's shared points (arg 1), or from the list cut in
// halves by a clip plane as the joints' two colours are (arg 2). The main thread's time per
// frame shows what Mesa spends per point and per triangle on them.
void BM_JointSphereSource(benchmark::State& state)
{
    const int indexed = (int)state.range(0) == 1;
    const int clipped = (int)state.range(0) == 2;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    if (open_scene(state, "fight_scene_bench", 0, &window, &context) != 0)
        return;
    start_scene();
    set_game_colors();
    renderer->init_gl_state();
    std::vector<float> points;
    std::vector<unsigned> index;
    ico_indexed(&points, &index);
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr)(points.size() * sizeof(float)), points.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr)(index.size() * sizeof(unsigned)), index.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    for (auto _ : state) {
        for (int i = 0; i < kFrames; i++) {
            renderer->begin_frame();
            renderer->set_perspective(50.0f);
            glEnable(GL_LIGHTING);
            glEnable(GL_DEPTH_TEST);
            glEnable(GL_CULL_FACE);
            glEnable(GL_NORMALIZE);
            glShadeModel(GL_SMOOTH);
            if (indexed) {
                glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
                glEnableClientState(GL_VERTEX_ARRAY);
                glEnableClientState(GL_NORMAL_ARRAY);
                glVertexPointer(3, GL_FLOAT, 0, nullptr);
                glNormalPointer(GL_FLOAT, 0, nullptr);
            }
            for (int s = 0; s < 80; s++) {
                glPushMatrix();
                glTranslatef((float)(s % 10) * 0.3f - 1.5f, (float)(s / 10) * 0.3f - 1.2f, -6.0f);
                glScalef(0.1f, 0.1f, 0.1f);
                if (clipped) {
                    const double plane[4] = {0.0, 0.0, (s & 1) ? 1.0 : -1.0, 0.0};
                    glEnable(GL_CLIP_PLANE0);
                    glClipPlane(GL_CLIP_PLANE0, plane);
                }
                if (indexed)
                    glDrawElements(GL_TRIANGLES, (GLsizei)index.size(), GL_UNSIGNED_INT, nullptr);
                else
                    glCallList(renderer->ico_sphere_list);
                glDisable(GL_CLIP_PLANE0);
                glPopMatrix();
            }
            if (indexed) {
                glDisableClientState(GL_VERTEX_ARRAY);
                glDisableClientState(GL_NORMAL_ARRAY);
                glBindBuffer(GL_ARRAY_BUFFER, 0);
                glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
            }
            renderer->end_frame();
            SDL_GL_SwapWindow(window);
        }
        glFinish();
    }
    glDeleteBuffers(2, buffers);
    state.counters["points"] = (double)points.size() / 3;
    state.SetLabel(indexed ? "indexed buffer" : clipped ? "display list, clip plane" : "display list");
    close_scene(window, context);
}
BENCHMARK(BM_JointSphereSource)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// What the passes over the queued records cost for both fighters (42
// records, 84 occluder spheres) at 1280 x 720 on Mesa's software GL: the
// occluder choice of one frame on the CPU, and the mirror, shadow and main
// passes together with and without sharp shadows (reported; the frame's
// goals belong to the whole scene). Runs in a hidden window (xvfb-run).

#include <benchmark/benchmark.h>

#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "shader/queued_passes.h"
#include "shader/render_shader.h"
#include "shader/world_shader.h"
#include "tests/support/fighter_pair_scene.h"
#include "tests/support/layer_hooks.h"

namespace {

const int kWidth = 1280;
const int kHeight = 720;

using vk_test_support::ScenePrimitive;

RenderShader* queued_fighters(benchmark::State& state)
{
    RenderShader* r = nullptr;
    if (!bench_shader_renderer(state, "queued_passes_bench", kWidth, kHeight, &r))
        return nullptr;
    static ScenePrimitive fighters[FIGHTER_PAIR_PRIMITIVES];
    vk_test_support::fighter_pair_primitives(fighters);
    r->draw_scene();
    r->set_color(0.9f, 0.8f, 0.7f, 1.0f);
    vk_test_support::draw_fighter_pair(r, fighters, FIGHTER_PAIR_PRIMITIVES, PASS_SOLID, false);
    vk_test_support::draw_fighter_pair(r, fighters, FIGHTER_PAIR_PRIMITIVES, PASS_SHADOW, false);
    return r;
}

void BM_OccluderChoiceForOneFrame(benchmark::State& state)
{
    RenderShader* r = queued_fighters(state);
    if (!r)
        return;
    const int spheres = (int)(r->shadow_sphere_end - r->shadow_spheres);
    ShadowSphere chosen[OCCLUDERS_PER_RECORD];
    for (auto _ : state)
        for (const DrawnObject* o = r->body_objects; o < r->body_objects_end; o++) {
            benchmark::DoNotOptimize(choose_occluders(r->shadow_spheres, spheres, o->position,
                                                      get_world_shader()->ambient_light_dir, chosen));
            benchmark::ClobberMemory();
        }
    state.SetLabel("42 records x 84 spheres (reported)");
}
BENCHMARK(BM_OccluderChoiceForOneFrame)->Unit(benchmark::kMicrosecond);

void BM_QueuedPasses(benchmark::State& state)
{
    RenderShader* r = queued_fighters(state);
    if (!r)
        return;
    option_get(OPT_REFLECTION)->value = 1;
    get_world_shader()->sharp_shadow = state.range(0) != 0;
    vk_test_support::look_at_fighter_pair(kWidth, kHeight);
    // The driver compiles its variants of the programs at their first draws: not part of a frame.
    r->draw_reflections_and_shadows();
    r->draw_queued_lists();
    glFinish();
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        r->draw_reflections_and_shadows();
        r->draw_queued_lists();
        glFinish();
    }
    get_world_shader()->sharp_shadow = false;
    state.SetLabel(state.range(0) ? "slots 69 and 68, reflection, sharp shadow (reported)"
                                  : "slots 69 and 68, reflection (reported)");
}
BENCHMARK(BM_QueuedPasses)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// What the shader renderer's fight scene costs: queueing both fighters' 42
// primitives and 32 resting hair strands (goal: under 50 us of CPU), one sky
// and sun rebuild (goal: under 100 ms), and frames of the direct-drawn
// two-fighter scene with floor and sky at 1280 x 720 on Mesa's software GL
// (goal: 30 fps or more with LP_NUM_THREADS=2). Runs in a hidden window
// (xvfb-run) inside a scratch folder with the fonts.

#include <benchmark/benchmark.h>

#include <cstring>

#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "custom/hair.h"
#include "shader/render_shader.h"
#include "shader/sky_sun.h"
#include "shader/world_shader.h"
#include "tests/support/layer_hooks.h"
#include "tests/support/shader_direct_scene.h"

namespace {

const int kWidth = 1280;
const int kHeight = 720;

RenderShader* shader_renderer(benchmark::State& state)
{
    RenderShader* r = nullptr;
    return bench_shader_renderer(state, "shader_scene_bench", kWidth, kHeight, &r) ? r : nullptr;
}

// Two fighters' hair: 16 strands of 10 particles each, built once and then at rest.
struct RestingHair {
    HairParticle particles[2][HAIR_PARTICLES];
    HairStrand strands[2][HAIR_STRANDS];
};

void make_hair(RestingHair* h)
{
    memset(h, 0, sizeof *h);
    for (int f = 0; f < 2; f++)
        for (int s = 0; s < HAIR_STRANDS; s++) {
            HairStrand& st = h->strands[f][s];
            st = {1, HAIR_SEGMENTS, 6, 0.02f, 0.01f, 3, 0};
            for (int k = 0; k < HAIR_SEGMENTS; k++) {
                HairParticle& p = h->particles[f][s * HAIR_SEGMENTS + k];
                p.pos[0] = 1.0f + 0.1f * (float)(s % 4) - 0.15f;
                p.pos[1] = (f == 0 ? 0.85f : 2.05f) + 0.1f * (float)(s / 4) - 0.15f;
                p.pos[2] = 2.7f - 0.04f * (float)k;
            }
        }
}

// The queues and occluders of a new frame, without the scene pass's sky and lighting around it.
void empty_queues(RenderShader* r)
{
    r->body_objects_end = r->body_objects;
    r->world_objects_end = r->world_objects;
    r->transparent_objects_end = r->transparent_objects;
    r->shadow_sphere_end = r->shadow_spheres;
}

void BM_QueueFighterPairAndHair(benchmark::State& state)
{
    RenderShader* r = shader_renderer(state);
    if (!r)
        return;
    option_get(OPT_REFLECTION)->value = 1;
    option_get(OPT_HAIRQUALITY)->value = 1;
    using namespace vk_test_support;
    ScenePrimitive fighters[FIGHTER_PAIR_PRIMITIVES];
    fighter_pair_primitives(fighters);
    static RestingHair hair;
    make_hair(&hair);
    r->set_color(0.9f, 0.8f, 0.7f, 1.0f);
    // The first frame builds the strands' tubes; from then on they rest.
    for (int frame = 0; frame < 2; frame++) {
        empty_queues(r);
        for (int f = 0; f < 2; f++)
            r->draw_hair(hair.particles[f], hair.strands[f], 0, 1.0f, f, 1.0f, f == 0 ? 0.85f : 2.05f, 2.65f,
                         HAIR_SEGMENTS, HAIR_STRANDS);
    }
    for (auto _ : state) {
        empty_queues(r);
        draw_fighter_pair(r, fighters, FIGHTER_PAIR_PRIMITIVES, 0, false);
        for (int f = 0; f < 2; f++)
            r->draw_hair(hair.particles[f], hair.strands[f], 0, 1.0f, f, 1.0f, f == 0 ? 0.85f : 2.05f, 2.65f,
                         HAIR_SEGMENTS, HAIR_STRANDS);
        benchmark::DoNotOptimize(r->body_objects_end);
    }
    if (r->body_objects_end - r->body_objects != FIGHTER_PAIR_PRIMITIVES + 2 * HAIR_STRANDS)
        state.SkipWithError("not every primitive was queued");
    state.SetLabel("42 primitives and 32 resting strands queued; goal: under 50 us");
}
BENCHMARK(BM_QueueFighterPairAndHair)->Unit(benchmark::kMicrosecond);

void BM_SkyRebuild(benchmark::State& state)
{
    RenderShader* r = shader_renderer(state);
    if (!r)
        return;
    apply_worldshader_preset();
    WorldShader* w = get_world_shader();
    w->sky_blend_power = 2.0f;
    int change = 0;
    for (auto _ : state) {
        // A change every time, so each application rebuilds both textures.
        w->sky_color[0] = 0.5f + 0.001f * (float)(change++ % 100);
        r->apply_world_shader();
        glFinish();
    }
    state.SetLabel("256 x 256 sky and 128 x 128 sun built and uploaded; goal: under 100 ms");
}
BENCHMARK(BM_SkyRebuild)->Unit(benchmark::kMillisecond);

void BM_SkyPixels(benchmark::State& state)
{
    apply_worldshader_preset();
    static uint8_t sky[SKY_TEXTURE_SIZE * SKY_TEXTURE_SIZE * 4];
    for (auto _ : state) {
        build_sky_pixels(get_world_shader(), sky);
        benchmark::DoNotOptimize(sky[0]);
    }
    state.SetLabel("the sky's texels alone, without GL (reported)");
}
BENCHMARK(BM_SkyPixels)->Unit(benchmark::kMillisecond);

void BM_DirectSceneFrame(benchmark::State& state)
{
    RenderShader* r = shader_renderer(state);
    if (!r)
        return;
    using namespace vk_test_support;
    ScenePrimitive fighters[FIGHTER_PAIR_PRIMITIVES];
    fighter_pair_primitives(fighters);
    apply_worldshader_preset();
    get_world_shader()->sky_blend_power = 1.5f;
    r->apply_world_shader();
    for (auto _ : state) {
        draw_shader_direct_scene(r, fighters, kWidth, kHeight);
        glFinish();
    }
    state.counters["fps"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
    state.SetLabel("1280 x 720, sky, floor, sun, two fighters, dojo, drops; goal: 30 fps or more");
}
BENCHMARK(BM_DirectSceneFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

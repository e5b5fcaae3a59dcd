// The camera's per-frame cost and the keyframe bake.
// BM_CameraFrame: one pass of the default camera with both fighters of the
// built-in world: the key step with a held key, then the placement with
// smoothing and the smart zoom over all 42 bodies (goal: under 0.05 ms). No
// renderer is active, so the bodies' screen projection is the forwarder's
// empty answer; the placement, the centre and the zoom are all measured.
// BM_CameraFrameGl: the same pass with the fixed-function renderer active in a
// hidden window (xvfb-run), so the 42 bodies are projected through GL.
// BM_CameraFreeFrame: the same pass in the free camera.
// BM_BakeKeyframes: 4,198 keyframes stored in reverse order, sorted and baked
// into the 4,198-frame path (goal: under 5 ms).

#include <benchmark/benchmark.h>

#include "app/camera_modes.h"
#include "app/camera_view.h"
#include "base/camera.h"
#include "base/camera_keyframes.h"
#include "base/options.h"
#include "bench/bench_gl_window.h"
#include "render/renderer.h"
#include "simulation/physics.h"
#include "tests/support/classic_world.h"

namespace {

WorldDef def;

int build_fighters()
{
    destroy_world();
    vk_test_support::reset_world_globals();
    vk_test_support::classic_world_def(&def);
    if (build_world(&def) != 0)
        return 1;
    get_client_state()->replay_mode = 1;  // the smart zoom runs outside live play
    get_client_state()->selected_player = 0;
    option_get(OPT_SMARTCAM)->value = 1;
    option_get(OPT_SMOOTHCAM)->value = 1;
    option_get(OPT_WIDTH)->value = 800;
    option_get(OPT_HEIGHT)->value = 600;
    camera_reset_state();
    return 0;
}

void BM_CameraFrame(benchmark::State& state)
{
    if (build_fighters() != 0) {
        state.SkipWithError("world not built");
        return;
    }
    GameState* gs = get_game_state();
    for (auto _ : state) {
        camera_keys_orbit(CAMERA_KEY_RIGHT, 16);
        update_camera_view(gs, CAMERA_SMOOTHING);
        benchmark::DoNotOptimize(camera_pos[0]);
    }
    destroy_world();
}
BENCHMARK(BM_CameraFrame);

void BM_CameraFrameGl(benchmark::State& state)
{
    const char* why = nullptr;
    if (bench_gl_env_open("camera_bench", 800, 600, &why) != 0) {
        state.SkipWithError(why);
        return;
    }
    option_get(OPT_SHADERS)->value = 0;
    if (build_fighters() != 0) {
        state.SkipWithError("world not built");
        return;
    }
    create_renderer();
    if (!renderer) {
        state.SkipWithError("no renderer");
        destroy_world();
        return;
    }
    GameState* gs = get_game_state();
    renderer->begin_frame();
    for (auto _ : state) {
        camera_keys_orbit(CAMERA_KEY_RIGHT, 16);
        update_camera_view(gs, CAMERA_SMOOTHING);
        benchmark::DoNotOptimize(camera_pos[0]);
    }
    renderer->end_frame();
    destroy_renderer();
    destroy_world();
}
BENCHMARK(BM_CameraFrameGl);

void BM_CameraFreeFrame(benchmark::State& state)
{
    if (build_fighters() != 0) {
        state.SkipWithError("world not built");
        return;
    }
    camera_set_mode(CAMERA_FREE);
    GameState* gs = get_game_state();
    for (auto _ : state) {
        camera_keys_free(CAMERA_KEY_FORWARD | CAMERA_KEY_SHIFTED(CAMERA_KEY_RIGHT));
        update_camera_view(gs, CAMERA_SMOOTHING);
        benchmark::DoNotOptimize(camera_pos[0]);
    }
    camera_set_mode(CAMERA_DEFAULT);
    destroy_world();
}
BENCHMARK(BM_CameraFreeFrame);

void BM_BakeKeyframes(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        clear_camera_keyframes();
        for (int f = CAMERA_KEYFRAMES - 1; f >= 0; f--) {
            const float target[3] = {(float)f, 1.0f, 1.0f};
            const float pos[3] = {(float)f, -3.0f, 2.0f};
            camera_keyframe_set(f, target, pos);
        }
        state.ResumeTiming();
        camera_keyframes_bake();
        benchmark::DoNotOptimize(camera_path_record(100));
    }
    state.SetItemsProcessed(state.iterations() * CAMERA_KEYFRAMES);
}
BENCHMARK(BM_BakeKeyframes)->Unit(benchmark::kMillisecond);

}  // namespace

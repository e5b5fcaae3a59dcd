// The cost of one pick_body with both fighters of the built-in world (goal:
// under 0.2 ms each).
// BM_PickHover: the pointer over fighter 0's neck with fighter 0 selected:
// its 20 joints, both hands and 21 bodies tested.
// BM_PickClick: a click on that joint: the joints and bodies of both fighters
// tested (a replay, so the click only selects fighter 0 again each pass).
// BM_PickMiss: a click into the sky: every candidate tested, nothing hit.

#include <benchmark/benchmark.h>

#include <ode/ode.h>

#include "app/input.h"
#include "base/options.h"
#include "gui/screens.h"
#include "simulation/physics.h"
#include "tests/support/classic_world.h"

namespace {

WorldDef def;
double ray_origin[3], ray_end[3];

int build_fighters(const double* aim)
{
    destroy_world();
    vk_test_support::reset_world_globals();
    vk_test_support::classic_world_def(&def);
    if (build_world(&def) != 0)
        return 1;
    set_screen(SCREEN_PLAY);
    option_get(OPT_ZULI)->value = 1;
    option_get(OPT_VAV)->value = 1;
    ClientState* cs = get_client_state();
    cs->replay_mode = 1;
    cs->selected_player = 0;
    double target[3];
    if (aim) {
        for (int i = 0; i < 3; i++)
            target[i] = aim[i];
    } else {
        dReal box[6];
        dGeomGetAABB(player_get(0)->joint_geoms[JOINT_NECK], box);
        for (int i = 0; i < 3; i++)
            target[i] = 0.5 * (box[2 * i] + box[2 * i + 1]);
    }
    const float t[3] = {(float)target[0], (float)target[1], (float)target[2]};
    const float eye[3] = {t[0] + 4.0f, t[1], t[2] + 0.3f};
    camera_pointer_ray(eye, t, 50.0f, 1280, 720, 640, 360, ray_origin, ray_end);
    return 0;
}

void BM_PickHover(benchmark::State& state)
{
    if (build_fighters(nullptr) != 0) {
        state.SkipWithError("no world");
        return;
    }
    get_client_state()->replay_mode = 0;
    for (auto _ : state)
        pick_body(0, 0, ray_origin, ray_end, 640, 360);
    if (get_client_state()->selected_joint != JOINT_NECK)
        state.SkipWithError("the pointer missed the neck");
    destroy_world();
}
BENCHMARK(BM_PickHover)->Unit(benchmark::kMicrosecond);

void BM_PickClick(benchmark::State& state)
{
    if (build_fighters(nullptr) != 0) {
        state.SkipWithError("no world");
        return;
    }
    get_client_state()->selected_player = 1;
    for (auto _ : state) {
        pick_body(0, 1, ray_origin, ray_end, 640, 360);
        get_client_state()->selected_player = 1;
    }
    if (get_hover_kind() != HOVER_JOINT)
        state.SkipWithError("the click missed the neck");
    destroy_world();
}
BENCHMARK(BM_PickClick)->Unit(benchmark::kMicrosecond);

void BM_PickMiss(benchmark::State& state)
{
    const double sky[3] = {0.0, 0.0, 60.0};
    if (build_fighters(sky) != 0) {
        state.SkipWithError("no world");
        return;
    }
    for (auto _ : state)
        pick_body(0, 1, ray_origin, ray_end, 640, 360);
    if (get_hover_kind() != HOVER_NOTHING)
        state.SkipWithError("the sky hit something");
    destroy_world();
}
BENCHMARK(BM_PickMiss)->Unit(benchmark::kMicrosecond);

}  // namespace

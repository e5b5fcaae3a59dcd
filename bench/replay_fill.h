#ifndef BENCH_REPLAY_FILL_H
#define BENCH_REPLAY_FILL_H

// Set-up shared by the replay benchmarks: a recorded fight as heavy as the store allows, and the
// state the writer and reader need around it.

#include <cstring>

#include "simulation/physics.h"
#include "simulation/recorded_frames.h"
#include "simulation/rules.h"
#include "simulation/world.h"

/// Fills the first `frames` recorded frames full: both fighters change a joint, a grip and every
/// body state in every frame; num_recorded becomes `frames`.
inline void fill_full_fight(int frames)
{
    for (int i = 0; i < frames; i++) {
        RecordedFrame* f = recorded_frame_get(i);
        f->frame = i;
        f->injury[0] = 0.5f * i;
        f->score[1] = 0.5f * i;
        for (int p = 0; p < 2; p++) {
            f->changes[p] = 2;
            f->flags[p] = FRAME_FLAG_BODY_STATE;
            f->joint_state[p][i % NUM_JOINTS] = 1 + i % 4;
            f->grip_l[p] = 1 + (i & 1);
            for (int b = 0; b < NUM_BODIES; b++) {
                double t = i * 0.006 + b * 0.1 + p;
                const double pos[3] = {1 + 0.01 * t, 0.9 - 0.02 * t, 2.3 - 0.001 * t * t};
                const double quat[4] = {0.9238795325, 0.0, 0.3826834324 * (b & 1), 0.0};
                const double vel[3] = {0.1 * t, -0.3 * t, 9.82 * 0.006 * i};
                memcpy(f->pos[p][b], pos, sizeof pos);
                memcpy(f->quat[p][b], quat, sizeof quat);
                memcpy(f->linvel[p][b], vel, sizeof vel);
                memcpy(f->angvel[p][b], vel, sizeof vel);
            }
        }
    }
    get_game_state()->num_recorded = frames;
}

/// Default game state and rules, an empty frame store and a built world, without the rest of the
/// simulation. Returns 0, or 1 when the frame store cannot be had. Undo with destroy_world() and
/// recorded_frames_free().
inline int open_replay_fight()
{
    game_state_defaults();
    GameState* gs = get_game_state();
    gs->winners[0] = gs->winners[1] = -1;
    fill_default_rules(0, get_match_rules());
    if (recorded_frames_alloc() != 0)
        return 1;
    clear_recorded_frames();
    static WorldDef def;
    memset(&def, 0, sizeof def);
    build_world(&def);
    return 0;
}

#endif

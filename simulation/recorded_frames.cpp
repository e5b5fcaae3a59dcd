#include "simulation/recorded_frames.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "simulation/world.h"

static_assert(std::is_trivially_copyable<RecordedFrame>::value, "RecordedFrame must stay plain data");

// One block for the whole run: recording never allocates.
static RecordedFrame* recorded_frames = nullptr;
// The world at the chosen frame of a batched turn.
static RecordedFrame kept_frame;
// Records below frames_live belong to the present recording; the others read as zero and are
// zeroed when first handed out, so starting a recording costs the same whatever came before.
static int frames_live;
// Records from frames_dirty on have never been handed out since the allocation: still zero.
static int frames_dirty;

int recorded_frames_alloc()
{
    if (recorded_frames)
        return 0;
    recorded_frames = static_cast<RecordedFrame*>(calloc(MAX_RECORDED_FRAMES, sizeof(RecordedFrame)));
    if (!recorded_frames) {
        fprintf(stderr, "Unable to allocate %d recorded frames\n", MAX_RECORDED_FRAMES);
        return 1;
    }
    frames_live = 0;
    frames_dirty = 0;
    return 0;
}

void recorded_frames_free()
{
    free(recorded_frames);
    recorded_frames = nullptr;
    frames_live = 0;
    frames_dirty = 0;
}

RecordedFrame* recorded_frame_get(int index)
{
    if (!recorded_frames || index < 0 || index >= MAX_RECORDED_FRAMES)
        return nullptr;
    if (index >= frames_live) {
        // Whoever asks may write, so from here on the record counts as used.
        const int end = index < frames_dirty ? index + 1 : frames_dirty;
        if (end > frames_live)
            memset(&recorded_frames[frames_live], 0, (size_t)(end - frames_live) * sizeof(RecordedFrame));
        frames_live = index + 1;
        if (frames_live > frames_dirty)
            frames_dirty = frames_live;
    }
    return &recorded_frames[index];
}

void forget_recorded_frames_from(int index)
{
    if (index < 0)
        index = 0;
    if (index < frames_live)
        frames_live = index;
}

void clear_recorded_frames()
{
    forget_recorded_frames_from(0);
    GameState* gs = get_game_state();
    get_client_state()->replay_mode = 0;
    gs->num_recorded = 0;
    gs->replay_index = 0;
    gs->match_frame = 0;
}

int frame_is_empty()
{
    const RecordedFrame* f = recorded_frame_get(get_game_state()->replay_index);
    if (!f)
        return 1;
    int n = get_game_state()->num_players;
    if (n > 2)
        n = 2;  // a frame has two fighter slots
    for (int p = 0; p < n; p++) {
        if (f->changes[p] != 0)
            return 0;
    }
    return 1;
}

RecordedFrame* get_kept_frame() { return &kept_frame; }

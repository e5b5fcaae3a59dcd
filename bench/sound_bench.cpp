// The sound effects' share of a frame and of the start-up, on SDL's dummy
// audio device with the generated effects.
//
// FrameSoundsStandardFight plays the standard fight (tests/support/
// standard_fight.moves, 500 frames) with the sound hooks installed and times
// only play_frame_sounds: the reported time per iteration is the time spent in
// it over one fight, the counter "us_per_frame" its mean per simulated frame
// (goal: under 50 us). LoadAllEffects times loading one set of 68 effects
// (goal: under 200 ms).

#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "base/sound.h"
#include "bench/fight_driver.h"
#include "net/fight_events_apply.h"
#include "net/frame_events.h"
#include "simulation/simulation.h"

namespace {

#define FIGHT_FRAMES 500

FightScript script;
double frame_sound_seconds;
long frame_sound_calls;

// The window side of the fight's record: only the frame's sounds, timed.
void timed_frame_sounds(const FightEvent* ev)
{
    if (ev->kind != FIGHT_EVENT_FRAME_SOUNDS)
        return;
    const auto t0 = std::chrono::steady_clock::now();
    play_frame_sounds(get_game_state());
    frame_sound_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    frame_sound_calls++;
}

// Opens the dummy device in the run folder once. Returns 0, 1 on failure.
int audio_ready()
{
    static int state = -1;
    if (state != -1)
        return state;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (chdir(VK_RUN_DIR) != 0 || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 8192) != 0) {
        fprintf(stderr, "Unable to open audio: %s\n", SDL_GetError());
        return state = 1;
    }
    sound_enable();
    return state = 0;
}

void FrameSoundsStandardFight(benchmark::State& state)
{
    if (audio_ready() != 0 || fight_script_load(VK_SUPPORT_DIR "/standard_fight.moves", &script) != 0) {
        state.SkipWithError("no audio device or no standard fight");
        return;
    }
    for (int s = 0; s < NUM_SOUND_SETS; s++)
        load_custom_sound(s, "nobody", 0);
    frame_sounds_alloc();
    FightHooks hooks{};
    set_fight_hooks(&hooks);
    set_window_fight_events(&timed_frame_sounds);
    FightSetup setup = {};
    setup.matchframes = FIGHT_FRAMES;
    setup.script = &script;
    long frames = 0;
    double total = 0.0;
    for (auto _ : state) {
        frame_sound_seconds = 0.0;
        frame_sound_calls = 0;
        FightOutcome out;
        if (play_fight(&setup, &out) != 0)
            state.SkipWithError("the fight did not end");
        state.SetIterationTime(frame_sound_seconds);
        total += frame_sound_seconds;
        frames += frame_sound_calls;
    }
    state.counters["us_per_frame"] = frames ? total * 1e6 / (double)frames : 0.0;
    set_fight_hooks(nullptr);
    Mix_HaltChannel(-1);
    free_sound_sets();
    frame_sounds_free();
}

void LoadAllEffects(benchmark::State& state)
{
    if (audio_ready() != 0) {
        state.SkipWithError("no audio device");
        return;
    }
    for (auto _ : state)
        load_custom_sound(SOUND_SET_OWN, "nobody", 0);
    free_sound_sets();
}

// Only the sound time counts, so a fixed number of fights keeps the run short.
BENCHMARK(FrameSoundsStandardFight)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadAllEffects)->Unit(benchmark::kMillisecond);

}  // namespace

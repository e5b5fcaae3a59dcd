/*
 * Logs what was played and said in each match frame so that a fight replayed from the cache sounds
 * and speaks the same. Two heap arrays indexed by frame hold this: 64 sound slots per frame, and
 * two speech texts per frame. Every call does nothing until its log is allocated. During a fight,
 * add and store fill the logs; cache playback then calls play with the same frame numbers.
 * sound_top limits how much a clear has to zero.
 */
#include "net/frame_events.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "simulation/limits.h"
#include "simulation/memory.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"
#include "simulation/world.h"

// One slot: the arguments of the sound as played. 24 bytes, so a frame of
// slots is 1,536 bytes.
struct FrameSound {
    int32_t set;  // 0 fighter 0, 1 fighter 1, 2 shared
    // Nonzero marks a taken slot. Slots fill from index 0, so the first unused slot ends a frame's
    // list.
    int32_t used;
    int32_t channel;  // -1 any free one
    int32_t effect;
    float volume;  // the factor of the master volume it was played with
    int32_t interrupt;
};

// Fighter 0's text, then fighter 1's; an empty text is no speech.
struct FrameSpeech {
    char text[2][FRAME_SPEECH_SIZE];
};

// Six 4-byte fields make 24 bytes, and 24 × 64 slots = 1,536; changing either the fields or
// FRAME_SOUND_SLOTS breaks the build.
static_assert(sizeof(FrameSound) * FRAME_SOUND_SLOTS == 1536, "a frame of sound slots is 1,536 bytes");

// These whole-log sizes serve allocation, zeroing and mem_free_sized, which must get back the same
// size.
static const size_t SOUND_LOG_BYTES = sizeof(FrameSound) * FRAME_SOUND_SLOTS * REPLAY_CACHE_FRAMES;
static const size_t SPEECH_LOG_BYTES = sizeof(FrameSpeech) * REPLAY_CACHE_FRAMES;

static FrameSound* sound_log;
static FrameSoundPlayer sound_player;
// One past the highest frame a sound was logged in: a clear empties no more,
// as a fight reaches only a few hundred of the frames.
static int sound_top;
static FrameSpeech* speech_log;

static int frame_in_range(int frame) { return frame >= 0 && frame < REPLAY_CACHE_FRAMES; }

// Frame 2, for example, starts at slot 2 × 64 = 128.
static FrameSound* frame_slots(int frame)
{
    if (!sound_log || !frame_in_range(frame))
        return nullptr;
    return sound_log + (size_t)frame * FRAME_SOUND_SLOTS;
}

int frame_sounds_alloc()
{
    // An existing log is kept as it is and is not cleared.
    if (sound_log)
        return 0;
    sound_log = (FrameSound*)mem_alloc(SOUND_LOG_BYTES, MEM_REPLAY_SOUNDS);
    if (!sound_log) {
        fprintf(stderr, "Unable to allocate the replay sound log\n");
        return 1;
    }
    memset(sound_log, 0, SOUND_LOG_BYTES);
    sound_top = 0;
    return 0;
}

void frame_sounds_free()
{
    mem_free_sized(sound_log, MEM_REPLAY_SOUNDS, SOUND_LOG_BYTES);
    sound_log = nullptr;
    sound_top = 0;
}

void frame_sounds_clear()
{
    // With sound_top 300, only 300 × 1,536 bytes are zeroed; the frames above were never written.
    if (sound_log)
        memset(sound_log, 0, sizeof(FrameSound) * FRAME_SOUND_SLOTS * (size_t)sound_top);
    sound_top = 0;
}

void frame_sounds_add(int frame, int set, int channel, int effect, int interrupt, float volume)
{
    FrameSound* slots = frame_slots(frame);
    if (!slots)
        return;
    // The first free slot is taken; once all 64 are used, further sounds of that frame are
    // dropped.
    for (int i = 0; i < FRAME_SOUND_SLOTS; i++) {
        FrameSound* s = &slots[i];
        if (s->used)
            continue;
        s->set = set;
        s->used = 1;
        s->channel = channel;
        s->effect = effect;
        s->volume = volume;
        s->interrupt = interrupt;
        // Raising sound_top makes the next clear reach this frame.
        if (frame >= sound_top)
            sound_top = frame + 1;
        return;
    }
}

void frame_sounds_play(int frame)
{
    const FrameSound* slots = frame_slots(frame);
    if (!slots || !sound_player)
        return;
    // The loop may stop at the first unused slot because slots fill in order and a clear zeroes
    // whole frames.
    for (int i = 0; i < FRAME_SOUND_SLOTS && slots[i].used; i++)
        sound_player(slots[i].set, slots[i].channel, slots[i].effect, slots[i].interrupt, slots[i].volume);
}

void frame_sounds_set_player(FrameSoundPlayer player) { sound_player = player; }

static FrameSpeech* frame_speech(int frame)
{
    if (!speech_log || !frame_in_range(frame))
        return nullptr;
    return &speech_log[frame];
}

int frame_speech_alloc()
{
    if (speech_log)
        return 0;
    speech_log = (FrameSpeech*)mem_alloc(SPEECH_LOG_BYTES, MEM_REPLAY_SPEECH);
    if (!speech_log) {
        fprintf(stderr, "Unable to allocate the replay speech log\n");
        return 1;
    }
    memset(speech_log, 0, SPEECH_LOG_BYTES);
    return 0;
}

void frame_speech_free()
{
    mem_free_sized(speech_log, MEM_REPLAY_SPEECH, SPEECH_LOG_BYTES);
    speech_log = nullptr;
}

void frame_speech_clear()
{
    if (speech_log)
        memset(speech_log, 0, SPEECH_LOG_BYTES);
}

void frame_speech_store(int frame)
{
    FrameSpeech* s = frame_speech(frame);
    if (!s)
        return;
    for (int p = 0; p < 2; p++) {
        const Player* pl = player_get(p);
        // Logged only where it was set, so playback shows it once.
        if (!pl || pl->emote.text[0] == '\0' || pl->emote.frame != frame)
            continue;
        n_strncpyz(s->text[p], pl->emote.text, sizeof s->text[p]);
    }
}

void frame_speech_play(int frame)
{
    const FrameSpeech* s = frame_speech(frame);
    if (!s)
        return;
    for (int p = 0; p < 2; p++) {
        // A fighter with no logged text keeps whatever emote is already showing.
        if (s->text[p][0] != '\0')
            player_set_emote(p, s->text[p], FRAME_SPEECH_SECONDS);
    }
}

const char* frame_speech_get(int frame, int fighter)
{
    const FrameSpeech* s = frame_speech(frame);
    if (!s || fighter < 0 || fighter > 1)
        return nullptr;
    // A cleared frame yields "", since the log is zero-filled.
    return s->text[fighter];
}

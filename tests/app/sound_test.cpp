/*
 * Tests the game's sound layer on SDL_mixer: loading sound sets, playing effects on channels, the
 * per-frame log of sounds kept for replays, and how hits, impacts, breaks, triggers, match ends
 * and shouts choose their effects. SoundTest opens audio once per suite and makes a silent marker
 * chunk. Before each test it links the real sounds into a scratch folder, enables every category
 * and routes the frame log into the logged vector through log_sound. A test sees what played by
 * marking every channel with the marker and asking which sample of a set the channel last took
 * (played_on), and sees what was logged by replaying one frame through log_of. SoundLoadTest
 * writes WAV files of known lengths instead, so a loaded sample's length tells which folder it
 * came from.
 */
#include "base/sound.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/fight_hooks_install.h"
#include "bench/fight_driver.h"
#include "net/fight_events_apply.h"
#include "net/fight_hooks_fill.h"
#include "net/frame_events.h"
#include "simulation/simulation.h"
#include "simulation/world.h"
#include "tests/support/audio_test.h"
#include "tests/support/layer_hooks.h"

using namespace vk_test_support;

namespace {

// One call of the log player, with fields in the order log_sound receives them.
struct LoggedSound {
    int set, channel, effect, interrupt;
    float volume;
};

// Filled by log_sound and emptied by log_of before each replay, so log_of returns only the entries
// of the frame asked for.
std::vector<LoggedSound> logged;

void log_sound(int set, int channel, int effect, int interrupt, float volume)
{
    logged.push_back({set, channel, effect, interrupt, volume});
}

// The sounds the replay log holds for a frame.
std::vector<LoggedSound> log_of(int frame)
{
    logged.clear();
    // Replays the entries the log keeps for this frame through the player registered with
    // frame_sounds_set_player, which appends them to logged.
    frame_sounds_play(frame);
    return logged;
}

class SoundTest : public ::testing::Test {
protected:
    // Shared by every test of the suite and freed only after all channels are halted in
    // TearDownTestSuite.
    static Mix_Chunk* marker;
    ScratchDir scratch;

    static void SetUpTestSuite()
    {
        ASSERT_EQ(0, audio_test_open());
        // A chunk no set holds: a channel still carrying it played nothing since it was marked.
        static Uint8 quiet[4096];
        // Mix_QuickLoad_RAW uses the buffer in place rather than copying it, which is why the
        // buffer is static and outlives this function.
        marker = Mix_QuickLoad_RAW(quiet, sizeof quiet);
        ASSERT_NE(nullptr, marker);
    }

    static void TearDownTestSuite()
    {
        // Halting every channel (-1) first means no channel still plays a chunk when the marker
        // and the sets are freed.
        Mix_HaltChannel(-1);
        Mix_FreeChunk(marker);
        free_sound_sets();
        audio_test_close();
    }

    void SetUp() override
    {
        scratch.enter();
        std::filesystem::create_directories("data");
        // Loads run relative to the scratch folder, so the real sound files are linked in as
        // data/sounds.
        std::filesystem::create_directory_symlink(VK_SOUND_DIR, "data/sounds");
        for (int i = 0; i < NUM_SOUND_CATEGORIES; i++)
            sound_category_table[i].enabled = 1;
        sound_enable();
        set_sound_volume(SOUND_MAX_VOLUME);
        // The log must exist before it is cleared or given a player; TearDown frees it again.
        ASSERT_EQ(0, frame_sounds_alloc());
        frame_sounds_clear();
        frame_sounds_set_player(&log_sound);
        GameState* gs = get_game_state();
        gs->num_players = 2;
        gs->ghost_mode = 0;
        // Plays made during a test are logged under this frame, which is why the tests read their
        // log with log_of(9).
        gs->match_frame = 9;
        // Resets the per-fighter values that the hit, impact and break sounds compare against, so
        // every test starts from zero.
        for (int i = 0; i < 2; i++) {
            Player* p = player_get(i);
            p->player_index = i;
            p->injury = p->hit_injury_prev = p->pain_injury_prev = 0.0f;
            p->ground_speed = p->ground_speed_prev = 0.0f;
            p->broken_count = p->sound_played = 0;
        }
    }

    void TearDown() override
    {
        Mix_HaltChannel(-1);
        free_sound_sets();
        frame_sounds_set_player(nullptr);
        frame_sounds_free();
        scratch.leave();
    }

    // Loads the generated effects into every set.
    static void load_generated()
    {
        // No custom folder of that name exists, so each set gets the default samples.
        for (int s = 0; s < NUM_SOUND_SETS; s++)
            ASSERT_EQ(0, load_custom_sound(s, "nobody", 0));
    }

    static void mark_channels()
    {
        // Playing and at once halting leaves the marker as the chunk Mix_GetChunk reports for the
        // channel, so any later play on it replaces the marker.
        for (int ch = 0; ch < SOUND_CHANNELS; ch++) {
            Mix_PlayChannel(ch, marker, 0);
            Mix_HaltChannel(ch);
        }
    }

    // Loops without end (-1), so the channel is still busy when the next play asks for it.
    static void busy_channel(int ch) { Mix_PlayChannel(ch, marker, -1); }

    // The effect of `set` that a channel started since it was marked; -1 for none or another set's.
    static int played_on(int channel, int set)
    {
        const Mix_Chunk* chunk = Mix_GetChunk(channel);
        // The loop stops on an empty channel or on the marker, so both give -1, as does a chunk
        // that is not one of this set's samples.
        for (int e = 0; chunk && chunk != marker && e < NUM_SOUND_EFFECTS; e++) {
            if (sound_sample(set, e) == chunk)
                return e;
        }
        return -1;
    }
};

Mix_Chunk* SoundTest::marker = nullptr;

TEST_F(SoundTest, GeneratedEffectsAllLoadInBothVoices)
{
    testing::internal::CaptureStderr();
    ASSERT_EQ(0, load_custom_sound(0, "nobody", 0));
    ASSERT_EQ(0, load_custom_sound(1, "ukeko", 3));
    // Any loader complaint on stderr would fail here, so every effect file must load for both
    // voices.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    for (int e = 0; e < NUM_SOUND_EFFECTS; e++) {
        SCOPED_TRACE(sound_effect_table[e].file);
        // Each table entry's id equals its own index.
        EXPECT_EQ(e, sound_effect_table[e].id);
        ASSERT_NE(nullptr, sound_sample(0, e));
        ASSERT_NE(nullptr, sound_sample(1, e));
    }
    // The female voice has its own pain, shout and kiai.
    EXPECT_NE(sound_sample(0, SOUND_KIAI)->alen, sound_sample(1, SOUND_KIAI)->alen);
    // An effect the voices share, such as the grip, has the same length in both sets.
    EXPECT_EQ(sound_sample(0, SOUND_GRIP)->alen, sound_sample(1, SOUND_GRIP)->alen);
}

TEST_F(SoundTest, SwitchedOffCategoryNeitherPlaysNorLogs)
{
    load_generated();
    struct Row {
        int audio_on;
        int pain_enabled;
        int played;
        int logged;
    };
    // Switching pain off silences both effects 4 and 5, and so does switching audio off; in
    // neither case is anything logged.
    const Row rows[] = {{1, 1, 1, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "audio " << row.audio_on << " pain " << row.pain_enabled);
        frame_sounds_clear();
        mark_channels();
        row.audio_on ? sound_enable() : sound_disable();
        sound_category_table[SOUND_CAT_PAIN].enabled = row.pain_enabled;
        play_sound(1, 3, 4, 1, 1);
        play_sound_volume(0, 2, 5, 1, 0.5f, 0, 1);
        EXPECT_EQ(row.played ? 4 : -1, played_on(3, 1));
        EXPECT_EQ(row.played ? 5 : -1, played_on(2, 0));
        EXPECT_EQ(row.logged ? 2u : 0u, log_of(9).size());
    }
}

TEST_F(SoundTest, VolumeZeroLogsButDoesNotPlay)
{
    load_generated();
    mark_channels();
    set_sound_volume(0);
    play_sound(0, 1, SOUND_GRIP, 1, 1);
    EXPECT_EQ(-1, played_on(1, 0));
    // A scale that rounds the volume to 0 also logs only.
    set_sound_volume(4);
    // With a master volume of 4, a scale of 0.2 gives 0.8, which ends as 0: the call is logged but
    // no channel plays.
    play_sound_volume(1, 5, 40, 0, 0.2f, 0, 1);
    EXPECT_EQ(-1, played_on(5, 1));
    const std::vector<LoggedSound> log = log_of(9);
    ASSERT_EQ(2u, log.size());
    EXPECT_EQ(SOUND_GRIP, log[0].effect);
    // The log keeps the requested scale, not the volume after the master setting.
    EXPECT_EQ(1.0f, log[0].volume);
    EXPECT_EQ(40, log[1].effect);
    EXPECT_EQ(0.2f, log[1].volume);
    // Not logged, played at the master volume.
    play_sound(0, 1, SOUND_GRIP, 1, 0);
    EXPECT_EQ(SOUND_GRIP, played_on(1, 0));
    // A scale of 1 at master volume 4 sets the channel's volume to exactly 4.
    EXPECT_EQ(4, Mix_Volume(1, -1));
    EXPECT_EQ(2u, log_of(9).size());
}

TEST_F(SoundTest, RunningSoundIsCutOnlyWithInterrupt)
{
    load_generated();
    mark_channels();
    busy_channel(6);
    // Without interrupt the looping marker keeps the channel; with it, the click replaces the
    // marker.
    play_sound(2, 6, SOUND_MENU_CLICK, 0, 0);
    EXPECT_EQ(-1, played_on(6, 2));
    play_sound(2, 6, SOUND_MENU_CLICK, 1, 0);
    EXPECT_EQ(SOUND_MENU_CLICK, played_on(6, 2));
}

TEST_F(SoundTest, HitThresholdsPickEffectVolumeAndInterrupt)
{
    load_generated();
    struct Row {
        float grown;
        int busy;  // the fighter's channel is still playing
        int effect;
        int volume;
    };
    // Growth is injury minus hit_injury_prev: 600 plays effect 11 at volume 64 but not over a busy
    // channel, 1500 plays 12 at full volume, 9000 plays 15 even over a busy channel, while 2500 on
    // a busy channel, 500 and 0.5 play nothing.
    const Row rows[] = {
        {600, 0, 11, 64},   {600, 1, -1, 0},  {9000, 0, 15, 128}, {9000, 1, 15, 128},
        {1500, 0, 12, 128}, {2500, 1, -1, 0}, {500, 0, -1, 0},    {0.5f, 0, -1, 0},
    };
    for (int player = 0; player < 2; player++) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "fighter " << player << " grown " << row.grown << " busy " << row.busy);
            mark_channels();
            if (row.busy)
                busy_channel(player);
            Player* p = player_get(player);
            // A baseline of 1000 makes the growth exactly row.grown.
            p->hit_injury_prev = 1000.0f;
            p->injury = 1000.0f + row.grown;
            play_hit_sound(player, player, 9);
            // A hit plays on the fighter's own channel in the fighter's own set.
            EXPECT_EQ(row.effect, played_on(player, player));
            if (row.effect != -1) {
                EXPECT_EQ(row.volume, Mix_Volume(player, -1));
            }
            // The baseline moves up to the current injury after every call, whether or not a sound
            // played.
            EXPECT_EQ(p->injury, p->hit_injury_prev);
        }
    }
}

TEST_F(SoundTest, ImpactRowRepeatedByEitherFighterPlaysOnce)
{
    load_generated();
    // The remembered row is shared by the whole run; two different rows make it known.
    auto impact = [](int player, float v) {
        Player* p = player_get(player);
        p->ground_speed_prev = 0.0f;
        p->ground_speed = 2.0f * v;
        return play_impact_sound(player, 0, 6);
    };
    impact(0, 3.5f);
    ASSERT_EQ(5, impact(0, 2.5f));
    struct Row {
        int player;
        float v;
        int effect;
        int volume;
    };
    // A repeat is judged across fighters: fighter 1 at 12 after fighter 0 at 15, fighter 1 at 60
    // after fighter 0 at 60, and fighter 0 at 4 after fighter 1 at 4 all stay silent, while
    // changing rows plays again.
    const Row rows[] = {
        {0, 15, 19, 128}, {1, 12, -1, 0},   {0, 11, -1, 0}, {0, 60, 17, 128}, {1, 60, -1, 0},
        {1, 4, 21, 25},   {0, 0.5f, -1, 0}, {0, 4, -1, 0},  {0, 6, 18, 25},   {0, 25, 16, 128},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "fighter " << row.player << " v " << row.v);
        mark_channels();
        impact(row.player, row.v);
        EXPECT_EQ(row.effect, played_on(0, row.player));
        if (row.effect != -1) {
            EXPECT_EQ(row.volume, Mix_Volume(0, -1));
        }
        const Player* p = player_get(row.player);
        // On an even frame the gathered speed moves into ground_speed_prev and ground_speed starts
        // again from 0.
        EXPECT_EQ(0.0f, p->ground_speed);
        EXPECT_EQ(2.0f * row.v, p->ground_speed_prev);
    }
    // Odd frames gather the ground speed on.
    Player* p = player_get(0);
    p->ground_speed = 99.0f;
    // Frame 7 plays nothing and leaves the 99 in place for a later even frame.
    EXPECT_EQ(-1, play_impact_sound(0, 0, 7));
    EXPECT_EQ(99.0f, p->ground_speed);
}

TEST_F(SoundTest, BreakSoundPlaysOncePerBreakWithTheFrameVariation)
{
    load_generated();
    GameState* gs = get_game_state();
    struct Row {
        int player;
        int pending;
        int frame;
        int effect;
    };
    // The same pending break gives effect 24 at frame 7 but 22 at frame 10, so the match frame
    // varies the effect.
    const Row rows[] = {{0, 22, 7, 24}, {1, 22, 10, 22}, {1, 59, 14, 63}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "fighter " << row.player << " frame " << row.frame);
        mark_channels();
        frame_sounds_clear();
        gs->match_frame = row.frame;
        Player* p = player_get(row.player);
        p->broken_count++;
        p->sound_pending = row.pending;
        play_dismember_sounds(gs);
        EXPECT_EQ(row.effect, played_on(6, row.player));
        // sound_played catching up with broken_count is what keeps the second call below silent.
        EXPECT_EQ(p->broken_count, p->sound_played);
        mark_channels();
        play_dismember_sounds(gs);
        EXPECT_EQ(-1, played_on(6, row.player));
        // The break is logged once, under the frame it played on.
        const std::vector<LoggedSound> log = log_of(row.frame);
        ASSERT_EQ(1u, log.size());
        EXPECT_EQ(row.effect, log[0].effect);
    }
}

TEST_F(SoundTest, TriggerSoundsOutsideTheTablePlayNothing)
{
    load_generated();
    const struct {
        int n;
        int effect;
    } rows[] = {{0, -1}, {1, 61}, {7, 67}, {8, -1}, {-1, -1}, {255, -1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.n);
        mark_channels();
        play_trigger_sound(row.n);
        EXPECT_EQ(row.effect, played_on(7, SOUND_SET_OWN));
    }
}

TEST_F(SoundTest, MatchEndSoundsByResult)
{
    load_generated();
    GameState* gs = get_game_state();
    struct Row {
        int kind;
        int winner;
        int set;
        int channel;
        int effect;
    };
    // The trigger result plays in both sets on channel 7; the loser's cuts the winner's.
    const Row rows[] = {{0, 0, 0, 7, SOUND_WIN},   {0, 1, 1, 7, SOUND_WIN}, {1, -1, 1, 0, SOUND_DRAW},
                        {1, -1, 0, 1, SOUND_DRAW}, {2, 1, 0, 7, SOUND_DQ},  {3, 0, 1, 7, SOUND_TRIGGER}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "result " << row.kind << " winner " << row.winner);
        mark_channels();
        gs->result_kind = row.kind;
        gs->winners[0] = row.winner;
        // Only the chunk a channel took last is seen, so on a shared channel the test sees the
        // sound that cut the other.
        play_match_end_sounds(gs);
        EXPECT_EQ(row.effect, played_on(row.channel, row.set));
    }
}

TEST_F(SoundTest, KiaiComparesLoadedSamplesAndNeverReadsAMissingOne)
{
    struct Row {
        const char* fighter0;  // nullptr: set left empty
        const char* fighter1;
        int set0_plays;
        int set1_plays;
    };
    // Identical shouts in both sets play once, on channel 2 of set 0; different ones also play on
    // channel 3 of set 1; an empty set plays nothing.
    const Row rows[] = {
        {"zuli", "vav", 1, 0},    // one voice: one shout
        {"zuli", "ukeko", 1, 1},  // two voices
        {nullptr, "ukeko", 0, 1},
        {"zuli", nullptr, 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.fighter0 ? row.fighter0 : "-") << " "
                                        << (row.fighter1 ? row.fighter1 : "-"));
        free_sound_sets();
        if (row.fighter0) {
            ASSERT_EQ(0, load_custom_sound(0, row.fighter0, 0));
        }
        if (row.fighter1) {
            ASSERT_EQ(0, load_custom_sound(1, row.fighter1, 0));
        }
        mark_channels();
        play_kiai_sounds();
        EXPECT_EQ(row.set0_plays ? SOUND_KIAI : -1, played_on(2, 0));
        EXPECT_EQ(row.set1_plays ? SOUND_KIAI : -1, played_on(3, 1));
    }
}

// The sounds of the fight's record, as the game plays them; nothing else of the window side.
static void play_sound_events(const FightEvent* ev)
{
    // Only the sound events of the fight record reach apply_window_fight_event; every other kind
    // is dropped.
    switch (ev->kind) {
    case FIGHT_EVENT_FRAME_SOUNDS:
    case FIGHT_EVENT_DISMEMBER_SOUNDS:
    case FIGHT_EVENT_FREEZE_ENTER_SOUND:
    case FIGHT_EVENT_FREEZE_EXIT_SOUND:
    case FIGHT_EVENT_FIGHT_START_SOUNDS:
    case FIGHT_EVENT_GRIP_SOUND:
    case FIGHT_EVENT_TRIGGER_SOUND:
    case FIGHT_EVENT_SHOUT_SOUND:
        apply_window_fight_event(ev);
        break;
    default:
        break;
    }
}

// The frame sounds of a whole fight, as the game plays them: each kind of sound
// only on the frames of its cadence, and the fight does sound.
TEST_F(SoundTest, StandardFightSoundsOnTheirCadences)
{
    load_generated();
    static FightScript script;
    ASSERT_EQ(0, fight_script_load(VK_TEST_DATA_DIR "/../support/standard_fight.moves", &script));
    FightHooks hooks{};
    fill_headless_fight_hooks(&hooks);
    set_fight_hooks(&hooks);
    // The headless hooks run the fight without a window, and its sound events pass through the
    // filter above.
    set_window_fight_events(&play_sound_events);
    FightSetup setup = {};
    setup.matchframes = 500;
    setup.script = &script;
    FightOutcome out;
    const int played = play_fight(&setup, &out);
    set_fight_hooks(nullptr);
    frame_sounds_set_player(&log_sound);
    ASSERT_EQ(0, played);
    struct Kind {
        int first, last;  // effects
        int period;       // frames
    };
    // Effects 0 to 7 may sound only on multiples of 20 frames, hits (8 to 15) and 27 to 28 every
    // 3, impacts (16 to 21) every 6, and 40 to 48 every 4.
    const Kind kinds[] = {{0, 7, 20}, {8, 15, 3}, {16, 21, 6}, {27, 28, 3}, {40, 48, 4}};
    int counts[NUM_SOUND_EFFECTS] = {};
    // Reading one frame past the last covers sounds logged right after the fight ends.
    for (int f = 0; f <= out.frames + 1; f++) {
        for (const LoggedSound& s : log_of(f)) {
            SCOPED_TRACE(testing::Message() << "frame " << f << " effect " << s.effect);
            ASSERT_GE(s.effect, 0);
            ASSERT_LT(s.effect, NUM_SOUND_EFFECTS);
            counts[s.effect]++;
            for (const Kind& k : kinds) {
                if (s.effect >= k.first && s.effect <= k.last) {
                    EXPECT_EQ(0, f % k.period);
                }
            }
        }
    }
    int hits = 0, impacts = 0;
    for (int e = 8; e <= 15; e++)
        hits += counts[e];
    for (int e = 16; e <= 21; e++)
        impacts += counts[e];
    // Both hits and impacts must have sounded, so the cadence checks above did not pass on an
    // empty log.
    EXPECT_GT(hits, 0);
    EXPECT_GT(impacts, 0);
}

class SoundLoadTest : public SoundTest {
protected:
    void SetUp() override
    {
        scratch.enter();
        // Every default sample is 1,000 samples long but for the effect's own number added, and
        // "splash8.wav" is missing everywhere.
        for (int e = 0; e < NUM_SOUND_EFFECTS; e++) {
            // Effect 48 is the one left without a file.
            if (e != 48) {
                ASSERT_EQ(0, write_test_wav(std::string("data/sounds/") + sound_effect_table[e].file, 1000 + e));
            }
        }
        ASSERT_EQ(0, write_test_wav("data/sounds/female/pain1.wav", 3001));
        ASSERT_EQ(0, write_test_wav("data/sounds/female/pain2.wav", 3002));
        // The custom folders hold only some effects, so every other effect must fall back to the
        // voice folder or the defaults.
        ASSERT_EQ(0, write_test_wav("custom/ukeko/pain2.wav", 5002));
        ASSERT_EQ(0, write_test_wav("custom/ukeko/shout.wav", 5055));
        ASSERT_EQ(0, write_test_wav("custom/bob/shout.wav", 6055));
        // What a name escaping "custom" would reach.
        ASSERT_EQ(0, write_test_wav("evil/shout.wav", 7055));
        ASSERT_EQ(0, write_test_wav("shout.wav", 7056));
        sound_enable();
    }
};

TEST_F(SoundLoadTest, CustomFolderThenVoiceFolderThenDefaults)
{
    struct Row {
        const char* name;
        int voice;
        int effect;
        uint32_t samples;
    };
    // Voice 1 takes the female pain, voices 0, 2 and -3 take the defaults, the custom folder wins
    // over both, and the names ukeko and varoro get the female pain even at voice 0.
    const Row rows[] = {
        {"ukeko", 0, 55, 5055}, {"ukeko", 0, 1, 5002}, {"ukeko", 0, 0, 3001},  {"ukeko", 0, 7, 1007},
        {"bob", 1, 55, 6055},   {"bob", 1, 0, 3001},   {"bob", 1, 1, 3002},    {"bob", 0, 0, 1000},
        {"bob", 2, 0, 1000},    {"bob", -3, 0, 1000},  {"varoro", 0, 1, 3002}, {"nobody", 1, 67, 1067},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.name << " voice " << row.voice << " effect " << row.effect);
        testing::internal::CaptureStderr();
        ASSERT_EQ(0, load_custom_sound(2, row.name, row.voice));
        const std::string err = testing::internal::GetCapturedStderr();
        const Mix_Chunk* chunk = sound_sample(2, row.effect);
        ASSERT_NE(nullptr, chunk);
        // Each written sample count maps through mixed_length to a distinct chunk length, so equal
        // lengths name the source file.
        EXPECT_EQ(mixed_length(row.samples), chunk->alen);
        // The one missing sample: an empty slot and one line.
        EXPECT_EQ(nullptr, sound_sample(2, 48));
        // The missing file gives exactly one stderr line, starting with its name.
        EXPECT_EQ(0u, err.find("load_custom_sound: splash8.wav "));
        EXPECT_EQ(1, (int)std::count(err.begin(), err.end(), '\n'));
    }
}

TEST_F(SoundLoadTest, HostileNameLoadsNothingFromOutsideItsFolder)
{
    const char* names[] = {"../evil", "..", "../../x", "/tmp", "a/b", "", "bad\nname"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        ASSERT_EQ(0, load_custom_sound(0, name, 0));
        testing::internal::GetCapturedStderr();
        // Every such name still loads, but the shout is the default (1055), never evil/shout.wav
        // (7055) or ./shout.wav (7056).
        ASSERT_NE(nullptr, sound_sample(0, 55));
        EXPECT_EQ(mixed_length(1055), sound_sample(0, 55)->alen);
    }
    // A null name and set numbers 3 and -1 return 2 and load nothing.
    EXPECT_EQ(2, load_custom_sound(0, nullptr, 0));
    EXPECT_EQ(2, load_custom_sound(3, "bob", 0));
    EXPECT_EQ(2, load_custom_sound(-1, "bob", 0));
}

// The device that could not be opened stays unavailable for the rest of the
// run, so this runs in a child process of its own.
TEST(SoundDeathTest, WithoutADeviceEverythingIsSilent)
{
    // The threadsafe style runs the test binary again from the start for the child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto silent_run = [] {
        frame_sounds_alloc();
        frame_sounds_set_player(&log_sound);
        sound_unavailable();
        sound_enable();
        play_sound(2, 7, SOUND_SHOUT, 1, 1);
        set_sound_volume(50);
        // After sound_unavailable, enabling does not turn sound on, loading returns 1, nothing is
        // logged, and the volume reads 0 while the setting keeps 50.
        const int ok = !sound_is_on() && load_custom_sound(2, "bob", 0) == 1 && log_of(get_match_frame()).empty() &&
                       get_sound_volume() == 0 && get_sound_volume_setting() == 50 &&
                       sound_sample(2, SOUND_SHOUT) == nullptr;
        // The result leaves the child only through its exit code, which EXPECT_EXIT checks.
        exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(silent_run(), testing::ExitedWithCode(0), "");
}

TEST(FrameSoundLog, KeepsSixtyFourSoundsAFrameWithinTheReplayFrames)
{
    ASSERT_EQ(0, frame_sounds_alloc());
    frame_sounds_clear();
    frame_sounds_set_player(&log_sound);
    for (int i = 0; i < 70; i++)
        frame_sounds_add(5, i % 3, i % 8, i, i & 1, 0.5f);
    frame_sounds_add(-1, 0, 0, 1, 0, 1.0f);
    frame_sounds_add(4198, 0, 0, 1, 0, 1.0f);
    frame_sounds_add(4197, 2, 7, 60, 1, 1.0f);
    std::vector<LoggedSound> log = log_of(5);
    // Of 70 sounds added to one frame only the first 64 are kept, in the order they were added.
    ASSERT_EQ(64u, log.size());
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(i, log[i].effect);
        EXPECT_EQ(i % 8, log[i].channel);
    }
    // Frame 4197 is kept, while frames 4198 and -1 are dropped.
    EXPECT_EQ(1u, log_of(4197).size());
    EXPECT_EQ(0u, log_of(-1).size());
    EXPECT_EQ(0u, log_of(4198).size());
    frame_sounds_clear();
    EXPECT_EQ(0u, log_of(5).size());
    frame_sounds_free();
    // Without a store nothing is kept.
    frame_sounds_add(5, 0, 0, 1, 0, 1.0f);
    EXPECT_EQ(0u, log_of(5).size());
    frame_sounds_set_player(nullptr);
}

}  // namespace

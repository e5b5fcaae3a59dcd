/*
 * Checks three things: fill_headless_fight_hooks sets only the hook entries a fight needs without
 * a window, those entries give the same answers as the functions they point to, and one clear
 * event empties both per-frame logs. Each test sets up the global state it reads and resets it at
 * the end.
 */
#include "net/fight_hooks_fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "custom/rpg.h"
#include "net/fight_events_apply.h"
#include "net/frame_events.h"
#include "net/move_string.h"
#include "simulation/fight_hooks.h"
#include "simulation/world.h"

namespace {

// Counts calls to count_sound, which is installed as the frame-sound player. The test can then see
// how many logged sounds a frame's playback starts. It is reset to 0 before each play.
int sounds_played = 0;
void count_sound(int, int, int, int, float) { sounds_played++; }
// Returns a fixed value; only its address matters, to show that option_get keeps the entry the
// caller put there.
int keep_option(const char*) { return 7; }

// Every headless entry is set; the entries of the window side stay as the caller left them.
TEST(FightHooksFill, SetsTheHeadlessEntriesOnly)
{
    // Value-initialised so every entry starts null; the null checks on the window-side entries
    // depend on this.
    FightHooks h{};
    h.option_get = &keep_option;
    fill_headless_fight_hooks(&h);
    const void* entries[] = {(const void*)h.apply_event,        (const void*)h.replay_cache_ready,
                             (const void*)h.encode_move_string, (const void*)h.clear_player_customs,
                             (const void*)h.rpg_stats,          (const void*)h.rpg_line};
    for (size_t i = 0; i < sizeof entries / sizeof entries[0]; i++) {
        SCOPED_TRACE(i);
        EXPECT_NE(nullptr, entries[i]);
    }
    EXPECT_EQ(&apply_fight_event, h.apply_event);
    EXPECT_EQ(&keep_option, h.option_get);
    EXPECT_EQ(nullptr, h.script_enter_frame);
    EXPECT_EQ(nullptr, h.window_minimized);
    // A null table must simply return; nothing is checked beyond not crashing.
    fill_headless_fight_hooks(nullptr);
}

// The entries answer as the functions they stand for.
TEST(FightHooksFill, EntriesAnswerAsTheirFunctions)
{
    FightHooks h{};
    fill_headless_fight_hooks(&h);
    *get_rpg_stats(1) = RpgStats{110, 200, 120, 90, 100, 80};
    // The hook must hand back the same pointer the stats store gives, not a copy; -1 is out of
    // range and yields null.
    EXPECT_EQ(get_rpg_stats(1), h.rpg_stats(1));
    EXPECT_EQ(nullptr, h.rpg_stats(-1));
    const std::string expected = write_rpg(1, get_rpg_stats(1));
    EXPECT_EQ(expected, h.rpg_line(1));
    // Zeroes fighter 1's stats again so the values written above do not reach later tests through
    // the shared store.
    memset(get_rpg_stats(1), 0, sizeof(RpgStats));

    // The states cycle 1, 2, 3, 4 across all 20 entries, so each value appears; the direct and
    // hooked encodings must match in both return value and text.
    int32_t states[20];
    for (int i = 0; i < 20; i++)
        states[i] = 1 + i % 4;
    char direct[32], hooked[32];
    EXPECT_EQ(encode_move_string(states, 1, 0, direct, sizeof direct),
              h.encode_move_string(states, 1, 0, hooked, sizeof hooked));
    EXPECT_STREQ(direct, hooked);
}

// One event empties both frame logs, as a fight start does.
TEST(FightHooksFill, FrameEventsClearEmptiesSoundsAndSpeech)
{
    // Both logs must allocate before use; they are freed at the end, speech first.
    ASSERT_EQ(0, frame_sounds_alloc());
    ASSERT_EQ(0, frame_speech_alloc());
    frame_sounds_set_player(&count_sound);
    frame_sounds_add(3, 0, 1, 2, 0, 1.0f);
    sounds_played = 0;
    frame_sounds_play(3);
    EXPECT_EQ(1, sounds_played);
    Player* p = player_get(0);
    // The player is restored right after the store event, so the later "oss" can only come from
    // the speech log.
    const Player saved = *p;
    strcpy(p->emote.text, "oss");
    p->emote.frame = 3;
    FightEvent store = fight_event_make(FIGHT_EVENT_FRAME_SPEECH_STORE);
    store.arg[0] = 3;
    apply_fight_event(&store);
    *p = saved;
    EXPECT_STREQ("oss", frame_speech_get(3, 0));
    const FightEvent clear = fight_event_make(FIGHT_EVENT_FRAME_EVENTS_CLEAR);
    apply_fight_event(&clear);
    sounds_played = 0;
    frame_sounds_play(3);
    EXPECT_EQ(0, sounds_played);
    EXPECT_STREQ("", frame_speech_get(3, 0));
    // Removes the counting player before freeing the logs so no later code calls count_sound.
    frame_sounds_set_player(nullptr);
    frame_speech_free();
    frame_sounds_free();
}

}  // namespace

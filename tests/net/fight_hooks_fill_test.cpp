#include "net/fight_hooks_fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "custom/rpg.h"
#include "net/frame_events.h"
#include "net/move_string.h"
#include "simulation/fight_hooks.h"
#include "simulation/world.h"

namespace {

int sounds_played = 0;
void count_sound(int, int, int, int, float) { sounds_played++; }
void keep_chat(const char*, int) {}

// Every headless entry is set; the entries of the window side stay as the caller left them.
TEST(FightHooksFill, SetsTheHeadlessEntriesOnly) {
  FightHooks h{};
  h.chat_message = &keep_chat;
  fill_headless_fight_hooks(&h);
  const void* entries[] = {
      (const void*)h.replay_cache_clear,      (const void*)h.replay_cache_store_frame,
      (const void*)h.replay_cache_store_joints, (const void*)h.replay_cache_store_state,
      (const void*)h.replay_cache_ready,      (const void*)h.replay_cache_add_event,
      (const void*)h.replay_cache_add_hit,    (const void*)h.replay_cache_store_blood,
      (const void*)h.frame_events_clear,      (const void*)h.frame_speech_store,
      (const void*)h.encode_move_string,      (const void*)h.trails_reset,
      (const void*)h.trails_update,           (const void*)h.hair_reload_all,
      (const void*)h.commit_received_customs, (const void*)h.clear_player_customs,
      (const void*)h.rpg_stats,               (const void*)h.rpg_line};
  for (size_t i = 0; i < sizeof entries / sizeof entries[0]; i++) {
    SCOPED_TRACE(i);
    EXPECT_NE(nullptr, entries[i]);
  }
  EXPECT_EQ(&keep_chat, h.chat_message);
  EXPECT_EQ(nullptr, h.show_message);
  EXPECT_EQ(nullptr, h.option_get);
  fill_headless_fight_hooks(nullptr);
}

// The entries answer as the functions they stand for.
TEST(FightHooksFill, EntriesAnswerAsTheirFunctions) {
  FightHooks h{};
  fill_headless_fight_hooks(&h);
  *get_rpg_stats(1) = RpgStats{110, 200, 120, 90, 100, 80};
  EXPECT_EQ(get_rpg_stats(1), h.rpg_stats(1));
  EXPECT_EQ(nullptr, h.rpg_stats(-1));
  const std::string expected = write_rpg(1, get_rpg_stats(1));
  EXPECT_EQ(expected, h.rpg_line(1));
  memset(get_rpg_stats(1), 0, sizeof(RpgStats));

  int32_t states[20];
  for (int i = 0; i < 20; i++) states[i] = 1 + i % 4;
  char direct[32], hooked[32];
  EXPECT_EQ(encode_move_string(states, 1, 0, direct, sizeof direct),
            h.encode_move_string(states, 1, 0, hooked, sizeof hooked));
  EXPECT_STREQ(direct, hooked);
}

// One entry empties both frame logs, as a fight start does.
TEST(FightHooksFill, FrameEventsClearEmptiesSoundsAndSpeech) {
  ASSERT_EQ(0, frame_sounds_alloc());
  ASSERT_EQ(0, frame_speech_alloc());
  frame_sounds_set_player(&count_sound);
  frame_sounds_add(3, 0, 1, 2, 0, 1.0f);
  sounds_played = 0;
  frame_sounds_play(3);
  EXPECT_EQ(1, sounds_played);
  Player* p = player_get(0);
  const Player saved = *p;
  strcpy(p->emote.text, "oss");
  p->emote.frame = 3;
  FightHooks h{};
  fill_headless_fight_hooks(&h);
  h.frame_speech_store(3);
  *p = saved;
  EXPECT_STREQ("oss", frame_speech_get(3, 0));
  h.frame_events_clear();
  sounds_played = 0;
  frame_sounds_play(3);
  EXPECT_EQ(0, sounds_played);
  EXPECT_STREQ("", frame_speech_get(3, 0));
  frame_sounds_set_player(nullptr);
  frame_speech_free();
  frame_sounds_free();
}

}  // namespace

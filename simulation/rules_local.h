#ifndef SIMULATION_RULES_LOCAL_H
#define SIMULATION_RULES_LOCAL_H

// Helpers shared by the rule sources only.

#include <cstddef>
#include <cstdint>

struct MatchRules;

/// sscanf in the C locale. Returns the number of conversions, 0 (not EOF) when nothing was read.
int rules_scan(const char* text, const char* fmt, ...) __attribute__((format(scanf, 2, 3)));
/// 1 when all three values are finite: gravity and positions from outside may be "nan" or "inf".
int rules_finite3(const float v[3]);
/// Appends text behind the text in buf, cut to fit size bytes. Returns the new length.
int rules_append(char* buf, size_t size, const char* text);
/// Base-10 integer at the start of text (blanks and sign allowed), saturated to 32 bits; 0 when none.
int32_t rules_int(const char* text);
/// Appends the comma list of the turn lengths ("10" or "5,500,1") to buf. Returns the length.
int rules_format_turnframes(const MatchRules* rules, char* buf, size_t size);

/// Marks rule `id` (0..34, checked by the caller) as carried by a replay's NEWGAME line.
void rule_lock_replay_mark(int id);

/// game_type of the client state: 1 in a server match.
int rules_game_type();
/// replay_mode of the client state: non-zero while a replay plays.
int rules_replay_mode();
/// Stores the first turn length of the turnframes rule in the game state.
void rules_store_first_turn_frames(int32_t frames);

#endif

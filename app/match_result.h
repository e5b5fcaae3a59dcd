#ifndef APP_MATCH_RESULT_H
#define APP_MATCH_RESULT_H

// The end-of-match message over the scene: winners, draws,
// disqualifications, belt upgrades and streaks. Main thread only.

struct GameState;

// Font, seconds and colour of the result message; belt upgrades stay longer.
#define RESULT_FONT 2
#define RESULT_SECONDS 3
#define UPGRADE_SECONDS 100
#define DRAW_COLOR 16
// Result details of a server result (GameState::mp_result).
#define RESULT_DETAIL_UPGRADE 1
#define RESULT_DETAIL_MIN_TURNS 2
// A streak is announced from this many wins in a row.
#define STREAK_SHOWN_ABOVE 2

/// The game-over sounds, then the result message.
void finish_match(GameState* gs);
/// Shows the result of the match in `gs` as the centre-screen message and selects the fighter it is
/// about. Nothing for a null state or an unknown result kind.
void show_match_result(GameState* gs);

#endif

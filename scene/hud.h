#ifndef SCENE_HUD_H
#define SCENE_HUD_H

// The pieces of the head-up display drawn over the fight: the centre-screen
// message, the hint and joint-feedback lines, names, belts and ranks, scores,
// turn-timer rings, the meters, emotes, name flashes, shouts, the avatar
// panel of online matches and the debug overlay. The 2-D pieces draw between
// begin_2d and end_2d; positions come from the options "width" and "height"
// at the moment of drawing. Timed pieces compare against frame_time_ms.
// Main thread only.

#include "scene/message.h"

struct GameState;
struct MatchRules;
struct MpMatch;

/// The centre-screen message lines (option "message"); empties a message whose end time has passed.
void draw_message();

/// 3-D shout texts of the last 5 seconds (option "shout"); call with the scene's projection.
void draw_shout_texts();
/// The fighters' emote labels at the positions display_frame projected (option "emote").
void draw_emotes(const GameState* gs);
/// The opponents' nicks flashing for 3 seconds at the start of a server match.
void draw_name_flashes();

/// "<state> <joint>" of the selected joint at height - 60 (option "feedback").
void draw_joint_feedback(const GameState* gs);
/// The hint line at height - 30 (option "hint"); `match` may be null (no waiting flag).
void draw_hint(const GameState* gs, const MpMatch* match);
/// Returns the hint draw_hint would show now, or nullptr when it shows none; the queue text is
/// formatted into a static buffer valid until the next call.
const char* hud_hint_text(const GameState* gs, const MpMatch* match);

// What the hint line depends on, gathered from the game's records.
struct HudHintState {
    int replay_shown;  // replay_mode is not 0
    int replay_mode;
    int connected;       // a server match whose game connection is up
    int in_room;         // this client is listed in the room (0: it only watches)
    int own_is_fighter;  // this client's bout is one of the fighters'
    int queue_position;  // this client's place in the room's queue
    int bouts_complete;  // every fighter's bout is in the room
    int waiting;         // the match record's waiting flag
    int own_held;        // this client's fighter has its moves locked
    int matchmaking;
    int offline;  // game_type 0
    int match_over;
    int running_no_ghost;  // the fight runs with no ghost shown
    int fighter_selected;
};
/// Fills the state from the game's records (`match` may be null).
void hud_hint_state(const GameState* gs, const MpMatch* match, HudHintState* out);
/// The hint for a state (first rule that matches wins), or nullptr for none. The queue text is
/// formatted into buf (size bytes).
const char* hud_hint_select(const HudHintState* s, char* buf, int size);
/// Fighter names, and in server matches belts, ranks and streaks (option "name").
void draw_player_info();
/// The two injury scores at the top in font 0 (option "score"); nothing on screen 1.
void draw_scores(int screen);
/// The two half-ring turn timers at (width / 2, 42) while a server turn runs (option "timer").
/// Draws nothing when the rule "reactiontime" is not above 0.
void draw_turn_timers(const GameState* gs, const MatchRules* rules);

/// The greatest speeds, all-time and this frame (option "speedometer").
void draw_speedometer();
/// Damage of the selected item summed over the cached frames, total and last 10 (option "damagemeter").
void draw_damagemeter(const GameState* gs);
/// The two scoring bars at the top edge (option "scoringmeter").
void draw_scoring_meters(const GameState* gs);
/// The developer's joint and body readout (option "debug").
void draw_debug_overlay(const GameState* gs);

// The avatar panel of online matches (option "avatar").
/// Heads in 32 x 32 views; 3-D, inside the renderer's pushed projection.
void draw_avatar_heads();
/// Two-tone capsules beside the heads; 3-D, inside the renderer's pushed projection.
void draw_avatar_badges();
/// The fighters' custom label texts at y 116.
void draw_avatar_labels();
/// The fighters' icons at y 115.
void draw_player_icons();
/// The fighters' second icons, beyond the first.
void draw_second_icons();
/// Zeroes what the HUD animates between frames: the scoring meters and the damage-meter memory.
void hud_reset();

// What the HUD draws, one record per text, ring or bar, for whoever watches
// (the tests); the drawing itself happens either way.
enum HudDrawKind { HUD_DRAW_TEXT = 0, HUD_DRAW_RING = 1, HUD_DRAW_RECT = 2 };
enum HudAlign { HUD_ALIGN_LEFT = 0, HUD_ALIGN_RIGHT = 1, HUD_ALIGN_CENTRED = 2, HUD_ALIGN_3D = 3 };
struct HudDraw {
    int kind;          // HudDrawKind
    const char* text;  // texts only; valid during the call
    int face;
    int align;           // HudAlign; right: x is the margin, centred: x is the offset
    float x, y;          // rings: the centre; rects: the first corner
    float x2, y2;        // rects: the second corner; rings: inner and outer radius
    float start, sweep;  // rings, degrees
    int filled;          // rects: 1 filled, 0 outline
    float rgba[4];       // the drawing colour
};
typedef void (*HudDrawSpy)(const HudDraw* draw);
/// Reports every later HUD draw to `spy`; nullptr stops reporting.
void hud_set_draw_spy(HudDrawSpy spy);

#endif

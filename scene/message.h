#ifndef SCENE_MESSAGE_H
#define SCENE_MESSAGE_H

// The centre-screen message: up to three lines over the fight (match titles
// and results), shown until an end time on the frame clock (frame_time_ms)
// and faded out over its last second by draw_message (scene/hud.h).
// Main thread only.

struct GameState;

#define MESSAGE_LINES 3
#define MESSAGE_LINE_SIZE 256

struct CentreMessage {
    char lines[MESSAGE_LINES][MESSAGE_LINE_SIZE];
    int font;
    int color;         // named colour id
    int shadow_color;  // named colour id, 0 no shadow
    int duration_ms;
    int end_ms;           // frame_time_ms after which the message is emptied
    int pause_requested;  // the message froze the running fight
};

/// Sets the message (a null line is empty; longer lines are cut to 255 characters) for `seconds`
/// from the current frame time. With `pause` set while the fight runs (gs->game_paused 0) the fight
/// is frozen through toggle_pause(0) and the pause-requested flag set; otherwise the flag is cleared.
/// A null gs stands for the game's own state.
void show_message(GameState* gs, int font, int color, int seconds, const char* line1, const char* line2,
                  const char* line3, int pause, int shadow_color);
/// Empties the three lines.
void clear_message();
/// The message record; never null.
const CentreMessage* get_message();
/// Line i (0..2) of the message, "" out of range.
const char* get_message_line(int i);
/// 1 while line 1 is set and the end time has not passed, else 0.
int message_is_shown();

#endif

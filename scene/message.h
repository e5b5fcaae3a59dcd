#ifndef SCENE_MESSAGE_H
#define SCENE_MESSAGE_H

// The centre-screen message: up to three lines over the fight (match titles
// and results), shown until a deadline. The HUD draws it; this keeps it.
// Main thread only.

struct GameState;

#define MESSAGE_LINES 3
#define MESSAGE_LINE_SIZE 256

struct CentreMessage {
    char lines[MESSAGE_LINES][MESSAGE_LINE_SIZE];
    int font;
    int color;         // named colour id
    int shadow_color;  // named colour id
    int until_ms;      // SDL tick after which it is no longer shown
};

/// Sets the message (a null line is empty; longer lines are cut to 255 characters) for `seconds`;
/// with `pause` set while the game runs, pauses it as well.
void show_message(GameState* gs, int font, int color, int seconds, const char* line1, const char* line2,
                  const char* line3, int pause, int shadow_color);
/// Empties the three lines.
void clear_message();
/// The message record; never null.
const CentreMessage* get_message();
/// Line i (0..2) of the message, "" out of range.
const char* get_message_line(int i);
/// 1 while the message has a line and its time has not run out, else 0.
int message_is_shown();

#endif

#ifndef BASE_FRAME_TIME_H
#define BASE_FRAME_TIME_H

// The frame's millisecond stamp, taken once at the start of each frame
// callback. Main thread only.

/// The millisecond stamp taken at the start of the frame callback; every timed effect on screen
/// (messages, shouts, emotes, name flashes) measures against it, never against frame counts.
int get_frame_time_ms();
/// Sets the stamp (the frame callback, tests, and drawing outside the frame callback).
void set_frame_time_ms(int ms);

#endif

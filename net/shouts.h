#ifndef NET_SHOUTS_H
#define NET_SHOUTS_H

// The last four shouts: short texts placed in the scene, sent and received as
// SHOUT lines. A new shout replaces the oldest. Main thread only.

#define NUM_SHOUTS 4
// 31 characters and the terminator.
#define SHOUT_TEXT_SIZE 32
// The formatted SHOUT line.
#define SHOUT_LINE_SIZE 256

struct Shout {
    float from[3];
    float to[3];
    char text[SHOUT_TEXT_SIZE];
    int time;  // frame_time_ms when stored
};

/// Stores a shout (text cut to 31 characters; null text stores ""; null points store 0) as the newest.
void add_shout(const char* text, const float from[3], const float to[3], int time);
/// Stores a copy of the record as the newest shout; null does nothing.
void add_shout_record(const Shout* shout);
/// Ring slot i (0..3), or nullptr out of range.
const Shout* shout_get(int i);
/// Slot the next shout goes into.
int shout_next_slot();
/// Empties the ring.
void clear_shouts();
/// The SHOUT line for text (first 31 characters) from shout->from towards shout->to, in a static
/// buffer the next call overwrites: "SHOUT 0;x y z x y z 0 0 0 text\n" (the sixth number rounded).
const char* format_shout(const char* text, const Shout* shout);
/// Reads a received SHOUT text ("six numbers, three words, the text") into *out (emptied first, text
/// cut to 31 characters, numbers that are not finite stored as 0) with time. Returns 0, 1 when
/// fewer than six numbers were read (out stays empty apart from its time).
int parse_shout(const char* text, Shout* out, int time);

#endif

/*
 * Holds the frame stamp that set_frame_time_ms writes.
 */
#include "base/frame_time.h"

static int frame_time_ms = 0;

int get_frame_time_ms() { return frame_time_ms; }
void set_frame_time_ms(int ms) { frame_time_ms = ms; }

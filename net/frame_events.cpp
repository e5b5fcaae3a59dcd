#include "net/frame_events.h"

// No store is ever allocated yet, so there is nothing to clear or fill.

void frame_sounds_clear() {}

void frame_speech_clear() {}

void frame_speech_store(int frame) { (void)frame; }

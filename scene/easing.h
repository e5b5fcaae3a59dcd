#ifndef SCENE_EASING_H
#define SCENE_EASING_H

// Curves of the time since a start stamp that animate the HUD and the joints,
// measured against the frame's stamp (get_frame_time_ms). Single precision.

/// A damped oscillation: 0 before start_ms and at it, then sin(frequency t) e^(-4 t) amplitude with
/// t in seconds; settles back to 0 within about a second.
float ease_elastic(int start_ms, float frequency, float amplitude);
/// Full amplitude before start_ms, then amplitude e^(-6 u) with u the time in units of duration_s;
/// exactly 0 once u passes 5.
float ease_decay(int start_ms, float duration_s, float amplitude);

#endif

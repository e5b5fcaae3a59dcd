#ifndef NET_FIGHT_EVENTS_APPLY_H
#define NET_FIGHT_EVENTS_APPLY_H

// The one driver of the fight's record of what happened
// (simulation/fight_events.h), for the game and the headless fight driver
// alike: the replay cache, the frame events, the trails, hair and looks take
// their events here, so a fight keeps the same with or without a window; the
// rest (sounds, messages, markers, blood drawing, the game flow) goes to the
// window side the game installs.

struct FightEvent;

/// Hands ev to whoever keeps it: the replay cache, frame events, trails, hair and looks here, every
/// other kind to the window side when one is installed; a null ev does nothing.
void apply_fight_event(const FightEvent* ev);
/// 1 for the kinds apply_fight_event keeps itself (the same with or without a window); else 0.
int fight_event_headless(int kind);
/// Installs the window side's receiver (nullptr removes it): the game's sounds, messages,
/// markers, blood drawing and game flow.
void set_window_fight_events(void (*apply)(const FightEvent* ev));

#endif

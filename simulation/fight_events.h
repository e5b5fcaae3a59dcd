#ifndef SIMULATION_FIGHT_EVENTS_H
#define SIMULATION_FIGHT_EVENTS_H

// What happened in the fight, in the order it happened: sounds, messages,
// markers, blood, frames kept for the replay cache, speech, trails, the match
// begun and ended. The simulation only fills this record; the game's driver
// (the apply_event entry of the fight hooks) hands each event on to the part
// that keeps or shows it, so the simulation never calls those parts itself.
//
// When the record is handed out:
// - outside a held stretch (fight_events_hold), and for the kinds that change
//   the world or read live state (fight_event_at_once), right after the push;
// - inside a held stretch (the frame step, the fight start, the blood drawing)
//   at the step's phase boundaries (fight_events_flush), before any callback
//   the simulation still makes (the scripts, the queries that read what was
//   handed out), and when the stretch ends;
// - at once when the record is full, so nothing the replay or the picture
//   needs is lost. Only an event pushed while the record is being handed out
//   and full is dropped (counted, fight_events_dropped).
// Main thread only.

#include <cstdint>

// Events the record holds at most before it is handed out early.
#define FIGHT_EVENTS_CAPACITY 1024
// Bytes of text (messages, option names) the record holds at most.
#define FIGHT_EVENTS_TEXT_BYTES 32768
// Chat message type of in-game reports.
#define MESSAGE_INGAME 4
// A stain shape: 8 pairs of floats.
#define STAIN_SHAPE_FLOATS 16

enum FightEventKind {
    FIGHT_EVENT_NONE,
    // Messages and options.
    FIGHT_EVENT_CLEAR_MESSAGE,
    FIGHT_EVENT_SHOW_MESSAGE,  // text 0..2, arg0 seconds
    FIGHT_EVENT_CHAT_MESSAGE,  // text 0, arg0 message type
    FIGHT_EVENT_OPTION_SET,    // text 0 option name, arg0 value
    // Ground-impact markers.
    FIGHT_EVENT_GROUND_IMPACT_SET,  // arg0 fighter, pos
    FIGHT_EVENT_GROUND_IMPACTS_CLEAR,
    FIGHT_EVENT_GROUND_IMPACT_SHRINK,  // arg0 fighter, arg1 match frame
    FIGHT_EVENT_GROUND_IMPACT_PUT,     // arg0 fighter, arg1 frame, arg2 colour, pos, value0 size
    // The fight's view.
    FIGHT_EVENT_HUD_RESET,
    FIGHT_EVENT_FIGHT_START_VIEW,   // arg0 own fighter
    FIGHT_EVENT_RESTART_LOCK_TIME,  // arg0 ms
    FIGHT_EVENT_TURN_ALERT_STOP,
    // Sounds.
    FIGHT_EVENT_FRAME_SOUNDS,
    FIGHT_EVENT_DISMEMBER_SOUNDS,
    FIGHT_EVENT_FREEZE_ENTER_SOUND,
    FIGHT_EVENT_FREEZE_EXIT_SOUND,
    FIGHT_EVENT_FIGHT_START_SOUNDS,
    FIGHT_EVENT_GRIP_SOUND,     // arg0 fighter
    FIGHT_EVENT_TRIGGER_SOUND,  // arg0 trigger sound 1..7
    FIGHT_EVENT_SHOUT_SOUND,
    // Blood drawn.
    FIGHT_EVENT_BLOODSTAIN_ADD,  // pos, vel, value0 size, rgb, shape
    FIGHT_EVENT_BLOODSTAINS_RESET,
    FIGHT_EVENT_BLOOD_DROPS_BEGIN,
    FIGHT_EVENT_BLOOD_DROP_ADD,  // pos, vel, value0 size, arg0 part, rgb
    FIGHT_EVENT_BLOOD_DROPS_END,
    // The match ended and the game flow it starts.
    FIGHT_EVENT_FINISH_MATCH,
    FIGHT_EVENT_NEXT_REPLAY,
    FIGHT_EVENT_REPLAY_REWIND,  // arg0 flag
    FIGHT_EVENT_RESTART_REPLAY,
    FIGHT_EVENT_SET_CACHE_PLAYBACK,  // arg0 on
    FIGHT_EVENT_DISCONNECT_AND_RESET,
    FIGHT_EVENT_END_TURN,  // arg0 flag
    FIGHT_EVENT_REQUEST_NEW_GAME,
    // The replay cache and the frame events (kept headless too).
    FIGHT_EVENT_REPLAY_CACHE_CLEAR,
    FIGHT_EVENT_REPLAY_CACHE_STORE_FRAME,   // arg0 match frame
    FIGHT_EVENT_REPLAY_CACHE_STORE_JOINTS,  // arg0 match frame
    FIGHT_EVENT_REPLAY_CACHE_STORE_STATE,   // the game state as it is when handed out
    FIGHT_EVENT_REPLAY_CACHE_ADD_EVENT,     // arg0 match frame, arg1 drop
    FIGHT_EVENT_REPLAY_CACHE_ADD_HIT,       // arg0 match frame, arg1 fighter, arg2 part, value0 damage, value1 impact
    FIGHT_EVENT_REPLAY_CACHE_STORE_BLOOD,   // arg0 match frame, arg1 drop, shape
    FIGHT_EVENT_FRAME_EVENTS_CLEAR,
    FIGHT_EVENT_FRAME_SPEECH_STORE,  // arg0 match frame
    // Trails, hair and looks (kept headless too).
    FIGHT_EVENT_TRAILS_RESET,
    FIGHT_EVENT_TRAILS_UPDATE,
    FIGHT_EVENT_HAIR_RELOAD_ALL,
    FIGHT_EVENT_COMMIT_RECEIVED_CUSTOMS,  // arg0 game type
    FIGHT_EVENT_KINDS
};

// One thing that happened, with its data; the fields a kind does not name stay zero.
struct FightEvent {
    int32_t kind;
    int32_t arg[3];
    float value[2];
    float rgb[3];
    double pos[3];
    double vel[3];
    float shape[STAIN_SHAPE_FLOATS];
    int32_t text[3];  // offsets into the record's text; -1 none
};

/// A zeroed event of `kind` without texts.
FightEvent fight_event_make(int kind);
/// Adds ev with up to three texts (nullptr entries, or a null texts, none) at the end of the record
/// and hands the record out when it is not held, when the kind is one of fight_event_at_once, or
/// when it is full. 0 kept; 1 dropped (counted): the record was full while being handed out, or
/// the kind is unknown.
int fight_event_push(const FightEvent* ev, const char* const* texts = nullptr);
/// fight_event_push of an event of `kind` with up to three arguments.
int fight_event_push_args(int kind, int arg0 = 0, int arg1 = 0, int arg2 = 0);
/// A centre-screen message: three lines for `seconds`.
int fight_event_push_message(const char* line1, const char* line2, const char* line3, int seconds);
/// A text for the player's chat log with its message type.
int fight_event_push_chat(const char* text, int type);
/// Fighter `player`'s ground-impact marker set at pos.
int fight_event_push_ground_impact(int player, const double pos[3]);
/// Text n (0..2) of ev; "" when it has none.
const char* fight_event_text(const FightEvent* ev, int n);
/// 1 for the kinds handed out right after their push even in a held stretch: they change the
/// world, or their receiver reads state the simulation is about to change; else 0.
int fight_event_at_once(int kind);

/// Hands every event not yet handed out to the fight hooks' apply_event, oldest first, then empties
/// the record; without the hook they are discarded. An event pushed while the record is handed out
/// is handed out in the same pass, after the ones before it.
void fight_events_flush();
/// Holds the record until fight_events_release (pairs nest): a stretch of the step hands its events
/// out at its own points.
void fight_events_hold();
/// Ends a hold; the outermost hands out what the stretch left.
void fight_events_release();
/// Events waiting to be handed out.
int fight_events_pending();
/// Events dropped since start-up.
int fight_events_dropped();

#endif

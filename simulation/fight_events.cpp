#include "simulation/fight_events.h"

#include <cstdio>
#include <cstring>

#include "simulation/fight_hooks.h"

static FightEvent events[FIGHT_EVENTS_CAPACITY];
static char texts[FIGHT_EVENTS_TEXT_BYTES];
static int count;
static int next_out;  // the oldest event not yet handed out
static int text_used;
static int hold_depth;
static int handing_out;
static int dropped;

// These change the world, or their receiver reads what the step changes next
// (the sounds clear the limb speeds, the cache reads joints, drops and the
// game state); handing them out late would change the fight or its replay.
int fight_event_at_once(int kind)
{
    switch (kind) {
    case FIGHT_EVENT_OPTION_SET:
    case FIGHT_EVENT_FRAME_SOUNDS:
    case FIGHT_EVENT_DISMEMBER_SOUNDS:
    case FIGHT_EVENT_FINISH_MATCH:
    case FIGHT_EVENT_NEXT_REPLAY:
    case FIGHT_EVENT_REPLAY_REWIND:
    case FIGHT_EVENT_RESTART_REPLAY:
    case FIGHT_EVENT_SET_CACHE_PLAYBACK:
    case FIGHT_EVENT_DISCONNECT_AND_RESET:
    case FIGHT_EVENT_END_TURN:
    case FIGHT_EVENT_REQUEST_NEW_GAME:
    case FIGHT_EVENT_REPLAY_CACHE_STORE_JOINTS:
    case FIGHT_EVENT_REPLAY_CACHE_STORE_STATE:
    case FIGHT_EVENT_REPLAY_CACHE_ADD_EVENT:
    case FIGHT_EVENT_HAIR_RELOAD_ALL:
    case FIGHT_EVENT_COMMIT_RECEIVED_CUSTOMS:
        return 1;
    default:
        return 0;
    }
}

FightEvent fight_event_make(int kind)
{
    FightEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.kind = kind;
    for (int n = 0; n < 3; n++)
        ev.text[n] = -1;
    return ev;
}

static size_t texts_size(const char* const* in)
{
    size_t total = 0;
    for (int n = 0; in && n < 3; n++)
        if (in[n])
            total += strlen(in[n]) + 1;
    return total;
}

// Room for one more event and its texts; a full record is handed out first
// unless it is being handed out already.
static int make_room(size_t text_bytes)
{
    if (count < FIGHT_EVENTS_CAPACITY && text_used + text_bytes <= sizeof texts)
        return 0;
    if (!handing_out)
        fight_events_flush();
    return count < FIGHT_EVENTS_CAPACITY && text_used + text_bytes <= sizeof texts ? 0 : 1;
}

static void drop(const FightEvent* ev)
{
    if (dropped++ == 0)
        fprintf(stderr, "Fight events full while handed out: event %d dropped\n", ev->kind);
}

int fight_event_push(const FightEvent* ev, const char* const* in)
{
    if (!ev || ev->kind <= FIGHT_EVENT_NONE || ev->kind >= FIGHT_EVENT_KINDS)
        return 1;
    size_t text_bytes = texts_size(in);
    // A text longer than the whole store could never fit: it goes cut.
    if (text_bytes > sizeof texts)
        text_bytes = sizeof texts;
    if (make_room(text_bytes) != 0) {
        drop(ev);
        return 1;
    }
    FightEvent* slot = &events[count++];
    *slot = *ev;
    for (int n = 0; n < 3; n++) {
        slot->text[n] = -1;
        if (!in || !in[n])
            continue;
        const size_t room = sizeof texts - (size_t)text_used;
        if (room == 0)
            break;
        snprintf(texts + text_used, room, "%s", in[n]);
        slot->text[n] = text_used;
        text_used += (int)strlen(texts + text_used) + 1;
    }
    if (hold_depth == 0 || handing_out || fight_event_at_once(ev->kind))
        fight_events_flush();
    return 0;
}

int fight_event_push_args(int kind, int arg0, int arg1, int arg2)
{
    FightEvent ev = fight_event_make(kind);
    ev.arg[0] = arg0;
    ev.arg[1] = arg1;
    ev.arg[2] = arg2;
    return fight_event_push(&ev);
}

int fight_event_push_message(const char* line1, const char* line2, const char* line3, int seconds)
{
    FightEvent ev = fight_event_make(FIGHT_EVENT_SHOW_MESSAGE);
    ev.arg[0] = seconds;
    const char* lines[3] = {line1 ? line1 : "", line2 ? line2 : "", line3 ? line3 : ""};
    return fight_event_push(&ev, lines);
}

int fight_event_push_chat(const char* text, int type)
{
    FightEvent ev = fight_event_make(FIGHT_EVENT_CHAT_MESSAGE);
    ev.arg[0] = type;
    const char* lines[3] = {text ? text : "", nullptr, nullptr};
    return fight_event_push(&ev, lines);
}

int fight_event_push_ground_impact(int player, const double pos[3])
{
    FightEvent ev = fight_event_make(FIGHT_EVENT_GROUND_IMPACT_SET);
    ev.arg[0] = player;
    if (pos)
        memcpy(ev.pos, pos, sizeof ev.pos);
    return fight_event_push(&ev);
}

const char* fight_event_text(const FightEvent* ev, int n)
{
    if (!ev || n < 0 || n > 2 || ev->text[n] < 0 || ev->text[n] >= text_used)
        return "";
    return texts + ev->text[n];
}

void fight_events_flush()
{
    void (*const apply)(const FightEvent*) = fight_hooks()->apply_event;
    handing_out++;
    // A receiver may push (and so flush) again: the shared cursor keeps every
    // event handed out once, in order.
    while (next_out < count) {
        const FightEvent* ev = &events[next_out++];
        if (apply)
            apply(ev);
    }
    handing_out--;
    if (handing_out == 0) {
        count = 0;
        next_out = 0;
        text_used = 0;
    }
}

void fight_events_hold() { hold_depth++; }

void fight_events_release()
{
    if (hold_depth > 0)
        hold_depth--;
    if (hold_depth == 0)
        fight_events_flush();
}

int fight_events_pending() { return count - next_out; }

int fight_events_dropped() { return dropped; }

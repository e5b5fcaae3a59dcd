/*
 * Builds the two bottom-centre lines: joint feedback and the hint. The feedback line names the
 * selected joint's motor state and the joint, 60 px above the bottom. The hint goes through three
 * steps. hud_hint_state copies client, match and game flags into a HudHintState. hud_hint_select
 * picks a text from that record by a fixed order of cases. hud_hint_text joins the two and lends a
 * static buffer for the queue text. draw_hint then draws the result 30 px above the bottom.
 */
#include "scene/hud.h"
#include "scene/hud_local.h"

#include <cstdio>

#include "base/options.h"
#include "net/game_state.h"
#include "net/player_records.h"
#include "scene/joint_labels.h"
#include "simulation/fight_start.h"
#include "simulation/motors.h"
#include "simulation/multiplayer.h"
#include "simulation/world.h"

// The joint line sits 60 pixels above the bottom, the hint 30.
#define FEEDBACK_BOTTOM 60
#define HINT_BOTTOM 30
#define FEEDBACK_ALPHA 0.9f
#define HINT_TEXT_SIZE 64

// Fixed hints are returned as constant strings that outlive the call; only the queue line is
// formatted.
static const char* const HINT_SPECTATOR = "SPECTATOR";
static const char* const HINT_WAITING_SERVER = "Waiting for Other Player";
static const char* const HINT_WAITING_HELD = "Waiting For Other Player";
static const char* const HINT_REPLAY_KEYS = "SPACEBAR - New Game   ;   F - Save Replay";
static const char* const HINT_PLAY = "Press the SPACEBAR to Play!";
static const char* const HINT_MATCHMAKING = "MATCHMAKING";
static const char* const HINT_REPLAY = "Press the SPACEBAR for REPLAY";
static const char* const HINT_READY = "Hit SPACE when ready with move";
static const char* const HINT_SELECT = "Click to Select Player";
static const char* const HINT_OPPONENT = "Waiting for Opponent";

static const Player* own_fighter() { return player_get(get_client_state()->own_player); }

static int own_fighter_held()
{
    const Player* own = own_fighter();
    // A missing own fighter counts as not held.
    return own && own->moves_in2 != 0;
}

static int fight_runs_without_ghost(const GameState* gs) { return gs->game_paused == 0 && gs->ghost_mode == 0; }

void draw_joint_feedback(const GameState* gs)
{
    if (!option_value(OPT_FEEDBACK) || !gs)
        return;
    const ClientState* cs = get_client_state();
    // In a server game, feedback waits for complete bouts and an own fighter. That fighter must
    // not be held and the match must not be over.
    if (cs->game_type == GAME_SERVER && (!bouts_complete() || !own_fighter() || own_fighter_held() || gs->match_over))
        return;
    // Feedback also needs a selected joint and player, no replay, and a fight that is paused or in
    // ghost mode.
    if (cs->selected_joint < 0 || cs->selected_player < 0 || cs->replay_mode != 0 || fight_runs_without_ghost(gs))
        return;
    int state = joint_state_get(cs->selected_player, cs->selected_joint);
    char line[HINT_TEXT_SIZE];
    // For example, state 3 on joint 0 gives "HOLDING NECK"; longer text is cut to 63 characters.
    snprintf(line, sizeof line, "%s %s", joint_screen_state(state, cs->selected_joint),
             joint_screen_name(cs->selected_joint));
    hud_color(hud_text_color(), FEEDBACK_ALPHA);
    hud_text_centered(2, (float)(hud_height() - FEEDBACK_BOTTOM), line, 0);
}

void hud_hint_state(const GameState* gs, const MpMatch* match, HudHintState* out)
{
    const ClientState* cs = get_client_state();
    *out = HudHintState{};
    out->replay_shown = cs->replay_mode != 0;
    out->replay_mode = cs->replay_mode;
    out->connected = is_mp_connected();
    out->in_room = room_in_room();
    out->own_is_fighter = own_bout_is_player();
    out->queue_position = own_queue_position();
    out->bouts_complete = bouts_complete();
    // A null match counts as not waiting.
    out->waiting = match ? match->waiting : 0;
    out->own_held = own_fighter_held();
    out->matchmaking = cs->matchmaking;
    out->offline = cs->game_type != GAME_SERVER;
    out->match_over = gs->match_over;
    out->running_no_ghost = fight_runs_without_ghost(gs);
    out->fighter_selected = cs->selected_player >= 0;
}

// Cases are tried top to bottom and the first match wins. For example, an offline paused fight
// with a fighter selected and the match not over gives HINT_READY.
const char* hud_hint_select(const HudHintState* s, char* buf, int size)
{
    if (s->replay_shown && s->connected) {
        if (!s->own_is_fighter)
            return HINT_SPECTATOR;
        if (s->waiting)
            return HINT_WAITING_SERVER;
        if (s->own_held)
            return HINT_WAITING_HELD;
        return HINT_REPLAY_KEYS;
    }
    if (s->replay_shown)
        return s->replay_mode == 2 ? HINT_PLAY : HINT_REPLAY_KEYS;
    if (s->matchmaking)
        return HINT_MATCHMAKING;
    if (s->offline && s->match_over)
        return HINT_REPLAY;
    // From here on, a running fight without ghost mode shows no hint.
    if (s->running_no_ghost)
        return nullptr;
    if (s->offline || !s->connected)
        return s->fighter_selected ? HINT_READY : HINT_SELECT;
    if (!s->in_room)
        return HINT_SPECTATOR;
    if (!s->own_is_fighter) {
        // A queue position below 1, or no usable buffer, gives no hint. Position 3 gives "Waiting
        // for your turn: #3 in queue".
        if (s->queue_position < 1 || !buf || size < 1)
            return nullptr;
        snprintf(buf, (size_t)size, "Waiting for your turn: #%d in queue", s->queue_position);
        return buf;
    }
    if (!s->bouts_complete)
        return HINT_OPPONENT;
    if (s->own_held)
        return HINT_WAITING_SERVER;
    return nullptr;
}

const char* hud_hint_text(const GameState* gs, const MpMatch* match)
{
    // The returned queue text lives in this static buffer and is overwritten by the next call.
    static char queue_text[HINT_TEXT_SIZE];
    // The null check comes first, since hud_hint_state reads gs->match_over.
    if (!gs)
        return nullptr;
    HudHintState s;
    hud_hint_state(gs, match, &s);
    return hud_hint_select(&s, queue_text, sizeof queue_text);
}

void draw_hint(const GameState* gs, const MpMatch* match)
{
    if (!option_value(OPT_HINT))
        return;
    const char* text = hud_hint_text(gs, match);
    if (!text)
        return;
    hud_color(hud_text_color(), 1.0f);
    hud_text_centered(2, (float)(hud_height() - HINT_BOTTOM), text, 0);
}

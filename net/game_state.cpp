/*
 * Holds small pieces of game-loop state in file-scope storage that other modules reach only
 * through getters and setters: name buffers, the room name, a restart lock time, per-fighter joint
 * states and changes for the current turn, and ground-impact markers. Every name setter goes
 * through copy_name, so the buffers stay terminated. The indexed accessors check the fighter and
 * joint range, and outside it they return -1 or nullptr or do nothing. A marker is set at size 99
 * by set_ground_impact_pos, fades one step per shrink_ground_impact call, and clear_ground_impact
 * puts it back to frame -1 and size 100.
 */
#include "net/game_state.h"

#include <cstring>

#include "base/chatlog.h"
#include "base/colors.h"
#include "base/options.h"
#include "base/sound.h"
#include "custom/hair.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "net/net_hooks.h"
#include "simulation/fight_start.h"
#include "simulation/text.h"
#include "simulation/world.h"

static char login_user[LOGIN_NAME_SIZE];
static char login_password[LOGIN_NAME_SIZE];
static char login_cmd_user[LOGIN_NAME_SIZE];
static char login_cmd_password[LOGIN_NAME_SIZE];
static char last_whisper[LOGIN_NAME_SIZE];
static char login_user_lower[LOGIN_NAME_SIZE];
static char room_name[ROOM_NAME_SIZE];
static int restart_lock_time = 0;
static int turn_joint_states[NUM_FIGHTERS][NUM_JOINTS];
static int turn_joint_changes[NUM_FIGHTERS][NUM_JOINTS];
// The initializer lists two markers, one each for fighters 0 and 1, both off (frame -1) at rest
// size.
static GroundImpact ground_impacts[NUM_FIGHTERS] = {{-1, {0, 0, 0}, 0, GROUND_IMPACT_REST_SIZE},
                                                    {-1, {0, 0, 0}, 0, GROUND_IMPACT_REST_SIZE}};

// Names come from the console, the login window and servers: they are always
// cut to fit and terminated, so every reader can treat them as C strings.
static void copy_name(char* to, const char* from, int size) { n_strncpyz(to, from ? from : "", size); }

const char* get_login_user() { return login_user; }
void set_login_user(const char* text) { copy_name(login_user, text, LOGIN_NAME_SIZE); }
const char* get_login_password() { return login_password; }
void set_login_password(const char* text) { copy_name(login_password, text, LOGIN_NAME_SIZE); }
const char* get_login_cmd_user() { return login_cmd_user; }
void set_login_cmd_user(const char* text) { copy_name(login_cmd_user, text, LOGIN_NAME_SIZE); }
const char* get_login_cmd_password() { return login_cmd_password; }
void set_login_cmd_password(const char* text) { copy_name(login_cmd_password, text, LOGIN_NAME_SIZE); }
const char* get_last_whisper() { return last_whisper; }
void set_last_whisper(const char* text) { copy_name(last_whisper, text, LOGIN_NAME_SIZE); }

// The stripped name is recomputed on each call, so it follows any later set_login_user; the
// returned pointer is the same static buffer every time.
const char* get_login_user_lower()
{
    char clan[LOGIN_NAME_SIZE];
    // The clan part is written into a local buffer and dropped.
    split_clan_name_lower(login_user, LOGIN_NAME_SIZE, clan, login_user_lower);
    return login_user_lower;
}

void ensure_login_user()
{
    if (login_user[0] == '\0')
        copy_name(login_user, DEFAULT_LOGIN_USER, LOGIN_NAME_SIZE);
}

void set_room_name(const char* text)
{
    copy_name(room_name, text, ROOM_NAME_SIZE);
    // The hook is optional; without it the name is only stored.
    if (net_hooks()->set_chat_tab_caption)
        net_hooks()->set_chat_tab_caption(0, room_name);
}

const char* get_room_name() { return room_name; }

void print_ingame_message(const char* text) { chatlog_print(text, MSG_INGAME); }

void cancel_autosave() { get_client_state()->autosave_allowed = 0; }

int is_mp_connected()
{
    NetConnection* conn = get_game_conn();
    // The null check on conn comes before net_is_connected, so that call never receives nullptr.
    return get_client_state()->game_type == GAME_SERVER && conn && net_is_connected(conn);
}

// The rebuild waits for the end of the frame's GUI step, so a drag over a hair slider rebuilds once
// per frame, not once per event.
void reset_hair_sims() { request_hair_reload(); }

void set_restart_lock_time(int ms) { restart_lock_time = ms; }
int get_restart_lock_time() { return restart_lock_time; }

static int turn_slot_ok(int player, int joint)
{
    return player >= 0 && player < NUM_FIGHTERS && joint >= 0 && joint < NUM_JOINTS;
}

int turn_joint_state_get(int player, int joint)
{
    // -1 marks an out-of-range slot; in-range slots return whatever was stored.
    return turn_slot_ok(player, joint) ? turn_joint_states[player][joint] : -1;
}

void turn_joint_state_set(int player, int joint, int state)
{
    if (turn_slot_ok(player, joint))
        turn_joint_states[player][joint] = state;
}

int turn_joint_change_get(int player, int joint)
{
    return turn_slot_ok(player, joint) ? turn_joint_changes[player][joint] : -1;
}

void turn_joint_change_set(int player, int joint, int change)
{
    if (turn_slot_ok(player, joint))
        turn_joint_changes[player][joint] = change;
}

void clear_turn_joint_changes()
{
    memset(turn_joint_changes, 0, sizeof turn_joint_changes);
    memset(turn_joint_states, 0, sizeof turn_joint_states);
}

static GroundImpact* impact_slot(int player)
{
    return player >= 0 && player < NUM_FIGHTERS ? &ground_impacts[player] : nullptr;
}

void set_ground_impact_pos(int player, const double pos[3])
{
    GroundImpact* g = impact_slot(player);
    if (!g || !pos)
        return;
    // The frame matters only once the marker is back at rest size, where shrink_ground_impact
    // fades it only for this frame.
    g->frame = get_game_state()->match_frame;
    memcpy(g->pos, pos, sizeof g->pos);
    // Without a player record the previous colour stays.
    if (Player* p = player_get(player))
        g->color = p->color_id;
    // A size of 99 sits below rest size, so every later shrink_ground_impact call fades it
    // whatever frame is passed.
    g->size = GROUND_IMPACT_SET_SIZE;
}

void clear_ground_impact(int player)
{
    GroundImpact* g = impact_slot(player);
    if (!g)
        return;
    // The memset zeroes the position and colour; frame -1 and the rest size are then put back.
    memset(g, 0, sizeof *g);
    g->frame = -1;
    g->size = GROUND_IMPACT_REST_SIZE;
}

void clear_ground_impacts()
{
    for (int i = 0; i < NUM_FIGHTERS; i++)
        clear_ground_impact(i);
}

void rest_ground_impacts()
{
    // Only the size is reset; frame, position and colour stay, so a marker can start fading again
    // on its own frame.
    for (int i = 0; i < NUM_FIGHTERS; i++)
        ground_impacts[i].size = GROUND_IMPACT_REST_SIZE;
}

const GroundImpact* get_ground_impact(int player) { return impact_slot(player); }

void shrink_ground_impact(int player, int frame)
{
    GroundImpact* g = impact_slot(player);
    if (!g || g->size <= 0.0f)
        return;
    // Worked example: a marker at rest size 100 with frame 250 is untouched by shrink(p, 249).
    // shrink(p, 250) takes it to 99. From then on each call lowers it by 1 until it reaches 0.
    if (g->size == GROUND_IMPACT_REST_SIZE && g->frame != frame)
        return;
    g->size -= 1.0f;
}

void put_ground_impact(int player, const GroundImpact* in)
{
    GroundImpact* g = impact_slot(player);
    // Copies the whole record, frame and size included.
    if (g && in)
        *g = *in;
}

void turn_alert_start()
{
    // With the option off, or 2 or fewer bouts, no sound plays.
    if (!option_value(OPT_TURNALERT) || get_client_state()->num_bouts <= 2)
        return;
    play_sound(SOUND_SET_OWN, TURN_ALERT_CHANNEL, TURN_ALERT_EFFECT, 1, 0);
    // Flashing an unfocused window is left out: the alert sound is enough.
}

void turn_alert_stop() {}

/*
 * Handles the game server's keyword lines about the connection, room membership, chat and
 * announcements. Each handler takes the line's number n and its text, reading a null text as "".
 * Most handlers trim the text into a fixed buffer and print it to the game tab through print_game.
 * Others fill the shared user list, spectator list, player names or bout records. Forwarding to
 * another server and running a console line are checked for form before they act, and whispers are
 * routed to a chat tab for each partner, with the game tab as the fallback.
 */
#include "net/room_handlers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/chatlog.h"
#include "base/frame_time.h"
#include "base/sound.h"
#include "base/user_list.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/handlers_local.h"
#include "net/match_commands.h"
#include "net/net_hooks.h"
#include "net/player_records.h"
#include "net/protocol.h"
#include "net/shouts.h"
#include "simulation/match_end.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"
#include "simulation/world.h"

// The game tab: the chat tab the game connection writes to.
static void print_game(const char* text, int type) { chatlog_print_tab(chatlog_get_server_tab(), text, type); }

// Splits the next row of a list whose rows end at TAB or LF; returns the rest, nullptr at the end.
static const char* next_row(const char* s, char* out, int size)
{
    // Null or empty input ends the list, and callers stop on nullptr.
    if (!s || !*s)
        return nullptr;
    const size_t len = strcspn(s, "\t\n");
    // A row longer than size - 1 is cut, but the scan still skips the whole row. With size 4 and
    // "alice\tbob", out is "ali" and the returned pointer is at "bob".
    const size_t keep = len < (size_t)(size - 1) ? len : (size_t)(size - 1);
    memcpy(out, s, keep);
    out[keep] = '\0';
    // A CR before the LF is no part of the name.
    if (keep > 0 && out[keep - 1] == '\r')
        out[keep - 1] = '\0';
    // Steps past the separator when there is one. At the terminating NUL it returns the empty
    // rest, so the next call returns nullptr.
    return s[len] ? s + len + 1 : s + len;
}

// Accepts only "host:port" with a host of 1 to NET_HOST_SIZE - 1 letters, digits, '-' or '.', and
// a decimal port of 1 to 65535. "a:0" fails on the final check, and "a:70000" fails as soon as the
// running value passes 65535, so long never overflows.
int net_address_form_ok(const char* text)
{
    if (!text)
        return 0;
    // strchr finds the first colon, so a second colon lands in the port part and fails as a
    // non-digit.
    const char* colon = strchr(text, ':');
    if (!colon || colon == text || colon - text >= NET_HOST_SIZE)
        return 0;
    for (const char* p = text; p < colon; p++) {
        const char ch = *p;
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
              ch == '.'))
            return 0;
    }
    long port = 0;
    const char* p = colon + 1;
    if (!*p)
        return 0;
    for (; *p; p++) {
        if (*p < '0' || *p > '9')
            return 0;
        port = port * 10 + (*p - '0');
        if (port > 65535)
            return 0;
    }
    return port >= 1;
}

// Connection and room.

void game_vorlanik(int n, const char* text)
{
    (void)text;
    // A matching version greets the server; any other version tells the user and drops the
    // connection.
    if (n == SERVER_PROTOCOL_VERSION) {
        net_send_hello();
        return;
    }
    print_game("Wrong version. Visit " MAKER_SITE " for an update", MSG_INGAME);
    disconnect_and_reset();
}

void game_id(int n, const char* text)
{
    (void)text;
    // The number field carries this client's own id, which later handlers compare senders against.
    set_own_client_id(n);
}

void game_server(int n, const char* text)
{
    (void)n;
    char first[PROTOCOL_LINE_MAX];
    char room[ROOM_NAME_MAX + 1] = "";
    // Only the second word is used, as the room name. The widths must stay below the two buffers'
    // sizes, and a one-word line leaves the room name unchanged.
    if (text && sscanf(text, "%2047s %16s", first, room) == 2)
        set_room_name(room);
}

void game_connect(int n, const char* text)
{
    (void)n;
    (void)text;
    print_game("Player connected", MSG_SERVER);
}

void game_disconnect(int n, const char* text)
{
    char line[PROTOCOL_LINE_MAX];
    trimmed_copy(text ? text : "", line, sizeof line);
    print_game(line, MSG_SERVER);
    // The notice also goes to the tab bound to client n, unless that tab is the game tab, which
    // already has it.
    const int tab = chatlog_find_tab(n);
    if (tab >= 0 && tab != chatlog_get_server_tab())
        chatlog_print_tab(tab, line, MSG_SERVER);
}

void game_kick(int n, const char* text)
{
    char line[PROTOCOL_LINE_MAX];
    trimmed_copy(text ? text : "", line, sizeof line);
    print_game(line, MSG_SERVER);
    // n == 1 cancels the pending autosave before the connection is reset.
    if (n == 1)
        cancel_autosave();
    disconnect_and_reset();
}

void game_join(int n, const char* text)
{
    (void)n;
    char room[PROTOCOL_LINE_MAX];
    trimmed_copy(text ? text : "", room, sizeof room);
    join_room(room);
}

// A server forwards the client, and the login follows it there with the same
// password digest: that is how the servers hand a player on. Only an address of
// the plain "host:port" form is followed.
void game_forward(int n, const char* text)
{
    (void)n;
    char address[PROTOCOL_LINE_MAX] = "";
    char lobby[PROTOCOL_LINE_MAX] = "";
    // The second word is optional: a lobby address to move to together with the game server.
    const int words = text ? sscanf(text, "%2047s %2047s", address, lobby) : 0;
    if (words < 1 || !net_address_form_ok(address)) {
        fprintf(stderr, "FORWARD ignored: %s\n", address);
        return;
    }
    // The current address is kept so that a failed connect can fall back to it.
    char previous[GAME_CONN_TEXT_SIZE];
    net_address(get_game_conn(), previous, sizeof previous);
    // With a valid second address both connections move. An invalid second address is ignored and
    // only the first is followed.
    if (words == 2 && net_address_form_ok(lobby)) {
        connect_game_and_lobby(address, lobby);
        return;
    }
    if (connect_to_address(address) != 0)
        connect_to_address(previous);
}

void game_zulilobby(int n, const char* text)
{
    (void)n;
    (void)text;
    net_send_join();
}

void game_echo(int n, const char* text)
{
    (void)n;
    // The length is checked first: a short echo has no character 1,500 to look at.
    if (text && strnlen(text, ECHO_MARK_INDEX + 2) > ECHO_MARK_INDEX + 1 && text[ECHO_MARK_INDEX] == 'A' &&
        text[ECHO_MARK_INDEX + 1] == '\n')
        chatlog_print("echo test succeded", MSG_SERVER);
    else
        chatlog_print("echo test failed\n", MSG_INGAME);
}

void game_users(int n, const char* text)
{
    UserList* users = get_user_list();
    // n is the first row this line fills, and an out-of-range n drops the line.
    if (!users || n < 0 || n >= USER_LIST_ROWS)
        return;
    // Row 0 starts a fresh list; lines with a later n continue it.
    if (n == 0)
        users->clear();
    int row = n;
    char name[USER_NAME_SIZE];
    const char* s = text ? text : "";
    int named = 0;
    // Filling stops at the table's end, the text's end, or an empty row (two separators in a row).
    while (row < USER_LIST_ROWS && (s = next_row(s, name, sizeof name)) != nullptr && name[0]) {
        n_strncpyz(users->names[row], name, USER_NAME_SIZE);
        row++;
        named++;
    }
    // An empty name after the last filled row marks where the list ends.
    if (row < USER_LIST_ROWS)
        users->names[row][0] = '\0';
    set_room_user_count(named ? row + 1 : 0);
}

void game_clients(int n, const char* text)
{
    // Only n == 2 is taken: the text names the fighters for seats 0 and 1, and a missing second
    // row leaves seat 1's name empty.
    if (n != 2 || !text)
        return;
    char a[USER_NAME_SIZE] = "";
    char b[USER_NAME_SIZE] = "";
    const char* s = next_row(text, a, sizeof a);
    next_row(s, b, sizeof b);
    player_set_name(0, a);
    player_set_name(1, b);
}

void game_specstate(int n, const char* text)
{
    (void)n;
    UserList* specs = get_spectator_list();
    if (!specs)
        return;
    // All flags are cleared first, so rows past the list's end keep no stale bits.
    memset(specs->flag1, 0, sizeof specs->flag1);
    memset(specs->flag2, 0, sizeof specs->flag2);
    memset(specs->flag4, 0, sizeof specs->flag4);
    const char* s = text ? text : "";
    char row_text[PROTOCOL_LINE_MAX];
    int count = 0;
    for (int i = 0; i < USER_LIST_ROWS; i++) {
        row_text[0] = '\0';
        // Once next_row has returned nullptr, every later row reads as empty.
        if (s)
            s = next_row(s, row_text, sizeof row_text);
        char name[USER_NAME_SIZE] = "";
        int digit = 0;
        // Each row is a name and an optional single digit whose bits 1, 2 and 4 go to the three
        // flag arrays. For example, "bob 5" sets flag1 and flag4.
        const int read = sscanf(row_text, "%31s %1d", name, &digit);
        if (read < 1)
            name[0] = '\0';
        n_strncpyz(specs->names[i], name, USER_NAME_SIZE);
        specs->flag1[i] = digit & 1;
        specs->flag2[i] = digit & 2;
        specs->flag4[i] = digit & 4;
        // The first empty row ends the list after its slot is emptied, and it is not counted.
        if (!name[0])
            break;
        count++;
    }
    get_client_state()->num_spectators = count;
}

void game_bout(int n, const char* text)
{
    BoutRecord rec;
    // A result below 1 means nothing was read, so nothing is stored.
    if (parse_player_info(text ? text : "", &rec) < 1)
        return;
    store_bout(n, &rec);
    // A record with client id -1, arriving while fewer bouts than players are known, resets the
    // fight with flag 0.
    if (rec.client_id == -1 && get_client_state()->num_bouts < get_game_state()->num_players)
        reset_fight(0);
}

// Chat and announcements.

void game_say(int n, const char* text)
{
    char line[PROTOCOL_LINE_MAX];
    trimmed_copy(text ? text : "", line, sizeof line);
    // Sender 0 prints as a server line, this client's own id as the player's line, and anyone else
    // as a user's line.
    const int type = n == 0 ? MSG_SERVER : n == get_own_client_id() ? MSG_PLAYER : MSG_USER;
    print_game(line, type);
}

void game_centerprint(int n, const char* text)
{
    (void)n;
    char line[PROTOCOL_LINE_MAX];
    trimmed_copy(text ? text : "", line, sizeof line);
    if (net_hooks()->show_centerprint)
        net_hooks()->show_centerprint(CENTERPRINT_FONT, CENTERPRINT_COLOR, CENTERPRINT_SECONDS, line);
}

void game_announce(int n, const char* text)
{
    if (net_hooks()->lua_announce)
        net_hooks()->lua_announce(n, text ? text : "");
}

// The server may only run what the console lets a peer run: no redirection,
// nothing that writes files or touches the account or the connection.
void game_run(int n, const char* text)
{
    (void)n;
    char line[RUN_LINE_MAX + 1];
    // Only the text up to the first line break is kept, and trailing blanks and tabs are cut
    // before the console hook judges it.
    copy_one_line(line, text, sizeof line);
    size_t len = strlen(line);
    while (len > 0 && (line[len - 1] == ' ' || line[len - 1] == '\t'))
        line[--len] = '\0';
    if (net_hooks()->console_run_peer && net_hooks()->console_run_peer(line) != 0)
        fprintf(stderr, "RUN not run: %s\n", line);
}

// A whisper with no tab is shown in the game tab as "*name message".
static void print_whisper_fallback(const char* name, const char* message)
{
    print_game(tmp_sprintf("*%s %s", name, message), MSG_WHISPER);
}

static void print_in_whisper_tab(int tab, const char* name, const char* message)
{
    chatlog_print_tab(tab, tmp_sprintf("%s: %s", name, message), MSG_USER);
    // The tab is marked as a whisper tab every time a message lands in it.
    chatlog_set_tab_kind(tab, CHAT_TAB_WHISPER);
}

// The tab named `name` (taking the partner's id), or a new one; -1 when none is free.
static int whisper_tab_for(int partner, const char* name)
{
    // An existing tab with that name is reused and rebound to the partner's id.
    int tab = chatlog_find_tab_by_name(name);
    if (tab >= 0) {
        chatlog_set_tab_id(tab, partner);
        return tab;
    }
    return chatlog_open_tab(partner, name);
}

void game_whisper(int n, const char* text)
{
    char line[PROTOCOL_LINE_MAX];
    trimmed_copy(text ? text : "", line, sizeof line);
    int sender = 0;
    int used = 0;
    char name[WHISPER_NAME_MAX + 1] = "";
    char message[WHISPER_MESSAGE_MAX + 1] = "";
    // The line reads "<sender> *<name><sep> <message>", with %n marking where the name ends. A
    // line that does not parse leaves name empty, and the length check below prints it unchanged.
    if (sscanf(line, "%d *%32s%n", &sender, name, &used) < 2)
        name[0] = '\0';
    else if (line[used] == ' ')
        n_strncpyz(message, line + used + 1, sizeof message);
    const int own = get_own_client_id();
    int partner = sender;
    // When this client sent the whisper, n is the receiver and becomes the partner. A whisper to
    // oneself is printed plainly.
    if (sender == own) {
        if (n == own) {
            print_game(line, MSG_WHISPER);
            return;
        }
        partner = n;
    }
    const size_t name_len = strlen(name);
    // A name of two characters or fewer, counting the separator, is shown as the raw line.
    if (name_len <= 2) {
        print_game(line, MSG_WHISPER);
        return;
    }
    // The server ends the name with a separator.
    name[name_len - 1] = '\0';
    // An open tab bound to the partner's id takes the message directly.
    int tab = chatlog_find_tab(partner);
    if (tab < 0) {
        // An outgoing whisper with no tab uses the name kept by the last whisper command and
        // clears it once used. Without that name, the fallback print applies.
        if (n == own) {
            char last[LOGIN_NAME_SIZE];
            n_strncpyz(last, get_last_whisper(), sizeof last);
            if (!last[0]) {
                print_whisper_fallback(name, message);
                return;
            }
            tab = whisper_tab_for(partner, last);
            if (tab < 0) {
                print_whisper_fallback(name, message);
                return;
            }
            print_in_whisper_tab(tab, name, message);
            set_last_whisper("");
            return;
        }
        // An incoming whisper reuses or opens a tab under the sender's name.
        tab = whisper_tab_for(partner, name);
        if (tab < 0) {
            print_whisper_fallback(name, message);
            return;
        }
    }
    print_in_whisper_tab(tab, name, message);
}

void game_shout(int n, const char* text)
{
    (void)n;
    Shout shout;
    // A shout that fails to parse is dropped silently. Otherwise it is stored with the frame time
    // and a sound plays.
    if (parse_shout(text ? text : "", &shout, get_frame_time_ms()) != 0)
        return;
    add_shout_record(&shout);
    play_shout_sound();
}

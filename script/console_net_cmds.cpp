/*
 * Implements the console rows that reach the multiplayer side. Most handlers turn their UTF-16
 * argument into text, then either send a line to the game server in a server match (game_type 1)
 * or act locally. Offline they set emotes, place shouts before the camera, change the buddy list
 * (saving after each change), list rooms, search players, and handle /connect and /lobby. Output
 * goes through say and so console_print, which means a redirected command writes into its file
 * instead of the chat.
 */
#include "script/console_net_cmds.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/camera.h"
#include "base/chatlog.h"
#include "base/sound.h"
#include "custom/downloads.h"
#include "net/buddies.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/match_commands.h"
#include "net/server_dirs.h"
#include "net/server_list.h"
#include "net/shouts.h"
#include "script/console.h"
#include "script/console_ops.h"
#include "script/script_hooks.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Where a shout starts: this far ahead of the camera along its view.
#define SHOUT_DISTANCE 4.0f
#define EMOTE_SECONDS 10
#define DEFAULT_GAME_PORT "22000"
// One word of /connect and /lobby.
#define WORD_SIZE 256
#define ADDRESS_SIZE 256
// A port word: five digits and room to spare.
#define PORT_WORD_SIZE 16

static int in_server_match() { return get_client_state()->game_type == 1; }

static void say(const char* text) { console_print(text, MSG_INGAME); }

// Sends one line composed of a format with a single "%s"; a line break in the text never starts
// another line. A failed send loses the contact.
static void send_text_line(const char* format, const char* text)
{
    char clean[CONSOLE_ARG_BYTES];
    copy_one_line(clean, text, sizeof clean);
    net_send_or_lose(tmp_sprintf(format, clean));
}

void cmd_emote(const uint16_t* arg)
{
    char text[CONSOLE_ARG_BYTES];
    console_arg_text(arg, text, sizeof text);
    if (in_server_match()) {
        send_text_line("emote %s\n", text);
        return;
    }
    const int selected = get_client_state()->selected_player;
    // The emote goes on player 1 when a player other than 0 is selected (-1 meaning none), else on
    // player 0. For example, selected 3 gives 1 and selected -1 gives 0.
    player_set_emote(selected != -1 && selected != 0 ? 1 : 0, text, EMOTE_SECONDS);
}

void cmd_shout(const uint16_t* arg)
{
    char text[CONSOLE_ARG_BYTES];
    console_arg_text(arg, text, sizeof text);
    Shout shout{};
    // The shout starts SHOUT_DISTANCE ahead of the camera, and its other vector is the camera's
    // right vector.
    camera_point_ahead(shout.from, SHOUT_DISTANCE);
    camera_right_vector(shout.to);
    if (in_server_match()) {
        char clean[CONSOLE_ARG_BYTES];
        // Only the sent copy is cut to one line; offline the text is used as typed.
        copy_one_line(clean, text, sizeof clean);
        net_send_or_lose(format_shout(clean, &shout));
        return;
    }
    // Offline the shout is stamped with the client's current frame tick and plays its sound at
    // once.
    add_shout(text, shout.from, shout.to, get_client_state()->frame_tick);
    play_shout_sound();
}

void cmd_spec(const uint16_t* arg)
{
    (void)arg;
    if (!in_server_match())
        return;
    // A send that failed has already said the contact is lost.
    if (net_send_spec() == 0)
        say("joining spectators");
}

void cmd_enter(const uint16_t* arg)
{
    (void)arg;
    if (in_server_match())
        net_send_enter();
}

void cmd_addbuddy(const uint16_t* arg)
{
    char name[CONSOLE_ARG_BYTES];
    console_arg_text(arg, name, sizeof name);
    // add_buddy returns 2 for a name already listed and 0 when it added one. Any other result
    // prints nothing and saves nothing.
    const int rc = add_buddy(name, -1, -1, 0, 0);
    if (rc == 2) {
        say(tmp_sprintf("%s is already in your buddies list.", name));
    } else if (rc == 0) {
        say(tmp_sprintf("%s was added to your buddies list.", name));
        // Saving after every change keeps the buddies file in step; a failed save prints its own
        // line.
        console_save_buddies();
    }
}

void cmd_removebuddy(const uint16_t* arg)
{
    char name[CONSOLE_ARG_BYTES];
    console_arg_text(arg, name, sizeof name);
    // Any nonzero result from remove_buddy is reported as a name not in the list.
    if (remove_buddy(name, 0) != 0) {
        say(tmp_sprintf("%s is not in your buddies list.", name));
        return;
    }
    say(tmp_sprintf("%s was removed from your buddies list.", name));
    console_save_buddies();
}

void cmd_listbuddy(const uint16_t* arg)
{
    (void)arg;
    const int count = buddy_count();
    if (count == 0) {
        say("You didn't add any buddy yet. Use /addbuddy or /ab to add one.");
        say("e.g.: /addbuddy vav");
        return;
    }
    say("Your buddies:");
    for (int i = 0; i < count; i++)
        say(buddy_name(i));
    // The header plus one line per buddy must fit, so 5 buddies need 6 lines. The chat is only
    // widened here, never shrunk.
    if (chatlog_get_visible_lines() < count + 1)
        chatlog_set_visible_lines(count + 1);
}

void console_list_rooms()
{
    ServerList* list = get_server_list();
    // Refreshes first so the counts read below are current. A slot that fails to read is skipped
    // without a line.
    serverlist_refresh(list);
    const int rooms = serverlist_num_entries(list);
    int total = 0;
    ServerListEntry e;
    for (int i = 0; i < rooms; i++) {
        if (serverlist_slot_read(serverlist_slot(list, i), &e) != 0)
            continue;
        // Only reachable rooms add their players to the concurrent total.
        if (e.reachable) {
            say(tmp_sprintf("%s %i/%i %s", e.room_name, e.num_players, e.max_players, e.description));
            total += e.num_players;
        } else {
            // Unreachable rooms are numbered from 1 by their slot in the list.
            say(tmp_sprintf("#%i %s %i/%i No Connection..", i + 1, e.server_name, e.num_players, e.max_players));
        }
    }
    say(tmp_sprintf("# concurrent users : %i", total));
    chatlog_set_visible_lines(rooms);
}

void cmd_list(const uint16_t* arg)
{
    (void)arg;
    console_list_rooms();
}

void cmd_refresh(const uint16_t* arg)
{
    (void)arg;
    say("refreshing server list");
    if (script_hooks()->start_server_refresh)
        script_hooks()->start_server_refresh();
}

// ASCII letters only, as the room list stores names.
static void lower_ascii(char* s)
{
    for (; *s; s++)
        if (*s >= 'A' && *s <= 'Z')
            *s = (char)(*s - 'A' + 'a');
}

int console_search_players(const char* pattern)
{
    char want[CONSOLE_ARG_BYTES];
    // A null pattern becomes empty, and strstr finds an empty string in every name, so it lists
    // everyone just as "*" does.
    n_strncpyz(want, pattern ? pattern : "", sizeof want);
    say(tmp_sprintf("Searching for %s", want));
    const bool everyone = strcmp(want, "*") == 0;
    lower_ascii(want);
    ServerList* list = get_server_list();
    const int rooms = serverlist_num_entries(list);
    int found = 0;
    ServerListEntry e;
    char name[SERVER_LIST_PLAYER_SIZE];
    for (int i = 0; i < rooms; i++) {
        if (serverlist_slot_read(serverlist_slot(list, i), &e) != 0)
            continue;
        // A room's player names end at the first empty entry or after SERVER_LIST_PLAYERS of them.
        for (int p = 0; p < SERVER_LIST_PLAYERS && e.players[p][0]; p++) {
            n_strncpyz(name, e.players[p], sizeof name);
            lower_ascii(name);
            // Only the lowered copies are compared; the printed line shows the name as stored.
            if (!everyone && !strstr(name, want))
                continue;
            say(tmp_sprintf("%s %s", e.room_name, e.players[p]));
            found++;
        }
    }
    if (found > 0)
        chatlog_set_visible_lines(found + 2);
    return found;
}

void cmd_search(const uint16_t* arg) { console_search_players(ConsoleArg(arg).text); }

void cmd_download(const uint16_t* arg)
{
    char text[CONSOLE_ARG_BYTES];
    console_arg_text(arg, text, sizeof text);
    char clan[CONSOLE_ARG_BYTES];
    char name[CONSOLE_ARG_BYTES];
    // The split fills clan and name; only name is queued, while the message shows the whole
    // argument.
    split_clan_name_lower(text, sizeof name, clan, name);
    say(tmp_sprintf("Downloading customs for %s", text));
    // The queue takes a bare account name only; anything else is refused there with its own line.
    queue_custom_downloads(name);
}

void cmd_join(const uint16_t* arg) { console_join_room(ConsoleArg(arg).text); }

void cmd_pass(const uint16_t* arg)
{
    char password[CONSOLE_ARG_BYTES];
    console_arg_text(arg, password, sizeof password);
    send_text_line("pass %s\n", password);
}

void cmd_login(const uint16_t* arg) { console_login(ConsoleArg(arg).text); }

void cmd_whisper(const uint16_t* arg) { console_whisper(ConsoleArg(arg).text); }

// The host's first IPv4 address in dotted form. Returns 0, 1 when it does not resolve.
static int resolve_ipv4(const char* host, char* out, int size)
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // Asking only for IPv4 stream addresses makes the first result's ai_addr a sockaddr_in. The
    // list is freed once it exists.
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return 1;
    const sockaddr_in* in = (const sockaddr_in*)found->ai_addr;
    const int rc = inet_ntop(AF_INET, &in->sin_addr, out, (socklen_t)size) ? 0 : 1;
    freeaddrinfo(found);
    return rc;
}

void cmd_connect(const uint16_t* arg)
{
    char line[CONSOLE_ARG_BYTES];
    console_arg_text(arg, line, sizeof line);
    char host[WORD_SIZE] = "";
    char port[PORT_WORD_SIZE] = DEFAULT_GAME_PORT;
    char lobby[WORD_SIZE] = "";
    // The widths 255 and 15 leave room for the terminator in WORD_SIZE and PORT_WORD_SIZE. A
    // missing port keeps DEFAULT_GAME_PORT, so "/connect host" yields "<ip>:22000", while
    // "/connect host 23000 lobby1" reads three words.
    const int words = sscanf(line, "%255s %15s %255s", host, port, lobby);
    char ip[INET_ADDRSTRLEN];
    // An empty line makes sscanf return EOF (-1), and no word gives 0; both show the usage lines.
    if (words < 1 || resolve_ipv4(host, ip, sizeof ip) != 0) {
        say(tmp_sprintf("Error: invalid url %s", host));
        say("Usage: /connect <url port>");
        return;
    }
    char address[ADDRESS_SIZE];
    snprintf(address, sizeof address, "%s:%s", ip, port);
    // A third word also joins that lobby; one or two words connect to the address alone.
    if (words >= 3)
        connect_game_and_lobby(address, lobby);
    else
        connect_to_address(address);
}

void cmd_disconnect(const uint16_t* arg)
{
    (void)arg;
    disconnect_spec_tab();
}

void cmd_reconnect(const uint16_t* arg)
{
    (void)arg;
    // Connects again to whatever address the connection code last remembered.
    connect_to_address(get_last_server_address());
}

void console_lobby(const char* text)
{
    char words[2][WORD_SIZE] = {"", ""};
    // Only the first two words are read. "use" without an index passes atoi("") which is 0.
    if (!text || sscanf(text, "%255s %255s", words[0], words[1]) < 1) {
        say("Usage: /lobby help - show commands");
        return;
    }
    const char* sub = words[0];
    if (strcmp(sub, "help") == 0) {
        say("/lobby scan - scan lobbies");
        say("/lobby use <index> - use lobby");
        say("/lobby list - list lobbies");
        return;
    }
    if (strcmp(sub, "scan") == 0) {
        lobby_scan();
    } else if (strcmp(sub, "use") == 0) {
        if (lobby_use(atoi(words[1])) != 0)
            say("invalid index");
    } else if (strcmp(sub, "list") != 0) {
        return;
    }
    for (int i = 0; i < SERVER_DIR_ENTRIES; i++)
        say(serverdir_status_line(lobby_entry(i)));
}

void cmd_lobby(const uint16_t* arg) { console_lobby(ConsoleArg(arg).text); }

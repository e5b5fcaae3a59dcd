#include "net/game_connection.h"

#include <cstdio>
#include <cstring>

#include "base/chatlog.h"
#include "base/frame_time.h"
#include "base/md5.h"
#include "base/options.h"
#include "base/user_list.h"
#include "custom/custom_store.h"
#include "net/connection.h"
#include "net/game_state.h"
#include "net/match_commands.h"
#include "net/net_hooks.h"
#include "net/protocol.h"
#include "net/server_dirs.h"
#include "net/spec_link.h"
#include "net/web_login.h"
#include "simulation/fight_start.h"
#include "simulation/multiplayer.h"
#include "simulation/paths.h"
#include "simulation/rules.h"
#include "simulation/text.h"
#include "simulation/world.h"

static NetConnection* game_conn = nullptr;
static char last_server_address[GAME_CONN_TEXT_SIZE];
static char joined_room_name[GAME_CONN_TEXT_SIZE];
static char room_caption[GAME_CONN_TEXT_SIZE];
static int poll_counter = 0;
static int next_ping_time = 0;
// The game connection's own parse context: a block keyword's block is the next message.
static ProtocolContext game_ctx = {0, -1, 0, nullptr};

NetConnection* get_game_conn() { return game_conn; }
void set_game_conn(NetConnection* conn) { game_conn = conn; }
const char* get_last_server_address() { return last_server_address; }
const char* get_joined_room_name() { return joined_room_name; }
void set_next_ping_time(int ms) { next_ping_time = ms; }

void net_poll_reset()
{
    poll_counter = 0;
    next_ping_time = 0;
    protocol_context_init(&game_ctx);
}

int net_game_connected() { return net_is_connected(get_game_conn()); }

static void clear_user_list()
{
    if (UserList* users = get_user_list())
        users->clear();
}

// What every new connect and join starts from: no connection, no room, a
// fresh fight in server-match mode on the local rules.
static void leave_server()
{
    disconnect_and_reset();
    clear_all_customs();
    start_fight(GAME_SERVER, 0, get_local_rules(), 0);
}

int connect_to_address(const char* address)
{
    if (!address)
        address = "";
    n_strncpyz(room_caption, "game", sizeof room_caption);
    if (net_hooks()->set_chat_tab_caption)
        net_hooks()->set_chat_tab_caption(0, room_caption);
    // The caller may hand in the remembered address itself (/reconnect).
    char target[GAME_CONN_TEXT_SIZE];
    n_strncpyz(target, address, sizeof target);
    n_strncpyz(last_server_address, target, sizeof last_server_address);
    leave_server();
    set_last_whisper("");
    NetConnection* conn = get_game_conn();
    if (!conn || net_connect_timeout(conn, target, GAME_CONNECT_SECONDS) != 0) {
        chatlog_print(tmp_sprintf("Failed to connect to %s %s", target, conn ? net_error_text(conn) : ""), MSG_INGAME);
        return 1;
    }
    chatlog_print(tmp_sprintf("Connected to %s", target), MSG_INGAME);
    return 0;
}

int connect_game_and_lobby(const char* game_address, const char* lobby_address)
{
    int tab = chatlog_open_tab(1, "Game");
    if (tab >= 0) {
        chatlog_set_current_tab(tab);
        chatlog_set_tab_kind(tab, CHAT_TAB_GAME);
    }
    connect_to_address(game_address);
    SpecLink* link = spec_link_get(0);
    if (link && !spec_link_connected(link)) {
        link->tab = 0;
        if (spec_link_connect(link, lobby_address ? lobby_address : "", get_login_user(), get_login_password()) == 0) {
            if (net_hooks()->set_chat_tab_caption)
                net_hooks()->set_chat_tab_caption(0, "Lobby");
            chatlog_set_tab_kind(0, CHAT_TAB_ROOM);
        }
    }
    return 0;
}

int join_room(const char* room)
{
    if (!room)
        room = "";
    leave_server();
    if (lobby_join_room(room) != 0) {
        chatlog_print(tmp_sprintf("Failed to connect to lobbies %s", net_error_text(get_game_conn())), MSG_INGAME);
        return 1;
    }
    n_strncpyz(joined_room_name, room, sizeof joined_room_name);
    return 0;
}

void net_send_join()
{
    if (!net_game_connected())
        return;
    // A room name is one word of one line.
    char room[GAME_CONN_TEXT_SIZE];
    copy_one_line(room, joined_room_name, sizeof room);
    net_send_or_lose(tmp_sprintf("join %s\n", room));
}

int net_send_mlogin(const char* user, const char* password)
{
    if (!net_game_connected())
        return 1;
    char name[GAME_CONN_TEXT_SIZE];
    copy_one_line(name, user, sizeof name);
    return net_send_or_lose(format_mlogin(name, password ? password : ""));
}

int net_send_stored_mlogin()
{
    // After a remembered start only the password's digest is known: an empty password stands for it.
    if (!net_game_connected())
        return 1;
    char name[GAME_CONN_TEXT_SIZE];
    copy_one_line(name, get_login_user(), sizeof name);
    char digest[MD5_HEX_SIZE] = "";
    login_password_digest(get_login_password(), digest, sizeof digest);
    return net_send_or_lose(format_mlogin_digest(name, digest));
}

int net_login(const char* user, const char* password)
{
    if (!net_game_connected())
        return 1;
    return net_send_mlogin(user, password) == 0 ? 0 : 2;
}

int net_send_stats()
{
    // A FIFO of that name would hold the greeting until something wrote to it.
    if (FILE* f = fopen_regular(STATS_FILE, "rb")) {
        char line[STATS_LINE_SIZE];
        int failed = 0;
        while (!failed && fgets(line, sizeof line, f))
            failed = net_send_or_lose(line);
        fclose(f);
        // Unsent statistics stay for the next greeting.
        if (failed)
            return 1;
        remove(STATS_FILE);
    }
    char user[GAME_CONN_TEXT_SIZE];
    copy_one_line(user, get_login_user(), sizeof user);
    return net_send_or_lose(tmp_sprintf("TUTORIAL 0;%s %i\n", user, option_value(OPT_BEGINNER)));
}

void net_send_hello()
{
    // After a failed line the connection is gone: the rest is not tried, so the loss is told once.
    const int lost = (net_game_connected() && net_send_stored_mlogin() != 0) || net_send_stats() != 0;
    if (!lost)
        net_send_or_lose(tmp_sprintf("VERSION 0;%i %s\n", CLIENT_PROTOCOL_VERSION, CLIENT_VERSION_TEXT));
    if (net_hooks()->start_mp_game)
        net_hooks()->start_mp_game();
}

void disconnect_and_reset()
{
    net_shutdown(get_game_conn());
    net_poll_reset();
    clear_bouts();
    get_client_state()->matchmaking = 0;
    clear_user_list();
}

// Takes one message and dispatches it (and its block). 1 when a message came, 0 none, -1 the
// connection is lost.
static int receive_one(NetConnection* conn)
{
    char buffer[NET_RECV_BUFFER_SIZE];
    int block = 0;
    const int rc = net_recv_msg(conn, buffer, &block);
    if (rc != 0)
        return rc < 0 ? -1 : 0;
    parse_cmd(CMD_GAME, buffer, &game_ctx);
    if (game_ctx.pending) {
        // A block keyword whose message brought no block has nothing more to take.
        if (block > 0 && block < NET_MSG_SIZE)
            parse_cmd(CMD_GAME, buffer + block, &game_ctx);
        game_ctx.pending = 0;
    }
    return 1;
}

void net_poll()
{
    NetConnection* conn = get_game_conn();
    if (!conn)
        return;
    const int now = get_frame_time_ms();
    // What the server did not take last frame goes out first; one that stopped reading is dropped.
    if (net_flush(conn, now) < 0) {
        net_lost_contact();
        return;
    }
    if (++poll_counter >= GAME_POLL_EVERY) {
        game_ctx.pending = 0;
        int rc = 0;
        for (int i = 0; i < GAME_POLL_MESSAGES && (rc = receive_one(conn)) == 1; i++) {}
        poll_counter = 0;
        // A server that closed goes quietly; one that broke the framing is named.
        if (rc < 0 && net_error_text(conn)[0]) {
            net_lost_contact();
            return;
        }
    }
    if (now > next_ping_time) {
        if (net_is_connected(conn))
            net_send_or_lose("PING\n");
        next_ping_time = now + GAME_PING_INTERVAL_MS;
    }
}

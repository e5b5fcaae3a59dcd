/*
 * Keeps two lists of directory servers, lobby and game, each a fixed table of SERVER_DIR_ENTRIES
 * entries filled from serverdir_hosts, a current index and a connection. Connecting an entry
 * resolves its host to IPv4 text once, keeps it in the entry's ip field, connects to "ip:port"
 * with a ten-second limit and records the outcome in the entry's status. Fail-over tries the
 * current entry first, then the rest in order, and makes the first one reached current. The lobby
 * list uses a connection handed to lobby_servers_init; the game list creates its own in
 * gameservers_init, and gameservers_destroy frees it. Until a list has a connection, every connect
 * on it fails.
 */
#include "net/server_dirs.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "net/connection.h"

// Seconds a directory server has to accept a connection.
#define SERVER_DIR_CONNECT_SECONDS 10
// "host:port" handed to the connection.
#define SERVER_DIR_ADDRESS_SIZE 64

// current indexes entries; none_line is printed when fail-over reaches no entry.
struct ServerDirList {
    ServerDirEntry entries[SERVER_DIR_ENTRIES];
    int current;
    NetConnection* conn;
    const char* name;  // prefix of the failure lines
    const char* none_line;
};

static ServerDirList lobby_servers = {
    {}, 0, nullptr, "lobby_connect", "lobby_join_room : unable to find any open lobbies\n"};
static ServerDirList game_servers = {
    {}, 0, nullptr, "gameserver_connect", "gameserver_refresh : unable to find any gameserver\n"};

// Copies at most size - 1 characters and always terminates; a null src gives an empty string. With
// size 4, "abcdef" becomes "abc".
static void copy_text(char* dst, const char* src, size_t size)
{
    size_t n = src ? strnlen(src, size - 1) : 0;
    if (n)
        memcpy(dst, src, n);
    dst[n] = '\0';
}

static void list_init(ServerDirList* list, int kind)
{
    // Zeroing clears each status and ip before the table is copied in. Only the entries and
    // current are reset; conn is left as it is.
    memset(list->entries, 0, sizeof list->entries);
    const ServerDirHost* rows = serverdir_hosts(kind);
    for (int i = 0; i < SERVER_DIR_ENTRIES; i++) {
        ServerDirEntry* e = &list->entries[i];
        copy_text(e->host, rows[i].host, sizeof e->host);
        copy_text(e->ip, rows[i].ip, sizeof e->ip);
        e->port = rows[i].port;
    }
    list->current = 0;
}

// Host names are letters, digits, '-' and '.' only; anything else is not
// handed to the resolver at all.
static int host_name_ok(const char* host)
{
    if (!host[0])
        return 0;
    for (const char* p = host; *p; p++) {
        char ch = *p;
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '-' ||
              ch == '.'))
            return 0;
    }
    return 1;
}

// Resolves the entry's host into its ip field once. 0 ok, 1 not resolved.
static int resolve_entry(ServerDirEntry* e)
{
    // An ip already present, from the table or an earlier lookup, is used as it stands: the host
    // is neither checked nor looked up again.
    if (e->ip[0])
        return 0;
    if (!host_name_ok(e->host))
        return 1;
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    // Only IPv4 is asked for, which is what the cast to sockaddr_in below relies on; only the
    // first result is used.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(e->host, nullptr, &hints, &found) != 0 || !found)
        return 1;
    const sockaddr_in* sin = (const sockaddr_in*)found->ai_addr;
    const char* ok = inet_ntop(AF_INET, &sin->sin_addr, e->ip, sizeof e->ip);
    freeaddrinfo(found);
    if (!ok) {
        // Cleared so that a later connect tries the lookup again instead of using a partial
        // address.
        e->ip[0] = '\0';
        return 1;
    }
    return 0;
}

static int list_connect(ServerDirList* list, int index)
{
    // A bad index or a missing connection fails without touching any entry's status.
    if (index < 0 || index >= SERVER_DIR_ENTRIES || !list->conn)
        return SERVERDIR_CONNECT_FAILED;
    ServerDirEntry* e = &list->entries[index];
    if (resolve_entry(e) != 0) {
        e->status = SERVERDIR_UNRESOLVED;
        return SERVERDIR_UNRESOLVED;
    }
    char address[SERVER_DIR_ADDRESS_SIZE];
    snprintf(address, sizeof address, "%s:%i", e->ip, e->port);
    if (net_connect_timeout(list->conn, address, SERVER_DIR_CONNECT_SECONDS) != 0) {
        fprintf(stderr, "%s: failed to connect to %s\n", list->name, address);
        e->status = SERVERDIR_CONNECT_FAILED;
        return SERVERDIR_CONNECT_FAILED;
    }
    e->status = SERVERDIR_REACHED;
    return SERVERDIR_REACHED;
}

// The current entry, then the others in order; the one reached becomes current.
// 0 reached, 1 none.
static int list_fail_over(ServerDirList* list)
{
    if (list_connect(list, list->current) == 0)
        return 0;
    for (int i = 0; i < SERVER_DIR_ENTRIES; i++) {
        if (i == list->current)
            continue;
        if (list_connect(list, i) == 0) {
            list->current = i;
            return 0;
        }
    }
    // Printed once, after every entry has failed.
    fputs(list->none_line, stderr);
    return 1;
}

void lobby_servers_init(NetConnection* game_conn)
{
    list_init(&lobby_servers, SERVERDIR_LOBBY);
    // The lobby list only borrows this connection; nothing here frees it.
    lobby_servers.conn = game_conn;
}

int lobby_connect(int entry) { return list_connect(&lobby_servers, entry); }

int lobby_join_room(const char* room)
{
    if (list_fail_over(&lobby_servers) != 0)
        return 1;
    char line[SERVER_DIR_LINE_SIZE];
    // A null room sends "join " with an empty name; 2 reports a failed send after an entry was
    // reached.
    snprintf(line, sizeof line, "join %s\n", room ? room : "");
    return net_send_buf(lobby_servers.conn, line) < 0 ? 2 : 0;
}

void lobby_scan()
{
    // Each entry in turn on the same connection, only to refresh statuses; current is not changed.
    for (int i = 0; i < SERVER_DIR_ENTRIES; i++)
        lobby_connect(i);
}

int lobby_use(int index)
{
    if (index < 0 || index >= SERVER_DIR_ENTRIES)
        return 2;
    // Only chooses where the next fail-over starts; nothing is connected here.
    lobby_servers.current = index;
    return 0;
}

ServerDirEntry* lobby_entry(int index)
{
    if (index < 0 || index >= SERVER_DIR_ENTRIES)
        return nullptr;
    return &lobby_servers.entries[index];
}

int lobby_current() { return lobby_servers.current; }

void gameservers_init()
{
    // Freeing any earlier connection first lets init run again without losing one.
    gameservers_destroy();
    list_init(&game_servers, SERVERDIR_GAME);
    game_servers.conn = new NetConnection();
    net_init(game_servers.conn);
}

void gameservers_destroy()
{
    // A second call, or one before init, does nothing.
    if (!game_servers.conn)
        return;
    net_close(game_servers.conn);
    delete game_servers.conn;
    game_servers.conn = nullptr;
}

int gameserver_connect(int entry) { return list_connect(&game_servers, entry); }

int gameserver_refresh()
{
    if (list_fail_over(&game_servers) != 0)
        return 1;
    // 2 when fail-over reported an entry reached but the connection does not say it is connected.
    return net_is_connected(game_servers.conn) ? 0 : 2;
}

NetConnection* gameserver_connection() { return game_servers.conn; }

ServerDirEntry* gameserver_entry(int index)
{
    if (index < 0 || index >= SERVER_DIR_ENTRIES)
        return nullptr;
    return &game_servers.entries[index];
}

int gameserver_current() { return game_servers.current; }

const char* serverdir_status_line(const ServerDirEntry* entry)
{
    // One static buffer, overwritten by each call. The mark is '*' when the entry is the current
    // one of either list.
    static char line[SERVER_DIR_LINE_SIZE];
    if (!entry)
        return "";
    int current =
        entry == &lobby_servers.entries[lobby_servers.current] || entry == &game_servers.entries[game_servers.current];
    snprintf(line, sizeof line, "%c %s ip=%s port=%i status=%i", current ? '*' : '-', entry->host, entry->ip,
             entry->port, entry->status);
    return line;
}

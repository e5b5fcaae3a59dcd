/*
 * Points the current chat tab's spectator link at a named room. spec_tab_join_via_host resolves a
 * lobby host to IPv4, connects the tab's link on the lobby port with the account login, sends
 * join, marks the tab as a room tab and remembers the host. spec_tab_join_room tries the
 * remembered host, then each server-directory lobby host, then the fallback lobby, stopping at the
 * first that connects. Tabs past the fourth have no link, so every entry point does nothing for
 * them.
 */
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "base/chatlog.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/match_commands.h"
#include "net/net_hooks.h"
#include "net/server_dirs.h"
#include "net/spec_link.h"
#include "simulation/text.h"

// The lobby host through which a chat tab last joined a room; empty at start.
static char last_spec_lobby_host[GAME_CONN_TEXT_SIZE];

// Only the first four chat tabs have a spectator link.
static SpecLink* current_tab_link()
{
    const int tab = chatlog_get_current_tab();
    return tab >= 0 && tab < NUM_SPEC_LINKS ? spec_link_get(tab) : nullptr;
}

// The link is up: ask for the room and make the tab the room's.
static void join_on_link(SpecLink* link, int tab, const char* room)
{
    if (!spec_link_connected(link))
        return;
    char name[GAME_CONN_TEXT_SIZE];
    copy_one_line(name, room, sizeof name);
    spec_link_send(link, tmp_sprintf("join %s\n", name));
    if (net_hooks()->set_chat_tab_caption)
        net_hooks()->set_chat_tab_caption(tab, name);
    chatlog_set_tab_kind(tab, CHAT_TAB_ROOM);
}

int spec_tab_join_via_host(const char* host, const char* room)
{
    SpecLink* link = current_tab_link();
    if (!link || !host || !room)
        return 1;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) {
        chatlog_print("Bug: invalid url", MSG_INGAME);
        return 1;
    }
    char dotted[INET_ADDRSTRLEN] = "";
    // Only the first result is used; with AF_INET hints its address is a sockaddr_in.
    inet_ntop(AF_INET, &((const sockaddr_in*)found->ai_addr)->sin_addr, dotted, sizeof dotted);
    freeaddrinfo(found);
    const int tab = chatlog_get_current_tab();
    link->tab = tab;
    // The link is tied to the tab that is current at call time, so the room's chat appears in the
    // tab that asked to join.
    if (spec_link_connect(link, tmp_sprintf("%s:%i", dotted, LOBBY_PORT), get_login_user(), get_login_password()) != 0)
        return 1;
    join_on_link(link, tab, room);
    // The host is stored only after a successful connect, so a host that failed is not tried first
    // next time.
    n_strncpyz(last_spec_lobby_host, host, sizeof last_spec_lobby_host);
    return 0;
}

int spec_tab_join_room(const char* room)
{
    SpecLink* link = current_tab_link();
    if (!link || !room)
        return 0;
    if (last_spec_lobby_host[0] && spec_tab_join_via_host(last_spec_lobby_host, room) == 0)
        return 0;
    const ServerDirHost* hosts = serverdir_hosts(SERVERDIR_LOBBY);
    for (int i = 0; hosts && i < SERVER_DIR_ENTRIES; i++)
        if (hosts[i].host && hosts[i].host[0] && spec_tab_join_via_host(hosts[i].host, room) == 0)
            return 0;
    const int tab = chatlog_get_current_tab();
    link->tab = tab;
    if (spec_link_connect(link, tmp_sprintf("%s:%i", net_fallback_lobby(), LOBBY_PORT), get_login_user(),
                          get_login_password()) == 0)
        join_on_link(link, tab, room);
    // Returns 0 whether or not the fallback connect succeeded.
    return 0;
}

void disconnect_spec_tab()
{
    if (SpecLink* link = current_tab_link())
        spec_link_quit(link);
}

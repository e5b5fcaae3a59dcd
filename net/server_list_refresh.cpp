#include <poll.h>
#include <time.h>

#include <cstdio>

#include "net/connection.h"
#include "net/protocol.h"
#include "net/server_dirs.h"
#include "net/server_list_local.h"

static long long now_ms()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Waits up to SERVER_REFRESH_POLL_MS (never past the deadline) for bytes.
static void wait_readable(NetConnection* c, long long deadline)
{
    long long left = deadline - now_ms();
    if (left <= 0)
        return;
    pollfd p;
    p.fd = c->socket;
    p.events = POLLIN;
    p.revents = 0;
    poll(&p, 1, left < SERVER_REFRESH_POLL_MS ? (int)left : SERVER_REFRESH_POLL_MS);
}

int serverlist_refresh(ServerList* list)
{
    if (!list || !list->slots)
        return 1;
    serverlist_clear_order(list);
    list->refreshing = 0;
    if (gameserver_refresh() != 0)
        return 1;
    list->num_entries = 0;
    list->current_slot = -1;
    list->refreshing = 1;

    NetConnection* c = gameserver_connection();
    ProtocolContext ctx;
    protocol_context_init(&ctx);
    char buffer[NET_RECV_BUFFER_SIZE];
    long long deadline = now_ms() + list->refresh_deadline_ms;
    // The list server ends the list by closing the connection.
    while (net_is_connected(c)) {
        int rc = net_recv_msg(c, buffer, nullptr);
        if (rc == 0) {
            // Lobby lines carry no blocks; a block keyword here is a stray line.
            parse_cmd(CMD_LOBBY, buffer, &ctx);
            ctx.pending = 0;
            continue;
        }
        if (rc < 0)
            break;
        if (now_ms() >= deadline) {
            fprintf(stderr, "serverlist_refresh : the list server sent no end of the list\n");
            net_close(c);
            break;
        }
        wait_readable(c, deadline);
    }
    // The last room has had no later line to publish it.
    serverlist_publish(list);
    int entries = list->num_entries.load();
    list->refreshing = 0;
    serverlist_publish_arrival_order(list, entries);
    return 1;
}

#include "net/match_commands.h"

#include "net/connection.h"
#include "shell/chatlog.h"
#include "shell/startup.h"
#include "simulation/multiplayer.h"

int net_send_cmd(const char* line)
{
    NetConnection* conn = get_game_conn();
    if (!line || !net_is_connected(conn))
        return -1;
    return net_send_buf(conn, line);
}

void net_lost_contact()
{
    chatlog_print("Disconnected. Lost contact with server", MSG_INGAME);
    net_shutdown(get_game_conn());
    clear_bouts();
}

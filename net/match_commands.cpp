#include "net/match_commands.h"

#include <cstring>

#include "base/chatlog.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"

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

char* copy_one_line(char* out, const char* text, int size)
{
    n_strncpyz(out, text ? text : "", size);
    out[strcspn(out, "\r\n")] = '\0';
    return out;
}

int net_send_or_lose(const char* line)
{
    if (net_send_cmd(line) != -1)
        return 0;
    net_lost_contact();
    return 1;
}

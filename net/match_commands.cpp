#include "net/match_commands.h"

#include <cstring>

#include "base/chatlog.h"
#include "net/connection.h"
#include "net/game_connection.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"

int net_send_cmd(const char* line)
{
    // Through net_send_buf even without a connection: it empties the error text, so a loss told
    // after it never carries an older failure's reason.
    return line ? net_send_buf(get_game_conn(), line) : -1;
}

void net_lost_contact()
{
    NetConnection* conn = get_game_conn();
    const char* reason = net_error_text(conn);
    if (reason[0])
        chatlog_print(tmp_sprintf("Disconnected. Lost contact with server: %s", reason), MSG_INGAME);
    else
        chatlog_print("Disconnected. Lost contact with server", MSG_INGAME);
    net_set_error(conn, "");
    net_shutdown(conn);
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

#include <cstring>

#include "base/chatlog.h"
#include "net/match_commands.h"
#include "script/console.h"
#include "script/lua_host.h"
#include "simulation/text.h"
#include "simulation/world.h"

// One protocol line at most: a chat text never carries a line break to the
// server, where it would start a command of its own.
#define CHAT_SEND_BYTES 4096

static void send_line(const char* format, const char* a, const char* b)
{
    char text[CHAT_SEND_BYTES];
    char target[CHAT_SEND_BYTES];
    n_strncpyz(text, a, sizeof text);
    text[strcspn(text, "\r\n")] = '\0';
    char line[CHAT_SEND_BYTES];
    if (b) {
        n_strncpyz(target, b, sizeof target);
        target[strcspn(target, "\r\n")] = '\0';
        snprintf(line, sizeof line, format, target, text);
    } else {
        snprintf(line, sizeof line, format, text);
    }
    // A cut line still ends where the server expects it to.
    const size_t len = strlen(line);
    if (len == sizeof line - 1)
        line[len - 1] = '\n';
    if (net_send_cmd(line) == -1)
        net_lost_contact();
}

void chat_send_line(int tab, const char* text)
{
    if (!text || !text[0])
        return;
    const int online = get_client_state()->game_type == 1;
    if (text[0] == '/' && text[1]) {
        if (console_run(text + 1, CONSOLE_LOCAL) == 0)
            return;
        LuaHost* host = get_lua_host();
        if (host && host->hook_command(text + 1) != 0)
            return;
        if (!online) {
            chatlog_print("Unknown command. Use /help for help.", MSG_INGAME);
            return;
        }
        send_line("%s\n", text + 1, nullptr);
        return;
    }
    if (!online) {
        chatlog_print("You are not connected to a server. Use /help for help.", MSG_INGAME);
        return;
    }
    if (tab >= 1 && chatlog_get_tab_kind() == CHAT_TAB_WHISPER) {
        const char* target = chatlog_get_tab_name(tab);
        send_line("whisper %s %s\n", text, target ? target : "");
        return;
    }
    send_line("SAY %s\n", text, nullptr);
}

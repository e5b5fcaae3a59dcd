#include <sys/stat.h>

#include <cstring>

#include "script/console_local.h"

// What a server's RUN line may run: the chat log, the rules and the fight,
// what the HUD and camera show, spectating, openers, help, mods and the
// player's own scripts. Nothing that writes files, touches the account or the
// connection, or ends the program.
static const char* const peer_rows[] = {
    "clear",       "chatlines",    "set",        "reset",       "emote",       "echo",
    "centerprint", "smoothcamera", "altimeter",  "speedometer", "damagemeter", "scoringmeter",
    "benchmark",   "smartcamera",  "zoomplayer", "spec",        "enter",       "opener",
    "help",        "fullhelp",     "loadmod",    "removehooks", "loadscript",
};

#define SCRIPT_FOLDER "data/script/"

// A script the server names must already be one of the player's, reached
// without leaving data/script/.
static int is_local_script(const uint16_t* arg)
{
    char command[CONSOLE_ARG_BYTES];
    console_arg_text(arg, command, sizeof command);
    char* end = strchr(command, ' ');
    if (end)
        *end = '\0';
    if (!command[0] || strstr(command, "..") || strchr(command, '\\'))
        return 0;
    char path[sizeof SCRIPT_FOLDER + CONSOLE_ARG_BYTES];
    snprintf(path, sizeof path, "%s%s", SCRIPT_FOLDER, command);
    // stat, not a trial open: a named pipe there would stall the frame.
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode) ? 1 : 0;
}

int console_peer_allows(const ConsoleCommand* c, const uint16_t* arg)
{
    if (!c || !c->name)
        return 0;
    for (const char* name : peer_rows) {
        if (strcmp(c->name, name) != 0)
            continue;
        if (strcmp(name, "loadscript") == 0)
            return arg && is_local_script(arg);
        return 1;
    }
    return 0;
}

#include <cstdio>
#include <cstring>

#include "net/connection.h"
#include "net/match_commands.h"
#include "shell/game_state.h"
#include "shell/startup.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"

// The whisper line.
#define WHISPER_LINE_SIZE 512
// An argument of a room command: far more than any name or chat text.
#define ROOM_ARG_SIZE 1024

static int send_room_line(const char* line)
{
    if (net_send_buf(get_game_conn(), line) >= 0)
        return 0;
    net_lost_contact();
    return 1;
}

// One line of the argument, so "kick a\nquit" cannot become two commands.
static const char* one_line(const char* text, char* out)
{
    n_strncpyz(out, text ? text : "", ROOM_ARG_SIZE);
    out[strcspn(out, "\r\n")] = '\0';
    return out;
}

static int send_with_arg(const char* format, const char* arg)
{
    char clean[ROOM_ARG_SIZE];
    return send_room_line(tmp_sprintf(format, one_line(arg, clean)));
}

int net_send_ready()
{
    const int result = send_room_line("READY\n");
    get_mp_match()->ready = 1;
    return result;
}

int net_send_spec() { return send_room_line("SPEC\n"); }
int net_send_specall() { return send_room_line("specall\n"); }
int net_send_enter() { return send_room_line("ENTER\n"); }
int net_send_nudgeup(const char* name) { return send_with_arg("nudgeup %s\n", name); }
int net_send_nudgedown(const char* name) { return send_with_arg("nudgedown %s\n", name); }
int net_send_nudge(const char* text) { return send_with_arg("nudge %s\n", text); }
int net_send_fspec(const char* name) { return send_with_arg("fspec %s\n", name); }
int net_send_fenter(const char* name) { return send_with_arg("fenter %s\n", name); }
int net_send_fknock(const char* name) { return send_with_arg("fknock %s\n", name); }
int net_send_lockdown() { return send_room_line("lockdown\n"); }
int net_send_reset() { return send_room_line("reset\n"); }
int net_send_knockout() { return send_room_line("knockout\n"); }
int net_send_mute(const char* text) { return send_with_arg("mute %s\n", text); }
int net_send_unmute(const char* name) { return send_with_arg("unmute %s\n", name); }
int net_send_kick(const char* name) { return send_with_arg("kick %s\n", name); }
int net_send_centerprint(const char* text) { return send_with_arg("centerprint %s\n", text); }
int net_send_rpg(const char* text) { return send_with_arg("rpg %s\n", text); }
int net_send_scramble() { return send_room_line("scramble\n"); }

int net_send_whisper(const char* name, const char* text)
{
    char who[ROOM_ARG_SIZE];
    char what[ROOM_ARG_SIZE];
    one_line(name, who);
    one_line(text, what);
    char line[WHISPER_LINE_SIZE];
    // A long message is cut, and the line still ends where the server reads it.
    if (snprintf(line, sizeof line, "whisper %s %s\n", who, what) >= (int)sizeof line)
        line[sizeof line - 2] = '\n';
    set_last_whisper(who);
    return send_room_line(line);
}

/*
 * Sends room commands to the server as text lines ended by a line feed, each through
 * net_send_or_lose. A command with an argument first copies it through copy_one_line into a
 * ROOM_ARG_SIZE buffer, so the argument is cut to that size before formatting. The whisper builds
 * its own bounded line and records its cleaned target name as the last whisper.
 */
#include <cstdio>
#include <cstring>

#include "net/connection.h"
#include "net/game_state.h"
#include "net/match_commands.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"

// The whisper line.
#define WHISPER_LINE_SIZE 512
// An argument of a room command: far more than any name or chat text.
#define ROOM_ARG_SIZE 1024

// One line of the argument, so "kick a\nquit" cannot become two commands.
static int send_with_arg(const char* format, const char* arg)
{
    char clean[ROOM_ARG_SIZE];
    return net_send_or_lose(tmp_sprintf(format, copy_one_line(clean, arg, sizeof clean)));
}

int net_send_ready()
{
    // The match is marked ready after the send, whatever the send returned.
    const int result = net_send_or_lose("READY\n");
    get_mp_match()->ready = 1;
    return result;
}

int net_send_spec() { return net_send_or_lose("SPEC\n"); }
int net_send_specall() { return net_send_or_lose("specall\n"); }
int net_send_enter() { return net_send_or_lose("ENTER\n"); }
int net_send_nudgeup(const char* name) { return send_with_arg("nudgeup %s\n", name); }
int net_send_nudgedown(const char* name) { return send_with_arg("nudgedown %s\n", name); }
int net_send_nudge(const char* text) { return send_with_arg("nudge %s\n", text); }
int net_send_fspec(const char* name) { return send_with_arg("fspec %s\n", name); }
int net_send_fenter(const char* name) { return send_with_arg("fenter %s\n", name); }
int net_send_fknock(const char* name) { return send_with_arg("fknock %s\n", name); }
int net_send_lockdown() { return net_send_or_lose("lockdown\n"); }
int net_send_reset() { return net_send_or_lose("reset\n"); }
int net_send_knockout() { return net_send_or_lose("knockout\n"); }
int net_send_mute(const char* text) { return send_with_arg("mute %s\n", text); }
int net_send_unmute(const char* name) { return send_with_arg("unmute %s\n", name); }
int net_send_kick(const char* name) { return send_with_arg("kick %s\n", name); }
int net_send_centerprint(const char* text) { return send_with_arg("centerprint %s\n", text); }
int net_send_rpg(const char* text) { return send_with_arg("rpg %s\n", text); }
int net_send_scramble() { return net_send_or_lose("scramble\n"); }

int net_send_whisper(const char* name, const char* text)
{
    char who[ROOM_ARG_SIZE];
    char what[ROOM_ARG_SIZE];
    copy_one_line(who, name, sizeof who);
    copy_one_line(what, text, sizeof what);
    // The whole line, "whisper ", name, space, text and line feed, must fit 511 characters; a
    // 20-character name leaves 511 - 8 - 20 - 1 - 1 = 481 characters of text.
    char line[WHISPER_LINE_SIZE];
    // A long message is cut, and the line still ends where the server reads it.
    if (snprintf(line, sizeof line, "whisper %s %s\n", who, what) >= (int)sizeof line)
        line[sizeof line - 2] = '\n';
    // The cleaned name is recorded before sending, so it is kept even when the send is lost.
    set_last_whisper(who);
    return net_send_or_lose(line);
}

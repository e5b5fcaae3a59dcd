#ifndef NET_MATCH_COMMANDS_H
#define NET_MATCH_COMMANDS_H

// Lines the console and scripts compose for the game server, and the common
// way out when the server can no longer be reached. Main thread only.

/// Writes line (with its LF) on the game connection. Returns the write's result, or -1 when not
/// connected or the write fails. Prints nothing: callers run net_lost_contact on -1.
int net_send_cmd(const char* line);
/// "Disconnected. Lost contact with server" in the chat (followed by ": <reason>" when the game
/// connection was dropped for one, which is then forgotten), the game connection closed, the room's
/// bouts cleared.
void net_lost_contact();
/// net_send_cmd, then net_lost_contact when it returns -1. Returns 0 sent, 1 not (contact lost).
int net_send_or_lose(const char* line);
/// Copies text (null reads as "") into out (size bytes, cut to fit) up to its first CR or LF, so a
/// name or argument put in a line can never start a line of its own. Returns out.
char* copy_one_line(char* out, const char* text, int size);

/// The fighter's grips and joint requests: "GRIP %i;%i %i\n" (batched "B_GRIP") and "JOINT %i;" (batched
/// "B_JOINT") with " joint state" for each joint whose request is not 0; sets its turn_sent. Returns 0
/// sent, 1 a send failed ("Unable to net_send_buf %s" on stderr, contact lost), 2 no such fighter.
int net_send_moves(int player, int batched);
/// Lets the next real-time ghost go out at once (a new connection; tests).
void net_rtghost_reset();

// The room commands. Each writes its one line on the game connection; an
// argument is cut at its first line break, so it can never start a command of
// its own. Each returns 0 sent, 1 the send failed (contact lost).
/// "READY\n", then the match's ready flag (also when the send failed).
int net_send_ready();
int net_send_spec();
int net_send_specall();
int net_send_enter();
int net_send_nudgeup(const char* name);
int net_send_nudgedown(const char* name);
int net_send_nudge(const char* text);
int net_send_fspec(const char* name);
int net_send_fenter(const char* name);
int net_send_fknock(const char* name);
int net_send_lockdown();
int net_send_reset();
int net_send_knockout();
int net_send_mute(const char* text);
int net_send_unmute(const char* name);
int net_send_kick(const char* name);
/// "whisper <name> <text>\n" (512 bytes); the name becomes the last whisper name.
int net_send_whisper(const char* name, const char* text);
int net_send_centerprint(const char* text);
int net_send_rpg(const char* text);
int net_send_scramble();

#endif

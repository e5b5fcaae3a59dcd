#ifndef NET_MATCH_COMMANDS_H
#define NET_MATCH_COMMANDS_H

// Lines the console and scripts compose for the game server, and the common
// way out when the server can no longer be reached. Main thread only.

/// Writes line (with its LF) on the game connection. Returns the write's result, or -1 when not
/// connected or the write fails. Prints nothing: callers run net_lost_contact on -1.
int net_send_cmd(const char* line);
/// "Disconnected. Lost contact with server" in the chat, the game connection closed, the room's bouts cleared.
void net_lost_contact();

#endif

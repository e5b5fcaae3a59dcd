#ifndef GUI_ROOM_COMMANDS_H
#define GUI_ROOM_COMMANDS_H

// The game server's room commands a player may type after a slash. Nothing
// here runs them: the chat sends an unknown slash line to the server, the
// chat's Tab completion and the command list offer the names.

#define NUM_ROOM_COMMANDS 57

struct RoomCommand {
    const char* name;  // null on the end row
    int unused[4];     // kept for the table's shape; nothing reads them
};

// NUM_ROOM_COMMANDS rows in the server's order, then an end row whose name is null.
extern const RoomCommand room_command_table[NUM_ROOM_COMMANDS + 1];

/// 1 when `name` is a console or protocol word the player is never offered ("invokecrash", "chat",
/// "GET", "POST", compared whole without regard to case, at most 64 characters), else 0.
int command_name_hidden(const char* name);
/// Calls visit(name, room, ctx) for each command name the player may be offered whose first n
/// characters equal prefix's (case-insensitive): the console's, then the room's (room 1). Hidden
/// and empty names are skipped.
void for_each_command_name(const char* prefix, int n, void (*visit)(const char* name, int room, void* ctx), void* ctx);

#endif

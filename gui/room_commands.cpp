/*
 * Holds the room command names and lists the names a player may be offered, for Tab completion and
 * the command list. The console table's names come first, then the room table's, and each is
 * filtered by a case-insensitive prefix and a list of hidden words. Both tables are walked until a
 * row whose name is null.
 */
#include "gui/room_commands.h"

#include <strings.h>

#include "script/console.h"

// The null end row must stay last, because for_each_command_name stops only there.
const RoomCommand room_command_table[NUM_ROOM_COMMANDS + 1] = {
    {"setowner", {0, 0, 0, 0}},
    {"owner", {0, 0, 0, 0}},
    {"bets", {0, 0, 0, 0}},
    {"earnings", {0, 0, 0, 0}},
    {"bet", {0, 0, 0, 0}},
    {"maxrake", {0, 0, 0, 0}},
    {"minbet", {0, 0, 0, 0}},
    {"betframes", {0, 0, 0, 0}},
    {"autobet", {0, 0, 0, 0}},
    {"cancelbets", {0, 0, 0, 0}},
    {"status", {0, 0, 0, 0}},
    {"hotseat", {0, 0, 0, 0}},
    {"fuke", {0, 0, 0, 0}},
    {"ban", {0, 0, 0, 0}},
    {"specall", {0, 0, 0, 0}},
    {"permspec", {0, 0, 0, 0}},
    {"muteall", {0, 0, 0, 0}},
    {"unmuteall", {0, 0, 0, 0}},
    {"mute", {0, 0, 0, 0}},
    {"duel", {0, 0, 0, 0}},
    {"hush", {0, 0, 0, 0}},
    {"scramble", {0, 0, 0, 0}},
    {"nudgeup", {0, 0, 0, 0}},
    {"nudgedown", {0, 0, 0, 0}},
    {"nudge", {0, 0, 0, 0}},
    {"fspec", {0, 0, 0, 0}},
    {"fenter", {0, 0, 0, 0}},
    {"fknock", {0, 0, 0, 0}},
    {"lockdown", {0, 0, 0, 0}},
    {"knockout", {0, 0, 0, 0}},
    {"pause", {0, 0, 0, 0}},
    {"unpause", {0, 0, 0, 0}},
    {"enterfee", {0, 0, 0, 0}},
    {"afkpenalty", {0, 0, 0, 0}},
    {"knockoutinterval", {0, 0, 0, 0}},
    {"knockoutprize", {0, 0, 0, 0}},
    {"tourneystats", {0, 0, 0, 0}},
    {"tourneystatus", {0, 0, 0, 0}},
    {"decapprize", {0, 0, 0, 0}},
    {"dismemberprize", {0, 0, 0, 0}},
    {"house", {0, 0, 0, 0}},
    {"op", {0, 0, 0, 0}},
    {"deop", {0, 0, 0, 0}},
    {"passwd", {0, 0, 0, 0}},
    {"whowas", {0, 0, 0, 0}},
    {"rules", {0, 0, 0, 0}},
    {"broadcast", {0, 0, 0, 0}},
    {"stats", {0, 0, 0, 0}},
    {"minbelt", {0, 0, 0, 0}},
    {"maxbelt", {0, 0, 0, 0}},
    {"queuejump", {0, 0, 0, 0}},
    {"maxclients", {0, 0, 0, 0}},
    {"motd", {0, 0, 0, 0}},
    {"desc", {0, 0, 0, 0}},
    {"ranking", {0, 0, 0, 0}},
    {"vip", {0, 0, 0, 0}},
    {"nameopener", {0, 0, 0, 0}},
    {nullptr, {0, 0, 0, 0}},
};

int command_name_hidden(const char* name)
{
    static const char* const hidden[] = {"invokecrash", "chat", "GET", "POST"};
    // A null name is never hidden.
    if (!name)
        return 0;
    for (const char* h : hidden) {
        // With a bound of 64, this compares whole names for any shorter name: "Chat" is hidden,
        // "chatter" is not.
        if (strncasecmp(name, h, 64) == 0)
            return 1;
    }
    return 0;
}

static int name_offered(const char* name, const char* prefix, int n)
{
    // Empty names are skipped, and with n 0 every other name matches. The name must not be null,
    // which both callers' loop conditions guarantee.
    return name[0] && !command_name_hidden(name) && strncasecmp(name, prefix, (size_t)n) == 0;
}

void for_each_command_name(const char* prefix, int n, void (*visit)(const char* name, int room, void* ctx), void* ctx)
{
    // visit gets room 0 for console names. A name present in both tables is visited twice, once
    // with each room value.
    for (int i = 0; console_command_table[i].name; i++)
        if (name_offered(console_command_table[i].name, prefix, n))
            visit(console_command_table[i].name, 0, ctx);
    for (int i = 0; room_command_table[i].name; i++)
        if (name_offered(room_command_table[i].name, prefix, n))
            visit(room_command_table[i].name, 1, ctx);
}

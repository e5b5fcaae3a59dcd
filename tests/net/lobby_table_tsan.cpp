#include "net/lobby_handlers.h"
#include "net/protocol.h"

// The keyword table of the room-list ThreadSanitizer build: the lobby rows
// only, so that binary needs none of the game's handlers. The rest of the
// array is zero, and the first all-empty row ends the table.
const ProtocolCommand protocol_command_table[PROTOCOL_COMMANDS + 1] = {
    {"NEWGAME", nullptr, nullptr, lobby_newgame, CMD_CONTROL},
    {"VORLANIK", nullptr, nullptr, lobby_vorlanik, CMD_CONTROL},
    {"SERVER", nullptr, nullptr, lobby_server, CMD_CONTROL},
    {"INFO", nullptr, nullptr, lobby_info, CMD_CONTROL},
    {"CLIENTS", nullptr, nullptr, lobby_clients, CMD_CONTROL},
    {"DESC", nullptr, nullptr, lobby_desc, CMD_CONTROL},
};

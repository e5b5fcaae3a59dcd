#ifndef NET_PROTOCOL_H
#define NET_PROTOCOL_H

// The keyword protocol spoken by game servers, game-server directories and
// replay files: "KEYWORD number[;text]" lines, some followed by a block of
// little-endian 32-bit words. One table holds every keyword with one handler
// per reader; the dispatcher picks the column of its reader.

#include <cstdint>

// Dispatch kinds: the column parse_cmd runs.
#define CMD_REPLAY 0
#define CMD_GAME 1
#define CMD_LOBBY 2

// Row flags. Only CMD_BINARY changes the dispatch; the classes say what a line is about.
#define CMD_STATE 1    // physical state
#define CMD_MOVE 2     // joints, grips, batches
#define CMD_CONTROL 4  // connection, room, chat, match control, customisation
#define CMD_BINARY 8   // a block of words follows the line

// Keyword rows of protocol_command_table, not counting its end row.
#define PROTOCOL_COMMANDS 141
// Longest line the dispatcher takes, in characters.
#define PROTOCOL_LINE_MAX 2048
// Longest first word looked at; no keyword comes near it.
#define PROTOCOL_KEYWORD_MAX 255

/// A handler gets the line's number and its text (everything after the first ';', blank and line
/// end kept; "" without ';'), or for a block keyword the block: the count N (counting itself)
/// and the N - 1 words after it, all little-endian and unaligned (read them with
/// protocol_block_read). Handlers return nothing and never fail.
typedef void (*ProtocolHandler)(int number, const char* text);

struct ProtocolCommand {
    const char* keyword;     // null on the end row
    ProtocolHandler game;    // lines from a game server
    ProtocolHandler replay;  // lines of a replay file
    ProtocolHandler lobby;   // server-list lines of a game-server directory
    int flags;               // CMD_STATE, CMD_MOVE or CMD_CONTROL, plus CMD_BINARY
};

// What one reader keeps between its calls of the dispatcher. Each reader
// (game connection, replay reader, room-list thread) owns its own.
struct ProtocolContext {
    uint8_t pending;               // a block keyword was read; its block comes next
    int row;                       // row of the last text line, -1 none
    int number;                    // number of the last text line
    const ProtocolCommand* table;  // null: protocol_command_table (tests hand in their own)
};

// The keywords, PROTOCOL_COMMANDS rows and an all-empty end row. Constant, so
// any thread may read it.
extern const ProtocolCommand protocol_command_table[PROTOCOL_COMMANDS + 1];

/// Empties a context: nothing pending, no row, protocol_command_table.
void protocol_context_init(ProtocolContext* ctx);
/// Row index of a keyword (exact, case-sensitive) in table (null: protocol_command_table); -1 none.
int protocol_find(const ProtocolCommand* table, const char* keyword);
/// Dispatches one line (NUL-terminated, line end may be kept) or, while ctx->pending is set, the
/// block of the last line, to the column of kind (CMD_GAME, CMD_LOBBY or CMD_REPLAY). ctx may be null
/// for CMD_LOBBY, which never has blocks. Writes "parse_cmd wrong start %s\n" or "parse_cmd no op
/// found %s\n" to stderr for lines it cannot read; "#" lines and lines over PROTOCOL_LINE_MAX
/// characters are dropped silently. A block keyword sets ctx->pending even when the column has no
/// handler, so the block is always taken off the stream; a caller whose message turns out to carry
/// no block clears ctx->pending itself, or its next message would be taken for the block.
void parse_cmd(int kind, const char* line, ProtocolContext* ctx);
/// The row of table (null: protocol_command_table) that parse_cmd would dispatch a line (not a
/// block) to, without dispatching it or writing anything; -1 for a line it drops or cannot read.
int protocol_line_row(const ProtocolCommand* table, const char* line);
/// Length of a protocol line without its own line end ("\n" or "\r\n"), for quoting it in a
/// one-line message. 0 for null.
int protocol_line_length(const char* line);
/// parse_cmd with CMD_REPLAY.
void parse_cmd_replay(const char* line, ProtocolContext* ctx);
/// Reads the data words of a block (N, then N - 1 little-endian words) into words, at most max.
/// Returns the count copied; 0 for a null block or N below 2.
int protocol_block_read(const char* block, int32_t* words, int max);

#endif

// Feeds arbitrary bytes as a server's stream: the receive framing cuts them
// into messages, and each message goes through parse_cmd as the game
// connection's poll hands it over (its block too), then through the lobby
// reader. Every column checks what it is handed.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/connection.h"
#include "net/connection_local.h"
#include "net/protocol.h"

namespace {

ProtocolCommand table[PROTOCOL_COMMANDS + 1];
char message[NET_RECV_BUFFER_SIZE];
int block_at = -1;

void check(bool ok, const char* what)
{
    if (ok)
        return;
    fprintf(stdout, "broken dispatch: %s\n", what);
    fflush(stdout);
    abort();
}

void check_text(int, const char* text)
{
    // A line without ';' gets an empty text of the dispatcher's own.
    check(text[0] == '\0' || (text >= message && text <= message + NET_MSG_SIZE), "text outside the message");
    check(strlen(text) <= PROTOCOL_LINE_MAX, "line too long");
}

void check_game(int number, const char* text)
{
    if (block_at < 0 || text != message + block_at) {
        check_text(number, text);
        return;
    }
    int32_t n;
    memcpy(&n, text, sizeof n);
    check(n >= 1 && block_at + 4 * (int64_t)n <= NET_MSG_SIZE, "block count");
    int32_t words[NET_MSG_SIZE / 4];
    protocol_block_read(text, words, NET_MSG_SIZE / 4);
}

}  // namespace

// Run with -close_fd_mask=2: the dispatcher's messages would drown the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (int i = 0; i <= PROTOCOL_COMMANDS; i++) {
        table[i] = protocol_command_table[i];
        if (!table[i].keyword)
            continue;
        table[i].game = check_game;
        table[i].replay = check_game;
        table[i].lobby = check_text;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ProtocolContext ctx;
    protocol_context_init(&ctx);
    ctx.table = table;
    const char* p = (const char*)data;
    int left = size > 2 * NET_MSG_SIZE ? 2 * NET_MSG_SIZE : (int)size;
    while (left > 0) {
        int length = 0;
        int block = -1;
        if (net_frame_message(p, left, &length, &block) != NET_FRAME_DONE)
            break;
        check(length >= 1 && length <= NET_MSG_SIZE && length <= left, "message length");
        check(block < 0 || (block >= 3 && block + 4 <= length), "block offset");
        memset(message, 0, sizeof message);
        memcpy(message, p, (size_t)length);
        p += length;
        left -= length;
        block_at = block;
        parse_cmd(CMD_GAME, message, &ctx);
        // The poll hands over a block only when the message carried one.
        if (ctx.pending && block >= 0)
            parse_cmd(CMD_GAME, message + block, &ctx);
        ctx.pending = 0;
        parse_cmd(CMD_LOBBY, message, nullptr);
    }
    return 0;
}

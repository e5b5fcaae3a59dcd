#include "net/protocol.h"

#include <endian.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static const ProtocolCommand* table_of(const ProtocolContext* ctx)
{
    return ctx && ctx->table ? ctx->table : protocol_command_table;
}

// The blanks that end a keyword, as a "%s" conversion sees them.
static int is_blank(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

static ProtocolHandler column_of(const ProtocolCommand* row, int kind)
{
    switch (kind) {
    case CMD_GAME:
        return row->game;
    case CMD_REPLAY:
        return row->replay;
    case CMD_LOBBY:
        return row->lobby;
    default:
        return nullptr;
    }
}

// Row of the keyword kw[0, len) in table; -1 none.
static int find_row(const ProtocolCommand* table, const char* kw, size_t len)
{
    for (int i = 0; table[i].keyword; i++) {
        const char* k = table[i].keyword;
        if (k[0] == kw[0] && strncmp(k, kw, len) == 0 && k[len] == '\0')
            return i;
    }
    return -1;
}

void protocol_context_init(ProtocolContext* ctx)
{
    if (!ctx)
        return;
    ctx->pending = 0;
    ctx->row = -1;
    ctx->number = 0;
    ctx->table = nullptr;
}

int protocol_find(const ProtocolCommand* table, const char* keyword)
{
    if (!keyword || !keyword[0])
        return -1;
    return find_row(table ? table : protocol_command_table, keyword, strlen(keyword));
}

// Hands the block to the row of the line that announced it.
static void dispatch_block(int kind, const char* block, ProtocolContext* ctx)
{
    ctx->pending = 0;
    const ProtocolCommand* table = table_of(ctx);
    if (ctx->row < 0)
        return;
    if (kind != CMD_GAME && kind != CMD_REPLAY)
        return;
    ProtocolHandler handler = column_of(&table[ctx->row], kind);
    if (handler)
        handler(ctx->number, block);
}

int protocol_line_length(const char* line)
{
    if (!line)
        return 0;
    size_t n = strlen(line);
    if (n > 0 && line[n - 1] == '\n')
        n--;
    if (n > 0 && line[n - 1] == '\r')
        n--;
    return n > INT_MAX ? INT_MAX : (int)n;
}

// What a line that is dispatched starts with.
struct LineStart {
    const char* keyword;
    size_t keyword_len;
    int number;
};

// Reads the start of a line as the dispatcher takes it. 0 read; 1 dropped without a word (a
// comment or a line too long); 2 no keyword followed by a number. Kept inline in parse_cmd, which
// every server line and replay line passes: called, it took a quarter longer per move line.
static inline __attribute__((always_inline)) int read_line_start(const char* line, LineStart* out)
{
    if (line[0] == '#')
        return 1;
    if (strnlen(line, PROTOCOL_LINE_MAX + 1) > PROTOCOL_LINE_MAX)
        return 1;
    const char* p = line;
    while (is_blank(*p))
        p++;
    out->keyword = p;
    while (*p && !is_blank(*p))
        p++;
    out->keyword_len = (size_t)(p - out->keyword);
    char* end = nullptr;
    errno = 0;
    long value = out->keyword_len ? strtol(p, &end, 0) : 0;
    if (out->keyword_len == 0 || out->keyword_len > PROTOCOL_KEYWORD_MAX || end == p)
        return 2;
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    out->number = (int)value;
    return 0;
}

int protocol_line_row(const ProtocolCommand* table, const char* line)
{
    LineStart start;
    if (!line || read_line_start(line, &start) != 0)
        return -1;
    return find_row(table ? table : protocol_command_table, start.keyword, start.keyword_len);
}

void parse_cmd(int kind, const char* line, ProtocolContext* ctx)
{
    if (!line)
        return;
    if (ctx && ctx->pending) {
        dispatch_block(kind, line, ctx);
        return;
    }
    if (ctx)
        ctx->row = -1;
    LineStart start;
    const int read = read_line_start(line, &start);
    if (read == 1)
        return;
    if (read == 2) {
        fprintf(stderr, "parse_cmd wrong start %.*s\n", protocol_line_length(line), line);
        return;
    }
    const ProtocolCommand* table = table_of(ctx);
    int row = find_row(table, start.keyword, start.keyword_len);
    if (row < 0) {
        fprintf(stderr, "parse_cmd no op found %.*s\n", protocol_line_length(line), line);
        return;
    }
    if (ctx) {
        ctx->row = row;
        ctx->number = start.number;
    }
    const char* semicolon = strchr(line, ';');
    const char* text = semicolon ? semicolon + 1 : "";

    ProtocolHandler handler = column_of(&table[row], kind);
    if (kind == CMD_GAME || kind == CMD_REPLAY) {
        // The block is always taken off the stream, even when this reader has no
        // handler for it, so its bytes are never read as lines.
        if (table[row].flags & CMD_BINARY) {
            if (ctx)
                ctx->pending = 1;
            return;
        }
        if (handler)
            handler(start.number, text);
    } else if (kind == CMD_LOBBY) {
        if (handler)
            handler(start.number, text);
    }
}

void parse_cmd_replay(const char* line, ProtocolContext* ctx) { parse_cmd(CMD_REPLAY, line, ctx); }

int protocol_block_read(const char* block, int32_t* words, int max)
{
    if (!block || !words || max <= 0)
        return 0;
    uint32_t raw;
    memcpy(&raw, block, sizeof raw);
    int32_t n = (int32_t)le32toh(raw);
    if (n < 2)
        return 0;
    int count = n - 1 < max ? n - 1 : max;
    for (int i = 0; i < count; i++) {
        memcpy(&raw, block + 4 + 4 * (size_t)i, sizeof raw);
        words[i] = (int32_t)le32toh(raw);
    }
    return count;
}

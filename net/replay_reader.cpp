#include "net/replay_reader.h"
#include "net/replay_reader_local.h"

#include <endian.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/camera_keyframes.h"
#include "custom/custom_store.h"
#include "simulation/fight_start.h"
#include "simulation/paths.h"
#include "simulation/rules.h"
#include "simulation/world.h"

// A replay made with no "VERSION" line predates the new engage placement.
#define REPLAY_DEFAULT_WORLD_VERSION 10
#define READ_CHUNK 65536

static ReplayReadState read_state = {0, 0, nullptr, {0, -1, 0, nullptr}};

// The file through a chunk buffer: fread once per chunk, each line found in it
// with memchr and copied whole.
struct ChunkReader {
    FILE* file;
    size_t pos;
    size_t len;
    unsigned char data[READ_CHUNK];
};

static ChunkReader reader;

// What a pass over a file does with each line it reads whole, and with each block (while
// ctx->pending is set). 1 ends the pass.
typedef int (*LineSink)(const char* line, ProtocolContext* ctx);

ReplayReadState* replay_read_state() { return &read_state; }

MatchRules* pending_rules_need()
{
    if (!read_state.pending_rules)
        read_state.pending_rules = (MatchRules*)calloc(1, sizeof(MatchRules));
    return read_state.pending_rules;
}

void pending_rules_release()
{
    free(read_state.pending_rules);
    read_state.pending_rules = nullptr;
}

// Copies up to n bytes into out (null: drops them). Returns the count taken.
static size_t take_bytes(ChunkReader* r, unsigned char* out, size_t n)
{
    size_t done = 0;
    while (done < n) {
        if (r->pos == r->len) {
            r->len = fread(r->data, 1, sizeof r->data, r->file);
            r->pos = 0;
            if (r->len == 0)
                break;
        }
        size_t step = r->len - r->pos < n - done ? r->len - r->pos : n - done;
        if (out)
            memcpy(out + done, r->data + r->pos, step);
        r->pos += step;
        done += step;
    }
    return done;
}

// Reads the block announced by the last line into buf and dispatches it: N, then N - 1 words of
// which the first REPLAY_BLOCK_WORDS are kept. 0 go on reading lines, 1 the file has ended (or N
// is not a count).
static int read_block(ChunkReader* r, char* buf, ProtocolContext* ctx, LineSink sink)
{
    uint32_t raw;
    if (take_bytes(r, (unsigned char*)&raw, sizeof raw) < sizeof raw) {
        ctx->pending = 0;
        return 1;
    }
    int32_t n = (int32_t)le32toh(raw);
    if (n <= 0) {
        ctx->pending = 0;
        return 1;
    }
    int64_t words = (int64_t)n - 1;
    int keep = words < REPLAY_BLOCK_WORDS ? (int)words : REPLAY_BLOCK_WORDS;
    size_t got = take_bytes(r, (unsigned char*)buf + 4, 4 * (size_t)keep) / 4;
    int ended = got < (size_t)keep;
    if (!ended && words > keep) {
        size_t rest = 4 * (size_t)(words - keep);
        ended = take_bytes(r, nullptr, rest) < rest;
    }
    // The handler sees only what was read: N is rewritten to the words at hand.
    raw = htole32((uint32_t)(got + 1));
    memcpy(buf, &raw, sizeof raw);
    sink(buf, ctx);
    return ended;
}

static void reset_for_replay()
{
    truncate_recorded_frames(0);
    clear_all_customs();
    clear_camera_keyframes();
    set_world_version(REPLAY_DEFAULT_WORLD_VERSION);
    read_state.last_frame_number = 0;
    read_state.replay_write_frame = 0;
    // A previous file that ended right after a block keyword must not make
    // this file's first line a block.
    read_state.context.pending = 0;
    read_state.context.row = -1;
}

// Reads the file's lines as the game reads a replay: each ended by a line feed or a zero byte,
// one longer than REPLAY_LINE_MAX or left unended at the end of the file dropped, the block a
// line announces taken whole. 1 when the sink ended the pass, else 0.
static int scan_lines(FILE* f, ProtocolContext* ctx, LineSink sink)
{
    ChunkReader* r = &reader;
    r->file = f;
    r->pos = r->len = 0;
    alignas(4) char line[REPLAY_LINE_SIZE];
    int len = 0;
    int skipping = 0;  // inside a line too long to keep
    int stopped = 0;
    for (;;) {
        if (r->pos == r->len) {
            r->len = fread(r->data, 1, sizeof r->data, r->file);
            r->pos = 0;
            if (r->len == 0)
                break;
        }
        // The rest of the line within this chunk at once: up to a line feed or a zero byte.
        const char* start = (const char*)r->data + r->pos;
        const size_t avail = r->len - r->pos;
        const char* feed = (const char*)memchr(start, '\n', avail);
        size_t span = feed ? (size_t)(feed - start) : avail;
        const size_t text = strnlen(start, span);
        const int ended = feed != nullptr || text < span;
        span = text;
        if (!skipping) {
            if ((size_t)len + span > REPLAY_LINE_MAX) {
                skipping = 1;
            } else {
                memcpy(line + len, start, span);
                len += (int)span;
            }
        }
        r->pos += span;
        if (!ended)
            continue;
        const char ch = start[span];
        r->pos++;
        if (skipping || len == 0) {
            skipping = 0;
            len = 0;
            continue;
        }
        line[len] = ch;
        line[len + 1] = '\0';
        len = 0;
        stopped = sink(line, ctx);
        if (stopped || (ctx->pending && read_block(r, line, ctx, sink) != 0))
            break;
    }
    r->file = nullptr;
    return stopped;
}

static int read_into_game(const char* line, ProtocolContext* ctx)
{
    parse_cmd_replay(line, ctx);
    return 0;
}

int read_replay_stream(FILE* f)
{
    if (!f)
        return 1;
    reset_for_replay();
    scan_lines(f, &read_state.context, read_into_game);
    get_game_state()->num_recorded = read_state.replay_write_frame + 1;
    pending_rules_release();
    return 0;
}

// A line the reader would hand to NEWGAME ends the pass; a block keyword has its block passed over.
static int find_newgame(const char* line, ProtocolContext* ctx)
{
    if (ctx->pending) {
        ctx->pending = 0;
        return 0;
    }
    static const int newgame = protocol_find(nullptr, "NEWGAME");
    const int row = protocol_line_row(nullptr, line);
    if (row < 0)
        return 0;
    if (row == newgame)
        return 1;
    ctx->pending = (protocol_command_table[row].flags & CMD_BINARY) != 0;
    return 0;
}

// Only a NEWGAME line starts a fight; a file without one would leave the rules, world and frames
// of no fight at all. The line counts only where the reader would read it: whole, at a line's
// start, outside a block.
static int holds_fight(FILE* f)
{
    ProtocolContext ctx;
    protocol_context_init(&ctx);
    return scan_lines(f, &ctx, find_newgame);
}

// Opens the replay at `path` for reading from its start; with `fight_only` a file that holds no
// fight is refused (closed, said on stderr). nullptr when refused.
static FILE* open_replay_file(const char* path, int fight_only)
{
    FILE* f = path ? fopen_regular(path, "rb") : nullptr;
    if (!f) {
        fprintf(stderr, "Unable to open %s\n", path ? path : "");
        return nullptr;
    }
    if (!fight_only)
        return f;
    if (!holds_fight(f))
        fprintf(stderr, "Unable to open %s: no fight in it\n", path);
    else if (fseek(f, 0, SEEK_SET) != 0)
        fprintf(stderr, "Unable to open %s: cannot read it again\n", path);
    else
        return f;
    fclose(f);
    return nullptr;
}

int read_opened_replay(FILE* f)
{
    const int rc = read_replay_stream(f);
    fclose(f);
    return rc;
}

// Reads the replay at `path`; with `fight_only` a file that holds no fight is refused unread.
static int read_replay_file(const char* path, int fight_only)
{
    FILE* f = open_replay_file(path, fight_only);
    return f ? read_opened_replay(f) : 1;
}

int read_replay(const char* path) { return read_replay_file(path, 0); }

int read_fight_replay(const char* path) { return read_replay_file(path, 1); }

FILE* open_fight_replay(const char* path) { return open_replay_file(path, 1); }

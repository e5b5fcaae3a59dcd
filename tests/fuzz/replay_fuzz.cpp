// Feeds arbitrary bytes as a replay file through read_replay, with a replay
// column that checks what it is handed: lines within the line limit, blocks
// whose count matches the words the reader kept; then the same bytes once more
// through the game's own replay handlers into a world. Seed it with the
// replays of tests/data/replays.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "net/replay_reader.h"
#include "net/replay_reader_local.h"
#include "simulation/simulation.h"
#include "simulation/world.h"
#include "tests/fuzz/fuzz_frames.h"

namespace {

ProtocolCommand table[PROTOCOL_COMMANDS + 1];

void check(bool ok, const char* what)
{
    if (ok)
        return;
    fprintf(stdout, "broken dispatch: %s\n", what);
    fflush(stdout);
    abort();
}

void check_line(int, const char* text) { check(strlen(text) <= REPLAY_LINE_SIZE, "line too long"); }

void check_block(int, const char* block)
{
    int32_t n;
    memcpy(&n, block, sizeof n);
    check(n >= 1 && n <= REPLAY_BLOCK_WORDS + 1, "block count");
    int32_t words[REPLAY_BLOCK_WORDS];
    check(protocol_block_read(block, words, REPLAY_BLOCK_WORDS) == (n < 2 ? 0 : n - 1), "block words");
}

}  // namespace

// Run with -close_fd_mask=2: the dispatcher's messages would drown the fuzzer's own output.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_frames::enter_scratch_folder("replay");
    install_ode_message_handlers();
    if (game_init() != 0)
        abort();
    game_state_defaults();
    for (int i = 0; i <= PROTOCOL_COMMANDS; i++) {
        table[i] = protocol_command_table[i];
        if (table[i].keyword)
            table[i].replay = (table[i].flags & CMD_BINARY) ? check_block : check_line;
    }
    replay_read_state()->context.table = table;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // fmemopen refuses an empty buffer; one byte that is a terminator reads as an empty file.
    static const uint8_t empty[1] = {'\n'};
    FILE* f = fmemopen((void*)(size ? data : empty), size ? size : 1, "rb");
    if (!f)
        abort();
    check(read_replay_stream(f) == 0, "result");
    fclose(f);
    check(replay_read_state()->context.pending == 0, "block left pending");
    check(get_game_state()->num_recorded == 1, "frame count");
    check(replay_read_state()->pending_rules == nullptr, "pending rules held");

    // The real handlers: whatever they store must leave a world the engine can hold.
    f = fmemopen((void*)(size ? data : empty), size ? size : 1, "rb");
    if (!f)
        abort();
    replay_read_state()->context.table = nullptr;
    read_replay_stream(f);
    fclose(f);
    check(replay_read_state()->context.pending == 0, "block left pending (game handlers)");
    fuzz_frames::check_bodies_finite("after the replay");
    replay_read_state()->context.table = table;
    pending_rules_release();
    return 0;
}

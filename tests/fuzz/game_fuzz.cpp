// Arbitrary bytes as a game server's lines: each line goes through parse_cmd
// with the real game-column handlers into a server match, so that every
// keyword's handler meets what a hostile server could send. Every 16 lines,
// and after the last, the received state is applied to the fighters as a
// turn start does and 10 frames are stepped. A crash, a non-finite body or a
// frame over the time budget in the input's run and again in a second run of
// it is a finding (see fuzz_frames.h).
//
// Run with -close_fd_mask=2, -timeout=20 and -malloc_limit_mb=200; seed it
// with make_game_seeds.sh (the replays of tests/data/replays, whose lines are
// the same keywords, and the same with huge numbers) and seeds/game.

#include <endian.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/handlers.h"
#include "net/protocol.h"
#include "simulation/simulation.h"
#include "tests/fuzz/fuzz_frames.h"

namespace {

void apply_and_step(bool abort_when_slow)
{
    for (int p = 0; p < NUM_FIGHTERS; p++)
        apply_server_player_state(p);
    fuzz_frames::step_frames(10, abort_when_slow);
}

// The connection hands a block over only whole: its framer waits until all N words (N counting itself)
// have come. A line taken as the block that holds fewer bytes than its count names never reaches a handler.
bool block_is_whole(const std::string& line)
{
    if (line.size() < 4)
        return false;
    uint32_t raw;
    memcpy(&raw, line.data(), sizeof raw);
    const int64_t n = (int32_t)le32toh(raw);
    return n >= 1 && 4 * n <= (int64_t)line.size();
}

// The lines from a server match's first turn, stepped as the game would.
void run_lines(const uint8_t* data, size_t size, bool abort_when_slow)
{
    fuzz_frames::start_server_match();
    net_fighters_clear();
    ProtocolContext ctx;
    protocol_context_init(&ctx);

    std::string line;
    int lines = 0;
    for (size_t i = 0; i <= size; i++) {
        if (i < size && data[i] != '\n') {
            // The connection hands over no line longer than this.
            if (line.size() < PROTOCOL_LINE_MAX)
                line.push_back((char)data[i]);
            continue;
        }
        line.push_back('\n');
        if (ctx.pending && !block_is_whole(line))
            ctx.pending = 0;
        else
            parse_cmd(CMD_GAME, line.c_str(), &ctx);
        line.clear();
        if (++lines % 16 == 0)
            apply_and_step(abort_when_slow);
    }
    apply_and_step(abort_when_slow);
    fuzz_frames::check_bodies_finite("after the lines");
    // The next input builds its own world. Freed here, the run frees what it built, so libFuzzer's
    // leak check sees as many frees as allocations and does not run every input twice.
    destroy_world();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_frames::init_world("game");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_frames::slowest_frame_ms() = 0;
    run_lines(data, size, false);
    // The simulation is deterministic: a slow input is slow again. A frame over the budget once only
    // (the sanitizer's allocator emptying its quarantine, a busy machine) is not a finding.
    if (fuzz_frames::slowest_frame_ms() > fuzz_frames::frame_budget_ms())
        run_lines(data, size, true);
    return 0;
}

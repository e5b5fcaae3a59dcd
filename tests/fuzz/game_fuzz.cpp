// Arbitrary bytes as a game server's lines: each line goes through parse_cmd
// with the real game-column handlers into a server match, so that every
// keyword's handler meets what a hostile server could send. Every 16 lines,
// and after the last, the received state is applied to the fighters as a
// turn start does and 10 frames are stepped. A crash, a non-finite body or a
// frame over the time budget is a finding (see fuzz_frames.h).
//
// Run with -close_fd_mask=2, -timeout=20 and -malloc_limit_mb=200; seed it
// with the replays of tests/data/replays (their lines are the same keywords).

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

void apply_and_step() {
  for (int p = 0; p < NUM_FIGHTERS; p++) apply_server_player_state(p);
  fuzz_frames::step_frames(10);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_frames::init_world("game");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_frames::start_server_match();
  net_fighters_clear();
  ProtocolContext ctx;
  protocol_context_init(&ctx);

  std::string line;
  int lines = 0;
  for (size_t i = 0; i <= size; i++) {
    if (i < size && data[i] != '\n') {
      // The connection hands over no line longer than this.
      if (line.size() < PROTOCOL_LINE_MAX) line.push_back((char)data[i]);
      continue;
    }
    line.push_back('\n');
    parse_cmd(CMD_GAME, line.c_str(), &ctx);
    line.clear();
    if (++lines % 16 == 0) apply_and_step();
  }
  apply_and_step();
  fuzz_frames::check_bodies_finite("after the lines");
  return 0;
}

// The server's state lines fed into a fighter and the world: arbitrary bytes
// are read as lines "KEY p;values" in a server match, through the simulation's
// readers (QAT, LINVEL, ANGVEL, GRIP, JOINT, GAME, WIN, LOST, ENV, EMOTE,
// TEAMS; POS is filled straight into the received state as its reader would),
// "APPLY" puts the received state into the bodies as a turn freeze does, and
// "STEP n" steps up to 10 frames. After the lines the state is applied once
// more and 30 frames are stepped. A crash, a non-finite body or a frame over
// the time budget is a finding (see fuzz_frames.h).
//
// Run with -close_fd_mask=2, -timeout=20 and -malloc_limit_mb=200.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "simulation/simulation.h"
#include "tests/fuzz/fuzz_frames.h"

namespace {

// Up to n numbers of text into v (the rest 0); returns how many were read.
int numbers(const char* text, double* v, int n)
{
    int got = 0;
    for (int i = 0; i < n; i++)
        v[i] = 0.0;
    while (got < n && text && *text) {
        char* end = nullptr;
        const double d = strtod(text, &end);
        if (end == text)
            break;
        v[got++] = d;
        text = end;
    }
    return got;
}

int32_t word(double d)
{
    if (!(d > -2147483648.0))
        return INT32_MIN;
    if (!(d < 2147483647.0))
        return INT32_MAX;
    return (int32_t)d;
}

void apply_state()
{
    for (int p = 0; p < NUM_FIGHTERS; p++)
        apply_server_player_state(p);
    reset_env_objects_to_state();
}

void take_line(const std::string& line)
{
    const size_t sp = line.find(' ');
    const std::string key = line.substr(0, sp);
    const char* head = sp == std::string::npos ? "" : line.c_str() + sp + 1;
    const char* semi = strchr(head, ';');
    const char* rest = semi ? semi + 1 : head;
    const int p = atoi(head);
    double v[16];
    if (key == "QAT") {
        player_read_quat(p, rest);
    } else if (key == "LINVEL") {
        player_read_linvel(p, rest);
    } else if (key == "ANGVEL") {
        player_read_angvel(p, rest);
    } else if (key == "POS") {
        Player* pl = player_get(p);
        const int n = numbers(rest, v, 4);
        const int b = word(v[0]);
        if (pl && p < NUM_FIGHTERS && n == 4 && b >= 0 && b < NUM_BODIES) {
            for (int k = 0; k < 3; k++)
                pl->received_state.pos[b][k] = v[1 + k];
            pl->received_flags |= RECV_POS;
        }
    } else if (key == "GRIP") {
        player_parse_grip(p, rest);
    } else if (key == "JOINT") {
        player_parse_joints(p, rest);
    } else if (key == "GAME") {
        const int n = numbers(rest, v, 4);
        const int32_t values[2] = {word(v[0]), word(v[1])};
        const int32_t scores[2] = {word(v[2]), word(v[3])};
        mp_set_game_scores(p, values, n >= 4 ? scores : nullptr);
    } else if (key == "WIN") {
        numbers(rest, v, 15);
        const int32_t bouts[2] = {word(v[1]), word(v[2])};
        const int32_t values2[2] = {word(v[3]), word(v[4])};
        const int32_t values[2] = {word(v[5]), word(v[6])};
        const float pos[2][3] = {{(float)v[7], (float)v[8], (float)v[9]}, {(float)v[10], (float)v[11], (float)v[12]}};
        mp_set_win(p, word(v[0]), bouts, values2, values, nullptr, pos, word(v[13]));
    } else if (key == "LOST") {
        numbers(rest, v, 5);
        const float pos[3] = {(float)v[2], (float)v[3], (float)v[4]};
        mp_set_lost(p, word(v[0]), word(v[1]), pos);
    } else if (key == "ENV") {
        numbers(rest, v, 13);
        env_obj_set_received(p, v, v + 3, v + 7, v + 10);
    } else if (key == "EMOTE") {
        frame_set_emote(p, atoi(rest), rest);
    } else if (key == "TEAMS") {
        numbers(rest, v, 3);
        TeamsList list = {p, word(v[0]), {word(v[1]), word(v[2])}};
        set_teams(&list, get_match_rules());
    } else if (key == "APPLY") {
        apply_state();
    } else if (key == "STEP") {
        fuzz_frames::step_frames(p < 0 ? 0 : p > 10 ? 10 : p);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_frames::init_world("server");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz_frames::start_server_match();

    std::string line;
    for (size_t i = 0; i <= size; i++) {
        if (i == size || data[i] == '\n') {
            take_line(line);
            line.clear();
        } else {
            line.push_back((char)data[i]);
        }
    }
    apply_state();
    fuzz_frames::step_frames(30);
    return 0;
}

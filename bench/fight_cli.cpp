// Plays one scripted offline fight headless and writes its replay:
//   fight_cli [-mod NAME] [-frames N] [-turnframes LIST] [-moves FILE] -o REPLAY
// Mods are read from "data/mod/" below the working directory.

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench/fight_driver.h"

static void usage()
{
    fprintf(stderr, "usage: fight_cli [-mod NAME] [-frames N] [-turnframes LIST] [-moves FILE] -o REPLAY\n");
}

// Accepts only a whole decimal number from 1 to INT_MAX and returns 1 otherwise: "500x" fails
// because end stops at 'x', "0" fails the lower bound, and an overflow fails on errno.
static int read_frames(const char* text, int32_t* out)
{
    char* end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < 1 || v > INT_MAX)
        return 1;
    *out = (int32_t)v;
    return 0;
}

int main(int argc, char** argv)
{
    FightSetup setup = {};
    const char* moves = nullptr;
    // Every option takes a value, so a flag given last with nothing after it prints the usage.
    for (int i = 1; i < argc; i++) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!value) {
            usage();
            return 1;
        }
        if (strcmp(arg, "-mod") == 0) {
            setup.mod = value;
        } else if (strcmp(arg, "-frames") == 0) {
            if (read_frames(value, &setup.matchframes) != 0) {
                fprintf(stderr, "Bad frame count %s\n", value);
                return 1;
            }
        } else if (strcmp(arg, "-turnframes") == 0) {
            setup.turnframes = value;
        } else if (strcmp(arg, "-moves") == 0) {
            moves = value;
        } else if (strcmp(arg, "-o") == 0) {
            setup.replay_path = value;
        } else {
            usage();
            return 1;
        }
        // Skips the value that was just used.
        i++;
    }
    // Only the replay path is required; every other option can be left out.
    if (!setup.replay_path) {
        usage();
        return 1;
    }
    static FightScript script;
    if (moves) {
        // A script that fails to load ends the run with 1.
        if (fight_script_load(moves, &script) != 0)
            return 1;
        setup.script = &script;
    }
    FightOutcome out;
    const int r = play_fight(&setup, &out);
    // The outcome is printed even when play_fight fails, since play_fight zeroes it before any
    // other step.
    printf("frames %d turns %d result %d winners %d %d score %.0f %.0f injury %.0f %.0f\n", (int)out.frames,
           (int)out.turns, (int)out.result_kind, (int)out.winners[0], (int)out.winners[1], (double)out.score[0],
           (double)out.score[1], (double)out.injury[0], (double)out.injury[1]);
    // Any nonzero result from play_fight becomes exit status 1.
    return r == 0 ? 0 : 1;
}

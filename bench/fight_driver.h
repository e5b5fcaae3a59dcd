#ifndef BENCH_FIGHT_DRIVER_H
#define BENCH_FIGHT_DRIVER_H

// A whole offline fight without a window, from scripted moves: what the
// frame callback and the player would do, frame by frame and turn by turn.
// Tests and benchmarks use it; the game does not.
//
// A move script has one move per line:
//   <turn> <player> joint <joint> <state> [<joint> <state> ...]
//   <turn> <player> grip <left> <right>
//   <turn> <player> all <state>
// Turn 0 holds the moves set before the first turn, turn k those set at the
// k-th turn freeze. A joint is its number 0..19 or its template name ("neck"
// .. "l_ankle"); a state is 1..4 or one of the letters f, b, h, r (forward,
// back, hold, relax); a grip is 0 (unchanged), 1 (close) or 2 (open). Blank
// lines and lines starting with '#' are skipped.

#include <cstdint>

// Moves one script holds; a joint line holds one move per joint.
#define FIGHT_SCRIPT_MAX_MOVES 4096
// Longest script line read, in bytes.
#define FIGHT_SCRIPT_LINE_MAX 1024

enum FightMoveKind { FIGHT_MOVE_JOINT = 0, FIGHT_MOVE_GRIP = 1, FIGHT_MOVE_ALL = 2 };

struct FightMove {
    int32_t turn;
    int32_t player;  // 0 or 1
    int32_t kind;    // FightMoveKind
    int32_t a;       // joint; left grip; state of every joint
    int32_t b;       // state; right grip
};

struct FightScript {
    int32_t count;
    FightMove moves[FIGHT_SCRIPT_MAX_MOVES];
};

struct FightSetup {
    const char* mod;            // rule "mod"; null, "" or "classic" for the built-in world
    int32_t matchframes;        // match length in frames; 0 keeps the default
    const char* turnframes;     // rule "turnframes" text; null keeps the default
    const FightScript* script;  // null: no moves
    const char* replay_path;    // where the replay is written; null writes none
    int32_t physics_only;       // 1: each frame only the collision pass and the world step
};

struct FightOutcome {
    int32_t frames;  // world steps taken
    int32_t turns;   // turns begun
    int32_t match_over;
    int32_t result_kind;
    int32_t winners[2];
    int32_t losers[2];
    float score[2];
    float injury[2];
    int32_t recorded;  // recorded frames with moves
};

/// Reads move lines from text into script (emptied first). Returns 0, 2 for null arguments, a bad
/// line or more than FIGHT_SCRIPT_MAX_MOVES moves (the line number goes to stderr).
int fight_script_parse(const char* text, FightScript* script);
/// fight_script_parse on a file. Returns 0, 1 when the file cannot be opened, 2 as fight_script_parse.
int fight_script_load(const char* path, FightScript* script);

/// Starts an offline fight by the setup (starting the simulation first when it has not started) and
/// plays it until the match is over, the script's moves made at the start of their turns; then writes
/// the replay. The outcome may be null. Returns 0, 1 when the replay cannot be written, 2 for a null
/// setup or when the match did not end.
int play_fight(const FightSetup* setup, FightOutcome* outcome);

// A fight played one frame at a time, for benchmarks that draw each frame.
struct FightStepper {
    const FightSetup* setup;
    int32_t turn;  // the script turn whose moves were made last
};

/// Starts the fight as play_fight does and makes the first turn's moves. Returns 0, or 2 for a null
/// setup or a simulation that cannot start.
int fight_begin(const FightSetup* setup, FightStepper* stepper);
/// Plays up to the next simulated frame as play_fight's turns do (a freeze first makes the next
/// turn's moves). Returns 1 after a frame, 0 once the match is over.
int fight_next_frame(FightStepper* stepper);

#endif

#ifndef NET_REPLAY_READER_H
#define NET_REPLAY_READER_H

// Reading a replay file: every line and block goes through the replay column
// of protocol_command_table, whose handlers fill the recorded frames. Main
// thread only.

#include <cstdio>

#include "net/protocol.h"

struct MatchRules;

// A line of at most 2,046 characters, its terminator and a NUL; the same
// buffer holds a block: N and its at most 511 words.
#define REPLAY_LINE_SIZE 2048
#define REPLAY_LINE_MAX (REPLAY_LINE_SIZE - 2)
#define REPLAY_BLOCK_WORDS (REPLAY_LINE_SIZE / 4 - 1)

// What the replay handlers keep between lines (the game column uses it too).
struct ReplayReadState {
    int replay_write_frame;     // recorded frame the lines fill, 0..MAX_RECORDED_FRAMES-1
    int last_frame_number;      // number of the last "FRAME" line
    MatchRules* pending_rules;  // rules for the coming "NEWGAME", owned; null when none
    ProtocolContext context;    // the reader's parse context
};

/// The one replay read state; never null.
ReplayReadState* replay_read_state();
/// The pending rules, created zero-filled when none are held; null only when out of memory.
MatchRules* pending_rules_need();
/// Frees the pending rules, if held.
void pending_rules_release();
/// Resets the fight's recorded frames, customisations, camera keyframes, world version (10) and
/// frame counters, then dispatches every line and block of the file. The frame count becomes
/// replay_write_frame + 1 and held pending rules are freed. 0 read to its end, 1 cannot open
/// ("Unable to open %s" on stderr; nothing reset).
int read_replay(const char* path);
/// read_replay for a replay to be shown: a file that holds no fight (no "NEWGAME" anywhere in it,
/// an empty file among them) is refused like one that cannot be opened, before anything is reset
/// ("Unable to open %s: no fight in it" on stderr). 0 read, 1 not.
int read_fight_replay(const char* path);
/// The first half of read_fight_replay: the file opened at its start when it holds a fight, else
/// refused the same way (stderr alike) and nullptr. Nothing is read into the game or reset.
FILE* open_fight_replay(const char* path);
/// The second half: reads the opened file as read_replay does and closes it. 0.
int read_opened_replay(FILE* f);

#endif

#ifndef NET_REPLAY_READER_LOCAL_H
#define NET_REPLAY_READER_LOCAL_H

// read_replay on an open stream, for the fuzzer (which reads from memory).

#include <cstdio>

/// read_replay after the open: resets, reads f to its end (leaving it open). 0 read, 1 null f.
int read_replay_stream(FILE* f);

#endif

#ifndef NET_MOVE_STRING_H
#define NET_MOVE_STRING_H

#include <cstdint>

// A fighter's moves as a short text: one letter per joint, then one sign per hand.

// 20 joint letters, 2 grip signs and the terminator.
#define MOVE_STRING_SIZE 23

/// Writes the 20 joint states as "f" (1), "b" (2), "h" (3) or "r" (4 and any other value), then the left
/// and right grip as "+" (1) or "-" (anything else), into buf (size bytes, cut to fit, always terminated).
/// Returns the length written, -1 for null arguments or a size below 1.
int encode_move_string(const int32_t states[20], int grip_l, int grip_r, char* buf, int size);

#endif

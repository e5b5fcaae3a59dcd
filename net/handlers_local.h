#ifndef NET_HANDLERS_LOCAL_H
#define NET_HANDLERS_LOCAL_H

// Reading the values of match and replay lines for the handlers. Each reader
// takes numbers one group at a time and keeps only groups whose values are
// usable, so a line with "nan" or a rotation of zero length leaves those
// fields as they were.

#include <cstdint>

struct Player;
struct GrabRecord;

// What a group of values must be to be kept.
enum ValueKind {
    VALUES_POSITION = 0,  // three coordinates
    VALUES_QUAT,          // a rotation that can be normalised
    VALUES_SPEED,         // a linear velocity
    VALUES_SPIN,          // an angular velocity
    VALUES_STRENGTH,      // a hinge motor's force limit
    VALUES_MOTOR_SPEED,   // a hinge motor's speed
    VALUES_ANY            // any finite number
};

/// Fighter n of the current match (0..num_players-1, at most the two fighters); nullptr otherwise.
Player* handler_fighter(int n);
/// 1 when n names a fighter of the current match, else 0.
int handler_fighter_index(int n);

/// Reads up to max_groups groups of width (1..4) numbers from a line's text (blank-separated, ends at
/// NUL, CR or LF, or at the first word that is no number) into out[group * width ...]; a group is
/// stored only when usable as kind. Returns the number of groups stored; *seen (may be null) gets the
/// number of complete groups read.
int read_value_groups(const char* text, int width, int max_groups, int kind, double* out, int* seen);
/// The same from a block (N, then N - 1 words in millionths).
int read_block_groups(const char* block, int width, int max_groups, int kind, double* out, int* seen);
/// 1 when the width values are usable as kind, else 0.
int values_usable(const double* v, int width, int kind);

/// Reads the next blank-separated integer (optional sign, 0x and 0 prefixes) of a line; returns the
/// rest after it, or nullptr when there is none (the line ended or the word is no integer).
const char* next_line_int(const char* s, int* value);
/// As next_line_int with a finite double; a word that is no finite number gives nullptr.
const char* next_line_double(const char* s, double* value);

/// As next_line_double for a value kept as a float: beyond the float range gives nullptr.
const char* next_line_float(const char* s, double* value);

/// Copies text trimmed (blanks and tabs at the start; blanks, tabs, CR and LF at the end) into out
/// (size bytes, cut to fit). Returns out.
char* trimmed_copy(const char* text, char* out, int size);

/// A GRAB line's "a b h d x y z" into grab h (0 or 1) of records: {a, d, x y z, b, valid 1}.
/// 0 stored, 1 not (a hand other than 0 or 1, missing or unusable values).
int read_grab_line(const char* text, GrabRecord* records);

#endif

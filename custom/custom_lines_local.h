#ifndef CUSTOM_CUSTOM_LINES_LOCAL_H
#define CUSTOM_CUSTOM_LINES_LOCAL_H

// Reading the payload of a customisation line, shared by the codec's files.
// A payload ends at NUL, CR or LF; numbers are decimal words separated by
// blanks or tabs.

#include <cstdint>
#include <cstdio>

struct FlameParams;

/// 1 when c ends a line's payload (NUL, CR, LF), else 0.
int custom_line_end(char c);
/// The next integer word of s (decimal, optional sign, within the int32 range) into *value; the rest
/// after it, or nullptr when s is null, at its end, or the word is no such integer.
const char* custom_next_int(const char* s, int32_t* value);
/// The next decimal number word of s (sign, digits, point, exponent; read in the C locale) into *value;
/// the rest after it, or nullptr as custom_next_int, also for "inf", "nan", hexadecimal and any word
/// whose value is not finite.
const char* custom_next_number(const char* s, double* value);
/// 1 when id names a row of the named colour table (0..129), else 0.
int custom_color_ok(int32_t id);
/// Sets parameters 0..51 of the flame from the first 52 numbers of text; reading stops at the first word
/// that is no number or lies outside the int range, and every parameter from there on is 0.
void custom_read_flame(const char* text, FlameParams* flame);
/// Reads the next line of f into line (size bytes, at least 2) without its LF. Returns 0 at the end of
/// the file, 1 for a line, 2 for a line longer than size - 2 characters: line holds its start and the
/// rest of it has been read and dropped.
int custom_read_line(FILE* f, char* line, int size);

#endif

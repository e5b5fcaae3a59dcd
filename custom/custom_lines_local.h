#ifndef CUSTOM_CUSTOM_LINES_LOCAL_H
#define CUSTOM_CUSTOM_LINES_LOCAL_H

// Reading the payload of a customisation line, shared by the codec's files.
// A payload ends at NUL, CR or LF; numbers are decimal words separated by
// blanks or tabs.

#include <cstdint>

/// 1 when c ends a line's payload (NUL, CR, LF), else 0.
int custom_line_end(char c);
/// The next integer word of s (decimal, optional sign, within the int32 range) into *value; the rest
/// after it, or nullptr when s is null, at its end, or the word is no such integer.
const char* custom_next_int(const char* s, int32_t* value);
/// The next number word of s (strtod syntax, so "nan" and "inf" read too) into *value; the rest after
/// it, or nullptr as custom_next_int.
const char* custom_next_number(const char* s, double* value);
/// 1 when id names a row of the named colour table (0..129), else 0.
int custom_color_ok(int32_t id);

#endif

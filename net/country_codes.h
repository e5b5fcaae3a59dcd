#ifndef NET_COUNTRY_CODES_H
#define NET_COUNTRY_CODES_H

// The country codes a player record may carry: two upper-case letters each.

#define NUM_COUNTRY_CODES 296

/// Code `index` (0..295, alphabetical), or nullptr out of range.
const char* country_code_get(int index);
/// Index of the code whose two letters equal the first two of `code` (upper case); -1 when none or
/// `code` is shorter than two characters.
int country_code_index(const char* code);

#endif

#ifndef CUSTOM_FLAME_CACHE_H
#define CUSTOM_FLAME_CACHE_H

// The local flame cache file: customisation lines, each filling one flame
// record in file order (comment lines leave a record empty).

struct FlameParams;

// Records the cache holds at most: flame ids 1..4,095.
#define FLAME_CACHE_MAX 4095

/// Stores one cache line into *flame: a "#" line gives 0 and stores nothing; otherwise the line must start
/// with a customisation keyword and hold a ";", after which up to 256 numbers are read and the first 52
/// set (missing ones 0). Returns 0 stored, 1 failed (a line on stderr for a bad first word).
int parse_custom_flame(const char* line, FlameParams* flame);
/// Zero-fills `count` records, then fills them from the file's lines in order; a line that fails is
/// reported ("load_cache_flame failed to parse '%s' in file %s") and its record reused. Returns the
/// number of records filled, or 1 when the file cannot be opened.
int load_cache_flame(const char* path, FlameParams* flames, int count);

#endif

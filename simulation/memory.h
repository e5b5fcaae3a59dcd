#ifndef SIMULATION_MEMORY_H
#define SIMULATION_MEMORY_H

// Counted heap allocation. Every block is allocated and freed under a category
// number so the counters show, per kind of block, how much the program holds.
// Blocks carry no header: a counted block may also be released by plain free()
// and vice versa, only the counters then drift.

#include <cstddef>
#include <cstdint>

// Categories 1, 4, 5, 11, 16, 18 and 20 are free.
enum MemCategory {
    MEM_PHYSICS = 0,           // everything the physics engine allocates
    MEM_RECORDED_FRAMES = 2,   // the one block of recorded frames
    MEM_FILE_LIST_NAMES = 3,   // file names of the file lists
    MEM_REPLAY_CACHE = 6,      // the replay snapshot cache
    MEM_SCREENSHOT = 7,        // screenshot pixel buffer
    MEM_IMAGE_FLIP = 8,        // row buffer for flipping an image
    MEM_REPLAY_SOUNDS = 9,     // per-frame sound records of replays
    MEM_ROOM_LIST = 10,        // the room list's buffer
    MEM_BUDDIES = 12,          // buddy names and arrays
    MEM_CONFIG = 13,           // configuration entries and line buffer
    MEM_PATHS = 14,            // path texts and directory listings
    MEM_FILE_SCAN_NAMES = 15,  // names of the second file-list scanner
    MEM_BANDWIDTH_TEST = 17,   // network bandwidth test message
    MEM_SHADER_SOURCE = 19,    // shader program sources
    MEM_TEXT_LINES = 21,       // text line buffer and its lines
    MEM_GRADIENT = 22,         // generated gradient texture pixels
    MEM_TGA = 23,              // TGA headers and pixels
    MEM_MAKE_PATH = 24,        // the path copy of make_path_dirs
    MEM_REPLAY_SPEECH = 25,    // per-frame speech records of replays
    MEM_VIDEO_COMMAND = 26,    // command text of the video conversion
    MEM_CATEGORIES = 27
};

// One category's counters. 64-bit so a long run or a block over 2 GiB cannot
// overflow them.
struct MemStats {
    int64_t allocations;
    int64_t bytes;  // live bytes as far as the frees told their size
    int64_t reallocations;
    int64_t frees;
};

/// Allocates size bytes, counting one allocation and size bytes; nullptr when the heap is exhausted (nothing counted).
void* mem_alloc(size_t size, int category);
/// Resizes p as C realloc does and counts one reallocation (bytes unchanged), also when a null p allocates or
/// size 0 frees p (then nullptr is returned). On failure nullptr, p untouched, nothing counted.
void* mem_realloc(void* p, size_t size, int category);
/// Frees p and counts one free; the live bytes stay as they are since the size is unknown. A null p does nothing.
void mem_free(void* p, int category);
/// Like mem_free and also subtracts size from the live bytes. A null p does nothing.
void mem_free_sized(void* p, int category, size_t size);

/// Copies the counters of a category into *out. 0 ok, 2 refused (category out of range or out null).
int mem_stats_get(int category, MemStats* out);

/// Physics engine allocation hook (category 0): counts an allocation and size bytes; nullptr when out of memory.
void* ode_alloc_handler(size_t size);
/// Physics engine reallocation hook (category 0): counts a reallocation and new_size - old_size bytes, also when
/// a null ptr allocates or new_size 0 frees; nullptr on failure with ptr untouched and nothing counted.
void* ode_realloc_handler(void* ptr, size_t old_size, size_t new_size);
/// Physics engine free hook (category 0): counts a free and subtracts size. A null ptr does nothing.
void ode_free_handler(void* ptr, size_t size);
/// Hands the three hooks to the physics engine; call once at start-up, before the first world is built. Calling again
/// is harmless.
void mem_install_ode_handlers();

#endif

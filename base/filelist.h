#ifndef BASE_FILELIST_H
#define BASE_FILELIST_H

// A growable list of file names read from one folder (replays, mods,
// scripts, shaders, music tracks). Main thread only.

// Each name is kept in a block of this many bytes; longer names are skipped.
#define FILELIST_NAME_SIZE 64
#define FILELIST_MAX_NAME_LENGTH 62
// Slots at creation and slots added by each growth.
#define FILELIST_INITIAL 20
#define FILELIST_STEP 20
// File lists kept for the browsers: replays, scripts, mods, shaders and two more.
#define NUM_FILE_LISTS 6
#define FILE_LIST_REPLAYS 0

struct FileList {
    char** items;
    int initial;
    int step;
    int count;
    int capacity;  // 0 when the first allocation failed
};

/// Makes a new empty list with room for 20 names into *out. Returns 0, or 1 when memory ran out (*out is then nullptr).
int filelist_create(FileList** out);
/// Frees every name, the pointer array and the list itself; nullptr is ignored.
void filelist_destroy(FileList* list);
/// Returns the list behind a handle, or nullptr for a null handle.
FileList* filelist_get(FileList** handle);
/// Frees every name and empties the list.
void filelist_clear(FileList* list);
/// Replaces the content with the names in dir that contain pattern and have at most 62 characters, in directory order;
/// temporary names (path_is_temporary: a save being written or cut off) are left out.
/// Returns the number of names, or -1 when dir cannot be opened (the list is then empty).
int filelist_scan(FileList* list, const char* dir, const char* pattern);
/// Appends a name block; the list grows by `step` slots when full. Returns 0, or 1 when growing failed (not added).
int filelist_add(FileList* list, char* name);
/// Returns the smallest power of two not below n (1 for n <= 1), or -1 when that does not fit in an int.
int next_power_of_two(int n);

/// File list i (0..5) the browsers share, or nullptr (out of range, or not set).
FileList* get_file_list(int i);
/// Makes `list` (owned by the caller, or nullptr) file list i (0..5); other indexes are ignored. The
/// application sets them at start-up and clears them at shutdown; tools and tests that browse
/// files without the window set their own.
void set_file_list(int i, FileList* list);

#endif

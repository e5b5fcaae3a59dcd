/*
 * Keeps growable lists of file names found in one folder. Each list owns its name blocks: clear
 * frees the names, and destroy also frees the pointer array and the list. Scanning clears a list,
 * then adds every matching directory entry as a zeroed 64-byte block. Six module-level slots let
 * the browsers share lists the caller owns.
 */
#include "base/filelist.h"

#include <dirent.h>
#include <stdio.h>
#include <string.h>

#include "simulation/memory.h"
#include "simulation/paths.h"

int filelist_create(FileList** out)
{
    *out = nullptr;
    FileList* list = (FileList*)mem_alloc(sizeof(FileList), MEM_FILE_LIST_NAMES);
    if (!list)
        return 1;
    list->initial = FILELIST_INITIAL;
    list->step = FILELIST_STEP;
    list->count = 0;
    list->items = (char**)mem_alloc(sizeof(char*) * FILELIST_INITIAL, MEM_FILE_LIST_NAMES);
    // If the pointer array could not be had, capacity is 0, so the first add tries to grow it.
    list->capacity = list->items ? FILELIST_INITIAL : 0;
    *out = list;
    return 0;
}

void filelist_clear(FileList* list)
{
    if (!list)
        return;
    for (int i = 0; i < list->count; i++)
        mem_free(list->items[i], MEM_FILE_LIST_NAMES);
    list->count = 0;
}

void filelist_destroy(FileList* list)
{
    if (!list)
        return;
    filelist_clear(list);
    mem_free(list->items, MEM_FILE_LIST_NAMES);
    mem_free(list, MEM_FILE_LIST_NAMES);
}

FileList* filelist_get(FileList** handle) { return handle ? *handle : nullptr; }

int filelist_add(FileList* list, char* name)
{
    if (!list)
        return 1;
    if (list->count == list->capacity) {
        // Growth adds step slots: for example, a full list of 20 gets room for 40.
        int grown = list->count + list->step;
        char** items = (char**)mem_alloc(sizeof(char*) * (size_t)grown, MEM_FILE_LIST_NAMES);
        if (!items)
            return 1;
        // The old array may be null when the list is empty, so nothing is copied then.
        if (list->count > 0)
            memcpy(items, list->items, sizeof(char*) * (size_t)list->count);
        mem_free(list->items, MEM_FILE_LIST_NAMES);
        list->items = items;
        list->capacity = grown;
    }
    list->items[list->count++] = name;
    return 0;
}

int filelist_scan(FileList* list, const char* dir, const char* pattern)
{
    if (!list || !dir || !pattern)
        return -1;
    // The list is cleared before opening, so a failed open leaves it empty.
    filelist_clear(list);
    DirListing* listing = dir_open(dir);
    if (!listing || !listing->handle) {
        fprintf(stderr, "cant open the directory %s\n", dir);
        if (listing)
            dir_close(listing);
        return -1;
    }
    for (struct dirent* entry = dir_read(listing); entry; entry = dir_read(listing)) {
        // "fight.rpl.tmp" holds the pattern too, but is a save still being written or one a kill cut off.
        if (!strstr(entry->d_name, pattern) || strlen(entry->d_name) > FILELIST_MAX_NAME_LENGTH ||
            path_is_temporary(entry->d_name))
            continue;
        // Names are at most 62 characters, so the zeroed 64-byte block always keeps a terminator.
        char* name = (char*)mem_alloc(FILELIST_NAME_SIZE, MEM_FILE_LIST_NAMES);
        if (!name)
            continue;
        memset(name, 0, FILELIST_NAME_SIZE);
        memcpy(name, entry->d_name, strlen(entry->d_name));
        // When growing fails, the name is freed and skipped, and the scan goes on.
        if (filelist_add(list, name) != 0)
            mem_free(name, MEM_FILE_LIST_NAMES);
    }
    dir_close(listing);
    return list->count;
}

int next_power_of_two(int n)
{
    // 1<<30 is the largest power of two an int holds. For example, 5 gives 8, and 0 gives 1.
    if (n > (1 << 30))
        return -1;
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

// Holds lists owned by their setters; nothing here frees them.
static FileList* file_lists[NUM_FILE_LISTS] = {};

FileList* get_file_list(int i)
{
    if (i < 0 || i >= NUM_FILE_LISTS)
        return nullptr;
    return file_lists[i];
}

void set_file_list(int i, FileList* list)
{
    if (i >= 0 && i < NUM_FILE_LISTS)
        file_lists[i] = list;
}

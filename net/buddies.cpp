#include "net/buddies.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>

#include "simulation/memory.h"
#include "simulation/paths.h"
#include "simulation/text.h"

// Lines longer than this are cut; a name never needs more than its 63 characters.
#define BUDDY_LINE_SIZE 256

static pthread_mutex_t buddies_mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
static Buddy* buddies = nullptr;
static int buddies_count = 0;
static int buddies_capacity = 0;
static int iteration = 0;
// Set when the player's removal emptied the list: that empty list is the player's and is saved,
// while a list that is empty because nothing was ever loaded must not wipe the file.
static int emptied_by_removal = 0;

void buddies_lock()
{
    if (pthread_mutex_lock(&buddies_mutex) != 0)
        fprintf(stderr, "Couldn't lock mutex\n");
}

void buddies_unlock() { pthread_mutex_unlock(&buddies_mutex); }

// The form names are stored and compared in: without clan tag, lower case.
static void normalise(const char* name, int raw, char out[BUDDY_NAME_SIZE])
{
    if (raw) {
        n_strncpyz(out, name, BUDDY_NAME_SIZE);
        return;
    }
    char clan[BUDDY_NAME_SIZE];
    split_clan_name_lower(name, BUDDY_NAME_SIZE, clan, out);
}

// Caller holds the mutex. Row of the name, -1 when not listed.
static int buddy_find(const char* name)
{
    for (int i = 0; i < buddies_count; i++)
        if (strcmp(buddies[i].name, name) == 0)
            return i;
    return -1;
}

// Caller holds the mutex. Grows by BUDDIES_STEP rows when full; a failed growth drops the row.
static int buddy_append(const char* name, int last_seen, int qi)
{
    if (buddies_count == buddies_capacity) {
        int capacity = buddies_capacity + BUDDIES_STEP;
        Buddy* rows = (Buddy*)mem_alloc(sizeof(Buddy) * capacity, MEM_BUDDIES);
        if (!rows)
            return 1;
        if (buddies_count)
            memcpy(rows, buddies, sizeof(Buddy) * buddies_count);
        mem_free_sized(buddies, MEM_BUDDIES, sizeof(Buddy) * buddies_capacity);
        buddies = rows;
        buddies_capacity = capacity;
    }
    Buddy* row = &buddies[buddies_count++];
    n_strncpyz(row->name, name, BUDDY_NAME_SIZE);
    row->last_seen = last_seen;
    row->qi = qi;
    return 0;
}

int load_buddies() { return load_buddies_from(BUDDIES_FILE); }

int load_buddies_from(const char* path)
{
    FILE* f = path ? fopen_regular(path, "r") : nullptr;
    if (!f)
        return 1;
    char line[BUDDY_LINE_SIZE];
    while (fgets(line, sizeof line, f)) {
        // The rest of an overlong line is no new buddy.
        if (!strchr(line, '\n')) {
            int ch;
            while ((ch = fgetc(f)) != EOF && ch != '\n') {}
        }
        char raw[BUDDY_NAME_SIZE] = "";
        int last_seen = -1;
        int qi = -1;
        if (sscanf(line, "%63s %i %i", raw, &last_seen, &qi) < 1)
            continue;
        char name[BUDDY_NAME_SIZE];
        normalise(raw, 0, name);
        if (!name[0])
            continue;
        buddies_lock();
        if (buddy_find(name) < 0)
            buddy_append(name, last_seen, qi);
        buddies_unlock();
    }
    fclose(f);
    return 0;
}

int save_buddies() { return save_buddies_to(BUDDIES_FILE); }

int save_buddies_to(const char* path)
{
    buddies_lock();
    if (buddies_count == 0 && !emptied_by_removal) {
        buddies_unlock();
        return 0;
    }
    // The list replaces the file only once it is written whole: a kill or a full disk while it is
    // written keeps the list saved before.
    SafeFile sf;
    if (!path || safe_file_open(&sf, path) != 0) {
        buddies_unlock();
        fprintf(stderr, "Unable to open %s\n", path ? path : "(null)");
        return 1;
    }
    int failed = 0;
    for (int i = 0; i < buddies_count && !failed; i++)
        failed = fprintf(sf.f, "%s %i %i\r\n", buddies[i].name, buddies[i].last_seen, buddies[i].qi) < 0;
    buddies_unlock();
    if (safe_file_finish(&sf, failed) != 0) {
        fprintf(stderr, "Unable to write %s\n", path);
        return 1;
    }
    return 0;
}

int add_buddy(const char* name, int last_seen, int qi, int raw, int force)
{
    if (!name)
        return 1;
    char plain[BUDDY_NAME_SIZE];
    normalise(name, raw, plain);
    if (!plain[0])
        return 1;
    buddies_lock();
    int rc = 0;
    if (!force && buddy_find(plain) >= 0)
        rc = 2;
    else
        rc = buddy_append(plain, last_seen, qi);
    buddies_unlock();
    return rc;
}

int remove_buddy(const char* name, int raw)
{
    if (!name)
        return 1;
    char plain[BUDDY_NAME_SIZE];
    normalise(name, raw, plain);
    buddies_lock();
    int row = buddy_find(plain);
    if (row >= 0) {
        memmove(&buddies[row], &buddies[row + 1], sizeof(Buddy) * (buddies_count - row - 1));
        buddies_count--;
        emptied_by_removal = buddies_count == 0;
    }
    buddies_unlock();
    return row >= 0 ? 0 : 1;
}

int is_buddy(const char* name, int raw)
{
    if (!name)
        return 0;
    char plain[BUDDY_NAME_SIZE];
    normalise(name, raw, plain);
    buddies_lock();
    int found = buddy_find(plain) >= 0;
    buddies_unlock();
    return found;
}

void clear_buddies()
{
    buddies_lock();
    mem_free_sized(buddies, MEM_BUDDIES, sizeof(Buddy) * buddies_capacity);
    buddies = nullptr;
    buddies_count = 0;
    buddies_capacity = 0;
    iteration = 0;
    emptied_by_removal = 0;
    buddies_unlock();
}

int buddy_count()
{
    buddies_lock();
    int n = buddies_count;
    buddies_unlock();
    return n;
}

const char* buddy_name(int index)
{
    buddies_lock();
    const char* name = (index >= 0 && index < buddies_count) ? buddies[index].name : "---";
    buddies_unlock();
    return name;
}

int buddy_get(int index, Buddy* out)
{
    if (!out)
        return 1;
    buddies_lock();
    int rc = 1;
    if (index >= 0 && index < buddies_count) {
        *out = buddies[index];
        rc = 0;
    }
    buddies_unlock();
    return rc;
}

int buddy_set_seen(int index, int last_seen, int qi)
{
    buddies_lock();
    int rc = 1;
    if (index >= 0 && index < buddies_count) {
        buddies[index].last_seen = last_seen;
        buddies[index].qi = qi;
        rc = 0;
    }
    buddies_unlock();
    return rc;
}

const char* first_buddy()
{
    iteration = 0;
    return next_buddy();
}

const char* next_buddy()
{
    buddies_lock();
    const char* name = iteration < buddies_count ? buddies[iteration++].name : nullptr;
    buddies_unlock();
    return name;
}

#ifndef NET_BUDDIES_H
#define NET_BUDDIES_H

// The buddy list: names the player follows, kept in "data/buddies.txt", in the
// order they were added. The room-list refresh thread counts buddies per room
// (is_buddy) while the main thread changes the list, so every operation that
// reads or changes rows takes the list's mutex. The mutex is recursive: a
// function holding it may call another that takes it.

#define BUDDIES_FILE "data/buddies.txt"
// A buddy name without its clan tag, lower case: 63 characters and the terminator.
#define BUDDY_NAME_SIZE 64
// Rows at start and rows added by each growth.
#define BUDDIES_STEP 20

struct Buddy {
    char name[BUDDY_NAME_SIZE];
    int last_seen;  // -1 when added by the player
    int qi;         // -1 when added by the player
};

/// Reads BUDDIES_FILE into the list; see load_buddies_from.
int load_buddies();
/// Appends the "name last_seen qi" lines of path (missing numbers -1) to the list, names normalised,
/// names already listed skipped. Returns 0, or 1 when the file cannot be opened (the list stays).
int load_buddies_from(const char* path);
/// Writes the list to BUDDIES_FILE; see save_buddies_to.
int save_buddies();
/// Writes one "%s %i %i\r\n" line per buddy through "<path>.tmp", which replaces the file only once it
/// is written whole. An empty list writes nothing and leaves the file alone, unless the player's last
/// removal emptied it (then the file is replaced by an empty one). Returns 0 written or
/// nothing to write; 1 after "Unable to open %s" or "Unable to write %s" on standard error (the file
/// then stays as it was). The caller tells the player.
int save_buddies_to(const char* path);
/// Adds a buddy at the end. The name is cut to 63 characters and, unless raw, loses its clan tag and
/// is lower-cased; unless force, a listed name is refused. Returns 0 added, 1 empty name or no memory
/// (nothing added), 2 already listed.
int add_buddy(const char* name, int last_seen, int qi, int raw, int force);
/// Removes a buddy (name normalised unless raw); the rows after it move up. Returns 0 removed, 1 not found.
int remove_buddy(const char* name, int raw);
/// 1 when the name (normalised unless raw) is listed, else 0. Any thread.
int is_buddy(const char* name, int raw);
/// Empties the list and frees its rows (at exit).
void clear_buddies();

/// Number of buddies. Main thread (display).
int buddy_count();
/// Name of buddy `index`, or "---" outside the list. Main thread (display): the text stays valid until
/// the list next changes.
const char* buddy_name(int index);
/// Row `index` copied into *out under the mutex. Returns 0, or 1 outside the list (out untouched).
int buddy_get(int index, Buddy* out);
/// Sets row `index`'s last-seen time and qi (the buddy window saw the buddy) under the mutex. Returns 0,
/// or 1 outside the list.
int buddy_set_seen(int index, int last_seen, int qi);
/// Starts the iteration; the first name, or nullptr when the list is empty. Main thread.
const char* first_buddy();
/// The next name of the iteration, or nullptr at the end. Main thread.
const char* next_buddy();

/// Takes the list's mutex ("Couldn't lock mutex\n" on failure, then goes on). Recursive.
void buddies_lock();
/// Releases the list's mutex.
void buddies_unlock();

#endif

/*
 * Turns the room list into its display order by sorting and filtering. Each of seven columns has
 * an ascending and a descending comparator in one table indexed column*2+direction, which
 * serverlist_compare clamps into and looks up. serverlist_rebuild serialises rebuilds with a
 * trylock and a request flag; rebuild_once snapshots the slots into scratch, copies the key and
 * filters under sort_lock, stable-sorts the slot numbers, filters them against the user's belt
 * from their item file and publishes the result under order_lock. The setters change the key or a
 * filter under sort_lock and then ask for a rebuild.
 */
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "net/server_list_local.h"
#include "simulation/paths.h"
#include "simulation/text.h"

// The user's customisation file, of which only the BELT line is read.
#define USER_ITEM_FILE "custom/%s/item.dat"
#define ITEM_LINE_SIZE 512

typedef int (*RoomCompare)(const ServerListEntry* a, const ServerListEntry* b);

// Keeps every comparator at -1, 0 or 1, so negating it for the descending forms stays in that
// range.
static int sign(int v) { return (v > 0) - (v < 0); }

static int by_index(const ServerListEntry* a, const ServerListEntry* b) { return sign(a->index - b->index); }

static int by_desc(const ServerListEntry* a, const ServerListEntry* b)
{
    return sign(strncasecmp(a->description, b->description, SERVER_LIST_NAME_SIZE));
}

static int by_players(const ServerListEntry* a, const ServerListEntry* b)
{
    return sign(a->num_players - b->num_players);
}

static int by_room(const ServerListEntry* a, const ServerListEntry* b)
{
    return sign(strncasecmp(a->room_name, b->room_name, SERVER_LIST_NAME_SIZE));
}

static int by_min_belt(const ServerListEntry* a, const ServerListEntry* b)
{
    return (a->min_belt > b->min_belt) - (a->min_belt < b->min_belt);
}

static int by_max_belt(const ServerListEntry* a, const ServerListEntry* b)
{
    return (a->max_belt > b->max_belt) - (a->max_belt < b->max_belt);
}

// Rank of a mod for the "Mod" column whatever the direction: named mods, then
// "classic", then rooms without a mod.
static int mod_rank(const ServerListEntry* e)
{
    // Example: mod "foo" ranks 0, "Classic" 1 and an empty mod 2, so in either direction named
    // mods come first and mod-less rooms last.
    if (!e->rules.mod[0])
        return 2;
    return strcasecmp(e->rules.mod, "classic") == 0 ? 1 : 0;
}

static int by_mod_name(const ServerListEntry* a, const ServerListEntry* b)
{
    return sign(strcasecmp(a->rules.mod, b->rules.mod));
}

// Ascending and descending forms of a key.
template <RoomCompare key>
static int ascending(const ServerListEntry* a, const ServerListEntry* b)
{
    return key(a, b);
}

template <RoomCompare key>
static int descending(const ServerListEntry* a, const ServerListEntry* b)
{
    return -key(a, b);
}

// The mod's rank goes the same way in both directions; only named mods reverse.
template <int direction>
static int by_mod(const ServerListEntry* a, const ServerListEntry* b)
{
    int ra = mod_rank(a);
    int rb = mod_rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    // Only rank-0 pairs reach the name comparison; two classic or two mod-less rooms compare equal
    // and keep their arrival order through the stable sort.
    if (ra != 0)
        return 0;
    return direction ? -by_mod_name(a, b) : by_mod_name(a, b);
}

// Row column x 2 + direction.
static const RoomCompare comparators[SERVER_LIST_COLUMNS * 2] = {
    ascending<by_index>,
    descending<by_index>,
    ascending<by_desc>,
    descending<by_desc>,
    by_mod<0>,
    by_mod<1>,
    ascending<by_players>,
    descending<by_players>,
    ascending<by_room>,
    descending<by_room>,
    ascending<by_min_belt>,
    descending<by_min_belt>,
    ascending<by_max_belt>,
    descending<by_max_belt>,
};

// Example: column 4 with direction 1 takes entry 9, descending<by_room>; column 9 falls back to
// column 0, and any non-zero direction counts as descending.
int serverlist_compare(int column, int direction, const ServerListEntry* a, const ServerListEntry* b)
{
    if (column < 0 || column >= SERVER_LIST_COLUMNS)
        column = SORT_INDEX;
    return comparators[column * 2 + (direction ? 1 : 0)](a, b);
}

// The belt value (qi) of the user's customisation file; 0 when there is no
// such user or file. Only "BELT n;qi" is looked at: the file is the user's,
// but this runs on the refresh thread, which must not touch the customisation
// store.
static int read_user_qi(const char* user)
{
    // An empty name, or one path_is_bare_name rejects, gives 0 without opening a file.
    if (!user[0] || !path_is_bare_name(user))
        return 0;
    char path[ITEM_LINE_SIZE];
    snprintf(path, sizeof path, USER_ITEM_FILE, user);
    FILE* f = fopen_regular(path, "r");
    if (!f)
        return 0;
    char line[ITEM_LINE_SIZE];
    int qi = 0;
    // Every line is scanned and the last well-formed BELT line wins; %i also takes hex and octal
    // forms. Example: "BELT 3;40" gives qi 40.
    while (fgets(line, sizeof line, f)) {
        int number = 0;
        int value = 0;
        if (strncmp(line, "BELT ", 5) == 0 && sscanf(line + 5, "%i;%i", &number, &value) == 2)
            qi = value;
    }
    fclose(f);
    return qi;
}

struct RebuildKey {
    int column;
    int direction;
    int all_belts;
    int hide_password;
    int official_only;
    int tournaments_only;
    char user[SERVER_LIST_USER_SIZE];
};

// Example with all_belts off and qi 40: a room with belts 30..0 is shown (a maximum of 0 means
// none), 30..35 is hidden and 50..0 is hidden. Each other filter hides a room only while it is on.
static int shown(const RebuildKey* key, int qi, const ServerListEntry* e)
{
    if (!key->all_belts && (qi < e->min_belt || (e->max_belt > 0 && qi > e->max_belt)))
        return 0;
    if (key->hide_password && e->password)
        return 0;
    if (key->official_only && !e->official)
        return 0;
    if (key->tournaments_only && !e->tournament)
        return 0;
    return 1;
}

// One rebuild; the caller holds rebuild_lock.
static int rebuild_once(ServerList* list)
{
    // num_entries can grow while a refresh runs; it is read once so the snapshot, the sort and the
    // filter all use one count, capped at the slot count.
    int n = list->num_entries.load();
    if (n <= 0)
        return 1;
    if (n > SERVER_LIST_SLOTS)
        n = SERVER_LIST_SLOTS;
    ServerListEntry* rooms = list->scratch;
    // Reads go through serverlist_slot_read, so the rebuild never waits on the refresh thread's
    // writes; a busy slot gives its older back copy.
    for (int i = 0; i < n; i++)
        serverlist_slot_read(list->slots[i], &rooms[i]);

    RebuildKey key;
    // The key is copied under sort_lock so a setter on another thread cannot change it midway;
    // sort_changed is cleared because this rebuild already uses the newest key.
    pthread_mutex_lock(&list->sort_lock);
    key.column = list->sort_column;
    key.direction = list->sort_direction;
    key.all_belts = list->all_belts;
    key.hide_password = list->hide_password;
    key.official_only = list->official_only;
    key.tournaments_only = list->tournaments_only;
    memcpy(key.user, list->user, sizeof key.user);
    pthread_mutex_unlock(&list->sort_lock);
    pthread_mutex_lock(&list->sort_changed_lock);
    list->sort_changed = 0;
    pthread_mutex_unlock(&list->sort_changed_lock);

    // Rooms that compare equal keep their order of arrival.
    int sorted[SERVER_LIST_SLOTS];
    for (int i = 0; i < n; i++)
        sorted[i] = i;
    std::stable_sort(sorted, sorted + n, [&](int a, int b) {
        return serverlist_compare(key.column, key.direction, &rooms[a], &rooms[b]) < 0;
    });

    int qi = read_user_qi(key.user);
    // 0 means the key ranks the first and last sorted rooms equal, and, as the rooms are sorted,
    // every room between them too.
    int result = serverlist_compare(key.column, key.direction, &rooms[sorted[0]], &rooms[sorted[n - 1]]);
    int order[SERVER_LIST_SLOTS];
    int visible = 0;
    for (int k = 0; k < n; k++) {
        const ServerListEntry* e = &rooms[sorted[k]];
        if (!shown(&key, qi, e))
            continue;
        // When the key tells no room apart the order is the sorted position,
        // which is then the slot itself.
        order[visible++] = result == 0 ? k : e->index;
    }
    for (int k = visible; k < SERVER_LIST_SLOTS; k++)
        order[k] = -1;

    // The array and visible_count change together under order_lock, and order_changed is raised
    // only afterwards, so a reader that sees the flag finds the new order.
    pthread_mutex_lock(&list->order_lock);
    memcpy(list->display_order, order, sizeof order);
    list->visible_count = visible;
    pthread_mutex_unlock(&list->order_lock);
    pthread_mutex_lock(&list->order_changed_lock);
    list->order_changed = 1;
    pthread_mutex_unlock(&list->order_changed_lock);
    return result;
}

int serverlist_rebuild(ServerList* list)
{
    if (!list || !list->slots || !list->scratch)
        return 1;
    if (list->num_entries.load() <= 0)
        return 1;
    // Request first, lock second: if another thread holds rebuild_lock this returns 0 at once and
    // the holder's loop picks the flag up. After unlocking, the flag is checked again, since a
    // request set between the holder's last exchange and its unlock would otherwise stay with
    // nobody to run it.
    list->rebuild_requested = 1;
    int result = 0;
    for (;;) {
        // The thread that holds the lock sees the request when it finishes.
        if (pthread_mutex_trylock(&list->rebuild_lock) != 0)
            return result;
        // Several requests arriving during one rebuild collapse into a single further rebuild.
        while (list->rebuild_requested.exchange(0))
            result = rebuild_once(list);
        pthread_mutex_unlock(&list->rebuild_lock);
        if (!list->rebuild_requested.load())
            return result;
    }
}

static void sort_changed(ServerList* list)
{
    pthread_mutex_lock(&list->sort_changed_lock);
    list->sort_changed = 1;
    pthread_mutex_unlock(&list->sort_changed_lock);
}

// Every call flips the direction, whether or not the column changes, so the direction is not reset
// when a new column is chosen.
void serverlist_sort_by(ServerList* list, int column)
{
    if (!list || column < 0 || column >= SERVER_LIST_COLUMNS)
        return;
    pthread_mutex_lock(&list->sort_lock);
    list->sort_column = column;
    list->sort_direction = !list->sort_direction;
    pthread_mutex_unlock(&list->sort_lock);
    sort_changed(list);
    serverlist_rebuild(list);
}

void serverlist_set_all_belts(ServerList* list, int flag)
{
    if (!list)
        return;
    pthread_mutex_lock(&list->sort_lock);
    list->all_belts = flag ? 1 : 0;
    // Changing the belt filter also returns the sort to "#+" ascending.
    list->sort_column = SORT_INDEX;
    list->sort_direction = 0;
    pthread_mutex_unlock(&list->sort_lock);
    sort_changed(list);
    serverlist_rebuild(list);
}

// Shared by the three simple filters through a member pointer; unlike the sort and belt setters it
// does not raise sort_changed.
static void set_filter(ServerList* list, unsigned char ServerList::*field, int flag)
{
    if (!list)
        return;
    pthread_mutex_lock(&list->sort_lock);
    list->*field = flag ? 1 : 0;
    pthread_mutex_unlock(&list->sort_lock);
    serverlist_rebuild(list);
}

void serverlist_set_password_filter(ServerList* list, int flag) { set_filter(list, &ServerList::hide_password, flag); }

void serverlist_set_official_filter(ServerList* list, int flag) { set_filter(list, &ServerList::official_only, flag); }

void serverlist_set_tourney_filter(ServerList* list, int flag)
{
    set_filter(list, &ServerList::tournaments_only, flag);
}

void serverlist_set_user(ServerList* list, const char* name)
{
    if (!list)
        return;
    // Stored lower-cased and cut to 32 characters; it takes effect at the next rebuild, as none is
    // asked for here.
    char lower[SERVER_LIST_USER_SIZE];
    n_strncpyz(lower, name ? name : "", sizeof lower);
    str_tolower(lower);
    pthread_mutex_lock(&list->sort_lock);
    memcpy(list->user, lower, sizeof lower);
    pthread_mutex_unlock(&list->sort_lock);
}

/*
 * Holds the room list's state and the staging calls the refresh thread makes. Init allocates 256
 * slots and a rebuild scratch array and sets up the game-server directory; destroy frees them. The
 * set_* calls fill list->staging, and serverlist_publish copies it into the current slot's front
 * copy under entry_lock, then raises the slot's changed flag. Readers call serverlist_slot_read,
 * which pulls front into back only when changed is set and entry_lock is free at once. The display
 * order is rewritten under order_lock and flagged through order_changed, which
 * serverlist_try_copy_order clears when it takes a copy.
 */
#include "net/server_list.h"

#include <cstdio>
#include <cstring>

#include "net/buddies.h"
#include "net/server_dirs.h"
#include "net/server_list_local.h"
#include "simulation/memory.h"
#include "simulation/text.h"

// The list the lobby-column handlers fill; set_server_list only replaces the pointer and frees
// nothing.
static ServerList* server_list = nullptr;

ServerList* get_server_list() { return server_list; }

void set_server_list(ServerList* list) { server_list = list; }

// Zeroes every field, then marks the entry as holding no room (index -1) and reachable, so a
// cleared entry does not read as slot 0.
static void entry_clear(ServerListEntry* e)
{
    memset(e, 0, sizeof *e);
    e->index = -1;
    e->reachable = 1;
}

int serverlist_init(ServerList* list)
{
    if (!list)
        return 1;
    // 0xff in every byte makes each int -1, the no-room marker, so the order shows nothing until a
    // refresh or rebuild writes it.
    memset(list->display_order, 0xff, sizeof list->display_order);
    list->order_changed = 0;
    pthread_mutex_init(&list->order_changed_lock, nullptr);
    pthread_mutex_init(&list->order_lock, nullptr);
    list->sort_column = SORT_INDEX;
    list->sort_direction = 0;
    list->all_belts = 1;
    list->hide_password = 0;
    list->official_only = 0;
    list->tournaments_only = 0;
    list->user[0] = '\0';
    pthread_mutex_init(&list->sort_lock, nullptr);
    list->sort_changed = 0;
    pthread_mutex_init(&list->sort_changed_lock, nullptr);
    entry_clear(&list->staging);
    list->current_slot = -1;
    list->num_entries = 0;
    list->refreshing = 0;
    list->visible_count = 0;
    pthread_mutex_init(&list->rebuild_lock, nullptr);
    list->rebuild_requested = 0;
    list->refresh_deadline_ms = SERVER_REFRESH_DEADLINE_MS;
    list->slots = (ServerListSlot**)mem_alloc(sizeof(ServerListSlot*) * SERVER_LIST_SLOTS, MEM_ROOM_LIST);
    list->scratch = (ServerListEntry*)mem_alloc(sizeof(ServerListEntry) * SERVER_LIST_SLOTS, MEM_ROOM_LIST);
    // The pointer array is zeroed before any slot is allocated, so serverlist_destroy can skip the
    // slots never reached when the loop stops early.
    if (list->slots)
        memset(list->slots, 0, sizeof(ServerListSlot*) * SERVER_LIST_SLOTS);
    int failed = !list->slots || !list->scratch;
    for (int i = 0; !failed && i < SERVER_LIST_SLOTS; i++) {
        ServerListSlot* slot = (ServerListSlot*)mem_alloc(sizeof(ServerListSlot), MEM_ROOM_LIST);
        if (!slot) {
            failed = 1;
            break;
        }
        entry_clear(&slot->front);
        entry_clear(&slot->back);
        slot->changed = 0;
        pthread_mutex_init(&slot->flag_lock, nullptr);
        pthread_mutex_init(&slot->entry_lock, nullptr);
        pthread_mutex_init(&slot->back_lock, nullptr);
        list->slots[i] = slot;
    }
    // The directory is set up before the failure check, so on failure the serverlist_destroy call
    // tears it down again through gameservers_destroy.
    gameservers_init();
    if (failed) {
        fprintf(stderr, "Unable to allocate the room list\n");
        serverlist_destroy(list);
        return 1;
    }
    return 0;
}

void serverlist_destroy(ServerList* list)
{
    if (!list)
        return;
    if (list->slots) {
        for (int i = 0; i < SERVER_LIST_SLOTS; i++) {
            ServerListSlot* slot = list->slots[i];
            if (!slot)
                continue;
            // Each slot's three mutexes are destroyed before its memory goes; every size given to
            // mem_free_sized matches the size init allocated.
            pthread_mutex_destroy(&slot->flag_lock);
            pthread_mutex_destroy(&slot->entry_lock);
            pthread_mutex_destroy(&slot->back_lock);
            mem_free_sized(slot, MEM_ROOM_LIST, sizeof *slot);
        }
        mem_free_sized(list->slots, MEM_ROOM_LIST, sizeof(ServerListSlot*) * SERVER_LIST_SLOTS);
        list->slots = nullptr;
    }
    mem_free_sized(list->scratch, MEM_ROOM_LIST, sizeof(ServerListEntry) * SERVER_LIST_SLOTS);
    list->scratch = nullptr;
    // The counts are zeroed so the accessors report an empty list after destroy.
    list->num_entries = 0;
    list->visible_count = 0;
    gameservers_destroy();
}

int serverlist_is_refreshing(ServerList* list) { return list ? list->refreshing.load() : 0; }

int serverlist_num_entries(ServerList* list) { return list ? list->num_entries.load() : 0; }

int serverlist_visible_count(ServerList* list) { return list ? list->visible_count.load() : 0; }

ServerListSlot* serverlist_slot(ServerList* list, int i)
{
    if (!list || !list->slots || i < 0 || i >= SERVER_LIST_SLOTS)
        return nullptr;
    return list->slots[i];
}

// Reader side of the double buffer. The changed flag is only peeked with a trylock; when busy, the
// slot counts as unchanged and the old back copy is returned. back_lock is held across the whole
// update so two readers never write back at once. front is copied only when entry_lock is free at
// once, and changed is cleared only after that copy, so a skipped copy is retried on the next
// read.
int serverlist_slot_read(ServerListSlot* slot, ServerListEntry* out)
{
    if (!slot || !out)
        return 1;
    int changed = 0;
    if (pthread_mutex_trylock(&slot->flag_lock) == 0) {
        changed = slot->changed;
        pthread_mutex_unlock(&slot->flag_lock);
    }
    pthread_mutex_lock(&slot->back_lock);
    if (changed && pthread_mutex_trylock(&slot->entry_lock) == 0) {
        memcpy(&slot->back, &slot->front, sizeof slot->back);
        pthread_mutex_unlock(&slot->entry_lock);
        pthread_mutex_lock(&slot->flag_lock);
        slot->changed = 0;
        pthread_mutex_unlock(&slot->flag_lock);
    }
    memcpy(out, &slot->back, sizeof *out);
    pthread_mutex_unlock(&slot->back_lock);
    return 0;
}

// Never waits on order_lock: on contention it returns 1 and leaves order_changed set, so the
// caller can simply try again later.
int serverlist_try_copy_order(ServerList* list, int* out)
{
    if (!list || !out)
        return 1;
    if (pthread_mutex_trylock(&list->order_lock) != 0)
        return 1;
    memcpy(out, list->display_order, sizeof list->display_order);
    pthread_mutex_unlock(&list->order_lock);
    pthread_mutex_lock(&list->order_changed_lock);
    list->order_changed = 0;
    pthread_mutex_unlock(&list->order_changed_lock);
    return 0;
}

int serverlist_order_changed(ServerList* list)
{
    if (!list)
        return 0;
    pthread_mutex_lock(&list->order_changed_lock);
    int changed = list->order_changed;
    pthread_mutex_unlock(&list->order_changed_lock);
    return changed;
}

// With current_slot at -1 before the first room, or at 256 once rooms are dropped, serverlist_slot
// returns nullptr and nothing is copied.
void serverlist_publish(ServerList* list)
{
    ServerListSlot* slot = serverlist_slot(list, list->current_slot);
    if (!slot)
        return;
    pthread_mutex_lock(&slot->entry_lock);
    memcpy(&slot->front, &list->staging, sizeof slot->front);
    pthread_mutex_unlock(&slot->entry_lock);
    pthread_mutex_lock(&slot->flag_lock);
    slot->changed = 1;
    pthread_mutex_unlock(&slot->flag_lock);
}

// Example: at current_slot -1 the first VORLANIK line publishes nothing, moves to slot 0, counts
// one room and publishes the cleared staging with index 0. At slot 255 the room is published a
// last time and current_slot becomes 256, after which staging() returns nullptr, every set_* call
// is ignored and num_entries stays 256.
void serverlist_next_entry(ServerList* list)
{
    if (!list)
        return;
    serverlist_publish(list);
    // Past the last slot the rooms are dropped: current_slot stays out of range.
    if (list->current_slot >= SERVER_LIST_SLOTS - 1) {
        list->current_slot = SERVER_LIST_SLOTS;
        return;
    }
    list->current_slot++;
    list->num_entries++;
    entry_clear(&list->staging);
    list->staging.index = list->current_slot;
    serverlist_publish(list);
}

// The staging entry of a room that is being stored; nullptr while rooms are dropped.
static ServerListEntry* staging(ServerList* list)
{
    if (!list || list->current_slot < 0 || list->current_slot >= SERVER_LIST_SLOTS)
        return nullptr;
    return &list->staging;
}

void serverlist_set_names(ServerList* list, const char* server, const char* room)
{
    ServerListEntry* e = staging(list);
    if (!e)
        return;
    e->reachable = 1;
    n_strncpyz(e->server_name, server ? server : "", SERVER_LIST_NAME_SIZE);
    n_strncpyz(e->room_name, room ? room : "", SERVER_LIST_NAME_SIZE);
    n_strncpyz(e->server_name_copy, room ? room : "", SERVER_LIST_NAME_SIZE);
    serverlist_publish(list);
}

void serverlist_set_rules(ServerList* list, const MatchRules* rules)
{
    ServerListEntry* e = staging(list);
    if (!e || !rules)
        return;
    memcpy(&e->rules, rules, sizeof e->rules);
}

// Names and the buddy count are reset first, so null text leaves the room with no players.
// Example: "ann\tbob\n" gives rows "ann" and "bob"; a name longer than 31 characters is cut to 31,
// yet p still moves past all of it. The buddy check works on a lower-cased copy, so the stored
// name keeps its case.
void serverlist_set_players(ServerList* list, const char* text)
{
    ServerListEntry* e = staging(list);
    if (!e)
        return;
    e->buddies = 0;
    memset(e->players, 0, sizeof e->players);
    if (!text)
        return;
    int row = 0;
    const char* p = text;
    // Names hold no blanks; a blank after the ';' is the line's, not the name's.
    while (*p == ' ')
        p++;
    while (*p && *p != '\n' && row < SERVER_LIST_PLAYERS) {
        size_t len = strcspn(p, "\t\n");
        size_t keep = len < SERVER_LIST_PLAYER_SIZE - 1 ? len : SERVER_LIST_PLAYER_SIZE - 1;
        memcpy(e->players[row], p, keep);
        e->players[row][keep] = '\0';
        char lower[SERVER_LIST_PLAYER_SIZE];
        memcpy(lower, e->players[row], keep + 1);
        if (lower[0] && is_buddy(str_tolower(lower), 0))
            e->buddies++;
        row++;
        p += len;
        if (*p == '\t')
            p++;
    }
}

void serverlist_set_desc(ServerList* list, const char* text)
{
    ServerListEntry* e = staging(list);
    if (!e)
        return;
    n_strncpyz(e->description, text ? text : "", SERVER_LIST_NAME_SIZE);
    serverlist_publish(list);
}

// values map in order to max players, password, min belt, max belt, tournament, min bet, total
// bets, entry fee and official. Nothing is published here: the values reach the slot at the next
// publish (the next VORLANIK line or the end of the refresh), and the rebuild reads the slots as
// they stand.
void serverlist_set_info(ServerList* list, int players, const int values[SERVER_INFO_VALUES])
{
    ServerListEntry* e = staging(list);
    if (!e || !values)
        return;
    e->num_players = players;
    e->max_players = values[0];
    e->password = values[1];
    e->min_belt = values[2];
    e->max_belt = values[3];
    e->tournament = values[4];
    e->min_bet = values[5];
    e->total_bets = values[6];
    e->entry_fee = values[7];
    e->official = values[8];
    serverlist_rebuild(list);
}

static void order_changed(ServerList* list)
{
    pthread_mutex_lock(&list->order_changed_lock);
    list->order_changed = 1;
    pthread_mutex_unlock(&list->order_changed_lock);
}

// Both order writers hold order_lock for the array alone and raise order_changed afterwards under
// its own lock, the same order rebuild_once keeps.
void serverlist_clear_order(ServerList* list)
{
    pthread_mutex_lock(&list->order_lock);
    memset(list->display_order, 0xff, sizeof list->display_order);
    pthread_mutex_unlock(&list->order_lock);
    order_changed(list);
}

// Example: entries 3 gives 0, 1, 2 and then -1 in the remaining 253 places.
void serverlist_publish_arrival_order(ServerList* list, int entries)
{
    pthread_mutex_lock(&list->order_lock);
    for (int i = 0; i < SERVER_LIST_SLOTS; i++)
        list->display_order[i] = i < entries ? i : -1;
    pthread_mutex_unlock(&list->order_lock);
    order_changed(list);
}

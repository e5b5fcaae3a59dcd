/*
 * Parses BOUT records and builds two bout lists: the room's and the spectator links'. Each record
 * goes into a pending array, and a record whose client id is -1 copies the pending array over the
 * published one. Index 0 always starts a fresh pending list. Publishing the room list also sets
 * whether this client is in the room, its queue position and the fighters' client ids, and may
 * switch off the beginner hints. File statics hold the counts and flags, and clear_room_records
 * resets every one of them.
 */
#include "net/player_records.h"

#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "custom/belts.h"
#include "net/country_codes.h"
#include "simulation/limits.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Games after which the beginner hints are switched off for good.
#define BEGINNER_GAMES 18

// Records in the pending room list: the last stored index + 1.
static int pending_count = 0;
// Set when this client's id is stored into the pending list; it becomes in_room on publishing.
static int own_seen = 0;
static int in_room = 0;
static int queue_position = -1;
static int user_count = 0;

static Bout spec_bouts[MAX_BOUTS];
static Bout spec_bouts_pending[MAX_BOUTS];
static int spec_count = 0;
static int spec_pending_count = 0;

int room_in_room() { return in_room; }
int own_queue_position() { return queue_position; }
int room_user_count() { return user_count; }
void set_room_user_count(int n) { user_count = n; }

void clear_room_records()
{
    pending_count = 0;
    own_seen = 0;
    in_room = 0;
    queue_position = -1;
    user_count = 0;
    memset(get_bouts_pending(), 0, sizeof(Bout) * MAX_BOUTS);
    clear_bouts();
    get_client_state()->num_bouts = 0;
    memset(spec_bouts, 0, sizeof spec_bouts);
    memset(spec_bouts_pending, 0, sizeof spec_bouts_pending);
    spec_count = 0;
    spec_pending_count = 0;
}

// Copies the next blank-separated word of *p into out (cut to size - 1) and
// moves *p past it. Returns 1 when there was a word.
static int next_word(const char** p, char* out, size_t size)
{
    // Example: for "  ab cd" it copies "ab" and leaves *p at " cd". size must be at least 1.
    const char* s = *p + strspn(*p, " \t");
    size_t len = strcspn(s, " \t\r\n");
    *p = s + len;
    size_t keep = len < size - 1 ? len : size - 1;
    memcpy(out, s, keep);
    out[keep] = '\0';
    // At the end of the text it returns 0 and out is "".
    return len > 0;
}

// Reads count integers of *p in turn; returns how many were read.
static int next_ints(const char** p, int32_t* const* values, int count)
{
    for (int i = 0; i < count; i++) {
        int used = 0;
        int v = 0;
        // %i takes decimal, 0x hex and leading-0 octal; %n counts the characters used, so *p moves
        // past exactly one number. The first failure stops the loop, and the values before it stay
        // stored.
        if (sscanf(*p, " %i%n", &v, &used) != 1)
            return i;
        *values[i] = v;
        *p += used;
    }
    return count;
}

int parse_player_info(const char* text, BoutRecord* rec)
{
    if (!text || !rec)
        return -1;
    memset(rec, 0, sizeof *rec);
    rec->country_index = -1;
    int32_t tag = 0;
    // Words are read whole and cut, so an overlong nick or clan never shifts
    // the fields after it.
    const char* p = text;
    int32_t* head[6] = {&rec->client_id, &rec->games_played, &rec->rank, &rec->streak, &rec->value5, &rec->flags};
    int32_t* middle[4] = {&rec->value8, &rec->value9, &rec->value10, &rec->value11};
    int32_t* tail[1] = {&tag};
    int n = next_ints(&p, head, 6);
    // Each group is read only when the whole group before it was read, so n counts a prefix.
    // Example: six ints, a nick and two middle ints give 9.
    if (n == 6 && next_word(&p, rec->nick, BOUT_TEXT_SIZE)) {
        n++;
        int m = next_ints(&p, middle, 4);
        n += m;
        if (m == 4 && next_word(&p, rec->country, sizeof rec->country)) {
            n++;
            if (next_word(&p, rec->clan, sizeof rec->clan))
                n += 1 + next_ints(&p, tail, 1);
        }
    }
    // Only the low bit of the tag is kept: tag 3 gives 1.
    rec->tag = tag & 1;
    str_toupper(rec->country);
    rec->country_index = country_code_index(rec->country);
    if (rec->country_index < 0 && rec->country[0]) {
        // An unknown code is dropped when it starts with '0' or belongs to an end-of-list record
        // (id -1). Otherwise it is reported and kept.
        if (rec->country[0] == '0' || rec->client_id == -1)
            rec->country[0] = '\0';
        else
            fprintf(stderr, "%s country code not yet supported\n", rec->country);
    }
    // A full line gives 6 + 1 + 4 + 1 + 1 + 1 = 14.
    return n;
}

static void fill_bout(Bout* b, const BoutRecord* rec)
{
    memset(b, 0, sizeof *b);
    n_strncpyz(b->nick, rec->nick, BOUT_TEXT_SIZE);
    b->client_id = rec->client_id;
    b->record = *rec;
    b->valid = 1;
    b->qi = rec->games_played;
    b->rank = rec->rank;
    b->streak = rec->streak;
    // The belt follows games played: rank 5 gives "<belt> BELT, RANK 5", and a rank of 0 or below
    // gives "UNRANKED".
    const char* belt = get_belt_name_colour(rec->games_played, nullptr);
    if (rec->rank > 0)
        snprintf(b->belt_text, sizeof b->belt_text, "%s BELT, RANK %i", belt, rec->rank);
    else
        snprintf(b->belt_text, sizeof b->belt_text, "%s BELT, UNRANKED", belt);
}

static int fighter_count()
{
    int n = get_game_state()->num_players;
    // The fighter count is clamped to 0..MAX_BOUTS, so it can index the bout array.
    if (n < 0)
        return 0;
    return n > MAX_BOUTS ? MAX_BOUTS : n;
}

// 1 when the own id is among the first n bouts.
static int own_among_first(const Bout* list, int n)
{
    int own = get_own_client_id();
    for (int i = 0; i < n; i++)
        if (list[i].client_id == own)
            return 1;
    return 0;
}

// The list is complete: it becomes the room's.
static void publish_room_list()
{
    Bout* bouts = get_bout_array();
    // The whole pending array is copied, including its zeroed unused entries.
    memcpy(bouts, get_bouts_pending(), sizeof(Bout) * MAX_BOUTS);
    ClientState* client = get_client_state();
    client->num_bouts = pending_count;
    in_room = own_seen;
    int own = get_own_client_id();
    int own_index = -1;
    for (int i = 0; i < pending_count; i++)
        if (bouts[i].client_id == own) {
            own_index = i;
            break;
        }
    OptionEntry* beginner = option_get(OPT_BEGINNER);
    // The beginner hints are switched off once this client's own record shows more than
    // BEGINNER_GAMES games.
    if (own_index >= 0 && beginner && beginner->value && bouts[own_index].record.games_played > BEGINNER_GAMES)
        beginner->value = 0;
    int n = fighter_count();
    // Example: with 2 fighters, a non-zero id in bouts[1] and this client at index 3, the own
    // player is cleared.
    if (n > 0 && bouts[n - 1].client_id != 0 && !own_among_first(bouts, n))
        own_player_clear();
    // Index 3 gives queue position 2. Index 0 also gives -1.
    queue_position = own_index >= 0 ? own_index - 1 : -1;
    // Fighter client ids are copied only while the title has not been shown.
    if (!client->title_shown)
        for (int i = 0; i < n; i++) {
            Player* p = player_get(i);
            if (p)
                p->client_id = bouts[i].client_id;
        }
}

int store_bout(int index, const BoutRecord* rec)
{
    if (!rec || index < 0 || index >= MAX_BOUTS)
        return 2;
    Bout* pending = get_bouts_pending();
    if (index == 0) {
        pending_count = 0;
        own_seen = 0;
        memset(pending, 0, sizeof(Bout) * MAX_BOUTS);
        // An end record at index 0 empties the published list directly. publish_room_list is
        // skipped, so neither the beginner check nor the fighter ids run.
        if (rec->client_id == -1) {
            clear_bouts();
            get_client_state()->num_bouts = 0;
            in_room = 0;
            queue_position = -1;
            return 0;
        }
    }
    // A later end record publishes. pending_count then holds the count of records stored so far.
    if (rec->client_id == -1) {
        publish_room_list();
        return 0;
    }
    // The count follows the index, so indices 0, 1 and 3 give 4, with a zeroed bout at 2.
    pending_count = index + 1;
    fill_bout(&pending[index], rec);
    if (rec->client_id == get_own_client_id())
        own_seen = 1;
    // For the two fighter slots, a fighter whose id matches but whose name differs is renamed to
    // the record's nick.
    if (index <= 1) {
        Player* p = player_get(index);
        if (p && p->client_id == rec->client_id && strcmp(p->name, pending[index].nick) != 0)
            player_set_name(index, pending[index].nick);
    }
    return 0;
}

int store_spec_bout(int index, const BoutRecord* rec)
{
    if (!rec || index < 0 || index >= MAX_BOUTS)
        return 2;
    if (rec->client_id == -1) {
        // The end record publishes the pending spectator list. At index 0 the published list is
        // emptied instead.
        memcpy(spec_bouts, spec_bouts_pending, sizeof spec_bouts);
        spec_count = spec_pending_count;
        if (index == 0) {
            memset(spec_bouts, 0, sizeof spec_bouts);
            spec_count = 0;
        }
        return 0;
    }
    // Index 0 resets the pending list. Later indices add to it.
    if (index == 0) {
        memset(spec_bouts_pending, 0, sizeof spec_bouts_pending);
        spec_pending_count = 0;
    }
    fill_bout(&spec_bouts_pending[index], rec);
    spec_pending_count = index + 1;
    return 0;
}

Bout* spec_bout_get(int index)
{
    if (index < 0 || index >= MAX_BOUTS)
        return nullptr;
    // Any index up to MAX_BOUTS - 1 is returned, including indices past spec_bout_count().
    return &spec_bouts[index];
}

int spec_bout_count() { return spec_count; }

int own_bout_is_player() { return own_among_first(get_bout_array(), fighter_count()); }

#ifndef NET_PLAYER_RECORDS_H
#define NET_PLAYER_RECORDS_H

// The player record a BOUT line carries, and the bout lists it fills: the
// room's (bouts, through the game connection's BOUT lines) and the spectator
// links' own. A list opens at index 0, grows with each record and is
// published by a record whose client id is -1. Main thread only.

struct BoutRecord;
struct Bout;

/// Reads a BOUT text ("id games rank streak v5 flags nick v8 v9 v10 v11 country clan tag") into *rec
/// (emptied first; nick cut to 255 characters, country to 4 and upper-cased, clan to 32). The
/// country index is found by the first two letters; an unknown code is cleared when it starts with
/// "0" or the id is -1, else reported ("%s country code not yet supported\n"). Returns the number of
/// values read, -1 for null arguments.
int parse_player_info(const char* text, BoutRecord* rec);
/// Stores record rec as client `index` (0..31) of the room's list. Returns 0, 2 refused (index out of
/// range or null record).
int store_bout(int index, const BoutRecord* rec);
/// The same for the spectator links' list.
int store_spec_bout(int index, const BoutRecord* rec);
/// Spectator-link bout i (0..31) as last published; nullptr out of range.
Bout* spec_bout_get(int index);
/// Bouts in the spectator links' published list.
int spec_bout_count();
/// 1 when this client's id is among the first bouts, as many as there are fighters; else 0.
int own_bout_is_player();

/// 1 while this client is listed in the room (the HUD shows "SPECTATOR" otherwise).
int room_in_room();
/// This client's place in the room's queue (its bout index - 1); -1 when not listed.
int own_queue_position();
/// The room's user count (USERS and SPECS lines).
int room_user_count();
/// Stores the room's user count.
void set_room_user_count(int n);
/// Forgets the room: both lists, the counts and flags (connects and lost contact).
void clear_room_records();

#endif

#ifndef NET_SERVER_LIST_LOCAL_H
#define NET_SERVER_LIST_LOCAL_H

#include "net/server_list.h"

/// Writes the display order of a finished refresh (0..entries-1, then -1) and raises its flag.
void serverlist_publish_arrival_order(ServerList* list, int entries);
/// Fills the whole display order with -1 and raises its flag.
void serverlist_clear_order(ServerList* list);
/// Copies the staging entry into the current slot's front copy and marks it changed; nothing while
/// the current slot is outside 0..255.
void serverlist_publish(ServerList* list);
/// The comparator of (column, direction): <0, 0, >0 as strcmp; column and direction are clamped.
int serverlist_compare(int column, int direction, const ServerListEntry* a, const ServerListEntry* b);

#endif

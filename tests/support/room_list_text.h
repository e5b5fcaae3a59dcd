#ifndef TESTS_SUPPORT_ROOM_LIST_TEXT_H
#define TESTS_SUPPORT_ROOM_LIST_TEXT_H

// A full room list as a list server sends it, for the room list's tests and
// benchmarks.

#include <string>

#include "net/server_list.h"

/// SERVER_LIST_SLOTS rooms "room0".. with mods, belts, passwords and official marks varied by index.
inline std::string full_room_list()
{
    std::string s;
    for (int i = 0; i < SERVER_LIST_SLOTS; i++) {
        std::string n = std::to_string(i);
        s += "VORLANIK 30\nSERVER 0; gs" + n + " room" + n + "\n";
        s += "NEWGAME 0;500 10 0 0 0 0 100 0 0 mod" + std::to_string(i % 7) + " 0\n";
        s += "INFO " + std::to_string(i % 5) + "; 8 " + std::to_string(i % 2) + " " + std::to_string(i % 3 * 50) +
             " 0 " + std::to_string(i % 4 == 0) + " 0 0 0 " + std::to_string(i % 3 == 0) + "\n";
        s += "CLIENTS 0;alice\tbob\tp" + n + "\nDESC 0; room number " + n + "\n";
    }
    return s;
}

#endif

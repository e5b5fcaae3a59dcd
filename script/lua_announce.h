#ifndef SCRIPT_LUA_ANNOUNCE_H
#define SCRIPT_LUA_ANNOUNCE_H

// A server's ANNOUNCE line handed to the scripts' global function
// "announce_callback". Main thread only.

/// Calls announce_callback(number, text) on the script host. Returns 0 called, 1 no host, 2 the
/// function is missing or failed ("error running function `announce_callback': %s" on stderr).
int lua_announce(int number, const char* text);

#endif

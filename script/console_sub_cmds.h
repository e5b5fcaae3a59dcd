#ifndef SCRIPT_CONSOLE_SUB_CMDS_H
#define SCRIPT_CONSOLE_SUB_CMDS_H

// The console rows with sub-commands: the music player, listing a user's
// custom folder, OBJ models on body parts, flames from the flame cache and
// openers. Sub-command words are compared exactly. Messages go to the chat
// (type 4); main thread only.

#include <cstdint>

// Row handlers (UTF-16 argument, null when absent).
void cmd_dir(const uint16_t* arg);
void cmd_music(const uint16_t* arg);
void cmd_obj(const uint16_t* arg);
void cmd_loadflame(const uint16_t* arg);
/// /cacheflames: deletes "data/flames.dat" and fetches it again; the cache in memory stays.
void cmd_cacheflames(const uint16_t* arg);
void cmd_opener(const uint16_t* arg);
void cmd_runopener(const uint16_t* arg);

/// "<username> [pattern]": prints the names in "custom/<username>" that contain the pattern, then
/// "Found %i files". Returns 1 after the usage line when no name is given, else 0.
int console_dir(const char* text);
/// /music and its sub-commands.
void console_music(const char* text);
/// /obj load|unload|unloadall|loadfull|help.
void console_obj(const char* text);
/// "<0|1>": the fighter's opener as the server told it.
void console_opener(const char* text);
/// "<moves> [0|1]": applies an opener's move string to a fighter now.
void console_run_opener(const char* text);

#endif

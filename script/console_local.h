#ifndef SCRIPT_CONSOLE_LOCAL_H
#define SCRIPT_CONSOLE_LOCAL_H

// Shared between the console's own files only.

#include <cstdio>

#include "script/console.h"

/// Makes f (may be null) the output file of console_print; returns the one it replaces.
FILE* console_swap_redirect(FILE* f);
/// 1 when a server's RUN line may run row c with the trimmed argument arg (may be null), else 0.
int console_peer_allows(const ConsoleCommand* c, const uint16_t* arg);

// A name or path the console hands to a file operation: 255 characters and the terminator.
#define CONSOLE_PATH_SIZE 256

/// 1 when name is one file name that a writer may create inside its folder: no "/" or backslash, not
/// empty, no leading '.', no control characters, shorter than CONSOLE_PATH_SIZE. Else 0 (also null).
int console_file_name_ok(const char* name);
/// 1 when path may be read inside its folder: a name console_file_name_ok takes, or a relative path
/// whose every component passes path_is_safe_dirs (no "..", no absolute path, no trailing '/').
/// Else 0 (also null).
int console_file_path_ok(const char* path);

#endif

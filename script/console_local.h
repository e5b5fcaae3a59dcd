#ifndef SCRIPT_CONSOLE_LOCAL_H
#define SCRIPT_CONSOLE_LOCAL_H

// Shared between the console's own files only.

#include <cstdio>

#include "script/console.h"

/// Makes f (may be null) the output file of console_print; returns the one it replaces.
FILE* console_swap_redirect(FILE* f);
/// 1 when a server's RUN line may run row c with the trimmed argument arg (may be null), else 0.
int console_peer_allows(const ConsoleCommand* c, const uint16_t* arg);

#endif

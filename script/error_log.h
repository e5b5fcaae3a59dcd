#ifndef SCRIPT_ERROR_LOG_H
#define SCRIPT_ERROR_LOG_H

// Where the program's diagnostics go: a player who reports a problem sends
// this one file.
#define ERROR_LOG_FILE "stderr.txt"

/// Reopens standard error onto "stderr.txt" in the working directory, truncated. Returns 0, or 1 when it cannot
/// (standard error then stays where it was).
int redirect_stderr();

#endif

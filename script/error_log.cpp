#include "script/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

int redirect_stderr()
{
    // Opened before standard error is touched, so a folder without write
    // permission leaves the diagnostics on the terminal instead of nowhere.
    int fd = open(ERROR_LOG_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return 1;
    fflush(stderr);
    int ok = dup2(fd, STDERR_FILENO) >= 0;
    close(fd);
    if (!ok)
        return 1;
    // Every diagnostic is one line; line buffering keeps the file whole
    // even when the process is killed.
    setvbuf(stderr, nullptr, _IOLBF, 0);
    return 0;
}

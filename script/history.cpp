#include "script/history.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "script/console.h"
#include "simulation/text.h"

static LineRing input_history;

// A typed command that carries a password; chat text that merely starts
// with such a word is kept.
static int is_secret_command(const char* text)
{
    while (*text == ' ' || *text == '\t')
        text++;
    return *text == '/' && console_line_is_secret(text);
}

void history_push(const char* text)
{
    if (!text || !text[0] || is_secret_command(text))
        return;
    input_history.push_drop_oldest(text);
}

void history_newest(char* buffer, int length, int n) { input_history.newest(buffer, length, n); }

void history_oldest(char* buffer, int length, int n) { input_history.oldest(buffer, length, n); }

void history_clear() { input_history.clear(); }

int history_load()
{
    FILE* f = fopen(HISTORY_FILE, "re");
    if (!f) {
        fprintf(stderr, "failed to open history.log\n");
        return 1;
    }
    // A longer line in the file comes in several pieces of 255 characters.
    char line[LINE_RING_LINE_SIZE];
    while (fgets(line, sizeof line, f)) {
        char* text = str_trim(line);
        // A log written by an older version may still hold a password.
        if (text[0] && !is_secret_command(text))
            input_history.push_drop_oldest(text);
    }
    fclose(f);
    return 0;
}

int history_save()
{
    // Private to the user, and never through a link someone placed there.
    int fd = open(HISTORY_FILE, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    FILE* f = fd >= 0 ? fdopen(fd, "w") : nullptr;
    if (!f) {
        if (fd >= 0)
            close(fd);
        fprintf(stderr, "failed to open history.log\n");
        return 1;
    }
    // A file an older version made keeps its mode through O_CREAT.
    fchmod(fd, 0600);
    char line[LINE_RING_LINE_SIZE];
    for (int n = 0; n < LINE_RING_SLOTS; n++) {
        input_history.oldest(line, sizeof line, n);
        if (!line[0])
            break;
        fprintf(f, "%s\n", line);
    }
    fclose(f);
    return 0;
}

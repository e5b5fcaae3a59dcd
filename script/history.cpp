#include "script/history.h"

#include <sys/stat.h>

#include <cstdio>

#include "script/console.h"
#include "simulation/paths.h"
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
    // A FIFO of that name would hold the start until something wrote to it.
    FILE* f = fopen_regular(HISTORY_FILE, "r");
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
    // Never through a link someone placed there: the file is replaced only when it is a plain file.
    struct stat st;
    SafeFile sf;
    if ((lstat(HISTORY_FILE, &st) == 0 && S_ISLNK(st.st_mode)) || safe_file_open(&sf, HISTORY_FILE) != 0) {
        fprintf(stderr, "failed to open history.log\n");
        return 1;
    }
    // Private to the user before the first line is in it; the file it replaces goes with its mode.
    int failed = fchmod(fileno(sf.f), 0600) != 0;
    char line[LINE_RING_LINE_SIZE];
    for (int n = 0; n < LINE_RING_SLOTS && !failed; n++) {
        input_history.oldest(line, sizeof line, n);
        if (!line[0])
            break;
        failed = fprintf(sf.f, "%s\n", line) < 0;
    }
    // A full disk or a folder that refuses the file keeps the history of the last save.
    if (safe_file_finish(&sf, failed) != 0) {
        fprintf(stderr, "Unable to write history.log\n");
        return 1;
    }
    return 0;
}

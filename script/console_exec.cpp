/*
 * Runs a command file line by line through console_dispatch, showing each line in the console
 * before it runs. Every line is dispatched with origin CONSOLE_LOCAL. exec_depth counts files that
 * are open at once, so a file that runs files is bounded.
 */
#include <cstring>

#include "base/chatlog.h"
#include "script/console.h"
#include "simulation/paths.h"
#include "simulation/text.h"

// Command files that are running now, outermost first.
static int exec_depth = 0;

void console_exec_file(const char* path)
{
    if (!path)
        return;
    // A file that runs itself, or a chain of files, stops at CONSOLE_EXEC_DEPTH; the refusal goes
    // to standard error only, not to the chat.
    if (exec_depth >= CONSOLE_EXEC_DEPTH) {
        fprintf(stderr, "exec: command files nested more than %i deep, %s not run\n", CONSOLE_EXEC_DEPTH, path);
        return;
    }
    FILE* f = fopen_regular(path, "r");
    if (!f) {
        chatlog_print(tmp_sprintf("Unable to open %s", path), MSG_INGAME);
        return;
    }
    exec_depth++;
    // A longer line is read in pieces, each run as a line of its own.
    char line[CONSOLE_EXEC_LINE_BYTES];
    char shown[CONSOLE_EXEC_LINE_BYTES];
    uint16_t units[CONSOLE_RUN_UNITS];
    while (fgets(line, sizeof line, f)) {
        char* text = str_trim(line);
        // Only the shown copy is masked; the unmasked text is what gets converted and run.
        console_mask_secret(text, shown, sizeof shown);
        console_print(shown, MSG_INGAME);
        // Cleared on each pass so that no units of a longer earlier line remain behind this one.
        memset(units, 0, sizeof units);
        utf8_to_utf16(units, text, (int)strlen(text), CONSOLE_RUN_UNITS);
        console_dispatch(units, CONSOLE_LOCAL);
    }
    exec_depth--;
    fclose(f);
}

void cmd_exec(const uint16_t* arg)
{
    char path[CONSOLE_ARG_BYTES];
    console_arg_text(arg, path, sizeof path);
    console_exec_file(path);
}

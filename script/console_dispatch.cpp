#include <unistd.h>

#include <cstring>

#include "base/chatlog.h"
#include "script/console_local.h"
#include "simulation/paths.h"
#include "simulation/text.h"
#include "simulation/world.h"

// Lines that run lines (command files, scripts) count here.
static int dispatch_depth = 0;

static int is_trim_unit(uint16_t u) { return u == ' ' || u == '\t' || u == '\r' || u == '\n'; }

// 8-bit copy of UTF-16 text for messages; "" for null.
static void to_text(const uint16_t* s, char* out, int size) { console_arg_text(s, out, size); }

// A redirection names a file in the working directory: no folder, no
// parent, no control character.
static int is_bare_name(const char* name)
{
    if (!name[0] || strcmp(name, ".") == 0 || strcmp(name, "..") == 0)
        return 0;
    for (const char* p = name; *p; p++)
        if (*p == '/' || *p == '\\' || (unsigned char)*p < 32 || *p == 127)
            return 0;
    return 1;
}

// Opens a redirection's output file, truncated. A link is not followed and
// only a plain file is written, so a line cannot reach outside its file.
static FILE* open_output_file(const char* name)
{
    if (!is_bare_name(name))
        return nullptr;
    int fd = open_regular_for_writing(name, 0644);
    if (fd < 0)
        return nullptr;
    FILE* f = fdopen(fd, "w");
    if (!f)
        close(fd);
    return f;
}

static void print_usage(const ConsoleCommand* c)
{
    if (c->usage[0] == '<')
        chatlog_print(tmp_sprintf("Usage: /%s %s", c->name, c->usage), MSG_INGAME);
    else
        chatlog_print(tmp_sprintf("%s %s", c->name, c->usage), MSG_INGAME);
}

static void refuse_peer_line(const uint16_t* text)
{
    char line[CONSOLE_LINE_UNITS];
    char shown[CONSOLE_LINE_UNITS];
    to_text(text, line, sizeof line);
    console_mask_secret(line, shown, sizeof shown);
    fprintf(stderr, "RUN refused: %s\n", shown);
}

// Whether an argument part sends the command's output to a file: its first ">" has text after it.
static int redirects(const uint16_t* args)
{
    if (!args)
        return 0;
    while (*args && *args != '>')
        args++;
    if (!*args)
        return 0;
    for (args++; *args; args++)
        if (!is_trim_unit(*args))
            return 1;
    return 0;
}

static int dispatch_line(const uint16_t* line, int origin)
{
    uint16_t work[CONSOLE_LINE_UNITS];
    int n = 0;
    for (; n < CONSOLE_LINE_UNITS - 1 && line[n]; n++)
        work[n] = line[n];
    work[n] = 0;
    // Text beyond the copy is lost: a row that takes names or values refuses the line (below).
    const uint16_t* rest = line + n;
    while (*rest && is_trim_unit(*rest))
        rest++;
    const int too_long = *rest != 0;
    uint16_t* text = utf16_rtrim(work);
    if (!text[0] || text[0] == '#')
        return 1;

    uint16_t* args = text;
    while (*args && *args != ' ')
        args++;
    const int word_len = (int)(args - text);
    if (!*args)
        args = nullptr;
    const int row = console_find_command(text, word_len);
    if (row < 0)
        return 1;
    const ConsoleCommand* c = console_command_get(row);

    if (origin != CONSOLE_LOCAL) {
        const uint16_t* gt = nullptr;
        for (const uint16_t* p = text; *p && !gt; p++)
            if (*p == '>')
                gt = p;
        uint16_t arg_copy[CONSOLE_LINE_UNITS] = {};
        if (args)
            for (int i = 0; i < CONSOLE_LINE_UNITS - 1 && args[i]; i++)
                arg_copy[i] = args[i];
        if (gt || !console_peer_allows(c, args ? utf16_rtrim(arg_copy) : nullptr)) {
            refuse_peer_line(text);
            return 1;
        }
    }

    // A redirection's file name runs to the end of the line: cut, the line would name another file
    // or none.
    if (too_long && (c->long_line == CONSOLE_LONG_REFUSED || (args && redirects(line + (args - work))))) {
        chatlog_print(
            tmp_sprintf("/%s refused: a command line holds at most %i characters", c->name, CONSOLE_LINE_UNITS - 1),
            MSG_INGAME);
        return 0;
    }

    // Output redirection: the first ">" with text after it ends the argument.
    uint16_t* target = nullptr;
    if (args) {
        for (uint16_t* p = args; *p; p++) {
            if (*p == '>') {
                if (p[1]) {
                    target = utf16_rtrim(p + 1);
                    *p = 0;
                }
                break;
            }
        }
    }

    const uint16_t* arg = nullptr;
    if (args) {
        // Past the blank that ends the word; a fully blank part becomes "".
        while (*args && is_trim_unit(*args))
            args++;
        arg = utf16_rtrim(args);
    }
    switch (c->arg_mode) {
    case CONSOLE_ARG_REQUIRED:
        if (!args) {
            print_usage(c);
            return 0;
        }
        if (!arg[0]) {
            char word[CONSOLE_LINE_UNITS];
            text[word_len] = 0;
            to_text(text, word, sizeof word);
            fprintf(stderr, "load is empty for key %s\n", word);
            return 0;
        }
        break;
    case CONSOLE_ARG_OPTIONAL:
        if (arg && !arg[0])
            arg = nullptr;
        break;
    default:
        arg = nullptr;
        break;
    }

    FILE* out = nullptr;
    FILE* outer = nullptr;
    if (target) {
        char name[CONSOLE_LINE_UNITS];
        to_text(target, name, sizeof name);
        fprintf(stderr, "console_open %s\n", name);
        out = open_output_file(name);
        // The command exists and is not run: the reason is the whole answer, not "unknown command".
        if (!out) {
            chatlog_print(tmp_sprintf("Unable to open %s", name), MSG_INGAME);
            return 0;
        }
        outer = console_swap_redirect(out);
    }

    int result = 0;
    if (c->context == CONSOLE_MULTIPLAYER && get_client_state()->game_type != 1) {
        chatlog_print("command is only available during multiplayer", MSG_INGAME);
        result = 1;
    } else if (c->handler) {
        c->handler(arg);
    }

    if (out) {
        console_swap_redirect(outer);
        fclose(out);
    }
    return result;
}

int console_dispatch(const uint16_t* line, int origin)
{
    if (!line)
        return 1;
    if (dispatch_depth >= CONSOLE_DISPATCH_DEPTH) {
        fprintf(stderr, "console_dispatch: commands nested more than %i deep\n", CONSOLE_DISPATCH_DEPTH);
        return 1;
    }
    dispatch_depth++;
    const int result = dispatch_line(line, origin);
    dispatch_depth--;
    return result;
}

int console_dispatch_depth() { return dispatch_depth; }

int console_run(const char* line, int origin)
{
    if (!line)
        return 1;
    uint16_t units[CONSOLE_RUN_UNITS] = {};
    // 1,023 characters never take more than 4 bytes each.
    const size_t len = strnlen(line, 4 * CONSOLE_RUN_UNITS);
    utf8_to_utf16(units, line, (int)len, CONSOLE_RUN_UNITS);
    return console_dispatch(units, origin);
}

/*
 * Recognizes console lines whose command word takes a password, and copies a line with that
 * password hidden. Both functions share command_word, which skips leading blanks and one slash.
 * console_mask_secret uses the end of that word to find where the arguments begin.
 */
#include "script/console.h"

#include <strings.h>

#include <cstring>

// The commands whose arguments hold a password (the account's, or a room's).
static const char* const secret_words[] = {"login", "lo", "pass", "pa", "passwd"};

static int is_blank(char c) { return c == ' ' || c == '\t'; }

// The command word of a line: start and length, after blanks and one "/".
static const char* command_word(const char* line, int* len)
{
    while (is_blank(*line))
        line++;
    if (*line == '/')
        line++;
    int n = 0;
    while (line[n] && !is_blank(line[n]) && line[n] != '\r' && line[n] != '\n')
        n++;
    *len = n;
    return line;
}

int console_line_is_secret(const char* line)
{
    if (!line)
        return 0;
    int len = 0;
    const char* word = command_word(line, &len);
    // The length test comes first: strncasecmp over len characters alone would let "log" match
    // "login".
    for (const char* secret : secret_words)
        if ((int)strlen(secret) == len && strncasecmp(word, secret, (size_t)len) == 0)
            return 1;
    return 0;
}

void console_mask_secret(const char* line, char* out, int size)
{
    if (!out || size < 1)
        return;
    out[0] = '\0';
    if (!line)
        return;
    int masked_from = -1;
    if (console_line_is_secret(line)) {
        int len = 0;
        const char* word = command_word(line, &len);
        // Masking starts just past the word. In "  /lo bob pw" the word starts at index 3 with
        // length 2, so the copy reads "  /lo *** **".
        masked_from = (int)(word - line) + len;
    }
    int i = 0;
    for (; i < size - 1 && line[i]; i++)
        out[i] = (masked_from >= 0 && i >= masked_from && !is_blank(line[i])) ? '*' : line[i];
    out[i] = '\0';
}

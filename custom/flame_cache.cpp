/*
 * Reads the flame cache file into an array of flame records, one slot per accepted line in file
 * order. Each line's first word is checked against the shared custom_keywords table, and its text
 * after ';' goes to custom_read_flame. load_cache_flame uses parse_custom_flame's result to decide
 * whether the slot advances.
 */
#include "custom/flame_cache.h"

#include <cstdio>
#include <cstring>

#include "custom/custom_lines.h"
#include "custom/custom_lines_local.h"
#include "custom/flame_params.h"
#include "simulation/paths.h"

static int known_keyword(const char* word)
{
    for (int i = 0; custom_keywords[i].keyword; i++)
        if (strcmp(custom_keywords[i].keyword, word) == 0)
            return 1;
    return 0;
}

int parse_custom_flame(const char* line, FlameParams* flame)
{
    if (!line || !flame)
        return 1;
    // A comment gives 0 without storing, so load_cache_flame still advances past a record that
    // stays zero.
    if (line[0] == '#')
        return 0;
    char word[256] = "";
    if (sscanf(line, "%255s", word) != 1) {
        fprintf(stderr, "parse_custom_flame wrong start %s\n", line);
        return 1;
    }
    if (!known_keyword(word)) {
        fprintf(stderr, "parse_custom_flame no op found %s\n", line);
        return 1;
    }
    const char* p = strchr(line, ';');
    // A known keyword without ';' fails with no message here; load_cache_flame reports it.
    if (!p)
        return 1;
    custom_read_flame(p + 1, flame);
    return 0;
}

int load_cache_flame(const char* path, FlameParams* flames, int count)
{
    if (!flames || count <= 0)
        return 0;
    // Zeroed before the open, so the records are zero even when the file cannot be read.
    memset(flames, 0, sizeof(FlameParams) * (size_t)count);
    FILE* f = path ? fopen_regular(path, "r") : nullptr;
    if (!f)
        return 1;
    char line[CUSTOM_FILE_LINE_MAX + 2];
    int filled = 0;
    int got;
    // Lines after `count` records are filled are never read.
    while (filled < count && (got = custom_read_line(f, line, sizeof line)) != 0) {
        line[strcspn(line, "\r")] = '\0';
        if (got == 1 && parse_custom_flame(line, &flames[filled]) == 0) {
            filled++;
        } else {
            fprintf(stderr, "load_cache_flame failed to parse '%s' in file %s\n", line, path);
            // filled does not advance, so the next line lands in this same cleared slot.
            memset(&flames[filled], 0, sizeof(FlameParams));
        }
    }
    fclose(f);
    return filled;
}

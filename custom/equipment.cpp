/*
 * Holds the user's one equipment record and one money record as file statics, handed out by
 * pointer, and moves them to and from text lines of the form "KEYWORD 0;numbers".
 * equipment_keywords ties each keyword to a writer and a parser. save_own_equipment writes each
 * row's line, and load_own_equipment zeroes the record and hands each line's text after ';' to the
 * parser whose keyword matches the line's first word. Money has a parser and a writer but no table
 * row, so neither file function touches it.
 */
#include "custom/equipment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "custom/custom_lines.h"
#include "custom/custom_lines_local.h"
#include "simulation/paths.h"

static Equipment equipment;
static Money money;

Equipment* get_equipment() { return &equipment; }

Money* get_money() { return &money; }

// Up to n integers of text into out; values not given stay. Returns the count read.
static int read_ints(const char* text, int* const* out, int n)
{
    int got = 0;
    const char* s = text;
    for (; got < n; got++) {
        int32_t v = 0;
        if (!(s = custom_next_int(s, &v)))
            break;
        *out[got] = v;
    }
    return got;
}

int parse_ghost(const char* text, Equipment* e)
{
    if (!text || !e)
        return -1;
    int* const fields[3] = {&e->values[0], &e->values[1], &e->values[2]};
    return read_ints(text, fields, 3);
}

const char* write_ghost(const Equipment* e)
{
    // One buffer for every call, so a second call overwrites the string the first returned.
    static char line[64];
    line[0] = '\0';
    if (e)
        snprintf(line, sizeof line, "GHOST 0;%i %i %i\n", e->values[0], e->values[1], e->values[2]);
    return line;
}

const EquipmentKeyword equipment_keywords[EQUIPMENT_KEYWORDS + 1] = {
    {"GHOST", write_ghost, parse_ghost},
    {nullptr, nullptr, nullptr},
};

int save_own_equipment(const char* path)
{
    // Written aside and renamed: a failed write keeps the old file.
    SafeFile sf;
    if (!path || safe_file_open(&sf, path) != 0) {
        fprintf(stderr, "save_equipment failed to open %s\n", path ? path : "");
        return 1;
    }
    for (const EquipmentKeyword* row = equipment_keywords; row->keyword; row++)
        fputs(row->writer(&equipment), sf.f);
    if (safe_file_close(&sf) != 0) {
        fprintf(stderr, "save_equipment failed to write %s\n", path);
        return 1;
    }
    return 0;
}

// One equipment.dat line: 1 when it was stored (or is a comment), 0 when not.
static int parse_equipment(const char* line)
{
    // Comments count as stored, so load_own_equipment does not count them as failures.
    if (line[0] == '#')
        return 1;
    char word[256] = "";
    // A blank line has no word, so sscanf fails and the line counts as not stored.
    if (sscanf(line, "%255s", word) != 1) {
        fprintf(stderr, "parse_equipment wrong start %s\n", line);
        return 0;
    }
    const EquipmentKeyword* row = equipment_keywords;
    while (row->keyword && strcmp(row->keyword, word) != 0)
        row++;
    if (!row->keyword) {
        fprintf(stderr, "parse_equipment no op found %s\n", line);
        return 0;
    }
    const char* semi = strchr(line, ';');
    if (!semi)
        return 0;
    // The parser's count is ignored: a GHOST line with nothing after ';' still counts as stored.
    row->parser(semi + 1, &equipment);
    return 1;
}

int load_own_equipment(const char* path)
{
    FILE* f = path ? fopen_regular(path, "r") : nullptr;
    if (!f)
        return 1;
    // Each parsed line then writes into this zeroed record, so a GHOST line with fewer than three
    // numbers leaves the rest 0.
    memset(&equipment, 0, sizeof equipment);
    char line[CUSTOM_FILE_LINE_MAX + 2];
    int failed = 0;
    int got;
    while ((got = custom_read_line(f, line, sizeof line)) != 0) {
        // Cut at the first carriage return, so CRLF endings reach neither the parser nor the error
        // message.
        line[strcspn(line, "\r")] = '\0';
        // A read result of 2 counts as a failure without the line being parsed.
        if (got == 2 || !parse_equipment(line)) {
            fprintf(stderr, "load_equipment failed to parse %s\n", line);
            failed++;
        }
    }
    fclose(f);
    return failed;
}

int parse_money(const char* text, Money* m)
{
    if (!text || !m)
        return -1;
    int* const fields[2] = {&m->amount, &m->second};
    int got = read_ints(text, fields, 2);
    // Set even when no number was read.
    m->received = 1;
    return got;
}

const char* write_money(const Money* m)
{
    static char line[64];
    line[0] = '\0';
    if (m)
        snprintf(line, sizeof line, "MONEY 0;%i %i\n", m->amount, m->second);
    return line;
}

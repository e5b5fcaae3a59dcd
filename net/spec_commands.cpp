/*
 * Dispatches spectator-link lines by keyword through a table of SpecCommand rows that ends at a
 * null keyword. parse_spec_cmd reads the keyword and leading number, finds the matching row,
 * copies the text after the first ';' and calls the row's handler, if it has one, with the tab,
 * the number and the text. The caller gets the row's code back and handles codes that need more
 * than a handler. The handlers print chat into a tab, refill the user list from SPECS text, or
 * store a parsed BOUT record under the line's number.
 */
#include <cstdio>
#include <cstring>

#include "base/chatlog.h"
#include "base/user_list.h"
#include "net/player_records.h"
#include "net/protocol.h"
#include "net/spec_link.h"
#include "simulation/multiplayer.h"
#include "simulation/text.h"

static void spec_say(int tab, int, const char* text) { chatlog_print_tab(tab, text, MSG_NONE); }

static void spec_specs(int, int, const char* text)
{
    UserList* users = get_user_list();
    if (!users)
        return;
    split_text_rows(text, users->names, 0, USER_LIST_ROWS - 1);
    int n = 0;
    // The count stops at the first empty name, so it is the number of leading filled rows, at most
    // USER_LIST_ROWS.
    while (n < USER_LIST_ROWS && users->names[n][0])
        n++;
    set_room_user_count(n);
}

static void spec_bout(int, int number, const char* text)
{
    BoutRecord rec;
    if (parse_player_info(text, &rec) < 1)
        return;
    store_spec_bout(number, &rec);
}

// FORWARD has no handler: the poll follows it, since it needs the link.
const SpecCommand spec_command_table[SPEC_COMMANDS + 1] = {
    {SPEC_VORLANIK, "VORLANIK", nullptr}, {SPEC_INFO, "INFO", nullptr},
    {SPEC_SERVER, "SERVER", nullptr},     {SPEC_ID, "ID", nullptr},
    {SPEC_CLIENTS, "CLIENTS", nullptr},   {SPEC_NEWGAME, "NEWGAME", nullptr},
    {SPEC_DESC, "DESC", nullptr},         {SPEC_SPECS, "SPECS", spec_specs},
    {SPEC_SAY, "SAY", spec_say},          {SPEC_FORWARD, "FORWARD", nullptr},
    {SPEC_BOUT, "BOUT", spec_bout},       {-1, nullptr, nullptr},
};

int parse_spec_cmd(int tab, const SpecCommand* table, const char* line, int* number, char* text, int size)
{
    if (text && size > 0)
        text[0] = '\0';
    if (!table || !line)
        return -2;
    if (line[0] == '#')
        return -1;
    char keyword[64] = "";
    int n = 0;
    // A line without a number still dispatches: the mismatch is only logged and n stays 0, e.g.
    // "SAY;hi" reads the keyword "SAY;hi", which is cut at the ';' below.
    if (sscanf(line, "%63s %i", keyword, &n) < 2)
        fprintf(stderr, "parse_cmd wrong start %.*s\n", protocol_line_length(line), line);
    if (number)
        *number = n;
    // The keyword ends at a blank or at the ';' of a line without a number.
    keyword[strcspn(keyword, ";")] = '\0';
    const SpecCommand* row = nullptr;
    for (int i = 0; table[i].keyword; i++)
        if (strcmp(table[i].keyword, keyword) == 0) {
            row = &table[i];
            break;
        }
    if (!row)
        return -2;
    const char* semi = strchr(line, ';');
    if (text && size > 0 && semi)
        n_strncpyz(text, semi + 1, size);
    // The handler receives "" when the caller passed no text buffer, so handlers never see null.
    if (row->handler)
        row->handler(tab, n, text ? text : "");
    return row->code;
}

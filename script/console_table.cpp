/*
 * Defines the console's command table and the two lookups over it. Before the final all-null row,
 * each row gives a name, an alias, a usage text, a handler, an argument kind (none, required or
 * optional), where it works (multiplayer, single or both), a 0/1 column, and the cut-or-refuse
 * choice for over-long lines. console_find_command scans rows in order for a typed word and
 * returns the first match. console_command_get maps a row back to its entry.
 */
#include "script/console.h"
#include "script/console_cmds.h"
#include "script/console_net_cmds.h"
#include "script/console_sub_cmds.h"

// Column shorthands for the table only.
#define NONE CONSOLE_ARG_NONE
#define REQ CONSOLE_ARG_REQUIRED
#define OPT CONSOLE_ARG_OPTIONAL
#define MP CONSOLE_MULTIPLAYER
#define SP CONSOLE_SINGLE
#define BOTH CONSOLE_BOTH
// CUT lets an over-long line run in shortened form, while CUT_REFUSED rejects it. The comment
// above the table gives the reason each row chooses one or the other.
#define CUT CONSOLE_LONG_CUT
#define CUT_REFUSED CONSOLE_LONG_REFUSED

// A line too long for the dispatcher runs cut where only text is lost (a message, an ignored
// argument); where the cut would name another file, folder, player or room, or set another value,
// the row refuses it whole.
//
// Rows whose handler is null are matched (and show their usage) but do no
// work until their command is built.
const ConsoleCommand console_command_table[CONSOLE_COMMANDS + 1] = {
    {"clear", "cl", "- Clears the chat", &cmd_clear, NONE, BOTH, 0, CUT},
    {"chatlines", "chl", "<number>", &cmd_chatlines, REQ, BOTH, 0, CUT_REFUSED},
    {"set", "se", "<name> [value]", &cmd_set, OPT, BOTH, 0, CUT_REFUSED},
    {"emote", "em", "<message>", &cmd_emote, OPT, BOTH, 1, CUT},
    {"shout", "sh", "<message>", &cmd_shout, OPT, BOTH, 1, CUT},
    {"spec", "sp", "- Spectate", &cmd_spec, NONE, MP, 1, CUT},
    {"enter", "en", "- Re-join", &cmd_enter, NONE, MP, 1, CUT},
    {"addbuddy", "ab", "<playername", &cmd_addbuddy, REQ, BOTH, 1, CUT_REFUSED},
    {"removebuddy", "rb", "<playername", &cmd_removebuddy, REQ, BOTH, 1, CUT_REFUSED},
    {"listbuddy", "lb", "- Lists your buddies", &cmd_listbuddy, NONE, BOTH, 1, CUT},
    {"list", "li", "- Lists all servers", &cmd_list, NONE, BOTH, 1, CUT},
    {"dir", "di", "<username> [*|ogg|tga|wav|dat]", &cmd_dir, OPT, BOTH, 1, CUT_REFUSED},
    {"refresh", "rf", "- Refresh servers list", &cmd_refresh, NONE, BOTH, 1, CUT},
    {"search", "sa", "<playername>", &cmd_search, OPT, BOTH, 1, CUT},
    {"download", "dl", "<playername>", &cmd_download, REQ, BOTH, 1, CUT_REFUSED},
    {"join", "jo", "<room>", &cmd_join, OPT, BOTH, 1, CUT_REFUSED},
    {"reset", "rt", "", &cmd_reset, NONE, BOTH, 1, CUT},
    {"pass", "pa", "<password>", &cmd_pass, OPT, MP, 0, CUT_REFUSED},
    {"login", "lo", "<user> <pwd>", &cmd_login, OPT, MP, 0, CUT_REFUSED},
    {"rememberme", "rm", "", cmd_rememberme, NONE, BOTH, 0, CUT},
    {"forgetme", "fm", "", cmd_forgetme, NONE, BOTH, 0, CUT},
    {"history", "hi", "", &cmd_history, NONE, BOTH, 0, CUT},
    {"closetab", "ct", "", &cmd_closetab, NONE, BOTH, 0, CUT},
    {"addtab", "at", "<name>", &cmd_addtab, REQ, BOTH, 0, CUT_REFUSED},
    {"whisper", "whisper", "<playername> <msg>", &cmd_whisper, OPT, MP, 0, CUT},
    {"loadmod", "lm", "<modname.vkm>", &cmd_loadmod, REQ, SP, 1, CUT_REFUSED},
    {"loadscript", "ls", "<filename.lua>", &cmd_loadscript, REQ, BOTH, 0, CUT_REFUSED},
    {"removehooks", "rh", "<hookname>", &cmd_removehooks, REQ, BOTH, 0, CUT_REFUSED},
    {"resolution", "re", "<width> <height>", &cmd_resolution, REQ, BOTH, 1, CUT_REFUSED},
    {"frameskip", "fs", "<0|1>", &cmd_frameskip, OPT, BOTH, 0, CUT_REFUSED},
    {"option", "opt", "<key> <#>", &cmd_option, REQ, BOTH, 0, CUT_REFUSED},
    {"zoomplayer", "zp", "<0|1>", &cmd_zoomplayer, REQ, BOTH, 0, CUT_REFUSED},
    {"smoothcamera", "smc", "<0|1>", &cmd_smoothcamera, OPT, BOTH, 0, CUT_REFUSED},
    {"smartcamera", "sc", "<0|1>", &cmd_smartcamera, REQ, BOTH, 0, CUT_REFUSED},
    {"exportworld", "ew", "<filename.vkm>", &cmd_exportworld, REQ, BOTH, 0, CUT_REFUSED},
    {"exportrules", "er", "<filename.vkm>", &cmd_exportrules, REQ, BOTH, 0, CUT_REFUSED},
    {"connect", "co", "<url port>", &cmd_connect, REQ, BOTH, 0, CUT_REFUSED},
    {"disconnect", "di", "", &cmd_disconnect, NONE, BOTH, 0, CUT},
    {"reconnect", "rec", "", &cmd_reconnect, NONE, BOTH, 0, CUT},
    {"povshot", "ps", "<filename.pov>", &cmd_povshot, REQ, BOTH, 0, CUT_REFUSED},
    {"quit", "qu", "", &cmd_quit, NONE, BOTH, 0, CUT},
    {"loadplayer", "lp", "<0|1> <player name>", &cmd_loadplayer, REQ, SP, 0, CUT_REFUSED},
    {"loadgui", "lg", "<player name>", &cmd_loadgui, REQ, BOTH, 0, CUT_REFUSED},
    {"altimeter", "am", "<0|1>", &cmd_altimeter, OPT, BOTH, 1, CUT_REFUSED},
    {"speedometer", "sm", "<0|1>", &cmd_speedometer, OPT, BOTH, 1, CUT_REFUSED},
    {"damagemeter", "dm", "<0|1>", &cmd_damagemeter, OPT, BOTH, 1, CUT_REFUSED},
    {"scoringmeter", "scm", "<0|1>", &cmd_scoringmeter, OPT, BOTH, 1, CUT_REFUSED},
    {"benchmark", "bm", "<0|1>", &cmd_benchmark, OPT, BOTH, 0, CUT_REFUSED},
    {"invokecrash", "invokecrash", "", &cmd_invokecrash, REQ, BOTH, 0, CUT_REFUSED},
    {"clearblood", "cb", "", &cmd_clearblood, NONE, BOTH, 0, CUT},
    {"worldshader", "ws", "<id x y z w>", &cmd_worldshader, REQ, BOTH, 0, CUT_REFUSED},
    {"loadworldshader", "lws", "<shader.inc>", &cmd_loadworldshader, REQ, BOTH, 0, CUT_REFUSED},
    {"exportworldshader", "ews", "<shader.inc>", &cmd_exportworldshader, REQ, BOTH, 0, CUT_REFUSED},
    {"loadreplay", "lr", "<filename.rpl>", &cmd_loadreplay, REQ, BOTH, 0, CUT_REFUSED},
    {"savereplay", "sr", "<filename.rpl>", &cmd_savereplay, REQ, BOTH, 0, CUT_REFUSED},
    {"loadflame", "lf", "<0|1> <id id id id id>", &cmd_loadflame, REQ, BOTH, 0, CUT_REFUSED},
    {"cacheflames", "cf", "", &cmd_cacheflames, NONE, BOTH, 0, CUT},
    {"echo", "ec", "[type] <message>", &cmd_echo, REQ, BOTH, 0, CUT},
    {"centerprint", "cp", "<message>", &cmd_centerprint, OPT, BOTH, 0, CUT},
    {"screenshot", "ss", "", &cmd_screenshot, NONE, BOTH, 0, CUT},
    {"exec", "ex", "<filename.vks>", &cmd_exec, REQ, BOTH, 0, CUT_REFUSED},
    {"music", "ms", "[help]", &cmd_music, OPT, BOTH, 0, CUT_REFUSED},
    {"opener", "ope", "<0|1>", &cmd_opener, OPT, BOTH, 0, CUT_REFUSED},
    {"lobby", "lob", "list", &cmd_lobby, OPT, BOTH, 0, CUT_REFUSED},
    {"help", "he", "", &cmd_help, OPT, BOTH, 0, CUT},
    {"fullhelp", "fh", "", &cmd_fullhelp, OPT, BOTH, 1, CUT},
    {"GET", "get", "", &cmd_unknown, NONE, SP, 0, CUT},
    {"POST", "post", "", &cmd_unknown, NONE, SP, 0, CUT},
    {"chat", "ch", "", &cmd_unknown, REQ, BOTH, 0, CUT},
    {"runopener", "runopener", "<opener> [0|1]", &cmd_runopener, REQ, BOTH, 0, CUT_REFUSED},
    {"obj", "obj", "", &cmd_obj, OPT, SP, 0, CUT_REFUSED},
    {"realtimeghost", "realtimeghost", "", &cmd_unknown, REQ, BOTH, 1, CUT},
    {nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0},
};

// Returns a pointer into the static table, never a copy. Callers must handle null, for example
// when the row is console_find_command's -1.
const ConsoleCommand* console_command_get(int row)
{
    // Index CONSOLE_COMMANDS is the null terminator row, so it is refused along with negative
    // indexes.
    if (row < 0 || row >= CONSOLE_COMMANDS)
        return nullptr;
    return &console_command_table[row];
}

// Every name and alias is ASCII, so a unit compares with a byte directly.
static int word_equals(const uint16_t* word, int len, const char* text)
{
    // Compares len units; a text that ends early fails the loop.
    int i = 0;
    for (; i < len; i++)
        if (!text[i] || word[i] != (unsigned char)text[i])
            return 0;
    // The text must also end here, so a word "cl" of length 2 matches "cl" but not "clear": after
    // two equal characters, "clear" still has 'l' at index 2. A unit above 255 never equals any
    // byte.
    return text[i] == '\0';
}

// Matching is case-sensitive, so "GET" and "get" are the name and alias of one row. The caller
// must supply at least len readable units.
int console_find_command(const uint16_t* word, int len)
{
    // A null word or a length of zero or less returns -1 without scanning.
    if (!word || len <= 0)
        return -1;
    for (int row = 0; row < CONSOLE_COMMANDS; row++) {
        const ConsoleCommand* c = &console_command_table[row];
        // A row's name is tried before its alias, and the first matching row wins. "di" is both
        // dir's and disconnect's alias, and it resolves to dir because dir's row comes earlier.
        if (word_equals(word, len, c->name) || word_equals(word, len, c->alias))
            return row;
    }
    // -1 means no row matched, which console_command_get turns into null.
    return -1;
}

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

// Rows whose handler is null are matched (and show their usage) but do no
// work until their command is built.
const ConsoleCommand console_command_table[CONSOLE_COMMANDS + 1] = {
    {"clear", "cl", "- Clears the chat", &cmd_clear, NONE, BOTH, 0},
    {"chatlines", "chl", "<number>", &cmd_chatlines, REQ, BOTH, 0},
    {"set", "se", "<name> [value]", &cmd_set, OPT, BOTH, 0},
    {"emote", "em", "<message>", &cmd_emote, OPT, BOTH, 1},
    {"shout", "sh", "<message>", &cmd_shout, OPT, BOTH, 1},
    {"spec", "sp", "- Spectate", &cmd_spec, NONE, MP, 1},
    {"enter", "en", "- Re-join", &cmd_enter, NONE, MP, 1},
    {"addbuddy", "ab", "<playername", &cmd_addbuddy, REQ, BOTH, 1},
    {"removebuddy", "rb", "<playername", &cmd_removebuddy, REQ, BOTH, 1},
    {"listbuddy", "lb", "- Lists your buddies", &cmd_listbuddy, NONE, BOTH, 1},
    {"list", "li", "- Lists all servers", &cmd_list, NONE, BOTH, 1},
    {"dir", "di", "<username> [*|ogg|tga|wav|dat]", &cmd_dir, OPT, BOTH, 1},
    {"refresh", "rf", "- Refresh servers list", &cmd_refresh, NONE, BOTH, 1},
    {"search", "sa", "<playername>", &cmd_search, OPT, BOTH, 1},
    {"download", "dl", "<playername>", &cmd_download, REQ, BOTH, 1},
    {"join", "jo", "<room>", &cmd_join, OPT, BOTH, 1},
    {"reset", "rt", "", &cmd_reset, NONE, BOTH, 1},
    {"pass", "pa", "<password>", &cmd_pass, OPT, MP, 0},
    {"login", "lo", "<user> <pwd>", &cmd_login, OPT, MP, 0},
    {"rememberme", "rm", "", cmd_rememberme, NONE, BOTH, 0},
    {"forgetme", "fm", "", cmd_forgetme, NONE, BOTH, 0},
    {"history", "hi", "", &cmd_history, NONE, BOTH, 0},
    {"closetab", "ct", "", &cmd_closetab, NONE, BOTH, 0},
    {"addtab", "at", "<name>", &cmd_addtab, REQ, BOTH, 0},
    {"whisper", "whisper", "<playername> <msg>", &cmd_whisper, OPT, MP, 0},
    {"loadmod", "lm", "<modname.vkm>", &cmd_loadmod, REQ, SP, 1},
    {"loadscript", "ls", "<filename.lua>", &cmd_loadscript, REQ, BOTH, 0},
    {"removehooks", "rh", "<hookname>", &cmd_removehooks, REQ, BOTH, 0},
    {"resolution", "re", "<width> <height>", &cmd_resolution, REQ, BOTH, 1},
    {"frameskip", "fs", "<0|1>", &cmd_frameskip, OPT, BOTH, 0},
    {"option", "opt", "<key> <#>", &cmd_option, REQ, BOTH, 0},
    {"zoomplayer", "zp", "<0|1>", &cmd_zoomplayer, REQ, BOTH, 0},
    {"smoothcamera", "smc", "<0|1>", &cmd_smoothcamera, OPT, BOTH, 0},
    {"smartcamera", "sc", "<0|1>", &cmd_smartcamera, REQ, BOTH, 0},
    {"exportworld", "ew", "<filename.vkm>", &cmd_exportworld, REQ, BOTH, 0},
    {"exportrules", "er", "<filename.vkm>", &cmd_exportrules, REQ, BOTH, 0},
    {"connect", "co", "<url port>", &cmd_connect, REQ, BOTH, 0},
    {"disconnect", "di", "", &cmd_disconnect, NONE, BOTH, 0},
    {"reconnect", "rec", "", &cmd_reconnect, NONE, BOTH, 0},
    {"povshot", "ps", "<filename.pov>", &cmd_povshot, REQ, BOTH, 0},
    {"quit", "qu", "", &cmd_quit, NONE, BOTH, 0},
    {"loadplayer", "lp", "<0|1> <player name>", &cmd_loadplayer, REQ, SP, 0},
    {"loadgui", "lg", "<player name>", &cmd_loadgui, REQ, BOTH, 0},
    {"altimeter", "am", "<0|1>", &cmd_altimeter, OPT, BOTH, 1},
    {"speedometer", "sm", "<0|1>", &cmd_speedometer, OPT, BOTH, 1},
    {"damagemeter", "dm", "<0|1>", &cmd_damagemeter, OPT, BOTH, 1},
    {"scoringmeter", "scm", "<0|1>", &cmd_scoringmeter, OPT, BOTH, 1},
    {"benchmark", "bm", "<0|1>", &cmd_benchmark, OPT, BOTH, 0},
    {"invokecrash", "invokecrash", "", &cmd_invokecrash, REQ, BOTH, 0},
    {"clearblood", "cb", "", &cmd_clearblood, NONE, BOTH, 0},
    {"worldshader", "ws", "<id x y z w>", &cmd_worldshader, REQ, BOTH, 0},
    {"loadworldshader", "lws", "<shader.inc>", &cmd_loadworldshader, REQ, BOTH, 0},
    {"exportworldshader", "ews", "<shader.inc>", &cmd_exportworldshader, REQ, BOTH, 0},
    {"loadreplay", "lr", "<filename.rpl>", &cmd_loadreplay, REQ, BOTH, 0},
    {"savereplay", "sr", "<filename.rpl>", &cmd_savereplay, REQ, BOTH, 0},
    {"loadflame", "lf", "<0|1> <id id id id id>", &cmd_loadflame, REQ, BOTH, 0},
    {"cacheflames", "cf", "", &cmd_cacheflames, NONE, BOTH, 0},
    {"echo", "ec", "[type] <message>", &cmd_echo, REQ, BOTH, 0},
    {"centerprint", "cp", "<message>", &cmd_centerprint, OPT, BOTH, 0},
    {"screenshot", "ss", "", &cmd_screenshot, NONE, BOTH, 0},
    {"exec", "ex", "<filename.vks>", &cmd_exec, REQ, BOTH, 0},
    {"music", "ms", "[help]", &cmd_music, OPT, BOTH, 0},
    {"opener", "ope", "<0|1>", &cmd_opener, OPT, BOTH, 0},
    {"lobby", "lob", "list", &cmd_lobby, OPT, BOTH, 0},
    {"help", "he", "", &cmd_help, OPT, BOTH, 0},
    {"fullhelp", "fh", "", &cmd_fullhelp, OPT, BOTH, 1},
    {"GET", "get", "", &cmd_unknown, NONE, SP, 0},
    {"POST", "post", "", &cmd_unknown, NONE, SP, 0},
    {"chat", "ch", "", &cmd_unknown, REQ, BOTH, 0},
    {"runopener", "runopener", "<opener> [0|1]", &cmd_runopener, REQ, BOTH, 0},
    {"obj", "obj", "", &cmd_obj, OPT, SP, 0},
    {"realtimeghost", "realtimeghost", "", &cmd_unknown, REQ, BOTH, 1},
    {nullptr, nullptr, nullptr, nullptr, 0, 0, 0},
};

const ConsoleCommand* console_command_get(int row)
{
    if (row < 0 || row >= CONSOLE_COMMANDS)
        return nullptr;
    return &console_command_table[row];
}

// Every name and alias is ASCII, so a unit compares with a byte directly.
static int word_equals(const uint16_t* word, int len, const char* text)
{
    int i = 0;
    for (; i < len; i++)
        if (!text[i] || word[i] != (unsigned char)text[i])
            return 0;
    return text[i] == '\0';
}

int console_find_command(const uint16_t* word, int len)
{
    if (!word || len <= 0)
        return -1;
    for (int row = 0; row < CONSOLE_COMMANDS; row++) {
        const ConsoleCommand* c = &console_command_table[row];
        if (word_equals(word, len, c->name) || word_equals(word, len, c->alias))
            return row;
    }
    return -1;
}

#ifndef SCRIPT_CONSOLE_CMDS_H
#define SCRIPT_CONSOLE_CMDS_H

// The handlers of the console rows that act on the local program: the chat
// log and its tabs, rules, the fight, options and display toggles, files
// written for other tools, world shaders, replays, mods, scripts and the
// program's end. Each takes the row's UTF-16 argument (null when absent) and
// reports to the chat log. Main thread only.

#include <cstdint>

// Chat, rules, options and the program (console_game_cmds.cpp).
/// /clear: empties every chat tab.
void cmd_clear(const uint16_t* arg);
/// /chatlines <n>: n visible chat lines in every tab (capped by the chat log).
void cmd_chatlines(const uint16_t* arg);
/// /set [<name> [value]]: console_set_rule; without an argument the rule list.
void cmd_set(const uint16_t* arg);
/// /reset: console_reset.
void cmd_reset(const uint16_t* arg);
/// /history: the input history, oldest first, one line each.
void cmd_history(const uint16_t* arg);
/// /closetab: closes the current tab; "main tab can't be closed" for tab 0.
void cmd_closetab(const uint16_t* arg);
/// /addtab <name>: opens, selects and names a tab of kind 4; "no more tabs available" when full.
void cmd_addtab(const uint16_t* arg);
/// /removehooks <name>: the start-up script's remove_hooks.
void cmd_removehooks(const uint16_t* arg);
/// /resolution <w> <h>: asks for that window when w > 319 and h > 239, else "Resolution is too small".
void cmd_resolution(const uint16_t* arg);
/// /frameskip: kept for old command files; no effect.
void cmd_frameskip(const uint16_t* arg);
/// /option <name> <n>: set_option_by_name; "Invalid option" or "This option must be set from the
/// option menu" when refused.
void cmd_option(const uint16_t* arg);
/// /zoomplayer <n>: selects fighter n when there is one.
void cmd_zoomplayer(const uint16_t* arg);
/// Display toggles: without an argument "<word> is on" / "<word> is off"; with one the option is set
/// to it silently.
void cmd_smoothcamera(const uint16_t* arg);
void cmd_altimeter(const uint16_t* arg);
void cmd_speedometer(const uint16_t* arg);
void cmd_damagemeter(const uint16_t* arg);
void cmd_scoringmeter(const uint16_t* arg);
void cmd_benchmark(const uint16_t* arg);
/// /smartcamera <n>: sets option smartcam and says "smart camera toggled on." or "... off.".
void cmd_smartcamera(const uint16_t* arg);
/// /quit: the main loop ends after this pass.
void cmd_quit(const uint16_t* arg);
/// /invokecrash yes: ends the process abnormally (abort); any other argument nothing.
void cmd_invokecrash(const uint16_t* arg);
/// /clearblood: with option shaders on the renderer wipes its blood stains, the painted ones too.
void cmd_clearblood(const uint16_t* arg);
/// /worldshader <id> [x y z w]: prints a setting as "%.2f %.2f %.2f %.2f", or sets it.
void cmd_worldshader(const uint16_t* arg);
/// /echo <text>: the text in the chat (offered to the scripts' console hook), or into the output
/// file of a redirected line.
void cmd_echo(const uint16_t* arg);
/// /centerprint <text>: offline the centre-screen message for 3 seconds; in a server match sent with
/// "centerprint %s\n".
void cmd_centerprint(const uint16_t* arg);
/// /screenshot: saves a screenshot.
void cmd_screenshot(const uint16_t* arg);

// Files (console_file_cmds.cpp).
/// /loadmod <name>: console_load_mod.
void cmd_loadmod(const uint16_t* arg);
/// /loadscript <file [arg]>: console_load_script.
void cmd_loadscript(const uint16_t* arg);
/// /exportworld <file>: the fighters' sections of the live world into one file of the working folder:
/// "World information exported to %s" or "unable to export to %s".
void cmd_exportworld(const uint16_t* arg);
/// /exportrules <file>: the game rules: "Game rules exported to %s" or "unable to export to %s".
void cmd_exportrules(const uint16_t* arg);
/// /povshot <file>: the scene into raytrace/<file>: "saved file to raytrace/%s" or "unable to create
/// file raytrace/%s".
void cmd_povshot(const uint16_t* arg);
/// /loadworldshader, /exportworldshader <file>: the world-shader settings from or to data/shader/.
void cmd_loadworldshader(const uint16_t* arg);
void cmd_exportworldshader(const uint16_t* arg);
/// /loadreplay, /savereplay <name>: console_load_replay, console_save_replay.
void cmd_loadreplay(const uint16_t* arg);
void cmd_savereplay(const uint16_t* arg);
/// /loadplayer <fighter> <name>: that fighter (0 .. one less than the players) takes the name and that
/// player's looks; anything else does nothing.
void cmd_loadplayer(const uint16_t* arg);
/// /loadgui <name>: the interface textures of that player.
void cmd_loadgui(const uint16_t* arg);

#endif

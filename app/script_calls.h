#ifndef APP_SCRIPT_CALLS_H
#define APP_SCRIPT_CALLS_H

// The running Lua host's event hooks as plain functions, for the hook tables
// of the lower layers and the game flow. Before start-up made a host (and
// after shutdown) each does nothing.

#include <stdint.h>

void script_call_enter_frame();
void script_call_end_game(int result_kind);
void script_call_enter_freeze();
void script_call_exit_freeze();
void script_call_match_begin();
void script_call_leave_game();
void script_call_new_game();
void script_call_play();
void script_call_draw3d();
void script_call_draw2d();
/// Runs the script `command` names. Returns the host's result, 1 without a host.
int script_call_load(const char* command);
/// Offers a chat line to the scripts. Returns 1 when a script took it, 0 otherwise or without a host.
int script_call_console(const uint16_t* text, int type);

#endif

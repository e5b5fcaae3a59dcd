/*
 * Implements the Lua-callable functions that link scripts to the chat input and log, sound,
 * options, files, screenshots, the room's clients and spectators, downloads, console commands and
 * menus. Each one reads its arguments from the Lua stack, calls into the application and pushes
 * its results, then returns how many it pushed. Bad or missing arguments go to lua_usage_error,
 * whose result is returned as the function's own. Every script_hooks() entry used here is
 * null-checked first, so a missing hook falls back to nullptr, 0, -1 or no action.
 */
#include <cstdio>
#include <cstring>

#include "base/chatlog.h"
#include "base/filelist.h"
#include "base/options.h"
#include "base/sound.h"
#include "base/user_list.h"
#include "custom/downloads.h"
#include "net/game_connection.h"
#include "net/game_state.h"
#include "net/match_commands.h"
#include "script/browser.h"
#include "script/console.h"
#include "script/lua_host.h"
#include "script/lua_local.h"
#include "script/script_hooks.h"
#include "simulation/limits.h"
#include "simulation/multiplayer.h"
#include "simulation/paths.h"
#include "simulation/world.h"

// Scripts and the rest of the program: the chat input and chat log, sound,
// options, the shift keys, folders, screenshots, web pages, the room's
// clients and spectators, the download queue, console commands, the host's
// error flag and the menus.

// Screenshots a script takes stay in this folder.
#define SCRIPT_SCREENSHOT_DIR "screenshots/"
// Screenshot formats: BMP and PPM.
#define SCRIPT_SCREENSHOT_TYPES 2

// The chat line's text, or nullptr while the application has none.
static TextLines* chat_input()
{
    return script_hooks()->chat_input_lines ? script_hooks()->chat_input_lines() : nullptr;
}

int lua_chat_input_activate(lua_State* L)
{
    (void)L;
    // Without a chat input the call does nothing and returns no values to the script.
    TextLines* t = chat_input();
    if (t)
        text_lines_reset(t);
    return 0;
}

int lua_chat_input_deactivate(lua_State* L)
{
    (void)L;
    TextLines* t = chat_input();
    if (t)
        text_lines_clear_flag(t);
    return 0;
}

int lua_chat_input_is_active(lua_State* L)
{
    TextLines* t = chat_input();
    // The && short-circuits, so a missing chat input reads as false and is never dereferenced.
    lua_pushboolean(L, t && text_lines_flag(t));
    return 1;
}

int lua_chat_input_clear(lua_State* L)
{
    (void)L;
    TextLines* t = chat_input();
    if (t)
        text_lines_clear(t);
    return 0;
}

int lua_get_total_chat_lines(lua_State* L)
{
    lua_pushinteger(L, chatlog_get_line_count());
    return 1;
}

int lua_get_full_mode_chat_lines(lua_State* L)
{
    lua_pushinteger(L, chatlog_full_lines());
    return 1;
}

int lua_get_compact_chat_lines(lua_State* L)
{
    lua_pushinteger(L, chatlog_compact_lines());
    return 1;
}

int lua_get_cur_chat_lines(lua_State* L)
{
    lua_pushinteger(L, chatlog_get_visible_lines());
    return 1;
}

int lua_get_chat_type(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: get_chat_type(integer index)");
    const int index = lua_int_arg(L, 1);
    // The bound is the live line count, so the ring slot computed next always holds a line; with
    // the oldest line in slot CHAT_LINES - 1, index 1 wraps around to slot 0.
    if (index < 0 || index >= chatlog_get_line_count())
        return lua_usage_error(L, "message index out of range");
    // Line 0 is the oldest the tab holds.
    lua_pushinteger(L, chatlog_get_line_type((chatlog_get_first_line() + index) % CHAT_LINES));
    return 1;
}

int lua_echo(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: echo(string message)");
    chatlog_print_ex(luaL_checkstring(L, 1), MSG_INGAME, 1);
    return 0;
}

int lua_get_volume(lua_State* L)
{
    // Any argument is a usage error, since the getter takes none.
    if (lua_gettop(L) > 0)
        return lua_usage_error(L, "Usage: volume = get_volume()");
    lua_pushinteger(L, get_sound_volume());
    return 1;
}

int lua_set_volume(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: set_volume(integer volume)");
    set_sound_volume(lua_int_arg(L, 1));
    return 0;
}

int lua_enable_sound(lua_State* L)
{
    if (lua_gettop(L) > 0)
        return lua_usage_error(L, "Usage: enable_sound()");
    sound_enable();
    return 0;
}

int lua_disable_sound(lua_State* L)
{
    if (lua_gettop(L) > 0)
        return lua_usage_error(L, "Usage: disable_sound()");
    sound_disable();
    return 0;
}

int lua_get_option(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: value = get_option(string option_name)");
    const char* name = luaL_checkstring(L, 1);
    // A linear scan by exact name; table entries without a name are skipped.
    for (int i = 0; i < NUM_OPTIONS; i++) {
        if (option_table[i].name && strcmp(option_table[i].name, name) == 0) {
            lua_pushinteger(L, option_table[i].value);
            return 1;
        }
    }
    // An unknown name pushes nothing, so the script receives nil.
    return 0;
}

int lua_set_option(lua_State* L)
{
    if (lua_gettop(L) < 2)
        return lua_usage_error(L, "Usage: set_option(string option_name, integer value)");
    const char* name = luaL_checkstring(L, 1);
    const int value = lua_int_arg(L, 2);
    set_option_by_name(name, value);
    return 0;
}

int lua_get_beginner(lua_State* L)
{
    lua_pushnumber(L, option_value(OPT_BEGINNER));
    return 1;
}

int lua_get_shift_key_state(lua_State* L)
{
    // With no hook the answer is 0 (no shift held); with both shifts held the bits give 3.
    lua_pushinteger(L, script_hooks()->shift_key_state ? script_hooks()->shift_key_state() : 0);
    return 1;
}

int lua_get_files(lua_State* L)
{
    // Exactly two arguments are required; one or three are both usage errors.
    if (lua_gettop(L) != 2)
        return lua_usage_error(L, "Usage: files = get_files(directory, suffix)");
    const char* dir = luaL_checkstring(L, 1);
    const char* pattern = luaL_checkstring(L, 2);
    // The table is pushed before the list is created, so a failed filelist_create still hands the
    // script an empty table.
    lua_newtable(L);
    FileList* list = nullptr;
    if (filelist_create(&list) != 0)
        return 1;
    filelist_scan(list, dir, pattern);
    const int n = list->count;
    for (int i = 0; i < n; i++) {
        lua_pushstring(L, list->items[i]);
        // Lua arrays are 1-based, and -2 is the table lying under the string just pushed.
        lua_rawseti(L, -2, i + 1);
    }
    // lua_pushstring copies each name into Lua, so the list can be freed while the table is still
    // in use.
    filelist_destroy(list);
    return 1;
}

int lua_screenshot(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: screenshot(string filename, [number filetype])");
    const char* name = luaL_checkstring(L, 1);
    // The format defaults to 0 (BMP); anything outside 0..1 returns -1 without writing a file.
    const int type = lua_gettop(L) >= 2 ? lua_int_arg(L, 2) : 0;
    if (type < 0 || type >= SCRIPT_SCREENSHOT_TYPES) {
        lua_pushinteger(L, -1);
        return 1;
    }
    // The name is one file inside the screenshot folder, never a path out of it.
    char path[sizeof SCRIPT_SCREENSHOT_DIR + PATH_NAME_MAX + 1];
    // The buffer holds the folder literal including its terminator, plus a name of up to
    // PATH_NAME_MAX characters; a non-zero result means the name was refused.
    if (path_join_bare(path, sizeof path, SCRIPT_SCREENSHOT_DIR, name) != 0) {
        // The precision caps the echoed name at 255 characters.
        fprintf(stderr, "screenshot refused the file name %.255s\n", name);
        lua_pushinteger(L, -1);
        return 1;
    }
    // The script receives the writer's own result, or -1 when no writer hook is set.
    lua_pushinteger(L, script_hooks()->write_screenshot ? script_hooks()->write_screenshot(path, type) : -1);
    return 1;
}

int lua_vkdata(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: vkdata(string path)");
    lua_pushstring(L, resolve_path(luaL_checkstring(L, 1)));
    return 1;
}

int lua_open_url(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: open_url(string URL)");
    // The browser is started without a shell and only for http and https addresses.
    open_in_browser(luaL_checkstring(L, 1));
    return 0;
}

int lua_get_master(lua_State* L)
{
    // The login name is echoed to the chat as well as returned.
    const char* user = get_login_user();
    chatlog_print(user, MSG_INGAME);
    // The script gets back { master = { nick = user } }: the outer table, the inner table, then
    // the string; each setfield pops the value into the table at -2.
    lua_createtable(L, 0, 1);
    lua_createtable(L, 0, 1);
    lua_pushstring(L, user);
    lua_setfield(L, -2, "nick");
    lua_setfield(L, -2, "master");
    return 1;
}

// The room's clients in the list, held to its size.
static int bout_count()
{
    const int n = get_client_state()->num_bouts;
    // Clamps to 0..MAX_BOUTS, so a stray -3 gives 0 and a count above the limit gives MAX_BOUTS.
    return n < 0 ? 0 : (n > MAX_BOUTS ? MAX_BOUTS : n);
}

int lua_get_bouts(lua_State* L)
{
    const int n = bout_count();
    lua_createtable(L, n, 0);
    for (int i = 0; i < n; i++) {
        const Bout* b = bout_get(i);
        // A missing bout yields an empty nick, which keeps the array free of gaps.
        lua_pushstring(L, b ? b->nick : "");
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int lua_get_bout_info(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: get_bout_info(integer bout_index)");
    const int index = lua_int_arg(L, 1);
    // The index is checked against the clamped count before bout_get is called; a null bout is
    // also reported as out of range.
    const Bout* b = index >= 0 && index < bout_count() ? bout_get(index) : nullptr;
    if (!b)
        return lua_usage_error(L, "player index out of range");
    // The belt name comes from fighter 0's customs for every bout, and is empty when there is no
    // fighter 0.
    const Player* p = player_get(0);
    lua_createtable(L, 0, 5);
    lua_pushstring(L, b->nick);
    lua_setfield(L, -2, "nick");
    lua_pushnumber(L, b->record.games_played);
    lua_setfield(L, -2, "games_played");
    lua_pushnumber(L, b->rank);
    lua_setfield(L, -2, "rank");
    lua_pushnumber(L, b->streak);
    lua_setfield(L, -2, "streak");
    lua_pushstring(L, p ? p->customs.belt_name : "");
    lua_setfield(L, -2, "custombeltname");
    return 1;
}

int lua_get_spectators(lua_State* L)
{
    const UserList* list = get_spectator_list();
    lua_newtable(L);
    // Stops at the first empty row or after USER_LIST_ROWS rows; a null list gives an empty table.
    for (int i = 0; list && i < USER_LIST_ROWS && list->names[i][0]; i++) {
        lua_pushstring(L, list->names[i]);
        lua_rawseti(L, -2, i + 1);
    }
    return 1;
}

int lua_get_spectator_info(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: get_spectator_info(integer spec_index)");
    const int index = lua_int_arg(L, 1);
    // The range is checked before names[index] is read; an empty row in range is reported as "not
    // a spectator".
    if (index < 0 || index >= USER_LIST_ROWS)
        return lua_usage_error(L, "player index out of range");
    const UserList* list = get_spectator_list();
    if (!list || !list->names[index][0])
        return lua_usage_error(L, "player not a spectator");
    lua_createtable(L, 0, 1);
    lua_pushstring(L, list->names[index]);
    lua_setfield(L, -2, "nick");
    return 1;
}

int lua_get_downloads(lua_State* L)
{
    lua_newtable(L);
    int key = 1;
    // Runs until download_request_get returns null; key advances only for lines kept, so skipped
    // requests leave no holes.
    for (int i = 0;; i++) {
        const DownloadRequest* r = download_request_get(i);
        if (!r)
            break;
        char line[3 * DOWNLOAD_TEXT_SIZE + 2];
        // The format is "url file check" when there is a check and "url file" otherwise, where the
        // extra argument is ignored; snprintf cuts anything longer than the buffer.
        snprintf(line, sizeof line, r->check[0] ? "%s %s %s" : "%s %s", r->url, r->file, r->check);
        // A request with empty url and file prints as " ", or as nothing, and is dropped.
        if (!line[0] || strcmp(line, " ") == 0)
            continue;
        lua_pushstring(L, line);
        lua_rawseti(L, -2, key++);
    }
    return 1;
}

int lua_reset_server(lua_State* L)
{
    (void)L;
    // A failed send, also without a connection, ends in the lost-contact report.
    net_send_reset();
    return 0;
}

int lua_run_cmd(lua_State* L)
{
    const int type = lua_type(L, 1);
    // Numbers are accepted because lua_tostring turns them into their string form.
    if (lua_gettop(L) < 1 || (type != LUA_TSTRING && type != LUA_TNUMBER))
        return lua_usage_error(L, "Usage: run_cmd(string command)");
    const char* text = lua_tostring(L, 1);
    // A console hook that runs a command that prints stops at the console's depth cap; the text
    // is then not echoed either, or the echo would call the hook once more, without end.
    const int at_cap = console_dispatch_depth() >= CONSOLE_DISPATCH_DEPTH;
    // Zero means the local console handled the command; the script then sees no echo and nothing
    // is sent.
    if (console_run(text, CONSOLE_LOCAL) == 0 || at_cap)
        return 0;
    // A command the console did not take is echoed, and forwarded when a game connection exists; a
    // send returning -1 reports lost contact.
    chatlog_print(text, MSG_INGAME);
    if (net_game_connected() && net_send_cmd(text) == -1)
        net_lost_contact();
    return 0;
}

int lua_get_errno(lua_State* L)
{
    LuaHost* host = lua_host_of(L);
    // A state with no host answers 0.
    lua_pushinteger(L, host ? host->script_error : 0);
    return 1;
}

// open_menu's numbers and the screens they open; -1 opens nothing.
static const int menu_screens[] = {-1, 0, 1, 12, 15, 14, 2, 3, 7, 4, 6, -1, 10, -1, 11};

int lua_open_menu(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return lua_usage_error(L, "Usage: open_menu(int menu)");
    const int menu = lua_int_arg(L, 1);
    const int count = (int)(sizeof menu_screens / sizeof menu_screens[0]);
    // For example, menu 3 opens screen 12, while menus 0, 11 and 13 and any number outside the
    // table open nothing.
    if (menu < 0 || menu >= count || menu_screens[menu] < 0)
        return 0;
    if (script_hooks()->set_screen)
        script_hooks()->set_screen(menu_screens[menu]);
    return 0;
}

int lua_no_op(lua_State* L)
{
    (void)L;
    // Returns no values, so the script receives nothing back.
    return 0;
}

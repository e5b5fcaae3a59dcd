#include "script/lua_host.h"

#include <cstdio>
#include <cstring>

#include "base/chatlog.h"
#include "script/lua_local.h"
#include "simulation/paths.h"
#include "simulation/text.h"

// "%64s %32s" reads at most this many characters of the name and the argument.
#define SCRIPT_NAME_CHARS 64
#define SCRIPT_ARG_CHARS 32
#define SCRIPT_FOLDER "data/script/"

static LuaHost* lua_host = nullptr;

LuaHost* get_lua_host() { return lua_host; }

void set_lua_host(LuaHost* host) { lua_host = host; }

LuaHost::LuaHost() : state(nullptr), script_error(0)
{
    for (int i = 0; i < LUA_HOOKS; i++)
        lua_hook_refs[i] = LUA_HOOK_UNSET;
    open();
}

LuaHost::~LuaHost()
{
    lua_close_limited(state);
    state = nullptr;
    lua_report_repeats();
}

// The standard libraries scripts get, in this order. debug stays closed: it
// reaches into other functions' locals and the registry.
static const lua_CFunction lua_libraries[] = {
    luaopen_base, luaopen_math, luaopen_string, luaopen_table, luaopen_io, luaopen_package, luaopen_os,
};

// require looks for native modules only in the system's library folders: a relative entry such
// as "./?.so" would load a library from the game's own folders, where downloads write.
static void drop_relative_cpath(lua_State* L)
{
    lua_getglobal(L, "package");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_getfield(L, -1, "cpath");
    const char* cpath = lua_tostring(L, -1);
    luaL_Buffer kept;
    luaL_buffinit(L, &kept);
    int count = 0;
    for (const char* entry = cpath ? cpath : ""; *entry;) {
        const char* end = strchr(entry, ';');
        const size_t len = end ? (size_t)(end - entry) : strlen(entry);
        if (len > 0 && entry[0] == '/') {
            if (count++ > 0)
                luaL_addchar(&kept, ';');
            luaL_addlstring(&kept, entry, len);
        }
        entry += len + (end ? 1 : 0);
    }
    luaL_pushresult(&kept);
    lua_setfield(L, -3, "cpath");
    lua_pop(L, 2);
}

// Runs inside lua_cpcall, so an out-of-memory error is caught there.
static int open_protected(lua_State* L)
{
    for (lua_CFunction opener : lua_libraries) {
        lua_pushcfunction(L, opener);
        lua_call(L, 0, 0);
    }
    lua_guard_xpcall(L);
    lua_install_text_loaders(L);
    lua_close_finalisers(L);
    lua_bound_string_library(L);
    drop_relative_cpath(L);
    lua_register_api(L);
    return 0;
}

int LuaHost::open()
{
    if (state)
        return 0;
    state = lua_open_limited();
    if (!state) {
        fprintf(stderr, "Unable to create the Lua interpreter\n");
        return 1;
    }
    lua_set_host_of(state, this);
    if (lua_cpcall(state, open_protected, nullptr) != 0) {
        const char* msg = lua_tostring(state, -1);
        lua_report_error(-1, msg ? msg : "(no message)");
        lua_pop(state, 1);
    }
    clear_hooks();
    load_startup();
    return 0;
}

// A script name stays inside the script folder: leading slashes are dropped,
// subfolders are fine, a ".." part, a backslash or a control character is
// refused.
const char* script_name_inside(const char* name)
{
    while (*name == '/')
        name++;
    if (!*name)
        return nullptr;
    for (const char* c = name; *c; c++) {
        const unsigned char u = (unsigned char)*c;
        if (u < 0x20 || u == 0x7f || u == '\\')
            return nullptr;
    }
    for (const char* part = name; part;) {
        const char* end = strchr(part, '/');
        const size_t len = end ? (size_t)(end - part) : strlen(part);
        if (len == 2 && part[0] == '.' && part[1] == '.')
            return nullptr;
        part = end ? end + 1 : nullptr;
    }
    return name;
}

// Globals the host writes itself go in raw, so a script's metatable on the
// globals can never raise outside a protected call.
static void set_global_string(lua_State* L, const char* key, const char* value)
{
    lua_pushstring(L, key);
    lua_pushstring(L, value);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

int LuaHost::load_script(const char* command)
{
    if (!state)
        return 1;
    hook_unload();
    script_error = 0;
    char name[SCRIPT_NAME_CHARS + 1] = "";
    char arg[SCRIPT_ARG_CHARS + 1] = "";
    if (command)
        sscanf(command, "%64s %32s", name, arg);
    if (strcmp(name, "startup.lua") != 0) {
        clear_hooks();
        load_startup();
    }
    set_global_string(state, "ARG1", arg);

    const char* inside = script_name_inside(name);
    char path[sizeof SCRIPT_FOLDER + SCRIPT_NAME_CHARS];
    snprintf(path, sizeof path, "%s%s", SCRIPT_FOLDER, inside ? inside : name);
    int failed;
    if (!inside || is_special_file(resolve_path(path))) {
        // A FIFO or device would block the loader. Refused like a file that is not there, so
        // scripts and players see one kind of failure.
        lua_pushfstring(state, "cannot open %s", path);
        failed = 1;
    } else {
        failed = lua_load_text_file(state, resolve_path(path)) != 0;
        if (!failed)
            failed = lua_budget_pcall(state, 0, 0, LUA_LOAD_BUDGET_MS, inside);
    }
    if (!failed) {
        script_error = 0;
        return 0;
    }
    script_error = 1;
    const char* msg = lua_tostring(state, -1);
    chatlog_print_ex(tmp_sprintf("Error %s", msg ? msg : "(error object is not a string)"), MSG_INGAME, 1);
    lua_pop(state, 1);
    if (failed == 2)
        clear_hooks();
    return 1;
}

int LuaHost::load_startup() { return load_script("startup.lua"); }

void LuaHost::remove_hooks(const char* text)
{
    if (!state)
        return;
    lua_pushstring(state, "remove_hooks");
    lua_rawget(state, LUA_GLOBALSINDEX);
    lua_pushstring(state, text ? text : "");
    const int rc = lua_budget_pcall(state, 1, 0, LUA_CALL_BUDGET_MS, "remove_hooks");
    if (rc != 0) {
        const char* msg = lua_tostring(state, -1);
        lua_report_error(-1, msg);
        if (rc == 2)
            lua_host_overrun(this, msg);
        lua_pop(state, 1);
    }
}

void lua_host_overrun(LuaHost* host, const char* msg)
{
    chatlog_print_ex(tmp_sprintf("Error %s", msg ? msg : "(error object is not a string)"), MSG_INGAME, 1);
    host->clear_hooks();
}

void LuaHost::clear_hooks()
{
    for (int i = 0; i < LUA_HOOKS; i++) {
        if (lua_hook_refs[i] != LUA_HOOK_UNSET && state)
            luaL_unref(state, LUA_REGISTRYINDEX, lua_hook_refs[i]);
        lua_hook_refs[i] = LUA_HOOK_UNSET;
    }
}

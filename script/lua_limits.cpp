#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "script/lua_local.h"

// Memory the interpreter holds, against its cap. The state's allocator gets it as its user data.
struct LuaMemory {
    size_t used;
};

// The call into Lua that is running: its deadline is set by the outermost entry, so a script
// cannot buy itself time by making the game call back into it.
static int budget_depth = 0;
static double budget_deadline = 0.0;
static int budget_expired = 0;
static char budget_what[80] = "";

// The budget counts the game thread's own processor time: a script that never ends spends it as
// fast as ever, while a machine busy with other work does not make an ordinary hook overrun.
static double now_seconds()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return (double)ts.tv_sec + (double)ts.tv_nsec / 1e9;
}

// Lua 5.1's allocator contract: nsize 0 frees; shrinking never fails. Growing past the cap fails,
// which the interpreter raises as its "not enough memory" error.
static void* capped_alloc(void* ud, void* ptr, size_t osize, size_t nsize)
{
    LuaMemory* mem = (LuaMemory*)ud;
    if (nsize == 0) {
        free(ptr);
        mem->used -= osize;
        return nullptr;
    }
    if (nsize > osize && nsize - osize > LUA_MEMORY_CAP - mem->used)
        return nullptr;
    void* p = realloc(ptr, nsize);
    if (!p)
        return nullptr;
    mem->used = mem->used - osize + nsize;
    return p;
}

static int lua_panic(lua_State* L)
{
    const char* msg = lua_tostring(L, -1);
    fprintf(stderr, "PANIC: unprotected error in call to Lua API (%s)\n", msg ? msg : "(no message)");
    return 0;
}

static void budget_hook(lua_State* L, lua_Debug*);

// Past the deadline: raises the overrun, and from then on checks each instruction, so a script
// that catches the error with pcall meets it again at once outside the pcall.
void lua_budget_check(lua_State* L)
{
    if (budget_depth == 0)
        return;
    if (!budget_expired) {
        if (now_seconds() < budget_deadline)
            return;
        budget_expired = 1;
    }
    lua_sethook(L, budget_hook, LUA_MASKCOUNT, 1);
    lua_pushfstring(L, "script %s took too long", budget_what);
    lua_error(L);
}

// Runs every LUA_BUDGET_INSTRUCTIONS instructions of any script.
static void budget_hook(lua_State* L, lua_Debug*) { lua_budget_check(L); }

// xpcall's message handler runs inside the error it handles, where Lua calls no hooks: a handler
// that never ended would never meet its deadline. This one stands between: once the budget is
// spent it hands the message on without running the script's handler.
static int guarded_handler(lua_State* L)
{
    if (budget_expired)
        return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// The base library's xpcall with the script's handler behind guarded_handler.
static int guarded_xpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    lua_settop(L, 2);
    lua_pushcclosure(L, guarded_handler, 1);
    lua_insert(L, 1);
    const int status = lua_pcall(L, 0, LUA_MULTRET, 1);
    lua_pushboolean(L, status == 0);
    lua_replace(L, 1);
    return lua_gettop(L);
}

void lua_guard_xpcall(lua_State* L)
{
    lua_pushstring(L, "xpcall");
    lua_pushcfunction(L, guarded_xpcall);
    lua_rawset(L, LUA_GLOBALSINDEX);
}

// The io library makes the files' metatable its own __index, so indexing any file with
// "__index" would hand the metatable to a script. The files look their methods up in a table of
// their own instead, which holds the functions of the metatable but none of its metamethods.
static void move_file_methods(lua_State* L, int metatable)
{
    lua_newtable(L);
    lua_pushnil(L);
    while (lua_next(L, metatable) != 0) {
        const char* name = lua_type(L, -2) == LUA_TSTRING ? lua_tostring(L, -2) : nullptr;
        if (name && strncmp(name, "__", 2) != 0 && lua_isfunction(L, -1)) {
            lua_pushvalue(L, -2);
            lua_pushvalue(L, -2);
            lua_rawset(L, -5);
        }
        lua_pop(L, 1);
    }
    lua_pushstring(L, "__index");
    lua_insert(L, -2);
    lua_rawset(L, metatable);
}

// Lua 5.1 runs __gc metamethods with hooks off, so a finaliser that never ended would never meet
// its deadline. Only userdata take a __gc, and a script reaches a userdata's metatable through
// newproxy and the io library's files alone: newproxy goes, the files' metatable answers
// getmetatable with a plain value instead of itself, and indexing a file reaches only its
// methods. Every finaliser left is a library's own C function.
void lua_close_finalisers(lua_State* L)
{
    lua_pushstring(L, "newproxy");
    lua_pushnil(L);
    lua_rawset(L, LUA_GLOBALSINDEX);
    luaL_getmetatable(L, LUA_FILEHANDLE);
    if (lua_istable(L, -1)) {
        lua_pushstring(L, "__metatable");
        lua_pushboolean(L, 0);
        lua_rawset(L, -3);
        move_file_methods(L, lua_gettop(L));
    }
    lua_pop(L, 1);
}

lua_State* lua_open_limited()
{
    LuaMemory* mem = (LuaMemory*)calloc(1, sizeof *mem);
    if (!mem)
        return nullptr;
    lua_State* L = lua_newstate(capped_alloc, mem);
    if (!L) {
        free(mem);
        return nullptr;
    }
    lua_atpanic(L, lua_panic);
    // Set before any coroutine exists: new threads copy their creator's hook.
    lua_sethook(L, budget_hook, LUA_MASKCOUNT, LUA_BUDGET_INSTRUCTIONS);
    return L;
}

void lua_close_limited(lua_State* L)
{
    if (!L)
        return;
    void* mem = nullptr;
    lua_getallocf(L, &mem);
    lua_close(L);
    free(mem);
}

size_t lua_memory_used(lua_State* L)
{
    void* mem = nullptr;
    if (!L || lua_getallocf(L, &mem) != capped_alloc || !mem)
        return 0;
    return ((LuaMemory*)mem)->used;
}

int lua_budget_pcall(lua_State* L, int nargs, int nresults, int budget_ms, const char* what)
{
    if (budget_depth == 0) {
        budget_deadline = now_seconds() + budget_ms / 1000.0;
        budget_expired = 0;
        snprintf(budget_what, sizeof budget_what, "%s", what ? what : "");
    }
    budget_depth++;
    const int rc = lua_pcall(L, nargs, nresults, 0);
    budget_depth--;
    if (budget_depth > 0 || !budget_expired)
        return rc != 0 ? 1 : 0;
    budget_expired = 0;
    lua_sethook(L, budget_hook, LUA_MASKCOUNT, LUA_BUDGET_INSTRUCTIONS);
    return 2;
}

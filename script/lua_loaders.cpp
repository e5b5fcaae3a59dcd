#include <cerrno>
#include <cstdio>
#include <cstring>

#include "script/lua_local.h"

// Lua 5.1 loads precompiled chunks (ESC "Lua" ...) as readily as source text, and checks their
// code only in part: a patched jump runs an instruction on the wrong kind of value, and then the
// budgets and the memory cap guard nothing. Every way a script turns bytes into a function
// (loadstring, load, loadfile, dofile, require, the game's own script loads) reads through one
// reader that refuses a chunk starting with the signature's first byte, the byte by which the
// interpreter tells the two kinds apart. The functions below otherwise do what the base and
// package libraries' own do, with the same messages.

// A reader wrapped by read_text_only.
struct TextOnly {
    lua_Reader read;
    void* data;
    int first;    // 1 until the first piece was read: the interpreter looks at its first byte
    int refused;  // 1 once the chunk was refused
};

// Hands the wrapped reader's pieces on, except a first piece that starts a precompiled chunk:
// then the chunk ends at once, and lua_load_text tells why.
static const char* read_text_only(lua_State* L, void* ud, size_t* size)
{
    TextOnly* t = (TextOnly*)ud;
    *size = 0;
    if (t->refused)
        return nullptr;
    const char* piece = t->read(L, t->data, size);
    if (t->first && piece && *size > 0 && piece[0] == LUA_SIGNATURE[0]) {
        t->refused = 1;
        *size = 0;
        return nullptr;
    }
    t->first = 0;
    return piece;
}

// The chunk's name as the interpreter's own messages about precompiled chunks give it.
static const char* chunk_label(const char* chunkname)
{
    if (!chunkname)
        return "?";
    if (chunkname[0] == '@' || chunkname[0] == '=')
        return chunkname + 1;
    if (chunkname[0] == LUA_SIGNATURE[0])
        return "binary string";
    return chunkname;
}

static int refuse_precompiled(lua_State* L, const char* chunkname)
{
    lua_pushfstring(L, "%s: precompiled chunks are not loaded", chunk_label(chunkname));
    return LUA_ERRSYNTAX;
}

int lua_load_text(lua_State* L, lua_Reader read, void* data, const char* chunkname)
{
    TextOnly t = {read, data, 1, 0};
    const int status = lua_load(L, read_text_only, &t, chunkname);
    if (status != 0 || !t.refused)
        return status;
    lua_pop(L, 1);
    return refuse_precompiled(L, chunkname);
}

struct FileChunk {
    FILE* f;
    int extraline;  // 1 while the line feed that stands for a skipped "#" line is still to come
    char buffer[LUAL_BUFFERSIZE];
};

static const char* read_file(lua_State*, void* ud, size_t* size)
{
    FileChunk* chunk = (FileChunk*)ud;
    if (chunk->extraline) {
        chunk->extraline = 0;
        *size = 1;
        return "\n";
    }
    if (feof(chunk->f))
        return nullptr;
    *size = fread(chunk->buffer, 1, sizeof chunk->buffer, chunk->f);
    return *size > 0 ? chunk->buffer : nullptr;
}

// Replaces the chunk name at name_index with "cannot <what> <file>: <reason>".
static int file_error(lua_State* L, const char* what, int name_index)
{
    const char* reason = strerror(errno);
    const char* filename = lua_tostring(L, name_index) + 1;
    lua_pushfstring(L, "cannot %s %s: %s", what, filename, reason);
    lua_remove(L, name_index);
    return LUA_ERRFILE;
}

int lua_load_text_file(lua_State* L, const char* filename)
{
    const int name_index = lua_gettop(L) + 1;
    FileChunk chunk;
    chunk.extraline = 0;
    if (!filename) {
        lua_pushliteral(L, "=stdin");
        chunk.f = stdin;
    } else {
        lua_pushfstring(L, "@%s", filename);
        chunk.f = fopen(filename, "r");
        if (!chunk.f)
            return file_error(L, "open", name_index);
    }
    // A first line starting with "#" is skipped, so the chunk's first byte may come after it.
    int c = getc(chunk.f);
    if (c == '#') {
        chunk.extraline = 1;
        while ((c = getc(chunk.f)) != EOF && c != '\n') {}
        if (c == '\n')
            c = getc(chunk.f);
    }
    int status;
    if (c == LUA_SIGNATURE[0]) {
        status = refuse_precompiled(L, lua_tostring(L, name_index));
    } else {
        ungetc(c, chunk.f);
        status = lua_load_text(L, read_file, &chunk, lua_tostring(L, name_index));
    }
    const int read_failed = ferror(chunk.f);
    if (filename)
        fclose(chunk.f);
    if (read_failed) {
        lua_settop(L, name_index);
        return file_error(L, "read", name_index);
    }
    lua_remove(L, name_index);
    return status;
}

// loadstring, loadfile and load return the function, or nil and the message.
static int load_result(lua_State* L, int status)
{
    if (status == 0)
        return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

struct StringChunk {
    const char* text;
    size_t size;
};

static const char* read_string(lua_State*, void* ud, size_t* size)
{
    StringChunk* chunk = (StringChunk*)ud;
    if (chunk->size == 0)
        return nullptr;
    *size = chunk->size;
    chunk->size = 0;
    return chunk->text;
}

static int text_loadstring(lua_State* L)
{
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    const char* chunkname = luaL_optstring(L, 2, text);
    StringChunk chunk = {text, size};
    return load_result(L, lua_load_text(L, read_string, &chunk, chunkname));
}

static int text_loadfile(lua_State* L)
{
    const char* filename = luaL_optstring(L, 1, nullptr);
    return load_result(L, lua_load_text_file(L, filename));
}

static int text_dofile(lua_State* L)
{
    const char* filename = luaL_optstring(L, 1, nullptr);
    const int before = lua_gettop(L);
    if (lua_load_text_file(L, filename) != 0)
        lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - before;
}

// load's pieces come from the script's function (argument 1); slot 3 keeps the last one alive
// while the interpreter reads it.
static const char* read_from_function(lua_State* L, void*, size_t* size)
{
    luaL_checkstack(L, 2, "too many nested functions");
    lua_pushvalue(L, 1);
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        *size = 0;
        return nullptr;
    }
    if (!lua_isstring(L, -1))
        luaL_error(L, "reader function must return a string");
    lua_replace(L, 3);
    return lua_tolstring(L, 3, size);
}

static int text_load(lua_State* L)
{
    const char* chunkname = luaL_optstring(L, 2, "=(load)");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 3);
    return load_result(L, lua_load_text(L, read_from_function, nullptr, chunkname));
}

// Pushes the next template of a package.path list; returns where the rest starts, null at the end.
static const char* push_next_template(lua_State* L, const char* path)
{
    while (*path == *LUA_PATHSEP)
        path++;
    if (*path == '\0')
        return nullptr;
    const char* end = strchr(path, *LUA_PATHSEP);
    if (!end)
        end = path + strlen(path);
    lua_pushlstring(L, path, (size_t)(end - path));
    return end;
}

static int readable(const char* filename)
{
    FILE* f = fopen(filename, "r");
    if (!f)
        return 0;
    fclose(f);
    return 1;
}

// The first file of package.path (upvalue 1 is the package table) that names the module, or null
// with the list of the files tried pushed as the message.
static const char* find_module(lua_State* L, const char* name)
{
    name = luaL_gsub(L, name, ".", LUA_DIRSEP);
    lua_getfield(L, lua_upvalueindex(1), "path");
    const char* path = lua_tostring(L, -1);
    if (!path)
        luaL_error(L, LUA_QL("package.%s") " must be a string", "path");
    lua_pushliteral(L, "");
    while ((path = push_next_template(L, path)) != nullptr) {
        const char* filename = luaL_gsub(L, lua_tostring(L, -1), LUA_PATH_MARK, name);
        lua_remove(L, -2);
        if (readable(filename))
            return filename;
        lua_pushfstring(L, "\n\tno file " LUA_QS, filename);
        lua_remove(L, -2);
        lua_concat(L, 2);
    }
    return nullptr;
}

// require's searcher of Lua modules (package.loaders[2]).
static int text_module_loader(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const char* filename = find_module(L, name);
    if (!filename)
        return 1;
    if (lua_load_text_file(L, filename) != 0)
        luaL_error(L, "error loading module " LUA_QS " from file " LUA_QS ":\n\t%s", lua_tostring(L, 1), filename,
                   lua_tostring(L, -1));
    return 1;
}

void lua_install_text_loaders(lua_State* L)
{
    static const LuaApiRow loaders[] = {
        {"loadstring", text_loadstring},
        {"loadfile", text_loadfile},
        {"dofile", text_dofile},
        {"load", text_load},
    };
    for (const LuaApiRow& row : loaders) {
        lua_pushstring(L, row.name);
        lua_pushcfunction(L, row.function);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    lua_pushstring(L, "package");
    lua_rawget(L, LUA_GLOBALSINDEX);
    if (lua_istable(L, -1)) {
        lua_getfield(L, -1, "loaders");
        if (lua_istable(L, -1)) {
            lua_pushvalue(L, -2);
            lua_pushcclosure(L, text_module_loader, 1);
            lua_rawseti(L, -2, 2);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

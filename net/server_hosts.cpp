#include <cstring>

#include "net/server_dirs.h"

// The host tables: four lobby servers and four game-server list servers. The
// last entry of each carries a fixed address so that one entry still works
// when name resolution does not.
static const ServerDirHost builtin_lobby_hosts[SERVER_DIR_ENTRIES] = {
    {"lobby1.vorlanik.net", nullptr, LOBBY_PORT},
    {"lobby2.vorlanik.net", nullptr, LOBBY_PORT},
    {"lobby3.vorlanik.net", nullptr, LOBBY_PORT},
    {"lobby4.vorlanik.net", "127.0.0.1", LOBBY_PORT},
};

static const ServerDirHost builtin_game_hosts[SERVER_DIR_ENTRIES] = {
    {"gslist1.vorlanik.net", nullptr, GAMESERVER_PORT},
    {"gslist2.vorlanik.net", nullptr, GAMESERVER_PORT},
    {"gslist3.vorlanik.net", nullptr, GAMESERVER_PORT},
    {"gslist4.vorlanik.net", "127.0.0.1", GAMESERVER_PORT},
};

// A replaced table holds its own copies of the texts.
struct HostTable {
    ServerDirHost rows[SERVER_DIR_ENTRIES];
    char hosts[SERVER_DIR_ENTRIES][SERVER_DIR_HOST_SIZE];
    char ips[SERVER_DIR_ENTRIES][SERVER_DIR_IP_SIZE];
    int replaced;
};

static HostTable tables[2];

const ServerDirHost* serverdir_hosts(int list)
{
    if (list != SERVERDIR_LOBBY && list != SERVERDIR_GAME)
        return nullptr;
    if (tables[list].replaced)
        return tables[list].rows;
    return list == SERVERDIR_LOBBY ? builtin_lobby_hosts : builtin_game_hosts;
}

static void copy_text(char* dst, const char* src, size_t size)
{
    size_t n = src ? strnlen(src, size - 1) : 0;
    if (n)
        memcpy(dst, src, n);
    dst[n] = '\0';
}

int serverdir_set_hosts(int list, const ServerDirHost* rows)
{
    if (list != SERVERDIR_LOBBY && list != SERVERDIR_GAME)
        return 2;
    HostTable* t = &tables[list];
    memset(t, 0, sizeof *t);
    if (!rows)
        return 0;
    for (int i = 0; i < SERVER_DIR_ENTRIES; i++) {
        copy_text(t->hosts[i], rows[i].host, sizeof t->hosts[i]);
        copy_text(t->ips[i], rows[i].ip, sizeof t->ips[i]);
        t->rows[i].host = t->hosts[i];
        t->rows[i].ip = rows[i].ip ? t->ips[i] : nullptr;
        t->rows[i].port = rows[i].port;
    }
    t->replaced = 1;
    return 0;
}

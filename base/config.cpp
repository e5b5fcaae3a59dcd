#include "base/config.h"

#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "simulation/memory.h"
#include "simulation/paths.h"
#include "simulation/text.h"

static ConfigList config_store = {nullptr, nullptr, nullptr, {}};

ConfigList* get_config() { return &config_store; }

void config_init(ConfigList* list)
{
    list->path = nullptr;
    list->head = nullptr;
    list->tail = nullptr;
    memset(list->buckets, 0, sizeof list->buckets);
}

// Keys are compared on their first CONFIG_KEY_SIZE - 1 characters (what an
// entry keeps), so the hash reads no further.
static unsigned config_bucket(const char* key)
{
    unsigned h = 2166136261u;
    for (int i = 0; i < CONFIG_KEY_SIZE - 1 && key[i]; i++)
        h = (h ^ (unsigned char)key[i]) * 16777619u;
    return h % CONFIG_BUCKETS;
}

ConfigEntry* config_find(ConfigList* list, const char* key)
{
    if (!key)
        return nullptr;
    for (ConfigEntry* e = list->buckets[config_bucket(key)]; e; e = e->bucket_next) {
        if (strncmp(e->key, key, CONFIG_KEY_SIZE - 1) == 0)
            return e;
    }
    return nullptr;
}

ConfigEntry* config_first(ConfigList* list) { return list->head; }

// A key or value that could not be read back as it was written is refused:
// a line break would end the line early and start another entry. Keys are
// printable text: a binary file read as settings must not become thousands
// of junk keys written back on every save.
static int config_key_ok(const char* key)
{
    if (key[0] == '\0' || key[0] == '#')
        return 0;
    for (const unsigned char* c = (const unsigned char*)key; *c; c++) {
        if (*c <= 0x20 || *c >= 0x7f)
            return 0;
    }
    return 1;
}

int config_set(ConfigList* list, const char* key, const char* value)
{
    if (!key || !value || !config_key_ok(key) || strpbrk(value, "\r\n")) {
        fprintf(stderr, "config_set: refused the line of key %s\n", key ? key : "(null)");
        return 2;
    }
    ConfigEntry* e = config_find(list, key);
    if (!e) {
        e = (ConfigEntry*)mem_alloc(sizeof(ConfigEntry), MEM_CONFIG);
        if (!e) {
            fprintf(stderr, "config_set: out of memory for %s\n", key);
            return 1;
        }
        e->next = nullptr;
        const unsigned b = config_bucket(key);
        e->bucket_next = list->buckets[b];
        list->buckets[b] = e;
        if (list->tail)
            list->tail->next = e;
        else
            list->head = e;
        list->tail = e;
    }
    n_strncpyz(e->key, key, CONFIG_KEY_SIZE);
    n_strncpyz(e->value, value, CONFIG_VALUE_SIZE);
    return 0;
}

int config_get(ConfigList* list, const char* key, char* buffer, int length)
{
    if (!buffer || length < 1)
        return 1;
    ConfigEntry* e = config_find(list, key);
    if (!e || e->value[0] == '\0')
        return 1;
    n_strncpyz(buffer, e->value, length);
    return 0;
}

static int is_blank(char c) { return c == ' ' || c == '\t'; }

// What reading one file has counted so far.
struct ConfigReadCounts {
    int skipped;  // lines whose key is no printable text
    int unknown;  // entries of the list whose key no setting reads
    int dropped;  // new entries of such keys past CONFIG_MAX_UNKNOWN
};

static int count_unknown(ConfigList* list)
{
    int n = 0;
    for (ConfigEntry* e = list->head; e; e = e->next)
        n += !config_key_known(e->key);
    return n;
}

// One line of the file: a key, blanks, and a value that loses blanks, tabs
// and double quotes at both ends.
static void config_parse_line(ConfigList* list, char* line, ConfigReadCounts* counts)
{
    if (line[0] == '#')
        return;
    line[strcspn(line, "\r\n")] = '\0';
    char* key = line;
    while (is_blank(*key))
        key++;
    char* p = key;
    while (*p && !is_blank(*p))
        p++;
    if (p == key)
        return;
    char* value = p;
    if (*p) {
        *p = '\0';
        value = p + 1;
    }
    if (!config_key_ok(key)) {
        counts->skipped++;
        return;
    }
    if (!config_find(list, key) && !config_key_known(key)) {
        if (counts->unknown >= CONFIG_MAX_UNKNOWN) {
            counts->dropped++;
            return;
        }
        counts->unknown++;
    }
    config_set(list, key, str_trim_quotes(value));
}

int config_read(ConfigList* list, const char* path)
{
    if (!path)
        return 1;
    if (!list->path)
        list->path = (char*)mem_alloc(CONFIG_PATH_SIZE, MEM_CONFIG);
    if (list->path)
        n_strncpyz(list->path, path, CONFIG_PATH_SIZE);
    FILE* f = fopen_regular(path, "r");
    if (!f) {
        fprintf(stderr, "unable to open default.cfg\n");
        return 1;
    }
    char line[CONFIG_LINE_SIZE];
    int continuation = 0;
    ConfigReadCounts counts = {0, count_unknown(list), 0};
    while (fgets(line, sizeof line, f)) {
        int complete = strchr(line, '\n') != nullptr || feof(f);
        // The tail of an overlong line is no entry of its own.
        if (!continuation)
            config_parse_line(list, line, &counts);
        continuation = !complete;
    }
    fclose(f);
    if (counts.skipped > 0)
        fprintf(stderr, "Skipped %d lines of %s whose key is not printable text\n", counts.skipped, path);
    if (counts.dropped > 0)
        fprintf(stderr, "Dropped %d entries of %s whose key no setting reads: %d are kept\n", counts.dropped, path,
                CONFIG_MAX_UNKNOWN);
    return 0;
}

int config_write(ConfigList* list)
{
    if (!list->path) {
        fprintf(stderr, "Unable to open default.cfg\n");
        return 1;
    }
    // A crash or a full disk while writing must not cost the old settings, and whatever stands at
    // the temporary name is never waited on or written through: the safe writer sees to both.
    SafeFile sf;
    if (safe_file_open(&sf, list->path) != 0) {
        fprintf(stderr, "Unable to open default.cfg\n");
        return 1;
    }
    int failed = fprintf(sf.f, "%s\n", CONFIG_HEADER) < 0;
    for (ConfigEntry* e = list->head; e && !failed; e = e->next)
        failed = fprintf(sf.f, "%s \"%s\"\n", e->key, e->value) < 0;
    if (safe_file_finish(&sf, failed) != 0) {
        fprintf(stderr, "Unable to write default.cfg\n");
        return 1;
    }
    return 0;
}

void config_free(ConfigList* list)
{
    ConfigEntry* e = list->head;
    while (e) {
        ConfigEntry* next = e->next;
        mem_free(e, MEM_CONFIG);
        e = next;
    }
    mem_free(list->path, MEM_CONFIG);
    config_init(list);
}

void config_print(ConfigList* list)
{
    for (ConfigEntry* e = list->head; e; e = e->next)
        printf("%s %s\n", e->key, e->value);
}

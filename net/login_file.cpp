#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "base/md5.h"
#include "net/web_login.h"
#include "simulation/paths.h"
#include "simulation/text.h"

// The remembered login as the file holds it: the user name in UTF-16 and the
// password's digest. They mirror vk_login.dat: written together with it,
// emptied when it is emptied.
static int logged_in = 0;
static uint16_t stored_user[STORED_LOGIN_UNITS];
static char stored_digest[MD5_HEX_SIZE];

// The 8-bit form of a UTF-16 password that is hashed: as long as the file's
// longest value.
#define LOGIN_TEXT_SIZE 1024

int is_logged_in() { return logged_in; }
void set_logged_in() { logged_in = 1; }
void clear_logged_in() { logged_in = 0; }

const char* get_login_digest() { return stored_digest; }

int is_md5_hex(const char* s)
{
    if (!s)
        return 0;
    for (int i = 0; i < MD5_HEX_SIZE - 1; i++)
        if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f')))
            return 0;
    return s[MD5_HEX_SIZE - 1] == '\0';
}

void login_password_digest(const char* password, char* out, size_t size)
{
    if (!out || size == 0)
        return;
    out[0] = '\0';
    if (size < MD5_HEX_SIZE)
        return;
    if ((!password || !password[0]) && stored_digest[0]) {
        memcpy(out, stored_digest, MD5_HEX_SIZE);
        return;
    }
    md5_hex(password ? password : "", out, size);
}

static void put_unit(FILE* f, uint16_t u)
{
    // Little-endian whatever the machine: the file's order is fixed.
    fputc(u & 0xFF, f);
    fputc(u >> 8, f);
}

static void put_line(FILE* f, const char* key, const uint16_t* value)
{
    for (const char* k = key; *k; k++)
        put_unit(f, (unsigned char)*k);
    // A line end inside a value would start a line of its own: the value stops there.
    for (int i = 0; value && value[i] && value[i] != '\r' && value[i] != '\n' && i < STORED_LOGIN_UNITS - 1; i++)
        put_unit(f, value[i]);
    put_unit(f, '\r');
    put_unit(f, '\n');
}

// The file is written whole into a temporary file of mode 0600 that then
// replaces it, so an older file with wider permissions goes with its text.
static int write_login_digest(const uint16_t* user, const char* digest, int remember)
{
    SafeFile sf;
    int failed = safe_file_open(&sf, resolve_path(LOGIN_FILE)) != 0;
    if (!failed) {
        if (fchmod(fileno(sf.f), S_IRUSR | S_IWUSR) != 0)
            failed = 1;
        if (remember) {
            uint16_t digest_units[MD5_HEX_SIZE] = {0};
            for (int i = 0; i < MD5_HEX_SIZE - 1 && digest[i]; i++)
                digest_units[i] = (unsigned char)digest[i];
            put_line(sf.f, "user ", user);
            put_line(sf.f, "md5 ", digest_units);
        }
        // A file that could not be made private is not left behind with the digest in it.
        failed = safe_file_finish(&sf, failed);
    }
    if (failed)
        fprintf(stderr, "Unable to store login information\n");
    if (remember) {
        // This session knows the login even when the disk refused it.
        uint16_t copy[STORED_LOGIN_UNITS] = {0};
        for (int i = 0; user && user[i] && i < STORED_LOGIN_UNITS - 1; i++)
            copy[i] = user[i];
        memcpy(stored_user, copy, sizeof stored_user);
        memcpy(stored_digest, digest, MD5_HEX_SIZE);
        set_logged_in();
    } else {
        memset(stored_user, 0, sizeof stored_user);
        stored_digest[0] = '\0';
    }
    return failed;
}

void store_login_info(const char* user, const char* password, int remember)
{
    uint16_t user_units[STORED_LOGIN_UNITS] = {0};
    if (user)
        text_to_utf16(user_units, user, (int)strlen(user), STORED_LOGIN_UNITS);
    char digest[MD5_HEX_SIZE];
    login_password_digest(password, digest, sizeof digest);
    write_login_digest(user_units, digest, remember);
}

void write_login_file(const uint16_t* user, const uint16_t* password, int remember)
{
    char password_text[LOGIN_TEXT_SIZE] = "";
    utf16_to_text(password_text, password, utf16_len(password), sizeof password_text);
    char digest[MD5_HEX_SIZE];
    login_password_digest(password_text, digest, sizeof digest);
    memset(password_text, 0, sizeof password_text);
    write_login_digest(user, digest, remember);
}

static int line_starts(const uint16_t* line, int len, const char* key)
{
    int n = (int)strlen(key);
    if (len < n)
        return 0;
    for (int i = 0; i < n; i++)
        if (line[i] != (unsigned char)key[i])
            return 0;
    return 1;
}

static void copy_units(uint16_t* dst, const uint16_t* src, int len, int size)
{
    int n = len < size - 1 ? len : size - 1;
    memcpy(dst, src, (size_t)n * sizeof *dst);
    dst[n] = 0;
}

// Takes one line of the file; sets *legacy when it held the clear password.
static void read_login_line(const uint16_t* line, int len, int* legacy)
{
    if (len <= 5)
        return;
    if (line_starts(line, len, "user")) {
        copy_units(stored_user, line + 5, len - 5, STORED_LOGIN_UNITS);
    } else if (line_starts(line, len, "pass")) {
        uint16_t value[STORED_LOGIN_UNITS];
        copy_units(value, line + 5, len - 5, STORED_LOGIN_UNITS);
        char text[LOGIN_TEXT_SIZE] = "";
        utf16_to_text(text, value, utf16_len(value), sizeof text);
        md5_hex(text, stored_digest, sizeof stored_digest);
        memset(text, 0, sizeof text);
        memset(value, 0, sizeof value);
        *legacy = 1;
    } else if (line_starts(line, len, "md5 ") && len == 4 + MD5_HEX_SIZE - 1) {
        char digest[MD5_HEX_SIZE];
        for (int i = 0; i < MD5_HEX_SIZE - 1; i++)
            digest[i] = line[4 + i] < 128 ? (char)line[4 + i] : '?';
        digest[MD5_HEX_SIZE - 1] = '\0';
        if (is_md5_hex(digest))
            memcpy(stored_digest, digest, sizeof digest);
    }
}

int load_login_info(char* user, char* password)
{
    memset(stored_user, 0, sizeof stored_user);
    stored_digest[0] = '\0';
    // Read at start: a FIFO of that name would hold the start until something wrote to it.
    FILE* f = fopen_regular(resolve_path(LOGIN_FILE), "rb");
    if (!f) {
        fprintf(stderr, "Unable to retrieve login information\n");
        return 1;
    }
    // Files written before the digest form may be readable by others.
    struct stat st;
    if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & (S_IRWXG | S_IRWXO)))
        fchmod(fileno(f), S_IRUSR | S_IWUSR);
    unsigned char bytes[2 * (LOGIN_FILE_UNITS - 1)];
    size_t n = fread(bytes, 1, sizeof bytes, f);
    fclose(f);
    uint16_t units[LOGIN_FILE_UNITS];
    int count = (int)(n / 2);
    for (int i = 0; i < count; i++)
        units[i] = (uint16_t)(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    units[count] = 0;
    memset(bytes, 0, sizeof bytes);

    int legacy = 0;
    for (int start = 0; start < count;) {
        int end = start;
        while (end < count && units[end] != '\r' && units[end] != '\n' && units[end] != 0)
            end++;
        read_login_line(units + start, end - start, &legacy);
        start = end + 1;
    }
    memset(units, 0, sizeof units);
    if (!stored_user[0] || !stored_digest[0]) {
        memset(stored_user, 0, sizeof stored_user);
        stored_digest[0] = '\0';
        return 1;
    }
    if (user) {
        user[0] = '\0';
        utf16_to_text(user, stored_user, utf16_len(stored_user), LOGIN_FIELD_SIZE);
    }
    if (password)
        password[0] = '\0';
    set_logged_in();
    // The clear password leaves the disk as soon as it is seen.
    if (legacy) {
        uint16_t name[STORED_LOGIN_UNITS];
        memcpy(name, stored_user, sizeof name);
        char digest[MD5_HEX_SIZE];
        memcpy(digest, stored_digest, sizeof digest);
        write_login_digest(name, digest, 1);
    }
    return 0;
}

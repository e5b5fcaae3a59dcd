/*
 * Computes MD5 digests of text and files, and checks a list of digest lines against files under
 * the working directory. A context keeps the four state words, a 64-bit bit count and a 64-byte
 * buffer for a partial block. md5_update feeds whole blocks to md5_transform through little-endian
 * decoding, and md5_final pads, appends the length, writes the digest and wipes the context. Calls
 * go md5_init, then any number of md5_update, then md5_final, and a context must be initialised
 * again before reuse. md5_check_list uses the options set by md5_check_configure.
 */
#include "base/md5.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "simulation/paths.h"

// Every shift here is between 4 and 23, so a shift by 32 never occurs.
static uint32_t rotl(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

static uint32_t load_le32(const unsigned char* p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

static void store_le32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

void md5_init(MD5Context* ctx)
{
    // The standard MD5 starting words. The bit count starts at zero.
    ctx->state[0] = 0x67452301u;
    ctx->state[1] = 0xefcdab89u;
    ctx->state[2] = 0x98badcfeu;
    ctx->state[3] = 0x10325476u;
    ctx->count[0] = 0;
    ctx->count[1] = 0;
    memset(ctx->buffer, 0, sizeof ctx->buffer);
}

// The sine-derived additive constants T[i] = floor(2^32 * |sin(i + 1)|).
static const uint32_t sine_table[64] = {
    0xd76aa478u, 0xe8c7b756u, 0x242070dbu, 0xc1bdceeeu, 0xf57c0fafu, 0x4787c62au, 0xa8304613u, 0xfd469501u,
    0x698098d8u, 0x8b44f7afu, 0xffff5bb1u, 0x895cd7beu, 0x6b901122u, 0xfd987193u, 0xa679438eu, 0x49b40821u,
    0xf61e2562u, 0xc040b340u, 0x265e5a51u, 0xe9b6c7aau, 0xd62f105du, 0x02441453u, 0xd8a1e681u, 0xe7d3fbc8u,
    0x21e1cde6u, 0xc33707d6u, 0xf4d50d87u, 0x455a14edu, 0xa9e3e905u, 0xfcefa3f8u, 0x676f02d9u, 0x8d2a4c8au,
    0xfffa3942u, 0x8771f681u, 0x6d9d6122u, 0xfde5380cu, 0xa4beea44u, 0x4bdecfa9u, 0xf6bb4b60u, 0xbebfbc70u,
    0x289b7ec6u, 0xeaa127fau, 0xd4ef3085u, 0x04881d05u, 0xd9d4d039u, 0xe6db99e5u, 0x1fa27cf8u, 0xc4ac5665u,
    0xf4292244u, 0x432aff97u, 0xab9423a7u, 0xfc93a039u, 0x655b59c3u, 0x8f0ccc92u, 0xffeff47du, 0x85845dd1u,
    0x6fa87e4fu, 0xfe2ce6e0u, 0xa3014314u, 0x4e0811a1u, 0xf7537e82u, 0xbd3af235u, 0x2ad7d2bbu, 0xeb86d391u,
};

// Per round, the four rotation amounts used in turn.
static const int shift_table[4][4] = {
    {7, 12, 17, 22},
    {5, 9, 14, 20},
    {4, 11, 16, 23},
    {6, 10, 15, 21},
};

// Runs 64 steps in four rounds of 16. Each round has its own mixing function and its own order of
// message words. For example, step 17 in round 1 uses word (5*17+1)%16 = 6, and step 33 in round 2
// uses word (3*33+5)%16 = 8.
void md5_transform(uint32_t state[4], const uint32_t block[16])
{
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    for (int i = 0; i < 64; i++) {
        int round = i / 16;
        uint32_t f;
        int k;
        switch (round) {
        case 0:
            f = (b & c) | (~b & d);
            k = i;
            break;
        case 1:
            f = (b & d) | (c & ~d);
            k = (5 * i + 1) % 16;
            break;
        case 2:
            f = b ^ c ^ d;
            k = (3 * i + 5) % 16;
            break;
        default:
            f = c ^ (b | ~d);
            k = (7 * i) % 16;
            break;
        }
        uint32_t next = b + rotl(a + f + block[k] + sine_table[i], shift_table[round][i % 4]);
        a = d;
        d = c;
        c = b;
        b = next;
    }
    // Adding the block's result to the incoming state chains each block to the ones before it.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

// Decodes the bytes as little-endian words, so the digest is right whatever
// the byte order of the host.
static void transform_bytes(uint32_t state[4], const unsigned char* bytes)
{
    // Decoding into a word array, rather than casting, also keeps reads aligned whatever the input
    // address.
    uint32_t block[16];
    for (int i = 0; i < 16; i++)
        block[i] = load_le32(bytes + 4 * i);
    md5_transform(state, block);
}

void md5_update(MD5Context* ctx, const void* data, size_t length)
{
    const unsigned char* in = (const unsigned char*)data;
    // count[0] counts bits, so shifting by 3 gives bytes, and the low 6 bits are the bytes waiting
    // in the buffer. For example, after 70 bytes, 560 bits give 6 buffered bytes.
    size_t used = (ctx->count[0] >> 3) & 63;

    // The 64-bit bit count: the low word carries into the high word.
    uint64_t bits = (uint64_t)length << 3;
    uint32_t low = ctx->count[0] + (uint32_t)bits;
    // An unsigned sum smaller than its operand means the low word wrapped.
    if (low < ctx->count[0])
        ctx->count[1]++;
    ctx->count[0] = low;
    ctx->count[1] += (uint32_t)(bits >> 32);

    if (used > 0) {
        size_t take = 64 - used;
        // Too few bytes to complete the block, so they are only buffered.
        if (length < take) {
            memcpy(ctx->buffer + used, in, length);
            return;
        }
        memcpy(ctx->buffer + used, in, take);
        transform_bytes(ctx->state, ctx->buffer);
        in += take;
        length -= take;
    }
    while (length >= 64) {
        transform_bytes(ctx->state, in);
        in += 64;
        length -= 64;
    }
    if (length > 0)
        memcpy(ctx->buffer, in, length);
}

void md5_final(unsigned char digest[16], MD5Context* ctx)
{
    unsigned char length_bytes[8];
    // The length is captured before padding, because the padding calls below also raise the count.
    store_le32(length_bytes, ctx->count[0]);
    store_le32(length_bytes + 4, ctx->count[1]);

    // One 0x80 byte, then zeros up to 56 bytes modulo 64, then the length.
    static const unsigned char padding[64] = {0x80};
    size_t used = (ctx->count[0] >> 3) & 63;
    // Padding ends 8 bytes short of a block boundary. For example, 10 buffered bytes need 46, and
    // 60 buffered bytes need 60, which crosses into a second block.
    size_t pad = used < 56 ? 56 - used : 120 - used;
    md5_update(ctx, padding, pad);
    md5_update(ctx, length_bytes, 8);

    for (int i = 0; i < 4; i++)
        store_le32(digest + 4 * i, ctx->state[i]);
    // The context held the message; leave nothing of it behind.
    memset(ctx, 0, sizeof *ctx);
}

// The output needs 33 bytes: 32 lowercase digits and a terminator.
void md5_to_hex(const unsigned char digest[16], char out[MD5_HEX_SIZE])
{
    static const char digits[] = "0123456789abcdef";
    for (int i = 0; i < 16; i++) {
        out[2 * i] = digits[digest[i] >> 4];
        out[2 * i + 1] = digits[digest[i] & 15];
    }
    out[32] = '\0';
}

// Returns 1 for null text, a null output or a size below MD5_HEX_SIZE, leaving the output
// unwritten. Returns 0 otherwise.
int md5_hex(const char* text, char* out, size_t size)
{
    if (!text || !out || size < MD5_HEX_SIZE)
        return 1;
    MD5Context ctx;
    unsigned char digest[16];
    md5_init(&ctx);
    md5_update(&ctx, text, strlen(text));
    md5_final(digest, &ctx);
    md5_to_hex(digest, out);
    return 0;
}

int md5_file(FILE* file, unsigned char digest[16])
{
    MD5Context ctx;
    unsigned char block[1024];
    md5_init(&ctx);
    // A null file still yields the digest of empty input, but returns -1.
    int result = file ? 0 : -1;
    if (file) {
        size_t n;
        while ((n = fread(block, 1, sizeof block, file)) > 0)
            md5_update(&ctx, block, n);
        // A read error ends the loop like end of file does, so ferror tells the two apart.
        if (ferror(file))
            result = -1;
    }
    md5_final(digest, &ctx);
    return result;
}

void md5_print(const unsigned char digest[16])
{
    char hex[MD5_HEX_SIZE];
    md5_to_hex(digest, hex);
    fputs(hex, stdout);
}

// The digest-list checker's settings; nothing in the game changes them.
static int check_verbose;
static int check_force_binary;
static char check_program_name[64];

// The program name is cut to 63 characters; null is treated as empty.
void md5_check_configure(int verbose, int force_binary, const char* program_name)
{
    check_verbose = verbose;
    check_force_binary = force_binary;
    snprintf(check_program_name, sizeof check_program_name, "%s", program_name ? program_name : "");
}

static int is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Valid only for characters that passed is_lower_hex.
static int hex_value(char c) { return c <= '9' ? c - '0' : c - 'a' + 10; }

// A list is outside input: its names stay below the working directory.
static int is_contained_path(const char* name)
{
    // Rejects absolute names and any component that is exactly "..". For example, "a/../b" is
    // rejected, while "..a" is accepted.
    if (name[0] == '/')
        return 0;
    const char* p = name;
    while (*p) {
        const char* end = strchr(p, '/');
        size_t len = end ? (size_t)(end - p) : strlen(p);
        if (len == 2 && p[0] == '.' && p[1] == '.')
            return 0;
        if (!end)
            break;
        p = end + 1;
    }
    return 1;
}

// Opens a listed file for reading when it is a regular file reached without
// following any symbolic link, so that a list cannot point the check out of
// the folder; a FIFO or device would block the check or never end. nullptr
// otherwise.
static FILE* open_listed_file(const char* name, const char* mode)
{
    if (!is_contained_path(name))
        return nullptr;
    // Walks the directory components one by one with O_NOFOLLOW, so a symbolic link anywhere on
    // the path makes the open fail.
    int dir = AT_FDCWD;
    const char* p = name;
    for (;;) {
        const char* end = strchr(p, '/');
        if (!end)
            break;
        char part[256];
        size_t len = (size_t)(end - p);
        // An empty component, as in "a//b", is skipped.
        if (len == 0) {
            p = end + 1;
            continue;
        }
        // A component of 256 characters or more is refused after the directory handle is closed.
        if (len >= sizeof part) {
            if (dir != AT_FDCWD)
                close(dir);
            return nullptr;
        }
        memcpy(part, p, len);
        part[len] = '\0';
        int next = openat(dir, part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (dir != AT_FDCWD)
            close(dir);
        if (next < 0)
            return nullptr;
        dir = next;
        p = end + 1;
    }
    // Non-blocking, so that opening a FIFO cannot wait for a writer.
    int fd = openat(dir, p, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (dir != AT_FDCWD)
        close(dir);
    return fdopen_regular(fd, mode);
}

// Each line needs 32 lowercase hex digits, a space, a mode character (' ' or '*') and a name.
// Returns 3 when no file was compared (including a null list), otherwise 2 when any file could not
// be opened or read, otherwise 1 on any mismatch, and 0 when all match.
int md5_check_list(FILE* list)
{
    const char* prog = check_program_name;
    int checked = 0, failed = 0, unreadable = 0;
    int name_width = 14;
    char line[1024];
    while (list && fgets(line, sizeof line, list)) {
        unsigned char expected[16];
        int i = 0;
        while (i < 32 && is_lower_hex(line[i]))
            i++;
        // Lines without this prefix, including uppercase hex, are skipped without a message.
        if (i < 32 || line[32] != ' ')
            continue;
        for (i = 0; i < 16; i++)
            expected[i] = (unsigned char)(hex_value(line[2 * i]) * 16 + hex_value(line[2 * i + 1]));
        char mode = line[33];
        // Only a line with a valid digest but an unknown mode is reported.
        if (mode != ' ' && mode != '*') {
            size_t n = strlen(line);
            fprintf(stderr, "%s: unrecognized line: %s%s", prog, line, n > 0 && line[n - 1] == '\n' ? "" : "\n");
            continue;
        }
        char* name = line + 34;
        // Only the line end is cut: the last line of a list may have none.
        size_t len = strlen(name);
        if (len > 0 && name[len - 1] == '\n')
            name[--len] = '\0';
        // Names that are empty or longer than 254 characters are skipped silently.
        if (len < 1 || len > 254)
            continue;

        // The name comes first, so an open or read error follows it.
        if (check_verbose) {
            // The column widens to the longest name so far, never below 14 characters.
            if ((int)len > name_width)
                name_width = (int)len;
            fprintf(stderr, "%-*s ", name_width, name);
        }
        // A '*' line or the forced-binary option opens in binary mode.
        FILE* f = open_listed_file(name, mode == '*' || check_force_binary ? "rb" : "r");
        if (!f) {
            fprintf(stderr, "%s: can't open %s\n", prog, name);
            unreadable = 1;
            continue;
        }
        unsigned char digest[16];
        int read_result = md5_file(f, digest);
        fclose(f);
        if (read_result != 0) {
            fprintf(stderr, "%s: error reading %s\n", prog, name);
            unreadable = 1;
            continue;
        }
        // Only a file whose digest was compared counts as checked.
        checked++;
        if (memcmp(digest, expected, 16) != 0) {
            failed++;
            if (check_verbose)
                fprintf(stderr, "FAILED\n");
            else
                fprintf(stderr, "%s: MD5 check failed for '%s'\n", prog, name);
        } else if (check_verbose) {
            fprintf(stderr, "OK\n");
        }
    }
    if (check_verbose && failed > 0)
        fprintf(stderr, "%s: %d of %d file(s) failed MD5 check\n", prog, failed, checked);
    // For example, a list whose every file failed to open counts none as checked and returns 3,
    // not 2.
    if (checked == 0) {
        fprintf(stderr, "%s: no files checked\n", prog);
        return 3;
    }
    if (unreadable)
        return 2;
    return failed > 0 ? 1 : 0;
}

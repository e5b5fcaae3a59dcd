#ifndef BASE_MD5_H
#define BASE_MD5_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// MD5 message digests (RFC 1321): password digests for logins and check
// values of downloaded files. No shared state: the context is the caller's.

// A hex digest: 32 lower-case digits and a NUL.
#define MD5_HEX_SIZE 33

struct MD5Context {
    uint32_t state[4];         // A, B, C, D
    uint32_t count[2];         // message length in bits: low word, high word
    unsigned char buffer[64];  // bytes of the block being filled
};

/// Starts a digest: the initial state of RFC 1321 and a zero bit count.
void md5_init(MD5Context* ctx);
/// Adds `length` bytes of `data` to the digest.
void md5_update(MD5Context* ctx, const void* data, size_t length);
/// Pads the message, appends its bit length and writes the 16-byte digest.
void md5_final(unsigned char digest[16], MD5Context* ctx);
/// The compression function of RFC 1321 on one block of 16 little-endian words.
void md5_transform(uint32_t state[4], const uint32_t block[16]);

/// Writes the digest of the NUL-terminated `text` as 32 lower-case hex digits
/// and a NUL into out. Returns 0, or 1 (nothing written) when size is below
/// MD5_HEX_SIZE or an argument is null.
int md5_hex(const char* text, char* out, size_t size);
/// Digests `file` from its current position to its end into digest.
/// Returns 0, or -1 on a read error or a null file (the digest is written either way).
int md5_file(FILE* file, unsigned char digest[16]);
/// Writes the 32 hex digits of digest and a NUL into out (MD5_HEX_SIZE bytes).
void md5_to_hex(const unsigned char digest[16], char out[MD5_HEX_SIZE]);
/// Prints the 32 hex digits of digest to standard output.
void md5_print(const unsigned char digest[16]);

/// Sets the digest-list checker's verbose and force-binary flags and the
/// program name its messages start with (all off and empty by default).
void md5_check_configure(int verbose, int force_binary, const char* program_name);
/// Checks every "<32 hex digits> <mode><name>" line of `list` against the file
/// it names; only regular files below the working directory are opened, reached
/// without following a symbolic link (others count as not opened). Returns 0 all match, 1 a digest did not match, 2 a
/// file could not be opened or read, 3 no file was checked (no digest compared, even when files could not be opened).
int md5_check_list(FILE* list);

#endif

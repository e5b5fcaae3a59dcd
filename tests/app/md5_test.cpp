/*
 * Checks the MD5 module: digests through init, update and final and their hex text against known
 * vectors and against the system's md5sum tool, the two-word bit counter, hashing a stream from
 * its current position, and a checker that reads "digest name" lines. Helpers build temporary file
 * names, deterministic byte strings and cut-up update sequences. The list tests write a list file
 * and run md5_check_list on it with stderr captured, so each case compares both the return code
 * and the exact messages, including how names outside the working directory are refused.
 */
#include "base/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Joins suite, test, tag and process id, e.g. "Md5CheckListTest.ResultsAndMessages-data-1234.tmp";
// the path is relative, so the file lands in the working directory the list checker accepts, and
// the id keeps concurrent runs apart.
std::string temp_name(const char* tag = "")
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name() + tag + "-" + std::to_string(getpid()) + ".tmp";
}

std::string hex_of(const unsigned char digest[16])
{
    char hex[MD5_HEX_SIZE];
    md5_to_hex(digest, hex);
    return hex;
}

// Feeds data to md5_update in chunks taken from steps in turn, wrapping round: with steps {13, 1}
// and 56 bytes the chunks are 13, 1, 13, 1, 13, 1, 13, 1. A chunk is cut to the bytes left.
std::string digest_in_steps(const std::string& data, const std::vector<size_t>& steps)
{
    MD5Context ctx;
    md5_init(&ctx);
    size_t pos = 0;
    for (size_t i = 0; pos < data.size(); i++) {
        size_t n = std::min(steps[i % steps.size()], data.size() - pos);
        md5_update(&ctx, data.data() + pos, n);
        pos += n;
    }
    unsigned char digest[16];
    md5_final(digest, &ctx);
    return hex_of(digest);
}

// Deterministic bytes of every value, so block and padding boundaries see
// all kinds of input.
std::string generated_bytes(size_t n)
{
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < n; i++) {
        // A linear congruential step from a fixed seed; each byte is bits 16 to 23 of the new
        // state, so a given n always yields the same string.
        x = x * 1103515245u + 12345u;
        s[i] = (char)(x >> 16);
    }
    return s;
}

void write_file(const std::string& name, const std::string& data)
{
    FILE* f = fopen(name.c_str(), "wb");
    // A failed ASSERT in a void helper returns from the helper only, not from the calling test.
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fwrite(data.data(), 1, data.size(), f), data.size());
    fclose(f);
}

struct Vector {
    const char* text;
    const char* hex;
};

// The test suite of RFC 1321, appendix A.5, and the published 56-byte vector
// whose length no longer fits in the block of its last bytes.
const Vector rfc_vectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "8215ef0796a20bcaaae116d3876c664a"},
};

TEST(Md5Test, RfcVectorsThroughContextAndHex)
{
    for (const Vector& v : rfc_vectors) {
        SCOPED_TRACE(v.text);
        // One step of 1000 passes each vector in a single update call.
        EXPECT_EQ(digest_in_steps(v.text, {1000}), v.hex);
        // Nothing of the message stays behind in the context.
        MD5Context ctx;
        md5_init(&ctx);
        md5_update(&ctx, v.text, strlen(v.text));
        unsigned char digest[16];
        md5_final(digest, &ctx);
        const MD5Context wiped = {};
        // md5_final leaves the whole context zeroed, compared byte for byte with a
        // value-initialized one.
        EXPECT_EQ(memcmp(&ctx, &wiped, sizeof ctx), 0);
        char out[256];
        // md5_hex hashes a C string straight to text and returns 0 when the buffer has room.
        EXPECT_EQ(md5_hex(v.text, out, sizeof out), 0);
        EXPECT_STREQ(out, v.hex);
    }
}

// The digest the system's own tool gives for data.
std::string system_md5(const std::string& data)
{
    std::string name = temp_name("-sys");
    write_file(name, data);
    // temp_name yields no quote character, so single quotes suffice for the shell; md5sum prints
    // the 32 hex digits first on its line.
    std::string cmd = "md5sum '" + name + "'";
    FILE* p = popen(cmd.c_str(), "r");
    char line[256] = "";
    char* got = p ? fgets(line, sizeof line, p) : nullptr;
    if (p)
        pclose(p);
    remove(name.c_str());
    // When popen or the read fails, a text no digest can equal makes the comparison fail.
    return got ? std::string(line, 32) : std::string("md5sum failed");
}

TEST(Md5Test, UpdateSplitAtAnyPositionGivesTheSameDigest)
{
    // Single sizes below, at and above the 64-byte block, mixed patterns that land on shifting
    // offsets, and {0, 17}, which split_digest turns into empty updates around one whole update.
    const std::vector<size_t> splits[] = {
        {1}, {3}, {7}, {13, 1}, {63}, {65}, {127, 2}, {31, 64, 5}, {0, 17},
    };
    auto split_digest = [](const std::string& data, const std::vector<size_t>& steps) {
        if (steps[0] != 0)
            return digest_in_steps(data, steps);
        // A zero-length update changes nothing.
        MD5Context ctx;
        md5_init(&ctx);
        md5_update(&ctx, data.data(), 0);
        md5_update(&ctx, data.data(), data.size());
        md5_update(&ctx, data.data(), 0);
        unsigned char digest[16];
        md5_final(digest, &ctx);
        return hex_of(digest);
    };
    for (const Vector& v : rfc_vectors) {
        for (const std::vector<size_t>& steps : splits) {
            SCOPED_TRACE(std::string(v.text) + " in steps of " + std::to_string(steps[0]));
            EXPECT_EQ(split_digest(v.text, steps), v.hex);
        }
    }
    // Lengths around the 56- and 64-byte padding edges, and long ones, against the system's tool.
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u, 4099u}) {
        std::string data = generated_bytes(length);
        // md5sum runs once per length, and every split of that data must match its digest.
        const std::string published = system_md5(data);
        for (const std::vector<size_t>& steps : splits) {
            // Packs length and first step into one number, e.g. 56 bytes in steps of 13 traces as
            // 56013.
            SCOPED_TRACE(length * 1000 + steps[0]);
            EXPECT_EQ(split_digest(data, steps), published);
        }
    }
    // One published value for a message spanning many blocks.
    EXPECT_EQ(digest_in_steps(std::string(1000000, 'a'), {997}), "7707d6ae4e027c70eea2a935c2296f21");
}

TEST(Md5Test, BitCountCarriesIntoTheHighWord)
{
    MD5Context ctx;
    md5_init(&ctx);
    // As if 2^29 - 64 bytes had been added: the block buffer is empty.
    ctx.count[0] = 0xFFFFFE00u;
    std::string data = generated_bytes(128);
    // count holds bits: 128 bytes add 1024 = 0x400, and 0xFFFFFE00 + 0x400 = 0x1_00000200, so the
    // low word wraps to 0x200 and 1 carries into count[1].
    md5_update(&ctx, data.data(), data.size());
    EXPECT_EQ(ctx.count[0], 0x200u);
    EXPECT_EQ(ctx.count[1], 1u);
    // Three more bytes add 24 = 0x18 bits, giving 0x218 with no new carry.
    md5_update(&ctx, data.data(), 3);
    EXPECT_EQ(ctx.count[0], 0x218u);
    EXPECT_EQ(ctx.count[1], 1u);
}

TEST(Md5Test, InitialStateIsTheRfcOne)
{
    MD5Context ctx;
    // Filling with 0xAB first shows md5_init sets each checked field itself rather than relying on
    // zeroed memory.
    memset(&ctx, 0xAB, sizeof ctx);
    md5_init(&ctx);
    EXPECT_EQ(ctx.state[0], 0x67452301u);
    EXPECT_EQ(ctx.state[1], 0xefcdab89u);
    EXPECT_EQ(ctx.state[2], 0x98badcfeu);
    EXPECT_EQ(ctx.state[3], 0x10325476u);
    EXPECT_EQ(ctx.count[0], 0u);
    EXPECT_EQ(ctx.count[1], 0u);
}

TEST(Md5Test, HexNeedsRoomForThirtyThreeBytes)
{
    struct Case {
        size_t size;
        int result;
    } cases[] = {{0, 1}, {1, 1}, {32, 1}, {33, 0}, {256, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        char out[256];
        memset(out, '#', sizeof out);
        EXPECT_EQ(md5_hex("abc", out, c.size), c.result);
        if (c.result == 0) {
            EXPECT_STREQ(out, "900150983cd24fb0d6963f7d28e17f72");
        } else {
            // On refusal not one byte of out is written, not even a NUL.
            for (char ch : out)
                ASSERT_EQ(ch, '#');
        }
    }
    char out[64];
    EXPECT_EQ(md5_hex(nullptr, out, sizeof out), 1);
}

TEST(Md5Test, ToHexWritesLowerCaseFirstByteFirst)
{
    unsigned char digest[16];
    // i * 17 gives bytes 0x00, 0x11, up to 0xFF, each two equal digits; overwriting the ends with
    // 0xAB and 0x0F checks letter case, byte order and the leading zero of a small byte.
    for (int i = 0; i < 16; i++)
        digest[i] = (unsigned char)(i * 17);
    digest[0] = 0xAB;
    digest[15] = 0x0F;
    char out[MD5_HEX_SIZE + 1];
    memset(out, '#', sizeof out);
    md5_to_hex(digest, out);
    EXPECT_EQ(std::string(out), "ab112233445566778899aabbccddee0f");
    // The byte at index MD5_HEX_SIZE keeps its '#', so md5_to_hex writes no further.
    EXPECT_EQ(out[MD5_HEX_SIZE], '#');
}

TEST(Md5Test, FileDigestFromTheCurrentPosition)
{
    std::string name = temp_name();
    struct Case {
        const char* label;
        std::string data;
        long offset;
        const char* hex;
    } cases[] = {
        {"empty file", "", 0, "d41d8cd98f00b204e9800998ecf8427e"},
        {"whole file", "message digest", 0, "f96b697d7cb7938d525a2f31aaf161d0"},
        {"after a prefix", "xyzabc", 3, "900150983cd24fb0d6963f7d28e17f72"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        write_file(name, c.data);
        FILE* f = fopen(name.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        // md5_file reads from where the stream stands, so seeking 3 bytes into "xyzabc" gives the
        // digest of "abc".
        fseek(f, c.offset, SEEK_SET);
        unsigned char digest[16];
        EXPECT_EQ(md5_file(f, digest), 0);
        fclose(f);
        EXPECT_EQ(hex_of(digest), c.hex);
    }
    remove(name.c_str());
}

TEST(Md5Test, FileReadErrorIsReportedAndDigestStillWritten)
{
    std::string name = temp_name();
    FILE* f = fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    unsigned char digest[16];
    memset(digest, 0, sizeof digest);
    // Reading a stream opened only for writing fails.
    EXPECT_EQ(md5_file(f, digest), -1);
    fclose(f);
    remove(name.c_str());
    // Despite the read error, digest holds the empty-message value rather than the zeros it
    // started with.
    EXPECT_EQ(hex_of(digest), "d41d8cd98f00b204e9800998ecf8427e");
    // A null stream is refused with -1 as well.
    EXPECT_EQ(md5_file(nullptr, digest), -1);
}

TEST(Md5Test, LargeFileAgreesWithTheSystemTool)
{
    std::string name = temp_name();
    // A few megabytes that end part-way into a read block and a digest block.
    write_file(name, generated_bytes(3 * 1024 * 1024 + 1234567 % 1000 + 37));
    FILE* f = fopen(name.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char digest[16];
    EXPECT_EQ(md5_file(f, digest), 0);
    fclose(f);

    std::string cmd = "md5sum '" + name + "'";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    char line[256] = "";
    char* got = fgets(line, sizeof line, p);
    int status = pclose(p);
    remove(name.c_str());
    ASSERT_NE(got, nullptr);
    // A zero status shows md5sum itself succeeded before its digits are trusted.
    ASSERT_EQ(status, 0);
    EXPECT_EQ(hex_of(digest), std::string(line, 32));
}

class Md5CheckListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The first argument is 0 here and 1 in the verbose tests; "md5" becomes the prefix of
        // each message, and TearDown clears it again.
        md5_check_configure(0, 0, "md5");
        data_name = temp_name("-data");
        list_name = temp_name("-list");
        write_file(data_name, "abc");
    }
    void TearDown() override
    {
        md5_check_configure(0, 0, "");
        remove(data_name.c_str());
        remove(list_name.c_str());
    }

    // Writes the list, runs md5_check_list on it with stderr captured, and returns the code while
    // handing back the captured text.
    int check(const std::string& list, std::string* err)
    {
        write_file(list_name, list);
        FILE* f = fopen(list_name.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        testing::internal::CaptureStderr();
        int result = md5_check_list(f);
        *err = testing::internal::GetCapturedStderr();
        fclose(f);
        return result;
    }

    std::string data_name;
    std::string list_name;
};

const char* const abc_hex = "900150983cd24fb0d6963f7d28e17f72";
// zero_hex matches no file here, and abc_hex_upper is the right digest in capitals, which the
// checker doesn't take as a digest line.
const char* const zero_hex = "00000000000000000000000000000000";
const char* const abc_hex_upper = "900150983CD24FB0D6963F7D28E17F72";

TEST_F(Md5CheckListTest, ResultsAndMessages)
{
    const std::string d = data_name;
    // The same file one folder up: a ".." name must be refused, not merely missing.
    write_file("../" + d, "abc");
    // The rows show the codes: 0 when every checked file matches, 1 after a mismatch, 2 when a
    // listed file can't be opened but another was checked, 3 when nothing was checked even if an
    // open failed. Both "  " and " *" separators are accepted; malformed lines are skipped
    // silently, except an unknown mode character, which is reported.
    struct Case {
        const char* label;
        std::string list;
        int result;
        std::string err;
    } cases[] = {
        {"text mode match", std::string(abc_hex) + "  " + d + "\n", 0, ""},
        {"binary mode match", std::string(abc_hex) + " *" + d + "\n", 0, ""},
        {"last line without line end", std::string(abc_hex) + "  " + d, 0, ""},
        {"mismatch", std::string(zero_hex) + "  " + d + "\n", 1, "md5: MD5 check failed for '" + d + "'\n"},
        // A file that cannot be opened is not checked.
        {"missing file alone", std::string(abc_hex) + "  nosuch-" + d + "\n", 3,
         "md5: can't open nosuch-" + d + "\nmd5: no files checked\n"},
        {"missing file beside a match", std::string(abc_hex) + "  nosuch-" + d + "\n" + abc_hex + "  " + d + "\n", 2,
         "md5: can't open nosuch-" + d + "\n"},
        {"missing wins over mismatch", std::string(zero_hex) + "  " + d + "\n" + abc_hex + "  nosuch-" + d + "\n", 2,
         "md5: MD5 check failed for '" + d + "'\nmd5: can't open nosuch-" + d + "\n"},
        {"upper-case digits skipped silently", std::string(abc_hex_upper) + "  " + d + "\n", 3,
         "md5: no files checked\n"},
        {"unknown mode character", std::string(abc_hex) + " #" + d + "\n", 3,
         "md5: unrecognized line: " + std::string(abc_hex) + " #" + d + "\nmd5: no files checked\n"},
        {"no space after digits", std::string(abc_hex) + "*" + d + "\n", 3, "md5: no files checked\n"},
        {"short digest", std::string(abc_hex).substr(0, 31) + "  " + d + "\n", 3, "md5: no files checked\n"},
        {"empty name", std::string(abc_hex) + "  \n", 3, "md5: no files checked\n"},
        {"name too long", std::string(abc_hex) + "  " + std::string(255, 'n') + "\n", 3, "md5: no files checked\n"},
        {"empty list", "", 3, "md5: no files checked\n"},
        {"bad lines around a good one", "junk\n" + std::string(abc_hex) + "  " + d + "\n\n", 0, ""},
        {"parent folder refused", std::string(abc_hex) + "  ../" + d + "\n", 3,
         "md5: can't open ../" + d + "\nmd5: no files checked\n"},
        {"absolute path refused", std::string(abc_hex) + "  /etc/hostname\n" + abc_hex + "  " + d + "\n", 2,
         "md5: can't open /etc/hostname\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string err;
        EXPECT_EQ(check(c.list, &err), c.result);
        EXPECT_EQ(err, c.err);
    }
    remove(("../" + d).c_str());
}

TEST_F(Md5CheckListTest, VerboseModeListsEveryFile)
{
    md5_check_configure(1, 0, "md5");
    const std::string longer = data_name + "-second";
    write_file(longer, "abc");
    std::string list = std::string(abc_hex) + "  " + data_name + "\n" + zero_hex + " *" + longer + "\n";
    std::string err;
    EXPECT_EQ(check(list, &err), 1);
    remove(longer.c_str());

    char expected[1024];
    // Verbose lines pad each name with %-*s to at least 14 columns, or to its own length when
    // longer.
    int width = (int)std::max<size_t>(14, data_name.size());
    int width2 = (int)std::max<size_t>(width, longer.size());
    snprintf(expected, sizeof expected, "%-*s OK\n%-*s FAILED\nmd5: 1 of 2 file(s) failed MD5 check\n", width,
             data_name.c_str(), width2, longer.c_str());
    EXPECT_EQ(err, expected);
}

TEST_F(Md5CheckListTest, VerboseNameComesBeforeAnOpenError)
{
    md5_check_configure(1, 0, "md5");
    const std::string missing = "nosuch-" + data_name;
    std::string list = std::string(abc_hex) + "  " + missing + "\n" + zero_hex + "  " + data_name + "\n";
    std::string err;
    EXPECT_EQ(check(list, &err), 2);
    char expected[1024];
    int width = (int)std::max<size_t>(14, missing.size());
    // The missing file is not counted among the checked ones.
    snprintf(expected, sizeof expected, "%-*s md5: can't open %s\n%-*s FAILED\nmd5: 1 of 1 file(s) failed MD5 check\n",
             width, missing.c_str(), missing.c_str(), width, data_name.c_str());
    EXPECT_EQ(err, expected);
}

TEST_F(Md5CheckListTest, VerboseNamesArePaddedToFourteen)
{
    md5_check_configure(1, 1, "md5");
    // "m5-" plus at most three digits is at most six characters, e.g. "m5-42" padded with nine
    // spaces to 14.
    const std::string short_name = "m5-" + std::to_string(getpid() % 1000);
    write_file(short_name, "abc");
    std::string err;
    EXPECT_EQ(check(std::string(abc_hex) + "  " + short_name + "\n", &err), 0);
    remove(short_name.c_str());
    EXPECT_EQ(err, short_name + std::string(14 - short_name.size(), ' ') + " OK\n");
}

}  // namespace

namespace {

// A listed FIFO would block the check forever, and a symbolic link (or a
// folder that is one) could lead it out of the working directory: neither is
// opened, and the check goes on with the next line.
TEST_F(Md5CheckListTest, FifosAndSymbolicLinksAreNotOpened)
{
    const std::string d = data_name;
    const std::string fifo = temp_name("-fifo");
    const std::string link = temp_name("-link");
    const std::string dir_link = temp_name("-dirlink");
    // A FIFO, a link to the same file one folder up, a link to the parent folder, and that file
    // itself in the parent, so each refusal comes from the kind of path, not a missing target.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, symlink(("../" + d).c_str(), link.c_str()));
    ASSERT_EQ(0, symlink("..", dir_link.c_str()));
    write_file("../" + d, "abc");
    const struct {
        const char* label;
        std::string name;
    } cases[] = {{"fifo", fifo}, {"link out of the folder", link}, {"folder link out", dir_link + "/" + d}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::string err;
        // Each refused entry is followed by a good line, so code 2 and a lone open error show the
        // check went on past it.
        EXPECT_EQ(2, check(std::string(abc_hex) + "  " + c.name + "\n" + abc_hex + "  " + d + "\n", &err));
        EXPECT_EQ("md5: can't open " + c.name + "\n", err);
    }
    // A plain file below a real folder is still checked.
    std::string err;
    // A "./" prefix stays inside the working directory and is accepted.
    EXPECT_EQ(0, check(std::string(abc_hex) + "  ./" + d + "\n", &err));
    EXPECT_EQ("", err);
    remove(fifo.c_str());
    remove(link.c_str());
    remove(dir_link.c_str());
    remove(("../" + d).c_str());
}

}  // namespace

/*
 * Tests the download queue and its frame pump against a local HTTP peer that serves scripted
 * routes. Lines are queued as "url path [check]", then pumped until nothing is pending, and each
 * test checks the files left on disk, the lines printed to stderr, the requests the peer saw and
 * the notices passed to download_notify. The fixture gives each test its own working folder, and
 * TearDown resets the global download, hook and content-server state in reverse order. The
 * DownloadQueue, DownloadInflate and DownloadCheck tests run without the fixture and touch only
 * the queue, inflate_file and download_is_current.
 */
#include "custom/downloads.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/md5.h"
#include "custom/download_hooks.h"
#include "custom/download_local.h"
#include "net/content_server.h"
#include "tests/support/http_peer.h"

using vk_test_support::HttpPeer;
using vk_test_support::HttpRoute;

namespace {

// Builds a route for the peer; location is sent only by the redirect rows, and an empty one means
// none.
HttpRoute answer(const std::string& target, int status, const std::string& body, const std::string& location = "")
{
    HttpRoute r;
    r.target = target;
    r.status = status;
    r.body = body;
    r.location = location;
    return r;
}

// Gives the hex MD5 of data, the form a check field takes; the tests rely on it not being upper
// case, since to_upper of it is used as a digest that differs.
std::string md5_of(const std::string& data)
{
    MD5Context ctx;
    md5_init(&ctx);
    md5_update(&ctx, data.data(), data.size());
    unsigned char digest[16];
    md5_final(digest, &ctx);
    char hex[MD5_HEX_SIZE];
    md5_to_hex(digest, hex);
    return hex;
}

std::string to_upper(std::string s)
{
    for (char& c : s)
        c = (char)toupper((unsigned char)c);
    return s;
}

// Compresses at level 9 into a buffer of compressBound's worst-case size, then shrinks it to the
// size compress2 wrote back.
std::string zlib_of(const std::string& data)
{
    uLongf size = compressBound(data.size());
    std::string out(size, '\0');
    compress2((Bytef*)&out[0], &size, (const Bytef*)data.data(), data.size(), 9);
    out.resize(size);
    return out;
}

// More zeros than any file may inflate to, streamed so the plain text never sits in memory.
std::string zlib_bomb()
{
    // Feeds 65 blocks of 1 MiB of zeros (blocks 0 through 64), so the stream inflates to 65 MiB;
    // the last block uses Z_FINISH to close the stream.
    std::string out;
    z_stream s = {};
    deflateInit(&s, 9);
    std::vector<unsigned char> zeros(1 << 20, 0);
    unsigned char buf[1 << 16];
    for (int block = 0; block <= 64; block++) {
        s.next_in = zeros.data();
        s.avail_in = (uInt)zeros.size();
        const int flush = block == 64 ? Z_FINISH : Z_NO_FLUSH;
        // Drains deflate into the 64 KiB buffer until a call leaves room over, which means all the
        // output for this input was taken.
        do {
            s.next_out = buf;
            s.avail_out = sizeof buf;
            deflate(&s, flush);
            out.append((char*)buf, sizeof buf - s.avail_out);
        } while (s.avail_out == 0);
    }
    deflateEnd(&s);
    return out;
}

// Reads the whole file as binary; a missing file gives an empty string.
std::string file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& data) { std::ofstream(path, std::ios::binary) << data; }

// True when stat succeeds; it does not tell a file from a folder.
bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Skips every name starting with a dot, so "." and ".." as well as hidden files are left out; a
// folder that cannot be opened gives an empty list.
std::vector<std::string> names_in(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (struct dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

// Uses lstat so that a symbolic link is unlinked and never followed into another folder.
void remove_tree(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        for (const std::string& name : names_in(path))
            remove_tree(path + "/" + name);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

// Global record of download_notify calls: how many there were and the arguments of the last one.
struct Notice {
    int calls, changed, show, flames;
};
Notice notice;
void count_notice(int changed, int show, int flames)
{
    notice.calls++;
    notice.changed = changed;
    notice.show = show;
    notice.flames = flames;
}

// Each test runs in a folder of its own (the downloads write relative paths)
// with the downloads started and the content server pointed at a local peer.
class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old folder is kept so TearDown can leave the temporary one before deleting it.
        ASSERT_NE(nullptr, getcwd(old_dir_, sizeof old_dir_));
        snprintf(dir_, sizeof dir_, "/tmp/DownloadTest.%d.XXXXXX", (int)getpid());
        ASSERT_NE(nullptr, mkdtemp(dir_));
        // The folder must be current before init_downloads, because the queued paths are relative
        // to it.
        ASSERT_EQ(0, chdir(dir_));
        mkdir("custom", 0755);
        mkdir("custom/bob", 0755);
        ASSERT_EQ(0, init_downloads());
        // notice is global, so it is reset here or counts would carry over from the last test.
        notice = Notice{};
        download_notify = &count_notice;
        // Lets the content server take the peer's plain http loopback address; TearDown turns it
        // off again.
        content_server_allow_loopback_http(1);
        DownloadHooks hooks{};
        hooks.server_url = &content_server_url;
        set_download_hooks(&hooks);
        ASSERT_TRUE(peer_.listening());
        // Points the server URL hook at the peer, so the "/cp/..." list requests reach it.
        ASSERT_EQ(0, content_server_set_url(peer_.base().c_str()));
    }
    void TearDown() override
    {
        // Downloads are shut down first so no transfer is still writing into the folder removed
        // below.
        shutdown_downloads();
        // Restores the stall limit that StalledTransferIsGivenUp lowers, since the setting
        // outlives a test.
        download_set_stall_seconds(60);
        set_download_hooks(nullptr);
        content_server_set_url(nullptr);
        content_server_allow_loopback_http(0);
        EXPECT_EQ(0, chdir(old_dir_));
        remove_tree(dir_);
    }
    std::string url(const std::string& target) const { return peer_.base() + target; }
    // Pumps as the frame loop does until nothing is pending; false when that took over 20 s.
    static bool run_until_idle()
    {
        // Twenty seconds is the bound; a test that passes the limit fails its ASSERT_TRUE instead
        // of hanging.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (count_pending_downloads() != 0) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            pump_downloads();
            // The 1 ms sleep stands in for the time between frames and lets the peer's thread run.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    HttpPeer peer_{"unrouted"};
    char old_dir_[4096];
    char dir_[256];
};

TEST_F(DownloadTest, CurrentFileIsDroppedAtQueueTimeOtherChecksAreFetched)
{
    const std::string old_text = "old texture";
    const std::string digest = md5_of(old_text);
    struct Row {
        std::string check;
        int queued;  // queue_download's result
        std::string error;
    };
    // What arrives is held to a digest of either case; the queue drops only an exact match.
    const Row rows[] = {
        {digest, 3, ""},
        {to_upper(digest), 0, ""},
        {"0", 0, ""},
        {"1", 0, ""},
        {"", 0, ""},
        {"12", 0, ""},
        {md5_of("other"), 0, "Download of custom/bob/t.tga does not match its digest\n"},
    };
    // Each row rewrites the old file and adds the route again, so rows do not depend on one
    // another.
    for (const Row& r : rows) {
        SCOPED_TRACE("check '" + r.check + "'");
        write_file("custom/bob/t.tga", old_text);
        peer_.add_route(answer("/t.tga", 200, old_text));
        const int before = peer_.request_count();
        EXPECT_EQ(r.queued, queue_download((url("/t.tga") + " custom/bob/t.tga " + r.check).c_str()));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(run_until_idle());
        EXPECT_EQ(r.error, testing::internal::GetCapturedStderr());
        // Rows that were queued cost exactly one request; the dropped row costs none.
        EXPECT_EQ(r.queued == 0 ? 1 : 0, peer_.request_count() - before);
        EXPECT_EQ(old_text, file_bytes("custom/bob/t.tga"));
        // The folder holds only t.tga afterwards, so no temporary file was left behind.
        EXPECT_EQ(std::vector<std::string>{"t.tga"}, names_in("custom/bob"));
    }
    // A missing file is fetched whatever its check.
    queue_download((url("/n.tga") + " custom/bob/n.tga " + digest).c_str());
    // Left pending on purpose; TearDown's shutdown_downloads abandons it.
    EXPECT_EQ(1, count_pending_downloads());
}

TEST_F(DownloadTest, ArrivingFileReplacesTheOldOneWithNoCacheHeaders)
{
    write_file("custom/bob/t.tga", "old");
    peer_.add_route(answer("/t.tga", 200, "new texture"));
    // The destination folder sub does not exist yet, so the download has to create it.
    ASSERT_EQ(0, queue_download((url("/t.tga") + " custom/bob/sub/t.tga " + md5_of("new texture")).c_str()));
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ("new texture", file_bytes("custom/bob/sub/t.tga"));
    EXPECT_EQ(std::vector<std::string>{"t.tga"}, names_in("custom/bob/sub"));
    const std::string head = peer_.request_head(peer_.find_request("/t.tga"));
    // Both no-cache headers must be sent, so that a cache between the game and the server does not
    // hand back an old copy.
    EXPECT_NE(std::string::npos, head.find("\r\nPragma: no-cache\r\n"));
    EXPECT_NE(std::string::npos, head.find("\r\nCache-Control: no-cache\r\n"));
    EXPECT_EQ(1, notice.calls);
    // A file that was replaced reports changed as 1 in its single notice.
    EXPECT_EQ(1, notice.changed);
}

TEST_F(DownloadTest, NotFoundPrintsTheCurlErrorAndKeepsTheOldFile)
{
    write_file("custom/bob/t.tga", "old");
    peer_.add_route(answer("/t.tga", 404, "missing"));
    queue_download((url("/t.tga") + " custom/bob/t.tga 0").c_str());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(run_until_idle());
    // A 404 ends the transfer as libcurl error 22, the code it gives for HTTP errors when asked to
    // fail on them; a failed transfer sends no notice.
    EXPECT_EQ("curl error 22\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ("old", file_bytes("custom/bob/t.tga"));
    EXPECT_EQ(std::vector<std::string>{"t.tga"}, names_in("custom/bob"));
    EXPECT_EQ(0, notice.calls);
}

TEST_F(DownloadTest, ZlibFileArrivesInflatedWithNoTemporaryLeft)
{
    const std::string text(100000, 'q');
    peer_.add_route(answer("/t.tga.zlib", 200, zlib_of(text)));
    // With check "0" the inflated file is taken unchecked; with the MD5 of the plain text it must
    // match, which shows the digest is taken over the inflated bytes, not the zlib ones.
    for (const std::string& check : {std::string("0"), md5_of(text)}) {
        SCOPED_TRACE(check);
        write_file("custom/bob/t.tga", "old");
        queue_download((url("/t.tga.zlib") + " custom/bob/t.tga " + check).c_str());
        ASSERT_TRUE(run_until_idle());
        EXPECT_EQ(text, file_bytes("custom/bob/t.tga"));
        EXPECT_EQ(std::vector<std::string>{"t.tga"}, names_in("custom/bob"));
    }
}

// Size of path, -1 when it is missing.
long long size_of(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (long long)st.st_size : -1;
}

// One pump takes only so much of a fast body and inflates only so much of an arrived zlib file, so
// that the frame it runs in is not held: the file being written grows a bounded step per pump.
TEST_F(DownloadTest, EachPumpTakesABoundedStep)
{
    // 20 MiB of one letter compresses small, so the body comes in at once and only the inflate
    // stage is spread over pumps.
    const std::string plain(20 * 1024 * 1024, 'z');
    const struct {
        const char* name;
        HttpRoute route;
        const char* growing;  // the file the pump writes to, step by step
    } rows[] = {
        {"fast body", answer("/big.tga", 200, std::string(16 * 1024 * 1024, 'b')), "custom/bob/big.tga.tmp"},
        {"inflating file", answer("/big.tga.zlib", 200, zlib_of(plain)), "custom/bob/big.tga.inf.tmp"},
    };
    // A write of libcurl or an output chunk of zlib may cross the bound once.
    const long long step = DOWNLOAD_PUMP_BYTES + 64 * 1024;
    // Both rows write custom/bob/big.tga, so the file is removed first; otherwise the row would
    // start with a current file.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        remove("custom/bob/big.tga");
        peer_.add_route(row.route);
        ASSERT_EQ(0, queue_download((url(row.route.target) + " custom/bob/big.tga 0").c_str()));
        long long last = 0, largest = 0;
        int pumps = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (count_pending_downloads() != 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), end);
            pump_downloads();
            pumps++;
            // size_of gives -1 while the growing file does not exist yet, so it counts as 0 here.
            const long long now = std::max(0LL, size_of(row.growing));
            // Because each step is bounded, 16 MiB at a step of at most DOWNLOAD_PUMP_BYTES plus
            // 64 KiB needs many pumps, not one.
            EXPECT_LE(now - last, step) << "pump " << pumps;
            largest = std::max(largest, now);
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const long long whole = size_of("custom/bob/big.tga");
        // The inflate row runs last, so the plain text is what is left on disk for the check after
        // the loop.
        EXPECT_EQ(row.route.target == "/big.tga" ? 16LL * 1024 * 1024 : (long long)plain.size(), whole);
        // The file was seen nearly whole before it replaced the local one: it grew over many pumps.
        EXPECT_GE(largest, whole - step);
        EXPECT_EQ(std::vector<std::string>{"big.tga"}, names_in("custom/bob"));
    }
    EXPECT_EQ(plain, file_bytes("custom/bob/big.tga"));
}

TEST_F(DownloadTest, TextureListChainsItsLinesAndNotifiesOnce)
{
    write_file("custom/bob/b.tga", "current");
    // The list mixes a comment, a CRLF ending, a blank line, leading spaces and a line with no
    // check, all of which must be parsed.
    const std::string list = "# bob's textures\n" + url("/a.tga") + " custom/bob/a.tga 0\r\n\n   " + url("/b.tga") +
                             " custom/bob/b.tga " + md5_of("current") + "\n" + url("/c.tga.zlib") +
                             " custom/bob/c.tga\n";
    // queue_custom_downloads asks for the texture list and the item file; the list is saved to
    // custom.tmp and its lines are then queued.
    peer_.add_route(answer("/cp/textures.php?username=bob", 200, list));
    peer_.add_route(answer("/cp/items.php?username=bob", 200, "ITEMS"));
    peer_.add_route(answer("/a.tga", 200, "A"));
    peer_.add_route(answer("/c.tga.zlib", 200, zlib_of("C")));
    ASSERT_EQ(0, queue_custom_downloads("bob"));
    ASSERT_TRUE(run_until_idle());
    // Three files arrive, yet the whole chain ends in a single notice with changed and show set.
    EXPECT_EQ(1, notice.calls);
    EXPECT_EQ(1, notice.changed);
    EXPECT_EQ(1, notice.show);
    EXPECT_EQ(0, notice.flames);
    EXPECT_EQ(list, file_bytes("custom.tmp"));
    EXPECT_EQ("ITEMS", file_bytes("custom/bob/item.dat"));
    EXPECT_EQ("A", file_bytes("custom/bob/a.tga"));
    EXPECT_EQ("C", file_bytes("custom/bob/c.tga"));
    // b.tga already matches its digest, so it is dropped at queue time and never requested.
    EXPECT_EQ(-1, peer_.find_request("/b.tga"));
    // Four requests: the texture list, items, a.tga and c.tga.zlib.
    EXPECT_EQ(4, peer_.request_count());
    // A list that names no file still ends in one notice; the flame cache says so.
    peer_.add_route(answer("/cp/flames.php", 200, "FLAME0 0; 1 5 5\n"));
    // A flame cache download alone sends a notice of its own, with flames set and nothing changed.
    queue_download((url("/cp/flames.php") + " data/flames.dat 0").c_str());
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ(2, notice.calls);
    EXPECT_EQ(0, notice.changed);
    EXPECT_EQ(0, notice.show);
    EXPECT_EQ(1, notice.flames);
}

TEST_F(DownloadTest, UserNameIsEscapedOrRefused)
{
    // The name is percent-encoded into the query, with the UTF-8 bytes of "ö" as %C3%B6, while the
    // local path keeps the raw name.
    ASSERT_EQ(0, queue_custom_downloads("a&b#c\xc3\xb6"));
    ASSERT_EQ(2, count_pending_downloads());
    EXPECT_EQ(url("/cp/textures.php?username=a%26b%23c%C3%B6"), download_request_get(0)->url);
    EXPECT_STREQ("custom.tmp", download_request_get(0)->file);
    EXPECT_EQ(url("/cp/items.php?username=a%26b%23c%C3%B6"), download_request_get(1)->url);
    EXPECT_STREQ("custom/a&b#c\xc3\xb6/item.dat", download_request_get(1)->file);
    clear_downloads();
    // Each of these names is refused with result 2 and one line on stderr, and nothing is queued,
    // not even the item file.
    for (const char* name : {"../x", "a/b", "", "..", "a b", "a\tb"}) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStderr();
        EXPECT_EQ(2, queue_custom_downloads(name));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(1, std::count(err.begin(), err.end(), '\n'));
        EXPECT_EQ(0, count_pending_downloads());
    }
}

TEST_F(DownloadTest, PendingCountsTheRunningTransferAndTheWaitingOnes)
{
    HttpRoute stall = answer("/slow.tga", 200, std::string(1000, 's'));
    stall.stall = true;
    // The peer stops after 10 bytes, so the first transfer stays running through the checks below.
    stall.stall_after = 10;
    peer_.add_route(stall);
    queue_download((url("/slow.tga") + " custom/bob/a.tga 0").c_str());
    queue_download((url("/b.tga") + " custom/bob/b.tga 0").c_str());
    queue_download((url("/c.tga") + " custom/bob/c.tga 0").c_str());
    EXPECT_EQ(3, count_pending_downloads());
    pump_downloads();
    // After one pump the first request has left the queue to run, yet it is still counted: one
    // running plus two waiting.
    EXPECT_EQ(3, count_pending_downloads());
    // Only indexes 0 and 1 are left in the queue, holding b and c.
    EXPECT_NE(nullptr, download_request_get(1));
    EXPECT_EQ(nullptr, download_request_get(2));
}

TEST_F(DownloadTest, StallNeverHoldsThePumpAndQuitsCleanly)
{
    write_file("custom/bob/a.tga", "old");
    HttpRoute stall = answer("/slow.tga", 200, std::string(1000, 's'));
    stall.stall = true;
    // 100 bytes arrive before the stall, enough to create the temporary file checked below.
    stall.stall_after = 100;
    peer_.add_route(stall);
    queue_download((url("/slow.tga") + " custom/bob/a.tga 0").c_str());
    // A pump that waited for the server would wait out the stall limit, and the transfer would be over.
    for (int frame = 0; frame < 200; frame++) {
        pump_downloads();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(1, count_pending_downloads());
    EXPECT_TRUE(exists("custom/bob/a.tga.tmp"));
    // Quitting abandons the transfer: no temporary file, the old one kept.
    shutdown_downloads();
    EXPECT_EQ(0, count_pending_downloads());
    EXPECT_EQ(std::vector<std::string>{"a.tga"}, names_in("custom/bob"));
    EXPECT_EQ("old", file_bytes("custom/bob/a.tga"));
}

TEST_F(DownloadTest, StalledTransferIsGivenUp)
{
    write_file("custom/bob/a.tga", "old");
    // A one-second limit makes the stall end in libcurl's timeout, error 28, and the next request
    // still runs after it.
    download_set_stall_seconds(1);
    HttpRoute stall = answer("/slow.tga", 200, std::string(1000, 's'));
    stall.stall = true;
    stall.stall_after = 0;
    peer_.add_route(stall);
    peer_.add_route(answer("/next.tga", 200, "next"));
    queue_download((url("/slow.tga") + " custom/bob/a.tga 0").c_str());
    queue_download((url("/next.tga") + " custom/bob/n.tga 0").c_str());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(run_until_idle());
    EXPECT_EQ("curl error 28\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ("old", file_bytes("custom/bob/a.tga"));
    EXPECT_EQ("next", file_bytes("custom/bob/n.tga"));
}

// Content that arrives but must not be used: each refusal is one line, the old file stays, no temporary is left,
// and the queue's notice still comes.
TEST_F(DownloadTest, RefusedContentKeepsTheOldFile)
{
    // Sent without a length, so the size limit can only be enforced while the body is being
    // written.
    HttpRoute no_length = answer("/endless.tga", 200, std::string(33 * 1024 * 1024, 'x'));
    no_length.no_length = true;
    struct Row {
        const char* name;
        HttpRoute route;
        std::string check;
        std::string error;
        // Refusals after arrival still send one notice; transfers that libcurl itself ended send
        // none.
        int notices;  // a transfer that failed tells nobody
    };
    const Row rows[] = {
        {"digest mismatch", answer("/f.tga", 200, "bad"), md5_of("good"),
         "Download of custom/bob/f.tga does not match its digest\n", 1},
        {"corrupt zlib", answer("/f.tga.zlib", 200, "not zlib at all"), "0",
         "zpipe: invalid or incomplete deflate data\n", 1},
        {"truncated zlib", answer("/f.tga.zlib", 200, zlib_of(std::string(5000, 'a')).substr(0, 20)), "0",
         "zpipe: invalid or incomplete deflate data\n", 1},
        {"zlib bomb", answer("/f.tga.zlib", 200, zlib_bomb()), "0", "zpipe: invalid or incomplete deflate data\n", 1},
        {"oversize body", answer("/f.tga", 200, std::string(33 * 1024 * 1024, 'x')), "0", "curl error 63\n", 0},
        {"oversize body without a length", no_length, "0", "curl error 23\n", 0},
        {"redirect to ftp", answer("/f.tga", 302, "", "ftp://127.0.0.1/f.tga"), "0", "curl error 1\n", 0},
        {"endless redirects", answer("/f.tga", 302, "", "/f.tga"), "0", "curl error 47\n", 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        write_file("custom/bob/f.tga", "old");
        peer_.add_route(r.route);
        // Reset per row, since each row's notice count is checked on its own.
        notice = Notice{};
        ASSERT_EQ(0, queue_download((url(r.route.target) + " custom/bob/f.tga " + r.check).c_str()));
        testing::internal::CaptureStderr();
        ASSERT_TRUE(run_until_idle());
        EXPECT_EQ(r.error, testing::internal::GetCapturedStderr());
        EXPECT_EQ("old", file_bytes("custom/bob/f.tga"));
        EXPECT_EQ(std::vector<std::string>{"f.tga"}, names_in("custom/bob"));
        EXPECT_EQ(r.notices, notice.calls);
    }
}

// A list from the server may name only files the game expects to be replaced.
TEST_F(DownloadTest, TextureListLinesOutsideTheUserFoldersAreRefused)
{
    // Three lines point outside the allowed files or name a disallowed kind; only the last one is
    // fetched.
    const std::string list = url("/a") + " ../x.tga 0\n" + url("/a") + " /tmp/x.tga 0\n" + url("/a") +
                             " custom/bob/evil.lua 0\n" + url("/a") + " custom/bob/a.tga 0\n";
    peer_.add_route(answer("/list", 200, list));
    peer_.add_route(answer("/a", 200, "A"));
    queue_download((url("/list") + " custom.tmp 0").c_str());
    testing::internal::CaptureStderr();
    ASSERT_TRUE(run_until_idle());
    const std::string err = testing::internal::GetCapturedStderr();
    // Each refusal prints the whole line as it was received, one per line, in list order.
    EXPECT_EQ("Download request refused: " + url("/a") + " ../x.tga 0\nDownload request refused: " + url("/a") +
                  " /tmp/x.tga 0\nDownload request refused: " + url("/a") + " custom/bob/evil.lua 0\n",
              err);
    EXPECT_EQ("A", file_bytes("custom/bob/a.tga"));
    EXPECT_FALSE(exists("custom/bob/evil.lua"));
    // Two requests: the list and the one accepted file.
    EXPECT_EQ(2, peer_.request_count());
}

// Runs without the fixture, so only queueing is tried; clear_downloads keeps each row alone in the
// queue.
TEST(DownloadQueue, AcceptsOnlyFilesADownloadMayReplace)
{
    struct Row {
        const char* line;
        int result;
    };
    // Results: 0 queued, 2 refused with one "Download request refused" line, 4 for an empty or
    // blank line that prints nothing.
    const Row rows[] = {
        {"http://127.0.0.1/f data/flames.dat 0", 0},
        {"https://127.0.0.1/f custom.tmp 0", 0},
        {"http://127.0.0.1/f custom/bob/a.tga", 0},
        {"  http://127.0.0.1/f custom/bob/x/y.tga 1 \r\n", 0},
        {"http://127.0.0.1/f custom/.bob/a.tga 0", 0},
        {"", 4},
        {" \r\n", 4},
        {"http://127.0.0.1/f", 2},
        {"ftp://127.0.0.1/f custom/bob/a.tga 0", 2},
        {"file:///etc/passwd custom/bob/a.tga 0", 2},
        {"http://127.0.0.1/f ../a.tga 0", 2},
        {"http://127.0.0.1/f /etc/a.tga 0", 2},
        {"http://127.0.0.1/f custom/../a.tga 0", 2},
        {"http://127.0.0.1/f custom/bob/../../a.tga 0", 2},
        {"http://127.0.0.1/f custom/bob/a.lua 0", 2},
        {"http://127.0.0.1/f custom/bob/a.VKS 0", 2},
        // Only the kinds of file the game reads from a user's folder: never a library a script's
        // require could load, nor any other kind.
        {"http://127.0.0.1/f custom/bob/b.obj 0", 0},
        {"http://127.0.0.1/f custom/bob/item.dat 0", 0},
        {"http://127.0.0.1/f custom/bob/c.ogg 0", 0},
        {"http://127.0.0.1/f custom/bob/d.WAV 0", 0},
        {"http://127.0.0.1/f custom/bob/x.so 0", 2},
        {"http://127.0.0.1/f custom/bob/x.SO 0", 2},
        {"http://127.0.0.1/f custom/bob/libx.so.1 0", 2},
        {"http://127.0.0.1/f custom/bob/x.dll 0", 2},
        {"http://127.0.0.1/f custom/bob/x.tga.so 0", 2},
        {"http://127.0.0.1/f custom/bob/x.txt 0", 2},
        {"http://127.0.0.1/f custom/bob/tga 0", 2},
        {"http://127.0.0.1/f custom/bob/x 0", 2},
        {"http://127.0.0.1/f data/script/a.tga 0", 2},
        {"http://127.0.0.1/f custom/a.tga 0", 2},
        {"http://127.0.0.1/f custom/bob/ 0", 2},
        {"http://127.0.0.1/f custom//a.tga 0", 2},
        {"http://127.0.0.1/f data/flames.dat.x 0", 2},
        {"http://127.0.0.1/f custom.tmpx 0", 2},
        {"http://127.0.0.1/f custom\\bob\\a.tga 0", 2},
        {"http://127.0.0.1/f custom/bob/a.tga 0123456789012345678901234567890123456789012345678901234567890123456789"
         "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789012345"
         "678901234567890123456789012345678901234567890123456789012345678901234567890123456789",
         2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.line);
        clear_downloads();
        testing::internal::CaptureStderr();
        EXPECT_EQ(r.result, queue_download(r.line));
        const std::string err = testing::internal::GetCapturedStderr();
        // Only refusals print, and each prints exactly one line.
        EXPECT_EQ(r.result == 2 ? 1 : 0, std::count(err.begin(), err.end(), '\n'));
        if (r.result == 2) {
            EXPECT_EQ(0u, err.find("Download request refused: "));
        }
        EXPECT_EQ(r.result == 0 ? 1 : 0, count_pending_downloads());
    }
    clear_downloads();
}

TEST(DownloadQueue, KeepsOrderAndDropsWhenFull)
{
    clear_downloads();
    for (int i = 0; i < DOWNLOAD_QUEUE_SIZE; i++)
        ASSERT_EQ(0, queue_download(("http://127.0.0.1/" + std::to_string(i) + " custom/bob/a.tga 0").c_str()));
    // A full queue returns 1 and keeps what it held.
    EXPECT_EQ(1, queue_download("http://127.0.0.1/x custom/bob/a.tga 0"));
    EXPECT_EQ(DOWNLOAD_QUEUE_SIZE, count_pending_downloads());
    EXPECT_STREQ("http://127.0.0.1/0", download_request_get(0)->url);
    // The last URL expects DOWNLOAD_QUEUE_SIZE to be 1024, and order is kept first in, first out.
    EXPECT_STREQ("http://127.0.0.1/1023", download_request_get(DOWNLOAD_QUEUE_SIZE - 1)->url);
    // Indexes past the end and below zero both give nullptr.
    EXPECT_EQ(nullptr, download_request_get(DOWNLOAD_QUEUE_SIZE));
    EXPECT_EQ(nullptr, download_request_get(-1));
    clear_downloads();
    EXPECT_EQ(0, count_pending_downloads());
}

TEST(DownloadInflate, ResultsAndMessages)
{
    const std::string base = "/tmp/DownloadInflate." + std::to_string(getpid());
    const std::string in = base + ".in", out = base + ".out";
    struct Row {
        const char* name;
        std::string data;
        std::string dest;
        int result;
        std::string error;
    };
    const std::string text = std::string(40000, 'z') + "end";
    // -3 is zlib's Z_DATA_ERROR; an empty input is treated like any stream that does not finish.
    const Row rows[] = {
        {"whole stream", zlib_of(text), out, 0, ""},
        {"empty file", "", out, -3, "zpipe: invalid or incomplete deflate data\n"},
        {"garbage", "garbage", out, -3, "zpipe: invalid or incomplete deflate data\n"},
        {"cut short", zlib_of(text).substr(0, 30), out, -3, "zpipe: invalid or incomplete deflate data\n"},
        {"no destination", zlib_of(text), base + ".missing/out", 1, "unable to open out " + base + ".missing/out\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        write_file(in, r.data);
        testing::internal::CaptureStderr();
        EXPECT_EQ(r.result, inflate_file(in.c_str(), r.dest.c_str()));
        EXPECT_EQ(r.error, testing::internal::GetCapturedStderr());
        if (r.result == 0) {
            EXPECT_EQ(text, file_bytes(out));
        }
        // Removed after every row so that a row that fails leaves no output for the next row to
        // read.
        remove(out.c_str());
    }
    remove(in.c_str());
    testing::internal::CaptureStderr();
    // A missing input returns 1 before any output file is created.
    EXPECT_EQ(1, inflate_file(in.c_str(), out.c_str()));
    EXPECT_EQ("unable to open " + in + "\n", testing::internal::GetCapturedStderr());
    EXPECT_FALSE(exists(out));
}

TEST(DownloadCheck, IsCurrentOnlyForTheExactDigest)
{
    const std::string path = "/tmp/DownloadCheck." + std::to_string(getpid()) + ".dat";
    write_file(path, "content");
    const std::string digest = md5_of("content");
    // Only the exact digest string counts; case is not folded, and placeholder checks like "0",
    // "1" or an empty one never count.
    EXPECT_TRUE(download_is_current(path.c_str(), digest.c_str()));
    EXPECT_FALSE(download_is_current(path.c_str(), to_upper(digest).c_str()));
    EXPECT_FALSE(download_is_current(path.c_str(), md5_of("other").c_str()));
    for (const char* check : {"0", "1", ""})
        EXPECT_FALSE(download_is_current(path.c_str(), check));
    remove(path.c_str());
    // Once the file is gone, even its true digest is not current.
    EXPECT_FALSE(download_is_current(path.c_str(), digest.c_str()));
}

}  // namespace

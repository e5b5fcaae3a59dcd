/*
 * Tests web login, account sign-up, form encoding and the remembered-login file. An HttpPeer
 * stands in for the web hosts: point_at sends the login, sign-up and account-site hosts to it, and
 * tests compare the request lines and bodies it recorded. They also check the module's return
 * code, stored reply, account message and logged-in state. Return codes split rejected input or
 * answers (1) from transfer failures and refused hosts (2). Login-file tests read the raw bytes,
 * which are UTF-16LE with CR LF line ends, and the file's permission bits.
 */
#include "net/web_login.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/http_peer.h"

using vk_test_support::closed_loopback_port;
using vk_test_support::HttpPeer;

namespace {

const char kSecretDigest[] = "5eb65d433a752f20d1da4eb86c784c8a";  // MD5 of "secret"
// The query carries the user name and the password's MD5 in lower-case hex, never the password
// itself.
const char kLoginLine[] = "GET /cp/login.php?username=alice&md5password=5eb65d433a752f20d1da4eb86c784c8a HTTP/1.1";

// Each test runs in a fresh folder of its own (vk_login.dat lives in the
// working directory) with the built-in hosts and nobody logged in.
class WebLogin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, getcwd(old_dir_, sizeof old_dir_));
        // The process id and mkdtemp's random suffix keep concurrent runs in separate folders.
        snprintf(dir_, sizeof dir_, "/tmp/WebLogin.%d.XXXXXX", (int)getpid());
        ASSERT_NE(nullptr, mkdtemp(dir_));
        ASSERT_EQ(0, chdir(dir_));
        // Resetting here as well as in TearDown means a test starts without custom hosts or a
        // login, whatever ran before.
        reset();
    }
    void TearDown() override
    {
        reset();
        // The folder is removed only if empty, so the login file and its temporary copy are
        // removed first in case a write left one.
        remove(LOGIN_FILE ".tmp");
        EXPECT_EQ(0, chdir(old_dir_));
        rmdir(dir_);
    }
    static void reset()
    {
        for (int i = 0; i < NUM_WEB_HOSTS; i++)
            web_host_set(i, nullptr);
        // Forgets the remembered login; the empty file it leaves goes too.
        store_login_info("", "", 0);
        remove(LOGIN_FILE);
        clear_logged_in();
    }
    static void point_at(const HttpPeer& peer)
    {
        ASSERT_TRUE(peer.listening());
        ASSERT_EQ(0, web_host_set(WEB_HOST_LOGIN, peer.base().c_str()));
        ASSERT_EQ(0, web_host_set(WEB_HOST_SIGNUP, peer.base().c_str()));
        ASSERT_EQ(0, web_host_set(WEB_HOST_ACCOUNT_SITE, peer.base().c_str()));
    }
    // The directory to return to in TearDown.
    char old_dir_[4096];
    char dir_[256];
};

std::string file_bytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a zero byte after each byte, which gives UTF-16LE only for ASCII text; every caller passes
// ASCII.
std::string utf16le(const std::string& text)
{
    std::string out;
    for (char c : text) {
        out += c;
        out += '\0';
    }
    return out;
}

int file_mode(const char* path)
{
    struct stat st;
    // Returns the nine permission bits, or -1 when stat fails.
    return stat(path, &st) == 0 ? (int)(st.st_mode & 0777) : -1;
}

TEST_F(WebLogin, PassLogsInWithTheDigestInTheQuery)
{
    HttpPeer peer("PASS");
    point_at(peer);
    EXPECT_EQ(0, web_login("alice", "secret", WEB_LOGIN_CONNECT_SECONDS));
    ASSERT_EQ(1, peer.request_count());
    EXPECT_EQ(kLoginLine, peer.request_line(0));
    EXPECT_STREQ("PASS", get_login_reply());
    EXPECT_TRUE(is_logged_in());
}

TEST_F(WebLogin, ClanTagIsSplitOff)
{
    HttpPeer peer("PASS");
    point_at(peer);
    // A tag in brackets, parentheses or braces is stripped, so all three names give the same
    // request line, recorded at indexes 0, 1 and 2.
    const char* names[] = {"[abc]alice", "(abc)alice", "{abc}alice"};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(0, web_login(names[i], "secret", WEB_LOGIN_CONNECT_SECONDS));
        EXPECT_EQ(kLoginLine, peer.request_line(i));
    }
}

TEST_F(WebLogin, BareTagIsRefusedWithoutRequest)
{
    HttpPeer peer("PASS");
    point_at(peer);
    // A name that is only a tag leaves an empty user, refused with 1 before any request is sent.
    EXPECT_EQ(1, web_login("[abc]", "secret", WEB_LOGIN_CONNECT_SECONDS));
    EXPECT_STREQ("username is empty", get_login_reply());
    EXPECT_EQ(0, peer.request_count());
    EXPECT_FALSE(is_logged_in());
}

TEST_F(WebLogin, OnlyExactlyPassIsAccepted)
{
    struct Case {
        const char* reply;
        int result;
    } cases[] = {{"PASS", 0}, {"PASS\n", 1}, {"PASSWORD WRONG", 1}, {"FAIL", 1}, {"", 1}, {" PASS", 1}};
    HttpPeer peer("");
    point_at(peer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        clear_logged_in();
        peer.set_reply(c.reply);
        EXPECT_EQ(c.result, web_login("alice", "secret", WEB_LOGIN_CONNECT_SECONDS));
        EXPECT_STREQ(c.reply, get_login_reply());
        EXPECT_EQ(c.result == 0, is_logged_in() != 0);
    }
}

TEST_F(WebLogin, ReplyTooLongFailsTheTransfer)
{
    // A reply of LOGIN_REPLY_SIZE bytes does not fit, so receiving it fails with curl's write
    // error 23. That is a transfer failure (2), and the reply is replaced by the error text.
    HttpPeer peer(std::string(LOGIN_REPLY_SIZE, 'x'));
    point_at(peer);
    testing::internal::CaptureStderr();
    EXPECT_EQ(2, web_login("alice", "secret", WEB_LOGIN_CONNECT_SECONDS));
    EXPECT_EQ("Unable to log in. Curl error: 23 Failed writing received data to disk/application\n",
              testing::internal::GetCapturedStderr());
    EXPECT_STREQ("error : Failed writing received data to disk/application", get_login_reply());
}

TEST_F(WebLogin, NoListenerIsATransferErrorThatLeaksNothing)
{
    int port = closed_loopback_port();
    // closed_loopback_port gives 0 when it finds no port.
    ASSERT_NE(0, port);
    ASSERT_EQ(0, web_host_set(WEB_HOST_LOGIN, ("http://127.0.0.1:" + std::to_string(port)).c_str()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(2, web_login("alice", "secret", WEB_LOGIN_CONNECT_SECONDS));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_STREQ("error : Couldn't connect to server", get_login_reply());
    EXPECT_EQ("Unable to log in. Curl error: 7 Couldn't connect to server\n", err);
    EXPECT_FALSE(is_logged_in());
}

TEST_F(WebLogin, WideAndDigestFormsSendTheSameRequest)
{
    HttpPeer peer("PASS");
    point_at(peer);
    const uint16_t user[] = {'a', 'l', 'i', 'c', 'e', 0};
    const uint16_t password[] = {'s', 'e', 'c', 'r', 'e', 't', 0};
    // The wide-character and digest forms build the same request line as the plain form.
    EXPECT_EQ(0, web_login_w(user, password, WEB_LOGIN_CONNECT_SECONDS));
    EXPECT_EQ(0, web_login_digest("alice", kSecretDigest, WEB_LOGIN_CONNECT_SECONDS));
    ASSERT_EQ(2, peer.request_count());
    EXPECT_EQ(kLoginLine, peer.request_line(0));
    EXPECT_EQ(kLoginLine, peer.request_line(1));
    // A digest that is empty, upper-case, short or followed by extra query text is refused with 1
    // and sends no request; the count stays at 2.
    const char* bad[] = {"", "5EBE2294ECD0E0F08EAB7690D2A6EE69", "5ebe2294", "5eb65d433a752f20d1da4eb86c784c8a&x=1"};
    for (const char* digest : bad) {
        SCOPED_TRACE(digest);
        EXPECT_EQ(1, web_login_digest("alice", digest, WEB_LOGIN_CONNECT_SECONDS));
    }
    EXPECT_EQ(2, peer.request_count());
}

TEST_F(WebLogin, HostsAreHttpsUnlessReplaced)
{
    for (int i = 0; i < NUM_WEB_HOSTS; i++)
        EXPECT_EQ(0, strncmp(web_host(i), "https://", 8)) << i;
    EXPECT_EQ(nullptr, web_host(NUM_WEB_HOSTS));
    // A base with another scheme, no host, no scheme, a space, or nothing at all is refused with
    // 2, as is an out-of-range host index.
    const char* refused[] = {"ftp://127.0.0.1", "http://", "127.0.0.1", "http://127.0.0.1/a b", ""};
    for (const char* base : refused) {
        SCOPED_TRACE(base);
        EXPECT_EQ(2, web_host_set(WEB_HOST_LOGIN, base));
    }
    EXPECT_EQ(2, web_host_set(-1, "http://127.0.0.1"));
    EXPECT_EQ(0, web_host_set(WEB_HOST_LOGIN, "http://127.0.0.1:1"));
    EXPECT_STREQ("http://127.0.0.1:1", web_host(WEB_HOST_LOGIN));
    EXPECT_EQ(0, web_host_set(WEB_HOST_LOGIN, nullptr));
    EXPECT_EQ(0, strncmp(web_host(WEB_HOST_LOGIN), "https://", 8));
}

TEST_F(WebLogin, SignUpPostsTheEncodedForm)
{
    HttpPeer peer("OK");
    point_at(peer);
    // The body sends username, email and password, with the email left out when empty and the
    // repeated password never sent. "@" becomes %40 and "$" becomes %24.
    EXPECT_EQ(0, register_account("bob12", "pa$s", "pa$s", "bob@example.com", ACCOUNT_CONNECT_SECONDS));
    EXPECT_EQ(0, register_account("bob12", "pa$s", "pa$s", "", ACCOUNT_CONNECT_SECONDS));
    ASSERT_EQ(2, peer.request_count());
    EXPECT_EQ("POST /gen_account.php HTTP/1.1", peer.request_line(0));
    EXPECT_EQ("username=bob12&email=bob%40example.com&password=pa%24s", peer.request_body(0));
    EXPECT_EQ("username=bob12&password=pa%24s", peer.request_body(1));
}

TEST_F(WebLogin, SignUpRepliesGiveTheirMessages)
{
    HttpPeer peer("");
    point_at(peer);
    // A reply that is neither known error code gives a message naming the account site.
    std::string site_error = "Network Error! Please create your account from " + peer.base();
    struct Case {
        const char* reply;
        std::string message;
    } cases[] = {
        {"ERROR 0", "That username is already in use or does not meet the administrator's standards"},
        {"ERROR 1", "Username must be alpha numeric"},
        {"maintenance", site_error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        peer.set_reply(c.reply);
        EXPECT_EQ(1, register_account("bob12", "pa$s", "pa$s", "", ACCOUNT_CONNECT_SECONDS));
        EXPECT_EQ(c.message, get_account_message());
    }
    EXPECT_EQ(3, peer.request_count());
}

TEST_F(WebLogin, SignUpWithoutListenerNamesTheSite)
{
    std::string base = "http://127.0.0.1:" + std::to_string(closed_loopback_port());
    ASSERT_EQ(0, web_host_set(WEB_HOST_SIGNUP, base.c_str()));
    ASSERT_EQ(0, web_host_set(WEB_HOST_ACCOUNT_SITE, base.c_str()));
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, register_account("bob12", "pa$s", "pa$s", "", ACCOUNT_CONNECT_SECONDS));
    // On sign-up a transfer failure returns 1, not 2. Its message puts curl's text after the site
    // and a period.
    EXPECT_EQ("Unable to log in. Curl error: 7 Couldn't connect to server\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ("Network Error! Please create your account from " + base + ". Couldn't connect to server",
              get_account_message());
}

TEST_F(WebLogin, SignUpFormChecksComeBeforeAnyRequest)
{
    struct Case {
        const char *user, *password, *again, *email, *message;
    } cases[] = {
        {"", "pw", "pw", "", "Please enter your username!"},
        {"ab", "pw", "pw", "", "Your username is lesser than 3 characters!"},
        {"abcdefghijk", "pw", "pw", "", "Your username is more than 10 characters!"},
        {"bob 12", "pw", "pw", "", "Username must be alpha numeric"},
        {"bob_12", "pw", "pw", "", "Username must be alpha numeric"},
        {"bob12", "", "pw", "", "Please enter your password"},
        {"bob12", "pw", "", "", "Please retype your password"},
        {"bob12", "pw", "px", "", "Mismatching passwords"},
        {"bob12", "pw", "pw", "@example.com", "Please enter a valid email address"},
        {"bob12", "pw", "pw", "bob@example", "Please enter a valid email address"},
        {"bob12", "pw", "pw", "bob.example.com", "Please enter a valid email address"},
    };
    HttpPeer peer("OK");
    point_at(peer);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.email);
        EXPECT_EQ(1, register_account(c.user, c.password, c.again, c.email, ACCOUNT_CONNECT_SECONDS));
        EXPECT_STREQ(c.message, get_account_message());
    }
    EXPECT_EQ(0, peer.request_count());
    // The edges that pass: 3 and 10 characters, an at sign after the first character and a dot.
    EXPECT_EQ(0, register_account("abc", "pw", "pw", "a@b.c", ACCOUNT_CONNECT_SECONDS));
    EXPECT_EQ(0, register_account("abcdefghij", "pw", "pw", "", ACCOUNT_CONNECT_SECONDS));
    EXPECT_EQ(2, peer.request_count());
}

TEST_F(WebLogin, AccountMessageWrapsAtTheWidth)
{
    register_account("ab", "pw", "pw", "", ACCOUNT_CONNECT_SECONDS);
    // The first 30 characters, "Your username is lesser than 3", end just before a space, so that
    // space becomes the line break.
    EXPECT_STREQ("Your username is lesser than 3\ncharacters!", account_message_line(30));
}

TEST(FormEncode, EncodesCharactersAsFormsExpect)
{
    struct Case {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"azAZ09", "azAZ09"},
        {"-_.!~*'()", "-_.!~*'()"},
        {"a b", "a+b"},
        {"a@b/c&d=e+f%", "a%40b%2fc%26d%3de%2bf%25"},
        {"\t\x7f", "%09%7f"},
        {"\xc3\xa9t\xc3\xa9", "%c3%a9t%c3%a9"},  // UTF-8 stays UTF-8
        {"\xe9t\xe9", "%c3%a9t%c3%a9"},          // bytes that are no UTF-8 are read as Latin-1
        {"\xe2\x82\xac", "%e2%82%ac"},
        {"\xc0\xaf", "%c3%80%c2%af"},  // an overlong "/" is no UTF-8 either
        {"\xc1\xbf", "%c3%81%c2%bf"},
        {"\xc2\xa0", "%c2%a0"},  // the first lead byte that is
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char out[64];
        // Returns the number of input bytes consumed; all of each case fits in 64 bytes. Bytes
        // that are not valid UTF-8 are read as Latin-1 and re-encoded. For example, a lone 0xe9
        // becomes U+00E9, written as %c3%a9, and 0xc0 0xaf becomes %c3%80%c2%af.
        EXPECT_EQ((int)strlen(c.text), form_encode_str(out, c.text, sizeof out));
        EXPECT_STREQ(c.encoded, out);
    }
}

TEST(FormEncode, CutsOnlyWholeCharacters)
{
    struct Case {
        const char* text;
        int size;
        const char* encoded;
        int taken;
    } cases[] = {
        {"abc", 3, "ab", 2},           {"a@b", 4, "a", 1}, {"a@b", 5, "a%40", 2}, {"\xc3\xa9x", 6, "", 0},
        {"\xc3\xa9x", 7, "%c3%a9", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.size));
        char out[16];
        memset(out, 'z', sizeof out);
        // size counts the terminator, and an escape is written whole or not at all. In 4 bytes,
        // "a" fits but "%40" plus the terminator needs 4 more, so only "a" is written and 1 is
        // returned. In 6 bytes, "%c3%a9" plus the terminator needs 7, so nothing is written.
        EXPECT_EQ(c.taken, form_encode_str(out, c.text, c.size));
        EXPECT_STREQ(c.encoded, out);
    }
    char one = 'z';
    // With room only for the terminator, nothing is consumed and an empty string is written.
    EXPECT_EQ(0, form_encode_str(&one, "abc", 1));
    EXPECT_EQ('\0', one);
}

TEST_F(WebLogin, LoginFileRoundTripsWithoutTheClearPassword)
{
    store_login_info("alice", "secret", 1);
    EXPECT_TRUE(is_logged_in());
    std::string bytes = file_bytes(LOGIN_FILE);
    // The file holds a user line and an md5 line in UTF-16LE with CR LF; the clear password does
    // not appear, and the mode is 0600.
    EXPECT_EQ(utf16le(std::string("user alice\r\nmd5 ") + kSecretDigest + "\r\n"), bytes);
    EXPECT_EQ(std::string::npos, bytes.find(utf16le("secret")));
    EXPECT_EQ(0600, file_mode(LOGIN_FILE));

    // As at the next start.
    clear_logged_in();
    char user[LOGIN_FIELD_SIZE] = "x";
    char password[LOGIN_FIELD_SIZE] = "x";
    // Loading gives back the user and an empty password, keeps the stored digest and counts as
    // logged in.
    EXPECT_EQ(0, load_login_info(user, password));
    EXPECT_STREQ("alice", user);
    EXPECT_STREQ("", password);
    EXPECT_STREQ(kSecretDigest, get_login_digest());
    EXPECT_TRUE(is_logged_in());
    char digest[40];
    // An empty password gives the stored digest, and any other password is hashed afresh.
    login_password_digest("", digest, sizeof digest);
    EXPECT_STREQ(kSecretDigest, digest);
    login_password_digest("password", digest, sizeof digest);
    EXPECT_STREQ("5f4dcc3b5aa765d61d8327deb882cf99", digest);

    // Remembering the loaded login again (an empty password) keeps its digest.
    const uint16_t name[] = {'a', 'l', 'i', 'c', 'e', 0};
    // A null password keeps the loaded digest, so the rewritten file matches byte for byte.
    write_login_file(name, nullptr, 1);
    EXPECT_EQ(bytes, file_bytes(LOGIN_FILE));
}

TEST_F(WebLogin, LineEndsInTheNameCannotAddLines)
{
    // The name is cut at its first line end, so the injected md5 line is dropped and the real
    // digest follows.
    store_login_info("eve\r\nmd5 00000000000000000000000000000000", "secret", 1);
    EXPECT_EQ(utf16le(std::string("user eve\r\nmd5 ") + kSecretDigest + "\r\n"), file_bytes(LOGIN_FILE));
}

TEST_F(WebLogin, LegacyClearPasswordLoadsAndIsRewritten)
{
    {
        std::ofstream out(LOGIN_FILE, std::ios::binary);
        // A file with a clear-text pass line and mode 0644 still loads. The file is then rewritten
        // with the digest in place of the password and its mode set to 0600.
        out << utf16le("user bob\r\npass secret\r\n");
    }
    ASSERT_EQ(0, chmod(LOGIN_FILE, 0644));
    char user[LOGIN_FIELD_SIZE];
    char password[LOGIN_FIELD_SIZE];
    EXPECT_EQ(0, load_login_info(user, password));
    EXPECT_STREQ("bob", user);
    EXPECT_STREQ(kSecretDigest, get_login_digest());
    EXPECT_EQ(utf16le(std::string("user bob\r\nmd5 ") + kSecretDigest + "\r\n"), file_bytes(LOGIN_FILE));
    EXPECT_EQ(0600, file_mode(LOGIN_FILE));
}

TEST_F(WebLogin, LoginFileLinesAreCheckedAsRead)
{
    struct Case {
        const char* text;
        int result;
        const char* user;
    } cases[] = {
        {"user ann\nmd5 5eb65d433a752f20d1da4eb86c784c8a\n", 0, "ann"},  // LF alone ends a line too
        {"user ann\r\n", 1, ""},
        {"md5 5eb65d433a752f20d1da4eb86c784c8a\r\n", 1, ""},
        {"user ann\r\nmd5 5EBE2294ECD0E0F08EAB7690D2A6EE69\r\n", 1, ""},
        {"user ann\r\nmd5 5ebe\r\n", 1, ""},
        {"user \r\npass x\r\n", 1, ""},
        {"user abcdefghijklmnopqrstuvwxyz0123456789\r\npass x\r\n", 0, "abcdefghijklmnopqrstuvwxyz01234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        {
            std::ofstream out(LOGIN_FILE, std::ios::binary | std::ios::trunc);
            out << utf16le(c.text);
        }
        clear_logged_in();
        char user[LOGIN_FIELD_SIZE] = "";
        char password[LOGIN_FIELD_SIZE] = "";
        EXPECT_EQ(c.result, load_login_info(user, password));
        EXPECT_STREQ(c.user, user);
        EXPECT_EQ(c.result == 0, is_logged_in() != 0);
    }
}

TEST_F(WebLogin, RememberOffLeavesAnEmptyFileAndNoLogin)
{
    // Turning remember off empties the file but keeps mode 0600 and clears the digest. An empty
    // file then fails to load with 1.
    store_login_info("alice", "secret", 1);
    store_login_info("alice", "secret", 0);
    EXPECT_EQ("", file_bytes(LOGIN_FILE));
    EXPECT_EQ(0600, file_mode(LOGIN_FILE));
    EXPECT_STREQ("", get_login_digest());
    clear_logged_in();
    char user[LOGIN_FIELD_SIZE] = "";
    char password[LOGIN_FIELD_SIZE] = "";
    EXPECT_EQ(1, load_login_info(user, password));
    EXPECT_FALSE(is_logged_in());
}

TEST_F(WebLogin, MissingFileSaysSo)
{
    char user[LOGIN_FIELD_SIZE] = "";
    char password[LOGIN_FIELD_SIZE] = "";
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, load_login_info(user, password));
    EXPECT_EQ("Unable to retrieve login information\n", testing::internal::GetCapturedStderr());
    EXPECT_FALSE(is_logged_in());
}

TEST_F(WebLogin, UnwritableFileSaysSo)
{
    // A folder in the file's place makes the write fail; removing it afterwards lets TearDown
    // delete the test folder.
    ASSERT_EQ(0, mkdir(LOGIN_FILE, 0700));
    testing::internal::CaptureStderr();
    store_login_info("alice", "secret", 1);
    EXPECT_EQ("Unable to store login information\n", testing::internal::GetCapturedStderr());
    rmdir(LOGIN_FILE);
}

}  // namespace

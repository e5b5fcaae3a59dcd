#include "net/connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/connection_local.h"
#include "tests/support/scripted_peer.h"

using vk_test_support::ScriptedPeer;

namespace {

// Calls net_recv_msg until it answers something other than 1, for at most 5 s.
int recv_wait(NetConnection* c, char* buf, int* block)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int rc = 1;
    while (rc == 1 && std::chrono::steady_clock::now() < deadline) {
        rc = net_recv_msg(c, buf, block);
        if (rc == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return rc;
}

std::string le_word(int32_t v)
{
    std::string s;
    for (int k = 0; k < 4; k++)
        s.push_back((char)((uint32_t)v >> (8 * k) & 0xFF));
    return s;
}

// A binary message as a server writes it, without the closing LF.
std::string binary_message(const std::string& text, int32_t n, const std::vector<int32_t>& words)
{
    std::string s = text;
    s.push_back('\0');
    s += le_word(n);
    for (int32_t w : words)
        s += le_word(w);
    return s;
}

int32_t word_at(const char* p)
{
    int32_t v;
    memcpy(&v, p, sizeof v);
    return v;
}

class ConnectionTest : public testing::Test {
protected:
    void SetUp() override
    {
        net_init(&conn);
        ASSERT_TRUE(peer.listening());
    }
    void TearDown() override { net_close(&conn); }
    void connect_client() { ASSERT_EQ(net_connect_timeout(&conn, peer.address().c_str(), 5), 0) << conn.error; }

    NetConnection conn;
    ScriptedPeer peer;
    char buf[NET_RECV_BUFFER_SIZE];
    int block = 0;
};

TEST_F(ConnectionTest, TwoLinesInOnePacketComeOneACall)
{
    peer.accept().send("SAY 0;one\nSAY 1;two\n").expect("DONE\n");
    peer.start();
    connect_client();
    ASSERT_EQ(recv_wait(&conn, buf, &block), 0);
    EXPECT_STREQ(buf, "SAY 0;one\n");
    ASSERT_EQ(net_recv_msg(&conn, buf, &block), 0);
    EXPECT_STREQ(buf, "SAY 1;two\n");
    EXPECT_EQ(net_recv_msg(&conn, buf, &block), 1);
    EXPECT_EQ(buf[0], '\0');
    EXPECT_EQ(block, 0);  // text messages leave the block offset alone
    EXPECT_EQ(net_send_buf(&conn, "DONE\n"), 5);
    EXPECT_TRUE(peer.finish()) << peer.report();
}

TEST_F(ConnectionTest, BinaryMessageHandsOutItsBlock)
{
    // A block whose last byte is 0x0A ends the message; the server's LF then arrives alone.
    peer.accept().send_binary("P_POS 1;", {1000000, 0x0A000000}).send_binary("P_QAT 0;", {7}).expect("DONE\n");
    peer.start();
    connect_client();
    ASSERT_EQ(recv_wait(&conn, buf, &block), 0);
    EXPECT_STREQ(buf, "P_POS 1;");
    ASSERT_EQ(block, 9);
    EXPECT_EQ(word_at(buf + block), 3);
    EXPECT_EQ(word_at(buf + block + 4), 1000000);
    EXPECT_EQ(word_at(buf + block + 8), 0x0A000000);
    EXPECT_EQ(buf[block + 12], '\0');

    block = 0;
    ASSERT_EQ(recv_wait(&conn, buf, &block), 0);
    EXPECT_STREQ(buf, "\n");
    EXPECT_EQ(block, 0);

    ASSERT_EQ(recv_wait(&conn, buf, &block), 0);
    EXPECT_STREQ(buf, "P_QAT 0;");
    ASSERT_EQ(block, 9);
    EXPECT_EQ(word_at(buf + block), 2);
    EXPECT_EQ(word_at(buf + block + 4), 7);
    EXPECT_EQ(buf[block + 8], '\n');  // the closing LF is read with the message
    EXPECT_EQ(net_recv_msg(&conn, buf, &block), 1);
    net_send_buf(&conn, "DONE\n");
    EXPECT_TRUE(peer.finish()) << peer.report();
}

TEST_F(ConnectionTest, SenderOfOneByteAtATimeNeverBlocksTheReceiver)
{
    const std::string messages[] = {"SAY 0;hello\n", binary_message("P_POS 0;", 2, {5}) + "\n"};
    for (const std::string& m : messages) {
        SCOPED_TRACE(m);
        ScriptedPeer slow;
        slow.accept();
        for (size_t i = 0; i + 1 < m.size(); i++)
            slow.send(m.substr(i, 1)).expect("NEXT\n");
        slow.send(m.substr(m.size() - 1));
        slow.start();
        ASSERT_EQ(net_connect_timeout(&conn, slow.address().c_str(), 5), 0) << conn.error;
        for (size_t i = 0; i + 1 < m.size(); i++) {
            // A receiver that waited for the rest would never get here to ask for it.
            for (int k = 0; k < 3; k++) {
                ASSERT_EQ(net_recv_msg(&conn, buf, &block), 1) << "after byte " << i;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_EQ(net_send_buf(&conn, "NEXT\n"), 5);
        }
        ASSERT_EQ(recv_wait(&conn, buf, &block), 0);
        EXPECT_EQ(std::string(buf, m.size()), m);
        EXPECT_TRUE(slow.finish()) << slow.report();
        net_close(&conn);
    }
}

TEST_F(ConnectionTest, BrokenMessagesLoseTheConnection)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    const std::string long_line(4097, 'a');
    const Case cases[] = {
        {"4,097 bytes without LF", long_line, "malformed packet"},
        {"N = 2^30", binary_message("P_POS 0;", 1 << 30, {}), "malformed packet"},
        {"N = 0", binary_message("P_POS 0;", 0, {}), "malformed packet"},
        {"N = -1", binary_message("P_POS 0;", -1, {}), "malformed packet"},
        {"N = INT32_MIN", binary_message("P_POS 0;", INT32_MIN, {}), "malformed packet"},
        {"block one word past 4,096 bytes", binary_message("P_POS 0;", 1023, {}), "malformed packet"},
        {"NUL first", std::string("\0SAY 0;x\n", 9), "malformed packet"},
        {"NUL inside a line", std::string("SAY 0;x\0y\n", 10), "malformed packet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPeer bad;
        bad.accept().send(c.bytes).expect("NEVER\n");
        bad.start();
        ASSERT_EQ(net_connect_timeout(&conn, bad.address().c_str(), 5), 0) << conn.error;
        EXPECT_EQ(recv_wait(&conn, buf, &block), -1);
        EXPECT_STREQ(net_error_text(&conn), c.error);
        EXPECT_EQ(net_is_connected(&conn), 0);
        EXPECT_EQ(net_send_buf(&conn, "NEVER\n"), -1);  // the socket went with the connection
        EXPECT_FALSE(bad.finish());
    }
}

// A block of 1,021 or 1,022 words (N counting itself) whose message is exactly 4,096 bytes.
std::vector<int32_t> full_block_words(int count, int32_t last)
{
    std::vector<int32_t> words((size_t)count, 2);
    words.back() = last;
    return words;
}

TEST_F(ConnectionTest, MessagesAtTheSizeLimitArrive)
{
    const std::string messages[] = {
        std::string(4095, 'b') + "\n",
        // 10 text bytes, NUL, 4 * 1,021 block bytes, LF.
        binary_message("P_ENV 0;ab", 1021, full_block_words(1020, 3)) + "\n",
        // 7 text bytes, NUL, 4 * 1,022 block bytes ending on 0x0A: no LF follows.
        binary_message("P_E 0;x", 1022, full_block_words(1021, 0x0A000000)),
    };
    for (const std::string& m : messages) {
        SCOPED_TRACE(m.substr(0, 10));
        ASSERT_EQ(m.size(), (size_t)NET_MSG_SIZE);
        ScriptedPeer ok;
        ok.accept().send(m).expect("DONE\n");
        ok.start();
        ASSERT_EQ(net_connect_timeout(&conn, ok.address().c_str(), 5), 0) << conn.error;
        ASSERT_EQ(recv_wait(&conn, buf, &block), 0);
        EXPECT_EQ(std::string(buf, m.size()), m);
        EXPECT_EQ(buf[NET_MSG_SIZE], '\0');
        EXPECT_EQ(net_recv_msg(&conn, buf, &block), 1);
        net_send_buf(&conn, "DONE\n");
        EXPECT_TRUE(ok.finish()) << ok.report();
        net_close(&conn);
    }
}

TEST(ConnectionFraming, CasesAtTheBufferEdge)
{
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        int length;
        int block;
    };
    const Case cases[] = {
        {"nothing", "", NET_FRAME_MORE, 0, 0},
        {"P alone may still be binary", "P", NET_FRAME_MORE, 0, 0},
        {"P and LF is a line", "P\n", NET_FRAME_DONE, 2, -1},
        {"LF alone is a line", "\nX", NET_FRAME_DONE, 1, -1},
        {"an LF in a binary text part does not end it", binary_message("P_X\n;", 1, {}) + "\n", NET_FRAME_DONE, 11, 6},
        {"N = 1 takes the LF after it", binary_message("P_POS 0;", 1, {}) + "\n", NET_FRAME_DONE, 14, 9},
        {"block waiting for its words", binary_message("P_POS 0;", 3, {1}), NET_FRAME_MORE, 0, 0},
        {"block waiting for its LF", binary_message("P_POS 0;", 2, {1}), NET_FRAME_MORE, 0, 0},
        {"block ending on 0x0A at 4,096 bytes", binary_message("P_E 0;x", 1022, full_block_words(1021, 0x0A000000)),
         NET_FRAME_DONE, 4096, 8},
        {"block ending at 4,096 bytes leaves no room for its LF",
         binary_message("P_E 0;x", 1022, full_block_words(1021, 5)) + "\n", NET_FRAME_MALFORMED, 0, 0},
        {"line of 4,096 bytes waiting for its LF", std::string(4096, 'c'), NET_FRAME_MORE, 0, 0},
        {"text part without NUL in 4,096 bytes", "P_" + std::string(4095, 'c'), NET_FRAME_MALFORMED, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int length = 0;
        int block = 0;
        EXPECT_EQ(net_frame_message(c.bytes.data(), (int)c.bytes.size(), &length, &block), c.result);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(block, c.result == NET_FRAME_DONE ? c.block : 0);
    }
}

TEST_F(ConnectionTest, ClosedPeerLosesTheConnectionWithoutSigpipe)
{
    peer.accept().expect("HELLO\n").close();
    peer.start();
    connect_client();
    ASSERT_EQ(net_send_buf(&conn, "HELLO\n"), 6);
    ASSERT_TRUE(peer.finish()) << peer.report();
    // Writing to a socket the peer has closed raises SIGPIPE unless the sender refuses it; the test
    // process would end here.
    int sent = 0;
    for (int i = 0; i < 200 && sent != -1; i++) {
        sent = net_send_buf(&conn, "SAY 0;anyone?\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(sent, -1);
    EXPECT_EQ(recv_wait(&conn, buf, &block), -1);
    EXPECT_STREQ(net_error_text(&conn), "");
    EXPECT_EQ(net_is_connected(&conn), 0);
}

// A chat line of the size a server's emote flood makes the game answer with.
std::string chat_line(int i) { return "SAY " + std::to_string(i) + ";" + std::string(240, 'x') + "\n"; }

// The kernel holds only a few kilobytes for a server that does not read, so the output queue comes
// into play after a handful of lines.
void shrink_send_buffer(const NetConnection* c)
{
    int bytes = 4096;
    setsockopt(c->socket, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
}

class SilentPeerTest : public ConnectionTest {
protected:
    // The peer takes the connection and reads nothing until the test releases it.
    void start_silent_peer()
    {
        peer.set_receive_buffer(4096);
        peer.accept().wait_for(&released);
        peer.start();
        connect_client();
        shrink_send_buffer(&conn);
    }
    void TearDown() override
    {
        released = true;
        ConnectionTest::TearDown();
    }
    std::atomic<bool> released{false};
};

TEST_F(SilentPeerTest, SendsNeverWaitAndAFullQueueDropsTheServer)
{
    start_silent_peer();
    // A blocking write would hold this loop (and a game's frame) for as long as the server likes.
    int rc = 0;
    int lines = 0;
    int most_queued = 0;
    for (; lines < 10000; lines++) {
        const std::string line = chat_line(lines);
        rc = net_send_buf(&conn, line.c_str());
        if (rc != (int)line.size())
            break;
        ASSERT_LE(net_output_pending(&conn), NET_OUTPUT_SIZE);
        if (net_output_pending(&conn) > most_queued)
            most_queued = net_output_pending(&conn);
    }
    EXPECT_EQ(rc, -1) << "after " << lines << " lines";
    // The queue filled up to its cap before the line that did not fit.
    EXPECT_GT(most_queued, NET_OUTPUT_SIZE - (int)chat_line(lines).size());
    EXPECT_EQ(net_is_connected(&conn), 0);
    const std::string error = net_error_text(&conn);
    EXPECT_EQ(error.rfind("server stopped reading: ", 0), 0u) << error;
    EXPECT_NE(error.find(" bytes unsent"), std::string::npos) << error;
    EXPECT_EQ(net_output_pending(&conn), 0);
    EXPECT_EQ(net_send_buf(&conn, "NEVER\n"), -1);
    released = true;
    EXPECT_TRUE(peer.finish()) << peer.report();
}

TEST_F(SilentPeerTest, AQueueThatGoesNowhereForAMinuteDropsTheServer)
{
    start_silent_peer();
    for (int i = 0; i < 10000 && net_output_pending(&conn) == 0; i++)
        ASSERT_GT(net_send_buf(&conn, chat_line(i).c_str()), 0);
    ASSERT_GT(net_output_pending(&conn), 0);
    // The caller's clock, half a stall at a time: nothing goes out, so the second step at the latest
    // has waited the whole stall, and the first never has.
    long long now = 5000;
    ASSERT_EQ(net_flush(&conn, now), 0);
    int rc = 0;
    int steps = 0;
    while (rc == 0 && steps < 100) {
        now += NET_STALL_MS / 2;
        rc = net_flush(&conn, now);
        steps++;
    }
    EXPECT_EQ(rc, -1);
    EXPECT_GE(steps, 2);
    EXPECT_STREQ(net_error_text(&conn), "server stopped reading: nothing sent for 60 s");
    EXPECT_EQ(net_is_connected(&conn), 0);
    EXPECT_EQ(net_flush(&conn, now), 1);
    released = true;
    EXPECT_TRUE(peer.finish()) << peer.report();
}

TEST_F(ConnectionTest, AServerThatReadsLateGetsEveryByteInOrder)
{
    std::atomic<bool> released{false};
    std::string expected;
    const int lines = 200;
    peer.set_receive_buffer(4096);
    peer.accept().wait_for(&released);
    for (int i = 0; i < lines + 1; i++)
        peer.expect(chat_line(i));
    peer.expect("QUIT\n");
    peer.start();
    connect_client();
    shrink_send_buffer(&conn);
    for (int i = 0; i < lines; i++) {
        ASSERT_EQ(net_send_buf(&conn, chat_line(i).c_str()), (int)chat_line(i).size());
        expected += chat_line(i);
    }
    // Part of it waits in the queue; a stalled clock never runs out here (the same time each call).
    ASSERT_GT(net_output_pending(&conn), 0);
    released = true;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (net_output_pending(&conn) > 0 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_EQ(net_flush(&conn, 0), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(net_output_pending(&conn), 0);
    // A line written once the queue has emptied comes behind it, and so does the goodbye.
    ASSERT_GT(net_send_buf(&conn, chat_line(lines).c_str()), 0);
    expected += chat_line(lines) + "QUIT\n";
    net_close(&conn);
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_EQ(peer.transcript(), expected);
}

TEST_F(ConnectionTest, AServerThatReadsSlowlyPastTheStallLimitKeepsItsLink)
{
    // Each step the caller's clock moves a third of the stall limit and the server reads one chunk:
    // the steps together take the clock well past the limit, and no step goes without bytes leaving.
    const int steps = 8;
    // More than the server's whole receive buffer: each read empties it, which is what makes the
    // kernel tell the client at once that there is room again (a buffer left part full may keep the
    // window shut until the next read).
    const int chunk = 16384;
    std::atomic<bool> go[steps] = {};
    // Declared after the flags it waits on, so that it is stopped before they go.
    ScriptedPeer slow;
    ASSERT_TRUE(slow.listening());
    slow.set_receive_buffer(4096);
    slow.accept();
    for (int k = 0; k < steps; k++)
        slow.wait_for(&go[k]).read_some(chunk);
    slow.start();
    ASSERT_EQ(net_connect_timeout(&conn, slow.address().c_str(), 5), 0) << conn.error;
    shrink_send_buffer(&conn);
    // Far more than the steps' reads take (the server's buffer holds a few kilobytes), so the queue
    // never empties and the stall clock always runs.
    std::string sent;
    for (int i = 0; net_output_pending(&conn) < NET_OUTPUT_SIZE * 3 / 4; i++) {
        ASSERT_EQ(net_send_buf(&conn, chat_line(i).c_str()), (int)chat_line(i).size());
        sent += chat_line(i);
    }
    long long now = 5000;
    ASSERT_EQ(net_flush(&conn, now), 0);
    for (int k = 0; k < steps; k++) {
        now += NET_STALL_MS / 3;
        SCOPED_TRACE("step " + std::to_string(k) + ", clock at " + std::to_string(now) + " ms");
        const int before = net_output_pending(&conn);
        go[k] = true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (;;) {
            ASSERT_EQ(net_flush(&conn, now), 0) << net_error_text(&conn);
            if (net_output_pending(&conn) < before || std::chrono::steady_clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_LT(net_output_pending(&conn), before)
            << "nothing went out after the server read; it has read " << slow.transcript().size() << " bytes";
        ASSERT_GT(net_output_pending(&conn), 0);
        ASSERT_EQ(net_is_connected(&conn), 1);
    }
    EXPECT_TRUE(slow.finish()) << slow.report();
    const std::string got = slow.transcript();
    ASSERT_LE(got.size(), sent.size());
    const size_t same = (size_t)(std::mismatch(got.begin(), got.end(), sent.begin()).first - got.begin());
    EXPECT_EQ(same, got.size()) << "of " << got.size() << " bytes received, those from " << same
                                << " on differ from what was sent";
}

TEST_F(ConnectionTest, QuitIsSentOnlyWhenConnected)
{
    peer.accept().expect("QUIT\n").accept().expect("QUIT\n");
    peer.start();
    connect_client();
    // A new connect says goodbye to the old server first.
    connect_client();
    char address[300];
    net_address(&conn, address, sizeof address);
    EXPECT_EQ(std::string(address), peer.address());
    EXPECT_EQ(net_close_status(&conn), 0);
    EXPECT_EQ(net_close_status(&conn), 1);
    EXPECT_EQ(net_send_buf(&conn, "SAY 0;x\n"), -1);
    EXPECT_TRUE(peer.finish()) << peer.report();
    EXPECT_EQ(peer.transcript(), "QUIT\nQUIT\n");
}

TEST(ConnectionRecord, ZeroFilledRecordNeverTouchesDescriptorZero)
{
    NetConnection zero;
    memset(&zero, 0, sizeof zero);
    int before = fcntl(0, F_GETFD);
    net_close(&zero);
    net_shutdown(&zero);
    net_shutdown(nullptr);
    char buf[NET_RECV_BUFFER_SIZE];
    EXPECT_EQ(net_recv_msg(&zero, buf, nullptr), -1);
    EXPECT_EQ(net_send_buf(&zero, "x\n"), -1);
    EXPECT_EQ(fcntl(0, F_GETFD), before);
}

TEST(ConnectionRecord, AddressesRefusedOffline)
{
    struct Case {
        const char* address;
        const char* error;
    };
    const std::string long_host = std::string(256, 'h') + ":20184";
    const std::string long_error = "host name too long in " + long_host;
    const Case cases[] = {
        {"h:", "invalid port in h:"},           {"h:0", "invalid port in h:0"},
        {"h:65536", "invalid port in h:65536"}, {"h:99999999999999999999", "invalid port in h:99999999999999999999"},
        {"h:x", "invalid port in h:x"},         {long_host.c_str(), long_error.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        NetConnection conn;
        net_init(&conn);
        EXPECT_EQ(net_connect_timeout(&conn, c.address, 1), -1);
        EXPECT_STREQ(net_error_text(&conn), c.error);
        EXPECT_EQ(net_is_connected(&conn), 0);
    }
}

TEST(ConnectionRecord, AddressOfARecordThatNeverConnectedIsTheFallbackLobby)
{
    NetConnection conn;
    net_init(&conn);
    char out[300];
    net_address(&conn, out, sizeof out);
    EXPECT_STREQ(out, "127.0.0.1:20184");
    net_set_fallback_lobby("lobby.test");
    net_address(&conn, out, sizeof out);
    EXPECT_STREQ(out, "lobby.test:20184");
    net_set_fallback_lobby(nullptr);
    char tiny[5];
    net_address(&conn, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "127.");
}

TEST(ConnectionRecord, AnAddressWithoutAPortReachesTheDefaultPort)
{
    // The port is fixed: another program holding it for a moment is waited for.
    std::unique_ptr<ScriptedPeer> peer;
    for (int i = 0; i < 50 && !(peer && peer->listening()); i++) {
        if (i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peer.reset(new ScriptedPeer(NET_DEFAULT_PORT));
    }
    ASSERT_TRUE(peer->listening()) << "port " << NET_DEFAULT_PORT << " is taken";
    peer->accept().expect("QUIT\n");
    peer->start();
    NetConnection conn;
    net_init(&conn);
    ASSERT_EQ(net_connect_timeout(&conn, "127.0.0.1", 5), 0) << conn.error;
    char out[300];
    net_address(&conn, out, sizeof out);
    EXPECT_STREQ(out, "127.0.0.1:20184");
    net_close(&conn);
    EXPECT_TRUE(peer->finish()) << peer->report();
}

TEST(ConnectionRecord, RefusedConnectionIsReported)
{
    // A port that was just free: nothing listens on it.
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    struct sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(bind(fd, (struct sockaddr*)&at, sizeof at), 0);
    ASSERT_EQ(getsockname(fd, (struct sockaddr*)&at, &size), 0);
    close(fd);
    NetConnection conn;
    net_init(&conn);
    std::string address = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    EXPECT_EQ(net_connect_timeout(&conn, address.c_str(), 1), -1);
    std::string error = net_error_text(&conn);
    EXPECT_TRUE(error == "error in delayed connection, Connection refused" ||
                error == "connection error 111 - Connection refused")
        << error;
}

TEST(ConnectionRecord, ServerThatNeverAcceptsTimesOut)
{
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    struct sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    ASSERT_EQ(bind(listener, (struct sockaddr*)&at, sizeof at), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, (struct sockaddr*)&at, &size), 0);
    // Fill the accept queue so that the kernel drops further connection requests.
    std::vector<int> fillers;
    for (int i = 0; i < 3; i++) {
        int f = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(f, 0);
        connect(f, (struct sockaddr*)&at, sizeof at);
        fillers.push_back(f);
    }
    struct pollfd p = {fillers[0], POLLOUT, 0};
    poll(&p, 1, 1000);
    NetConnection conn;
    net_init(&conn);
    std::string address = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    EXPECT_EQ(net_connect_timeout(&conn, address.c_str(), 1), -1);
    EXPECT_STREQ(net_error_text(&conn), "connection timeout");
    EXPECT_EQ(net_is_connected(&conn), 0);
    for (int f : fillers)
        close(f);
    close(listener);
}

}  // namespace

#ifndef TESTS_SUPPORT_SCRIPTED_PEER_H
#define TESTS_SUPPORT_SCRIPTED_PEER_H

// A scripted TCP server on 127.0.0.1 for connection tests. The test queues
// steps, starts the peer (the steps then run in order on the peer's own
// thread) and drives the client on its own thread. An expect that does not
// see its line within 5 s fails; a failed step ends the script and closes the
// connection, so a client waiting on it is released.
//
//   ScriptedPeer peer;
//   peer.accept().send("NEWGAME 0;...\n").expect("QUIT\n");
//   peer.start();
//   ... client connects to peer.address() ...
//   EXPECT_TRUE(peer.finish()) << peer.report();

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vk_test_support {

class ScriptedPeer {
public:
    /// Listens on 127.0.0.1 at `port`, or at a free port the system picks for 0.
    explicit ScriptedPeer(int port = 0);
    ~ScriptedPeer();
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    /// 1 when the listening socket is open (else the test cannot run).
    bool listening() const { return listen_fd_ >= 0; }
    /// The port the peer listens on.
    int port() const { return port_; }
    /// "127.0.0.1:<port>".
    std::string address() const;
    /// Shrinks the receive buffer of the clients accepted from now on (before start()), so that a
    /// peer that does not read stops the client's writes after a few kilobytes.
    void set_receive_buffer(int bytes);

    // Steps, queued before start().
    /// Accepts the next client (closing the present one first); fails after 5 s.
    ScriptedPeer& accept();
    /// Writes the bytes as they stand, in one write.
    ScriptedPeer& send(const std::string& bytes);
    /// Writes a binary message: text, NUL, N = words + 1, the words (little-endian), LF.
    ScriptedPeer& send_binary(const std::string& text, const std::vector<int32_t>& words);
    /// Waits for the line (with its LF), skipping "PING\n" lines; fails on another line or after 5 s.
    ScriptedPeer& expect(const std::string& line);
    /// Waits for all the lines in any order, skipping "PING\n"; fails on another line or after 5 s.
    ScriptedPeer& expect_unordered(const std::vector<std::string>& lines);
    /// Closes the present client connection.
    ScriptedPeer& close();
    /// Reads once, at most `bytes` bytes, whatever lines they hold: a slow reader. The bytes go to
    /// the transcript only (a later expect starts after them). Fails after 5 s with nothing to read.
    ScriptedPeer& read_some(int bytes);
    /// Holds the script until the test raises *released (at most 60 s, or until finish() stops it),
    /// so a stall lasts as long as the test needs rather than a fixed time. Fails on the time-out.
    ScriptedPeer& wait_for(const std::atomic<bool>* released);

    /// Runs the queued steps on the peer's thread.
    void start();
    /// Waits at most timeout_ms for the script to end (stopping it after that). True when every step
    /// passed.
    bool finish(int timeout_ms = 10000);
    /// Everything received from clients so far, in order.
    std::string transcript() const;
    /// The failed step's message and the transcript, for the test's failure output.
    std::string report() const;

private:
    using Step = std::function<bool(ScriptedPeer&)>;
    bool do_accept();
    bool do_send(const std::string& bytes);
    bool do_expect(std::vector<std::string> lines, bool ordered);
    bool read_line(std::string* line);
    bool do_read_some(int bytes);
    void fail(const std::string& why);
    void close_client();
    void run();

    int listen_fd_ = -1;
    int client_fd_ = -1;
    int port_ = 0;
    std::vector<Step> steps_;
    std::string pending_;  // received bytes not yet taken as a line
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    bool ok_ = true;
    std::string failure_;
    std::string transcript_;
};

}  // namespace vk_test_support

#endif

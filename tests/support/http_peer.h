#ifndef TESTS_SUPPORT_HTTP_PEER_H
#define TESTS_SUPPORT_HTTP_PEER_H

// A small HTTP/1.1 server on 127.0.0.1 for the web requests' tests. It
// listens on a free port from construction on, answers every request with the
// canned reply body (status 200, Connection: close) on its own thread, and
// records each request's line, head and body. Routes answer given targets
// otherwise: another status, a redirect, a body without a length, or a stall.
// One connection is served at a time.
//
//   HttpPeer peer("PASS");
//   web_host_set(WEB_HOST_LOGIN, peer.base().c_str());
//   ... request ...
//   EXPECT_EQ(1, peer.request_count());
//   EXPECT_EQ("GET /cp/login.php?... HTTP/1.1", peer.request_line(0));

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vk_test_support {

// The answer to one request target (path and query, exactly as requested).
struct HttpRoute {
    std::string target;
    int status = 200;
    std::string body;
    std::string location;    // sent as "Location:" (give a 3xx status)
    bool no_length = false;  // the body ends with the connection instead of a Content-Length
    // Sends the head (with the body's full length) and the first `stall_after` bytes, then nothing more
    // until the client leaves or the peer stops.
    bool stall = false;
    size_t stall_after = 0;
};

class HttpPeer {
public:
    explicit HttpPeer(const std::string& reply);
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    /// True when the listening socket is open (else the test cannot run).
    bool listening() const { return listen_fd_ >= 0; }
    int port() const { return port_; }
    /// "http://127.0.0.1:<port>".
    std::string base() const;
    /// Replaces the reply body later requests get.
    void set_reply(const std::string& reply);
    /// Answers requests for route.target with the route from now on (a later route for the same target wins).
    void add_route(const HttpRoute& route);

    /// Requests served so far.
    int request_count() const;
    /// Request i's line without its CR LF, e.g. "GET /x HTTP/1.1"; "" out of range.
    std::string request_line(int i) const;
    /// Request i's body (Content-Length bytes); "" out of range.
    std::string request_body(int i) const;
    /// Request i's head: its line and header lines, each ending in CR LF; "" out of range.
    std::string request_head(int i) const;
    /// Index of the first request whose line starts with "GET <target> ", -1 when none came.
    int find_request(const std::string& target) const;

private:
    void run();
    void serve(int fd);
    bool send_all(int fd, const std::string& out);
    void hold(int fd);

    int listen_fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::string reply_;
    std::vector<std::string> lines_;
    std::vector<std::string> bodies_;
    std::vector<std::string> heads_;
    std::vector<HttpRoute> routes_;
};

/// A port on 127.0.0.1 that nothing listens on (bound, then released), 0 when none could be had.
int closed_loopback_port();

}  // namespace vk_test_support

#endif

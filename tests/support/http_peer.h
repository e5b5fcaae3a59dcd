#ifndef TESTS_SUPPORT_HTTP_PEER_H
#define TESTS_SUPPORT_HTTP_PEER_H

// A small HTTP/1.1 server on 127.0.0.1 for the web requests' tests. It
// listens on a free port from construction on, answers every request with the
// canned reply body (status 200, Connection: close) on its own thread, and
// records each request's line and body.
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

  /// Requests served so far.
  int request_count() const;
  /// Request i's line without its CR LF, e.g. "GET /x HTTP/1.1"; "" out of range.
  std::string request_line(int i) const;
  /// Request i's body (Content-Length bytes); "" out of range.
  std::string request_body(int i) const;

 private:
  void run();
  void serve(int fd);

  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::string reply_;
  std::vector<std::string> lines_;
  std::vector<std::string> bodies_;
};

/// A port on 127.0.0.1 that nothing listens on (bound, then released), 0 when none could be had.
int closed_loopback_port();

}  // namespace vk_test_support

#endif

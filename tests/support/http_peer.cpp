#include "tests/support/http_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace vk_test_support {

namespace {

// A request must arrive whole within this time.
const int kRequestTimeoutMs = 5000;
// The accept loop wakes this often to see whether it must stop.
const int kSliceMs = 20;

// sin_port stays 0, so bind takes a free port, and getsockname reads the chosen number back.
int open_loopback(int* port, bool listen_too)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    struct sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // Short-circuiting skips listen when listen_too is false, leaving the socket bound only.
    if (bind(fd, (struct sockaddr*)&at, sizeof at) != 0 || (listen_too && listen(fd, 8) != 0) ||
        getsockname(fd, (struct sockaddr*)&at, &size) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(at.sin_port);
    return fd;
}

// Reads from fd into data until `done` says the request is whole, the peer closes or time runs out.
template <typename Done>
bool read_until(int fd, std::string* data, Done done)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRequestTimeoutMs);
    // done is tested before any wait, so data that is already whole returns true without another
    // read.
    while (!done(*data)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        struct pollfd p = {fd, POLLIN, 0};
        int rc = poll(&p, 1, kSliceMs);
        if (rc < 0 && errno != EINTR)
            return false;
        if (rc <= 0)
            continue;
        char buf[4096];
        ssize_t n = read(fd, buf, sizeof buf);
        // Zero means the client closed before the request was whole.
        if (n <= 0)
            return false;
        data->append(buf, (size_t)n);
    }
    return true;
}

// The search starts after each CR LF, so the request line is never taken for a header. Matching
// ignores case, and strtoul skips the space, e.g. "content-length: 12" gives 12. With no such
// header the result is 0, meaning no body.
size_t content_length(const std::string& head)
{
    size_t at = 0;
    while ((at = head.find("\r\n", at)) != std::string::npos) {
        at += 2;
        if (strncasecmp(head.c_str() + at, "Content-Length:", 15) == 0)
            return strtoul(head.c_str() + at + 15, nullptr, 10);
    }
    return 0;
}

}  // namespace

HttpPeer::HttpPeer(const std::string& reply) : reply_(reply)
{
    // On failure listen_fd_ stays -1 and no thread starts; listening() reports this.
    listen_fd_ = open_loopback(&port_, true);
    if (listen_fd_ >= 0)
        thread_ = std::thread(&HttpPeer::run, this);
}

HttpPeer::~HttpPeer()
{
    // run and hold test stop_ each slice; join then waits for them to notice.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (listen_fd_ >= 0)
        ::close(listen_fd_);
}

std::string HttpPeer::base() const { return "http://127.0.0.1:" + std::to_string(port_); }

void HttpPeer::set_reply(const std::string& reply)
{
    std::lock_guard<std::mutex> lock(mutex_);
    reply_ = reply;
}

int HttpPeer::request_count() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return (int)lines_.size();
}

std::string HttpPeer::request_line(int i) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return i >= 0 && i < (int)lines_.size() ? lines_[(size_t)i] : std::string();
}

std::string HttpPeer::request_head(int i) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return i >= 0 && i < (int)heads_.size() ? heads_[(size_t)i] : std::string();
}

int HttpPeer::find_request(const std::string& target) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The trailing space keeps target "/a" from matching a line for "/ab".
    const std::string start = "GET " + target + " ";
    for (size_t i = 0; i < lines_.size(); i++)
        if (lines_[i].compare(0, start.size(), start) == 0)
            return (int)i;
    return -1;
}

void HttpPeer::add_route(const HttpRoute& route)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // serve takes the first route whose target matches, so inserting at the front makes the newest
    // route for a target win.
    routes_.insert(routes_.begin(), route);
}

std::string HttpPeer::request_body(int i) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return i >= 0 && i < (int)bodies_.size() ? bodies_[(size_t)i] : std::string();
}

void HttpPeer::run()
{
    while (!stop_) {
        struct pollfd p = {listen_fd_, POLLIN, 0};
        if (poll(&p, 1, kSliceMs) <= 0)
            continue;
        int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // The next connection is only accepted after this one has been answered and closed.
        serve(fd);
        ::close(fd);
    }
}

void HttpPeer::serve(int fd)
{
    std::string data;
    if (!read_until(fd, &data, [](const std::string& d) { return d.find("\r\n\r\n") != std::string::npos; }))
        return;
    // head_end is the index just past the blank line. It is found again here because read_until
    // only reports that it exists.
    size_t head_end = data.find("\r\n\r\n") + 4;
    size_t length = content_length(data.substr(0, head_end));
    if (!read_until(fd, &data, [&](const std::string& d) { return d.size() >= head_end + length; }))
        return;
    const std::string line = data.substr(0, data.find("\r\n"));
    HttpRoute route;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
        // Dropping two bytes keeps the last header's CR LF but not the blank line.
        heads_.push_back(data.substr(0, head_end - 2));
        bodies_.push_back(data.substr(head_end, length));
        // The default route is status 200 with the reply current at this request; a matching route
        // replaces it wholesale.
        route.body = reply_;
        const size_t sp = line.find(' ');
        // The target lies between the first and last space, e.g. "GET /a?b=1 HTTP/1.1" gives
        // "/a?b=1".
        const std::string target = line.substr(sp + 1, line.rfind(' ') - sp - 1);
        for (const HttpRoute& r : routes_)
            if (r.target == target) {
                route = r;
                break;
            }
    }
    std::string out = "HTTP/1.1 " + std::to_string(route.status) + (route.status < 400 ? " OK" : " Failed") +
                      "\r\nContent-Type: text/plain\r\n";
    if (!route.location.empty())
        out += "Location: " + route.location + "\r\n";
    if (!route.no_length)
        out += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    if (route.stall) {
        // The head already announced the full body length, so the client keeps waiting for more;
        // substr clamps a stall_after past the body's end.
        if (send_all(fd, out + route.body.substr(0, route.stall_after)))
            hold(fd);
        return;
    }
    send_all(fd, out + route.body);
}

bool HttpPeer::send_all(int fd, const std::string& out)
{
    size_t sent = 0;
    while (sent < out.size()) {
        // MSG_NOSIGNAL makes a send to a vanished client fail with an error instead of raising
        // SIGPIPE.
        ssize_t n = send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += (size_t)n;
    }
    return true;
}

// A stalled answer: the connection stays open and silent until the client closes it or the peer stops.
void HttpPeer::hold(int fd)
{
    while (!stop_) {
        struct pollfd p = {fd, POLLIN, 0};
        if (poll(&p, 1, kSliceMs) <= 0)
            continue;
        char buf[512];
        // Bytes the client sends are thrown away; 0 means it closed, which ends the hold.
        if (read(fd, buf, sizeof buf) <= 0)
            return;
    }
}

// The port was bound but never listened on, and it is released before returning.
int closed_loopback_port()
{
    int port = 0;
    int fd = open_loopback(&port, false);
    if (fd < 0)
        return 0;
    ::close(fd);
    return port;
}

}  // namespace vk_test_support

/*
 * Runs a scripted TCP server for connection tests. The builder methods append closures to steps_,
 * start launches run on a thread, and run executes the steps in order until one fails or stop_ is
 * raised. finish waits on done_cv_ for that end, then stops and joins the thread. Once started,
 * client_fd_ and pending_ are touched only by the peer thread and then by the destructor after the
 * join. failure_, ok_, done_ and transcript_ are shared with the test thread under mutex_.
 */
#include "tests/support/scripted_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vk_test_support {

namespace {

// The limit a single accept, line or read step waits for data.
const int kStepTimeoutMs = 5000;
// Steps wait in short slices so that finish() can stop a stuck script.
const int kSliceMs = 20;

// Waits until fd has `events`, at most kStepTimeoutMs or until stop is raised. True when ready.
bool wait_ready(int fd, short events, const std::atomic<bool>& stop)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepTimeoutMs);
    // A 0 (timeout) or EINTR result loops again until the deadline or stop.
    while (!stop && std::chrono::steady_clock::now() < deadline) {
        struct pollfd p = {fd, events, 0};
        int rc = poll(&p, 1, kSliceMs);
        if (rc > 0)
            return true;
        if (rc < 0 && errno != EINTR)
            return false;
    }
    return false;
}

}  // namespace

ScriptedPeer::ScriptedPeer(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    int one = 1;
    // SO_REUSEADDR lets a fixed port be rebound while an earlier socket on it is still in
    // TIME_WAIT.
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    struct sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    at.sin_port = htons((uint16_t)port);
    socklen_t size = sizeof at;
    if (bind(fd, (struct sockaddr*)&at, sizeof at) != 0 || listen(fd, 8) != 0 ||
        getsockname(fd, (struct sockaddr*)&at, &size) != 0) {
        ::close(fd);
        return;
    }
    // listen_fd_ is set only after every call succeeded, so listening() stays false on any
    // failure.
    listen_fd_ = fd;
    port_ = ntohs(at.sin_port);
}

ScriptedPeer::~ScriptedPeer()
{
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    // This runs after the join, so the peer thread no longer touches client_fd_.
    close_client();
    if (listen_fd_ >= 0)
        ::close(listen_fd_);
}

std::string ScriptedPeer::address() const { return "127.0.0.1:" + std::to_string(port_); }

void ScriptedPeer::set_receive_buffer(int bytes)
{
    // An accepted socket takes its buffer size from the listening one.
    if (listen_fd_ >= 0)
        setsockopt(listen_fd_, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

ScriptedPeer& ScriptedPeer::accept()
{
    // Steps capture their arguments by value, so a caller's temporaries may end before the script
    // runs.
    steps_.push_back([](ScriptedPeer& p) { return p.do_accept(); });
    return *this;
}

ScriptedPeer& ScriptedPeer::send(const std::string& bytes)
{
    steps_.push_back([bytes](ScriptedPeer& p) { return p.do_send(bytes); });
    return *this;
}

ScriptedPeer& ScriptedPeer::send_binary(const std::string& text, const std::vector<int32_t>& words)
{
    std::string bytes = text;
    bytes.push_back('\0');
    // Each value is written low byte first after a cast to unsigned, e.g. 258 gives 02 01 00 00
    // and -1 gives FF FF FF FF.
    auto put = [&bytes](int32_t v) {
        uint32_t u = (uint32_t)v;
        for (int k = 0; k < 4; k++)
            bytes.push_back((char)(u >> (8 * k) & 0xFF));
    };
    // The count is one more than the words, e.g. two words are announced as 3.
    put((int32_t)words.size() + 1);
    for (int32_t w : words)
        put(w);
    bytes.push_back('\n');
    return send(bytes);
}

ScriptedPeer& ScriptedPeer::expect(const std::string& line)
{
    steps_.push_back([line](ScriptedPeer& p) { return p.do_expect({line}, true); });
    return *this;
}

ScriptedPeer& ScriptedPeer::expect_unordered(const std::vector<std::string>& lines)
{
    steps_.push_back([lines](ScriptedPeer& p) { return p.do_expect(lines, false); });
    return *this;
}

ScriptedPeer& ScriptedPeer::read_some(int bytes)
{
    steps_.push_back([bytes](ScriptedPeer& p) { return p.do_read_some(bytes); });
    return *this;
}

ScriptedPeer& ScriptedPeer::close()
{
    steps_.push_back([](ScriptedPeer& p) {
        p.close_client();
        return true;
    });
    return *this;
}

ScriptedPeer& ScriptedPeer::wait_for(const std::atomic<bool>* released)
{
    steps_.push_back([released](ScriptedPeer& p) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!*released && !p.stop_ && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Re-checked after the loop so a release at the deadline still passes.
        if (*released)
            return true;
        p.fail("wait_for: the test did not release the peer within 60 s");
        return false;
    });
    return *this;
}

void ScriptedPeer::start()
{
    // steps_ is not locked, so every step must be queued before this call.
    thread_ = std::thread([this] { run(); });
}

bool ScriptedPeer::finish(int timeout_ms)
{
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // On a timeout the first recorded failure message is kept, and only a missing one is
        // filled in.
        if (!done_cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return done_; })) {
            ok_ = false;
            if (failure_.empty())
                failure_ = "script did not end in time";
        }
    }
    // Raising stop_ makes any waiting step return within a slice, so the join cannot hang for
    // long.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    return ok_;
}

std::string ScriptedPeer::transcript() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return transcript_;
}

std::string ScriptedPeer::report() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return "peer: " + (failure_.empty() ? std::string("all steps passed") : failure_) + "; received: \"" + transcript_ +
           "\"";
}

void ScriptedPeer::run()
{
    // stop_ is also checked between steps, so the remaining steps are skipped once finish gives
    // up.
    for (size_t i = 0; i < steps_.size() && !stop_; i++) {
        if (!steps_[i](*this)) {
            close_client();  // releases a client that waits on this connection
            break;
        }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex so the predicate in finish sees it and wakes.
    done_ = true;
    done_cv_.notify_all();
}

void ScriptedPeer::fail(const std::string& why)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the first failure's message is kept; later failures just keep ok_ false.
    if (failure_.empty())
        failure_ = why;
    ok_ = false;
}

void ScriptedPeer::close_client()
{
    if (client_fd_ >= 0)
        ::close(client_fd_);
    client_fd_ = -1;
    // pending_ is cleared so bytes left from an old connection cannot satisfy an expect on the
    // next one.
    pending_.clear();
}

bool ScriptedPeer::do_accept()
{
    close_client();
    if (listen_fd_ < 0 || !wait_ready(listen_fd_, POLLIN, stop_)) {
        fail("accept: no client within 5 s");
        return false;
    }
    client_fd_ = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client_fd_ < 0) {
        fail("accept failed");
        return false;
    }
    return true;
}

bool ScriptedPeer::do_send(const std::string& bytes)
{
    size_t done = 0;
    // Without a client the loop never runs, so a nonempty send fails; an empty one passes.
    while (client_fd_ >= 0 && done < bytes.size()) {
        ssize_t n = ::send(client_fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += (size_t)n;
    }
    if (done < bytes.size()) {
        fail("send: the client is gone");
        return false;
    }
    return true;
}

// Takes the next LF-ended line from the client. False on time-out, loss or stop.
bool ScriptedPeer::read_line(std::string* line)
{
    for (;;) {
        // Buffered lines are handed out first; recv only runs when no full LF-ended line is
        // waiting.
        size_t lf = pending_.find('\n');
        if (lf != std::string::npos) {
            *line = pending_.substr(0, lf + 1);
            pending_.erase(0, lf + 1);
            return true;
        }
        if (client_fd_ < 0 || !wait_ready(client_fd_, POLLIN, stop_))
            return false;
        char buf[4096];
        ssize_t n = ::recv(client_fd_, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pending_.append(buf, (size_t)n);
        // The transcript gets the raw bytes as they arrive, PING lines and bytes after the line
        // included.
        std::lock_guard<std::mutex> lock(mutex_);
        transcript_.append(buf, (size_t)n);
    }
}

bool ScriptedPeer::do_read_some(int bytes)
{
    // At least one byte, so a count of 0 or less still reads; a zero-length recv would return 0
    // and look like a closed client.
    std::vector<char> buf((size_t)std::max(bytes, 1));
    for (;;) {
        if (client_fd_ < 0 || !wait_ready(client_fd_, POLLIN, stop_)) {
            fail("read_some: nothing arrived within 5 s");
            return false;
        }
        // Reads straight from the socket, past pending_, so these bytes never reach an expect.
        ssize_t n = ::recv(client_fd_, buf.data(), buf.size(), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            fail("read_some: the client is gone");
            return false;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        transcript_.append(buf.data(), (size_t)n);
        return true;
    }
}

bool ScriptedPeer::do_expect(std::vector<std::string> lines, bool ordered)
{
    while (!lines.empty()) {
        std::string got;
        if (!read_line(&got)) {
            fail("expect: \"" + lines.front() + "\" did not arrive within 5 s");
            return false;
        }
        // PING lines are skipped in both modes and can never match an expected line.
        if (got == "PING\n")
            continue;
        // Ordered mode only accepts the front line. Unordered mode takes the first equal remaining
        // line, so duplicates must arrive as many times as listed.
        auto at =
            ordered ? (got == lines.front() ? lines.begin() : lines.end()) : std::find(lines.begin(), lines.end(), got);
        if (at == lines.end()) {
            // The message names the front expected line even in unordered mode.
            fail("expect: \"" + lines.front() + "\" but got \"" + got + "\"");
            return false;
        }
        lines.erase(at);
    }
    return true;
}

}  // namespace vk_test_support

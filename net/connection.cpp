#include "net/connection.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "net/connection_local.h"

#define NET_BUILTIN_LOBBY "127.0.0.1"

static char fallback_lobby[NET_HOST_SIZE] = NET_BUILTIN_LOBBY;

static void copy_text(char* dst, const char* src, int size) { snprintf(dst, (size_t)size, "%s", src ? src : ""); }

// The connected flag guards the descriptor: a record that was only zero-filled
// (socket 0) must never close or write to descriptor 0.
static int has_socket(const NetConnection* c) { return c->connected && c->socket >= 0; }

// Closes the descriptor without a word to the peer.
static void drop_socket(NetConnection* c)
{
    if (has_socket(c))
        close(c->socket);
    c->socket = -1;
    c->connected = 0;
    c->input_start = 0;
    c->input_end = 0;
    c->output_start = 0;
    c->output_end = 0;
    c->stall_since = -1;
}

void net_init(NetConnection* c)
{
    if (!c)
        return;
    c->socket = -1;
    c->error[0] = '\0';
    c->connected = 0;
    c->host[0] = '\0';
    c->port = 0;
    c->input_start = 0;
    c->input_end = 0;
    c->output_start = 0;
    c->output_end = 0;
    c->stall_since = -1;
}

// Writes as much of data[0, len) as the kernel takes now. The bytes written, or -1 when the write
// failed (the peer is gone).
static ssize_t write_some(NetConnection* c, const char* data, size_t len)
{
    size_t done = 0;
    while (done < len) {
        ssize_t n = send(c->socket, data + done, len - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                break;
            return -1;
        }
        done += (size_t)n;
    }
    return (ssize_t)done;
}

static int queued(const NetConnection* c) { return c->output_end - c->output_start; }

// Puts data[0, len) behind the queued bytes. 0, or -1 when it would pass NET_OUTPUT_SIZE.
static int enqueue(NetConnection* c, const char* data, size_t len)
{
    if (len > (size_t)(NET_OUTPUT_SIZE - queued(c)))
        return -1;
    if (len > (size_t)(NET_OUTPUT_SIZE - c->output_end)) {
        memmove(c->output, c->output + c->output_start, (size_t)queued(c));
        c->output_end -= c->output_start;
        c->output_start = 0;
    }
    memcpy(c->output + c->output_end, data, len);
    c->output_end += (int)len;
    return 0;
}

// Writes queued bytes. The bytes that went out, or -1 when the write failed.
static ssize_t write_queued(NetConnection* c)
{
    if (queued(c) == 0)
        return 0;
    ssize_t n = write_some(c, c->output + c->output_start, (size_t)queued(c));
    if (n <= 0)
        return n;
    c->output_start += (int)n;
    if (c->output_start == c->output_end)
        c->output_start = c->output_end = 0;
    // Progress: the stall is timed afresh from the next flush.
    c->stall_since = -1;
    return n;
}

static void send_quit(NetConnection* c)
{
    static const char quit[] = "QUIT\n";
    // The goodbye follows what is queued; a server that stopped reading does not get it, and a
    // failed goodbye changes nothing: the socket is closed right after.
    if (enqueue(c, quit, sizeof quit - 1) == 0)
        write_queued(c);
}

int net_close_status(NetConnection* c)
{
    if (!c)
        return 1;
    int was_open = has_socket(c);
    if (was_open)
        send_quit(c);
    drop_socket(c);
    return was_open ? 0 : 1;
}

void net_close(NetConnection* c) { net_close_status(c); }

void net_shutdown(NetConnection* c)
{
    if (c)
        net_close(c);
}

// Splits "host[:port]" into the record's candidates. 0 ok, -1 with the error text set.
static int split_address(NetConnection* c, const char* address, char* host, int* port)
{
    const char* colon = strchr(address, ':');
    size_t host_len = colon ? (size_t)(colon - address) : strlen(address);
    if (colon) {
        long value = 0;
        const char* p = colon + 1;
        while (*p >= '0' && *p <= '9' && value <= 65535)
            value = value * 10 + (*p++ - '0');
        if (colon[1] == '\0' || value < 1 || value > 65535) {
            snprintf(c->error, sizeof c->error, "invalid port in %s", address);
            return -1;
        }
        *port = (int)value;
    } else {
        *port = NET_DEFAULT_PORT;
    }
    if (host_len >= NET_HOST_SIZE) {
        snprintf(c->error, sizeof c->error, "host name too long in %s", address);
        return -1;
    }
    memcpy(host, address, host_len);
    host[host_len] = '\0';
    return 0;
}

static void set_errno_text(NetConnection* c, int err) { copy_text(c->error, strerror(err), sizeof c->error); }

// Waits for the non-blocking connect of fd. 0 connected, -1 with the error text set.
static int wait_connected(NetConnection* c, int fd, int seconds)
{
    if (seconds < 0)
        seconds = 0;
    if (seconds > INT_MAX / 1000)
        seconds = INT_MAX / 1000;
    struct pollfd p;
    p.fd = fd;
    p.events = POLLOUT;
    p.revents = 0;
    int rc = poll(&p, 1, seconds * 1000);
    if (rc < 0) {
        if (errno == EINTR)
            copy_text(c->error, "connection timeout", sizeof c->error);
        else
            snprintf(c->error, sizeof c->error, "connection error %s", strerror(errno));
        return -1;
    }
    if (rc == 0) {
        copy_text(c->error, "connection timeout", sizeof c->error);
        return -1;
    }
    int pending = 0;
    socklen_t size = sizeof pending;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) {
        set_errno_text(c, errno);
        return -1;
    }
    if (pending != 0) {
        snprintf(c->error, sizeof c->error, "error in delayed connection, %s", strerror(pending));
        return -1;
    }
    return 0;
}

// Opens the socket and connects it to the first IPv4 address of host. The descriptor, or -1 with
// the error text set.
static int open_socket(NetConnection* c, const char* host, int port, int seconds)
{
    struct addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    struct addrinfo* found = nullptr;
    int rc = getaddrinfo(host, nullptr, &hints, &found);
    if (rc != 0 || !found) {
        copy_text(c->error, rc == EAI_SYSTEM ? strerror(errno) : gai_strerror(rc), sizeof c->error);
        if (found)
            freeaddrinfo(found);
        return -1;
    }
    struct sockaddr_in to;
    memcpy(&to, found->ai_addr, sizeof to);
    freeaddrinfo(found);
    to.sin_port = htons((uint16_t)port);

    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        set_errno_text(c, errno);
        return -1;
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        set_errno_text(c, errno);
        close(fd);
        return -1;
    }
    if (connect(fd, (const struct sockaddr*)&to, sizeof to) != 0) {
        if (errno != EINPROGRESS) {
            int err = errno;
            snprintf(c->error, sizeof c->error, "connection error %i - %s", err, strerror(err));
            close(fd);
            return -1;
        }
        if (wait_connected(c, fd, seconds) != 0) {
            close(fd);
            return -1;
        }
    }
    // The socket stays non-blocking: a server that stops reading must never hold the frame.
    return fd;
}

int net_connect_timeout(NetConnection* c, const char* address, int seconds)
{
    if (!c)
        return -1;
    c->error[0] = '\0';
    net_close(c);
    if (!address) {
        snprintf(c->error, sizeof c->error, "connection error %s", strerror(EINVAL));
        return -1;
    }
    char host[NET_HOST_SIZE];
    int port = 0;
    if (split_address(c, address, host, &port) != 0)
        return -1;
    int fd = open_socket(c, host, port, seconds);
    if (fd < 0)
        return -1;
    c->socket = fd;
    c->connected = 1;
    memcpy(c->host, host, sizeof host);
    c->port = port;
    return 0;
}

int net_send_buf(NetConnection* c, const char* text)
{
    if (!c)
        return -1;
    c->error[0] = '\0';
    if (!text || !has_socket(c))
        return -1;
    size_t len = strlen(text);
    if (len > INT_MAX)
        return -1;
    // Queued bytes go first, so lines leave in the order they were written.
    if (write_queued(c) < 0)
        return -1;
    ssize_t done = 0;
    if (queued(c) == 0) {
        done = write_some(c, text, len);
        if (done < 0)
            return -1;
    }
    if ((size_t)done < len && enqueue(c, text + done, len - (size_t)done) != 0) {
        long long unsent = (long long)queued(c) + (long long)(len - (size_t)done);
        snprintf(c->error, sizeof c->error, "server stopped reading: %lld bytes unsent", unsent);
        drop_socket(c);
        return -1;
    }
    return (int)len;
}

int net_flush(NetConnection* c, long long now_ms)
{
    if (!c || !has_socket(c))
        return 1;
    if (write_queued(c) < 0) {
        c->error[0] = '\0';
        drop_socket(c);
        return -1;
    }
    if (queued(c) == 0)
        return 0;
    if (c->stall_since < 0) {
        c->stall_since = now_ms;
        return 0;
    }
    if (now_ms - c->stall_since < NET_STALL_MS)
        return 0;
    snprintf(c->error, sizeof c->error, "server stopped reading: nothing sent for %i s", NET_STALL_MS / 1000);
    drop_socket(c);
    return -1;
}

int net_output_pending(const NetConnection* c) { return c ? queued(c) : 0; }

int net_recv_msg(NetConnection* c, char* buffer, int* block_offset)
{
    if (!c)
        return -1;
    c->error[0] = '\0';
    if (!buffer)
        return -1;
    memset(buffer, 0, NET_RECV_BUFFER_SIZE);
    if (!has_socket(c)) {
        drop_socket(c);
        return -1;
    }
    for (;;) {
        int msg_len = 0;
        int block = -1;
        int rc = net_frame_message(c->input + c->input_start, c->input_end - c->input_start, &msg_len, &block);
        if (rc == NET_FRAME_DONE) {
            memcpy(buffer, c->input + c->input_start, (size_t)msg_len);
            c->input_start += msg_len;
            if (c->input_start == c->input_end)
                c->input_start = c->input_end = 0;
            if (block >= 0 && block_offset)
                *block_offset = block;
            return 0;
        }
        if (rc != NET_FRAME_MORE) {
            // An over-long message, a bad block count and a NUL in a line alike: the server broke
            // the framing, and the player is told so.
            drop_socket(c);
            copy_text(c->error, "malformed packet", sizeof c->error);
            return -1;
        }
        // An unfinished message is never longer than NET_MSG_SIZE + 1 bytes, so after moving it to
        // the front there is always room to read into.
        if (c->input_start > 0) {
            memmove(c->input, c->input + c->input_start, (size_t)(c->input_end - c->input_start));
            c->input_end -= c->input_start;
            c->input_start = 0;
        }
        ssize_t n = recv(c->socket, c->input + c->input_end, (size_t)(NET_INPUT_SIZE - c->input_end), MSG_DONTWAIT);
        if (n > 0) {
            c->input_end += (int)n;
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return 1;
        drop_socket(c);  // the peer closed, or the socket failed
        return -1;
    }
}

int net_is_connected(const NetConnection* c) { return c ? c->connected : 0; }

const char* net_error_text(const NetConnection* c) { return c ? c->error : ""; }

void net_set_error(NetConnection* c, const char* text)
{
    if (c)
        copy_text(c->error, text, sizeof c->error);
}

void net_address(const NetConnection* c, char* out, int size)
{
    if (!out || size < 1)
        return;
    if (!c || c->host[0] == '\0')
        snprintf(out, (size_t)size, "%s:%i", fallback_lobby, NET_DEFAULT_PORT);
    else
        snprintf(out, (size_t)size, "%s:%i", c->host, c->port);
}

const char* net_fallback_lobby() { return fallback_lobby; }

void net_set_fallback_lobby(const char* host)
{
    copy_text(fallback_lobby, host && host[0] ? host : NET_BUILTIN_LOBBY, sizeof fallback_lobby);
}

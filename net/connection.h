#ifndef NET_CONNECTION_H
#define NET_CONNECTION_H

// One client TCP connection to a lobby or game server. It connects with a
// time-out, writes whole lines and hands out one received message per call
// without ever waiting: bytes of a message that has not fully arrived stay in
// the record's own buffer until the rest comes. Writes never wait either: what
// the kernel does not take waits, in order, in the record's output queue until
// a later send or flush, and a server that stops reading is dropped once the
// queue passes its cap or nothing has gone out for NET_STALL_MS. It knows no
// keyword. A record is used by one thread only and has no lock.

#include <cstdint>

// Port of an address given without one.
#define NET_DEFAULT_PORT 20184
// Largest message: a line with its LF, or a binary message with its block and LF.
#define NET_MSG_SIZE 4096
// The receive buffer a caller hands to net_recv_msg: a message and a NUL that is never written.
#define NET_RECV_BUFFER_SIZE (NET_MSG_SIZE + 1)
#define NET_ERROR_SIZE 512
// A host name of at most 255 characters and its NUL.
#define NET_HOST_SIZE 256
// Bytes read from the socket ahead of the message being framed; more than a
// whole message, so a message that overruns NET_MSG_SIZE is always seen whole.
#define NET_INPUT_SIZE (2 * NET_MSG_SIZE)
// Bytes waiting for a server that reads slowly: sixteen whole messages on top of what the kernel
// holds. A server that lets more pile up has stopped reading and is dropped.
#define NET_OUTPUT_SIZE (16 * NET_MSG_SIZE)
// Milliseconds queued bytes may wait without a single one going out before the server is dropped.
#define NET_STALL_MS 60000

struct NetConnection {
    int socket;                  // descriptor, -1 when none is open
    char error[NET_ERROR_SIZE];  // last failure; emptied by every connect and receive
    int connected;               // 1 after a successful connect until close or loss
    char host[NET_HOST_SIZE];    // host of the last successful connect
    int port;                    // port of the last successful connect
    // Received bytes not yet handed out: input[input_start, input_end).
    char input[NET_INPUT_SIZE];
    int input_start;
    int input_end;
    // Bytes written but not yet taken by the kernel: output[output_start, output_end).
    char output[NET_OUTPUT_SIZE];
    int output_start;
    int output_end;
    long long stall_since;  // caller's clock (ms) since which nothing queued went out; -1 none
};

/// Empties a record: no socket, not connected, empty host and error text. A null record does nothing.
void net_init(NetConnection* c);
/// Connects to "host" or "host:port" (decimal; 20184 without a colon), waiting at most `seconds`
/// for the server. An open connection is closed first ("QUIT\n" when connected). 0 connected,
/// -1 failed with the error text set ("invalid port in %s", "connection timeout", ...).
int net_connect_timeout(NetConnection* c, const char* address, int seconds);
/// Sends "QUIT\n" after the queued bytes when connected (what the kernel does not take at once is
/// lost), closes the socket and clears the connected flag.
void net_close(NetConnection* c);
/// net_close; 0 when an open connection was closed, 1 when none was open (or a null record).
int net_close_status(NetConnection* c);
/// net_close that accepts a null record (and then does nothing).
void net_shutdown(NetConnection* c);
/// Writes the NUL-terminated text whole without waiting (no SIGPIPE): bytes queued before go out
/// first, and what the kernel does not take now is queued after them. Empties the error text.
/// Returns the length of the text, or -1 when no socket is open, the write fails, or the queue
/// cannot hold the rest; then the connection is dropped without "QUIT" and the error text says
/// "server stopped reading: %i bytes unsent".
int net_send_buf(NetConnection* c, const char* text);
/// Writes what the output queue holds without waiting; call once a frame. now_ms is the caller's
/// clock in milliseconds. 0 the connection stands (bytes may still wait), 1 no connection, -1 it
/// was dropped here without "QUIT": the queue made no progress for NET_STALL_MS (error text
/// "server stopped reading: nothing sent for 60 s") or the write failed (error text empty).
int net_flush(NetConnection* c, long long now_ms);
/// Bytes waiting in the output queue; 0 for a null record.
int net_output_pending(const NetConnection* c);
/// Hands out one message into buffer (NET_RECV_BUFFER_SIZE bytes, zeroed first): 0 a message is
/// there, 1 nothing complete has arrived yet, -1 the connection is lost (closed; error text
/// "malformed packet" when the server broke the framing: a message over NET_MSG_SIZE, a bad block
/// count or a NUL in a text message; empty otherwise). For a binary message *block_offset (may be
/// null) receives the offset of its block; it is left alone for a text message.
int net_recv_msg(NetConnection* c, char* buffer, int* block_offset);
/// The connected flag; 0 for a null record.
int net_is_connected(const NetConnection* c);
/// The error text; "" for a null record.
const char* net_error_text(const NetConnection* c);
/// Stores an error text (cut to NET_ERROR_SIZE - 1 characters).
void net_set_error(NetConnection* c, const char* text);
/// Writes "host:port" of the record into out (size bytes, always terminated); for a record that
/// never connected, the fallback lobby address with port 20184.
void net_address(const NetConnection* c, char* out, int size);
/// The fallback lobby host net_address reports; never null.
const char* net_fallback_lobby();
/// Replaces the fallback lobby host (cut to 255 characters); null or "" restores the built-in one.
void net_set_fallback_lobby(const char* host);

#endif

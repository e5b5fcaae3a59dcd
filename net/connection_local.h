#ifndef NET_CONNECTION_LOCAL_H
#define NET_CONNECTION_LOCAL_H

// The receive framing of connection.cpp, apart from the socket so that the
// fuzzer and the tests can feed it bytes directly.

// Results of net_frame_message.
#define NET_FRAME_DONE 0        // a whole message is at hand
#define NET_FRAME_MORE 1        // the message has not fully arrived
#define NET_FRAME_LOST -1       // a NUL in a text message: the peer speaks no protocol
#define NET_FRAME_MALFORMED -2  // the message cannot fit NET_MSG_SIZE bytes

/// Frames the first message of data[0, len): NET_FRAME_DONE with its length in *msg_len and, for a
/// binary message, the offset of its block in *block_offset (-1 for a text message); NET_FRAME_MORE,
/// NET_FRAME_LOST or NET_FRAME_MALFORMED otherwise (outputs then untouched).
int net_frame_message(const char* data, int len, int* msg_len, int* block_offset);

#endif

#include <cstdint>
#include <cstring>

#include "net/connection.h"
#include "net/connection_local.h"

static int frame_text(const char* data, int len, int* msg_len, int* block_offset)
{
    int limit = len < NET_MSG_SIZE ? len : NET_MSG_SIZE;
    for (int i = 0; i < limit; i++) {
        if (data[i] == '\0')
            return NET_FRAME_LOST;
        if (data[i] == '\n') {
            *msg_len = i + 1;
            *block_offset = -1;
            return NET_FRAME_DONE;
        }
    }
    return len > NET_MSG_SIZE ? NET_FRAME_MALFORMED : NET_FRAME_MORE;
}

// A binary message: text part, NUL, the word count N (counting itself, little-endian), N - 1 words,
// then an LF unless the block's last byte already is one.
static int frame_binary(const char* data, int len, int* msg_len, int* block_offset)
{
    int limit = len < NET_MSG_SIZE ? len : NET_MSG_SIZE;
    const void* nul = memchr(data, '\0', (size_t)limit);
    if (!nul)
        return len > NET_MSG_SIZE ? NET_FRAME_MALFORMED : NET_FRAME_MORE;
    int block = (int)((const char*)nul - data) + 1;
    if (block + 4 > NET_MSG_SIZE)
        return NET_FRAME_MALFORMED;
    if (len < block + 4)
        return NET_FRAME_MORE;
    const unsigned char* b = (const unsigned char*)data + block;
    int32_t n = (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
    // The count comes from the wire: computed in 64 bits so no N can wrap the length.
    int64_t total = (int64_t)block + 4 * (int64_t)n;
    if (n < 1 || total > NET_MSG_SIZE)
        return NET_FRAME_MALFORMED;
    if (len < total)
        return NET_FRAME_MORE;
    int end = (int)total;
    if (data[end - 1] != '\n') {
        if (end == NET_MSG_SIZE)
            return NET_FRAME_MALFORMED;  // no room left for the closing LF
        if (len < end + 1)
            return NET_FRAME_MORE;
        end++;
    }
    *msg_len = end;
    *block_offset = block;
    return NET_FRAME_DONE;
}

int net_frame_message(const char* data, int len, int* msg_len, int* block_offset)
{
    if (!data || len <= 0 || !msg_len || !block_offset)
        return NET_FRAME_MORE;
    if (data[0] == '\0')
        return NET_FRAME_LOST;
    // "P" alone may still become a binary "P_" message.
    if (data[0] == 'P' && len < 2)
        return NET_FRAME_MORE;
    if (data[0] == 'P' && data[1] == '_')
        return frame_binary(data, len, msg_len, block_offset);
    return frame_text(data, len, msg_len, block_offset);
}
